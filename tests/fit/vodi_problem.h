// The linear test model of the VODI tests: experiments in slots 1..3, each with points at
// x = 0, 1, ... and the model y = a + b_s x (a shared by all, one slope b_s per experiment), so
// the parameters are a and the slopes of the active experiments. The points live in real
// experiment records so that groups, local sums and noise weights act as in the program.
// Reference values: tools/vodi_reference.py (NumPy, SciPy).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/experiment_fixture.h"
#include "fit/chi_square.h"
#include "fit/fit_problem.h"
#include "fit/state.h"
#include "model/set_fixture.h"
#include "model/state.h"
#include "support/testing.h"

namespace vodi_test {

// Data of the three experiments (float, as stored) and their noise.
inline const std::vector<std::vector<float>> kData = {
    {2.0214f, 2.4524f, 2.9909f, 3.5499f, 3.9962f, 4.451f, 5.0164f, 5.5447f},
    {2.0735f, 2.8614f, 3.7364f, 4.5292f, 5.256f, 6.0821f, 6.9486f, 7.7054f, 8.45f, 9.3075f},
    {1.9f, 1.6558f, 1.3985f, 1.0317f, 0.7062f, 0.4796f, 0.1861f, -0.1889f, -0.4761f, -0.7044f,
     -1.0356f, -1.3993f}};
inline const double kNoise[] = {0.1, 0.2, 0.05};
// The weighted least-squares fit of all three: a, b1, b2, b3.
inline const double kBest[] = {1.957972903159491, 0.5100840036712766, 0.821910228994766,
                               -0.30149784731511015};

class GroupedLineProblem : public FitProblem {
 public:
  // The shared parameter's display name (long on purpose: the reports cut it).
  static constexpr const char* kSharedName = "shared intercept a";

  // Puts the three experiments into slots 1..3 (the set must exist) with the best-fit values.
  void Install() {
    for (int s = 1; s <= 3; ++s) {
      auto* x = new CExperiment();
      const std::vector<float>& d = kData[static_cast<size_t>(s - 1)];
      const int n = static_cast<int>(d.size());
      experiment_test::FillScans(*x, 1, n, 0.0f, 1.0f, [&](int, int j) { return d[static_cast<size_t>(j - 1)]; });
      x->pFitLeftLimInd[1] = 1;
      x->pFitRightLimInd[1] = n;
      x->bIsActive = true;
      x->iExperimentNumber = s;
      x->ExperimentalNoise = kNoise[s - 1];
      x->WeightExperiment = 0;
      ppAllExperiments[s] = x;
      slope[s] = static_cast<float>(kBest[s]);  // as a scatter leaves them
    }
    a = static_cast<float>(kBest[0]);
  }

  std::vector<int> ActiveSlots() const {
    std::vector<int> slots;
    for (int s = 1; s <= iMaxExp; ++s)
      if (CExperiment* x = ExperimentInSlot(s); x && x->bIsActive) slots.push_back(s);
    return slots;
  }
  // Slots whose slope floats: the active ones, less one switched off for good.
  std::vector<int> ParameterSlots() const {
    std::vector<int> slots;
    for (int s : ActiveSlots())
      if (!(dropped && s == dropSlot)) slots.push_back(s);
    return slots;
  }
  int Count() override { return 1 + static_cast<int>(ParameterSlots().size()); }
  void Gather(float* p) override {
    p[1] = static_cast<float>(a);
    int k = 1;
    for (int s : ParameterSlots()) p[++k] = static_cast<float>(slope[s]);
  }
  void Scatter(const float* p) override {
    a = p[1];
    int k = 1;
    for (int s : ParameterSlots()) slope[s] = p[++k];
  }
  double Evaluate(platform::AppWindow*) override {
    ++evaluations;
    // As a pre-fit check that switches a flag off for good once its experiment is left out.
    if (dropSlot > 0 && !ExperimentInSlot(dropSlot)->bIsActive) dropped = true;
    if (onEvaluate) onEvaluate(evaluations);
    for (int s : ActiveSlots()) {
      CExperiment* x = ExperimentInSlot(s);
      for (int j = 1; j <= x->NDAT[1]; ++j)
        x->ppAFit[1][j] = static_cast<float>(a + slope[s] * x->ppRData[1][j]);
    }
    return CalculateReducedChiSquare();
  }
  void Randomize(int m, float** v) override {
    for (int i = 2; i <= m; ++i)
      for (int j = 1; j <= Count(); ++j) v[i][j] = v[1][j] * (1.0f + 0.02f * static_cast<float>(j));
  }
  int PointCount() override {
    points_.clear();
    for (int s : ActiveSlots())
      for (int j = 1; j <= ExperimentInSlot(s)->NDAT[1]; ++j) points_.push_back({s, j});
    return static_cast<int>(points_.size());
  }
  void FitValues(float* f) override {
    for (size_t k = 0; k < points_.size(); ++k)
      f[k + 1] = ExperimentInSlot(points_[k].first)->ppAFit[1][points_[k].second];
  }
  void Residual(int k, float reference, double* dy, double* w) override {
    const auto& [s, j] = points_[static_cast<size_t>(k - 1)];
    const CExperiment* x = ExperimentInSlot(s);
    *dy = static_cast<double>(x->ppAData[1][j]) - reference;
    *w = ExperimentWeight(*x);
  }
  std::string Name(int k) override {
    if (k == 1) return kSharedName;
    const std::vector<int> slots = ParameterSlots();
    return "b" + std::to_string(slots[static_cast<size_t>(k - 2)]);
  }
  std::string ConfigurationPath() override { return config; }

  // Parameters as the optimiser would gather them with all three active.
  std::vector<double> Values() const { return {a, slope.at(1), slope.at(2), slope.at(3)}; }

  double a = 0;
  std::map<int, double> slope;
  std::string config;
  int evaluations = 0;
  int dropSlot = 0;  // the slope of this slot stops floating once the slot was inactive
  bool dropped = false;
  std::function<void(int)> onEvaluate;

 private:
  std::vector<std::pair<int, int>> points_;
};

// The three experiments installed with the problem; the fit tolerance of the analyses' fits.
class VodiTest : public SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    FITTOL = 0.001f;
    problem.Install();
    scoped = std::make_unique<ScopedFitProblem>(problem);
  }
  void TearDown() override {
    scoped.reset();
    SetTest::TearDown();
  }
  void Texts(std::initializer_list<const char*> texts) {
    for (const char* t : texts) ui().PushText(t);
  }
  // Lines of a report block: the rows after the line that starts with header, each split at
  // the tabs (rows ends at the first empty line).
  static std::vector<std::vector<std::string>> Rows(const std::string& text,
                                                    const std::string& header, int skip,
                                                    int count) {
    std::vector<std::vector<std::string>> rows;
    size_t at = text.find(header);
    if (at == std::string::npos) return rows;
    at = text.find('\n', at);
    for (int k = 0; k < skip && at != std::string::npos; ++k) at = text.find('\n', at + 1);
    for (int k = 0; k < count && at != std::string::npos; ++k) {
      const size_t end = text.find('\n', at + 1);
      const std::string line = text.substr(at + 1, end - at - 1);
      std::vector<std::string> cells;
      size_t from = 0;
      for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        cells.push_back(line.substr(from, tab - from));
      cells.push_back(line.substr(from));
      rows.push_back(cells);
      at = end;
    }
    return rows;
  }

  GroupedLineProblem problem;
  std::unique_ptr<ScopedFitProblem> scoped;
};

}  // namespace vodi_test
