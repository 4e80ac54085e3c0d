// Scan output: when scans are due, the piecewise snapshot of a moving absorbance scanner, the
// output modes, the keyboard, the progress text, the live curves of the scans (and of the second
// component) by species number, serially and from list workers, the second component's scan
// files and the debug file.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <filesystem>
#include <string>

#include "experiment/scan_file.h"
#include "lamm/state.h"
#include "lamm_rig.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/metafile.h"
#include "platform/window.h"
#include "plot/winplot.h"
#include "shell/state.h"
#include "support/drawn_lines.h"
#include "support/testing.h"

using lamm_test::LammRig;
using testing_support::DrawnLine;
using testing_support::LinesDrawn;

namespace {

// The live curves' colours by species number.
constexpr platform::Color kLivePurple = platform::Rgb(150, 0, 150);
constexpr platform::Color kLiveGreen = platform::Rgb(0, 255, 0);
constexpr platform::Color kLiveBlue = platform::Rgb(0, 0, 255);
constexpr platform::Color kLiveTeal = platform::Rgb(0, 150, 150);
constexpr platform::Color kLiveBlack = platform::Rgb(0, 0, 0);

// An experiment's data plot over 6.0 .. 7.2 cm and -0.5 .. 1.5 in signal: canvas x = 500 r -
// 2900 (frame 100 .. 700), y = 450 - 300 signal (frame 600 .. 0).
std::unique_ptr<CWINPlot> LiveCurvePlot() {
  auto p = std::make_unique<CWINPlot>();
  p->XRMin = 100;
  p->XRMax = 700;
  p->YODMax = 0;
  p->YODMin = 600;
  p->abb11 = 500;
  p->abb01 = -2900;
  p->abb22 = -300;
  p->abb02 = 450;
  p->RMin = 6.0f;
  p->RMax = 7.2f;
  p->ODMin = -0.5f;
  p->ODMax = 1.5f;
  return p;
}

class ScanOutputTest : public testing_support::VelcaroTest {
 protected:
  // A loaded solver on a 241-node grid (6.0 .. 7.2 cm, 0.005 cm) holding c = r - 6.
  std::unique_ptr<CLammIdeal> Ready(LammRig& rig) {
    auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
    L->CLnGridSize = 241;
    EXPECT_TRUE(L->CLInitializeIterationVectors());
    for (int i = 1; i <= 241; ++i) L->CLFree[i] = L->CLGrid[i] - 6.0;
    L->CLResetEvolutionState();
    return L;
  }
  static void Step(CLammIdeal& L, double t) {
    L.CLElapsedTime = t;
    L.CLEachIterationOutput(0.5);
  }
};

TEST_F(ScanOutputTest, ScansAreWrittenWhenTheirTimeIsReached) {
  LammRig rig({{1000, 50000}, {2000, 50000}}, 50, 6.1f, 7.1f);
  for (int j = 1; j <= 50; ++j) rig.rows()[1][j] = -1;
  auto L = Ready(rig);
  EXPECT_DOUBLE_EQ(L->CLtimert, 1000);
  Step(*L, 999);  // a second early: nothing
  EXPECT_EQ(L->CLnextcurve, 1);
  EXPECT_EQ(rig.rows()[1][10], -1);
  Step(*L, 1000);
  for (int j = 1; j <= 50; ++j) EXPECT_NEAR(rig.rows()[1][j], rig.radii()[j] - 6.0f, 1e-6);
  EXPECT_EQ(L->CLnextcurve, 2);
  EXPECT_DOUBLE_EQ(L->CLnextcurvetime, 2000);
  EXPECT_DOUBLE_EQ(L->CLtimert, 2000);
  EXPECT_EQ(L->CLtimeron, 1);
  EXPECT_EQ(L->CLrunning, 1);
  Step(*L, 2000);
  EXPECT_EQ(L->CLrunning, 0);  // last scan written: the evolution ends
  EXPECT_NEAR(rig.rows()[2][50], 1.1f, 1e-6);

  auto eq = Ready(rig);
  eq->CLbRunToEquilibrium = true;
  Step(*eq, 1000);
  Step(*eq, 2000);
  EXPECT_EQ(eq->CLrunning, 1);
  EXPECT_EQ(eq->CLtimeron, 0);
  EXPECT_DOUBLE_EQ(eq->CLnextcurvetime, 1e8);
}

TEST_F(ScanOutputTest, ScansFollowTheTimeOrderAndTheTimeOffset) {
  LammRig rig({{2000, 50000}, {1000, 50000}}, 20, 6.1f, 7.1f);
  int order[3] = {0, 2, 1};
  auto L = Ready(rig);
  L->CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 20, nullptr,
                           nullptr, false, order, 2, 1, true, true, false, 0, false, 0, false);
  L->CLAbsOffsetTime = 5;
  L->CLResetEvolutionState();
  EXPECT_DOUBLE_EQ(L->CLnextcurvetime, 1005);  // file 2 first
  for (int i = 1; i <= 241; ++i) L->CLFree[i] = 3;
  Step(*L, 1005);
  EXPECT_EQ(rig.rows()[2][5], 3);
  EXPECT_EQ(rig.rows()[1][5], 0);
  EXPECT_DOUBLE_EQ(L->CLnextcurvetime, 2005);
}

// An absorbance scanner at 2.43 cm/min crosses the 1.2 cm column in 29.6 s: with 100 pieces the
// snapshot is taken at the scan time and every 0.296 s after, each piece covering the radii the
// scanner passed; the row is written once, after the last piece. With a solution equal to the
// time, every radius shows about the moment the scanner reached it.
TEST_F(ScanOutputTest, AbsorbanceScannerSnapshotIsAssembledWhileTheScannerMoves) {
  LammRig rig({{1000, 50000}}, 60, 6.0f, 7.2f);
  auto L = Ready(rig);
  L->CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 60, nullptr,
                           nullptr, false, nullptr, 1, 1, true, true, true, 2.43f, false, 0, true);
  L->CLResetEvolutionState();
  for (int j = 1; j <= 60; ++j) rig.rows()[1][j] = -1;
  const double v = double(2.43f) / 60, delta = (7.2 - 6.0) / v / 100;  // velocity kept in float
  double t = 1000;
  int calls = 0;
  while (L->CLrunning && calls < 1000) {
    for (int i = 1; i <= 241; ++i) L->CLFree[i] = t;
    Step(*L, t);
    ++calls;
    if (L->CLrunning) {
      EXPECT_EQ(rig.rows()[1][30], -1) << "written before the last piece, call " << calls;
      EXPECT_EQ(L->CLtimeron, 1);
      EXPECT_NEAR(L->CLtimert, 1000 + (calls + 1) * delta, 1e-9);
      t = L->CLtimert;  // the evolution lands on each piece time
    }
  }
  EXPECT_EQ(calls, 100);
  EXPECT_NEAR(t, 1000 + 100 * delta, 1e-9);
  for (int j = 1; j <= 60; ++j) {
    const double r = rig.radii()[j];
    const double passed = 1000 + (r - 6.0) / v;
    EXPECT_NEAR(rig.rows()[1][j], passed, delta * 1.01 + 0.125) << r;  // grid spacing 0.005 cm
  }

  // Two or fewer pieces: the snapshot is taken at once.
  auto once = Ready(rig);
  once->CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 60,
                              nullptr, nullptr, false, nullptr, 1, 1, true, true, true, 2.43f,
                              false, 0, true);
  once->CLNumberOfScanTimeUpdates = 2;
  once->CLResetEvolutionState();
  Step(*once, 1000);
  EXPECT_EQ(once->CLrunning, 0);
}

TEST_F(ScanOutputTest, AddingAndPerScanModesWriteTemporaryRows) {
  LammRig rig({{1000, 50000}, {2000, 50000}}, 30, 6.1f, 7.1f);
  for (int j = 1; j <= 30; ++j) rig.rows()[1][j] = rig.rows()[2][j] = 1;
  auto add = Ready(rig);
  add->CLSetAddingMode(true);
  Step(*add, 1000);
  Step(*add, 2000);
  EXPECT_EQ(rig.rows()[1][30], 1);  // untouched until the rows are added
  EXPECT_NEAR(add->CLpptmpOutputArray[1][30], 1.1f, 1e-6);
  add->CLAddTemporaryRows();
  EXPECT_NEAR(rig.rows()[1][30], 2.1f, 1e-6);

  // Per-scan radii: scan 2 on its own 10 radii.
  float* own = vector(1, 10);
  for (int j = 1; j <= 10; ++j) own[j] = 6.5f + 0.05f * float(j);
  float* radii[3] = {nullptr, rig.radii(), own};
  int counts[3] = {0, 30, 10};
  auto var = Ready(rig);
  var->CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), nullptr, 0, radii,
                             counts, false, nullptr, 2, 1, true, true, false, 0, false, 0, false);
  var->CLResetEvolutionState();
  Step(*var, 1000);
  Step(*var, 2000);
  for (int j = 1; j <= 10; ++j) EXPECT_NEAR(var->CLpptmpOutputArray[2][j], own[j] - 6.0f, 1e-6);
  free_vector(own, 1, 10);
}

TEST_F(ScanOutputTest, KeyPressEndsTheEvolutionAfterTheDueScan) {
  LammRig rig({{1000, 50000}, {2000, 50000}}, 20, 6.1f, 7.1f);
  platform::Window win;
  auto L = Ready(rig);
  win.Post(platform::KeyDownMsg(0, 'A'));
  win.Post(platform::KeyUpMsg(0, 'A'));
  Step(*L, 500);  // no scan due: the key waits
  EXPECT_EQ(L->CLrunning, 1);
  Step(*L, 1000);
  EXPECT_EQ(L->CLrunning, 0);
  EXPECT_TRUE(L->CLINTERRUPT);
  EXPECT_NEAR(rig.rows()[1][20], 1.1f, 1e-6);  // the due scan is still written

  auto worker = Ready(rig);
  worker->CLINOWNTHREAD = true;  // worker threads read no keys
  win.Post(platform::KeyDownMsg(0, 'A'));
  win.Post(platform::KeyUpMsg(0, 'A'));
  Step(*worker, 1000);
  EXPECT_EQ(worker->CLrunning, 1);
  EXPECT_FALSE(worker->CLINTERRUPT);
}

TEST_F(ScanOutputTest, ProgressTextOnlyForInteractiveRuns) {
  LammRig rig({{1000, 50000}, {2000, 50000}}, 20, 6.1f, 7.1f);
  platform::Window win;
  auto L = Ready(rig);
  L->CLpExWind = &win;
  L->CLbSimulationOutput = true;
  Step(*L, 500);
  EXPECT_EQ(ui().DirectDrawing(win.Id()).Count<platform::op::TextOut>(), 0u);  // optimising
  L->CLbInOptimization = L->CLbInContiOpt = false;
  L->CLNumberOfIterations = 42;
  Step(*L, 500);
  std::vector<std::pair<int, std::string>> texts;
  for (const auto& op : ui().DirectDrawing(win.Id()).ops)
    if (const auto* t = std::get_if<platform::op::TextOut>(&op)) texts.push_back({t->p.y, t->text});
  const std::vector<std::pair<int, std::string>> want = {{70, "dt = 1.000000 sec  "},
                                                         {90, "#it = 42   "},
                                                         {110, "t = 500 sec  "},
                                                         {130, "ri=0.500000  "}};
  EXPECT_EQ(texts, want);
  ui().ClearDirectDrawing(win.Id());
  L->CLSimNumber = 3;
  L->CLThreadNumber = 2;
  L->CLSimInfoDisplay(10, 30);
  const auto mf = ui().DirectDrawing(win.Id());
  ASSERT_EQ(mf.ops.size(), 1u);
  EXPECT_EQ(std::get<platform::op::TextOut>(mf.ops[0]).text,
            "solving Lamm equation #3 for s = 4.400 S, D=6.000e-07 cm^2/sec [Thread 2]      ");
}

// Each scan written by an interactive run is drawn at once as a line of the data plot: the row
// just written, in the colour of the species number (1 purple, 2 green, 3 blue, 4 teal, any
// other black); the second component, where asked, in blue for the first species only. Nothing
// is drawn during fits, without a plot or a window, or without simulation output.
TEST_F(ScanOutputTest, LiveCurveOfEachScanInTheColourOfItsSpeciesNumber) {
  LammRig rig({{1000, 50000}}, 50, 6.1f, 7.1f);
  platform::Window win;
  auto plot = LiveCurvePlot();
  auto interactive = [&](int sim) {
    auto L = Ready(rig);
    L->CLpExWind = &win;
    L->CLpDataPlot = plot.get();
    L->CLbSimulationOutput = true;
    L->CLbInOptimization = L->CLbInContiOpt = false;
    L->CLSimNumber = sim;
    return L;
  };
  const platform::Color colours[] = {kLivePurple, kLiveGreen, kLiveBlue,
                                     kLiveTeal,   kLiveBlack, kLiveBlack};
  for (int sim = 1; sim <= 6; ++sim) {
    SCOPED_TRACE(sim);
    ui().ClearDirectDrawing(win.Id());
    auto L = interactive(sim);
    Step(*L, 1000);
    const std::vector<DrawnLine> lines = LinesDrawn(ui().DirectDrawing(win.Id()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, colours[sim - 1]);
    EXPECT_EQ(lines[0].segments, 49);
    // It starts at the first radius with the value just written there (c = r - 6).
    EXPECT_EQ(lines[0].first.x, plot->RToX(6.1f));
    EXPECT_EQ(lines[0].first.y, plot->ODToY(rig.rows()[1][1]));
    EXPECT_NEAR(rig.rows()[1][1], 0.1f, 1e-6);
  }

  struct Quiet {
    const char* why;
    void (*change)(CLammIdeal&);
  };
  const Quiet quiet[] = {
      {"fit", [](CLammIdeal& L) { L.CLbInOptimization = true; }},
      {"distribution fit", [](CLammIdeal& L) { L.CLbInContiOpt = true; }},
      {"no plot", [](CLammIdeal& L) { L.CLpDataPlot = nullptr; }},
      {"no window", [](CLammIdeal& L) { L.CLpExWind = nullptr; }},
      {"no output", [](CLammIdeal& L) { L.CLbSimulationOutput = false; }},
  };
  for (const Quiet& q : quiet) {
    ui().ClearDirectDrawing(win.Id());
    auto L = interactive(1);
    q.change(*L);
    Step(*L, 1000);
    EXPECT_TRUE(LinesDrawn(ui().DirectDrawing(win.Id())).empty()) << q.why;
    EXPECT_NEAR(rig.rows()[1][1], 0.1f, 1e-6) << q.why;  // the scan is written all the same
  }

  for (int sim : {1, 2}) {
    ui().ClearDirectDrawing(win.Id());
    auto L = interactive(sim);
    L->CLSedimentSecondComponent = L->CLPlotSecondComponent = true;
    L->CLC2nGridSize = 30;
    ASSERT_TRUE(L->CLSecondComponentInitializeIterationVectors());
    for (int i = 1; i <= 30; ++i) L->CLC2Free[i] = 0.5;
    Step(*L, 1000);
    const std::vector<DrawnLine> lines = LinesDrawn(ui().DirectDrawing(win.Id()));
    ASSERT_EQ(lines.size(), sim == 1 ? 2u : 1u) << sim;
    EXPECT_EQ(lines[0].colour, sim == 1 ? kLivePurple : kLiveGreen);
    if (sim == 1) {
      EXPECT_EQ(lines[1].colour, kLiveBlue);
      EXPECT_EQ(lines[1].segments, 29);
      EXPECT_EQ(lines[1].first.y, plot->ODToY(0.5f));
    }
  }
}

// A list with simulation output outside fits draws every scan of every item in the item's
// colour, serially and from worker threads alike (the workers hand their drawing to the window
// thread's queue; the headless backend draws at once, one recording at a time).
TEST_F(ScanOutputTest, ListItemsOnThreadsDrawTheScansOfEachItemInItsColour) {
  const int items = 5, scans = 2, points = 40;
  LammRig rig({{1500, 50000}, {3000, 50000}}, points, 6.1f, 7.1f);
  platform::Window win;
  auto plot = LiveCurvePlot();
  auto tmpl = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  tmpl->CLSetOutputParameters(&win, plot.get(), rig.headers(), rig.rows(), rig.radii(), points,
                              nullptr, nullptr, true, nullptr, scans, 1, false, false, false, 0,
                              false, 0, false);
  std::vector<double> s(items + 1), D(items + 1);
  std::vector<float**> rows(items + 1, nullptr);
  for (int i = 1; i <= items; ++i) {
    s[size_t(i)] = 2.0 * i;
    D[size_t(i)] = 6e-7;
    rows[size_t(i)] = matrix(1, scans, 1, points);
  }
  auto colourCounts = [&] {
    std::map<platform::Color, int> n;
    for (const DrawnLine& l : LinesDrawn(ui().DirectDrawing(win.Id()))) ++n[l.colour];
    return n;
  };
  const std::map<platform::Color, int> want = {{kLivePurple, scans},
                                                {kLiveGreen, scans},
                                                {kLiveBlue, scans},
                                                {kLiveTeal, scans},
                                                {kLiveBlack, scans}};

  ui().ClearDirectDrawing(win.Id());
  ASSERT_EQ(tmpl->CLRunList(items, s.data(), D.data(), 0.73f, rows.data(), rig.radii(), points,
                            nullptr, nullptr),
            0);
  EXPECT_EQ(colourCounts(), want);
  for (int threads : {2, 3}) {
    iNUMBEROFLAMMTHREADS = threads;
    ui().ClearDirectDrawing(win.Id());
    ASSERT_EQ(tmpl->CLRunMTList(items, s.data(), D.data(), 0.73f, rows.data(), rig.radii(),
                                points, nullptr, nullptr),
              0);
    EXPECT_EQ(colourCounts(), want) << threads << " threads";
  }
  for (int i = 1; i <= items; ++i) free_matrix(rows[size_t(i)], 1, scans, 1, points);
}

TEST_F(ScanOutputTest, RadialResolutionAveragesTransmissions) {
  CLammIdeal L;
  const int n = 41;
  float r[n + 1], a[n + 1], flat[n + 1], dark[n + 1];
  for (int i = 1; i <= n; ++i) {
    r[i] = 6.0f + 0.002f * float(i - 1);
    a[i] = i <= 20 ? 0.2f : 1.2f;  // a step between points 20 and 21
    flat[i] = 0.7f;
    dark[i] = 150;
  }
  L.CLLogConvoluteScan(n, 0.008f, r, flat);
  L.CLLogConvoluteScan(n, 0.008f, r, dark);
  L.CLLogConvoluteScan(n, 0.008f, r, a);
  EXPECT_NEAR(flat[20], 0.7f, 1e-6);
  EXPECT_EQ(dark[20], 150);
  // Mid-way weights are symmetric: the two points next to the step see the mean transmission
  // of the two sides, weighted like their own neighbourhoods.
  EXPECT_GT(a[20], 0.2f);
  EXPECT_LT(a[21], 1.2f);
  EXPECT_LT(a[20], a[21]);
  const double mean = -std::log10((std::pow(10.0, -0.2) + std::pow(10.0, -1.2)) / 2);
  EXPECT_NEAR((a[20] + a[21]) / 2, mean, 0.05);
  EXPECT_NEAR(a[1], 0.2f, 1e-6);  // beyond two widths nothing changes
  EXPECT_NEAR(a[41], 1.2f, 1e-6);
}

TEST_F(ScanOutputTest, SecondComponentScansAreSavedInTheConfiguredFolder) {
  testing_support::TempDir dir;
  LammRig rig({{1000, 50000}, {2000, 50000}, {3000, 50000}}, 20, 6.1f, 7.1f);
  auto L = Ready(rig);
  L->CLbInOptimization = L->CLbInContiOpt = false;
  L->CLSedimentSecondComponent = true;
  L->CLC2nGridSize = 50;
  ASSERT_TRUE(L->CLSecondComponentInitializeIterationVectors());
  for (int i = 1; i <= 50; ++i) L->CLC2Free[i] = 0.01 * i;
  L->pcCLSaveComp2Path = dir.path().string() + "/";
  rig.header(3).bTimeCorrectionOK = true;
  Step(*L, 1000);
  Step(*L, 2000);
  Step(*L, 3000);
  const std::string third = dir.File("comp2_3.r00");
  ASSERT_TRUE(std::filesystem::exists(dir.File("comp2_1.r00")));
  XLAPARAMETER h;
  int n = 0;
  float *pr = nullptr, *pa = nullptr;
  ASSERT_EQ(LoadXLAFile(third.c_str(), &h, &n, &pr, &pa, nullptr, nullptr, 0), 1);
  ASSERT_EQ(n, 50);
  EXPECT_NEAR(pr[1], 6.0, 1e-5);
  EXPECT_NEAR(pr[50], 7.2, 1e-5);
  EXPECT_NEAR(pa[25], 0.25, 1e-5);
  EXPECT_EQ(h.Omega, 50000);
  EXPECT_NE(std::string(h.commentline).find("component 2"), std::string::npos);
  EXPECT_NE(std::string(h.commentline).find("[T OK]"), std::string::npos);
  free_vector(pr, 1, n);
  free_vector(pa, 1, n);
}

TEST_F(ScanOutputTest, DebugFileGoesToTheTempFolder) {
  testing_support::TempDir dir;
  TEMPPATH = dir.path().string() + "/debugging/";
  bCLAMMDEBUG = true;
  LammRig rig({{3000, 50000}}, 20, 6.1f, 7.1f);
  auto L = rig.Load(4.4, 0, 6.0, 7.2, 1, 6.1f, 7.0f);
  L->CLThreadNumber = 3;
  ASSERT_TRUE(L->bCLDebugArrays);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  L->CLDebugFileWrite("more");
  const std::string path = TEMPPATH + "debug_t3.txt";
  EXPECT_EQ(L->CLDebugFile, path);
  EXPECT_EQ(testing_support::ReadFile(path),
            "starting new debugging session for Lamm equation s = 4.4000 S, D = 0.000 Fmore");

  CLammIdeal blocked;
  TEMPPATH = dir.Write("plain", "x") + "/";  // a file where the folder should be
  blocked.CLDebugFileWrite(nullptr);
  EXPECT_EQ(ui().LogOf("messagebox").back().text,
            "\n\aAttention: could not open " + TEMPPATH +
                "debug_t0.txt to write debugging info");
}

}  // namespace
