// The common radial grid of an experiment's scans (CExperiment::MakeCommonData).
#pragma once

// Number of points of a new common grid over the mean radial range rmin .. rmax (cm): the
// start, one point per 0.001 cm step whose radius stays within the range, and the one step
// beyond it. Counted with integers, so it ends for any span.
int CommonGridPointCount(float rmin, float rmax);

// The most points a new common grid may have; MakeCommonData refuses a larger one (a span of
// 2000 cm: no cell comes near it, and the grid rows alone would take gigabytes).
constexpr int kMaxCommonGridPoints = 2000000;
