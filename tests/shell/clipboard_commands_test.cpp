// The Copy menu's commands as a user gives them: the experiment asked by number, the table of its
// layout read back from the clipboard, the noise tables, the distribution and prior tables of the
// multi-signal models, and the local rms report opened in the editor.
#include <string>
#include <vector>

#include "distribution/state.h"
#include "distribution/grid.h"
#include "distribution/mcd_lists.h"
#include "model/state.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "platform/message_loop.h"
#include "platform/message_queue.h"
#include "shell/clipboard_tables.h"
#include "shell_fixture.h"
#include "support/mcd_settings.h"
#include "support/scan_experiments.h"
#include "table_experiments.h"

namespace {

using table_test::AddSets;
using table_test::IVec;
using table_test::SetLimits;
using table_test::SetTable;
using table_test::Vec;

std::string ClipboardLine(float a, float b) {
  return ClipboardNumber(a) + "\t" + ClipboardNumber(b) + "\n";
}

class ClipboardCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
    ui().ClearLog();
  }
  void Run(int id) {
    window->Post(platform::CommandMsg(window->Id(), id));
    int code = 0;
    platform::ProcessPendingMessages(&code);
  }
  std::string Clip() { return ui().ClipboardText(); }
  size_t Copies() { return ui().LogOf("clipboard").size(); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> t;
    for (const auto& e : ui().LogOf("messagebox")) t.push_back(e.caption + ": " + e.text);
    return t;
  }
};

// Two velocity experiments; "Data Set #" is truncated, and numbers naming no experiment are
// refused with "invalid data set #".
TEST_F(ClipboardCommandsTest, DataSetNumberChoosesTheExperiment) {
  AddSets(1, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f}}, {{0.1f, 0.2f}});
  CExperiment* two = AddSets(2, SEDVELOCITY, ABSORBANCE, {{6.0f, 6.1f, 6.2f}, {6.0f, 6.1f}},
                             {{1, 2, 3}, {4, 5}});
  SetTable(two->ppAFit, {{1.5f, 2.5f, 3.5f}, {4.5f, 5.5f}});
  ui().PushText("2.9");
  Run(258);
  EXPECT_EQ(Clip(), "6\t1\t6\t4\n6.1\t2\t6.1\t5\n6.2\t3\t0\t0\n");
  ui().PushText("2");
  Run(259);
  EXPECT_EQ(Clip(), "6\t1.5\t6\t4.5\n6.1\t2.5\t6.1\t5.5\n6.2\t3.5\t0\t0\n");
  auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].caption, "COPY DATA TABLE");
  EXPECT_EQ(prompts[1].caption, "COPY FIT DATA TABLE");
  EXPECT_TRUE(Boxes().empty());

  for (const char* answer : {"31", "0", "3"}) {
    SCOPED_TRACE(answer);
    ui().ClearLog();
    ui().PushText(answer);
    Run(260);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Data Analysis: invalid data set #"}));
    EXPECT_EQ(Copies(), 0u);
    EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
  }
  // Cancel ends without a message.
  ui().ClearLog();
  Run(258);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Copies(), 0u);
}

// The layouts: isotherm points with the exclusion mask, the fit table's smooth curves, one x
// column for interference data, and the error bars replacing the data table.
TEST_F(ClipboardCommandsTest, LayoutsOfTheExperimentKinds) {
  CExperiment* iso = AddSets(1, ISOTHERM, SWISOTHERMDATA, {{0, 0, 0}}, {{0.1f, 0.2f, 0.3f}});
  iso->ppCAData = table_test::Table({{1, 2, 3}});
  iso->ppCBData = table_test::Table({{0, 0, 0}});
  iso->ppPrettyCAData = table_test::Table({{1, 3}});
  iso->ppPrettyCBData = table_test::Table({{0, 0}});
  iso->ppPrettyFit = table_test::Table({{0.15f, 0.35f}});
  iso->PrettyNDAT = IVec({2});
  iso->piMaskExcludedIsothermDataPoints = IVec({1, 0, 1});
  SetTable(iso->ppAFit, {{0.11f, 0.21f, 0.31f}});
  Run(258);
  EXPECT_EQ(Clip(), "1\t0\t0.1\n3\t0\t0.3\n");
  ui().PushButton(platform::Answer::Yes);
  Run(259);
  EXPECT_EQ(Clip(), "1\t0\t0.15\n3\t0\t0.35\n");
  ui().PushButton(platform::Answer::No);
  Run(259);
  EXPECT_EQ(Clip(), "1\t0\t0.11\n3\t0\t0.31\n");
  EXPECT_EQ(ui().LogOf("messagebox").back().text,
            "pretty curves? (otherwise for discrete data points)");
  EXPECT_EQ(ui().LogOf("messagebox").back().caption, "MAKE DLS DATA");
  // More than three components: nothing is copied.
  iso->PCIsoNComp = 4;
  ui().ClearLog();
  Run(258);
  EXPECT_EQ(Copies(), 0u);
  RemoveAllData();

  // Interference scans: one x column (the first scan's), then a column per scan.
  CExperiment* ip = AddSets(1, SEDVELOCITY, INTERFERENCE, {{6.0f, 6.1f, 6.2f}, {6.0f, 6.1f, 6.2f}},
                            {{1, 2, 3}, {4, 5, 6}});
  SetLimits(ip, {2, 2}, {3, 3});
  Run(258);
  EXPECT_EQ(Clip(), "6.1\t2\t5\n6.2\t3\t6\n");
  // With partial-boundary fitting the residual table goes per scan.
  ip->bPartialBoundaryFit = true;
  SetTable(ip->ppARes, {{0, 0.5f, -0.5f}, {0, 0.25f, -0.25f}});
  Run(260);
  EXPECT_EQ(Clip(), "6.1\t0.5\t6.1\t0.25\n6.2\t-0.5\t6.2\t-0.25\n");
  RemoveAllData();

  // One data file weighted by its confidence limits: the error bars after the data table.
  CExperiment* w = AddSets(1, ITC, TITRATION, {{0.5f, 1.0f}}, {{-3, -1}});
  w->bWeightWithDataConfidenceLimit = true;
  w->ppADataConfidenceLimitDown = table_test::Table({{-3.5f, -1.5f}});
  w->ppADataConfidenceLimitUp = table_test::Table({{-2.5f, -0.5f}});
  ui().ClearLog();
  ui().PushButton(platform::Answer::Yes);
  Run(258);
  ASSERT_EQ(Copies(), 2u);
  EXPECT_EQ(ui().LogOf("clipboard")[0].text, "0.5\t-3\n1\t-1\n");
  EXPECT_EQ(Clip(), "-3.5\t-2.5\n-1.5\t-0.5\n");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "COPY DATA TABLE: copy now error bars into clipboard? (please paste "
                         "current contents first)"}));
}

// The radially-invariant noise in time order; after subtracting the noise from the raw data the
// current noise is zero (it moved to the cumulative arrays). The time-invariant table runs over
// the common grid's window.
TEST_F(ClipboardCommandsTest, NoiseTablesBeforeAndAfterSubtraction) {
  eval_test::ScanLayout layout = eval_test::CellLayout(SEDVELOCITY, 5.9f, 7.2f, 3, 50000, 600, 12);
  layout.type = INTERFERENCE;
  CExperiment* x = eval_test::AddScanExperiment(1, layout, [](int f, int j) { return 0.1f * f + 0.01f * j; });
  ASSERT_NE(x->pCommonDataGrid, nullptr);
  const int g = x->nCommonGrid;
  x->blocalFitRINoise = x->blocalFitTimeIndepNoise = true;
  for (float** p : {&x->pCommonRIBaseline, &x->pCumCommonRIBaseline, &x->pCommonTIBaseline,
                    &x->pCumCommonTIBaseline})
    experiment_storage::FreeVec(*p);
  x->pCommonRIBaseline = Vec({0.5f, 0.25f, 0.125f});
  x->pCumCommonRIBaseline = Vec({0, 0, 0});
  std::vector<float> ti, zeros;
  for (int k = 1; k <= g; ++k) {
    ti.push_back(0.001f * float(k));
    zeros.push_back(0);
  }
  x->pCommonTIBaseline = Vec(ti);
  x->pCumCommonTIBaseline = Vec(zeros);
  x->CTIMEORDER[1] = 3;  // the third scan came first
  x->CTIMEORDER[3] = 1;
  x->iCommonGridLeftLimInd = 2;
  x->iCommonGridRightLimInd = 3;

  Run(261);
  EXPECT_EQ(Clip(), "1800\t0.125\n1200\t0.25\n600\t0.5\n");
  Run(262);
  EXPECT_EQ(Clip(), ClipboardLine(x->pCommonDataGrid[2], 0.002f) +
                        ClipboardLine(x->pCommonDataGrid[3], 0.003f));

  x->SubtractTIRIfromRawData();
  Run(261);
  EXPECT_EQ(Clip(), "1800\t0\n1200\t0\n600\t0\n");

  // Without the noise fit nothing is copied.
  x->blocalFitRINoise = false;
  ui().ClearLog();
  Run(261);
  EXPECT_EQ(Copies(), 0u);
}

// Multi-signal distributions: a segment answered Yes asks for a signal once per signal of the
// set; signals and sets that were not computed copy nothing, with a message.
TEST_F(ClipboardCommandsTest, MultiSignalDistributionAsksPerSignal) {
  AddSets(1, SEDVELOCITY, ABSORBANCE, {{6.0f}}, {{1}});
  bMultiWLContiDisc = true;
  gNSETS = 1;
  gNMULTIWLVEL = 2;
  // Segment 1 of two points at s = 1 and 2 S, built as a run builds it; its molar masses set to
  // round values for the table.
  mcd_test::SetSegment(1, 2, 1, 2);
  MakeGlobalMCDLists();
  ASSERT_EQ(MCDSegmentPoints(1), 2);
  MCDcont1M[1] = 10000;
  MCDcont1M[2] = 20000;
  CmwlXSet set;
  set.AllocateMultiWLGlobalData();
  ASSERT_EQ(set.MultiWLncont1alloc, 2);
  const float amounts[3][3] = {{}, {0, 0.5f, 0.25f}, {0, 0.75f, 0.125f}};
  for (int c = 1; c <= 2; ++c)
    for (int j = 1; j <= 2; ++j) set.MultiWLCont1Concs[c][j] = amounts[c][j];
  std::vector<CmwlXSet*> sets{nullptr, &set, nullptr};
  ppmwlXSets = sets.data();

  ui().PushButton(platform::Answer::Yes);
  ui().PushText("2");
  ui().PushText("1");
  Run(274);
  auto copies = ui().LogOf("clipboard");
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].text, "1\t10000\t0.75\n2\t20000\t0.125\n");
  EXPECT_EQ(copies[1].text, "1\t10000\t0.5\n2\t20000\t0.25\n");
  auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].text.rfind("WL or Chromophore #\n1", 0), 0u) << prompts[0].text;
  EXPECT_EQ(prompts[1].text.rfind("WL or Chromophore #\n2", 0), 0u) << prompts[1].text;

  // A signal that was not computed.
  ui().ClearLog();
  ui().PushButton(platform::Answer::Yes);
  ui().PushText("3");
  ui().PushText("2");
  Run(274);
  ASSERT_EQ(Copies(), 1u);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "COPY DISTRIBUTION TABLE: copy continuous segment 1 to clipboard?",
                         "Data Analysis: no computed WL or chromophore #3"}));

  // A set that was not computed.
  gNSETS = 2;
  ui().ClearLog();
  ui().PushText("2");
  Run(274);
  EXPECT_EQ(Copies(), 0u);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Data Analysis: no computed Multi-WL set #2"}));

  // The prior of the segment: the map of the chosen signal as a third column.
  gNSETS = 1;
  std::vector<double> prior{0, 0.5, 1.5};
  MapPriorProbMWLSeg12P = prior.data();
  ui().ClearLog();
  ui().PushButton(platform::Answer::Yes);
  ui().PushText("2");
  ui().PushCancel();
  Run(127);
  ASSERT_EQ(Copies(), 1u);
  EXPECT_EQ(Clip(), "1\t10000\t0.5\n2\t20000\t1.5\n");
}

// The six-column distribution table of the other models, and nothing without a distribution.
TEST_F(ClipboardCommandsTest, ContinuousDistributionTable) {
  AddSets(1, SEDVELOCITY, ABSORBANCE, {{6.0f}}, {{1}});
  Run(274);
  EXPECT_EQ(Copies(), 0u);
  // A result of two grid points, made as a run makes it.
  nDistribSpecies = 2;
  ASSERT_TRUE(AllocateDistributionData());
  const float values[6][2] = {{1, 2},       {1e-7f, 5e-8f}, {15000, 42000},
                              {1.2f, 1.3f}, {2.5f, 3.5f},   {0.01f, 0.02f}};
  float* arrays[6] = {pSArray, pDArray, pMArray, pFF0Array, pRhArray, pDistributionArray};
  for (int a = 0; a < 6; ++a)
    for (int j = 1; j <= 2; ++j) arrays[a][j] = values[a][j - 1];
  Run(274);
  EXPECT_EQ(Clip(), "1\t1e-07\t15000\t1.2\t2.5\t0.01\n2\t5e-08\t42000\t1.3\t3.5\t0.02\n");
  Run(127);
  EXPECT_EQ(Copies(), 2u);
  // A resolution raised since the run: the table still holds the two points the result has.
  nDistribSpecies = 2000;
  Run(274);
  EXPECT_EQ(Clip(), "1\t1e-07\t15000\t1.2\t2.5\t0.01\n2\t5e-08\t42000\t1.3\t3.5\t0.02\n");
  nDistribSpecies = 2;
}

// The local rms report is written to the temporary folder and opened once in the editor.
TEST_F(ClipboardCommandsTest, LocalRmsReportOpensInEditor) {
  eval_test::ScanLayout layout = eval_test::CellLayout(SEDVELOCITY, 5.9f, 7.2f, 2, 50000, 600, 12);
  eval_test::AddScanExperiment(1, layout, [](int f, int j) { return 0.1f * f + 0.01f * j; });
  Run(883);
  const auto editor = ui().LogOf("editor");
  ASSERT_EQ(editor.size(), 1u);
  EXPECT_EQ(editor[0].text, TempFolder() + "localrmsd.txt");
  EXPECT_FALSE(testing_support::ReadFile(TempFolder() + "localrmsd.txt").empty());
  EXPECT_TRUE(Boxes().empty());
  // Without an editor the user is told so.
  ui().SetEditorMissing(true);
  Run(883);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("localrmsd.txt"), std::string::npos);
}

// The heat contributions need the species display; without its arrays nothing is copied and
// the arrow cursor stays.
TEST_F(ClipboardCommandsTest, HeatContributionsNeedTheirArrays) {
  AddSets(1, ITC, TITRATION, {{0.5f, 1.0f}}, {{-3, -1}});
  bVisualizeFreeComplex = true;
  Run(129);
  EXPECT_EQ(Copies(), 0u);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
}

}  // namespace
