// STAND-INS of the parameter dialogs for the application shell (replaced when they are built).
#pragma once
class TXLAWindow;
// Start-up species defaults unless a file gave them: species 1 present, 0.5, 4 S, and 5e-7
// cm²/s or 50000 g/mol while bFitMandS is set; all floating flags 0.
void InitializeParameter();
// Consistency rules of the parameters after a change (nothing yet; counts its calls for the
// tests of its callers, reset by ResetDialogsState).
void ConstrainParameters();
extern int ConstrainParametersCalls;
// The population plot of the two-component models (explorers; nothing yet).
void MakePPPlot(TXLAWindow* window);
