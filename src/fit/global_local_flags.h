// Global floating flags derived from the local settings of the active experiments before a fit
// and before every evaluation.
#pragma once

// Clears VaryIncompetentFractA (B, C) when every active experiment uses its own local
// incompetent fraction of A (B, C), or when no experiment is active; sets the floating flags of
// the global titration concentration corrections to whether any active experiment fits them
// globally.
void CheckGlobalLocalIncomp();
