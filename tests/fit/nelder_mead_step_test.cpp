// The three downhill simplexes (plain, with held parameters, over group weights) run the same
// Nelder-Mead moves: from fixed start simplexes each reaches the known minimum, and its counts of
// evaluations, its best vertex and its progress calls are the recorded ones (the recorded
// numbers pin the order of the moves, not only the end point).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fit/constrained_optimizers.h"
#include "fit/objective.h"
#include "fit/optimize.h"
#include "fit/simplex.h"
#include "fit/state.h"
#include "fit/vodi_weights.h"
#include "fit/work_arrays.h"
#include "fit_problems.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

using fit_test::FunctionProblem;

constexpr float kInf = std::numeric_limits<float>::infinity();

// What one run left: its counter, the objective's evaluations, vertex 1 and value 1, and the
// progress calls (parameter redraws, backups, or display calls).
struct Outcome {
  int nfunk = 0;
  int evaluations = 0;
  std::vector<float> vertex;
  float value = 0;
  int redraws = 0;
  int backups = 0;
};

using Simplex = std::vector<std::vector<float>>;

// 1 + Rosenbrock's valley in (x0, x1) + (x2 - 3)²: minimum 1 at (1, 1, 3).
double Valley3(const std::vector<double>& x) {
  return fit_test::Rosenbrock({x[0], x[1]}) + (x[2] - 3) * (x[2] - 3);
}

// The start simplexes: on both sides of the minimum, and a small one far away.
const Simplex kBelow = {{-1.2f, 1.0f}, {-1.0f, 1.0f}, {-1.2f, 1.2f}};
const Simplex kAbove = {{2.0f, 2.5f}, {2.3f, 2.5f}, {2.0f, 2.9f}};
const Simplex kFar = {{-3.0f, -2.0f}, {-2.95f, -2.0f}, {-3.0f, -1.9f}};

// Loads the start simplex into p and y (values by the objective, last vertex first).
template <typename Objective>
void Load(const Simplex& start, WorkMatrix<float>& p, WorkVector<float>& y, Objective f) {
  const int m = static_cast<int>(start.size()), n = m - 1;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      p[i][j] = start[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)];
  for (int i = m; i >= 1; --i) y[i] = f(p[i]);
}

class NelderMeadStepTest : public testing_support::VelcaroTest {
 protected:
  // A stop request (JUMPOUT) during evaluation stopAt (0: none).
  static int s_stopAt;

  Outcome Plain(const Simplex& start, FunctionProblem::Function f) {
    FunctionProblem problem({0.0, 0.0}, std::move(f));
    ScopedFitProblem scoped(problem);
    problem.onEvaluate = [&] {
      if (problem.evaluations == s_stopAt) JUMPOUT = true;
    };
    const int n = 2;
    WorkMatrix<float> p(n + 1, n);
    WorkVector<float> y(n + 1);
    Load(start, p, y, [](float* v) { return SimplexSim(v, nullptr); });
    problem.evaluations = 0;
    problem.steps.clear();
    Outcome run;
    SimplexMin(nullptr, p.get(), y.get(), n, 5e-5f, SimplexSim, &run.nfunk);
    run.evaluations = problem.evaluations;
    run.vertex.assign(p[1] + 1, p[1] + n + 1);
    run.value = y[1];
    run.redraws = problem.CountSteps(FitStep::kShowParameters);
    run.backups = problem.CountSteps(FitStep::kBackup);
    return run;
  }

  // Holds x2 at `held` (position 3 of 3) and runs over x0, x1 of Valley3.
  Outcome Constrained(const Simplex& start, float held, FunctionProblem::Function f = Valley3) {
    FunctionProblem problem({0.0, 0.0, 0.0}, std::move(f));
    ScopedFitProblem scoped(problem);
    problem.onEvaluate = [&] {
      if (problem.evaluations == s_stopAt) JUMPOUT = true;
    };
    const int n = 2;
    float constrained[2] = {0, held};
    int positions[2] = {0, 3};
    WorkMatrix<float> p(n + 1, n);
    WorkVector<float> y(n + 1);
    Load(start, p, y,
         [&](float* v) { return SimplexSimConstr(v, n, constrained, 1, positions, nullptr); });
    problem.evaluations = 0;
    problem.steps.clear();
    Outcome run;
    SimplexMinConstr(nullptr, p.get(), y.get(), n, 5e-5f, SimplexSimConstr, &run.nfunk, n,
                     constrained, 1, positions);
    run.evaluations = problem.evaluations;
    run.vertex.assign(p[1] + 1, p[1] + n + 1);
    run.value = y[1];
    run.redraws = problem.CountSteps(FitStep::kShowParameters);
    run.backups = problem.CountSteps(FitStep::kBackup);
    EXPECT_EQ(problem.x[2], held);  // every evaluation kept the held value
    return run;
  }

  // The weight search's loop on an objective of its own; redraws count the display calls.
  static int s_evaluations;
  static int s_displays;
  static float s_lastDisplayed;
  static float (*s_function)(const float* x);
  static float Objective(float* x, platform::AppWindow*) {
    if (JUMPOUT) return kStoppedChiSquare;
    if (++s_evaluations == s_stopAt) JUMPOUT = true;
    return s_function(x);
  }
  static void Display(float*, float value, platform::AppWindow*) {
    ++s_displays;
    s_lastDisplayed = value;
  }
  Outcome Weights(const Simplex& start, float (*f)(const float*)) {
    s_function = f;
    const int n = static_cast<int>(start.size()) - 1;
    WorkMatrix<float> p(n + 1, n);
    WorkVector<float> y(n + 1);
    Load(start, p, y, [](float* v) { return Objective(v, nullptr); });
    s_evaluations = s_displays = 0;
    s_lastDisplayed = 0;
    Outcome run;
    VODISimplexMin(nullptr, p.get(), y.get(), n, 0.0001f, Objective, &run.nfunk, Display);
    run.evaluations = s_evaluations;
    run.vertex.assign(p[1] + 1, p[1] + n + 1);
    run.value = y[1];
    run.redraws = s_displays;
    return run;
  }
};

int NelderMeadStepTest::s_stopAt = 0;
int NelderMeadStepTest::s_evaluations = 0;
int NelderMeadStepTest::s_displays = 0;
float NelderMeadStepTest::s_lastDisplayed = 0;
float (*NelderMeadStepTest::s_function)(const float*) = nullptr;

float RosenbrockF(const float* x) { return static_cast<float>(fit_test::Rosenbrock({x[1], x[2]})); }
// Falls without bound along x0 + x1: no run converges on it.
float SlopeF(const float* x) { return -x[1] - x[2]; }
double Slope(const std::vector<double>& x) { return -x[0] - x[1]; }
double Slope3(const std::vector<double>& x) { return -x[0] - x[1] + (x[2] - 3) * (x[2] - 3); }

void ExpectRun(const Outcome& got, const Outcome& want, const std::string& what) {
  EXPECT_EQ(got.nfunk, want.nfunk) << what;
  EXPECT_EQ(got.evaluations, want.evaluations) << what;
  ASSERT_EQ(got.vertex.size(), want.vertex.size()) << what;
  for (size_t j = 0; j < want.vertex.size(); ++j)
    EXPECT_FLOAT_EQ(got.vertex[j], want.vertex[j]) << what;
  EXPECT_FLOAT_EQ(got.value, want.value) << what;
  EXPECT_EQ(got.redraws, want.redraws) << what;
  EXPECT_EQ(got.backups, want.backups) << what;
}

TEST_F(NelderMeadStepTest, EachSimplexReachesTheMinimumWithItsRecordedMoves) {
  struct Case {
    const char* what;
    int kind;  // 0 plain, 1 held parameter, 2 weights
    const Simplex* start;
    bool backup;
    Outcome want;
  };
  // clang-format off
  const Case cases[] = {
      {"plain below", 0, &kBelow, false,
       {136, 136, {1.00054622f, 1.00087035f}, 1.00000525f, 77, 0}},
      {"plain above", 0, &kAbove, false,
       {85, 85, {0.999018908f, 0.997979641f}, 1.00000131f, 48, 0}},
      {"plain far, backups", 0, &kFar, true,
       {96, 96, {0.997889996f, 0.996040463f}, 1.00001097f, 51, 30}},
      {"held below", 1, &kBelow, false,
       {136, 136, {1.00054622f, 1.00087035f}, 1.00000525f, 77, 0}},
      {"held above, backups", 1, &kAbove, true,
       {85, 85, {0.999018908f, 0.997979641f}, 1.00000131f, 67, 19}},
      {"weights below", 2, &kBelow, false,
       {135, 135, {1.00054622f, 1.00087035f}, 1.00000525f, 76, 0}},
      {"weights far", 2, &kFar, false,
       {94, 94, {0.997889996f, 0.996040463f}, 1.00001097f, 50, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    bOptiTmpSave = c.backup;
    const Outcome got = c.kind == 0   ? Plain(*c.start, fit_test::Rosenbrock)
                        : c.kind == 1 ? Constrained(*c.start, 3.0f)
                                      : Weights(*c.start, RosenbrockF);
    // Independent truth: the valley's minimum 1 at (1, 1).
    EXPECT_NEAR(got.vertex[0], 1.0, 0.02) << c.what;
    EXPECT_NEAR(got.vertex[1], 1.0, 0.04) << c.what;
    EXPECT_NEAR(got.value, 1.0, 1e-3) << c.what;
    EXPECT_EQ(got.nfunk, got.evaluations) << c.what;  // the counter counts every evaluation
    ExpectRun(got, c.want, c.what);
  }
}

TEST_F(NelderMeadStepTest, LimitAndStopEndEachRunWithoutReordering) {
  struct Case {
    const char* what;
    int kind;
    int stopAt;
    const char* message;  // nullptr: none
    Outcome want;
  };
  // clang-format off
  const Case cases[] = {
      {"plain limit", 0, 0, "Nelder-Mead not converged",
       {100000, 100000, {4.19516847e+37f, kInf}, -kInf, 99828, 0}},
      {"held limit", 1, 0, "Nelder-Mead not converged",
       {100000, 100000, {4.19516847e+37f, kInf}, -kInf, 100000, 172}},
      {"weights limit", 2, 0, "VODI Nelder-Mead not converged",
       {10000, 10000, {4.19516847e+37f, kInf}, -kInf, 9828, 0}},
      {"plain stop", 0, 20, nullptr,
       {20, 20, {8.17915535f, 54.7076263f}, -62.8867798f, 10, 0}},
      {"held stop", 1, 20, nullptr,
       {20, 20, {8.17915535f, 54.7076263f}, -62.8867798f, 19, 9}},
      {"weights stop", 2, 20, nullptr,
       {20, 20, {8.17915535f, 54.7076263f}, -62.8867798f, 10, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    JUMPOUT = false;
    s_stopAt = c.stopAt;
    const size_t before = Messages().size();
    const Outcome got = c.kind == 0   ? Plain(kBelow, Slope)
                        : c.kind == 1 ? Constrained(kBelow, 3.0f, Slope3)
                                      : Weights(kBelow, SlopeF);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), before + (c.message ? 1 : 0)) << c.what;
    if (c.message) {
      EXPECT_EQ(messages.back(), c.message) << c.what;
      EXPECT_GE(got.nfunk, c.kind == 2 ? 10000 : 100000) << c.what;
    } else {
      EXPECT_TRUE(JUMPOUT) << c.what;
      EXPECT_EQ(got.evaluations, c.stopAt) << c.what;  // nothing evaluated after the stop
    }
    ExpectRun(got, c.want, c.what);
  }
  JUMPOUT = false;
  s_stopAt = 0;
}

}  // namespace
