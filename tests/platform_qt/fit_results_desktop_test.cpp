// What a fit leaves on the desktop: the chi-square it reports is that of a run at its parameters.
#include "analyses_desktop.h"
#include "fit/chi_square.h"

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

  std::unique_ptr<DesktopAnswers> answers;
};

// README's velocity recipe fitted by Marquardt-Levenberg: a Global Run straight after the fit,
// at the fitted parameters, gives the reduced chi-square the fit reported.
TEST_F(FitResultsDesktopTest, AGlobalRunAfterTheVelocityFitGivesTheFitsChiSquare) {
  ASSERT_NO_FATAL_FAILURE(RunRecipeThrough("1", "1-velocity", "Global Fit"));
  const double fitted = CalculateReducedChiSquare();
  Click({"Run", "Global Run"});
  EXPECT_EQ(CalculateReducedChiSquare(), fitted);
}

}  // namespace
