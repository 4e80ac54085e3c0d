// Test helpers of the equilibrium-profile tests: a sedimentation-equilibrium experiment with
// chosen scans and radii, the cell-average factor and σ written independently of the code under
// test, and a quadrature of the r-weighted mean of a profile sampled at float radii.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "experiment/experiment.h"

namespace sedeq_test {

// One scan: rotor speed (rpm), temperature (°C), rotor stretch (cm).
struct ScanSpec {
  float rpm = 20000;
  float tempC = 20;
  float stretch = 0;
};

// An equilibrium experiment whose scans run from their own meniscus to their own bottom
// (stretched when a stretch is given), npoints radii each, fit cleared, eight local
// concentration slots per scan set to -1, loading totals 0. Sets SimMeniscus and SimBottom.
class EqExperiment {
 public:
  EqExperiment(const std::vector<ScanSpec>& scans, int npoints, float meniscus = 6.8f,
               float bottom = 7.2f, EXPERIMENTTYPE type = MULTISEDEQ);
  ~EqExperiment();
  EqExperiment(const EqExperiment&) = delete;
  EqExperiment& operator=(const EqExperiment&) = delete;

  CExperiment* operator->() { return xp_; }
  CExperiment* get() { return xp_; }
  // Hands the record over (for the experiment set); the helper no longer deletes it.
  CExperiment* release();

  // Replaces the radii of one scan (the fit row is made anew, cleared).
  void SetRadii(int set, const std::vector<float>& radii);
  // A common grid of n equally spaced radii from the meniscus to the bottom, and the component
  // arrays of the simulated signals (cleared).
  void MakeCommonGrid(int n);
  // Visualisation rows of n radii from the meniscus to the bottom (values set to -7).
  void MakeVisualization(int n);
  // The unit-signal kernel of `points` distribution grid points on the common grid (continuous
  // or hybrid table), held by the helper.
  void MakeDistributionKernel(int points, bool hybrid);
  std::vector<float> KernelRow(int point, int set) const;
  void ClearFit();
  std::vector<float> Radii(int set) const;
  std::vector<float> Fit(int set) const;
  std::vector<float> Grid() const;
  std::vector<float> CommonRow(int component, int set) const;
  std::vector<float> VisualizationRow(int set) const;

  float meniscus, bottom;

 private:
  CExperiment* xp_;
  bool owned_ = true;
  std::vector<std::vector<float>> kernelRows_;
  std::vector<std::vector<float*>> kernelScans_;
  std::vector<float**> kernelTable_;
};

// ω²/(2RT) in long double from the single-precision constants.
long double Sigma(float rpm, float tempC);

// Mean over the sector from m to b of exp(M·σ·(r² − r0²)), closed form in long double.
long double SectorFactor(long double M, long double sigma, long double r0, long double m,
                         long double b);

// Nodes (float radii) of a quadrature of the r-weighted mean between m and b, and its weights:
// the mean of f is Σ w_i·f(r_i). Gauss–Legendre nodes in r² rounded to float, the weights of the
// interpolatory rule on the rounded nodes.
struct RadialQuadrature {
  std::vector<float> radii;
  std::vector<long double> weights;
};
RadialQuadrature MeanQuadrature(double m, double b, int n = 24);

// The r-weighted mean of a scan's fit over the quadrature (the scan's radii must be its nodes).
long double WeightedMean(const RadialQuadrature& q, const std::vector<float>& fit);

}  // namespace sedeq_test
