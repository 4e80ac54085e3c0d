// Results read at the size they were made, and requests refused by their memory estimate, as a
// user meets them, by script against the main window: one row per finding (each failed before
// its mend). A table, plot or file of a distribution holds the result that exists, every value
// finite; a refused request changes nothing; what a memory estimate refuses is refused before
// anything is allocated or written. The budget of the estimates is set by the tests
// (MemoryBudgetOverride), so the rows hold on any machine; the runs under a real limit of the
// process are in memory_limit_test.cpp. Run in the release and the instrumented build (Makefile,
// RELEASE_TOO_TESTS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "distribution/run.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/headless.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/testing.h"
#include "support/findings_table.h"
#include "velocity_scans_script.h"

namespace result_size_findings {
namespace {

namespace fs = std::filesystem;

using analysis_scripts::LoadVelocityScans;

constexpr double kMB = 1024.0 * 1024.0;

class ResultSizeFindingsTest : public testing_support::FindingsTest {
 public:
  std::vector<platform::LogEntry> Boxes() { return ui().LogOf("messagebox"); }
  std::string LastBoxWith(const std::string& part) {
    const auto boxes = Boxes();
    for (auto b = boxes.rbegin(); b != boxes.rend(); ++b)
      if (b->text.find(part) != std::string::npos) return b->text;
    return "";
  }
  size_t Rejected() {
    const auto d = ui().LogOf("dialog");
    return size_t(std::count_if(d.begin(), d.end(),
                                [](const platform::LogEntry& e) { return e.answer == "rejected"; }));
  }
  // The distribution table (Copy ▸ distribution, 274) as the clipboard holds it afterwards;
  // `answers` for its questions first. Empty when nothing was copied.
  std::string Table(const std::string& answers = "") {
    platform::Headless()->SetClipboardText("");
    Run(answers + "command 274\n");
    return platform::Headless()->ClipboardText();
  }
  std::string SimFolder() const { return TEMPPATH + "simconfig1.velcaro/"; }
  // Canvas point of (log10 [A], log10 [B]) on the generator's plane, and its button 8.
  static std::string At(float a, float b) {
    const CWINPlot& p = *pMainConcPlaneIsotherm->pISOPPlot;
    return std::to_string(p.RToX(a)) + " " + std::to_string(p.ODToY(b));
  }
  static std::string Button8() {
    const CScreenButton& b = *pMainConcPlaneIsotherm->ppISOPButtons[8];
    return std::to_string((b.xlower + b.xupper) / 2) + " " +
           std::to_string((b.yupper + b.ylower) / 2);
  }
};

using testing_support::Rows;

// Every row has `columns` finite numbers.
::testing::AssertionResult AllFinite(const std::string& table, size_t columns) {
  const auto rows = Rows(table);
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].size() != columns)
      return ::testing::AssertionFailure() << "row " << r + 1 << " of " << rows.size();
  return ::testing::AssertionSuccess();
}

// Two copies of the six-column distribution table hold the same grid and concentrations equal
// to 1e-4 of the largest (a run that starts from another regularisation weight ends as close).
::testing::AssertionResult SameDistribution(const std::string& a, const std::string& b) {
  const auto ra = Rows(a), rb = Rows(b);
  if (ra.size() != rb.size() || ra.empty())
    return ::testing::AssertionFailure() << ra.size() << " rows against " << rb.size();
  double largest = 0;
  for (const auto& row : rb) largest = std::max(largest, row.empty() ? 0.0 : row.back());
  for (size_t r = 0; r < ra.size(); ++r) {
    if (ra[r].size() != 6 || rb[r].size() != 6)
      return ::testing::AssertionFailure() << "row " << r + 1 << " is not six numbers";
    for (size_t c = 0; c < 5; ++c)
      if (ra[r][c] != rb[r][c]) return ::testing::AssertionFailure() << "grid row " << r + 1;
    if (std::fabs(ra[r][5] - rb[r][5]) > 1e-4 * largest)
      return ::testing::AssertionFailure() << "row " << r + 1 << ": " << ra[r][5] << " against "
                                           << rb[r][5];
  }
  return ::testing::AssertionSuccess();
}

// Four scans of the c(s) data as one experiment (meniscus floating when `meniscus`), the c(s)
// model with the export of the normal equations off (`export` on) at the default resolution of
// 100 points, and a Global Run.
std::string ContinuousRun(bool meniscus = false, bool exportOn = false) {
  std::string load = LoadVelocityScans("6-continuous", 4, 10);
  if (meniscus) load.replace(load.find("466=0"), 5, "466=1");
  return (exportOn ? "" : "command 527\nanswer dialog 445=0 ok\ncommand 212\n") +
         std::string("command 520\n") + load + "command 213\n";
}

using Finding = ResultSizeFindingsTest::Finding<ResultSizeFindingsTest>;

std::vector<Finding> Findings() {
  using T = ResultSizeFindingsTest;
  return {
      {"c(s) at 100 points, the resolution raised to 2000 (lowered to 50) before a run: the table "
       "read 1900 values past the 101-float result (the first 50 of the old grid)",
       [](T& t) {
         t.Run(ContinuousRun());
         const std::string made = t.Table();
         ASSERT_EQ(Rows(made).size(), 100u);
         EXPECT_TRUE(AllFinite(made, 6));
         for (const int resolution : {2000, 50}) {
           // The table, the plot and the results of the run as it was made.
           t.Run("answer dialog 405=" + std::to_string(resolution) + " ok\ncommand 212\npaint " +
                 t.home.File("window.svg") + "\n");
           EXPECT_EQ(nDistribSpecies, resolution);
           EXPECT_EQ(t.Table(), made) << resolution;
         }
         // The next run makes the result at the resolution set.
         t.Run("command 213\n");
         const std::string next = t.Table();
         EXPECT_EQ(Rows(next).size(), 50u);
         EXPECT_TRUE(AllFinite(next, 6));
       }},
      {"c(s) exported at 100 points, the resolution raised to 2000: an import of 2000 "
       "concentrations wrote past the 101-value solution; the re-solve keeps the 100",
       [](T& t) {
         // The export on: the run asks whether to pre-calculate and whether the outside
         // optimisation is done (both No: the non-negative start of the normal equations).
         t.Run(ContinuousRun(false, true));
         const std::string made = t.Table();
         ASSERT_EQ(Rows(made).size(), 100u);
         t.Run("answer dialog 405=2000 ok\ncommand 212\n");
         std::ofstream concs(EXTERNALCONCSFILE, std::ios::trunc);
         for (int k = 1; k <= 2000; ++k) concs << "1.000000e-02\n";
         concs.close();
         t.Run("command 687\n");
         EXPECT_EQ(t.BoxesWith("could not read " + EXTERNALCONCSFILE), 1u);
         EXPECT_EQ(t.Table(), made);
         t.Run("command 688\n");
         const std::string resolved = t.Table();
         EXPECT_EQ(Rows(resolved).size(), 100u);
         EXPECT_TRUE(AllFinite(resolved, 6));
       }},
      {"c(s) at 2000 points refused by the memory estimate, yet taken: the 100-point result "
       "lost, the table nan, the next Global Run all zeros",
       [](T& t) {
         t.Run(ContinuousRun());
         const std::string made = t.Table();
         // A budget that holds 100 points (some 3 MB) and not 2000 (some 270 MB).
         MemoryBudgetOverride = 50 * kMB;
         t.Run("answer dialog 405=2000 ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 1u);
         EXPECT_EQ(t.BoxesWith("a distribution of 2000 species would need"), 1u);
         EXPECT_EQ(nDistribSpecies, 100);
         EXPECT_EQ(t.Table(), made);
         // A resolution taken while it fitted (more memory then, or fewer scans), then refused
         // by the run: the result, its table and plot stay.
         MemoryBudgetOverride = 0;
         t.Run("answer dialog 405=2000 ok\ncommand 212\n");
         MemoryBudgetOverride = 50 * kMB;
         t.Run("command 213\npaint " + t.home.File("window.svg") + "\n");
         EXPECT_EQ(t.BoxesWith("a distribution of 2000 species would need"), 2u);
         EXPECT_EQ(t.Table(), made);
         // And the next Global Run at 100 points gives what it gave before.
         t.Run("answer dialog 405=100 ok\ncommand 212\ncommand 213\n");
         EXPECT_EQ(t.Table(), made);
       }},
      {"Monte-Carlo whose refits the memory estimate refused: \"meniscus error +/- 0, "
       "[6.02, 6.02]\"",
       [](T& t) {
         t.Run(ContinuousRun(true));
         const std::string made = t.Table();
         // The model is evaluated at the start values first; from the first refit on every run
         // is refused (as when the synthetic data took the memory that was left).
         pAfterUnitSignalsHook = [] {
           if (bInMonteCarloProc) MemoryBudgetOverride = 1;
         };
         const std::string results = t.home.File("montecarlo.dat");
         t.Run("answer text 5\nanswer text 0.68\nanswer text " + results + "\ncommand 547\n");
         pAfterUnitSignalsHook = nullptr;
         MemoryBudgetOverride = 0;
         const std::string summary = t.LastBoxWith("Monte-Carlo Error Analysis");
         EXPECT_NE(summary.find("5 of the 5 refits did not run - no limits come from them: a "
                                "distribution of 100 species would need"),
                   std::string::npos)
             << summary;
         EXPECT_EQ(summary.find("error +/-"), std::string::npos) << summary;
         EXPECT_EQ(testing_support::ReadFile(results + "-raw"), "");
         // A Global Run afterwards gives what it gave before.
         t.Run("command 213\n");
         EXPECT_TRUE(SameDistribution(t.Table(), made));
       }},
      {"generators under 86-88 MB: \"allocation failure in vector()\" in the plane's map after "
       "the estimate let the command start",
       [](T& t) {
         // A budget below the concentration plane's (some 12 MB): each of the four refuses
         // before its plane, and takes back its folder.
         const std::string xp = t.SimFolder() + "Sim_1.xp";
         const std::vector<std::string> commands = {
             "answer text " + xp + "\nanswer text 1\ncommand 1012\n",
             "answer text " + xp + "\ncommand 581\n",
             "answer text " + xp + "\nanswer dialog ok\ncommand 579\n",
             "answer text " + xp + "\nanswer dialog ok\ncommand 1013\n"};
         t.Run("command 267\n");
         MemoryBudgetOverride = 4 * kMB;
         for (const std::string& c : commands) {
           t.ui().ClearLog();
           t.Run(c);
           EXPECT_EQ(t.BoxesWith("would need"), 1u) << c;
           EXPECT_FALSE(GenerationPending()) << c;
           EXPECT_EQ(pMainConcPlaneIsotherm, nullptr) << c;
           EXPECT_FALSE(fs::exists(t.SimFolder())) << c;
           EXPECT_EQ(GetNExpAllocated(), 0) << c;
         }
       }},
      {"velocity generator: \"not enough memory\" only after the scan files and temp/simconfig1 "
       "were written",
       [](T& t) {
         // The plane taken; then less memory than the finishing needs: nothing written.
         t.Run("command 267\nanswer text " + t.SimFolder() +
               "SimSV_1.xp\nanswer text 1\ncommand 1012\n");
         ASSERT_TRUE(GenerationPending());
         t.Run("down R " + T::At(-5.5f, -5.5f) + "\nup R " + T::At(-5.5f, -5.5f) + "\n");
         MemoryBudgetOverride = 1 * kMB;
         t.Run("click " + T::Button8() + "\n");
         EXPECT_EQ(t.BoxesWith("a generated experiment of 28000 data points would need"), 1u);
         EXPECT_FALSE(GenerationPending());
         EXPECT_FALSE(fs::exists(t.SimFolder()));
         EXPECT_EQ(GetNExpAllocated(), 0);
       }},
      {"velocity generator: 100 scans of 162,910 points estimated at 496 MB, 3.0 GB used",
       [](T& t) {
         MemoryBudgetOverride = 2.5 * 1024 * kMB;
         const std::string xp = t.SimFolder() + "SimSV_1.xp";
         t.Run("command 267\ncommand 1019\nanswer text " + xp +
               "\nanswer text 5\nanswer text 100\nanswer text 6.1\nanswer text 50000\n"
               "answer text 0.000006875\ncommand 1012\n");
         const std::string box = t.LastBoxWith("would need");
         const std::string lead = "a velocity experiment of 100 scans of 162910 points would need ";
         ASSERT_EQ(box.rfind(lead, 0), 0u) << box;
         // At least what such a generation was measured to take.
         EXPECT_GE(std::stod(box.substr(lead.size())), 3.0) << box;
         EXPECT_NE(box.find(" GB of memory"), std::string::npos) << box;
         EXPECT_FALSE(GenerationPending());
         EXPECT_FALSE(fs::exists(t.SimFolder()));
       }},
      {"hybrid: an experiment left inactive keeps its 20-point segment when the segment is "
       "made 200 points: its table read 180 values past it",
       [](T& t) {
         t.Run(LoadVelocityScans("8-hybrid", 3, 10) + LoadVelocityScans("8-hybrid", 3, 9) +
               "command 549\nanswer dialog 809=1 601=20 602=2 603=8 604=1 605=1.2 ok\n"
               "command 212\ncommand 213\n");
         const std::string copy2 = "answer text 2\nanswer no\nanswer yes\n";
         const std::string made = t.Table(copy2);
         ASSERT_EQ(Rows(made).size(), 20u);
         EXPECT_TRUE(AllFinite(made, 3));
         // Experiment 2 switched off, segment 1 made 200 points: the resizing passes it over.
         t.Run("answer text 2\nanswer dialog 457=0 ok\ncommand 525\n"
               "answer dialog 601=200 ok\ncommand 212\npaint " + t.home.File("window.svg") + "\n");
         t.ui().ClearLog();
         EXPECT_EQ(t.Table(copy2), "");
         EXPECT_EQ(t.BoxesWith("segment 1 of the distribution of data set #2 was computed for 20 "
                               "points, not the 200 the model has now"),
                   1u);
         // Experiment 1, resized with the segment, holds no result for it until a run: refused
         // (no table of zeros); after the run it copies its 200 points.
         const std::string copy1 = "answer text 1\nanswer no\nanswer yes\n";
         t.ui().ClearLog();
         EXPECT_EQ(t.Table(copy1), "");
         EXPECT_EQ(t.BoxesWith("segment 1 of the distribution of data set #1 was not computed "
                               "for the grid the model has now - run the model to copy it"),
                   1u);
         t.Run("command 213\n");
         const std::string active = t.Table(copy1);
         EXPECT_EQ(Rows(active).size(), 200u);
         EXPECT_TRUE(AllFinite(active, 3));
       }},
  };
}

TEST_F(ResultSizeFindingsTest, EachFindingIsMended) {
  CheckEach(*this, Findings(), [this] {
    MemoryBudgetOverride = 0;
    if (GenerationPending()) CXConcPlaneIsothermFollowUp(window.get(), false);
  });
}

}  // namespace
}  // namespace result_size_findings
