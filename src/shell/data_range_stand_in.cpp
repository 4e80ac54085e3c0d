// STAND-IN of the display-range command until the range selection is built: the experiment-file
// reader calls it after it changed a titration's axis; the repaint that follows shows the plots
// as their owners scaled them.
#include "shell/main_window.h"

void TXLAWindow::CmDataRange() {}
