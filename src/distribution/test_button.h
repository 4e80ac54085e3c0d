// The on-screen button in the distribution plot's upper right corner that switches the
// diffusion-broadened g*(s,t) overlays on and off.
#pragma once

class CScreenButton;

extern CScreenButton* pTestButton;
// Show the g*(s,t) overlays (follows the button's state when it is clicked).
extern bool bShowSappDiffBroadeing;

// Creates the button (off, "disc. g*(s,tmax)"; on, "no g*") inside the plot frame's corner.
void SetupTestButton();
void CleanupTestButton();
// After a click toggled the button: the overlays follow its state.
void TestButtonAction();
