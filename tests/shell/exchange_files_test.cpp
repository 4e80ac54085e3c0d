// Exchange with the plotting and titration-integration programs: the exchange files written for
// small experiments, compared with text typed from their layout, and the programs started from
// argument lists (read back from the headless log).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "model/state.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "platform/message_loop.h"
#include "platform/message_queue.h"
#include "shell/external_programs.h"
#include "shell/nolby_files.h"
#include "shell_fixture.h"
#include "support/mcd_settings.h"
#include "table_experiments.h"

namespace {

using table_test::AddSets;
using table_test::IVec;
using table_test::SetLimits;
using table_test::SetTable;
using table_test::Vec;

// Ten radii 6.0 .. 6.9 cm (the interpolation of the cumulative noise needs that many).
std::vector<float> TenRadii() {
  std::vector<float> r;
  for (int k = 0; k < 10; ++k) r.push_back(6.0f + 0.1f * float(k));
  return r;
}

std::vector<float> Scaled(float factor) {
  std::vector<float> v;
  for (int k = 1; k <= 10; ++k) v.push_back(factor * float(k));
  return v;
}

class ExchangeTest : public ShellTest {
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
  // Installs a stand-in program file where the program folder keeps it.
  void Install(const std::string& folder, const std::string& name) {
    std::filesystem::create_directories(Home(folder));
    home.Write(folder + "/" + name, "program\n");
  }
  std::string Temp(const std::string& name) const { return TempFolder() + name; }
  std::vector<platform::LogEntry> Launches() { return ui().LogOf("process"); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> t;
    for (const auto& e : ui().LogOf("messagebox")) t.push_back(e.caption + ": " + e.text);
    return t;
  }
};

// A velocity experiment of two scans: the second scan is first in time, its fit limits hold two
// points against the first scan's three, and the noise range five grid points.
CExperiment* VelocityFixture() {
  CExperiment* x = AddSets(1, SEDVELOCITY, ABSORBANCE, {TenRadii(), TenRadii()},
                           {Scaled(1.0f), Scaled(0.5f)});
  SetTable(x->ppAFit, {Scaled(10.0f), Scaled(5.0f)});
  SetLimits(x, {2, 3}, {4, 4});
  x->CTIMEORDER[1] = 2;
  x->CTIMEORDER[2] = 1;
  x->pCommonDataGrid = Vec(TenRadii());
  x->bNewCommonData = true;
  x->nCommonGrid = 10;
  x->iCommonGridLeftLimInd = 2;
  x->iCommonGridRightLimInd = 4;
  std::vector<float> ti, cum;
  for (int g = 1; g <= 10; ++g) {
    ti.push_back(0.1f * float(g));
    cum.push_back(0.0625f);
  }
  x->pCommonTIBaseline = Vec(ti);
  x->pCumCommonTIBaseline = Vec(cum);
  x->pCumCommonRIBaseline = Vec({0.25f, 0.5f});
  x->pCommonRIBaseline = Vec({1.0f, 2.0f});
  return x;
}

TEST_F(ExchangeTest, VelocityFileInTimeOrderWithZeroFilledShortScan) {
  CExperiment* x = VelocityFixture();
  const std::string z = "0.000000e+00 ";
  const std::string expected =
      "6.000000e+00 1.625000e-01 " + z + "6.200000e+00 2.062500e+00 1.556250e+01 " +
      "6.100000e+00 2.312500e+00 2.031250e+01 \n" +
      "6.100000e+00 2.625000e-01 " + z + "6.300000e+00 2.562500e+00 2.056250e+01 " +
      "6.200000e+00 3.312500e+00 3.031250e+01 \n" +
      "6.200000e+00 3.625000e-01 " + z + z + z + z + "6.300000e+00 4.312500e+00 4.031250e+01 \n" +
      "6.300000e+00 4.625000e-01 " + z + z + z + z + z + z + z + "\n" +
      "6.400000e+00 5.625000e-01 " + z + z + z + z + z + z + z + "\n";
  // Without a fit of radially-invariant noise its column is 0 on every row.
  EXPECT_EQ(nolby::VelocityText(*x), expected);

  // With it, row j holds the total noise of the j-th scan in time.
  x->blocalFitRINoise = true;
  const std::string withRI = nolby::VelocityText(*x);
  EXPECT_NE(withRI.find("6.000000e+00 1.625000e-01 2.500000e+00 6.2"), std::string::npos);
  EXPECT_NE(withRI.find("6.100000e+00 2.625000e-01 1.250000e+00 6.3"), std::string::npos);
  EXPECT_NE(withRI.find("6.200000e+00 3.625000e-01 " + z), std::string::npos);

  // Through command 592: the file in the temporary folder, then one launch with the mode and the
  // file as two arguments.
  x->blocalFitRINoise = false;
  Install("NOLBY", "NOLBY.exe");
  Run(592);
  EXPECT_EQ(testing_support::ReadFile(Temp("svdfrdata.dat")), expected);
  ASSERT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Launches()[0].caption, Home("NOLBY/NOLBY.exe"));
  EXPECT_EQ(Launches()[0].args, (std::vector<std::string>{"--svdfr", Temp("svdfrdata.dat")}));
  EXPECT_EQ(Launches()[0].answer, "nowait");
}

TEST_F(ExchangeTest, MissingOrFailingPlottingProgram) {
  VelocityFixture();
  Run(592);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"NOLBY: Can't seem to find NOLBY script at " +
                                               Home("NOLBY/NOLBY.exe") + " - Sorry!"}));
  EXPECT_TRUE(Launches().empty());
  EXPECT_FALSE(std::filesystem::exists(Temp("svdfrdata.dat")));

  Install("NOLBY", "NOLBY.exe");
  ui().ClearLog();
  ui().SetProgramStartFails(true);
  Run(592);
  EXPECT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"ERROR: cannot start NOLBY"}));
}

TEST_F(ExchangeTest, EquilibriumFileWithEmptyAndStretchNoiseBlocks) {
  CExperiment* x = AddSets(1, SEDEQUILIBRIUM, ABSORBANCE, {TenRadii()}, {Scaled(1.0f)});
  SetTable(x->ppAFit, {Scaled(10.0f)});
  SetLimits(x, {2}, {3});
  EXPECT_EQ(nolby::EquilibriumText(*x),
            "6.100000\t2.000000\n6.200000\t3.000000\n-666.666 -666.666\n"
            "6.100000\t20.000000\n6.200000\t30.000000\n-777.777 -777.777\n-999.999 -999.999\n"
            "-1001 -1001\n0 nan\n-1010 -1010\n-1100 -1100\n0 nan\n-1110 -1110\n");

  // Multi-speed with rotor stretch: the stretch column, and the time-independent block from one
  // left of the window to its right end.
  x->ExperimentType = MULTISEDEQ;
  x->bCorrectRotorStretchTI = true;
  x->blocalFitRINoise = true;
  x->blocalFitTimeIndepNoise = true;
  x->piStretch = IVec({15});
  x->pCommonRIBaseline = Vec({0.5f});
  x->pCommonDataGrid = Vec(TenRadii());
  x->bNewCommonData = true;
  x->nCommonGrid = 10;
  x->iCommonGridLeftLimInd = 3;
  x->iCommonGridRightLimInd = 4;
  x->pCommonTIBaseline = Vec(Scaled(0.25f));
  const std::string text = nolby::EquilibriumText(*x);
  EXPECT_NE(text.find("-1001 -1001\n6.100000\t0.500000\n6.200000\t0.750000\n6.300000\t1.000000\n"
                      "-1010 -1010\n-1100 -1100\n0.015000\t0.500000\n-1110 -1110\n"),
            std::string::npos);

  Install("NOLBY", "NOLBY.exe");
  Run(592);
  EXPECT_EQ(testing_support::ReadFile(Temp("SEdata.dat")), text);
  ASSERT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Launches()[0].args, (std::vector<std::string>{"--sedfr", Temp("SEdata.dat")}));
}

TEST_F(ExchangeTest, CorrelationFileWithLagTimesAndMode) {
  CExperiment* x =
      AddSets(1, DLS, AUTOCORRELATIONFCT, {{-3.0f, -2.0f, -1.0f}}, {{0.9f, 0.5f, 0.1f}});
  SetTable(x->ppAFit, {{0.8f, 0.5f, 0.2f}});
  SetTable(x->ppARes, {{0.1f, 0.0f, -0.1f}});
  SetLimits(x, {2}, {3});
  const std::string expected =
      "0.010000\t0.500000\n0.100000\t0.100000\n-666.666 -666.666\n"
      "0.010000\t0.500000\n0.100000\t0.200000\n-777.777 -777.777\n"
      "0.010000\t0.000000\n0.100000\t-0.100000\n-888.888 -888.888\n-999.999 -999.999\n";
  EXPECT_EQ(nolby::CorrelationText(*x), expected);
  Install("NOLBY", "NOLBY.exe");
  const struct {
    bool field;
    const char* mode;
  } cases[] = {{false, "--idls"}, {true, "--dls"}};
  for (const auto& c : cases) {
    ui().ClearLog();
    x->bIsFieldACF = c.field;
    Run(592);
    ASSERT_EQ(Launches().size(), 1u);
    EXPECT_EQ(Launches()[0].args, (std::vector<std::string>{c.mode, Temp("dlsdata.dat")}));
  }
}

// An isotherm with an excluded point, factor 2; a loaded isotherm of another type is not offered,
// one of the same type is.
TEST_F(ExchangeTest, IsothermFileWithExcludedPointAndFactor) {
  CExperiment* x = AddSets(1, ISOTHERM, SWISOTHERMDATA, {{0, 0, 0}}, {{0.1f, 0.2f, 0.3f}});
  SetTable(x->ppARes, {{0.01f, 0.02f, 0.03f}});
  x->ppCAData = table_test::Table({{1, 2, 3}});
  x->ppPrettyCAData = table_test::Table({{1, 3}});
  x->ppPrettyFit = table_test::Table({{0.15f, 0.35f}});
  x->PrettyNDAT = IVec({2});
  x->bSomeIsothermDataPointsExcluded = true;
  x->nNumberExcludedIsothermDataPoints = 1;
  x->piMaskExcludedIsothermDataPoints = IVec({1, 0, 1});
  AddSets(2, SURFBIND, SURFTITRATION, {{1}}, {{1}});
  AddSets(3, ISOTHERM, SWISOTHERMDATA, {{1}}, {{1}});
  Install("NOLBY", "NOLBY.exe");
  ASSERT_TRUE(IsTwoComponentInteractingSystem());  // the start-up model
  ui().PushText("1");                      // plot experiment #
  ui().PushButton(platform::Answer::No);   // include xp#3?
  ui().PushButton(platform::Answer::Yes);  // keep the marked components in the abscissa?
  ui().PushButton(platform::Answer::No);   // keep the factor at 1?
  ui().PushText("2");
  Run(592);
  const std::string expected =
      "2.000000e+00\t1.000000e-01\n6.000000e+00\t3.000000e-01\n-666.666 -666.666\n"
      "2.000000e+00\t1.500000e-01\n6.000000e+00\t3.500000e-01\n-777.777 -777.777\n"
      "2.000000e+00\t1.000000e-02\n6.000000e+00\t3.000000e-02\n-888.888 -888.888\n"
      "-999.999 -999.999\n";
  EXPECT_EQ(testing_support::ReadFile(Temp("isothermdata.dat")), expected);
  std::vector<std::string> asked;
  for (const auto& e : ui().LogOf("messagebox")) asked.push_back(e.text);
  EXPECT_EQ(asked, (std::vector<std::string>{"include isotherm data from xp#3 in same plot?",
                                             "keep component plotted in absizzas?",
                                             "keep concentration plot factor at 1.0?"}));
  ASSERT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Launches()[0].args,
            (std::vector<std::string>{"--svisotherm", Temp("isothermdata.dat")}));

  // Components asked per experiment: the long form names a known experiment file; No to A puts
  // B (no B concentrations here: no points) in the abscissa of a two-component model.
  x->bKnowExperimentFileName = true;
  std::snprintf(x->ExperimentFileName, 64, "%s", "/data/iso.xp");
  ui().ClearLog();
  ui().PushText("1");
  for (auto a : {platform::Answer::No, platform::Answer::No, platform::Answer::Yes,
                 platform::Answer::No})
    ui().PushButton(a);
  window->CmNolbydfr();
  asked.clear();
  for (const auto& e : ui().LogOf("messagebox")) asked.push_back(e.text);
  EXPECT_EQ(asked, (std::vector<std::string>{"include isotherm data from xp#3 in same plot?",
                                             "keep component plotted in absizzas?",
                                             "keep concentration plot factor at 1.0?",
                                             "keep component A in absizza of xp#1 (/data/iso.xp)?"}));
  EXPECT_EQ(testing_support::ReadFile(Temp("isothermdata.dat")).rfind("-666.666 -666.666\n", 0),
            0u);
}

// A titration of three injections; its thermogram (one per injection) is offered and written.
TEST_F(ExchangeTest, TitrationFileWithAndWithoutThermogram) {
  CExperiment* x =
      AddSets(1, ITC, TITRATION, {{0.5f, 1.0f, 1.5f}}, {{-10.0f, -8.0f, -2.0f}});
  SetTable(x->ppAFit, {{-9.5f, -7.5f, -2.5f}});
  SetTable(x->ppARes, {{-0.5f, -0.5f, 0.5f}});
  SetLimits(x, {2}, {3});
  const std::string blocks =
      "1.000000\t-8.000000\n1.500000\t-2.000000\n-666.666 -666.666\n"
      "1.000000\t-7.500000\n1.500000\t-2.500000\n-777.777 -777.777\n"
      "1.000000\t-0.500000\n1.500000\t0.500000\n-888.888 -888.888\n";
  // A thermogram of two injections against three points: no question.
  x->piThermogramInjections = IVec({2});
  Install("NOLBY", "NOLBY.exe");
  Run(592);
  EXPECT_EQ(testing_support::ReadFile(Temp("itcdata.dat")), blocks + "-999.999 -999.999\n");
  EXPECT_TRUE(ui().LogOf("messagebox").empty());

  // Three injections of 2, 1 and 2 samples.
  x->piThermogramInjections[1] = 3;
  x->ppiThermogramInjectionLengths = experiment_storage::NewTable<int>(1);
  x->ppiThermogramInjectionLengths[1] = IVec({2, 1, 2});
  x->ppppfThermogramData = experiment_storage::NewTable<float**>(1);
  x->ppppfThermogramData[1] = new float**[4]();
  const std::vector<std::vector<float>> samples = {{1, 2, 10, 20}, {3, 30}, {4, 5, 40, 50}};
  for (int k = 1; k <= 3; ++k) {
    const auto& s = samples[size_t(k - 1)];
    const int len = int(s.size()) / 2;
    float** m = matrix(1, 2, 1, len);
    for (int j = 1; j <= len; ++j) {
      m[1][j] = s[size_t(j - 1)];
      m[2][j] = s[size_t(len + j - 1)];
    }
    x->ppppfThermogramData[1][k] = m;
  }
  ui().ClearLog();
  ui().PushButton(platform::Answer::Yes);
  Run(592);
  EXPECT_EQ(testing_support::ReadFile(Temp("itcdata.dat")),
            blocks +
                "1\t0\n0\t0\n"
                "1.000000e+00\t1.000000e+01\n2.000000e+00\t2.000000e+01\n-111.111 -111.111\n"
                "3.000000e+00\t3.000000e+01\n-111.111 -111.111\n"
                "4.000000e+00\t4.000000e+01\n5.000000e+00\t5.000000e+01\n"
                "-222.222 -222.222\n-999.999 -999.999\n");
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "include thermogram of experiment 1 in NOLBY plot");
  EXPECT_EQ(Launches().back().args, (std::vector<std::string>{"--itc", Temp("itcdata.dat")}));
}

// The hybrid model's distribution: discrete species, two segments concatenated by the joint line
// (the mean of the two s-values at the seam); all declined: nothing starts.
TEST_F(ExchangeTest, DistributionFileJointLineAndNothingAccepted) {
  AddSets(1, SEDVELOCITY, ABSORBANCE, {TenRadii()}, {Scaled(1.0f)});
  CExperiment* x = ExperimentInSlot(1);
  bMixContiDisc = true;
  // One discrete species at 4.5 S; segment 1 at s = 1, 2 S and segment 2 at 3, 5 S, built and
  // held as a run builds and holds them.
  mcd_test::SetDiscrete(1, 4.5f, 50000);
  mcd_test::SetSegment(1, 2, 1, 2);
  mcd_test::SetSegment(2, 2, 3, 5);
  MakeGlobalMCDLists();
  ASSERT_EQ(MCDnactivedisc, 1);
  ASSERT_TRUE(AllocateMCDLammFitData(x, 1, 1, 2, 2, 0));
  x->MCDlocDiscConcs[1] = 2;
  x->MCDlocCont1Concs[1] = 0.25f;
  x->MCDlocCont1Concs[2] = 0.5f;
  x->MCDlocCont2Concs[1] = 0.75f;
  x->MCDlocCont2Concs[2] = 1;
  Install("NOLBY", "NOLBY.exe");
  for (auto a : {platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Yes,
                 platform::Answer::Yes})
    ui().PushButton(a);
  Run(593);
  EXPECT_EQ(testing_support::ReadFile(Temp("dist.txt")),
            "4.500000e+00 2.000000e+00\n-111.111 -111.111\n-999.999 -999.999\n"
            "1.000000e+00 2.500000e-01\n2.000000e+00 5.000000e-01\n"
            "2.500000e+00 nan\n"
            "3.000000e+00 7.500000e-01\n5.000000e+00 1.000000e+00\n-999.999 -999.999\n");
  ASSERT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Launches()[0].args, (std::vector<std::string>{"--cofs", Temp("dist.txt")}));

  // Segment 2 alone asked to be concatenated: no segment before it, so the separator.
  ui().ClearLog();
  for (auto a : {platform::Answer::No, platform::Answer::No, platform::Answer::Yes})
    ui().PushButton(a);
  Run(593);
  EXPECT_EQ(testing_support::ReadFile(Temp("dist.txt")),
            "-999.999 -999.999\n3.000000e+00 7.500000e-01\n5.000000e+00 1.000000e+00\n"
            "-999.999 -999.999\n");

  ui().ClearLog();
  Run(593);  // every question answered No
  EXPECT_TRUE(Launches().empty());
  std::vector<std::string> asked;
  for (const auto& e : ui().LogOf("messagebox")) asked.push_back(e.caption + ": " + e.text);
  EXPECT_EQ(asked, (std::vector<std::string>{"NOLBY DISTRIBUTION: include discrete species ?",
                                             "NOLBY DISTRIBUTION: include continuous segment 1?",
                                             "NOLBY DISTRIBUTION: include continuous segment 2?"}));
}

// Multi-signal models: per segment the first chromophore accepted is written; another curve is
// assembled on request; a set that was not computed ends the command.
TEST_F(ExchangeTest, MultiSignalDistributionCurves) {
  AddSets(1, SEDVELOCITY, ABSORBANCE, {TenRadii()}, {Scaled(1.0f)});
  bMultiWLContiDisc = true;
  gNSETS = 1;
  gNMULTIWLVEL = 2;
  // Segment 1 of two points at s = 1 and 2 S, built as a run builds it.
  mcd_test::SetSegment(1, 2, 1, 2);
  MakeGlobalMCDLists();
  ASSERT_EQ(MCDSegmentPoints(1), 2);
  CmwlXSet set;
  set.AllocateMultiWLGlobalData();
  ASSERT_EQ(set.MultiWLncont1alloc, 2);
  const float amounts[3][3] = {{}, {0, 0.5f, 0.25f}, {0, 4, 8}};
  for (int c = 1; c <= 2; ++c)
    for (int j = 1; j <= 2; ++j) set.MultiWLCont1Concs[c][j] = amounts[c][j];
  std::vector<CmwlXSet*> sets{nullptr, &set, nullptr};
  ppmwlXSets = sets.data();
  Install("NOLBY", "NOLBY.exe");
  using A = platform::Answer;
  // Curve 1: segment 1, chromophore 1 declined, 2 accepted; curve 2: segment 1, chromophore 1.
  for (A a : {A::Yes, A::No, A::Yes, A::Yes, A::Yes, A::Yes, A::No}) ui().PushButton(a);
  Run(593);
  EXPECT_EQ(testing_support::ReadFile(Temp("dist.txt")),
            "1.000000e+00 4.000000e+00\n2.000000e+00 8.000000e+00\n-999.999 -999.999\n"
            "1.000000e+00 5.000000e-01\n2.000000e+00 2.500000e-01\n-999.999 -999.999\n");
  std::vector<std::string> asked;
  for (const auto& e : ui().LogOf("messagebox")) asked.push_back(e.text);
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "include continuous segment 1?",
                       "include chromophore 1 of segment 1, MSSV set 1?",
                       "include chromophore 2 of segment 1, MSSV set 1?",
                       "assemble another ck(s) curve to include?",
                       "include continuous segment 1?",
                       "include chromophore 1 of segment 1, MSSV set 1?",
                       "assemble another ck(s) curve to include?"}));
  ASSERT_EQ(Launches().size(), 1u);

  gNSETS = 2;
  ui().ClearLog();
  ui().PushText("2");
  Run(593);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_TRUE(Launches().empty());
}

// Ctrl+G asks for the data export, and for the distribution only under a distribution model.
TEST_F(ExchangeTest, BothExportsAskInTurn) {
  VelocityFixture();
  Install("NOLBY", "NOLBY.exe");
  ui().PushButton(platform::Answer::Yes);
  Run(594);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "NOLBY for data, fit, and residuals?");
  ASSERT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Launches()[0].args[0], "--svdfr");

  bMixContiDisc = true;
  ui().ClearLog();
  Run(594);  // both declined
  std::vector<std::string> asked;
  for (const auto& e : ui().LogOf("messagebox")) asked.push_back(e.text);
  EXPECT_EQ(asked, (std::vector<std::string>{"NOLBY for data, fit, and residuals?",
                                             "NOLBY for distribution?"}));
  EXPECT_TRUE(Launches().empty());
}

// The raw titration file reaches the integration program with forward slashes, as one argument
// (blanks kept); the command line is left in kestincommandline.txt without a line end.
class KestinTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    old = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
  }
  void TearDown() override {
    std::filesystem::current_path(old);
    ExchangeTest::TearDown();
  }
  testing_support::TempDir work;
  std::filesystem::path old;
};

TEST_F(KestinTest, RawFileWithBackslashesAndBlanks) {
  const std::string raw = "C:\\my data\\run 1.itc";
  window->CallKESTIN(raw.c_str());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"KESTIN: Can't seem to find KESTIN at " +
                                               Home("KESTIN/KESTIN.exe") + " - Sorry!"}));
  EXPECT_TRUE(Launches().empty());
  EXPECT_FALSE(std::filesystem::exists(work.File("kestincommandline.txt")));

  Install("KESTIN", "KESTIN.exe");
  ui().ClearLog();
  window->CallKESTIN(raw.c_str());
  EXPECT_EQ(testing_support::ReadFile(work.File("kestincommandline.txt")),
            Home("KESTIN/KESTIN.exe") + " C:/my data/run 1.itc");
  ASSERT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Launches()[0].caption, Home("KESTIN/KESTIN.exe"));
  EXPECT_EQ(Launches()[0].args, (std::vector<std::string>{"C:/my data/run 1.itc"}));
  EXPECT_TRUE(Boxes().empty());

  // The command-line file cannot be written: a message, nothing started.
  std::filesystem::remove(work.File("kestincommandline.txt"));
  std::filesystem::create_directory(work.File("kestincommandline.txt"));
  ui().ClearLog();
  window->CallKESTIN(raw.c_str());
  EXPECT_TRUE(Launches().empty());
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Error: Attention: could not open kestincommandline.txt"}));

  // The program cannot be started.
  std::filesystem::remove(work.File("kestincommandline.txt"));
  ui().ClearLog();
  ui().SetProgramStartFails(true);
  window->CallKESTIN(raw.c_str());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"ERROR: cannot start KESTIN"}));
}

// Choosing a raw ".itc" file in the titration load offers the integration program.
TEST_F(KestinTest, LoadOfRawTitrationFileStartsIntegrationProgram) {
  Install("KESTIN", "KESTIN.exe");
  const std::string raw = work.Write("cell2.itc", "raw\n");
  ui().PushAnswer(platform::ScriptedAnswer::WithFiles({raw}));
  ui().PushButton(platform::Answer::Ok);
  ui().PushButton(platform::Answer::Yes);
  Run(905);
  ASSERT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Launches()[0].args, (std::vector<std::string>{raw}));
  EXPECT_EQ(GetNExpAllocated(), 0);
}

}  // namespace
