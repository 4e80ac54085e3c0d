// STAND-INS of the parameter dialogs for the application shell (replaced when they are built).
#pragma once
class TXLAWindow;
// The population plot of the two-component models (explorers; nothing yet).
void MakePPPlot(TXLAWindow* window);
