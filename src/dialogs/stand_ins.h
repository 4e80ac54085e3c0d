// STAND-INS of the parameter dialogs for the application shell (replaced when they are built).
#pragma once
// Start-up species defaults (species 1 present, 0.5, 4 S, 5e-7 cm²/s) unless already read.
void InitializeParameter();
