// The weight of an experiment's squared residuals: (1/noise)² times (1 + W/n) when a noise is
// given, else W/n, or 1 when neither is set (noise = ExperimentalNoise, W = WeightExperiment,
// n = its number of points). The W/n term counts 0 for an experiment without points.
#pragma once

inline double ExperimentWeightForPoints(double noise, double weightExperiment, long n) {
  const double perPoint = (weightExperiment != 0 && n > 0) ? weightExperiment / n : 0.0;
  if (noise > 0) {
    const double w = 1.0 / (noise * noise);
    return weightExperiment != 0 ? w * (perPoint + 1.0) : w;
  }
  return weightExperiment != 0 ? perPoint : 1.0;
}
