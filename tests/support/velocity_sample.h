// Velocity experiments with the data of a known sample, made by the species model (an
// independent evaluation path): the distribution runs' recovery cases.
#pragma once

#include <utility>
#include <vector>

#include "experiment/experiment.h"

namespace distribution_test {

// Species (s in S, loading concentration) and the standard deviation of Gaussian noise (fixed
// seed per slot).
struct Sample {
  std::vector<std::pair<float, float>> species;
  double noise = 0;
};

// A velocity experiment in `slot`: meniscus 6.0 cm, bottom 7.2 cm, 50000 rpm, scans every
// 400 s; `radii` points from 6.02 cm every 0.003 cm; data = scale × the sample's signal + noise.
// Leaves the species model selected with the sample's species (M in pfDiffCoeff, bFitMandS),
// their frictional ratios ff0 (empty: 1.2 for all); the other experiments keep their activity.
CExperiment* AddSampleExperiment(int slot, int scans, int radii, const Sample& sample,
                                 double scale = 1, const std::vector<float>& ff0 = {});

}  // namespace distribution_test
