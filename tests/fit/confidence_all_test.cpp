// The search of every adjustable parameter of the catalogue in turn, on a bowl over the
// catalogue's vector: chi-square 1 + sum ((x_i - c_i) / w_i)², so at a chi-square factor of 1.5
// every limit lies at c_i ± w_i / √2. Each parameter's search is announced at pixel (350, 200).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_fixture.h"
#include "fit/confidence_search.h"
#include "fit/fit_problem.h"
#include "fit/state.h"
#include "platform/metafile.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace catalogue_test {
namespace {

// The catalogue's own vector; its points are the parameters themselves, so that
// Marquardt-Levenberg fits the bowl exactly.
class CatalogueBowlProblem : public FitProblem {
 public:
  CatalogueBowlProblem(std::vector<float> centre, std::vector<float> widths)
      : centre_(std::move(centre)), widths_(std::move(widths)) {}
  int Count() override { return SimValuesToOptiPars(0, nullptr); }
  void Gather(float* p) override { SimValuesToOptiPars(Count(), p); }
  void Scatter(const float* p) override {
    std::vector<float> v(p, p + Count() + 1);
    OptiParsToSimValues(v.data());
  }
  double Evaluate(platform::AppWindow*) override {
    x_.assign(static_cast<size_t>(Count()) + 1, 0.0f);
    Gather(x_.data());
    double chi = 1;
    for (size_t i = 1; i < x_.size(); ++i) chi += std::pow((x_[i] - centre_[i]) / widths_[i], 2);
    return chi;
  }
  void Randomize(int, float**) override {}
  int PointCount() override { return Count(); }
  void FitValues(float* f) override {
    for (size_t i = 1; i < x_.size(); ++i) f[i] = x_[i];
  }
  void Residual(int k, float reference, double* dy, double* w) override {
    *dy = centre_[static_cast<size_t>(k)] - reference;
    *w = 1 / std::pow(static_cast<double>(widths_[static_cast<size_t>(k)]), 2);
  }

 private:
  std::vector<float> centre_, widths_, x_;
};

class ConfidenceAllTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    TEMPPATH = temp.File("");
    FITTOL = 0.001f;
    bAUTOCONSTRAINEDFITWITHSIMPLEX = false;
    Select(bHetABC);
    CExperiment& x = Add(1, {SEDVELOCITY, ABSORBANCE, 3});
    x.blocalVaryMeniscus = true;
    x.blocalVaryBottom = true;
    VarylogHetKa = 1;
    logHetKa = 4.5f;
    window = std::make_unique<TXLAWindow>();
    window->SetClientSize({700, 500});
  }
  void TearDown() override {
    window.reset();
    CatalogueTest::TearDown();
  }
  // The texts drawn at pixel (350, 200), in order.
  std::vector<std::string> Announcements() {
    std::vector<std::string> out;
    for (const platform::MetaOp& o : ui().DirectDrawing(window->Id()).ops)
      if (auto* t = std::get_if<platform::op::TextOut>(&o); t && t->p.x == 350 && t->p.y == 200)
        out.push_back(t->text);
    return out;
  }
  // The bowl around the current values, widths 0.001 |c| + 1e-4, ranges c ± w in steps of w / 7;
  // then the search of every parameter at factor 1.5.
  void Run() {
    centre = Gathered();
    const size_t size = centre.size();
    widths.assign(size, 0);
    minima.assign(size, 0);
    maxima.assign(size, 0);
    steps.assign(size, 0);
    lowers.assign(size, -99);
    uppers.assign(size, -99);
    for (size_t i = 1; i < size; ++i) {
      widths[i] = 0.001f * std::fabs(centre[i]) + 1e-4f;
      minima[i] = centre[i] - widths[i];
      maxima[i] = centre[i] + widths[i];
      steps[i] = widths[i] / 7;
    }
    CatalogueBowlProblem bowl(centre, widths);
    ScopedFitProblem scoped(bowl);
    SearchAllConfidenceIntervals(window.get(), 1.5f, static_cast<int>(size) - 1, minima.data(),
                                 maxima.data(), steps.data(), lowers.data(), uppers.data());
  }
  testing_support::TempDir temp;
  std::unique_ptr<TXLAWindow> window;
  std::vector<float> centre, widths, minima, maxima, steps, lowers, uppers;
};

TEST_F(ConfidenceAllTest, EveryParameterGetsItsLimitsAndIsAnnounced) {
  const int n = Count();
  ASSERT_EQ(n, 3);  // log10 K, meniscus and bottom
  Run();
  for (int i = 1; i <= n; ++i) {
    const size_t k = static_cast<size_t>(i);
    const double half = widths[k] / std::sqrt(2.0), tol = 1e-3 * widths[k];
    EXPECT_GE(uppers[k], centre[k] + half - tol) << i;
    EXPECT_LE(uppers[k], centre[k] + half + 0.1 * steps[k] + tol) << i;
    EXPECT_LE(lowers[k], centre[k] - half + tol) << i;
    EXPECT_GE(lowers[k], centre[k] - half - 0.1 * steps[k] - tol) << i;
  }
  std::vector<std::string> want;
  for (int i = 1; i <= n; ++i)
    want.push_back("now determining error projections for parameter " + std::to_string(i));
  EXPECT_EQ(Announcements(), want);
  EXPECT_EQ(Gathered(), centre);  // every search started from, and left, the same fit
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
  EXPECT_FALSE(bSearchConfidenceInterval);
}

TEST_F(ConfidenceAllTest, WeightOptimisationNamesAnnounceTheParameters) {
  const int n = Count();
  ppVODIParameterNames0.assign(1, std::string());
  for (int i = 1; i <= n; ++i) ppVODIParameterNames0.push_back("w" + std::to_string(10 * i));
  Run();
  const std::vector<std::string> shown = Announcements();
  ASSERT_EQ(shown.size(), static_cast<size_t>(n));
  EXPECT_EQ(shown.front(), "now determining error projections for parameter w10");
  EXPECT_EQ(shown.back(),
            "now determining error projections for parameter w" + std::to_string(10 * n));
}

}  // namespace
}  // namespace catalogue_test
