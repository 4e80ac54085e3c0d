// Titrations as measured sets give them, driven by script as a user would: the buffer-linkage
// model over three runs whose temperatures differ by up to a few tenths of a degree, and the corrected
// table of a reference subtraction read back with its excluded injections. Data made by SciPy
// (tests/fixtures/itc/buffer-linkage/generate.py).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "experiment/experiment.h"
#include "fit/state.h"
#include "model/state.h"
#include "shell/script_driver.h"
#include "support/window_test.h"

namespace {

const std::string kFolder = "itc/buffer-linkage/";

std::map<std::string, double> ReadTruth() {
  std::map<std::string, double> v;
  std::ifstream in(testing_support::FixturePath(kFolder + "truth.txt"));
  std::string line, name;
  double value = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    if (line[0] != '#' && words >> name >> value) v[name] = value;
  }
  return v;
}

class MeasuredTitrationTest : public testing_support::WindowTest {
 protected:
  // Load New ITC Data (905) of one file: syringe 200 uM, B into A, unmixed neck, the noise, the
  // run's temperature and its buffer's ionisation enthalpy ("other" buffer: the value entered);
  // no baseline, nothing incompetent.
  std::string Load(const std::string& file, double temperature, double ionisation) {
    std::ostringstream s;
    s << "answer files " << testing_support::FixturePath(kFolder + file) << "\n"
      << "answer dialog 471=100 678=200 894=1 466=1 463=0 475=0 476=0 736=" << temperature
      << " 886=1 469=" << ionisation << " ok\ncommand 905\n";
    return s.str();
  }
  std::map<std::string, double> truth = ReadTruth();
};

TEST_F(MeasuredTitrationTest, BufferLinkageFitsRunsOfOneSetAndRefusesDifferentTemperatures) {
  struct Case {
    double hepesTemperature;
    std::string error;  // empty: the fit runs
  };
  // Replicates of one instrument spread by a few tenths of a degree (0.15 C here) are one
  // temperature; 0.7 C apart they are not, and the refusal names the two that differ most.
  const Case cases[] = {
      {truth["T_hepes"], ""},
      {truth["T_tris"] + 0.15, ""},
      {25.7, "line 11: Inconsistent ITC experiments: cannot have variation of temperature for "
             "this model (25.004 and 25.700 C differ by more than 0.5 C)"},
  };
  for (const Case& c : cases) {
    TXLAWindow& w = Restart();
    const std::string script =
        "command 267\n" + Load("tris.DAT", truth["T_tris"], truth["dHion_tris"]) +
        Load("hepes.DAT", c.hepesTemperature, truth["dHion_hepes"]) +
        Load("imidazole.DAT", truth["T_imidazole"], truth["dHion_imidazole"]) +
        // The buffer model; start log Ka 6.2, dH -5 kcal/mol, nH 0; Marquardt-Levenberg; fit.
        "command 575\n"
        "answer dialog 418=0 423=0 425=1 428=6.2 909=1 908=-5 864=1 863=0 ok\n"
        "command 212\n"
        "command 818\n"
        "command 215\n";
    const ScriptResult r = RunScriptText(w, script);
    if (!c.error.empty()) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, c.error);
      EXPECT_FALSE(bHetABCGlobalITCBuffer);
      continue;
    }
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(bHetABCGlobalITCBuffer);
    EXPECT_NEAR(logKa25, truth["logKa"], 3 * truth["se_logKa"]);
    EXPECT_NEAR(deltaH25, truth["dH"], 3 * truth["se_dH"]);
    EXPECT_NEAR(pKafree, truth["nH"], 3 * truth["se_nH"]);
    // The least-squares optimum of the same data, found independently.
    EXPECT_NEAR(deltaH25, truth["fit_dH"], 0.1 * truth["se_dH"]);
    EXPECT_NEAR(pKafree, truth["fit_nH"], 0.1 * truth["se_nH"]);
  }
}

// Subtract Reference Titration with injections 1 and 12 of the sample excluded: the corrected
// table marks them, and read back in a new run it fits as the corrected titration did.
TEST_F(MeasuredTitrationTest, CorrectedTableReadBackKeepsItsExclusions) {
  for (const char* file : {"tris.DAT", "blank.DAT"})
    std::filesystem::copy_file(testing_support::FixturePath(kFolder + file), Home(file));
  auto load = [&](const std::string& file) {
    return "answer files " + Home(file) +
           "\nanswer dialog 471=100 678=200 894=1 466=1 463=0 475=0 476=0 ok\ncommand 905\n";
  };
  // A + B <-> AB, log Ka and dH floating from 6.2 and -8 kcal/mol.
  const std::string fit =
      "command 267\n"
      "answer dialog 418=0 423=0 425=1 428=6.2 909=1 908=-8 ok\n"
      "command 212\n"
      "command 818\n"
      "command 215\n";
  TXLAWindow& w = Start();
  ScriptResult r = RunScriptText(w, load("tris.DAT") + load("blank.DAT"));
  ASSERT_TRUE(r.ok) << r.error;
  int excluded[] = {0, 1, 12};  // 1-based list
  ppAllExperiments[1]->UpdateExcludedIsothermDataPoints(excluded, 2, false);
  r = RunScriptText(w, "answer yes\nanswer text 1\nanswer text 2\ncommand 598\n" + fit);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(GetNExpAllocated(), 1);
  const double logKa = logHetKa, dH = HetEnthalpyAB, chi2 = mlsosq;

  std::ifstream table(Home("tris_corr.DAT"));
  std::string line;
  std::vector<int> marked;
  for (int row = 0; std::getline(table, line); ++row)
    if (line.rfind("--", 0) == 0) marked.push_back(row);
  EXPECT_EQ(marked, (std::vector<int>{1, 12}));

  TXLAWindow& again = Restart();
  r = RunScriptText(again, load("tris_corr.DAT") + fit);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(logHetKa, logKa, 1e-5);
  EXPECT_NEAR(HetEnthalpyAB, dH, 1e-4);
  EXPECT_NEAR(mlsosq, chi2, 1e-5 * chi2);
}

// A fit that moves the cell factor (from 0.84 to the 1.064 of the optimum, fit case c05 of
// tests/fixtures/titrationfits) leaves every injection's molar ratio as that factor makes it:
// the titrant over the corrected cell concentration after the injection (unmixed neck), the
// variable of the fitted baseline slope.
TEST_F(MeasuredTitrationTest, MolarRatiosFollowTheFittedCellFactor) {
  const std::string folder = testing_support::FixturePath("titrationfits/c05-logK7/");
  std::string script = testing_support::ReadFile(folder + "low.script");
  const std::string file = "answer files titration.DAT";
  script.replace(script.find(file), file.size(), "answer files " + folder + "titration.DAT");
  TXLAWindow& w = Start();
  const ScriptResult r = RunScriptText(w, script + "command 818\ncommand 215\n");
  ASSERT_TRUE(r.ok) << r.error;
  const CExperiment& x = *ppAllExperiments[1];
  EXPECT_NEAR(x.ITCCellConcCorrFactor, 1.0641, 1e-3);
  double injected = 0;
  for (int i = 1; i <= x.NDAT[1]; ++i) {
    injected += x.ITCinjvol[i];
    const double h = injected / (2 * 1414.4);
    const double ratio = 300 * injected / 1414.4 / (x.ITCCellConcCorrFactor * 25 * (1 - h));
    EXPECT_NEAR(x.ppRData[1][i], ratio, 1e-5 * ratio) << i;
  }
}

}  // namespace
