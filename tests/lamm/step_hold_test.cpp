// The discretisation held during fits (lamm/step_hold.h): held runs stay on the independent
// reference solution of the standard cases, runs in one cell keep its pilot's grid and steps
// whatever ran before them, and the held solution is a smooth function of s, D and the meniscus
// at the scale of a derivative step, across the edges of the cells too, while the free one jumps.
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

// The fit window of the runs below, cm: from 6.05 cm whatever the meniscus, to 7.1 cm.
constexpr float kWindowLeft = 6.05f, kWindowRight = 7.1f;

// Sum of the squares of the rows weighted by radius: a smooth functional of the solution that
// follows the boundary's position (s, meniscus) and its width (D).
double Moment(CaseRig& rig) {
  double m = 0;
  for (int f = 1; f <= rig.scans(); ++f)
    for (int j = 1; j <= rig.points(); ++j) {
      const double c = rig.rows()[f][j];
      m += c * c * rig.radii()[j];
    }
  return m;
}

enum class Coordinate { kS, kD, kMeniscus };

// Case A with one coordinate at `at` (1 + k step), k = -n .. n: the moments, held or free.
std::vector<double> MomentsAround(Coordinate which, double at, double step, int n, bool held) {
  ScopedLammHold hold(held);
  std::vector<double> moments;
  for (int k = -n; k <= n; ++k) {
    CaseSpec c = Case('A');
    const double v = at * (1 + step * k);
    if (which == Coordinate::kS) c.s = v;
    if (which == Coordinate::kD) c.D = v;
    if (which == Coordinate::kMeniscus) c.meniscus = v;
    CaseRig rig(c);
    // The output radii spread over the fit window whatever the meniscus.
    for (int j = 1; j <= rig.points(); ++j)
      rig.radii()[j] = kWindowLeft + (kWindowRight - kWindowLeft) * float(j - 1) / float(rig.points() - 1);
    auto L = rig.Load(Settings{});
    L->CLSetSimParams(c.s, c.D, c.meniscus, c.bottom, 1, kWindowLeft, kWindowRight);
    EXPECT_EQ(L->CLRunSedimentation(), 0);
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
    ASSERT_EQ(rig.Run(Settings{}), 0) << name;
    EXPECT_LT(MaxError(rig, ref), 2e-3) << name;
  }
}

// Two points of one cell (s, D and meniscus apart, fit window fixed): the second keeps the
// grid and step count of the first, and its scans are the same bit for bit whether or not the
// first ran before it in the same hold.
TEST_F(LammStepHoldTest, RunsInOneCellKeepItsPilotWhateverRanBefore) {
  CaseSpec first = Case('A'), second = Case('A');
  first.meniscus = 6.007;
  second.s *= 1.004;
  second.D *= 0.997;
  second.meniscus = 6.011;
  auto run = [](const CaseSpec& c, CaseRig& rig) {
    auto L = rig.Load(Settings{});
    L->CLSetSimParams(c.s, c.D, c.meniscus, c.bottom, 1, kWindowLeft, kWindowRight);
    EXPECT_EQ(L->CLRunSedimentation(), 0);
    return L;
  };
  CaseRig alone(second);
  {
    ScopedLammHold hold(true);
    run(second, alone);
  }
  ScopedLammHold hold(true);
  CaseRig a(first), b(second);
  auto La = run(first, a);
  auto Lb = run(second, b);
  EXPECT_EQ(ActiveLammHold()->HeldRuns(), 2);
  EXPECT_EQ(La->CLnGridSize, Lb->CLnGridSize);
  EXPECT_EQ(La->CLNumberOfIterations, Lb->CLNumberOfIterations);
  for (int f = 1; f <= b.scans(); ++f)
    for (int j = 1; j <= b.points(); ++j)
      ASSERT_EQ(alone.rows()[f][j], b.rows()[f][j]) << f << " " << j;
}

TEST_F(LammStepHoldTest, TheHeldSolutionIsSmoothInSWhereTheFreeOneJumps) {
  constexpr double kStep = 1e-5;  // relative, as a derivative step
  const Coordinate kS = Coordinate::kS;
  EXPECT_GT(Roughness(MomentsAround(kS, Case('A').s, kStep, 4, false)), 0.1);
  EXPECT_LT(Roughness(MomentsAround(kS, Case('A').s, kStep, 4, true)), 0.01);
}

// Across the edge of a cell the runs on two discretisations meet: held, the moment still has
// no jump there (the blend of the two adds a slope of its own: a percent of the moment's).
TEST_F(LammStepHoldTest, TheHeldSolutionIsSmoothAcrossTheEdgesOfTheCells) {
  constexpr double kStep = 1e-5;
  // s and D edges lie at 2^((k + 1/2) / 16), meniscus edges at odd multiples of 0.005 cm.
  const struct {
    Coordinate which;
    double edge;
  } kEdges[] = {{Coordinate::kS, std::exp2(37.5 / 16)},      // 5.08 S
                {Coordinate::kD, std::exp2(-330.5 / 16)},    // 6.0e-7 cm²/s
                {Coordinate::kMeniscus, 6.005}};
  for (const auto& e : kEdges) {
    SCOPED_TRACE(int(e.which));
    EXPECT_LT(Roughness(MomentsAround(e.which, e.edge, kStep, 4, true)), 0.05);
  }
}

}  // namespace
