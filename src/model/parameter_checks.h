// Checks after a new set of global parameters and the start-up presets of the discrete species.
#pragma once

namespace platform {
class AppWindow;
}

// Makes the species' floating flags consistent, checks the files of a two-dimensional analysis,
// warns once about floating concentration-correction factors of isotherms and marks the
// correction command. window owns the message boxes (may be null).
void ConstrainParameters(platform::AppWindow* window);
// Fixes every parameter of the discrete species.
void NoVariations();
// Start-up species unless a file gave them: species 1 takes part with 0.5, 4 S and 5 (D in
// 1e-7 cm²/s) or 50000 Da while bFitMandS is set; every floating flag 0.
void InitializeParameter();
