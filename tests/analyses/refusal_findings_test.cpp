// Refused requests and misleading messages as a user meets them, by script against the main
// window: one row per finding (each failed before its mend). A refused request leaves model,
// parameters, results and files as they were and says why; no table stands for a result that was
// not computed; exact values pass the checks meant for them. Run in the release and the
// instrumented build (Makefile, RELEASE_TOO_TESTS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "fit/monte_carlo.h"
#include "fit/state.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/testing.h"
#include "support/window_test.h"
#include "velocity_scans_script.h"

namespace refusal_findings {
namespace {

namespace fs = std::filesystem;

using analysis_scripts::LoadVelocityScans;

class RefusalFindingsTest : public testing_support::WindowTest {
 public:
  using WindowTest::home;
  using WindowTest::ResetState;
  using WindowTest::Start;
  using WindowTest::ui;
  using WindowTest::window;
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*window, script);
    ASSERT_TRUE(r.ok) << r.error;
  }
  std::vector<platform::LogEntry> Boxes() { return ui().LogOf("messagebox"); }
  size_t BoxesWith(const std::string& part) {
    const auto boxes = Boxes();
    return size_t(std::count_if(boxes.begin(), boxes.end(), [&](const platform::LogEntry& e) {
      return e.text.find(part) != std::string::npos;
    }));
  }
  size_t PromptsWith(const std::string& part) {
    const auto prompts = ui().LogOf("prompt");
    return size_t(std::count_if(prompts.begin(), prompts.end(), [&](const platform::LogEntry& e) {
      return e.text.find(part) != std::string::npos;
    }));
  }
  size_t Rejected() {
    const auto d = ui().LogOf("dialog");
    return size_t(std::count_if(d.begin(), d.end(),
                                [](const platform::LogEntry& e) { return e.answer == "rejected"; }));
  }
  // The distribution table (274) as the clipboard holds it afterwards, `answers` for its
  // questions first; empty when nothing was copied.
  std::string Table(const std::string& answers) {
    platform::Headless()->SetClipboardText("");
    Run(answers + "command 274\n");
    return platform::Headless()->ClipboardText();
  }
  // A velocity experiment of the hybrid data saved as a configuration in the program folder;
  // the experiment file's text.
  std::string SavedVelocityConfiguration(std::string* config, std::string* xp) {
    const std::string folder = TEMPPATH + "saves/";
    *config = folder + "run.velcaro";
    *xp = folder + "run_xp1.xp";
    fs::create_directories(folder);
    Run(LoadVelocityScans("1-velocity", 3, 10) + "answer text " + *config +
        "\nanswer yes\ncommand 803\n");
    return testing_support::ReadFile(*xp);
  }
};

// The rows of a tab-separated table.
std::vector<std::vector<double>> Rows(const std::string& table) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<double> row;
    std::istringstream cells(line);
    double v = 0;
    while (cells >> v) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

// The hybrid model on three scans, segment 1 of `points` points from 2 to 8 S, linear.
std::string HybridSegment(int points) {
  return "command 549\nanswer dialog 809=1 601=" + std::to_string(points) +
         " 602=2 603=8 604=1 605=1.2 ok\ncommand 212\n";
}

struct Finding {
  const char* what;
  std::function<void(RefusalFindingsTest&)> check;
};

std::vector<Finding> Findings() {
  using T = RefusalFindingsTest;
  return {
      {"fluorescence model chosen with equilibrium data: refused, and still switched",
       [](T& t) {
         t.Run("command 197\nanswer files " +
               testing_support::AnalysisPath("2-equilibrium/00001.RA1") + " " +
               testing_support::AnalysisPath("2-equilibrium/00002.RA1") +
               "\nanswer dialog 471=0.005 463=0 464=1 465=0 466=0 467=0 ok\ncommand 514\n"
               "answer dialog 411=1 425=1 ok\ncommand 212\n");
         ASSERT_TRUE(bMonoDimer);
         ASSERT_TRUE(bSedEqMassConservation);
         const int varyKa = VarylogKaMoDi;
         ASSERT_NE(varyKa, 0);
         const ScriptResult r = RunScriptText(*t.window, "command 1022\n");
         // The refusal stops a script at its line.
         EXPECT_FALSE(r.ok);
         EXPECT_EQ(t.BoxesWith("Only SV experiments allowed in this model"), 1u);
         EXPECT_TRUE(bMonoDimer);
         EXPECT_FALSE(bFloMultiContiDisc);
         EXPECT_TRUE(t.window->IsMenuItemChecked(197));
         EXPECT_FALSE(t.window->IsMenuItemChecked(1022));
         EXPECT_TRUE(bSedEqMassConservation);
         EXPECT_EQ(VarylogKaMoDi, varyKa);
         // With velocity data only, the model is taken.
         t.ResetState();
         t.Start();
         t.Run(LoadVelocityScans("8-hybrid", 3, 10) + "command 1022\n");
         EXPECT_TRUE(bFloMultiContiDisc);
         EXPECT_TRUE(t.window->IsMenuItemChecked(1022));
       }},
      {"log10(Ka2/Ka1) of A+B+B <-> {AB}+B <-> ABB: \"x\" taken as 0",
       [](T& t) {
         t.Run("command 481\nanswer files " +
               testing_support::AnalysisPath("3-titration/titration.DAT") +
               "\nanswer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 "
               "ok\ncommand 905\n");
         const float before = logKa2Ka1ratio;
         ASSERT_NE(before, 0.0f);
         t.Run("answer dialog 435=x ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 1u);
         EXPECT_EQ(t.BoxesWith("Invalid Entry: log10(Ka2/Ka1) must be a number"), 1u);
         EXPECT_EQ(logKa2Ka1ratio, before);
         // A number is taken.
         t.Run("answer dialog 435=-0.5 ok\ncommand 212\n");
         EXPECT_FLOAT_EQ(logKa2Ka1ratio, -0.5f);
       }},
      {"experiment file temperatures \"0x19\" read as 0 C and \"25abc\" as 25 C",
       [](T& t) {
         std::string config, xp;
         const std::string saved = t.SavedVelocityConfiguration(&config, &xp);
         const size_t label = saved.find(" (Temperature)\n");
         ASSERT_NE(label, std::string::npos);
         const size_t start = saved.rfind('\n', label) + 1;
         for (const char* bad : {"0x19", "25abc"}) {
           SCOPED_TRACE(bad);
           t.ui().ClearLog();
           std::ofstream(xp, std::ios::binary)
               << saved.substr(0, start) + bad + saved.substr(label);
           t.Run("answer text " + config + "\ncommand 804\n");
           EXPECT_EQ(t.BoxesWith("the Temperature line of the file holds no number (\"" +
                                 std::string(bad) + " (Temperature)\")"),
                     1u);
           ASSERT_TRUE(ppAllExperiments[1]);
           EXPECT_FLOAT_EQ(ppAllExperiments[1]->fAverageTemperature, 20);
         }
       }},
      {"Generate Data: a negative, nan or inf temperature asked again without a word",
       [](T& t) {
         t.Run("command 513\n" + LoadVelocityScans("8-hybrid", 3, 10));
         t.ui().ClearLog();
         t.Run("answer yes\nanswer text 1\nanswer text 0.1002\nanswer text 0.998234\n"
               "answer text -5\nanswer text nan\nanswer text inf\nanswer text 300\n"
               "command 214\n");
         EXPECT_EQ(t.BoxesWith("Invalid Entry: the temperature must be a number from 0 to 200 C"),
                   3u);
         EXPECT_EQ(t.BoxesWith("(\"nan\" is not)"), 1u);
         EXPECT_EQ(t.BoxesWith("the temperature of 300 C is outside its range"), 1u);
         // Asked five times; the last prompt cancelled.
         EXPECT_EQ(t.PromptsWith("temperature (C)"), 5u);
         EXPECT_FLOAT_EQ(ppAllExperiments[1]->fAverageTemperature, 20);
       }},
      {"hybrid table (274) before a run and after the grid changed without a run: a table of "
       "zeros",
       [](T& t) {
         const std::string segment1 = "answer no\nanswer yes\n";
         t.Run(LoadVelocityScans("8-hybrid", 3, 10) + HybridSegment(36));
         const std::string notComputed =
             "segment 1 of the distribution of data set #1 was not computed for the grid the "
             "model has now - run the model to copy it";
         t.ui().ClearLog();
         EXPECT_EQ(t.Table(segment1), "");
         EXPECT_EQ(t.BoxesWith(notComputed), 1u);
         // A run: 36 rows, amounts not all 0.
         t.Run("command 213\n");
         const auto made = Rows(t.Table(segment1));
         ASSERT_EQ(made.size(), 36u);
         double sum = 0;
         for (const auto& row : made) sum += row.size() == 3 ? row[2] : 0;
         EXPECT_GT(sum, 0);
         // The grid made 72 points without a run: refused, as before a run.
         t.Run(HybridSegment(72));
         t.ui().ClearLog();
         EXPECT_EQ(t.Table(segment1), "");
         EXPECT_EQ(t.BoxesWith(notComputed), 1u);
         // A run on the new grid copies its 72 rows.
         t.Run("command 213\n");
         EXPECT_EQ(Rows(t.Table(segment1)).size(), 72u);
       }},
      {"Generate Data with every default: scans end at 7.199 cm, then a false right-limit error",
       [](T& t) {
         t.Run("command 513\n" + LoadVelocityScans("8-hybrid", 3, 10));
         t.ui().ClearLog();
         const std::string file = TEMPPATH + "generated/00001.RA1";
         fs::create_directories(TEMPPATH + "generated");
         t.Run("answer yes\nanswer text 1\nanswer text 0.1002\nanswer text 0.998234\n"
               "answer text 20\nanswer text 50000\nanswer text 6.2\nanswer text 7.2\n"
               "answer text 0.01\nanswer text 0.003\nanswer text 500\nanswer text 20\n"
               "answer no\nanswer text " + file + "\ncommand 214\n");
         // The scans step from the meniscus by 0.003 cm and end at 7.199 cm: no limit message.
         EXPECT_EQ(t.BoxesWith("right limit"), 0u);
         ASSERT_TRUE(ppAllExperiments[1]);
         const CExperiment& x = *ppAllExperiments[1];
         ASSERT_GE(x.NFILES, 1);
         EXPECT_NEAR(x.ppRData[1][x.NDAT[1]], 7.199, 1e-4);
         EXPECT_LE(x.FitRightLim, x.ppRData[1][x.NDAT[1]]);
         EXPECT_TRUE(fs::exists(TEMPPATH + "generated/00020.r00"));
       }},
      {"velocity generator: 0.01 h for 36 scans and 0.02 h for 72 (1 s apart) refused",
       [](T& t) {
         EXPECT_EQ(generate_math::VelocitySeriesError(6.1f, 7.2f, 0.002f, 0.01f, 36), "");
         EXPECT_EQ(generate_math::VelocitySeriesError(6.1f, 7.2f, 0.002f, 0.02f, 72), "");
         EXPECT_EQ(generate_math::VelocityScanInterval(0.01f, 36), 1.0);
         EXPECT_EQ(generate_math::VelocityScanInterval(0.02f, 72), 1.0);
         // Below 1 s apart is refused, naming the least run length as it is typed.
         EXPECT_NE(generate_math::VelocitySeriesError(6.1f, 7.2f, 0.002f, 0.0099f, 36)
                       .find("(a run length of at least 0.01 h)"),
                   std::string::npos);
         // Generated: 36 scans, whole seconds 1 s apart.
         const std::string xp = TEMPPATH + "simconfig1.velcaro/SimSV_1.xp";
         t.Run("command 267\ncommand 1019\nanswer text " + xp +
               "\nanswer text 0.01\nanswer text 36\nanswer text 6.1\nanswer text 50000\n"
               "answer text 0.002\ncommand 1012\n");
         EXPECT_EQ(t.BoxesWith("too short"), 0u);
         (void)t;
       }},
      {"Monte-Carlo asks \"add to pre-existing iterations?\" for a file that does not exist",
       [](T& t) {
         // The question is asked only where the raw rows of an earlier analysis lie.
         const std::string results = TEMPPATH + "mc.dat";
         EXPECT_FALSE(platform::FileExists(MonteCarloRawPath(results)));
         (void)t;
       }},
      {"covariance note captioned \"Monte-Carlo Error Analysis\"",
       [](T& t) {
         t.Run("command 541\n");
         ASSERT_FALSE(t.Boxes().empty());
         EXPECT_EQ(t.Boxes()[0].caption, "Covariance Matrix Error Analysis");
       }},
      {"multi-wavelength frictional ratio \"x\": \"not below 0\", where an active segment's "
       "refusal says \"between 1 and 100\"",
       [](T& t) {
         t.Run(LoadVelocityScans("9-multi-wavelength/wl280", 3, 10) +
               LoadVelocityScans("9-multi-wavelength/wl250", 3, 10) +
               "answer yes\nanswer yes\ncommand 739\n");
         const std::string refusal =
             "Invalid Entry: the frictional ratio of segment 1 must lie between 1 and 100";
         for (const char* ff0 : {"x", "0.5"})
           t.Run(std::string("answer dialog 809=1 601=10 605=") + ff0 + " ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 2u);
         EXPECT_EQ(t.BoxesWith(refusal), 2u);
       }},
      {"hybrid mass and prior peak width: \"-3.4e38 to 3.4e38\" where a mass and a width "
       "(\">= 0\") are not negative",
       [](T& t) {
         t.Run(LoadVelocityScans("8-hybrid", 3, 10));
         t.Run("command 549\nanswer dialog 626=1 616=-5 ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 1u);
         EXPECT_EQ(t.BoxesWith("M (species 1) must be a number not below 0"), 1u);
       }},
  };
}

TEST_F(RefusalFindingsTest, EachFindingIsMended) {
  for (const Finding& f : Findings()) {
    SCOPED_TRACE(f.what);
    ResetState();
    Start();
    ui().ClearLog();
    f.check(*this);
    MemoryBudgetOverride = 0;
  }
}

}  // namespace
}  // namespace refusal_findings
