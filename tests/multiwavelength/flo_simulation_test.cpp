// Simulation mode of the fluorescence set: the common-grid data from entered concentrations,
// the scan files written (read back through the scan reader), the overwrite question, Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "distribution/mcd_plot.h"
#include "experiment/experiment.h"
#include "experiment/scan_file.h"
#include "multiwavelength/flo_run.h"
#include "multiwavelength/mwl_set.h"
#include "numeric/nrutil.h"
#include "platform/headless.h"
#include "shell/state.h"
#include "support/testing.h"
#include "flo_sample.h"

namespace {

using flo_test::Scans;

// Fixture with one experiment, one active fluorophore and two discrete species at 3 S and 7 S,
// each of stoichiometry 1. A run therefore has to give c1 × u1 + c2 × u2 plus noise, where c1 and
// c2 are the concentrations queued by Answer.
class FloSimulationTest : public eval_test::EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    x = flo_test::AddVelocity(1, 6, 50);
    flo_test::MakeFluorophores({1});
    flo_test::Fluorophore(1).pRateConstantsOn[1] = 2;
    flo_test::Fluorophore(1).pInfTimeSteadyStateOn[1] = 0.4f;
    // The solver reads the fluorophore's time course, so the rate and steady state must be set
    // before these reference signals are made.
    u1 = flo_test::UnitSignal(*x, 3.0f, 1);
    u2 = flo_test::UnitSignal(*x, 7.0f, 1);
    flo_test::SelectModel();
    flo_test::Discrete(1, 3.0f);
    flo_test::Discrete(2, 7.0f);
    MultiWLExtDisc[1][1] = MultiWLExtDisc[2][1] = 1;
    bMonoChromSimulationMode = true;
    ui().ClearLog();
  }
  void TearDown() override {
    CleanUpMCDPlot();
    EvaluationTest::TearDown();
  }
  // Answers 1 and 2, noise 0, then the save dialog.
  void Answer(bool save) {
    // Each run takes its answers in the order queued, so one call serves exactly one run. An
    // overwrite question follows the save dialog, and its button has to be pushed after this call.
    ui().PushText("1");
    ui().PushText("2");
    ui().PushText("0");
    if (save)
      ui().PushAnswer(platform::ScriptedAnswer::WithFiles({dir.File("anything.txt")}));
    else
      ui().PushCancel();
  }
  std::string ScanFile(int f) const {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.F00", f);
    return dir.File(name);
  }
  testing_support::TempDir dir;
  CExperiment* x = nullptr;
  Scans u1, u2;
};

TEST_F(FloSimulationTest, DataAndFilesHoldTheEnteredMixture) {
  Answer(true);
  flo_test::Run();
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  double top = 0;
  for (int f = 1; f <= x->NFILES; ++f)
    for (int j = 1; j <= x->nCommonGrid; ++j) {
      // The reference scans count from 0 and the experiment's arrays from 1: scan 3, point 20 is
      // compared with u1[2][19] + 2 × u2[2][19].
      const double truth = u1[size_t(f - 1)][size_t(j - 1)] + 2.0 * u2[size_t(f - 1)][size_t(j - 1)];
      top = std::max(top, truth);
      EXPECT_NEAR(x->ppACommonGridAbs[f][j], truth, 1e-4 * (1 + std::fabs(truth)));
    }
  // UnitSignal returns zeros when its solver fails. Without this check, all-zero references would
  // match all-zero data.
  EXPECT_GT(top, 1.0);
  CmwlXSet* set = ComputedMultiWLSet(1);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->MultiWLpNormalEquationsSolution[1], 1.0);
  EXPECT_EQ(set->MultiWLpNormalEquationsSolution[2], 2.0);
  for (int f = 1; f <= x->NFILES; ++f) {
    SCOPED_TRACE(f);
    XLAPARAMETER h;
    int n = 0;
    float *r = nullptr, *a = nullptr, *noise = nullptr;
    bool tok = false;
    ASSERT_EQ(LoadXLAFile(ScanFile(f).c_str(), &h, &n, &r, &a, &noise, &tok, 0), 1);
    EXPECT_EQ(h.ScanType, 'F');
    EXPECT_TRUE(tok);
    ASSERT_EQ(n, x->nCommonGrid);
    for (int j = 1; j <= n; ++j) {
      // The tolerances are half a unit in the fourth decimal for radii and in the sixth
      // significant digit for signals; 1e-30 keeps the latter above zero where the signal is 0.
      EXPECT_NEAR(r[j], x->pCommonDataGrid[j], 5e-5);
      EXPECT_NEAR(a[j], x->ppACommonGridAbs[f][j], 5e-6 * std::fabs(x->ppACommonGridAbs[f][j]) + 1e-30);
    }
    free_vector(r, 1, n);
    free_vector(a, 1, n);
    if (noise) free_vector(noise, 1, n);
  }
  EXPECT_FALSE(std::filesystem::exists(ScanFile(x->NFILES + 1)));
  // A file cut inside its type line is refused by the reader.
  const std::string text = testing_support::ReadFile(ScanFile(1));
  // Keeps the first line, its newline and three characters of the second. The temporary stream
  // closes at the end of the statement, so the reader finds the shortened file on disk.
  std::ofstream(ScanFile(1), std::ios::trunc) << text.substr(0, text.find('\n') + 4);
  XLAPARAMETER h;
  int n = 0;
  float *r = nullptr, *a = nullptr;
  std::string why;
  EXPECT_EQ(LoadXLAFile(ScanFile(1).c_str(), &h, &n, &r, &a, nullptr, nullptr, 0, &why), 0);
  EXPECT_FALSE(why.empty());
}

TEST_F(FloSimulationTest, CancelAndRefusedOverwriteWriteNothing) {
  Answer(false);
  flo_test::Run();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // Cancelling the dialog stops only the writing: the simulated data are already in the common
  // grid.
  EXPECT_NEAR(x->ppACommonGridAbs[3][20], u1[2][19] + 2 * u2[2][19], 1e-4);

  // Only scan 2 has an earlier file. That scan 1's is still absent after No shows that the
  // question comes before the first write.
  std::ofstream(ScanFile(2)) << "earlier file\n";
  Answer(true);
  ui().PushButton(platform::Answer::No);
  flo_test::Run();
  EXPECT_EQ(Messages(), std::vector<std::string>{"overwrite existing files?"});
  EXPECT_EQ(testing_support::ReadFile(ScanFile(2)), "earlier file\n");
  EXPECT_FALSE(std::filesystem::exists(ScanFile(1)));

  Answer(true);
  ui().PushButton(platform::Answer::Yes);
  flo_test::Run();
  EXPECT_NE(testing_support::ReadFile(ScanFile(2)), "earlier file\n");
  EXPECT_TRUE(std::filesystem::exists(ScanFile(x->NFILES)));
}

}  // namespace
