// The Monte-Carlo driver on a linear model y = p1 + p2 x + p3 x^2 (x = 0..9, sigma 0.1) refitted
// by Marquardt-Levenberg: spread against the covariance, file cadence, adding to stored rows,
// refused raw files, one report of a failed write, and the measured data restored; on a window,
// the purple progress line and the residual plots of every refit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "experiment/experiment_fixture.h"
#include "fit/fit_problem.h"
#include "fit/monte_carlo.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/metafile.h"
#include "platform/svg.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using platform::Answer;

// sqrt(diag((J^T W J)^-1)) of the design [1, x, x^2], W = 1/0.01 (NumPy, offline).
constexpr double kMonteCarloCovarianceSd[] = {0.07862454, 0.04068542, 0.00435194};

class LinearMonteCarloProblem : public FitProblem {
 public:
  LinearMonteCarloProblem() : p{1.0, 0.5, 0.02}, fit_(11) {
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, kSigma);
    for (int k = 0; k < 10; ++k) ys.push_back(Model(k) + noise(gen));
    measured = ys;
  }
  static constexpr double kSigma = 0.1;

  double Model(double x) const { return p[0] + p[1] * x + p[2] * x * x; }
  int Count() override { return 3; }
  void Gather(float* v) override {
    for (int i = 0; i < 3; ++i) v[i + 1] = static_cast<float>(p[static_cast<size_t>(i)]);
  }
  void Scatter(const float* v) override {
    for (int i = 0; i < 3; ++i) p[static_cast<size_t>(i)] = v[i + 1];
  }
  double Evaluate(platform::AppWindow*) override {
    order += 'E';
    if (refuse) BKBINTERRUPT = true;  // as an evaluator that refuses the model does
    double s = 0;
    for (int k = 0; k < 10; ++k) {
      fit_[static_cast<size_t>(k) + 1] = static_cast<float>(Model(k));
      s += std::pow((fit_[static_cast<size_t>(k) + 1] - ys[static_cast<size_t>(k)]) / kSigma, 2);
    }
    return s / 7;
  }
  void Randomize(int, float**) override {}
  int PointCount() override { return 10; }
  void FitValues(float* f) override {
    for (size_t k = 1; k <= 10; ++k) f[k] = fit_[k];
  }
  void Residual(int k, float reference, double* dy, double* w) override {
    *dy = ys[static_cast<size_t>(k - 1)] - reference;
    *w = 1 / (kSigma * kSigma);
  }
  std::string Name(int k) override { return "p" + std::to_string(k); }
  void StoreForMonteCarlo(const float* v) override {
    for (int j = 1; j <= 3; ++j) {
      pExternParameterStore[j] = v[j];
      std::snprintf(ppParameterNames[j], PARNAMEMAX, "p%d", j);
    }
  }
  bool AllocateMonteCarloData() override {
    best.clear();
    for (int k = 0; k < 10; ++k) best.push_back(Model(k));
    return true;
  }
  void MakeMonteCarloData() override {
    order += 'M';
    ++made;
    if (onMake) onMake(made);
    std::normal_distribution<double> noise(0, kSigma);
    for (size_t k = 0; k < 10; ++k) ys[k] = best[k] + noise(gen_);
  }
  void FreeMonteCarloData() override {
    ys = measured;
    order += 'F';
  }
  void Notify(FitStep step, platform::AppWindow*) override {
    if (step == FitStep::kAfterRelease) order += 'A';
  }

  std::vector<double> p, ys, measured, best;
  // Evaluations ('E'), synthetic data made ('M'), the measured data given back ('F') and the
  // runs of a result ('A').
  std::string order;
  bool refuse = false;
  int made = 0;
  std::function<void(int)> onMake;

 private:
  std::vector<float> fit_;
  std::mt19937 gen_{11};
};

std::vector<std::vector<double>> ReadRows(const std::string& path) {
  std::vector<std::vector<double>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<double> row;
    const char* s = line.c_str();
    char* end = nullptr;
    for (double v = std::strtod(s, &end); end != s; v = std::strtod(s, &end)) {
      row.push_back(v);
      s = end;
    }
    rows.push_back(row);
  }
  return rows;
}

class MonteCarloTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    bMarquardLevenbergMin = true;
  }
  // Answers to "randomize starting point" and "show residuals".
  void AnswerStart() {
    ui().PushButton(Answer::No);
    ui().PushButton(Answer::No);
  }
  size_t CountMessages(const std::string& part) {
    size_t k = 0;
    for (const std::string& m : Messages()) k += m.find(part) != std::string::npos;
    return k;
  }
  testing_support::TempDir dir;
  LinearMonteCarloProblem problem;
};

TEST_F(MonteCarloTest, SpreadMatchesTheCovarianceAndTheDataReturn) {
  ScopedFitProblem scoped(problem);
  std::vector<double> start;  // the model holds float values between refits
  for (double v : problem.p) start.push_back(static_cast<float>(v));
  const std::vector<double> measured = problem.ys;
  const std::string path = dir.File("mc.dat");
  AnswerStart();
  EXPECT_TRUE(MLMonteCarlo(nullptr, 400, 0.68f, path.c_str(), false));
  EXPECT_EQ(problem.made, 400);
  EXPECT_EQ(problem.ys, measured);  // exactly the measured data again
  EXPECT_EQ(problem.p, start);
  EXPECT_FALSE(bInMonteCarloProc);

  const auto rows = ReadRows(path + "-raw");
  ASSERT_EQ(rows.size(), 400u);
  for (size_t j = 0; j < 3; ++j) {
    double mean = 0, ss = 0;
    for (const auto& r : rows) mean += r[j];
    mean /= 400;
    for (const auto& r : rows) ss += (r[j] - mean) * (r[j] - mean);
    const double sd = std::sqrt(ss / 399);
    EXPECT_NEAR(sd, kMonteCarloCovarianceSd[j], 0.15 * kMonteCarloCovarianceSd[j]) << j;
  }
  const std::string results = testing_support::ReadFile(path);
  EXPECT_NE(results.find("Monte-Carlo Error Analysis, 400 iterations"), std::string::npos);
  EXPECT_NE(results.find("\np3: error +/- "), std::string::npos);
}

// The synthetic data are made of the fit at the start values, which the model may not hold yet
// (a configuration just read, parameters just changed): the start is evaluated and run before
// the first synthetic data. The refits leave the model at their synthetic data: once the
// measured data are back, the start values are evaluated and run as a run runs them (a
// distribution regularised), last of all.
TEST_F(MonteCarloTest, EvaluatesTheStartFirstAndOnTheMeasuredDataLast) {
  ScopedFitProblem scoped(problem);
  const std::vector<double> start = problem.p;
  AnswerStart();
  EXPECT_TRUE(MLMonteCarlo(nullptr, 3, 0.68f, dir.File("mc.dat").c_str(), false));
  const std::string& o = problem.order;
  ASSERT_GE(o.size(), 6u);
  EXPECT_EQ(o.substr(0, 3), "EAM") << o;
  EXPECT_EQ(o.substr(o.size() - 3), "FEA") << o;
  EXPECT_EQ(o.find('F'), o.size() - 3) << o;
  EXPECT_EQ(problem.ys, problem.measured);
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_FLOAT_EQ(static_cast<float>(problem.p[i]), static_cast<float>(start[i]));
}

// A model that cannot be evaluated at the start values gives no synthetic data: nothing is done,
// and the user is told.
TEST_F(MonteCarloTest, RefusesAStartTheModelCannotEvaluate) {
  ScopedFitProblem scoped(problem);
  problem.refuse = true;
  const std::string path = dir.File("mc.dat");
  EXPECT_TRUE(MLMonteCarlo(nullptr, 3, 0.68f, path.c_str(), false));
  EXPECT_EQ(problem.made, 0);
  EXPECT_EQ(problem.order, "EA");
  EXPECT_FALSE(bInMonteCarloProc);
  EXPECT_FALSE(BKBINTERRUPT.load());
  EXPECT_EQ(CountMessages("could not be evaluated at the current parameters"), 1u);
  EXPECT_FALSE(std::ifstream(path + "-raw").good());
}

TEST_F(MonteCarloTest, FilesAreWrittenEverySecondIterationOf250) {
  ScopedFitProblem scoped(problem);
  const std::string path = dir.File("mc.dat");
  std::vector<std::pair<size_t, bool>> seen;  // before iteration k: raw rows, results present
  problem.onMake = [&](int) {
    std::ifstream results(path);
    seen.emplace_back(ReadRows(path + "-raw").size(), static_cast<bool>(results));
  };
  AnswerStart();
  MLMonteCarlo(nullptr, 250, 0.68f, path.c_str(), false);
  ASSERT_EQ(seen.size(), 250u);
  for (size_t k = 1; k <= 250; ++k) {
    const size_t done = k - 1;
    EXPECT_EQ(seen[k - 1].first, done - done % 2) << k;
    EXPECT_EQ(seen[k - 1].second, done >= 4) << k;
  }
  EXPECT_EQ(ReadRows(path + "-raw").size(), 250u);
}

TEST_F(MonteCarloTest, AddsNewIterationsToStoredRows) {
  ScopedFitProblem scoped(problem);
  const std::string path = dir.File("mc.dat");
  std::string stored;
  for (int k = 1; k <= 600; ++k) stored += "1.000000e+00\t2.000000e+00\t3.000000e+00\t4.000000e+00\t\n";
  dir.Write("mc.dat-raw", stored);
  AnswerStart();
  MLMonteCarlo(nullptr, 1000, 0.68f, path.c_str(), true);
  EXPECT_EQ(problem.made, 400);
  const auto rows = ReadRows(path + "-raw");
  ASSERT_EQ(rows.size(), 1000u);
  EXPECT_EQ(rows[599], (std::vector<double>{1, 2, 3, 4}));
  EXPECT_NEAR(rows[600][0], 1.0, 0.5);
}

TEST_F(MonteCarloTest, RefusesRawRowsOfAnotherWidthAndStartsFromZero) {
  ScopedFitProblem scoped(problem);
  const std::string path = dir.File("mc.dat");
  dir.Write("mc.dat-raw", "1\t2\t3\t4\t\n1\t2\t3\t\n");
  AnswerStart();
  MLMonteCarlo(nullptr, 5, 0.68f, path.c_str(), true);
  EXPECT_EQ(CountMessages("do not hold 4 values"), 1u);
  EXPECT_EQ(problem.made, 5);
  EXPECT_EQ(ReadRows(path + "-raw").size(), 5u);
}

TEST_F(MonteCarloTest, ReportsAFailedWriteOnce) {
  ScopedFitProblem scoped(problem);
  const std::string path = dir.File("missing/mc.dat");
  AnswerStart();
  MLMonteCarlo(nullptr, 200, 0.68f, path.c_str(), false);
  EXPECT_EQ(problem.made, 200);
  EXPECT_EQ(CountMessages("could not be written"), 1u);
  EXPECT_EQ(problem.ys, problem.measured);
}

TEST_F(MonteCarloTest, AsksAtMostTenIntegrationRanges) {
  ScopedFitProblem scoped(problem);
  bMixContiDisc = true;
  nMCDspecies1 = 5;
  ui().PushButton(Answer::Yes);  // integrate c(s)
  for (int r = 1; r <= 10; ++r) {
    if (r > 1) ui().PushButton(Answer::Yes);  // another range
    ui().PushText(std::to_string(r));
    ui().PushText(std::to_string(r + 1));
  }
  ui().PushButton(Answer::Yes);  // randomize: taken by an eleventh range question if one came
  ui().PushButton(Answer::No);
  MLMonteCarlo(nullptr, 3, 0.68f, dir.File("mc.dat").c_str(), false);
  EXPECT_TRUE(bMonteCarloMixContiDiscMCIntegration);
  EXPECT_EQ(MonteCarloMCDIntegrationnranges, 10);
  EXPECT_FLOAT_EQ(pMonteCarloMixContiDiscMCIntegrationSLowLim[10], 10);
  EXPECT_FLOAT_EQ(pMonteCarloMixContiDiscMCIntegrationSUpLim[10], 11);
  EXPECT_TRUE(bMonteCarloRandomizeStartingPoints);
  EXPECT_EQ(ui().PendingAnswers(), 0u);

  // A cancelled first range turns the integration off.
  ui().PushButton(Answer::Yes);
  ui().PushCancel();
  AnswerStart();
  MLMonteCarlo(nullptr, 3, 0.68f, dir.File("mc2.dat").c_str(), false);
  EXPECT_FALSE(bMonteCarloMixContiDiscMCIntegration);
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

// The same linear model whose points are the first scan of the experiment in slot 1: each
// evaluation writes the fit there and the synthetic data go into its data, so the residual plot
// of that experiment shows the residuals of every refit.
class ExperimentMonteCarloProblem : public LinearMonteCarloProblem {
 public:
  explicit ExperimentMonteCarloProblem(CExperiment& x) : x_(x) { Copy(); }
  double Evaluate(platform::AppWindow* w) override {
    const double chi = LinearMonteCarloProblem::Evaluate(w);
    for (int k = 0; k < 10; ++k) x_.ppAFit[1][k + 1] = static_cast<float>(Model(k));
    return chi;
  }
  void MakeMonteCarloData() override {
    LinearMonteCarloProblem::MakeMonteCarloData();
    Copy();
  }
  void FreeMonteCarloData() override {
    LinearMonteCarloProblem::FreeMonteCarloData();
    Copy();
  }

 private:
  void Copy() {
    for (size_t k = 0; k < 10; ++k) x_.ppAData[1][k + 1] = static_cast<float>(ys[k]);
  }
  CExperiment& x_;
};

class MonteCarloWindowTest : public MonteCarloTest {
 protected:
  void SetUp() override {
    MonteCarloTest::SetUp();
    window = std::make_unique<TXLAWindow>();
    window->SetClientSize({700, 500});
    ppAllExperiments = slots_;
    for (int s = 1; s <= 3; ++s) {
      owned_.push_back(std::make_unique<CExperiment>());
      slots_[s] = owned_.back().get();
    }
    for (int s = 1; s <= 3; ++s) {
      CExperiment& x = *slots_[s];
      experiment_test::FillScans(x, 1, 10, 6.0f, 0.01f, [](int, int j) { return 0.1f * j; });
      for (int j = 1; j <= 10; ++j) x.ppAFit[1][j] = 0.1f * j + 0.01f * s;
      x.CalculateXFrame();
      x.MakePlot();
    }
    slots_[2]->bShowExperiment = false;
  }
  void TearDown() override {
    ppAllExperiments = nullptr;
    window.reset();
    MonteCarloTest::TearDown();
  }
  // What was drawn straight into the window, cut before every window extent (each residual
  // plot sets its own; the analysis sets the window's before each iteration's drawing); the
  // origin settings are left out.
  std::vector<platform::Metafile> Segments() {
    std::vector<platform::Metafile> segments;
    for (const platform::MetaOp& o : ui().DirectDrawing(window->Id()).ops) {
      if (std::holds_alternative<platform::op::SetWindowOrg>(o)) continue;
      if (std::holds_alternative<platform::op::SetWindowExt>(o) || segments.empty())
        segments.emplace_back();
      segments.back().ops.push_back(o);
    }
    return segments;
  }
  static std::string Picture(const platform::Metafile& mf) {
    return platform::RenderMetafileToSvg(mf, {700, 500});
  }
  std::unique_ptr<TXLAWindow> window;
  CExperiment* slots_[31] = {};
  std::vector<std::unique_ptr<CExperiment>> owned_;
};

TEST_F(MonteCarloWindowTest, ResidualsOfEveryRefitAreDrawnForTheShownExperiments) {
  CExperiment& x = *slots_[1];
  ExperimentMonteCarloProblem linked(x);
  ScopedFitProblem scoped(linked);
  // Before iteration k > 1 the residual plot holds iteration k - 1: the synthetic data minus
  // the refitted curve (the refit's values are still in the store).
  // The residual plots of slots 1 and 3 after each iteration.
  std::vector<platform::Metafile> refits, others;
  auto keep = [&] {
    ASSERT_NE(x.GetResMetaFile(), nullptr);
    ASSERT_NE(slots_[3]->GetResMetaFile(), nullptr);
    refits.push_back(*x.GetResMetaFile());
    others.push_back(*slots_[3]->GetResMetaFile());
  };
  linked.onMake = [&](int k) {
    if (k == 1) return;
    for (int j = 0; j < 10; ++j) {
      const double q = pExternParameterStore[1] + pExternParameterStore[2] * j +
                       pExternParameterStore[3] * j * j;
      EXPECT_NEAR(x.ppARes[1][j + 1], linked.ys[static_cast<size_t>(j)] - q, 1e-5)
          << k << " " << j;
    }
    keep();
  };
  ui().PushButton(Answer::No);   // randomize
  ui().PushButton(Answer::Yes);  // show residuals
  MLMonteCarlo(window.get(), 5, 0.68f, dir.File("mc.dat").c_str(), false);
  ASSERT_EQ(refits.size(), 4u);
  keep();
  EXPECT_TRUE(Picture(refits[0]) != Picture(refits[1]));  // new residuals at each refit
  EXPECT_EQ(linked.ys, linked.measured);

  // Per iteration: the window's logical space, then the residual plot of slot 3 and that of
  // slot 1 (from the last slot down); the hidden experiment in slot 2 is never drawn.
  const std::vector<platform::Metafile> segments = Segments();
  ASSERT_EQ(segments.size(), 15u);
  for (size_t i = 0; i < 5; ++i) {
    const platform::Metafile& space = segments[3 * i];
    ASSERT_EQ(space.ops.size(), 1u) << i;
    const auto& ext = std::get<platform::op::SetWindowExt>(space.ops[0]).ext;
    EXPECT_EQ(ext.cx, 1400) << i;
    EXPECT_EQ(ext.cy, 1000) << i;
    EXPECT_TRUE(Picture(segments[3 * i + 1]) == Picture(others[i])) << i;
    EXPECT_TRUE(Picture(segments[3 * i + 2]) == Picture(refits[i])) << i;
  }
}

TEST_F(MonteCarloWindowTest, WithoutResidualsOnlyThePurpleProgressLineIsDrawn) {
  ExperimentMonteCarloProblem linked(*slots_[1]);
  ScopedFitProblem scoped(linked);
  constexpr platform::Color kPurple = 0xB400B4;
  // The line runs over pixels 10 to 110 of row 10; its pixel at 60 % while iterations 100 and
  // 200 run (the line advanced to 100/200 and 200/200 just before).
  std::vector<platform::Color> done;
  linked.onMake = [&](int k) {
    if (k == 100 || k == 200) done.push_back(ui().Pixel(window->Id(), 70, 10));
  };
  AnswerStart();
  MLMonteCarlo(window.get(), 200, 0.68f, dir.File("mc.dat").c_str(), false);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0], 0xC8C8C8u);  // half done: still the grey of the whole task
  EXPECT_EQ(done[1], kPurple);
  // Only the progress line, on its own row (no residual plot: no window extent was set).
  for (const platform::MetaOp& o : ui().DirectDrawing(window->Id()).ops) {
    EXPECT_FALSE(std::holds_alternative<platform::op::SetWindowExt>(o));
    if (auto* l = std::get_if<platform::op::LineTo>(&o)) { EXPECT_LE(std::abs(l->p.y - 10), 2); }
  }
  // Closed: the background is back and nothing stays saved.
  EXPECT_EQ(ui().Pixel(window->Id(), 70, 10), 0xFFFFFFu);
  EXPECT_EQ(ui().SavedBitsCount(), 0u);
}

}  // namespace
