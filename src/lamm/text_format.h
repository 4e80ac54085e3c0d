// Texts of the Lamm solver: printf into a string (numeric/printf_text.h) and the debugging log.
#pragma once
#include <string>

#include "numeric/printf_text.h"

// Writes line to a debugging log (mode "w" starts it, "a" appends), creating its folder; a log
// grows line by line, so it is written in place, not through a temporary file. Shows
// "Attention: could not open ... to write debugging info" and returns false when it cannot.
bool WriteDebugLog(const std::string& path, const char* mode, const std::string& line);
