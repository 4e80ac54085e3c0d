// Information matrix of the experiment groups on the linear test model: the relative change of
// each error when a group is left out and the cross correlations equal NumPy values from
// (JᵀWJ)⁻¹ of the subsets (tools/vodi_reference.py); undetermined entries, cut names, and the
// report file beside the configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "fit/state.h"
#include "fit/vodi_information.h"
#include "vodi_problem.h"

namespace vodi_test {
namespace {

using platform::Answer;

class VodiInformationTest : public VodiTest {
 protected:
  static double Correlation(const VodiMatrix& c, int i, int j) {
    return c.at(i, j) / std::sqrt(c.at(i, i) * c.at(j, j));
  }
  static double Number(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }
};

// Correlations of (a, b1, b2, b3) with all three experiments.
const double kCorrelationAll[4][4] = {
    {1.0, -0.5012445689608861, -0.31015792007416115, -0.8207059859039165},
    {-0.5012445689608862, 1.0, 0.1554649729573779, 0.4113744181480278},
    {-0.31015792007416115, 0.15546497295737788, 1.0, 0.2545484615803727},
    {-0.8207059859039167, 0.4113744181480278, 0.25454846158037264, 1.0}};

TEST_F(VodiInformationTest, OneGroupPerExperimentMatchesTheSubsetCovariances) {
  ui().PushButton(Answer::No);  // group experiments?
  const std::vector<double> before = problem.Values();
  VodiInformation r;
  ASSERT_TRUE(VODIInformationMatrix(window.get(), r));
  ASSERT_EQ(r.n, 4);
  ASSERT_EQ(r.G, 3);
  EXPECT_FALSE(r.grouped);
  // I[g][p] for g = 1..3 and p = a, b1, b2, b3; the slope of the group left out is absent.
  const double I[3][4] = {{0.08072314934190317, 0.0, 0.008046451398626697, 0.0550509730457962},
                          {0.02241322567552606, 0.005678221919781512, 0.0, 0.015151019740975658},
                          {1.3114277124036953, 0.446058792467088, 0.1906966819057201, 0.0}};
  for (int g = 1; g <= 3; ++g)
    for (int p = 1; p <= 4; ++p)
      EXPECT_NEAR(r.I[static_cast<size_t>(g)][static_cast<size_t>(p)], I[g - 1][p - 1], 2e-3)
          << g << " " << p;
  EXPECT_EQ(r.alone[1].at(3, 3), 0.0);
  EXPECT_EQ(r.alone[1].at(4, 4), 0.0);
  EXPECT_EQ(problem.Values(), before);  // nothing is refitted
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(ppAllExperiments[s]->bIsActive);

  // The report: names cut to 15 in the tables and 10 in the correlation heads, full as
  // correlation row labels; a slope the group alone leaves undetermined shows "  inf   ".
  const std::string text = VODIInformationReport(r);
  EXPECT_EQ(text.rfind("Information matrix: I[p][e] = ", 0), 0u);  // no group summary
  // Cross correlations of the parameters (b3 < 0 keeps its signs), all and experiment 3 alone.
  const auto all = Rows(text, "parameter cross correlations from covariance matrix:", 3, 4);
  ASSERT_EQ(all.size(), 4u);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(Number(all[static_cast<size_t>(i)][static_cast<size_t>(j + 1)]),
                  kCorrelationAll[i][j], 2e-3) << i << j;
  const auto alone3 = Rows(text, "\nxp 3 -SV-AUC\n", 2, 4);
  ASSERT_EQ(alone3.size(), 4u);
  EXPECT_NEAR(Number(alone3[0][4]), -0.84698955385992, 2e-3);
  EXPECT_NEAR(Number(alone3[3][1]), -0.84698955385992, 2e-3);
  EXPECT_EQ(alone3[1][1], "     -     ");
  EXPECT_NE(text.find("      Parameter \txp 1 -SV-AUC \txp 2 -SV-AUC \txp 3 -SV-AUC \t\n"
                      "shared intercep:\t"),
            std::string::npos);
  const auto errors = Rows(text, "parameter errors from covariance matrix:", 1, 4);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[2][0], "             b2:");
  EXPECT_EQ(errors[2][2], "  inf   ");  // experiment 1 alone has no b2
  EXPECT_EQ(errors[2][3].find("inf"), std::string::npos);
  EXPECT_EQ(errors[2][4], "  inf   ");
  EXPECT_NE(text.find("                       \t     \tshared int \t          b1   \t"),
            std::string::npos);
  EXPECT_NE(text.find("\nxp 1 -SV-AUC\n                       \t     \tshared int \t           b1   \t"),
            std::string::npos);
  EXPECT_NE(text.find("shared intercept a            : \t  1.000000\t"), std::string::npos);
  const auto alone1 = Rows(text, "\nxp 1 -SV-AUC\n", 2, 4);
  ASSERT_EQ(alone1.size(), 4u);
  EXPECT_EQ(alone1[3][0], "b3                            : ");
  for (size_t k = 1; k <= 4; ++k)
    EXPECT_EQ(alone1[3][k], k == 1 ? "     -     " : "   -     ") << k;
  EXPECT_NE(text.find("for comparison of weights:  scaled parameter errors from covariance "
                      "matrix:\n      Parameter \tall xps \t"),
            std::string::npos);
}

TEST_F(VodiInformationTest, TwoGroupsFormedByPicks) {
  ui().PushButton(Answer::Yes);   // group experiments?
  Texts({"1", "2", "0", "0"});    // group 1 = {1, 2}; 3 alone
  VodiInformation r;
  ASSERT_TRUE(VODIInformationMatrix(window.get(), r));
  ASSERT_EQ(r.G, 2);
  EXPECT_TRUE(r.grouped);
  const double I[2][4] = {{0.109176087211875, 0.0, 0.0, 0.07475641234038499},
                          {1.3114277124036953, 0.446058792467088, 0.1906966819057201, 0.0}};
  for (int g = 1; g <= 2; ++g)
    for (int p = 1; p <= 4; ++p)
      EXPECT_NEAR(r.I[static_cast<size_t>(g)][static_cast<size_t>(p)], I[g - 1][p - 1], 2e-3)
          << g << " " << p;
  // Experiments 1 and 2 together: a, b1, b2.
  EXPECT_NEAR(Correlation(r.alone[1], 1, 2), -0.8012057278884159, 2e-3);
  EXPECT_NEAR(Correlation(r.alone[1], 1, 3), -0.6020908788739459, 2e-3);
  EXPECT_NEAR(Correlation(r.alone[1], 2, 3), 0.48239866086317595, 2e-3);
  const std::string text = VODIInformationReport(r);
  EXPECT_EQ(text.rfind("groups:  \ngroup 1: xps 1|2\ngroup 2: xp 3 -SV-AUC\n\n\nInformation matrix", 0), 0u);
}

TEST_F(VodiInformationTest, FewerThanTwoActiveExperimentsDoNothing) {
  ppAllExperiments[2]->bIsActive = ppAllExperiments[3]->bIsActive = false;
  VodiInformation r;
  EXPECT_FALSE(VODIInformationMatrix(window.get(), r));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

// Report names: beside the configuration as <name>_<.ext>_<kind>.txt, "__<kind>.txt" in the
// current folder without one; an unwritable report shows its text instead of the editor.
TEST_F(VodiInformationTest, ReportBesideTheConfigurationAndInTheCurrentFolder) {
  testing_support::TempDir folder;
  problem.config = folder.File("run1.velcaro");
  ui().PushButton(Answer::No);
  window->Find(584);
  const std::string path = folder.File("run1_.velcaro_InformationMatrix_Results.txt");
  EXPECT_EQ(InformationMatrixFile, path);
  const std::string text = testing_support::ReadFile(path);
  EXPECT_EQ(text.rfind("Information matrix: I[p][e]", 0), 0u);
  EXPECT_EQ(text.back(), ' ');
  const auto editor = ui().LogOf("editor");
  ASSERT_EQ(editor.size(), 1u);
  EXPECT_EQ(editor[0].text, path);

  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  problem.config.clear();
  ui().PushButton(Answer::No);
  window->Find(584);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(InformationMatrixFile, "__InformationMatrix_Results.txt");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "__InformationMatrix_Results.txt"));
  EXPECT_EQ(VODIReportPath("", "ConsistencyMatrix_Results"), "__ConsistencyMatrix_Results.txt");
  EXPECT_EQ(VODIReportPath("/d/run1.velcaro", "WeightRangeDetailedResults"),
            "/d/run1_.velcaro_WeightRangeDetailedResults.txt");
}

TEST_F(VodiInformationTest, UnwritableReportIsShownInABox) {
  problem.config = "/nonexistent-velcaro-folder/run1.velcaro";
  ui().PushButton(Answer::No);
  window->Find(584);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2].caption, "ERROR");
  EXPECT_EQ(boxes[boxes.size() - 2].text,
            "could not open file /nonexistent-velcaro-folder/"
            "run1_.velcaro_InformationMatrix_Results.txt for writing");
  EXPECT_EQ(boxes.back().caption, "ERROR ANALYSIS");
  EXPECT_EQ(boxes.back().text.rfind("Information matrix: I[p][e]", 0), 0u);
  EXPECT_TRUE(ui().LogOf("editor").empty());
}

}  // namespace
}  // namespace vodi_test
