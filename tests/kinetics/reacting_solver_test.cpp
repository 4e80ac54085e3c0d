// The reacting-system solver object against independent truth: without reaction it is three
// ideal Lamm solutions; with equal s and D it is one; a fast finite-rate reaction approaches the
// instantaneous equilibrium; amounts are conserved; its load checks, codes and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "experiment/scan_file.h"
#include "kinetics/reacting_rig.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {
using namespace kinetics_test;
using Regime = ReactingKernelOptions::Regime;

constexpr int kPoints = 200;

class ReactingSolverTest : public testing_support::VelcaroTest {
 protected:
  // Message boxes shown since the last call.
  std::vector<std::string> NewMessages() {
    std::vector<std::string> all = Messages();
    std::vector<std::string> fresh(all.begin() + long(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }

 private:
  size_t seen_ = 0;
};

// Initial A, B, AB of A + B <-> AB at totals 1 µM each and K_D 1 µM (closed form).
constexpr double kAB = (3 - 2.2360679774997896964) / 2 * 1e-6;
constexpr double kFree = 1e-6 - kAB;

TEST_F(ReactingSolverTest, WithoutReactionTheSpeciesSedimentAsThreeIdealSolutions) {
  ReactingCase c;
  c.koff[3] = 0;
  int code = -1;
  const auto scans = CaseAScans();
  const auto reacting = RunReacting(c, scans, kPoints, &code);
  ASSERT_EQ(code, 0);
  const auto a = RunIdeal(4, 7e-7, 1e6 * kFree, scans, kPoints);
  const auto b = RunIdeal(3, 8e-7, 1e6 * kFree, scans, kPoints);
  const auto ab = RunIdeal(6, 5e-7, 2e6 * kAB, scans, kPoints);
  auto sum = a;
  for (size_t f = 1; f < sum.size(); ++f)
    for (int j = 1; j <= kPoints; ++j) sum[f][size_t(j)] += b[f][size_t(j)] + ab[f][size_t(j)];
  EXPECT_LT(MaxDifference(reacting, sum, kPoints), 1e-3 * 2.0);
}

TEST_F(ReactingSolverTest, SpeciesOfEqualSAndDSedimentAsOneIdealSolution) {
  for (const double koff : {1e-2, 10.0}) {
    ReactingCase c;
    c.koff[3] = koff;
    for (int i = 1; i <= 3; ++i) c.s[i] = 5, c.D[i] = 6e-7;
    int code = -1;
    const auto scans = CaseAScans();
    const auto reacting = RunReacting(c, scans, kPoints, &code);
    ASSERT_EQ(code, 0) << koff;
    const auto ideal = RunIdeal(5, 6e-7, 2.0, scans, kPoints);
    EXPECT_LT(MaxDifference(reacting, ideal, kPoints), 1e-3 * 2.0) << koff;
  }
}

TEST_F(ReactingSolverTest, AFastFiniteRateReactionApproachesTheInstantaneousOne) {
  ReactingCase c;
  c.koff[3] = 10;
  const auto scans = CaseAScans();
  ReactingKernelOptions kinetic, instant;
  kinetic.regime = Regime::FiniteRate;
  instant.regime = Regime::Instantaneous;
  int k1 = -1, k2 = -1;
  const auto a = RunReacting(c, scans, kPoints, &k1, &kinetic);
  const auto b = RunReacting(c, scans, kPoints, &k2, &instant);
  ASSERT_EQ(k1, 0);
  ASSERT_EQ(k2, 0);
  EXPECT_LT(MaxDifference(a, b, kPoints), 2e-3 * 2.0);
  // The reaction boundary differs from the boundaries without reaction.
  c.koff[3] = 0;
  int k3 = -1;
  const auto none = RunReacting(c, scans, kPoints, &k3);
  EXPECT_GT(MaxDifference(none, b, kPoints), 1e-2);
}

// Several objects at once (the suite's name puts it under ThreadSanitizer).
class ReactingObjectThreadsTest : public ReactingSolverTest {};

TEST_F(ReactingObjectThreadsTest, ObjectsOnSeveralThreadsGiveTheSerialResultBitForBit) {
  ReactingCase c;
  const auto scans = CaseAScans(4);
  int code = -1;
  const auto serial = RunReacting(c, scans, 100, &code);
  ASSERT_EQ(code, 0);
  for (const int workers : {2, 4, 8}) {
    std::vector<std::vector<std::vector<float>>> results(static_cast<size_t>(workers));
    std::vector<int> codes(static_cast<size_t>(workers), -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t)
      threads.emplace_back([&, t] {
        results[size_t(t)] = RunReacting(c, scans, 100, &codes[size_t(t)]);
      });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < workers; ++t) {
      EXPECT_EQ(codes[size_t(t)], 0);
      EXPECT_EQ(results[size_t(t)], serial) << workers << " workers, thread " << t;
    }
  }
}

TEST_F(ReactingSolverTest, EveryFalseLoadFlagGivesCodeFourWithItsMessage) {
  struct Case {
    const char* message;
    void (*spoil)(CSedKinetix&);
  };
  const Case cases[] = {
      {"invalid geometry or s parameters loaded in CSedKinetix",
       [](CSedKinetix& k) { k.CKXSetSimParams(3, 0, 6.5, 6.5, 6.5f, 6.5f); }},
      {"invalid geometry or s parameters loaded in CSedKinetix",
       [](CSedKinetix& k) { k.CKXSetSimParams(3, 0, 6.0, 7.2, 5.9f, 7.0f); }},
      {"invalid reacting system parameters loaded in CSedKinetix",
       [](CSedKinetix& k) {
         ReactingCase c;
         const double* rows[MAXSEDREACT + 1];
         for (int i = 0; i <= MAXSEDREACT; ++i) rows[i] = c.content[i];
         k.CKXSetReactSystemParams(3, 2, 14, 3, c.s, c.D, c.M, c.signal, c.koff, c.KD, c.KA,
                                   c.totals, rows, rows);
       }},
      {"invalid output parameters loaded in CSedKinetix",
       [](CSedKinetix& k) {
         k.CKXSetOutputParameters(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                  nullptr, false, nullptr, 0, 1, false, 0, false, 0, false, 0, 0);
       }},
  };
  for (const Case& cs : cases) {
    NewMessages();
    lamm_test::LammRig rig(CaseAScans(2), 50, 6.0f, 7.2f);
    CSedKinetix k;
    ReactingCase().Load(k);
    LoadDefaults(k, rig);
    cs.spoil(k);
    EXPECT_EQ(k.CKXRunSedimentationReact(), kCKXLoad) << cs.message;
    EXPECT_EQ(NewMessages(), std::vector<std::string>{cs.message});
  }
  // Without the reaction-step settings.
  NewMessages();
  lamm_test::LammRig rig(CaseAScans(2), 50, 6.0f, 7.2f);
  CSedKinetix k;
  ReactingCase().Load(k);
  k.CKXSetSimParams(3, 0, 6.0, 7.2, 7.0f, 6.2f);  // limits swapped back into order
  EXPECT_FLOAT_EQ(k.CKXSimFitLeftLim, 6.2f);
  k.CKXSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 50, nullptr,
                           nullptr, false, nullptr, 2, 1, false, 0, false, 0, false, 0, 0);
  EXPECT_EQ(k.CKXRunSedimentationReact(), kCKXLoad);
  EXPECT_EQ(NewMessages(),
            std::vector<std::string>{"invalid sedreact parameters loaded in CSedKinetix"});
}

TEST_F(ReactingSolverTest, ASlowRampIsRefusedAndTheLimitsPass) {
  struct Case {
    double accel;
    int code;
  };
  for (const Case cs : {Case{50, kCKXSlowAcceleration}, Case{100, 0}, Case{1e-4, 0}}) {
    NewMessages();
    auto scans = CaseAScans(2);
    for (auto& s : scans) s.accel = cs.accel, s.accelTime = 5;
    lamm_test::LammRig rig(scans, 50, 6.0f, 7.2f);
    CSedKinetix k;
    ReactingCase().Load(k);
    LoadDefaults(k, rig);
    k.CKXLSetLammDiscParams(true, false, 0, 1e-6, 1, 0.1, 0.5, 200, 1e-4f, 1, 2, false, 1e-4,
                            false);
    EXPECT_EQ(k.CKXRunSedimentationReact(), cs.code) << cs.accel;
    if (cs.code == kCKXSlowAcceleration) {
      EXPECT_EQ(NewMessages(), std::vector<std::string>{"too slow rotor acceleration"});
    } else {
      EXPECT_TRUE(NewMessages().empty());
    }
  }
}

TEST_F(ReactingSolverTest, NothingLoadedGivesZeroSignalEverywhere) {
  ReactingCase c;
  c.totals[1] = c.totals[2] = 0;
  int code = -1;
  const auto out = RunReacting(c, CaseAScans(3), 50, &code);
  EXPECT_EQ(code, 0);
  for (size_t f = 1; f < out.size(); ++f)
    for (int j = 1; j <= 50; ++j) ASSERT_EQ(out[f][size_t(j)], 0.0f);
}

// A run whose first step meets a zero pivot in species 2 of 3: code 3, the solver's message once,
// and the caller's output untouched. A negative D of B without sedimentation makes the first
// diagonal of B's L = B − (dt/2)·Φ vanish at the first step (dt = 1 s).
TEST_F(ReactingSolverTest, AZeroPivotEndsTheRunWithCodeThree) {
  // D by bisection down to neighbouring doubles (the pivot falls as D grows more negative), on
  // the first grid size from the default on where one of them makes the pivot exactly 0; the
  // grid is the run's (refined for the layer and the spread of A and AB at the first scan).
  double D = 0;
  const ReactingCase table;
  for (int n = nGridSize; n < nGridSize + 200; ++n) {
    ReactingSystemState grid;
    grid.nSpecies = 3;
    for (int i = 1; i <= 3; ++i) grid.s[i] = table.s[i], grid.D[i] = table.D[i];
    grid.s[2] = 0;
    grid.Prepare(n, 6.0f, 7.2f, GridShapeOfCase(grid, 50000, 7.2f, 300));
    auto pivot = [&](double d) {
      grid.D[2] = d;
      BuildSedimentationMatrices(grid, 50000);
      return grid.bDiag[1] - 0.5 * grid.phiDiag[2][1];
    };
    const double h = grid.r[2] - grid.r[1];
    const double guess = -2 * ((6.0 + h / 4) * h / 3) * h / (6.0 + h / 2);
    double lo = 0.5 * guess, hi = 2 * guess, mid = guess;
    while (pivot(mid) != 0 && std::nextafter(lo, hi) != hi) {
      mid = lo + (hi - lo) / 2;
      (pivot(mid) > 0 ? lo : hi) = mid;
    }
    if (pivot(mid) == 0) {
      D = mid;
      nGridSize = n;
      break;
    }
  }
  ASSERT_LT(D, 0);

  ReactingCase c;
  c.s[2] = 0;
  c.D[2] = D;
  lamm_test::LammRig rig(CaseAScans(3), 50, 6.0f, 7.2f);
  for (int f = 1; f <= rig.scans(); ++f)
    for (int j = 1; j <= 50; ++j) rig.rows()[f][j] = -1;
  CSedKinetix k;
  c.Load(k);
  LoadDefaults(k, rig);
  NewMessages();
  EXPECT_EQ(k.CKXRunSedimentationReact(), 3);
  EXPECT_EQ(NewMessages(), std::vector<std::string>{"Error 1 in tridag"});
  EXPECT_EQ(k.st.triDiagSpecies, 2);
  for (int f = 1; f <= rig.scans(); ++f)
    for (int j = 1; j <= 50; ++j) ASSERT_EQ(rig.rows()[f][j], -1.0f);
}

// A + B <-> AB, AB + B <-> ABB at 0.5 M A and 0.25 M B against K_D 1 and 4 µM (the two-site
// model's defaults at the velocity experiment's loading): every bit of free B meets A or AB at
// once, so that B is used up wherever A is left, most of all in the bottom pile-up. The stiff
// association must then step onto its equilibrium in steps set by the sedimentation, not by
// the reaction's progress (without the target's derivative a used-up reactant would make the
// reaction dissociate at the bare koff and the step fall to milliseconds): a bounded number of
// steps, the amounts kept and no
// species below 0.
TEST_F(ReactingSolverTest, AUsedUpReactantLeavesTheStepsToTheSedimentation) {
  ReactingCase c;
  c.species = 4;
  c.model = ReactingModel::HetABC2Site;
  const double s[] = {0, 3.5, 5, 6.5, 7.8};
  const double D[] = {0, 1.048176e-6, 9.98262882e-7, 7.78645039e-7, 5.83983803e-7};
  const double signal[] = {0, 1.8, 0.6, 2.4, 3.0};
  for (int i = 1; i <= 4; ++i) c.s[i] = s[i], c.D[i] = D[i], c.signal[i] = signal[i];
  c.koff[3] = 0.1, c.koff[4] = 0.2;
  c.KD[3] = 1e-6, c.KD[4] = 4e-6;
  c.totals[1] = 0.5, c.totals[2] = 0.25;
  c.content[4][1] = 1, c.content[4][2] = 2;
  c.into[4][2] = c.into[4][3] = 1;  // ABB -> B + AB
  lamm_test::LammRig rig(CaseAScans(5, 40000, 1500), 40, 6.0f, 7.2f);
  CSedKinetix k;
  c.Load(k);
  LoadDefaults(k, rig);
  ASSERT_EQ(k.CKXRunSedimentationReact(), 0);
  EXPECT_DOUBLE_EQ(k.CKXElapsedTime, 7500);
  // 7500 s at the step ceiling of this case (about 9 s) takes some 820 steps.
  EXPECT_LT(k.CKXNumberOfIterations, 2000);
  double amounts[MAXSEDREACTCOMPONENTS + 1] = {};
  ComponentAverages(k.st, k.st.c, amounts);
  EXPECT_NEAR(amounts[1], 0.5, 1e-6 * 0.5);
  EXPECT_NEAR(amounts[2], 0.25, 1e-6 * 0.25);
  EXPECT_GE(k.worstNegative, 0);
}

TEST_F(ReactingSolverTest, AStopAtEquilibriumFillsTheLaterScansWithTheSettledProfile) {
  // A short column at low speed settles long before the last scan; AB's buoyant mass (s/D) is
  // the sum of A's and B's, so that a sedimentation equilibrium exists.
  ReactingCase c;
  c.D[3] = 6 / (4 / 7e-7 + 3 / 8e-7);
  std::vector<lamm_test::ScanSpec> scans = {{5e5, 3000}, {2e6, 3000}, {4e6, 3000}};
  lamm_test::LammRig rig(scans, 40, 7.0f, 7.2f);
  CSedKinetix k;
  c.Load(k);
  LoadDefaults(k, rig, 7.0, 7.2);
  k.CKXLSetLammDiscParams(false, false, 0, 1e-6, 1, 0.1, 0.5, 100, 1e-4f, 1, 2, false, 1e-4,
                          false);
  k.st.options.regime = Regime::Instantaneous;
  ASSERT_EQ(k.CKXRunSedimentationReact(), 0);
  EXPECT_TRUE(k.CKXbEquilibriumStopped);
  for (int j = 1; j <= 40; ++j) {
    EXPECT_GT(rig.rows()[3][j], 0.5f);
    EXPECT_NEAR(rig.rows()[3][j], rig.rows()[2][j], 1e-3);
  }
  // Sedimentation equilibrium: each free species follows exp(σ r²/2) with σ = ω² s / D, and
  // K_D = A·B/AB at every radius.
  const ReactingSystemState& st = k.st;
  const double w2 = std::pow(3000 * 2 * M_PI / 60, 2);
  const int points[] = {1, st.n / 4, st.n / 2, 3 * st.n / 4, st.n};
  for (const int j : points) {
    const double kd = st.c[1][j] * st.c[2][j] / st.c[3][j] * st.scale;
    EXPECT_NEAR(kd, 1e-6, 1e-2 * 1e-6) << j;
    for (int i = 1; i <= 3; ++i) {
      const double sigma = w2 * c.s[i] * 1e-13 / c.D[i];
      const double r1 = st.r[1], r = st.r[size_t(j)];
      const double expected = std::exp(sigma * (r * r - r1 * r1) / 2);
      EXPECT_NEAR(st.c[i][j] / st.c[i][1], expected, 1e-2 * expected) << i << " " << j;
    }
  }
}

}  // namespace

namespace {

TEST_F(ReactingSolverTest, SpeciesProfilesAreWrittenAsScansTheReaderTakesBack) {
  lamm_test::LammRig rig(CaseAScans(2), 50, 6.0f, 7.2f);
  CSedKinetix k;
  ReactingCase().Load(k);
  LoadDefaults(k, rig);
  ASSERT_EQ(k.CKXRunSedimentationReact(), 0);
  testing_support::TempDir dir;
  const std::string folder = dir.path().string() + "/";
  k.OutputSedReactSpecies(7, folder.c_str());
  const double w = 2 * M_PI * 50000 / 60;
  for (int s = 0; s <= 3; ++s) {
    const std::string name = s ? folder + "7.R" + std::to_string(s) : folder + "total7.R00";
    XLAPARAMETER h;
    int n = 0;
    float *r = nullptr, *a = nullptr;
    ASSERT_EQ(LoadXLAFile(name.c_str(), &h, &n, &r, &a, nullptr, nullptr, 0), 1) << name;
    EXPECT_EQ(n, k.st.n);
    EXPECT_FLOAT_EQ(h.Omega, 50000);
    EXPECT_NEAR(h.OmegaSquareT, w * w * 600, 1e-4 * w * w * 600);  // five digits in the file
    const int j = n / 2;
    const double expected = s ? k.st.scale * k.st.c[s][j] : k.CKXFree[size_t(j)];
    EXPECT_NEAR(a[j], expected, 1e-5 * std::fabs(expected) + 1e-12) << name;
    EXPECT_NEAR(r[j], k.st.r[size_t(j)], 5e-5);  // four decimals in the file
    free_vector(r, 1, n);
    free_vector(a, 1, n);
  }
}

}  // namespace
