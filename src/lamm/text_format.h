// printf-style formatting into a std::string for the Lamm solver's messages and files (numbers
// in the C locale, which the program keeps for LC_NUMERIC).
#pragma once
#include <string>

std::string LammFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
