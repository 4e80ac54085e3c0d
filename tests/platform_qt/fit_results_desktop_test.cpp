// What a fit leaves on the desktop: the chi-square it reports is that of a run at its parameters,
// and the parameter dialogs of the fitted analysis, closed with OK without an edit, change
// nothing.
#include <bit>
#include <cstdint>

#include "analyses_desktop.h"
#include "dialogs/state.h"
#include "fit/chi_square.h"
#include "fit/parameter_catalogue.h"
#include "fit/state.h"

namespace {

class FitResultsDesktopTest : public AnalysesDesktopTest {
 protected:
  // README's desktop recipe of an analysis done up to and including the step whose item is
  // `last`.
  void RunRecipeThrough(const char* analysis, const std::string& folder, const std::string& last) {
    desktop_recipe::Recipe recipe =
        desktop_recipe::ReadFile(testing_support::AnalysisPath("../../README.md"), analysis);
    ASSERT_EQ(recipe.error, "");
    auto end = std::find_if(recipe.steps.begin(), recipe.steps.end(),
                            [&](const desktop_recipe::Step& s) { return s.menu.back() == last; });
    ASSERT_NE(end, recipe.steps.end()) << "no step " << last;
    recipe.steps.erase(end + 1, recipe.steps.end());
    answers = std::make_unique<DesktopAnswers>();
    RunDesktopRecipe(folder, recipe, *answers);
  }
  // Clicks a menu path of the window's menu bar and lets the command run.
  void Click(const std::vector<std::string>& path) {
    std::string error;
    ASSERT_TRUE(desktop_user::ClickMenuPath(backend().FrameOf(*window), path, &error)) << error;
    Pump();
  }

  // Data ▸ Read Configuration From File, the global parameter dialog that the read opens closed
  // with `button` (ok or cancel).
  void ReadConfiguration(const std::string& name, const std::string& button) {
    QueuedAnswer file, dialog;
    file.kind = "files";
    file.words = {name};
    dialog.kind = button;
    answers->Push(file);
    answers->Push(dialog);
    // The item as each edition's menu names it.
    Click({"Data", rOZUROVIVU ? "read configuration from file" : "Read Configuration From File"});
    ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
  }
  // A dialog opened by a menu path, closed with OK as it shows itself.
  void OkUntouched(const std::vector<std::string>& path) {
    QueuedAnswer ok;
    ok.kind = "ok";
    answers->Push(ok);
    Click(path);
    ASSERT_EQ(answers->Pending(), 0u) << Logged(*answers);
  }
  // Run ▸ Global Run; the reduced chi-square it leaves.
  double GlobalRun() {
    Click({"Run", "Global Run"});
    return CalculateReducedChiSquare();
  }

  std::unique_ptr<DesktopAnswers> answers;
};

// The bits of every value the global and experiment dialogs of a species analysis carry, and of
// every floating parameter.
std::vector<std::uint64_t> DialogValueBits() {
  std::vector<double> v;
  for (int i = 1; i <= NMAXCOMPONENTS; ++i)
    for (double x : {double(pfConcentration[i]), double(pfDiffCoeff[i]), double(pfSed[i]),
                     double(piComponentExist[i]), double(piVaryConc[i]),
                     double(piVaryDiffCoeff[i]), double(piVarySed[i])})
      v.push_back(x);
  for (double x : {double(FITTOL), double(nGridSize), MaxRelativeIncrease, MinRelativeIncrease,
                   DesiredRelativeIncrease})
    v.push_back(x);
  for (int slot = 1; slot <= iMaxExp; ++slot) {
    const CExperiment* x = ExperimentInSlot(slot);
    if (!x) continue;
    for (double d : {double(x->VBAR), double(x->fBufferDensity), double(x->fBufferViscosity),
                     double(x->xConcentrationFactor), double(x->WeightExperiment),
                     double(x->ExperimentalNoise), double(x->MonteCarloNoise),
                     double(x->fAverageTemperature), double(x->fRT), double(x->Meniscus),
                     double(x->Bottom), double(x->xExtinctionCoeffA), double(x->xExtinctionCoeffB),
                     double(x->xExtinctionCoeffC), double(x->Centerpiece), double(x->Pathlength),
                     double(x->MAXMENISCUS), double(x->MINMENISCUS), double(x->MAXBOTTOM),
                     double(x->MINBOTTOM), double(x->FitLeftLim), double(x->FitRightLim)})
      v.push_back(d);
  }
  const int n = SimValuesToOptiPars(0, nullptr);
  std::vector<float> floating(static_cast<size_t>(n) + 1, 0.0f);
  SimValuesToOptiPars(n, floating.data());
  for (int k = 1; k <= n; ++k) v.push_back(floating[static_cast<size_t>(k)]);
  std::vector<std::uint64_t> bits;
  for (double x : v) bits.push_back(std::bit_cast<std::uint64_t>(x));
  return bits;
}

// README's velocity recipe fitted by Marquardt-Levenberg: a Global Run straight after the fit,
// at the fitted parameters, gives the reduced chi-square the fit reported.
TEST_F(FitResultsDesktopTest, AGlobalRunAfterTheVelocityFitGivesTheFitsChiSquare) {
  ASSERT_NO_FATAL_FAILURE(RunRecipeThrough("1", "1-velocity", "Global Fit"));
  const double fitted = CalculateReducedChiSquare();
  Click({"Run", "Global Run"});
  EXPECT_EQ(CalculateReducedChiSquare(), fitted);
}

// README's velocity recipe fitted and saved, then opened in a new session: its global and
// experiment dialogs closed with OK, untouched (their fields show M rounded to whole g/mol, the
// meniscus to 1e-4 cm), leave every value as it was, bit for bit, and a run gives the reduced
// chi-square it gave after the read with Cancel; so does the read's own dialog closed with OK.
TEST_F(FitResultsDesktopTest, DialogsClosedWithOkWithoutAnEditChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(
      RunRecipeThrough("1", "1-velocity", "Save Current Configuration As"));
  RestartWindow();
  answers.reset();  // the one made next answers
  answers = std::make_unique<DesktopAnswers>();
  ASSERT_NO_FATAL_FAILURE(ReadConfiguration("analysis.velcaro", "cancel"));
  const double read = GlobalRun();
  const std::vector<std::uint64_t> values = DialogValueBits();

  ASSERT_NO_FATAL_FAILURE(OkUntouched({"Global Parameters"}));
  ASSERT_NO_FATAL_FAILURE(OkUntouched({"Experiment Parameters"}));
  EXPECT_EQ(DialogValueBits(), values);
  EXPECT_EQ(GlobalRun(), read);

  ASSERT_NO_FATAL_FAILURE(ReadConfiguration("analysis.velcaro", "ok"));
  EXPECT_EQ(DialogValueBits(), values);
  EXPECT_EQ(GlobalRun(), read);
  EXPECT_TRUE(answers->Unanswered().empty()) << Logged(*answers);
}

}  // namespace
