// The discretisation held during fits (lamm/step_hold.h): held runs stay on the independent
// reference solution of the standard cases, a replay repeats its recording, and the held solution
// is a smooth function of s at the scale of a derivative step while the free one jumps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lamm/lamm_ideal.h"
#include "lamm/step_hold.h"
#include "standard_cases.h"
#include "support/testing.h"

namespace {
using namespace lamm_cases;

class LammStepHoldTest : public testing_support::VelcaroTest {};

// Sum of the rows weighted by radius: a smooth functional of the solution.
double Moment(CaseRig& rig) {
  double m = 0;
  for (int f = 1; f <= rig.scans(); ++f)
    for (int j = 1; j <= rig.points(); ++j) m += double(rig.rows()[f][j]) * rig.radii()[j];
  return m;
}

// The moment at s = s0 (1 + k step), k = -n .. n, in the hold's current mode.
std::vector<double> MomentsOverS(char name, double step, int n, LammHoldMode mode) {
  std::vector<double> moments;
  for (int k = -n; k <= n; ++k) {
    CaseSpec c = Case(name);
    c.s *= 1 + step * k;
    CaseRig rig(c);
    TheLammStepHold().Begin(mode);
    EXPECT_EQ(rig.Run(Settings{}), 0);
    moments.push_back(Moment(rig));
  }
  return moments;
}

// Largest second difference relative to the mean first difference.
double Roughness(const std::vector<double>& m) {
  double slope = std::fabs(m.back() - m.front()) / double(m.size() - 1), rough = 0;
  for (size_t i = 1; i + 1 < m.size(); ++i)
    rough = std::max(rough, std::fabs(m[i + 1] - 2 * m[i] + m[i - 1]));
  return rough / slope;
}

TEST_F(LammStepHoldTest, HeldRunsStayWithinTwoThousandthsOfTheReference) {
  ScopedLammHold hold(true);
  for (char name : {'A', 'B', 'D'}) {
    const Reference ref =
        LoadReference(testing_support::FixturePath("lamm/reference_scans.txt"), name);
    ASSERT_TRUE(ref.ok);
    CaseRig rig(Case(name));
    TheLammStepHold().Begin(LammHoldMode::kFresh);
    ASSERT_EQ(rig.Run(Settings{}), 0) << name;
    EXPECT_LT(MaxError(rig, ref), 2e-3) << name;
  }
}

TEST_F(LammStepHoldTest, AReplayRepeatsItsRecordingAndKeepsItsGridAndSteps) {
  ScopedLammHold hold(true);
  CaseRig recorded(Case('A'));
  TheLammStepHold().Begin(LammHoldMode::kRecord);
  auto first = recorded.Load(Settings{});
  ASSERT_EQ(first->CLRunSedimentation(), 0);
  ASSERT_EQ(TheLammStepHold().RunCount(), 1u);

  CaseRig replayed(Case('A'));
  TheLammStepHold().Begin(LammHoldMode::kReplay);
  auto again = replayed.Load(Settings{});
  ASSERT_EQ(again->CLRunSedimentation(), 0);
  for (int f = 1; f <= recorded.scans(); ++f)
    for (int j = 1; j <= recorded.points(); ++j)
      ASSERT_EQ(recorded.rows()[f][j], replayed.rows()[f][j]) << f << " " << j;

  CaseSpec moved = Case('A');
  moved.s *= 1.0001;
  moved.D *= 0.9999;
  CaseRig displaced(moved);
  TheLammStepHold().Begin(LammHoldMode::kReplay);
  auto third = displaced.Load(Settings{});
  ASSERT_EQ(third->CLRunSedimentation(), 0);
  EXPECT_EQ(third->CLnGridSize, first->CLnGridSize);
  EXPECT_EQ(third->CLNumberOfIterations, first->CLNumberOfIterations);
}

TEST_F(LammStepHoldTest, TheHeldSolutionIsSmoothInSWhereTheFreeOneJumps) {
  constexpr double kStep = 1e-5;  // relative, as a derivative step
  const std::vector<double> free = MomentsOverS('A', kStep, 4, LammHoldMode::kOff);
  std::vector<double> held;
  {
    ScopedLammHold hold(true);
    held = MomentsOverS('A', kStep, 4, LammHoldMode::kFresh);
  }
  EXPECT_GT(Roughness(free), 0.1);
  EXPECT_LT(Roughness(held), 0.01);
}

}  // namespace
