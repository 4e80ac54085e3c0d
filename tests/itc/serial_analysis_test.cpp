// Commands 582 and 583 on generated titration series: the search settings, the per-
// configuration and results files, and the map, with a search that returns scripted limits;
// then the real search on noise-free configurations.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "fit/state.h"
#include "itcanalysis/serial_analysis.h"
#include "itcanalysis/series_list.h"
#include "itc/state.h"
#include "model/model_catalogue.h"
#include "numeric/messages.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "titration_fixture.h"

namespace {

namespace fs = std::filesystem;
using itc_test::TitrationTest;
using platform::Answer;
constexpr int kVaryLogKaBox = 425;  // floating check box of log10(KAB) in the A + B dialog

// The scripted search: one entry per call; records what it was given and the map it saw.
struct ScriptedLimit {
  float lower, upper;
  bool lowerFound = true, upperFound = true, interrupt = false;
};
struct SearchCall {
  float step, maximum, minimum;
  std::vector<float> map;
};
std::vector<ScriptedLimit> gScript;
std::vector<SearchCall> gCalls;

void ScriptedSearch(platform::AppWindow*, float step, float* maximum, float* minimum, float*,
                    float* upper, bool* upperFound, float* lower, bool* lowerFound) {
  SearchCall call{step, *maximum, *minimum, {}};
  for (int i = 1; i <= nChiSquareMap; ++i) call.map.push_back(pChiSquareMapChi[static_cast<size_t>(i)]);
  const size_t k = gCalls.size();
  gCalls.push_back(call);
  const ScriptedLimit s = k < gScript.size() ? gScript[k] : ScriptedLimit{0, 1};
  if (s.lowerFound) *lower = s.lower, *lowerFound = true;
  if (s.upperFound) *upper = s.upper, *upperFound = true;
  if (s.interrupt) bSTOPSUBDIMSEARCH = true;
}

class SerialAnalysisTest : public TitrationTest {
 protected:
  void SetUp() override {
    TitrationTest::SetUp();
    TEMPPATH = dir.path().string() + "/";  // the fits' trajectory files go there
    SetUpABModel(window);
    VaryHetEnthalpyAB = 1;
    VarylogHetKa = 1;
    bVaryVBAR = false;
    gScript.clear();
    gCalls.clear();
    if (std::getenv("TS_ECHO")) ui().SetEcho(stderr);
  }
  void Yes() { ui().PushButton(Answer::Yes); }
  void No() { ui().PushButton(Answer::No); }
  void Say(const std::string& t) { ui().PushText(t); }
  // A series of 2 x 2 (or 2) noise-free configurations of one titration each (two per
  // configuration in two dimensions).
  void Generate(int dimension) {
    Yes();
    Yes();
    Say(dir.File("plan"));
    Say("0");
    Say("0");
    if (dimension == 1) {
      Yes();
      for (const char* t : {"1", "2", "5", "50"}) Say(t);
    } else {
      No();
      Yes();
      for (const char* t : {"2", "1", "5", "50"}) Say(t);
    }
    No();
    No();
    Say("1");
    Say("10");
    Say("1");
    Yes();  // all the same
    Say("12");
    Say("10");
    ASSERT_TRUE(window.Find(580));
    ASSERT_EQ(nConfigFileNames, dimension == 1 ? 2 : 4);
    series = dir.path() / "plan.velcaro_series";
    ui().ClearLog();
  }
  // Command 582 with log10(KAB) chosen and the search settings given ("" keeps a default).
  void Analyse(const std::string& maximum, const std::string& minimum, const std::string& step,
               const std::string& level = "0.95") {
    ui().PushCancel();  // the parameter dialog on the first configuration
    ui().PushAnswer(platform::ScriptedAnswer::DialogInput({{kVaryLogKaBox, "0"}}));
    ui().PushCancel();  // no experiment edited
    Say(level);
    for (const std::string& v : {maximum, minimum, step}) Say(v);
    No();  // no Simplex
    ASSERT_TRUE(window.Find(582));
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox")) out.push_back(e.text);
    return out;
  }
  std::string ResultsFile() {
    return testing_support::ReadFile((series / "log10(KAB).dat").string());
  }
  testing_support::TempDir dir;
  TXLAWindow window;
  fs::path series;
};

TEST_F(SerialAnalysisTest, DefaultRanges) {
  struct Case {
    const char* name;
    float b, maximum, minimum, step;
  };
  const Case cases[] = {{"log10(Ka)", 6, 8, 4, 0.01f}, {"log10(K2/K1)", -1, 1, -3, 0.01f},
                        {"dH(AB)", 5, 5, 5, 0.05f}};
  for (const Case& c : cases) {
    const SerialSearchRange r = DefaultSerialSearchRange(c.name, c.b);
    EXPECT_FLOAT_EQ(r.maximum, c.maximum) << c.name;
    EXPECT_FLOAT_EQ(r.minimum, c.minimum) << c.name;
    EXPECT_FLOAT_EQ(r.step, c.step) << c.name;
  }
  REPORTP1 = 0.95f;
  EXPECT_EQ(SerialConfigurationReport(6, false, false, 0, true, 6.5f),
            "best-fit: 6.000000\n95.0% level confidence interval:\nlower limit not found\n"
            "6.500000e+00\n");
}

TEST_F(SerialAnalysisTest, SearchSettingsAsTheSearchReceivesThem) {
  Generate(2);
  SerialSearch = ScriptedSearch;
  struct Case {
    const char* what;
    const char *maximum, *minimum, *step;
    float gotMax, gotMin, gotStep;
    bool stepMessage;
  };
  const Case cases[] = {
      {"swapped limits", "4", "8", "0.01", 8, 4, 0.01f, false},
      {"negative step", "8", "4", "-0.1", 8, 4, 0.1f, false},
      {"too many steps", "1", "0", "0.00001", 1, 0, 0.0001f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gCalls.clear();
    gScript = {{0, 1, true, true, true}};  // interrupted at once: one call
    ui().ClearLog();
    Analyse(c.maximum, c.minimum, c.step);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_FLOAT_EQ(gCalls[0].maximum, c.gotMax);
    EXPECT_FLOAT_EQ(gCalls[0].minimum, c.gotMin);
    EXPECT_NEAR(gCalls[0].step, c.gotStep, 1e-9);
    const auto shown = Messages();
    EXPECT_EQ(std::count(shown.begin(), shown.end(),
                         "# of steps between min and max could exceed 10000 - reducing stepsize "
                         "to 0.000100"),
              c.stepMessage ? 1 : 0);
    EXPECT_FALSE(bDontRefreshScreen2);
  }
  // The defaults offered for log10(KAB) at 6: 8, 4 and 0.01.
  auto offered = [&](const std::string& question) {
    for (const auto& e : ui().LogOf("prompt"))
      if (e.text.rfind(question, 0) == 0) return e.text.substr(e.text.find('\n') + 1);
    return std::string("(not asked)");
  };
  EXPECT_EQ(offered("please enter maximum value for search"), PromptDefaultText(8));
  EXPECT_EQ(offered("please enter minimum value for search"), PromptDefaultText(4));
  EXPECT_EQ(offered("search step-size: (best-fit log10(KAB)=6.0000)"), PromptDefaultText(0.01f));
}

TEST_F(SerialAnalysisTest, ResultsFilesAndMap) {
  Generate(2);
  SerialSearch = ScriptedSearch;
  gScript = {{0.5f, 1.5f}, {0.2f, 3.2f}, {0, 1, false, true}, {2, 3}};
  Analyse("8", "4", "0.01");
  ASSERT_EQ(gCalls.size(), 4u);
  // Before the first result every point is 1; then widths, with -1 for the points to come.
  EXPECT_EQ(gCalls[0].map, (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(gCalls[2].map, (std::vector<float>{1, 3, -1, -1}));
  ASSERT_EQ(nResults, 4);
  EXPECT_FLOAT_EQ(ConfigResults[3].lower, -1e10f);
  EXPECT_FLOAT_EQ(ConfigResults[3].upper, 1);
  const std::string text = ResultsFile();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "0.500000\t1.500000\t\t1.000000\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  const std::string third = testing_support::ReadFile(
      (series / "cellc_2_cellc_1.velcaro" / "log10(KAB).dat").string());
  EXPECT_NE(third.find("95.0% level confidence interval:\nlower limit not found\n1.000000e+00\n"),
            std::string::npos);
  EXPECT_EQ(third.rfind("best-fit: ", 0), 0u);
  // The map over log10 of the two cell concentrations, complete: no clamping.
  ASSERT_TRUE(pESErrorSurfacePlot);
  EXPECT_TRUE(bES_EXTERNAL);
  EXPECT_STREQ(ESExt_Title, "confidence intervals of log10(KAB)");
  EXPECT_NEAR(pChiSquareMapPara[4], std::log10(50.0f), 1e-5);
  EXPECT_NEAR(pChiSquareMapPara2[2], std::log10(50.0f), 1e-5);
  EXPECT_FLOAT_EQ(pChiSquareMapChi[3], 1e10f);
  // The last configuration is loaded and current.
  EXPECT_EQ(CurrentConfigPath, ppConfigFileNames[4]);
}

TEST_F(SerialAnalysisTest, WideIntervalsShownClampedUntilCompleteAndInterrupts) {
  Generate(2);
  SerialSearch = ScriptedSearch;
  gScript = {{0, 1}, {0, 9}, {0, 1, true, true, true}};
  Analyse("8", "4", "0.01");
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[2].map, (std::vector<float>{1, 5, -1, -1}));
  EXPECT_EQ(nResults, 2);  // the interrupted configuration gives no row
  const std::string results = ResultsFile();
  EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 2);
  const std::string third = testing_support::ReadFile(
      (series / "cellc_2_cellc_1.velcaro" / "log10(KAB).dat").string());
  EXPECT_NE(third.find("95.0% level confidence interval search interrupted\n"), std::string::npos);
}

TEST_F(SerialAnalysisTest, OneDimensionalSeriesWritesFilesButNoMap) {
  Generate(1);
  SerialSearch = ScriptedSearch;
  gScript = {{5.9f, 6.1f}, {5.8f, 6.2f}};
  Analyse("8", "4", "0.01");
  EXPECT_EQ(nResults, 2);
  EXPECT_FALSE(pESErrorSurfacePlot);
  EXPECT_EQ(ResultsFile().substr(0, 30).find("5.900000\t6.100000\t\t0.2"), 0u);
}

TEST_F(SerialAnalysisTest, StoredSeriesKindsAndMapFromResultsFile) {
  Generate(2);
  const std::string list = (series / "confignamelist.dat").string();
  // An empty list: the user opens one; kinds 3 and 4 end without loading.
  for (const char* kind : {"3", "4"}) {
    DeleteConfigFileNames();
    ui().PushAnswer(platform::ScriptedAnswer::WithFiles({list}));
    Say(kind);
    ASSERT_TRUE(window.Find(582));
    EXPECT_EQ(nConfigFileNames, 0) << kind;
  }
  // Command 583 with fewer lines than points: the message; the fourth point is -1.
  const std::string results =
      dir.Write("plan.velcaro_series/log10(KAB).dat", "1\t2\t\t1\n1\t4\t\t3\n0\t1\t\t1\n");
  ui().ClearLog();
  ui().PushAnswer(platform::ScriptedAnswer::WithFiles({results}));
  ASSERT_TRUE(window.Find(583));
  auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "could not find compatible # of points in " + list);
  EXPECT_EQ(ResultParameterName, "log10(KAB)");
  ASSERT_EQ(nChiSquareMap, 4);
  EXPECT_FLOAT_EQ(pChiSquareMapChi[4], -1);
  EXPECT_FLOAT_EQ(pChiSquareMapChi[2], 3);
  EXPECT_TRUE(pESErrorSurfacePlot);
  // More lines than points: the first four rows are used.
  dir.Write("plan.velcaro_series/log10(KAB).dat", "1\t2\t\t1\n1\t4\t\t3\n0\t1\t\t1\n0\t5\t\t5\n0\t7\t\t7\n");
  ui().ClearLog();
  ui().PushAnswer(platform::ScriptedAnswer::WithFiles({results}));
  ASSERT_TRUE(window.Find(583));
  EXPECT_EQ(nResults, 4);
  EXPECT_FLOAT_EQ(pChiSquareMapChi[4], 5);
  EXPECT_EQ(Messages().size(), 1u);
}

// The real search on noise-free titrations of log K 6: the best fit stays at 6 and both limits
// lie within one step of it.
TEST_F(SerialAnalysisTest, RealSearchOnNoiseFreeConfigurations) {
  Generate(1);
  Analyse("7", "5", "0.01", "1.5");
  for (const char* name : {"cellc_1", "cellc_2"}) {
    SCOPED_TRACE(name);
    const std::string text = testing_support::ReadFile(
        (series / (std::string(name) + ".velcaro") / "log10(KAB).dat").string());
    EXPECT_EQ(text.rfind("best-fit: 6.000000\n", 0), 0u) << text;
  }
  ASSERT_EQ(nResults, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(ConfigResults[static_cast<size_t>(i)].lower, 6, 0.0101);
    EXPECT_NEAR(ConfigResults[static_cast<size_t>(i)].upper, 6, 0.0101);
  }
}

}  // namespace
