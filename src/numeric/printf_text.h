// printf-style formatting into a std::string (numbers in the C locale, which the program keeps for
// LC_NUMERIC).
#pragma once
#include <cstdarg>
#include <string>

std::string PrintfText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string PrintfTextV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
