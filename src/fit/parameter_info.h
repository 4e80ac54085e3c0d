// The parameter display of each displayed experiment drawn again (global parameters on the
// first, local ones on the others), then the concentration link buttons of the window.
#pragma once

namespace platform {
class AppWindow;
}

// Draws the parameter texts of every loaded experiment straight into the main window, then the
// concentration-link buttons. A repaint of the window that is pending draws them as well, and
// so does the next repaint at a new size.
void DisplayInfo(platform::AppWindow* pWind);
