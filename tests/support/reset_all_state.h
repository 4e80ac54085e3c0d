// The reset of the program-wide state of every subsystem (no test framework needed).
#pragma once

namespace testing_support {

// Resets the program-wide state of all subsystems to their built-in defaults.
void ResetAllState();

}  // namespace testing_support
