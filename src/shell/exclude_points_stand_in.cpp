// STAND-IN of the isotherm point exclusion that the display commands define: a weak definition,
// so that the display commands' own replaces it at link time. It ends the exclusion mode and
// excludes nothing. Compiled alone (src/CMakeLists.txt), never batched with its replacement.
#include "shell/main_window.h"
#include "shell/state.h"

__attribute__((weak)) void TXLAWindow::FinishExcludeIsothermDataPoints(float, float) {
  ExcludeIsothermDataPointsInXP = 0;
}
