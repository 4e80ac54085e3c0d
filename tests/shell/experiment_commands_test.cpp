// The experiment commands as a user gives them: the save offered after a load and the reload of
// the experiment file, saving one or all experiments, removing and reordering them, the editor,
// saving fits and noise, the Monte-Carlo command, and the thinning of scans by velocity loads.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/scan_file.h"
#include "fit/fit_problems.h"
#include "model/state.h"
#include "platform/message_loop.h"
#include "platform/message_queue.h"
#include "scan_fixtures.h"
#include "shell/experiment_commands.h"
#include "shell/save_commands.h"
#include "shell_fixture.h"
#include "table_experiments.h"

namespace {

using platform::Answer;
using platform::ScriptedAnswer;

class ExperimentCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
    ui().ClearLog();
    if (std::getenv("VELCARO_TEST_ECHO")) ui().SetEcho(stderr);
    std::filesystem::create_directories(data.path() / "run5");
  }
  void Run(int id) {
    window->Post(platform::CommandMsg(window->Id(), id));
    int code = 0;
    platform::ProcessPendingMessages(&code);
  }
  CExperiment* Slot(int k) const { return ExperimentInSlot(k); }
  std::vector<std::string> Scans(int n, const std::string& prefix = "a") {
    std::vector<std::string> paths;
    for (const std::string& name : WriteVelocityScans(data, n, "run5/" + prefix))
      paths.push_back(data.File(name));
    return paths;
  }
  // Loads velocity scans by command 200, every file, answering the experiment's dialog and the
  // questions after the load with Cancel; save: the answer to the offered save dialog.
  // The partial specific volume is asked only when the new experiment is the only one.
  void LoadVelocity(const std::vector<std::string>& paths, const ScriptedAnswer& save,
                    bool first = true) {
    ui().PushAnswer(ScriptedAnswer::WithFiles(paths));
    ui().PushText("1");
    ui().PushCancel();  // the experiment's parameter dialog
    if (first) ui().PushCancel();  // the partial specific volume
    ui().PushAnswer(save);
    Run(200);
  }
  std::vector<std::string> PromptsOf(const std::string& caption) {
    std::vector<std::string> t;
    for (const auto& p : ui().LogOf("prompt"))
      if (p.caption == caption) t.push_back(p.text);
    return t;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> t;
    for (const auto& e : ui().LogOf("messagebox")) t.push_back(e.caption + ": " + e.text);
    return t;
  }

  testing_support::TempDir data;
};

// A new user loads three scans and accepts the offered save: the dialog opens in the data folder
// and the experiment file lands there under the first file's name; reloading it gives an equal experiment. Cancel writes
// nothing.
TEST_F(ExperimentCommandsTest, LoadOffersSaveAndReloadGivesEqualExperiment) {
  const std::vector<std::string> scans = Scans(3);
  LoadVelocity(scans, ScriptedAnswer::Button(ScriptedAnswer::Ok));
  ASSERT_NE(Slot(1), nullptr);
  const std::string proposal = data.File("run5/a00001.xp");
  const auto saves = ui().LogOf("savefile");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].caption, "save experiment xp file as");
  EXPECT_EQ(saves[0].text, proposal);
  EXPECT_EQ(saves[0].answer, proposal);
  ASSERT_EQ(saves[0].args.size(), 1u);
  EXPECT_TRUE(std::filesystem::equivalent(saves[0].args[0], data.path() / "run5"));
  ASSERT_TRUE(std::filesystem::exists(proposal));
  EXPECT_TRUE(Slot(1)->bKnowExperimentFileName);
  EXPECT_EQ(std::string(Slot(1)->ExperimentFileName), proposal);
  // The partial specific volume was asked after the first load.
  EXPECT_EQ(PromptsOf("MACROMOLECULAR PARAMETERS at 20C").size(), 1u);

  const CExperiment& first = *Slot(1);
  // 523 reloads the file as a second experiment equal to the first.
  ui().ClearLog();
  ui().PushAnswer(ScriptedAnswer::WithFiles({proposal}));
  Run(523);
  ASSERT_NE(Slot(2), nullptr);
  const CExperiment& again = *Slot(2);
  EXPECT_EQ(ui().LogOf("openfiles").back().caption, "select experiment");
  ASSERT_EQ(again.NFILES, first.NFILES);
  EXPECT_EQ(again.ExperimentType, SEDVELOCITY);
  for (int f = 1; f <= first.NFILES; ++f) {
    ASSERT_EQ(again.NDAT[f], first.NDAT[f]);
    for (int k = 1; k <= first.NDAT[f]; ++k) {
      EXPECT_EQ(again.ppRData[f][k], first.ppRData[f][k]);
      EXPECT_EQ(again.ppAData[f][k], first.ppAData[f][k]);
    }
  }
  EXPECT_EQ(again.Meniscus, first.Meniscus);
  EXPECT_EQ(again.Bottom, first.Bottom);
  EXPECT_EQ(testing_support::ReadFile(Home("vuvodode.ini")), data.path().string() + "/run5/");

  // Another load whose save is cancelled writes no file.
  const std::vector<std::string> more = Scans(2, "b");
  RemoveAllData();
  ui().ClearLog();
  LoadVelocity(more, ScriptedAnswer::Button(ScriptedAnswer::Cancel));
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(ui().LogOf("savefile").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(data.File("run5/b00001.xp")));
  EXPECT_FALSE(Slot(1)->bKnowExperimentFileName);
}

// 524: the only experiment gets its dialog first; with three, the numbers proposed are 1, 2, 3,
// and 0, 31 or an empty slot end the command.
TEST_F(ExperimentCommandsTest, SaveExperimentOneOrByNumber) {
  table_test::AddSets(1, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f}}, {{1, 2}});
  Run(524);
  auto log = ui().Log();
  std::vector<std::string> kinds;
  for (const auto& e : log)
    if (e.kind == "dialog" || e.kind == "savefile") kinds.push_back(e.kind);
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds.front(), "dialog");
  EXPECT_EQ(kinds.back(), "savefile");

  table_test::AddSets(2, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f}}, {{1, 2}});
  table_test::AddSets(3, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f}}, {{1, 2}});
  ui().ClearLog();
  for (const char* n : {"1", "2", "3"}) {
    ui().PushText(n);
    ui().PushCancel();  // the experiment's dialog
    ui().PushCancel();  // the save dialog
  }
  Run(524);
  std::vector<std::string> proposals;
  for (const std::string& p : PromptsOf("SAVE EXPERIMENT")) proposals.push_back(p.substr(0, p.find('.')));
  EXPECT_EQ(proposals, (std::vector<std::string>{"save experiment #\n1", "save experiment #\n2",
                                                 "save experiment #\n3"}));
  EXPECT_EQ(ui().LogOf("savefile").size(), 3u);
  EXPECT_EQ(ui().LogOf("savefile")[0].caption, "save experiment data as");

  RemoveExperiment(window.get(), 3);
  for (const char* n : {"0", "31", "3"}) {
    SCOPED_TRACE(n);
    ui().ClearLog();
    ui().PushText(n);
    Run(524);
    EXPECT_TRUE(ui().LogOf("savefile").empty());
    EXPECT_EQ(PromptsOf("SAVE EXPERIMENT").size(), 1u);
  }
}

// 548 rewrites saved experiment files unchanged and offers a name for one never saved (Cancel
// skips it); the exit question's Yes runs it.
TEST_F(ExperimentCommandsTest, SaveAllRewritesSavedFilesAndOffersNewOnes) {
  LoadVelocity(Scans(3), ScriptedAnswer::Button(ScriptedAnswer::Ok));
  const std::string saved = data.File("run5/a00001.xp");
  const std::string before = testing_support::ReadFile(saved);
  ASSERT_FALSE(before.empty());
  std::filesystem::remove(saved);
  LoadVelocity(Scans(2, "b"), ScriptedAnswer::Button(ScriptedAnswer::Cancel), false);
  ASSERT_EQ(GetNExpAllocated(), 2);

  ui().ClearLog();
  ui().PushCancel();
  Run(548);
  EXPECT_EQ(testing_support::ReadFile(saved), before);
  auto saves = ui().LogOf("savefile");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].text, data.File("run5/b00001.xp"));
  EXPECT_FALSE(std::filesystem::exists(data.File("run5/b00001.xp")));

  ui().ClearLog();
  ui().PushButton(Answer::Yes);  // save all data sets?
  ui().PushAnswer(ScriptedAnswer::Button(ScriptedAnswer::Ok));
  std::filesystem::remove(saved);
  Run(230);
  EXPECT_EQ(testing_support::ReadFile(saved), before);
  EXPECT_TRUE(std::filesystem::exists(data.File("run5/b00001.xp")));
}

// 239 with two experiments keeps asking after the first removal; the caption empties.
TEST_F(ExperimentCommandsTest, RemoveKeepsAskingUntilNoneIsLeft) {
  table_test::AddSets(1, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f}}, {{1, 2}});
  table_test::AddSets(2, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f}}, {{3, 4}});
  window->SetTitle("/data/config.velcaro");
  ui().PushText("2.5");
  ui().PushText("7");  // no experiment 7: asked again
  ui().PushText("1");
  Run(239);
  EXPECT_EQ(GetNExpAllocated(), 0);
  EXPECT_EQ(PromptsOf("REMOVE EXPERIMENT FROM ANALYSIS").size(), 3u);
  EXPECT_EQ(window->Title(), "");

  table_test::AddSets(1, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f}}, {{1, 2}});
  table_test::AddSets(2, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f}}, {{3, 4}});
  ui().ClearLog();
  ui().PushText("1");
  Run(239);  // then Cancel
  EXPECT_EQ(GetNExpAllocated(), 1);
  EXPECT_EQ(PromptsOf("REMOVE EXPERIMENT FROM ANALYSIS").size(), 2u);
  EXPECT_EQ(Slot(1)->ppAData[1][1], 3.0f);
}

// 956: with three, the answers 3 and 1 exchange experiments 1 and 3; two are exchanged unasked.
TEST_F(ExperimentCommandsTest, SwitchExperiments) {
  CExperiment* a = table_test::AddSets(1, SEDVELOCITY, ABSORBANCE, {{6.0f}}, {{1}});
  CExperiment* b = table_test::AddSets(2, SEDVELOCITY, ABSORBANCE, {{6.0f}}, {{2}});
  Run(956);
  EXPECT_EQ(Slot(1), b);
  EXPECT_EQ(Slot(2), a);
  EXPECT_TRUE(ui().LogOf("prompt").empty());

  CExperiment* c = table_test::AddSets(3, SEDVELOCITY, ABSORBANCE, {{6.0f}}, {{3}});
  ui().PushText("3");
  ui().PushText("1");
  Run(956);
  EXPECT_EQ(Slot(1), c);
  EXPECT_EQ(Slot(2), a);
  EXPECT_EQ(Slot(3), b);
  EXPECT_EQ(c->iExperimentNumber, 1);
  // Equal numbers or a number above the count change nothing.
  for (const char* second : {"2", "4"}) {
    ui().PushText("2");
    ui().PushText(second);
    Run(956);
    EXPECT_EQ(Slot(1), c);
    EXPECT_EQ(Slot(2), a);
  }
}

// 201: one editor launch with the chosen path as it is, blanks kept.
TEST_F(ExperimentCommandsTest, EditOpensTheChosenFileInTheEditor) {
  const std::string file = data.Write("my notes.xp", "x\n");
  ui().PushAnswer(ScriptedAnswer::WithFiles({file}));
  Run(201);
  auto editor = ui().LogOf("editor");
  ASSERT_EQ(editor.size(), 1u);
  EXPECT_EQ(editor[0].text, file);
  EXPECT_EQ(ui().LogOf("openfiles").back().caption, "Select File to Edit");
  EXPECT_TRUE(ui().LogOf("process").empty());

  ui().ClearLog();
  ui().SetEditorMissing(true);
  ui().PushAnswer(ScriptedAnswer::WithFiles({file}));
  Run(201);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(file), std::string::npos);
}

// 203: the fit lands as fit_<data file> and loads back as data equal to the fit; the noise
// answer 0 leaves it as it was; the partial-boundary question comes only for such fits and only
// after a chosen target.
TEST_F(ExperimentCommandsTest, SaveFitWritesFitFilesThatReloadAsData) {
  LoadVelocity(Scans(3), ScriptedAnswer::Button(ScriptedAnswer::Cancel));
  CExperiment* x = Slot(1);
  ASSERT_NE(x, nullptr);
  for (int f = 1; f <= x->NFILES; ++f)
    for (int k = 1; k <= x->NDAT[f]; ++k) x->ppAFit[f][k] = 0.25f + 0.001f * float(k);
  std::filesystem::create_directories(data.path() / "out");
  ui().ClearLog();
  ui().PushText(data.File("out/fit.DAT"));
  ui().PushText("0");
  Run(203);
  EXPECT_TRUE(Boxes().empty());
  const std::string fitFile = data.File("out/fit_a00001.RA1");
  ASSERT_TRUE(std::filesystem::exists(fitFile));
  EXPECT_EQ(PromptsOf("SAVE EXPERIMENT").front().rfind("add noise?", 0), 0u);

  // The fits written load back as a velocity experiment whose data are the fit.
  std::vector<std::string> fits;
  for (int f = 1; f <= x->NFILES; ++f)
    fits.push_back(data.File("out/fit_" + std::string(x->ppDataFileNames[f])));
  ui().PushAnswer(ScriptedAnswer::WithFiles(fits));
  ui().PushText("1");
  ui().PushCancel();  // the experiment's dialog
  ui().PushCancel();  // the next question
  Run(200);
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  ASSERT_NE(Slot(2), nullptr);
  const CExperiment& back = *Slot(2);
  ASSERT_EQ(back.NFILES, x->NFILES);
  for (int f = 1; f <= x->NFILES; ++f) {
    const int lo = x->pFitLeftLimInd[f], hi = x->pFitRightLimInd[f];
    ASSERT_EQ(back.NDAT[f], hi - lo + 1);
    for (int k = lo; k <= hi; ++k) {
      EXPECT_NEAR(back.ppRData[f][k - lo + 1], x->ppRData[f][k], 1e-4);
      EXPECT_NEAR(back.ppAData[f][k - lo + 1], x->ppAFit[f][k], 1e-5);
    }
  }
  RemoveExperiment(window.get(), 2);

  // Partial-boundary fit: asked after a chosen target, not after Cancel.
  x->bPartialBoundaryFit = true;
  ui().ClearLog();
  ui().PushCancel();
  Run(203);
  EXPECT_TRUE(Boxes().empty());
  ui().ClearLog();
  ui().PushText(data.File("out/pb.DAT"));
  ui().PushText("0");
  ui().PushButton(Answer::Yes);
  Run(203);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "SAVE EXPERIMENT: save partial boundary raw data set?"}));
  EXPECT_TRUE(std::filesystem::exists(data.File("out/f00001.RA1")));
}

// 252: the time-independent noise of the common grid, current and subtracted parts together,
// reloads as a scan of grid radii and total noise.
TEST_F(ExperimentCommandsTest, SaveTINoiseReloadsAsGridAndTotalNoise) {
  LoadVelocity(Scans(3), ScriptedAnswer::Button(ScriptedAnswer::Cancel));
  CExperiment* x = Slot(1);
  ASSERT_NE(x, nullptr);
  ASSERT_GT(x->nCommonGrid, 10);
  x->blocalFitTimeIndepNoise = true;
  const int g = x->nCommonGrid;
  experiment_storage::FreeVec(x->pCommonTIBaseline);
  experiment_storage::FreeVec(x->pCumCommonTIBaseline);
  x->pCommonTIBaseline = vector(1, g);
  x->pCumCommonTIBaseline = vector(1, g);
  for (int k = 1; k <= g; ++k) {
    x->pCommonTIBaseline[k] = 0.001f * float(k);
    x->pCumCommonTIBaseline[k] = 0.5f;
  }
  x->iCommonGridLeftLimInd = 3;
  x->iCommonGridRightLimInd = 8;
  ui().ClearLog();
  ui().PushText(data.File("TIN.rxx"));
  Run(252);
  auto saves = ui().LogOf("savefile");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].caption, "save time independent noise component as");
  EXPECT_EQ(saves[0].text, "TIN.rxx");
  const std::string file = data.File("TIN.RA1");
  ASSERT_TRUE(std::filesystem::exists(file));
  float* r = nullptr;
  float* v = nullptr;
  XLAPARAMETER header;
  int n = 0;
  ASSERT_EQ(LoadXLAFile(file.c_str(), &header, &n, &r, &v, nullptr, nullptr, 0.0f), 1);
  ASSERT_EQ(n, 6);
  for (int k = 1; k <= n; ++k) {
    EXPECT_NEAR(r[k], x->pCommonDataGrid[k + 2], 1e-4);
    EXPECT_NEAR(v[k], 0.5f + 0.001f * float(k + 2), 1e-5);
  }
  free_vector(r, 1, n);
  free_vector(v, 1, n);
  // Without the noise fit nothing is asked.
  x->blocalFitTimeIndepNoise = false;
  ui().ClearLog();
  Run(252);
  EXPECT_TRUE(ui().LogOf("savefile").empty());
}

struct MonteCarloCall {
  long iterations = -1;
  float level = 0;
  std::string path;
  bool add = false;
  int calls = 0;
};
MonteCarloCall gMonteCarloCall;

bool ObserveMonteCarlo(platform::AppWindow*, long iterations, float level, const char* path, bool add) {
  gMonteCarloCall = {iterations, level, path ? path : "", add, gMonteCarloCall.calls + 1};
  return true;
}

TEST_F(ExperimentCommandsTest, MonteCarloCommandHandsItsAnswersOn) {
  gMonteCarloCall = {};
  pMonteCarloRunner = ObserveMonteCarlo;
  Run(547);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Monte-Carlo Error Analysis: no data"}));

  CExperiment* s = table_test::AddSets(1, FLUORESCENCEBIND, FLUORQUENCHISOTHERM, {{1}}, {{1}});
  fit_test::CurveProblem problem = fit_test::StraightLine(1.1, 1.96);  // parameters that float
  ScopedFitProblem floating(problem);
  // Iterations of an earlier analysis lie beside the chosen file: adding to them is asked.
  data.Write("mc.dat-raw", "1.100000e+00\t1.960000e+00\t1.000000e+00\t\n");
  ui().ClearLog();
  ui().PushText("250.7");
  ui().PushText("0.95");
  ui().PushText(data.File("mc.dat"));
  ui().PushButton(Answer::Yes);
  Run(547);
  EXPECT_EQ(gMonteCarloCall.calls, 1);
  EXPECT_EQ(gMonteCarloCall.iterations, 250);
  EXPECT_FLOAT_EQ(gMonteCarloCall.level, 0.95f);
  EXPECT_EQ(gMonteCarloCall.path, data.File("mc.dat"));
  EXPECT_TRUE(gMonteCarloCall.add);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Monte-Carlo Error Analysis: Note: Precision of Monte-Carlo errors can be "
                         "limited by convergence of non-linear regression",
                         "Monte-Carlo Error Analysis: add to pre-existing iterations?"}));

  // Defaults after Cancel; the spectroscopy note for a floated extinction coefficient; no
  // earlier iterations beside mc2.dat, so adding to them is not asked.
  s->bVaryExtinctionCoeffB = true;
  ui().ClearLog();
  ui().PushCancel();
  ui().PushCancel();
  ui().PushText(data.File("mc2.dat"));
  Run(547);
  EXPECT_EQ(gMonteCarloCall.calls, 2);
  EXPECT_EQ(gMonteCarloCall.iterations, 1000);
  EXPECT_FLOAT_EQ(gMonteCarloCall.level, 0.68f);
  EXPECT_FALSE(gMonteCarloCall.add);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1],
            "Monte-Carlo Error Analysis: Note: in spectroscopy data, Monte-Carlo errors for "
            "extinction coefficients and concentration correction factors are not implemented");
  // Cancel of the file dialog runs nothing.
  ui().ClearLog();
  Run(547);
  EXPECT_EQ(gMonteCarloCall.calls, 2);
}

// Iterations the analysis cannot run are refused before the results file is asked for: no
// abort on 2147483648 or 1e10, no silent nothing on -5 or 0.95; the bounds themselves run.
TEST_F(ExperimentCommandsTest, MonteCarloIterationsOutsideTheirRangeAreRefused) {
  pMonteCarloRunner = ObserveMonteCarlo;
  table_test::AddSets(1, FLUORESCENCEBIND, FLUORQUENCHISOTHERM, {{1}}, {{1}});
  fit_test::CurveProblem problem = fit_test::StraightLine(1.1, 1.96);
  ScopedFitProblem floating(problem);
  const std::string refused = "Monte-Carlo Error Analysis: the number of iterations must lie "
                              "between 1 and 1000000";
  struct Case {
    const char* answer;
    long runs;  // iterations handed on; 0: refused
  } cases[] = {{"2147483648", 0}, {"1e10", 0}, {"1000001", 0}, {"-5", 0}, {"0.95", 0},
               {"1", 1},          {"1000000", 1000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    gMonteCarloCall = {};
    ui().ClearLog();
    ui().PushText(c.answer);
    if (c.runs > 0) {
      ui().PushText("0.68");
      ui().PushText(data.File("mc.dat"));
    }
    Run(547);
    if (c.runs == 0) {
      EXPECT_EQ(gMonteCarloCall.calls, 0);
      EXPECT_EQ(Boxes().back(), refused);
      EXPECT_TRUE(ui().LogOf("savefile").empty());
    } else {
      EXPECT_EQ(gMonteCarloCall.iterations, c.runs);
    }
    EXPECT_EQ(ui().PendingAnswers(), 0u);
  }
}

// With every parameter fixed, the fit and its statistics say so once and ask nothing further.
TEST_F(ExperimentCommandsTest, CommandsWithNoFloatingParameterSaySo) {
  pMonteCarloRunner = ObserveMonteCarlo;
  table_test::AddSets(1, FLUORESCENCEBIND, FLUORQUENCHISOTHERM, {{1}}, {{1}});
  fit_test::FunctionProblem fixed({}, [](const std::vector<double>&) { return 1.0; });
  ScopedFitProblem none(fixed);
  struct Case {
    int command;
    const char* caption;
  } cases[] = {{215, "FITTING"},
               {541, "ERROR ANALYSIS"},
               {574, "Confidence Search"},
               {547, "Monte-Carlo Error Analysis"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    gMonteCarloCall = {};
    ui().ClearLog();
    Run(c.command);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(c.caption) +
                                                 ": no parameter is floating - nothing to do"}));
    EXPECT_TRUE(ui().LogOf("prompt").empty());
    EXPECT_EQ(gMonteCarloCall.calls, 0);
    EXPECT_EQ(fixed.evaluations, 0);
  }
}

// A velocity load thinned to every second scan leaves later multi-speed loads whole.
TEST_F(ExperimentCommandsTest, VelocityThinningDoesNotThinOtherLoads) {
  const std::vector<std::string> scans = Scans(6);
  ui().PushAnswer(ScriptedAnswer::WithFiles(scans));
  ui().PushText("2");
  Run(200);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->NFILES, 3);
  RemoveAllData();
  ui().PushAnswer(ScriptedAnswer::WithFiles(Scans(6, "m")));
  Run(514);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->ExperimentType, MULTISEDEQ);
  EXPECT_EQ(Slot(1)->NFILES, 6);
  EXPECT_EQ(nskipfiles, 2);  // kept for the next velocity load
}

}  // namespace
