// The report of an allocation that the system refused (std::bad_alloc), made where a command or
// a script line began, after the failed work has been unwound.
#pragma once

// What the report says.
extern const char kOutOfMemoryText[];
// Shows the report (caption "Error") and fails the command, so that a script stops at its line.
// Throws nothing: where even the report cannot be made, one line on standard error says it.
void ReportOutOfMemory();
