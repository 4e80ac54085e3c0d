// PLACEHOLDER of the solver's live curves, replaced when the data plot exists: a scan just
// written is drawn as a line in the experiment's data plot on the main window (a curve metafile
// of the plot played on the window in the anisotropic mapping of the 1400 x 1000 canvas).
#include "lamm/lamm_ideal.h"

void CLammIdeal::CLPlayLiveCurve(const float* x, const float* y, int n, platform::Color colour) {}

void CLammIdeal::CLPlayLiveCurve(const double* x, const double* y, int n,
                                 platform::Color colour) {}
