// The isotherm exports: the decade grid and its density, the three-dimensional map of an
// A + B <-> AB sedimentation-coefficient isotherm against the model evaluated here, and the
// panels, control file and viewer start of the two-dimensional export.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "distribution/state.h"
#include "explorer/isotherm_exports.h"
#include "explorer/state.h"
#include "isotherm/isotherm_experiment.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/state.h"
#include "platform/files.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using platform::Answer;

// Both path globals point into one temporary folder, so the exported files and the viewer's
// expected place can be checked there. A test fills numbered experiment slots, queues the answers
// to the prompts, runs an export command and then reads back the files and messages.
class ExportsTest : public testing_support::VelcaroTest {
 protected:
  // The experiment array has to exist before a test stores an isotherm in it, and the flags are
  // cleared before bHetABC is set, since clearing afterwards would undo the choice of model. Both
  // paths end in a slash because file names are appended to them directly.
  void SetUp() override {
    VelcaroTest::SetUp();
    TEMPPATH = temp.path().string() + "/";
    VELCAROPATH = temp.path().string() + "/";
    AllocateExperimentArray();
    ClearModelFlags();
    bNonInteract = false;
    bHetABC = true;
  }
  void TearDown() override {
    FreeExperimentArray();
    VelcaroTest::TearDown();
  }
  // An active isotherm in slot n: sets of the given sizes, totals A rising, B falling.
  CExperiment& Isotherm(int n, std::vector<int> sets, DATATYPE type = SWISOTHERMDATA) {
    auto* x = new CExperiment();
    isotherm_test::Points pts;
    // FillIsotherm takes one list of points for the whole experiment, so the list is made as long
    // as the largest set and shorter sets are cut afterwards. For {12, 15} there are 15 points,
    // and the first set is then reduced to 12.
    const int most = *std::max_element(sets.begin(), sets.end());
    // In micromolar the totals run (1, 2), (2, 1), (3, 0.67) and so on, which takes the points
    // from excess of B to excess of A.
    for (int k = 1; k <= most; ++k) pts.push_back({1e-6 * k, 2e-6 / k, 0});
    isotherm_test::FillIsotherm(*x, static_cast<int>(sets.size()), pts);
    // The sizes arrive 0-based while sets are counted from 1, hence the shift.
    for (size_t j = 0; j < sets.size(); ++j) x->NDAT[j + 1] = sets[j];
    for (int j = 1; j <= x->NFILES; ++j)
      for (int k = 1; k <= x->NDAT[j]; ++k) x->ppAData[j][k] = 4.0f + 0.1f * k;
    // The type is set after the filling, so the caller's choice is the one that stands.
    x->DataType = type;
    x->PCIsoNComp = 2;  // columns of A and B
    x->bIsActive = true;
    // The slot number n is what a test later types at the prompt to choose this experiment.
    ppAllExperiments[n] = x;
    return *x;
  }
  std::string Read(const std::string& name) { return testing_support::ReadFile(temp.File(name)); }
  // One row per line of the file, so the row count is the line count and an empty line would give
  // an empty row. Reading a row stops at the first thing that is not a number.
  std::vector<std::vector<double>> Matrix(const std::string& name) {
    std::istringstream in(Read(name));
    std::vector<std::vector<double>> m;
    for (std::string line; std::getline(in, line);) {
      std::istringstream l(line);
      m.emplace_back();
      for (double v; l >> v;) m.back().push_back(v);
    }
    return m;
  }
  testing_support::TempDir temp;
};

TEST_F(ExportsTest, DensityAndDecadeGrid) {
  // Entries between the allowed densities are moved to one of 3, 5 or 10: 7.5 and 4 both give 5,
  // and 12 is held at 10.
  for (auto [entry, n] : {std::pair{12.0f, 10}, {7.5f, 5}, {4.0f, 5}, {1.0f, 3}, {10.0f, 10}})
    EXPECT_EQ(GridPointsPerDecade(entry), n) << entry;
  // The grid starts at the decade below the minimum and ends at the first grid value that covers
  // the maximum: 1e-6 to 9e-6 gives nine points, 1e-5 to 4e-5 four more, 13 in all.
  const std::vector<float> g = DecadeGrid(3e-6f, 3.5e-5f, 10);
  ASSERT_EQ(g.size(), 13u);
  EXPECT_FLOAT_EQ(g.front(), 1e-6f);
  EXPECT_FLOAT_EQ(g[8], 9e-6f);
  EXPECT_FLOAT_EQ(g.back(), 4e-5f);
  // Ten points a decade means nine new values per decade plus the closing one, so the cap shows as
  // 10 · 9 + 1 = 91 points.
  EXPECT_EQ(DecadeGrid(1e-9f, 1e3f, 10).size(), 91u);  // twelve decades: capped
  EXPECT_EQ(DecadeGrid(1e-6f, 1.5e-6f, 3).size(), 2u);
  const std::vector<float> five = DecadeGrid(1e-6f, 3e-5f, 5);
  EXPECT_FLOAT_EQ(five[2], 4e-6f);
  EXPECT_FLOAT_EQ(five[5], 1e-5f);
}

TEST_F(ExportsTest, MapOfAHeteroAssociationSwIsotherm) {
  // This is the K = 1e6 that the reference calculation below uses.
  logHetKa = 6;
  CExperiment& first = Isotherm(1, {12, 15});
  // Slot 1 alone gets its own buffer and partial specific volume, so one export holds both
  // corrected points and points that need no correction.
  first.fBufferViscosity = 0.0011f;
  first.fBufferDensity = 1.01f;
  first.VBAR = 0.73f;
  Isotherm(2, {9});
  Isotherm(3, {5}).Pathlength = 0.3f;  // another path length
  Isotherm(4, {5}, PPOPISOTHERM);      // population isotherm: skipped silently
  // Slot 1 is entered twice, and 0 ends the choice. Slot 4 is passed over without a box, so the
  // two boxes expected below belong to the repeated 1 and to slot 3, in that order.
  for (const char* n : {"1", "1", "4", "3", "2", "0"}) ui().PushText(n);
  // The two minima come first, then the two maxima, and last the grid density per decade.
  for (const char* n : {"1e-7", "1e-7", "1e-4", "1e-4", "10"}) ui().PushText(n);
  PlotIsotherm3DCommand(nullptr);
  // An empty queue shows that the command asked for as many answers as were prepared.
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  const auto boxes = Messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "data type incompatible for combining into same plot");

  // Sizes follow the order of acceptance, the two sets of slot 1 and then slot 2; their sum, 36,
  // is the number of measured points below.
  EXPECT_EQ(Read("isotherm_1_xppattern.dat"), "12 15 9 ");
  // Measured points at standard conditions: (η/η20,w)·(1 − v̄ρ20,w)/(1 − v̄ρ).
  const auto points = Matrix("isotherm_1.dat");
  ASSERT_EQ(points.size(), 36u);
  const double f = (0.0011 / STANDARDVISCOSITY) * (1 - 0.73 * STANDARDDENSITY) / (1 - 0.73 * 1.01);
  EXPECT_NEAR(points[0][2], (4.0f + 0.1f) * f, 1e-5 * points[0][2]);
  EXPECT_NEAR(points[35][2], 4.0 + 0.1f * 9, 1e-5 * points[35][2]);  // standard buffer

  const auto ca = Matrix("isotherm_1_catotmat.dat"), cb = Matrix("isotherm_1_cbtotmat.dat");
  const auto fit = Matrix("isotherm_1_fitmat.dat"), res = Matrix("isotherm_1_resmat.dat");
  ASSERT_EQ(ca.size(), 28u);  // 1e-7 … 1e-4, 10 a decade
  ASSERT_EQ(ca[0].size(), 28u);
  ASSERT_EQ(fit.size(), ca.size());
  const double K = 1e6, sA = SHetA, sB = SHetB, sAB = SHetAB;
  for (size_t i = 0; i < ca.size(); ++i)
    for (size_t j = 0; j < ca[i].size(); ++j) {
      // Total A is constant along a row and total B along a column, so the first index of the fit
      // matrix is A and the second B.
      EXPECT_EQ(ca[i][j], ca[i][0]);
      EXPECT_EQ(cb[i][j], cb[0][j]);
      // Quadratic for free A; signal weights 1 for A and B, 2 for AB.
      const double A0 = ca[i][j], B0 = cb[i][j];
      // With b = B0 - ab and ab = K·a·b, conservation of A becomes K·a² + p·a - A0 = 0. For A0 =
      // B0 = 1e-6 and K = 1e6, p is 1, a is 0.618e-6 and ab is 0.382e-6.
      const double p = K * (B0 - A0) + 1;
      const double a = (-p + std::sqrt(p * p + 4 * K * A0)) / (2 * K);
      const double ab = A0 - a, b = B0 - ab;
      // The denominator equals A0 + B0, because the complex counts once for A and once for B.
      const double sw = (sA * a + sB * b + 2 * sAB * ab) / (a + b + 2 * ab);
      EXPECT_NEAR(fit[i][j], sw, 1e-5 * sw) << A0 << " " << B0;
      EXPECT_EQ(res[i][j], 0.0);
    }
}

TEST_F(ExportsTest, MapEndsEarlyWithoutFilesItCannotMake) {
  bHetABC = false;
  bMonoDimer = true;  // one component: nothing at all
  // No answers are queued, and the empty log shows that the command returns before its first
  // prompt or message.
  PlotIsotherm3DCommand(nullptr);
  EXPECT_TRUE(ui().Log().empty());

  ClearModelFlags();
  bHetABC = true;
  ui().PushText("0");
  PlotIsotherm3DCommand(nullptr);
  EXPECT_EQ(Messages().back(), "no experiment chosen: nothing exported");
  // The counter must not move when nothing is chosen; the next export below still gets number 1.
  EXPECT_EQ(TheExplorerState().countisothermdata3d, 0);

  CExperiment& x = Isotherm(1, {4});
  x.ppCAData[1][1] = 0;  // the default A minimum becomes 0
  // The density is not among the answers, because the range is refused before that question.
  for (const char* n : {"1", "0", "0", "0", "1e-4", "1e-4"}) ui().PushText(n);
  PlotIsotherm3DCommand(nullptr);
  EXPECT_EQ(Messages().back(), "the display range needs minima above 0");
  // The pattern file is written before the range is asked for and the matrices after it, so a
  // refused range leaves the first without the second.
  EXPECT_TRUE(platform::FileExists(temp.File("isotherm_1_xppattern.dat")));
  EXPECT_FALSE(platform::FileExists(temp.File("isotherm_1_catotmat.dat")));

  // The refused map has already used up number 1, so this attempt fails on isotherm_2.
  TEMPPATH = temp.File("missing/");
  for (const char* n : {"1", "0"}) ui().PushText(n);
  PlotIsotherm3DCommand(nullptr);
  EXPECT_EQ(Messages().back(), "\n\aAttention: could not open " + temp.File("missing/isotherm_2.dat"));
}

TEST_F(ExportsTest, PanelRules) {
  struct Case {
    DATATYPE ref, t;
    bool accepted;
  };
  // Acceptance is by family of types and is not plain equality: SWISOTHERMDATA takes
  // SWCOMPLEXISOTHERM, yet SIGFRACTCOMPLEXISOTHERM is refused even beside itself.
  const Case cases[] = {
      {SWISOTHERMDATA, GILBERTSWFASTISO, true},     {SWISOTHERMDATA, SWCOMPLEXISOTHERM, true},
      {SWCOMPLEXISOTHERM, SWISOTHERMDATA, true},    {SWISOTHERMDATA, PPOPISOTHERM, false},
      {PPOPISOTHERM, GILBERTPOPISO, true},          {MWISOTHERMDATA, SWISOTHERMDATA, false},
      {SURFCOMPISOTHERM, ANISOTROPISOTHERM, true},  {TITRATION, TITRATION, true},
      {TITRATION, SWISOTHERMDATA, false},           {SIGFRACTCOMPLEXISOTHERM, SIGFRACTCOMPLEXISOTHERM, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PanelAccepts(c.ref, c.t), c.accepted) << c.ref << " " << c.t;
  // The letter becomes the prefix of the panel's files, as in sisotherm_1 and iisotherm_2 in the
  // next test.
  EXPECT_EQ(PanelLetter(SWCOMPLEXISOTHERM), 's');
  EXPECT_EQ(PanelLetter(MWISOTHERMDATA), 'M');
  EXPECT_EQ(PanelLetter(GILBERTPOPISO), 'p');
  EXPECT_EQ(PanelLetter(TITRATION), 'i');
}

TEST_F(ExportsTest, TwoPanelsControlFileAndViewer) {
  CExperiment& sw = Isotherm(1, {3});
  Isotherm(2, {4}, GILBERTSWFASTISO);
  Isotherm(3, {2}, PPOPISOTHERM);
  CExperiment& itc = Isotherm(4, {3}, TITRATION);
  itc.ExperimentType = ITC;
  // The rows are allocated for indices 1 to 3, matching the one set of three points; the values of
  // ppRData come back as the first column of the titration files.
  itc.ppRData = experiment_storage::NewTable<float>(1);
  itc.ppRData[1] = vector(1, 3);
  itc.ppARes = experiment_storage::NewTable<float>(1);
  itc.ppARes[1] = vector(1, 3);
  for (int k = 1; k <= 3; ++k) {
    itc.ppRData[1][k] = 0.5f * k;
    // Heats are exported divided by 1000: -8000 is written as -8.0 and the residual 20 as 0.02.
    itc.ppAData[1][k] = -8000.0f * k;
    itc.ppARes[1][k] = 20.0f;
    itc.ppAFit[1][k] = -8020.0f * k;
  }
  (void)sw;
  // Panel 1: 1, 1 again (message), 3 (skipped: population), 2; panel 2: the titration.
  for (const char* n : {"1", "1", "3", "2", "0"}) ui().PushText(n);
  ui().PushButton(Answer::Yes);  // add another panel
  for (const char* n : {"4", "0"}) ui().PushText(n);
  ui().PushButton(Answer::No);  // add another panel
  for (Answer a : {Answer::Yes, Answer::No, Answer::Yes, Answer::No}) ui().PushButton(a);
  PlotIsotherm2DCommand(nullptr);
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  EXPECT_EQ(Messages().front(), "data type incompatible for combining into same plot");

  // The first number is the place within the panel and not the slot, since slot 4 also appears as
  // 1 in the titration file. The third is the number of points.
  EXPECT_EQ(Read("sisotherm_1_xppattern.dat"), "1 1 3 6 1\n2 1 4 9 1\n");
  // File numbers run on across the panels, so the second panel is number 2 although it is the
  // first with the letter i.
  EXPECT_EQ(Read("iisotherm_2_xppattern.dat"), "1 1 3 11 5\n");
  EXPECT_EQ(Read("iisotherm_2.dat"), "5.000000e-01 -8.000000e+00\n1.000000e+00 -1.600000e+01\n"
                                     "1.500000e+00 -2.400000e+01\n");
  // The 27 characters cover the first line, its line end and the first digit of the second line.
  EXPECT_EQ(Read("iisotherm_2_resdat.dat").substr(0, 27), "5.000000e-01 2.000000e-02\n1");
  EXPECT_EQ(Read("iisotherm_2_prettyxppattern.dat"), "1 1 3\n");
  EXPECT_EQ(Read("2dplotcontrolfile.dat"), "1 0 1 0 " + temp.File("sisotherm_1.dat") + "\n" +
                                               "1 0 1 0 " + temp.File("iisotherm_2.dat") + "\n");
  const std::string viewer = temp.File("bin/plotiso2d.exe");
  EXPECT_EQ(Messages().back(), "\n\aAttention: could not find module " + viewer);
  // A missing viewer is noticed before any start is tried, and the data files are there all the
  // same.
  EXPECT_TRUE(ui().LogOf("process").empty());

  // With the viewer present it is started with its argument list; a failed start says so.
  platform::CreateFolder(temp.File("bin"));
  // The unnamed stream closes at the end of this statement, so the file exists in full before the
  // command looks for it.
  std::ofstream(viewer) << "viewer";
  for (const char* n : {"1", "0"}) ui().PushText(n);
  ui().PushButton(Answer::No);
  PlotIsotherm2DCommand(nullptr);
  const auto starts = ui().LogOf("process");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].caption, viewer);
  EXPECT_EQ(starts[0].args,
            (std::vector<std::string>{"1", temp.File("2dplotcontrolfile.dat")}));
  // The viewer file is still present, so this reaches the failed start and its own message instead
  // of the one for a missing module.
  ui().SetProgramStartFails(true);
  for (const char* n : {"1", "0"}) ui().PushText(n);
  ui().PushButton(Answer::No);
  PlotIsotherm2DCommand(nullptr);
  EXPECT_EQ(Messages().back(), "\n\aAttention: could not start module " + viewer);
  ui().SetProgramStartFails(false);
}

}  // namespace
