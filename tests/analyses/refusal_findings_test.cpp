// Refused requests and misleading messages as a user meets them, by script against the main
// window: one row per finding (each failed before its mend). A refused request leaves model,
// parameters, results and files as they were and says why; no table stands for a result that was
// not computed; exact values pass the checks meant for them. Run in the release and the
// instrumented build (Makefile, RELEASE_TOO_TESTS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "fit/monte_carlo.h"
#include "fit/state.h"
#include "lamm/lamm_lists.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/testing.h"
#include "support/findings_table.h"
#include "support/window_test.h"
#include "velocity_scans_script.h"

namespace refusal_findings {
namespace {

namespace fs = std::filesystem;

using analysis_scripts::LoadVelocityScans;

class RefusalFindingsTest : public testing_support::FindingsTest {
 public:
  using WindowTest::ResetState;
  using WindowTest::Start;
  std::vector<platform::LogEntry> Boxes() { return ui().LogOf("messagebox"); }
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
  // The titration of analysis 3 (A + B <-> AB) fitted from log Ka 7.2 and dH -12 kcal/mol: the
  // enthalpy's best fit is near -10.19.
  void FittedTitration() {
    Run("command 267\nanswer files " + testing_support::AnalysisPath("3-titration/titration.DAT") +
        "\nanswer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n"
        "command 905\nanswer dialog 425=1 428=7.2 909=1 908=-12 418=0 414=0 423=0 419=0 ok\n"
        "command 212\ncommand 818\ncommand 215\n");
  }
  // The text a prompt showed when it was asked, and the number it holds.
  static double Shown(const platform::LogEntry& prompt) {
    return std::strtod(prompt.text.substr(prompt.text.find('\n') + 1).c_str(), nullptr);
  }
};

using testing_support::Rows;

// The hybrid model on three scans, segment 1 of `points` points from 2 to 8 S, linear.
std::string HybridSegment(int points) {
  return "command 549\nanswer dialog 809=1 601=" + std::to_string(points) +
         " 602=2 603=8 604=1 605=1.2 ok\ncommand 212\n";
}

using Finding = testing_support::FindingsTest::Finding<RefusalFindingsTest>;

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
         // The generation waits on the concentration plane: ended here.
         EXPECT_TRUE(GenerationPending());
         if (GenerationPending()) CXConcPlaneIsothermFollowUp(t.window.get(), false);
       }},
      {"Monte-Carlo asks \"add to pre-existing iterations?\" for a file that does not exist",
       [](T& t) {
         t.FittedTitration();
         const std::string results = t.home.File("mc.dat");
         // Three refits (547): a new file, so nothing to add to and nothing asked.
         const std::string monteCarlo = "answer ok\nanswer text 3\nanswer text 0.68\nanswer text " +
                                        results + "\n";
         const std::string rest = "answer no\nanswer no\nanswer ok\ncommand 547\n";
         t.ui().ClearLog();
         t.Run(monteCarlo + rest);
         EXPECT_EQ(t.BoxesWith("add to pre-existing iterations?"), 0u);
         EXPECT_EQ(t.BoxesWith("Monte-Carlo Error Analysis, 3 iterations"), 1u);
         ASSERT_TRUE(fs::exists(MonteCarloRawPath(results)));
         // Again into the same file: its rows lie beside it, and adding to them is asked.
         t.ui().ClearLog();
         t.Run(monteCarlo + "answer no\n" + rest);
         EXPECT_EQ(t.BoxesWith("add to pre-existing iterations?"), 1u);
       }},
      {"error-surface proposals for Enthalpy -10.19: max -12.33, min -8.05",
       [](T& t) {
         t.FittedTitration();
         // The projection (577) of the enthalpy: its float switch cleared, no stop factor; the
         // proposals read from the prompts, the search cancelled at the second.
         t.ui().ClearLog();
         t.Run("answer ok\nanswer dialog 909=0 ok\nanswer no\nanswer text -5\nanswer cancel\n"
               "command 577\n");
         const auto prompts = t.ui().LogOf("prompt");
         ASSERT_EQ(prompts.size(), 2u);
         ASSERT_EQ(prompts[0].text.rfind("max value for search: (best-fit Enthalpy A-B=-10.1", 0),
                   0u)
             << prompts[0].text;
         ASSERT_EQ(prompts[1].text.rfind("min value for search: (best-fit Enthalpy A-B=-10.1", 0),
                   0u)
             << prompts[1].text;
         const double best = std::strtod(prompts[0].text.c_str() + prompts[0].text.find('=') + 1,
                                         nullptr);
         const double max = T::Shown(prompts[0]), min = T::Shown(prompts[1]);
         // Ten standard errors either side (a relative error of some 2 %), the larger the max.
         EXPECT_GT(max, best + 1);
         EXPECT_LT(min, best - 1);
         EXPECT_NEAR(max - best, best - min, 1e-3 * (max - min));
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
         // Segment 1 with a prior: its peak's width of -0.5 refused, 0.5 taken.
         t.ui().ClearLog();
         const std::string segment =
             "answer dialog 809=1 601=36 602=2 603=8 604=1 605=1.2 613=1 973=1 ok\n";
         t.Run(segment + "answer dialog 978=1 988=4 998=-0.5 ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 1u);
         EXPECT_EQ(t.BoxesWith("Invalid Entry: Width (S) (peak #1) must be a number not below 0"),
                   1u);
         t.ui().ClearLog();
         t.Run(segment + "answer dialog 978=1 988=4 998=0.5 ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 0u);
       }},
      {"typos \"wtih\" and \"muliples\" in the captions of the multi-wavelength and "
       "fluorescence dialogs",
       [](T&) {
         std::vector<std::pair<int, platform::DialogTemplate>> shown;
         for (int id : {786, 787, 788}) {
           platform::DialogTemplate d;
           std::string error;
           ASSERT_TRUE(LoadMultiWLDialogTemplate(id, &d, &error)) << error;
           shown.push_back({id, d});
         }
         platform::DialogTemplate flo;
         std::string error;
         ASSERT_TRUE(LoadFloDialogTemplate(1021, &flo, &error)) << error;
         shown.push_back({1021, flo});
         for (const auto& [id, d] : shown)
           for (const platform::DialogControl& c : d.controls) {
             EXPECT_EQ(c.text.find("wtih"), std::string::npos) << id << ": " << c.text;
             EXPECT_EQ(c.text.find("muliples"), std::string::npos) << id << ": " << c.text;
           }
         const auto text = [&](size_t k, int control) {
           const platform::DialogControl* c = shown[k].second.Find(control);
           return c ? c->text : std::string("(no control)");
         };
         EXPECT_EQ(text(0, 634), "with total concentration prior knowledge");
         EXPECT_EQ(text(1, 853),
                   "discrete spectra in multiples of chromophore xt");
         EXPECT_EQ(text(2, 853),
                   "discrete species spectra in multiples of chromophore xt");
         EXPECT_EQ(text(3, 853),
                   "discrete species spectra in multiples of fluorophore xt");
       }},
  };
}

TEST_F(RefusalFindingsTest, EachFindingIsMended) {
  CheckEach<RefusalFindingsTest>(*this, Findings(), [] { MemoryBudgetOverride = 0; });
}

// The c(s) solves of odd data and stopped runs: no table of nan, negative concentrations or
// zeros stands for a result; a solve that meets data it cannot fit says so once.
class DistributionRefusalFindingsTest : public RefusalFindingsTest {
 public:
  // Scans 5, 10, ..., 40 of analysis 6 (or their like in `folder`) as one experiment with the
  // time- and radially-invariant noise floating, under c(s) with the export off.
  static std::string LoadScans(const std::string& folder) {
    std::string load = LoadVelocityScans("6-continuous", 8, 5);
    const std::string source = testing_support::AnalysisPath("6-continuous");
    for (size_t at = 0; (at = load.find(source, at)) != std::string::npos; at += folder.size())
      load.replace(at, source.size(), folder);
    load.replace(load.find("464=0 465=0"), 11, "464=1 465=1");
    return "command 527\nanswer dialog 445=0 ok\ncommand 212\ncommand 520\n" + load;
  }
  static std::string LoadScans() { return LoadScans(testing_support::AnalysisPath("6-continuous")); }
  // Those scans in the program folder's `name`/, every reading `value` (OD); without a value,
  // scan 20 eight times.
  std::string Scans(const std::string& name, std::optional<double> value = {}) {
    const fs::path folder = home.path() / name;
    fs::create_directories(folder);
    for (int k = 1; k <= 8; ++k) {
      char file[16];
      std::snprintf(file, sizeof file, "%05d.RA1", 5 * k);
      std::ifstream in(testing_support::AnalysisPath("6-continuous/") + (value ? file : "00020.RA1"));
      std::ofstream out(folder / file);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        out << (n <= 2 || !value ? line : line.substr(0, line.find(' ')) + " " +
                                              std::to_string(*value) + " 0.00000")
            << "\n";
    }
    return LoadScans(folder.string());
  }
  // The c(s) grid of n points from smin to smax S at P 0.68.
  static std::string Grid(int n, const char* smin, const char* smax) {
    return "answer dialog 405=" + std::to_string(n) + " 406=" + smin + " 407=" + smax +
           " 413=0.68 ok\ncommand 212\n";
  }
  // The residuals table (260) afterwards.
  std::string Residuals() {
    platform::Headless()->SetClipboardText("");
    Run("command 260\n");
    return platform::Headless()->ClipboardText();
  }
  // The concentrations of a distribution table, each row checked whole and finite.
  static std::vector<double> Concentrations(const std::string& table) {
    std::vector<double> c;
    for (const auto& row : Rows(table)) {
      EXPECT_EQ(row.size(), 6u) << table;
      if (row.size() == 6) c.push_back(row[5]);
    }
    return c;
  }
};

constexpr const char* kNotComputed =
    "the distribution was not computed for the grid the model has now - run the model to copy it";
constexpr const char* kNothingFits = "no distribution fits these data";

using DistributionFinding = testing_support::FindingsTest::Finding<DistributionRefusalFindingsTest>;

std::vector<DistributionFinding> DistributionFindings() {
  using T = DistributionRefusalFindingsTest;
  // A run that no distribution comes of: its one message, and no table (none before it).
  const auto refusedRun = [](T& t, const std::string& script, const char* message) {
    t.ui().ClearLog();
    t.Run(script + "command 213\n");
    EXPECT_EQ(t.BoxesWith(message), 1u);
    EXPECT_EQ(t.Boxes().size(), 1u);  // not one box per routine that fails after it
    t.ui().ClearLog();
    EXPECT_EQ(t.Table(""), "");
    EXPECT_EQ(t.BoxesWith(kNotComputed), 1u);
  };
  return {
      {"c(s), maximum entropy at P 0.68, of scans 0 or 0.5 OD everywhere (8 and 100 points): "
       "\"error calculating xp amplitude\", then c = -nan in every row",
       [refusedRun](T& t) {
         for (const double od : {0.0, 0.5}) {
           SCOPED_TRACE(od);
           t.ResetState();
           t.Start();
           t.Run(t.Scans(od == 0 ? "zero" : "flat", od));
           for (int n : {8, 100}) refusedRun(t, T::Grid(n, "0.5", "15"), kNothingFits);
         }
         // The discrete species on such data keep their concentration.
         t.Run("command 513\n");
         const float before = pfConcentration[1];
         t.ui().ClearLog();
         t.Run("command 213\n");
         EXPECT_EQ(t.BoxesWith(kNothingFits), 1u);
         EXPECT_EQ(t.Boxes().size(), 1u);
         EXPECT_EQ(pfConcentration[1], before);
         EXPECT_EQ(T::Concentrations(t.Table("")), std::vector<double>(1, before));
       }},
      {"one scan loaded eight times: \"Singular matrix in routine ludcmp\" three times and -nan; "
       "Tikhonov-Phillips on 17 points from 5 to 5.000001 S: -nan",
       [refusedRun](T& t) {
         t.Run(t.Scans("same"));
         refusedRun(t, T::Grid(100, "0.5", "15"), kNothingFits);
         refusedRun(t, "command 294\n", kNothingFits);
         refusedRun(t, "command 542\n", kNothingFits);
         // The grid's points would coincide in single precision: refused where it is entered...
         const std::string coincide = "the 17 grid points from 5 to 5.000001 S do not all differ";
         t.ui().ClearLog();
         t.Run(T::Grid(17, "5", "5.000001"));
         EXPECT_EQ(t.Rejected(), 1u);
         EXPECT_EQ(t.BoxesWith(coincide), 1u);
         EXPECT_EQ(Smax, 15.0f);
         // ... and by the run, as a resolution that another model set leaves it.
         Smin = 5;
         Smax = 5.000001f;
         nDistribSpecies = 17;
         t.ui().ClearLog();
         t.Run("command 294\ncommand 213\n");
         EXPECT_EQ(t.BoxesWith(coincide), 1u);
         EXPECT_EQ(t.Table(""), "");
       }},
      {"c(s) of 1 or 2 points on 0.5-15 S: c = -0.4238, -0.2310 at both, also without "
       "regularisation (2 points on 2-8 S sound)",
       [](T& t) {
         t.Run(T::LoadScans() + T::Grid(100, "0.5", "15") + "command 213\n");
         const std::string result = t.Table("");
         const std::vector<double> c = T::Concentrations(result);
         ASSERT_EQ(c.size(), 100u);
         for (double v : c) EXPECT_GE(v, 0);
         // The grid's species at 0.5 S (and at 15 S, which the scans no longer show) run against
         // the data: no non-negative amount of them fits, and the result before stays.
         for (const char* grid : {"answer dialog 405=1 ok\ncommand 212\n",
                                  "answer dialog 405=2 ok\ncommand 212\n", "command 542\n"}) {
           SCOPED_TRACE(grid);
           t.ui().ClearLog();
           t.Run(std::string(grid) + "command 213\n");
           EXPECT_EQ(t.BoxesWith(kNothingFits), 1u);
           EXPECT_EQ(t.Table(""), result);
         }
         t.Run(T::Grid(2, "2", "8") + "command 213\n");
         const std::vector<double> two = T::Concentrations(t.Table(""));
         ASSERT_EQ(two.size(), 2u);
         EXPECT_GT(two[0], 0);
         EXPECT_GT(two[1], 0);
       }},
      {"a key stops the Global Run of c(s): a table of zeros (100 rows, 1000 after a grid "
       "change), the residuals the earlier run's; on 1 and 8 threads",
       [refusedRun](T& t) {
         for (const char* threads : {"", "answer yes\nanswer text 8\nanswer no\ncommand 130\n"}) {
           SCOPED_TRACE(threads);
           t.ResetState();
           t.Start();
           t.Run(T::LoadScans() + threads + T::Grid(100, "0.5", "15"));
           // Stopped before any result: none to copy, and it says so.
           t.ui().ClearLog();
           t.Run("answer key Escape\ncommand 213\n");
           EXPECT_EQ(t.Table(""), "");
           EXPECT_EQ(t.BoxesWith(kNotComputed), 1u);
           t.Run("command 213\n");
           const std::string table = t.Table(""), residuals = t.Residuals();
           double sum = 0;
           for (double v : T::Concentrations(table)) sum += v;
           EXPECT_GT(sum, 0.5);
           const std::string before = t.home.File("before.svg"), after = t.home.File("after.svg");
           t.Run("paint " + before + "\nanswer key Escape\ncommand 213\npaint " + after + "\n");
           EXPECT_EQ(t.Table(""), table);
           EXPECT_EQ(t.Residuals(), residuals);
           EXPECT_EQ(testing_support::ReadFile(after), testing_support::ReadFile(before));
           t.Run(T::Grid(1000, "0.5", "15") + "answer key Escape\ncommand 213\n");
           EXPECT_EQ(t.Table(""), table);
           EXPECT_EQ(nDistribSpecies, 1000);  // the setting stays for the next run
           // The key stop that a run's Lamm solutions on the window thread leave for the workers
           // does not stop the next run.
           SetLammListKeyStop();
           t.Run(T::Grid(50, "0.5", "15") + "command 213\n");
           EXPECT_EQ(T::Concentrations(t.Table("")).size(), 50u);
         }
       }},
  };
}

TEST_F(DistributionRefusalFindingsTest, EachFindingIsMended) {
  CheckEach<DistributionRefusalFindingsTest>(*this, DistributionFindings());
}

}  // namespace
}  // namespace refusal_findings
