// printf-style formatting into a std::string for the Lamm solver's messages and files (numbers
// in the C locale, which the program keeps for LC_NUMERIC).
#pragma once
#include <string>

std::string LammFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes line to a debugging log (mode "w" starts it, "a" appends), creating its folder; a log
// grows line by line, so it is written in place, not through a temporary file. Shows
// "Attention: could not open ... to write debugging info" and returns false when it cannot.
bool WriteDebugLog(const std::string& path, const char* mode, const std::string& line);
