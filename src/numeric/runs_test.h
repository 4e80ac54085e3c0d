// Wald-Wolfowitz runs test of the signs of fit residuals.
#pragma once

// z-score of the runs of residual signs (ppData - ppFit) over the data sets timeorder[s] for s =
// nsetstart .. nsetend, points nIndexStart[f] .. nIndexEnd[f] of set f. Each set opens a new run;
// a residual of exactly 0 counts as negative but opens no run inside a set. 0 when NFILES is 0,
// nsetstart equals nsetend, fewer than two residuals were seen, or the spread is 0.
float RunsZ(const float* const* ppData, const float* const* ppFit, int nsetstart, int nsetend,
            const int* timeorder, const int* nIndexStart, const int* nIndexEnd, int NFILES);
