// The common radial grid of an experiment's scans (CExperiment::MakeCommonData).
#pragma once

// Number of points of a new common grid over the mean radial range rmin .. rmax (cm): the
// start, one point per 0.001 cm step whose radius stays within the range, and the one step
// beyond it. Counted with integers, so it ends for any span.
int CommonGridPointCount(float rmin, float rmax);
