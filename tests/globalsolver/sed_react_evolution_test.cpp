// The global-state reacting evolution: the solver object's scans on the same experiment, the
// offline references, the limits of fast, absent and indistinguishable reactions, and its run
// control (equilibrium stop, depletion direction, soundness).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "kinetics/reacting_rig.h"
#include "sed_react_rig.h"

namespace {
using namespace sed_react_test;

class SedReactEvolutionTest : public SedReactRig {
 protected:
  // Largest deviation of the global run's signal from the reference scans of case `name` at the
  // experiment's radii up to 0.05 cm from the bottom (every 0.06 cm, 40 scans), on `grid` nodes;
  // *at: its radius. The other settings are the program's, as the caller leaves them.
  double WorstAgainstReference(const std::string& name, int grid, double* at) {
    const reacting_reference::Case ref = Reference(name);
    EXPECT_TRUE(ref.ok()) << ref.error;
    if (!ref.ok()) return HUGE_VAL;
    Prepare(grid, 40);
    LoadTable(ref);
    const Scans global = RunGlobal();
    EXPECT_EQ(DiscretizationError, 0);
    double worst = 0;
    for (int f = 1; f <= 40; ++f)
      for (int j = 1; j <= x_->NDAT[f]; ++j) {
        const double r = x_->ppRData[f][j];
        if (r > ref.bottom - 0.05 + 1e-6) continue;
        size_t k = 0;
        while (k < ref.radii.size() && std::fabs(ref.radii[k] - r) > 1e-5) ++k;
        EXPECT_LT(k, ref.radii.size()) << r;
        if (k == ref.radii.size()) return HUGE_VAL;
        double truth = 0;
        for (const auto& component : ref.signal[size_t(f - 1)]) truth += component[k];
        const double d = std::fabs(global[size_t(f)][size_t(j)] - truth);
        if (d > worst) worst = d, *at = r;
      }
    return worst;
  }
};

double LoadingSignal() {
  double sum = 0;
  for (int c = 1; c <= NSEDREACTCOMPONENTS; ++c) sum += 1e6 * SedReactIniConcsTot[c];
  return sum;
}

// Same kernels, same controls: the same scans. Each reference case as it stands, A + B <-> AB
// also instantaneous (koff 1/s).
TEST_F(SedReactEvolutionTest, ScansAreThoseOfTheSolverObject) {
  struct Case {
    std::string name;
    double koffAB;  // 0: as in the reference
  } cases[] = {{"AB_1e-4", 0}, {"AB_1e-2", 0}, {"AB_1e-2", 1.0}, {"MD", 0},
               {"CONF", 0},    {"M124", 0},    {"ABC", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.koffAB ? " instantaneous" : ""));
    const reacting_reference::Case ref = Reference(c.name);
    ASSERT_TRUE(ref.ok()) << ref.error;
    Prepare(500, 8);
    LoadTable(ref);
    if (c.koffAB) koffvecSpecies[3] = c.koffAB;
    int code = -1;
    const Scans object = RunObject(&code);
    ASSERT_EQ(code, 0);
    LoadTable(ref);
    if (c.koffAB) koffvecSpecies[3] = c.koffAB;
    const Scans global = RunGlobal();
    EXPECT_EQ(TriDiagError, 0);
    EXPECT_EQ(DiscretizationError, 0);
    EXPECT_EQ(bSedReactInstantEq, c.koffAB > 0);
    EXPECT_LE(MaxDifference(global, object, 7.2), 1e-10 * LoadingSignal());
    EXPECT_GT(global[8][10], 0.1 * LoadingSignal());  // a real run, not two empty ones
  }
}

// The reference scans (independent method of lines) at the program's default settings (500
// nodes, step limits 0.5; the kernels' grid refined toward the bottom, symmetric splitting and
// step ceiling, as with the solver object whose kernels these are), and refined (1500 nodes,
// step limits 0.02): every case within 2e-3 of the loading signal up to 0.05 cm from the bottom,
// every component's amount within 1e-4 of its loading at the end.
TEST_F(SedReactEvolutionTest, EveryCaseFollowsTheReferenceScans) {
  for (const bool refined : {false, true}) {
    for (const std::string& name : reacting_reference::CaseNames()) {
      SCOPED_TRACE(name + (refined ? " refined" : " defaults"));
      if (refined) SRMAXSED = SRMAXREACT = 0.02;
      double at = 0;
      const double worst = WorstAgainstReference(name, refined ? 1500 : 500, &at);
      EXPECT_LT(worst, 2e-3 * LoadingSignal()) << "at r = " << at;
      double now[MAXSEDREACTCOMPONENTS + 1] = {};
      ComponentAverages(GlobalReactingSystem(), GlobalReactingSystem().c, now);
      for (int c = 1; c <= NSEDREACTCOMPONENTS; ++c)
        EXPECT_NEAR(now[c] / SedReactIniConcsTot[c], 1, 1e-4) << c;
    }
  }
}

// Limits with a known answer: without reactions each species sediments alone; species that
// cannot be told apart sediment as one; the fastest finite rate the model allows (koff 0.1/s)
// is close to the instantaneous treatment (0.11/s).
TEST_F(SedReactEvolutionTest, LimitsOfTheReaction) {
  const reacting_reference::Case ref = Reference("AB_1e-2");
  const std::vector<lamm_test::ScanSpec> scans = kinetics_test::CaseAScans(8);
  const double loading = 2;
  {
    SCOPED_TRACE("koff 0");
    Prepare(500, 8);
    LoadTable(ref);
    koffvecSpecies[3] = 0;
    const Scans global = RunGlobal();
    const double ab = (3 - std::sqrt(5.0)) / 2;  // µM at loading
    const auto a = kinetics_test::RunIdeal(4, 7e-7, 1 - ab, scans, 21);
    const auto b = kinetics_test::RunIdeal(3, 8e-7, 1 - ab, scans, 21);
    const auto c = kinetics_test::RunIdeal(6, 5e-7, 2 * ab, scans, 21);
    double worst = 0;
    for (int f = 1; f <= 8; ++f)
      for (int j = 1; j <= 21; ++j) {
        if (x_->ppRData[f][j] > 7.15) continue;
        const double sum = double(a[size_t(f)][size_t(j)]) + b[size_t(f)][size_t(j)] + c[size_t(f)][size_t(j)];
        worst = std::max(worst, std::fabs(global[size_t(f)][size_t(j)] - sum));
      }
    EXPECT_LT(worst, 1e-3 * loading);
  }
  {
    SCOPED_TRACE("equal s and D");
    Prepare(500, 8);
    LoadTable(ref);
    for (int k = 1; k <= 3; ++k) SvecSpecies[k] = 4, DvecSpecies[k] = 7e-7;
    const Scans global = RunGlobal();
    const auto one = kinetics_test::RunIdeal(4, 7e-7, loading, scans, 21);
    double worst = 0;
    for (int f = 1; f <= 8; ++f)
      for (int j = 1; j <= 21; ++j)
        if (x_->ppRData[f][j] <= 7.15)
          worst = std::max(worst, std::fabs(double(global[size_t(f)][size_t(j)]) - one[size_t(f)][size_t(j)]));
    EXPECT_LT(worst, 1e-3 * loading);
  }
  {
    SCOPED_TRACE("fast");
    Prepare(500, 8);
    LoadTable(ref);
    koffvecSpecies[3] = 0.1;
    const Scans slow = RunGlobal();
    EXPECT_FALSE(bSedReactInstantEq);
    LoadTable(ref);
    koffvecSpecies[3] = 0.11;
    const Scans fast = RunGlobal();
    EXPECT_TRUE(bSedReactInstantEq);
    EXPECT_LT(MaxDifference(slow, fast), 2e-3 * loading);
  }
}

// A short column at low speed settles: the run stops at equilibrium, the later scans take the
// settled profile, and the local concentrations give back K_D.
TEST_F(SedReactEvolutionTest, SettledRunStopsFillsTheScansAndRecoversKD) {
  Renew();
  Cell(7.0f, 7.2f, 12, 40000, 3000);
  Load(100, 0.0);
  LoadTable(Reference("AB_1e-2"));
  const Scans scans = RunGlobal();
  EXPECT_EQ(DiscretizationError, 0);
  EXPECT_LT(NumberOfIterations, 12 * 40000 / 100);  // stopped early (steps of at most 100 s)
  EXPECT_GT(scans[12][21], scans[12][1]);
  EXPECT_TRUE(std::equal(scans[12].begin() + 1, scans[12].end(), scans[11].begin() + 1));
  const ReactingSystemState& st = GlobalReactingSystem();
  for (int j : {1, 50, 100}) {
    const double A = st.c[1][j] * SedReactConcScale, B = st.c[2][j] * SedReactConcScale,
                 AB = st.c[3][j] * SedReactConcScale;
    EXPECT_NEAR(A * B / AB, 1e-6, 1e-8) << j;
  }
}

// The depletion test looks beyond the fitted window in species 1's direction; SimSedcoeff keeps
// the caller's value.
TEST_F(SedReactEvolutionTest, DepletionTestTakesSpecies1sDirectionAndKeepsSimSedcoeff) {
  Prepare(100, 4);
  LoadTable(Reference("AB_1e-2"));
  SimFitRightLim = 7.0f;
  SimSedcoeff = -3;
  RunGlobal();
  EXPECT_EQ(SimSedcoeff, -3);
  EXPECT_GT(Grid[depletiontestindx], 7.0);
  EXPECT_LE(Grid[depletiontestindx - 1], 7.0);
}

}  // namespace
