// The exchange files of the external plotting program, one text builder each: what is written
// to "svdfrdata.dat", "SEdata.dat", "dlsdata.dat", "isothermdata.dat", "itcdata.dat" and
// "dist.txt". Blocks end with marker lines of two equal negative numbers (NolbyMarker).
//
// The exclusion mask covers the points of data set 1, so a point of a longer set past its end
// counts as used; in the velocity file the scan blocks stand in time order (position j holds the
// scan CTIMEORDER[j], the j-th in time).
#pragma once
#include <functional>
#include <string>
#include <vector>

class CExperiment;

namespace nolby {

// Marker lines, each with its line end.
inline constexpr const char* kEndData = "-666.666 -666.666\n";
inline constexpr const char* kEndFit = "-777.777 -777.777\n";
inline constexpr const char* kEndResiduals = "-888.888 -888.888\n";
inline constexpr const char* kEndConfidence = "-333.333 -333.333\n";
inline constexpr const char* kEndDiscrete = "-111.111 -111.111\n";
inline constexpr const char* kEndThermogram = "-222.222 -222.222\n";
inline constexpr const char* kEndSet = "-999.999 -999.999\n";
inline constexpr const char* kEndScans = "-1001 -1001\n";
inline constexpr const char* kEndTINoise = "-1010 -1010\n";
inline constexpr const char* kStartRINoise = "-1100 -1100\n";
inline constexpr const char* kEndRINoise = "-1110 -1110\n";
inline constexpr const char* kEmptyNoise = "0 nan\n";

// Velocity scans: three noise columns, then radius, data and fit of each scan in time order,
// with the cumulative (already subtracted) noise added back.
std::string VelocityText(const CExperiment& x);
// Equilibrium scans: data and fit blocks per scan, then the noise blocks.
std::string EquilibriumText(const CExperiment& x);
// Correlation curves: lag time (10 to the stored x), data, fit and residual blocks per curve.
std::string CorrelationText(const CExperiment& x);

// One experiment of an isotherm plot and its abscissa component (1 A, 2 B, 3 C).
struct IsothermEntry {
  const CExperiment* x;
  int component;
};
// Isotherm points, smooth fit (at most smoothPoints points), residuals and confidence band per
// file; every abscissa value times factor.
std::string IsothermText(const std::vector<IsothermEntry>& list, float factor, int smoothPoints);

// Titration data, fit, residuals, confidence band and (when askThermogram(slot, file) agrees
// for a file whose thermogram has one injection per point) the thermogram.
std::string TitrationText(const std::vector<const CExperiment*>& list,
                          const std::function<bool(int slot, int file)>& askThermogram);

// Lines "%e %e" of s-value and concentration for points 1..n.
std::string DistributionLines(const float* s, const float* c, int n);
// The joint line of a concatenated segment: the mean of the two s-values, then "nan".
std::string JointLine(float lastS, float firstS);

}  // namespace nolby
