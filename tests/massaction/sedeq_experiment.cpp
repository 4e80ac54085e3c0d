/*
 * Builds equilibrium experiment records by hand, so that profiles can be computed without loading
 * data, and supplies reference numbers to check them against. The constructor allocates the
 * per-scan tables and SetRadii fills each scan's rows; the common grid, visualisation rows and
 * distribution kernel are added on request, the kernel only after the grid. Arrays inside the
 * record count from 1, while the vectors handed back by the accessors count from 0. The
 * closed-form sector factor and the Gauss quadrature take plain numbers and do not touch the
 * record.
 */
#include "sedeq_experiment.h"

#include <cmath>

#include "evaluation/state.h"
#include "experiment/ragged_arrays.h"
#include "numeric/nrutil.h"

namespace sedeq_test {

using namespace experiment_storage;

EqExperiment::EqExperiment(const std::vector<ScanSpec>& scans, int npoints, float men,
                           float bot, EXPERIMENTTYPE type)
    : meniscus(men), bottom(bot), xp_(new CExperiment) {
  const int n = static_cast<int>(scans.size());
  CExperiment& x = *xp_;
  x.ExperimentType = type;
  x.DataType = ABSORBANCE;
  x.NFILES = n;
  x.Centerpiece = DOUBLESECTOR;
  x.Pathlength = 1.0f;
  x.xConcentrationFactor = 1.0f;
  // These are globals, so the experiment constructed last decides them, even while an earlier one
  // is still in use.
  SimMeniscus = men;
  SimBottom = bot;
  if (n == 0) return;
  x.NDAT = ivector(1, n);
  x.CTIMEORDER = ivector(1, n);
  x.pAllParams = new XLAPARAMETER[n + 1];
  x.ppRData = NewTable<float>(n);
  x.ppAFit = NewTable<float>(n);
  x.fStretch = vector(1, n);
  x.ppMultiLocalConcentrations = matrix(1, n, 1, 8);
  x.pLocalConcentrations = vector(1, 4);
  for (int j = 1; j <= 4; ++j) x.pLocalConcentrations[j] = 0.0f;
  bool stretched = false;
  for (int s = 1; s <= n; ++s) {
    x.CTIMEORDER[s] = s;
    x.pAllParams[s].Omega = scans[s - 1].rpm;
    x.pAllParams[s].Temperature = scans[s - 1].tempC;
    x.fStretch[s] = scans[s - 1].stretch;
    stretched = stretched || scans[s - 1].stretch != 0.0f;
    // No concentration is negative, so a slot the model leaves alone can be told from one it
    // computed as 0.
    for (int j = 1; j <= 8; ++j) x.ppMultiLocalConcentrations[s][j] = -1.0f;
    std::vector<float> r(npoints);
    // Both ends shift by the scan's stretch. Three points without stretch give 6.8, 7.0 and 7.2; a
    // single point sits at the bottom, which also avoids dividing by zero.
    const double m = men + scans[s - 1].stretch, b = bot + scans[s - 1].stretch;
    for (int i = 0; i < npoints; ++i)
      r[i] = static_cast<float>(npoints > 1 ? m + (b - m) * i / (npoints - 1) : b);
    SetRadii(s, r);
  }
  // One nonzero stretch sets the flag for the whole record, including scans whose own stretch is
  // 0.
  x.bCorrectRotorStretchMC = stretched;
}

EqExperiment::~EqExperiment() {
  // The vectors free these rows themselves after the body ends, so the pointers are cleared before
  // the delete. With a kernel made, a released record must still be alive here, because it is
  // written to.
  if (!kernelTable_.empty()) {  // the helper's own storage, not the record's
    xp_->pppAContiLammFitData = xp_->pppAMCDLammFitData = nullptr;
    xp_->ContiLammFitnmws = xp_->MCDLammFitnmws = 0;
  }
  if (owned_) delete xp_;
}

CExperiment* EqExperiment::release() {
  owned_ = false;
  return xp_;
}

void EqExperiment::SetRadii(int set, const std::vector<float>& radii) {
  CExperiment& x = *xp_;
  // Radii and fit rows are replaced together, so both keep the length in NDAT. Pointers into the
  // old rows do not survive the call.
  FreeVec(x.ppRData[set]);
  FreeVec(x.ppAFit[set]);
  const int n = static_cast<int>(radii.size());
  x.NDAT[set] = n;
  x.ppRData[set] = vector(1, n);
  x.ppAFit[set] = vector(1, n);
  for (int i = 1; i <= n; ++i) {
    x.ppRData[set][i] = radii[i - 1];
    x.ppAFit[set][i] = 0.0f;
  }
}

// Needs n of at least 2, because the spacing divides by n - 1; five points lie 0.1 apart by
// default. The grid ignores the scans' stretch.
void EqExperiment::MakeCommonGrid(int n) {
  CExperiment& x = *xp_;
  x.pCommonDataGrid = vector(1, n);
  x.nCommonGrid = n;
  x.bNewCommonData = true;
  for (int i = 1; i <= n; ++i)
    x.pCommonDataGrid[i] = static_cast<float>(meniscus + (bottom - meniscus) * (i - 1.0) / (n - 1));
  x.AllocateLammSimData();
  for (int c = 1; c <= 4; ++c)
    for (int s = 1; s <= x.NFILES; ++s)
      for (int i = 1; i <= n; ++i) x.pppACommonLammFitData[c][s][i] = 0.0f;
}

void EqExperiment::MakeVisualization(int n) {
  CExperiment& x = *xp_;
  x.nVisualizePoints = n;
  x.ppRVisualize = NewTable<float>(x.NFILES);
  x.ppAVisualize = NewTable<float>(x.NFILES);
  for (int s = 1; s <= x.NFILES; ++s) {
    x.ppRVisualize[s] = vector(1, n);
    x.ppAVisualize[s] = vector(1, n);
    for (int j = 1; j <= n; ++j) {
      x.ppRVisualize[s][j] = static_cast<float>(meniscus + (bottom - meniscus) * (j - 1.0) / (n - 1));
      x.ppAVisualize[s][j] = -7.0f;
    }
  }
  x.VisualizationDataAllocated = true;
}

// Three levels imitate the record's triple pointer: the numbers, the row pointers of each point,
// and the list of points. With two scans, point 2 of scan 1 is row (2 - 1) * 2 + 1 - 1 = 2. The
// storage gets its full size before any address is taken, since growing it later would leave the
// pointers dangling.
void EqExperiment::MakeDistributionKernel(int points, bool hybrid) {
  CExperiment& x = *xp_;
  kernelRows_.assign(points * x.NFILES, std::vector<float>(x.nCommonGrid + 1, 0.0f));
  kernelScans_.assign(points + 1, std::vector<float*>(x.NFILES + 1, nullptr));
  kernelTable_.assign(points + 1, nullptr);
  for (int p = 1; p <= points; ++p) {
    for (int s = 1; s <= x.NFILES; ++s)
      kernelScans_[p][s] = kernelRows_[(p - 1) * x.NFILES + s - 1].data();
    kernelTable_[p] = kernelScans_[p].data();
  }
  if (hybrid) {
    x.pppAMCDLammFitData = kernelTable_.data();
    x.MCDLammFitnmws = points;
  } else {
    x.pppAContiLammFitData = kernelTable_.data();
    x.ContiLammFitnmws = points;
  }
}

std::vector<float> EqExperiment::KernelRow(int point, int set) const {
  const std::vector<float>& row = kernelRows_[(point - 1) * xp_->NFILES + set - 1];
  return {row.begin() + 1, row.end()};
}

void EqExperiment::ClearFit() {
  for (int s = 1; s <= xp_->NFILES; ++s)
    for (int i = 1; i <= xp_->NDAT[s]; ++i) xp_->ppAFit[s][i] = 0.0f;
}

std::vector<float> EqExperiment::Radii(int set) const {
  return {xp_->ppRData[set] + 1, xp_->ppRData[set] + 1 + xp_->NDAT[set]};
}
std::vector<float> EqExperiment::Fit(int set) const {
  return {xp_->ppAFit[set] + 1, xp_->ppAFit[set] + 1 + xp_->NDAT[set]};
}
std::vector<float> EqExperiment::Grid() const {
  return {xp_->pCommonDataGrid + 1, xp_->pCommonDataGrid + 1 + xp_->nCommonGrid};
}
std::vector<float> EqExperiment::CommonRow(int component, int set) const {
  const float* row = xp_->pppACommonLammFitData[component][set];
  return {row + 1, row + 1 + xp_->nCommonGrid};
}
std::vector<float> EqExperiment::VisualizationRow(int set) const {
  return {xp_->ppAVisualize[set] + 1, xp_->ppAVisualize[set] + 1 + xp_->nVisualizePoints};
}

long double Sigma(float rpm, float tempC) {
  const long double pi = 3.1415927f, R = 8.314472e7f, T0 = 273.15f;
  // Revolutions per minute become radians per second. At 20000 rpm and 20 °C the result is about
  // 8.998e-5.
  const long double omega = 2.0L * pi * rpm / 60.0L;
  return omega * omega / (2.0L * R * (static_cast<long double>(tempC) + T0));
}

long double SectorFactor(long double M, long double sigma, long double r0, long double m,
                         long double b) {
  // With u = M·σ·(r² − r0²), the r-weighted mean becomes the plain mean of exp(u) from u1 to u2.
  const long double u1 = M * sigma * (m * m - r0 * r0), u2 = M * sigma * (b * b - r0 * r0);
  // For M = 0 both ends are 0 and the quotient would be 0/0; the mean is then exp(0) = 1.
  if (u1 == u2) return std::exp(u1);
  return (std::exp(u2) - std::exp(u1)) / (u2 - u1);
}

namespace {
// Gauss–Legendre nodes and weights on [-1, 1] in long double.
void GaussLegendre(int n, std::vector<long double>* x, std::vector<long double>* w) {
  x->assign(n, 0);
  w->assign(n, 0);
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int i = 0; i < n; ++i) {
    // The cosine lies close to the i-th root, so that Newton's method reaches a different root for
    // each i.
    long double z = std::cos(pi * (i + 0.75L) / (n + 0.5L)), dp = 0;
    for (int it = 0; it < 100; ++it) {
      long double p1 = 1, p2 = 0;
      // The recurrence leaves the Legendre polynomial of degree n in p1 and that of degree n − 1
      // in p2; the derivative below needs both.
      for (int j = 1; j <= n; ++j) {
        const long double p3 = p2;
        p2 = p1;
        p1 = ((2.0L * j - 1) * z * p2 - (j - 1.0L) * p3) / j;
      }
      dp = n * (z * p1 - p2) / (z * z - 1);
      const long double dz = p1 / dp;
      z -= dz;
      if (std::fabs(dz) < 1e-19L) break;
    }
    (*x)[i] = z;
    (*w)[i] = 2 / ((1 - z * z) * dp * dp);
  }
}
}  // namespace

RadialQuadrature MeanQuadrature(double m, double b, int n) {
  std::vector<long double> x, w;
  GaussLegendre(n, &x, &w);
  const long double t0 = (long double)m * m, t1 = (long double)b * b;
  std::vector<long double> exact(n), rounded(n);
  RadialQuadrature q;
  for (int i = 0; i < n; ++i) {
    // Nodes are placed in r², because 2r dr = d(r²) turns the r-weighted mean into an unweighted
    // one.
    exact[i] = t0 + (t1 - t0) * (x[i] + 1) / 2;
    const float r = static_cast<float>(std::sqrt(exact[i]));
    q.radii.push_back(r);
    rounded[i] = (long double)r * r;
  }
  // Weight of node i: the integral of its Lagrange polynomial on the rounded nodes (degree n−1,
  // integrated exactly by the Gauss rule), over the length of the interval.
  for (int i = 0; i < n; ++i) {
    long double integral = 0;
    // The Gauss weights add up to 2, hence the division. The rounded radii must stay distinct, or
    // a denominator becomes zero.
    for (int j = 0; j < n; ++j) {
      long double L = 1;
      for (int k = 0; k < n; ++k)
        if (k != i) L *= (exact[j] - rounded[k]) / (rounded[i] - rounded[k]);
      integral += w[j] / 2 * L;
    }
    q.weights.push_back(integral);
  }
  return q;
}

long double WeightedMean(const RadialQuadrature& q, const std::vector<float>& fit) {
  // The weights already sum to 1, so nothing is divided afterwards. The fit needs at least as many
  // values as there are weights.
  long double sum = 0;
  for (size_t i = 0; i < q.weights.size(); ++i) sum += q.weights[i] * fit[i];
  return sum;
}

}  // namespace sedeq_test
