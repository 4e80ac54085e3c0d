// Normal equations of continuous distributions on a small experiment (4 species, 6 scans, 25
// grid points, unequal fitted ranges, one scan without fitted points): every builder against
// the dense XᵀPX, XᵀPy, yᵀPy with P the centring projector built here; noise-free data solved
// exactly; the weight; the interruption; the storage left unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "distribution/state.h"
#include "evaluation/normal_equations.h"
#include "experiment/experiment.h"
#include "experiment/experiment_weight.h"
#include "noise_fixture.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/state.h"

namespace {

constexpr int kM = 4, kS = 6, kN = 25;

// What is eliminated along with the species. TI and PBTI go through the same builder and differ in
// their points: TI uses the range common to all scans, PBTI the range of each scan.
enum class Kind { None, Baseline, TI, PBTI, RI, TIRI };

// Fitted grid range of each scan (time order = data order), unequal; with emptyScan one scan
// has none (and so the common range of all scans is empty). The partial-boundary layout moves
// the left limit out with time, so each grid point is fitted in one run of scans.
std::vector<std::pair<int, int>> Ranges(bool partialBoundary, bool emptyScan) {
  // The left limits 2, 5, 8, 11, 14 rise with time, so point 9 is fitted by scans 1 to 3 and point
  // 14 by scans 1 to 5. The last scan has lo > hi and so no points; emptyScan makes no difference
  // to this layout.
  if (partialBoundary) return {{2, 24}, {5, 24}, {8, 24}, {11, 24}, {14, 24}, {9, 8}};
  // The common range is 7..20, the largest left and the smallest right limit.
  if (!emptyScan) return {{3, 22}, {5, 24}, {2, 20}, {7, 21}, {4, 23}, {6, 21}};
  return {{3, 22}, {5, 24}, {2, 20}, {9, 8}, {4, 23}, {6, 21}};
}

float Signal(int m, int f, int i) {
  // Smooth boundaries moving with time and species, plus a little structure.
  const double r = 6.0 + 0.04 * i;
  // Species 2 in scan 3 has its boundary at 6.1 + 0.05 x 2 x 3 = 6.4, which is grid point 10.
  const double centre = 6.1 + 0.05 * m * f;
  return static_cast<float>(0.5 * (1 + std::erf((r - centre) / (0.05 + 0.02 * m))) +
                            0.01 * std::sin(0.7 * i + m));
}
// The true amplitudes; entry 0 is a filler because species are counted from 1.
const double kC[kM + 1] = {0, 0.3, 0.8, 0.5, 0.2};
float TI(int i) { return static_cast<float>(0.02 * std::cos(0.9 * i)); }
float RI(int f) { return static_cast<float>(0.01 * f - 0.03); }
// Depends on the product of scan and point, so it cannot be written as a profile TI(i) plus
// offsets RI(f) and stays in the data whatever is eliminated. It is a fixed formula, so every run
// sees the same numbers.
float Noise(int f, int i) { return static_cast<float>(0.003 * std::sin(1.3 * f * i + 0.4)); }

struct Layout7130 {  // the layout of one case
  bool partialBoundary = false;
  bool emptyScan = true;
  std::function<float(int, int)> data;
};

class NormalEquationsTest : public noise_test::NoiseTest {
 protected:
  // Replaces the experiment with a new one, so nothing from an earlier case remains in its
  // matrices. Build comes first, then the flags and species storage, and last the signals, which
  // need that storage.
  void Make(const Layout7130& s) {
    xp = std::make_unique<CExperiment>();
    noise_test::Layout l;
    l.S = kS;
    l.N = kN;
    // The same radii as in Signal, so point i means the same place in the data and in the model.
    for (int i = 1; i <= kN; ++i) l.radius.push_back(static_cast<float>(6.0 + 0.04 * i));
    l.ranges = Ranges(s.partialBoundary, s.emptyScan);
    l.partialBoundary = s.partialBoundary;
    l.data = s.data;
    noise_test::Build(x(), l);
    if (!s.partialBoundary)
      for (int i = 1; i <= kN; ++i) {
        // Build works out the runs only for a partial boundary; here each point's run is set to
        // all scans.
        x().iCommonGridScanMinIndVEC[i] = 1;
        x().iCommonGridScanMaxIndVEC[i] = kS;
      }
    x().bPartialBoundaryFit = s.partialBoundary;
    nDistribSpecies = kM;
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE(x().AllocateContiLammFitData(kM));
    ASSERT_TRUE(x().AllocateNormalEquationData(kM));
    for (int m = 1; m <= kM; ++m)
      for (int f = 1; f <= kS; ++f)
        for (int i = 1; i <= kN; ++i) x().pppAContiLammFitData[m][f][i] = Signal(m, f, i);
  }

  // Sets all three noise flags for the kind, so none is left over from the previous one, and then
  // calls the matching builder. Whether the TI builder treats the data as partial boundary depends
  // on the flag set in Make.
  void Run(Kind k) {
    x().blocalFitTimeIndepNoise = k == Kind::TI || k == Kind::PBTI || k == Kind::TIRI;
    x().blocalFitRINoise = k == Kind::RI || k == Kind::TIRI;
    x().blocalAutoVaryBaseline = k == Kind::Baseline;
    switch (k) {
      case Kind::None: return x().MakeNormalEquations();
      case Kind::Baseline: return x().MakeNormalEquationsWithBaseline();
      case Kind::TI: case Kind::PBTI: return x().MakeNormalEquationWithTI();
      case Kind::RI: return x().MakeNormalEquationWithRI();
      case Kind::TIRI: return x().MakeNormalEquationWithTIRI();
    }
  }

  // Points of P: V (each scan's range) or C (the common range in every scan).
  std::vector<std::pair<int, int>> Points(bool common) const {
    // Points are listed scan by scan. A range with lo > hi adds none, so an empty scan needs no
    // special treatment.
    std::vector<std::pair<int, int>> pts;
    for (int f = 1; f <= kS; ++f) {
      const int lo = common ? x().iCommonGridLeftLimInd : x().iCommonGridLeftLimIndVEC[f];
      const int hi = common ? x().iCommonGridRightLimInd : x().iCommonGridRightLimIndVEC[f];
      for (int i = lo; i <= hi; ++i) pts.emplace_back(f, i);
    }
    return pts;
  }

  // The dense centring projector over the points: I minus the averaging over the groups that
  // the kind eliminates (by scan, by grid point, both with the grand mean put back, or all).
  static std::vector<std::vector<double>> Projector(const std::vector<std::pair<int, int>>& p,
                                                    Kind k) {
    const size_t n = p.size();
    // Builds the matrix that replaces each value by the mean of its group: a point in a group of
    // four has 0.25 in four columns and 0 elsewhere. A point belongs to its own group, so count is
    // at least 1 and the division is defined.
    auto averaging = [&](auto sameGroup) {
      std::vector<std::vector<double>> J(n, std::vector<double>(n, 0));
      for (size_t a = 0; a < n; ++a) {
        double count = 0;
        for (size_t b = 0; b < n; ++b) count += sameGroup(p[a], p[b]);
        for (size_t b = 0; b < n; ++b) J[a][b] = sameGroup(p[a], p[b]) ? 1.0 / count : 0;
      }
      return J;
    };
    auto all = [](auto, auto) { return true; };
    auto byScan = [](auto a, auto b) { return a.first == b.first; };
    auto byPoint = [](auto a, auto b) { return a.second == b.second; };
    std::vector<std::vector<double>> P(n, std::vector<double>(n, 0));
    // Starts as the identity, which is already the answer for Kind::None, where nothing is
    // eliminated.
    for (size_t a = 0; a < n; ++a) P[a][a] = 1;
    auto subtract = [&](const std::vector<std::vector<double>>& J, double sign) {
      for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b) P[a][b] -= sign * J[a][b];
    };
    if (k == Kind::Baseline) subtract(averaging(all), 1);
    if (k == Kind::RI) subtract(averaging(byScan), 1);
    if (k == Kind::TI || k == Kind::PBTI) subtract(averaging(byPoint), 1);
    // Taking away the scan means and the point means removes the grand mean twice, so it is added
    // back once through the sign -1. This gives a projector only if every scan has the same
    // points, which is why this kind works on the common range.
    if (k == Kind::TIRI) {
      subtract(averaging(byScan), 1);
      subtract(averaging(byPoint), 1);
      subtract(averaging(all), -1);
    }
    return P;
  }

  // A, b, Y of the kind computed densely.
  void Dense(Kind k, std::vector<std::vector<double>>& A, std::vector<double>& b, double& Y) {
    // PBTI is not in this list: its groups by grid point have different sizes, and that is fine
    // when only one kind of mean is removed.
    const auto pts = Points(k == Kind::TI || k == Kind::TIRI);
    const auto P = Projector(pts, k);
    const size_t n = pts.size();
    std::vector<double> y(n);
    std::vector<std::vector<double>> X(kM + 1, std::vector<double>(n));
    for (size_t a = 0; a < n; ++a) {
      y[a] = x().ppACommonGridAbs[pts[a].first][pts[a].second];
      for (int m = 1; m <= kM; ++m) X[m][a] = x().pppAContiLammFitData[m][pts[a].first][pts[a].second];
    }
    // Multiplies by the full matrix. That is quadratic in the number of points, which stays at 150
    // or fewer for 6 scans of 25.
    auto Pv = [&](const std::vector<double>& v) {
      std::vector<double> out(n, 0);
      for (size_t a = 0; a < n; ++a)
        for (size_t c = 0; c < n; ++c) out[a] += P[a][c] * v[c];
      return out;
    };
    auto dot = [n](const std::vector<double>& u, const std::vector<double>& v) {
      double s = 0;
      for (size_t a = 0; a < n; ++a) s += u[a] * v[a];
      return s;
    };
    const std::vector<double> Py = Pv(y);
    Y = dot(y, Py);
    A.assign(kM + 1, std::vector<double>(kM + 1, 0));
    b.assign(kM + 1, 0);
    // P is symmetric and gives the same result when applied twice, so centring one factor of each
    // product is enough: (PX)'y equals (PX)'(Py).
    for (int p = 1; p <= kM; ++p) {
      const std::vector<double> PX = Pv(X[p]);
      b[p] = dot(PX, y);
      for (int q = 1; q <= kM; ++q) A[p][q] = dot(PX, X[q]);
    }
  }

  // Data and signals, to check that a build leaves them as they were.
  std::vector<float> Snapshot() const {
    std::vector<float> v;
    for (int f = 1; f <= kS; ++f)
      for (int i = 1; i <= kN; ++i) {
        v.push_back(x().ppACommonGridAbs[f][i]);
        for (int m = 1; m <= kM; ++m) v.push_back(x().pppAContiLammFitData[m][f][i]);
      }
    return v;
  }

  // A const method that hands out a modifiable experiment. The constness of a unique_ptr does not
  // extend to what it points to, and Points and Snapshot rely on this.
  CExperiment& x() const { return *xp; }
  std::unique_ptr<CExperiment> xp = std::make_unique<CExperiment>();
};

// Contains all the disturbances at once whatever the kind, so a builder that eliminates only some
// of them must carry the others into its products unchanged.
float NoisyData(int f, int i) {
  double y = TI(i) + RI(f) + Noise(f, i);
  for (int m = 1; m <= kM; ++m) y += kC[m] * Signal(m, f, i);
  return static_cast<float>(y);
}

struct BuilderCase {
  Kind kind;
  bool partialBoundary;
};
// Only PBTI uses the partial-boundary layout; TI with RI noise is refused there, as a test below
// shows.
const BuilderCase kBuilders[] = {{Kind::None, false}, {Kind::Baseline, false}, {Kind::TI, false},
                                 {Kind::PBTI, true},  {Kind::RI, false},       {Kind::TIRI, false}};

TEST_F(NormalEquationsTest, EveryBuilderEqualsTheDenseCentredProducts) {
  for (const BuilderCase& c : kBuilders)
  for (bool emptyScan : {true, false}) {
    // The tens give the kind and the last digit the empty scan: 21 is TI with an empty scan.
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + emptyScan);
    Make({c.partialBoundary, emptyScan, NoisyData});
    const std::vector<float> before = Snapshot();
    Run(c.kind);
    std::vector<std::vector<double>> A;
    std::vector<double> b;
    double Y = 0;
    // Computed after the build from the same stored signals, which is valid because the last check
    // of the loop shows them unchanged.
    Dense(c.kind, A, b, Y);
    // The largest entry sets the tolerance of the whole matrix. For TI and TIRI with the empty
    // scan there are no common points, so scale is 0 and the matrix must be exactly zero.
    double scale = 0;
    for (int p = 1; p <= kM; ++p)
      for (int q = 1; q <= kM; ++q) scale = std::max(scale, std::fabs(A[p][q]));
    for (int p = 1; p <= kM; ++p) {
      // All 16 entries are compared, so the builder has to fill both triangles and not just one.
      for (int q = 1; q <= kM; ++q)
        EXPECT_NEAR(x().ppNormalEquationsMatrix[p][q], A[p][q], 1e-10 * scale) << p << "," << q;
      EXPECT_NEAR(x().pNormalEquationsInhomo[p], b[p], 1e-10 * std::max(1.0, std::fabs(b[p])));
    }
    EXPECT_NEAR(x().NormalEquationSumSquareData, Y, 1e-10 * std::max(1.0, Y));
    EXPECT_EQ(before, Snapshot());  // bit for bit
  }
}

// Solves A c = b densely (Gauss-Jordan on the small system).
std::vector<double> Solve(const CExperiment& x) {
  // Column kM + 1 holds the right-hand side. Row and column 0 stay unused, to keep the numbering
  // of the experiment's arrays.
  double a[kM + 1][kM + 2];
  for (int p = 1; p <= kM; ++p) {
    for (int q = 1; q <= kM; ++q) a[p][q] = x.ppNormalEquationsMatrix[p][q];
    a[p][kM + 1] = x.pNormalEquationsInhomo[p];
  }
  for (int p = 1; p <= kM; ++p) {
    for (int r = 1; r <= kM; ++r) {
      if (r == p) continue;
      // Divides by the diagonal without exchanging rows. This works for a positive definite
      // matrix, whose pivots stay positive, but not for a singular one.
      const double f = a[r][p] / a[p][p];
      for (int q = p; q <= kM + 1; ++q) a[r][q] -= f * a[p][q];
    }
  }
  std::vector<double> c(kM + 1);
  for (int p = 1; p <= kM; ++p) c[p] = a[p][kM + 1] / a[p][p];
  return c;
}

// Each kind gets data made of the model plus just the disturbance it eliminates. The solution must
// then be the true amplitudes, and the fit rebuilt from it must give back the data.
TEST_F(NormalEquationsTest, NoiseFreeDataAreFittedExactly) {
  struct Case {
    Kind kind;
    bool partialBoundary;
    std::function<float(int, int)> data;
  };
  // Works in double; the data are rounded to float once, at the end. That rounding is why the
  // amplitudes are compared to 1e-4 and not more tightly.
  auto model = [](int f, int i) {
    double y = 0;
    for (int m = 1; m <= kM; ++m) y += kC[m] * Signal(m, f, i);
    return y;
  };
  const Case cases[] = {
      {Kind::None, false, [&](int f, int i) { return float(model(f, i)); }},
      {Kind::Baseline, false, [&](int f, int i) { return float(model(f, i) + 0.07); }},
      {Kind::TI, false, [&](int f, int i) { return float(model(f, i) + TI(i)); }},
      {Kind::PBTI, true, [&](int f, int i) { return float(model(f, i) + TI(i)); }},
      {Kind::RI, false, [&](int f, int i) { return float(model(f, i) + RI(f)); }},
      {Kind::TIRI, false, [&](int f, int i) { return float(model(f, i) + TI(i) + RI(f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // No empty scan here: it would leave TI and TIRI without common points, and the system could
    // not be solved.
    Make({c.partialBoundary, false, c.data});
    Run(c.kind);
    const std::vector<double> sol = Solve(x());
    for (int m = 1; m <= kM; ++m) {
      EXPECT_NEAR(sol[m], kC[m], 1e-4);
      // The solution goes into the experiment because CalculateppAFit rebuilds the fit from there,
      // along with the eliminated noise.
      x().pNormalEquationsSolution[m] = sol[m];
    }
    x().CalculateppAFit();
    // TI and TIRI are compared on the common range, the other kinds on the range of each scan.
    const bool common = c.kind == Kind::TI || c.kind == Kind::TIRI;
    for (auto [f, i] : Points(common)) EXPECT_NEAR(x().ppAFit[f][i], c.data(f, i), 1e-5) << f << " " << i;
  }
}

// A positive sigma gives 1 / sigma^2, multiplied by 1 + W / n when W is set. Without a usable
// sigma the weight is 1 for W = 0 and W / n otherwise.
TEST_F(NormalEquationsTest, WeightRule) {
  struct Case {
    double sigma, W;
    long n;
    double weight;
  };
  // Traced: 1 / 0.01^2 = 10000; 1 / 0.02^2 x (1 + 10 / 200) = 2500 x 1.05 = 2625; 10 / 200 = 0.05.
  // With W set but no points the weight is 0 and there is no division by n. The tolerance is
  // relative, so that 0 must be met exactly.
  const Case cases[] = {{0.01, 0, 200, 10000}, {0, 0, 200, 1}, {-1, 0, 200, 1},
                        {0.02, 10, 200, 2625}, {-1, 10, 200, 0.05}, {-1, 10, 0, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(ExperimentWeightForPoints(c.sigma, c.W, c.n), c.weight, 1e-9 * c.weight);

  // The experiment's n is the sum of its scans' fitted ranges (here 20+20+19+0+20+16).
  Make({false, true, NoisyData});
  Run(Kind::None);
  // Kept from before the weighting, which multiplies the stored values in place.
  const double A11 = x().ppNormalEquationsMatrix[1][1], b1 = x().pNormalEquationsInhomo[1],
               Y = x().NormalEquationSumSquareData;
  x().ExperimentalNoise = 0.02;
  x().WeightExperiment = 10;
  x().WeightNormalEquations();
  // 1 / 0.02^2 = 2500 and the ranges add up to 95 points, so w is about 2763.16. The matrix, the
  // right-hand side and the sum of squares all take the same factor, so the solution of a single
  // experiment does not move.
  const double w = 2500 * (1 + 10.0 / 95);
  EXPECT_NEAR(x().ppNormalEquationsMatrix[1][1], w * A11, 1e-12 * w * A11);
  EXPECT_NEAR(x().pNormalEquationsInhomo[1], w * b1, 1e-12 * std::fabs(w * b1));
  EXPECT_NEAR(x().NormalEquationSumSquareData, w * Y, 1e-12 * w * Y);
}

TEST_F(NormalEquationsTest, KeyDuringTheBuildStopsItAndLeavesTheDataAlone) {
  for (const BuilderCase& c : kBuilders) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Make({c.partialBoundary, false, NoisyData});
    const std::vector<float> before = Snapshot();
    platform::Window win;
    // The key is already waiting when the build starts, so the build meets it the first time it
    // looks at the messages.
    win.Post(platform::KeyDownMsg(0, 'A'));
    // Cleared first, so that the true expected below can come only from this run.
    BKBINTERRUPT = false;
    Run(c.kind);
    EXPECT_TRUE(BKBINTERRUPT);
    // The signals and data must be intact even though the build was cut short; its products are
    // not checked.
    EXPECT_EQ(before, Snapshot());
    BKBINTERRUPT = false;
  }
}

TEST_F(NormalEquationsTest, PartialBoundaryWithTIAndRIIsRefusedOnEveryCall) {
  Make({true, true, NoisyData});
  for (int p = 1; p <= kM; ++p) {
    // Recognisable values, for example 23 in row 2, column 3. If they are still there after both
    // calls, the refusal came before anything was written.
    x().pNormalEquationsInhomo[p] = p;
    for (int q = 1; q <= kM; ++q) x().ppNormalEquationsMatrix[p][q] = 10 * p + q;
  }
  // Two calls, because the message must appear each time and not just once per session.
  for (int call = 1; call <= 2; ++call) Run(Kind::TIRI);
  const auto texts = Messages();
  int shown = 0;
  // Counts only this text, so other messages do not affect the result.
  for (const auto& t : texts)
    shown += t.find("partial boundary with TI and RI noise not allowed for this model") !=
             std::string::npos;
  EXPECT_EQ(shown, 2);
  for (int p = 1; p <= kM; ++p) {
    EXPECT_EQ(x().pNormalEquationsInhomo[p], p);
    for (int q = 1; q <= kM; ++q) EXPECT_EQ(x().ppNormalEquationsMatrix[p][q], 10 * p + q);
  }
}

TEST_F(NormalEquationsTest, WorkerThreadsGiveTheSameBits) {
  Make({false, true, NoisyData});
  Run(Kind::TIRI);
  std::vector<double> serial;
  for (int p = 1; p <= kM; ++p)
    for (int q = 1; q <= kM; ++q) serial.push_back(x().ppNormalEquationsMatrix[p][q]);
  bWITHMULTITHREAD = true;
  iNUMBEROFLAMMTHREADS = 3;
  // Runs on the same experiment, so the builder has to start its sums from zero again and not add
  // to the first result.
  Run(Kind::TIRI);
  std::vector<double> threaded;
  for (int p = 1; p <= kM; ++p)
    for (int q = 1; q <= kM; ++q) threaded.push_back(x().ppNormalEquationsMatrix[p][q]);
  // Compares bytes and not values, so even 0.0 against -0.0 would count as a difference.
  EXPECT_EQ(std::memcmp(serial.data(), threaded.data(), serial.size() * sizeof(double)), 0);
}

// A larger build (21 species in three panels with the data, 1500 points in several chunks):
// with TI and RI noise every entry is the sum of the products of the centred values point after
// point in scan order, bit for bit, serial and on workers alike.
TEST_F(NormalEquationsTest, LargeBuildSumsEachEntryInScanOrder) {
  constexpr int M = 21, S = 5, N = 300;
  // Repeats the steps of Make, which is tied to the small sizes kM, kS and kN.
  xp = std::make_unique<CExperiment>();
  noise_test::Layout l;
  l.S = S;
  l.N = N;
  for (int i = 1; i <= N; ++i) l.radius.push_back(static_cast<float>(6.0 + 0.004 * i));
  // Every scan covers the whole grid, so the common range is 1..300 and all 5 x 300 = 1500 points
  // enter.
  for (int f = 1; f <= S; ++f) l.ranges.emplace_back(1, N);
  l.data = [](int f, int i) { return static_cast<float>(0.3 * std::sin(0.01 * f * i) + 0.01 * f); };
  noise_test::Build(x(), l);
  for (int i = 1; i <= N; ++i) {
    x().iCommonGridScanMinIndVEC[i] = 1;
    x().iCommonGridScanMaxIndVEC[i] = S;
  }
  // The species count is program-wide, so it is raised here before the storage for 21 species is
  // allocated.
  nDistribSpecies = M;
  ASSERT_TRUE(x().AllocateContiLammFitData(M));
  ASSERT_TRUE(x().AllocateNormalEquationData(M));
  for (int m = 1; m <= M; ++m)
    for (int f = 1; f <= S; ++f)
      for (int i = 1; i <= N; ++i)
        x().pppAContiLammFitData[m][f][i] =
            static_cast<float>(0.5 * (1 + std::erf((0.004 * i - 0.02 * m * f) / 0.05)));
  for (int threads : {0, 3}) {
    SCOPED_TRACE(threads);
    bWITHMULTITHREAD = threads > 0;
    // The serial pass still sets a count of 1, so no thread count from another run remains.
    iNUMBEROFLAMMTHREADS = std::max(threads, 1);
    Run(Kind::TIRI);
    const int lo = x().iCommonGridLeftLimInd, hi = x().iCommonGridRightLimInd;
    ASSERT_GT(S * (hi - lo + 1), 1024);
    // Index 0 stands for the data and 1 to M for the species, each with its own averages. The
    // order (-scan + grand) first and grid last matters: floating-point addition is not
    // associative, and another grouping could change the last bits.
    auto centred = [&](int m, int f, int i) {
      const float y = m ? x().pppAContiLammFitData[m][f][i] : x().ppACommonGridAbs[f][i];
      const double scan = m ? x().ppAContiLammFitScanAverage[m][f] : x().pNEScanAvgData[f];
      const double grand = m ? x().pLammScanRadAverages[m] : x().NEScanRadAvgData;
      const double grid = m ? x().ppAContiLammFitRadAverage[m][i] : x().pNERadAvgData[i];
      return static_cast<double>(y) + (-scan + grand) - grid;
    };
    // Scans outside and points inside, added one after another into a single double. Partial sums
    // per scan would round differently and break the exact comparison.
    auto sum = [&](int p, int q) {
      double s = 0;
      for (int f = 1; f <= S; ++f)
        for (int i = lo; i <= hi; ++i) s += centred(p, f, i) * centred(q, f, i);
      return s;
    };
    // Counts the mismatches among 441 matrix entries, 21 right-hand sides and the sum of squares,
    // giving one failure with a number in place of hundreds of messages.
    int differing = 0;
    // Both halves of the matrix are compared with the same reference sum, the larger index first,
    // so the matrix must also be exactly symmetric.
    for (int p = 1; p <= M; ++p) {
      for (int q = 1; q <= M; ++q)
        differing += x().ppNormalEquationsMatrix[p][q] != sum(std::max(p, q), std::min(p, q));
      differing += x().pNormalEquationsInhomo[p] != sum(p, 0);
    }
    differing += x().NormalEquationSumSquareData != sum(0, 0);
    EXPECT_EQ(differing, 0);
  }
  // The switch is program-wide, so it is turned off again after the threaded pass.
  bWITHMULTITHREAD = false;
}

}  // namespace
