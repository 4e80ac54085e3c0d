// Normal equations of continuous distributions: what the distribution runs need besides the
// CExperiment members (experiment/experiment.h).
#pragma once

namespace platform {
class DC;
}

// The device context the progress of the normal equations and the distribution solvers is drawn
// through; set by the run while it holds the main window's context, null otherwise (nothing is
// drawn).
extern platform::DC* hdcnormEQ;

// "      (%2.0f percent done - hit any key to interrupt...)" with 100 × percentdone, at (10, 70),
// or (10, 490) under the hybrid, multi-wavelength and fluorescence models; nothing without
// hdcnormEQ. Window thread only.
void NormalEquationsProgressReport(float percentdone);

// Worker threads the builders spread their rows over: 1 (the calling thread) unless
// bWITHMULTITHREAD is set, then iNUMBEROFLAMMTHREADS.
int NormalEquationThreads();
