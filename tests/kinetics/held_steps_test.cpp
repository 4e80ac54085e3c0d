// Held time steps of reacting-system runs during a fit (kinetics/held_steps.h): while a fit
// holds the runs, the first run of a set-up records its steps, later runs replay them, and the
// scans are one smooth function of the parameters; a renewal takes the steps afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_problem.h"
#include "fit/fit_problems.h"
#include "fit/optimize.h"
#include "kinetics/held_steps.h"
#include "kinetics/reacting_rig.h"
#include "lamm/step_hold.h"
#include "support/testing.h"

namespace {
using namespace kinetics_test;

class HeldReactingStepsTest : public testing_support::VelcaroTest {};

constexpr int kHeldPoints = 600;

// Runs of one experiment (its scan headers stay, as a loaded experiment's do) with the complex's
// s varied; a new solver object each run, as each evaluation makes one.
class HeldExperiment {
 public:
  HeldExperiment() : rig_(CaseAScans(), kHeldPoints, 6.0f, 7.2f) {}
  std::vector<std::vector<float>> Run(double sAB) {
    ReactingCase c;
    c.s[3] = sAB;
    for (int f = 1; f <= rig_.scans(); ++f)
      for (int j = 1; j <= kHeldPoints; ++j) rig_.rows()[f][j] = 0;
    CSedKinetix k;
    c.Load(k);
    LoadDefaults(k, rig_);
    EXPECT_EQ(k.CKXRunSedimentationReact(), 0);
    std::vector<std::vector<float>> out(size_t(rig_.scans()) + 1,
                                        std::vector<float>(size_t(kHeldPoints) + 1));
    for (int f = 1; f <= rig_.scans(); ++f)
      for (int j = 1; j <= kHeldPoints; ++j) out[size_t(f)][size_t(j)] = rig_.rows()[f][j];
    return out;
  }

 private:
  lamm_test::LammRig rig_;
};

// The largest change of the scans per unit change of the complex's s, by central differences
// of step h, at each point; returned per point so that two steps can be compared.
std::vector<double> HeldSlopes(HeldExperiment& x, double s, double h) {
  const auto up = x.Run(s + h), down = x.Run(s - h);
  std::vector<double> slopes;
  for (size_t f = 1; f < up.size(); ++f)
    for (int j = 1; j <= kHeldPoints; ++j)
      slopes.push_back((double(up[f][size_t(j)]) - down[f][size_t(j)]) / (2 * h));
  return slopes;
}

// The run on held steps depends smoothly on s: central differences of steps 1e-3 and 1e-4 S
// agree to 1 % of the largest slope (the adaptive steps of the runs moved the scans in jumps,
// so that differences of small steps were noise).
TEST_F(HeldReactingStepsTest, ScansAreSmoothInTheParametersWhileHeld) {
  HeldExperiment x;
  ScopedLammHold hold(true);
  x.Run(6);  // the pilot records the steps
  const std::vector<double> coarse = HeldSlopes(x, 6, 1e-3), fine = HeldSlopes(x, 6, 1e-4);
  double largest = 0, worst = 0;
  for (size_t k = 0; k < coarse.size(); ++k) {
    largest = std::fmax(largest, std::fabs(coarse[k]));
    worst = std::fmax(worst, std::fabs(coarse[k] - fine[k]));
  }
  ASSERT_GT(largest, 0.1);
  EXPECT_LT(worst, 0.01 * largest);
  EXPECT_GT(HeldReactingRuns(), 0);
}

// At the pilot's parameters the replay gives the pilot's scans bit for bit; after a renewal the
// next run is a pilot again, that is the run without a hold.
TEST_F(HeldReactingStepsTest, ReplayRepeatsThePilotAndRenewalTakesStepsAfresh) {
  HeldExperiment x;
  const auto unheld = x.Run(6.3);
  ScopedLammHold hold(true);
  const auto pilot = x.Run(6);
  const long replayed = HeldReactingRuns();
  EXPECT_EQ(x.Run(6), pilot);
  EXPECT_EQ(HeldReactingRuns(), replayed + 1);
  EXPECT_TRUE(RenewHeldReactingSteps());
  EXPECT_EQ(x.Run(6.3), unheld);
  EXPECT_EQ(HeldReactingRuns(), replayed + 1);
}

// A fit leaves the model as a run at its result gives it: its last evaluation takes steps of
// its own (the simplex replayed those recorded at the start of its last restart, another
// point). From start values on both sides of the minimum.
TEST_F(HeldReactingStepsTest, AFitEndsOnTheRunAtItsResult) {
  HeldExperiment x;
  const auto target = x.Run(6);
  for (const double start : {5.6, 6.4}) {
    SCOPED_TRACE(start);
    std::vector<std::vector<float>> last;
    fit_test::FunctionProblem problem({start}, [&](const std::vector<double>& p) {
      last = x.Run(p[0]);
      double sum = 1;
      for (size_t f = 1; f < last.size(); ++f)
        for (size_t j = 1; j < last[f].size(); ++j) {
          const double d = double(last[f][j]) - target[f][j];
          sum += d * d;
        }
      return sum;
    });
    ScopedFitProblem scoped(problem);
    ASSERT_TRUE(Optimize(nullptr));
    EXPECT_NEAR(problem.x[0], 6, 0.05);
    EXPECT_EQ(last, x.Run(problem.x[0]));
  }
}

}  // namespace
