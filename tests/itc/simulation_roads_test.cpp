// Command 580 driven as a user drives it: the single road and one- and two-dimensional series in
// a temporary folder, with the files each leaves behind and the series name list.
#include <algorithm>
#include <filesystem>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "itcanalysis/series_list.h"
#include "itcanalysis/simulated_titration.h"
#include "itc/simulation_templates.h"
#include "itc/state.h"
#include "model/model_catalogue.h"
#include "shell/main_window.h"
#include "titration_fixture.h"

namespace {

namespace fs = std::filesystem;
using itc_test::TitrationTest;
using platform::Answer;

class SimulationRoadsTest : public TitrationTest {
 protected:
  void SetUp() override {
    TitrationTest::SetUp();
    SetUpABModel(window);
    dir.Write("stranger.txt", "not ours\n");
  }
  void Yes() { ui().PushButton(Answer::Yes); }
  void No() { ui().PushButton(Answer::No); }
  void Say(const std::string& text) { ui().PushText(text); }
  void Says(std::initializer_list<const char*> texts) {
    for (const char* t : texts) Say(t);
  }
  std::vector<std::string> Prompts() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("prompt")) out.push_back(e.text.substr(0, e.text.find('\n')));
    return out;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox")) out.push_back(e.text);
    return out;
  }
  // Everything below a folder, relative to it, sorted.
  static std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
      out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> Matching(const fs::path& root, const std::string& ext) {
    std::vector<std::string> out;
    for (const std::string& f : Tree(root))
      if (fs::path(f).extension() == ext && fs::is_regular_file(root / f)) out.push_back(f);
    return out;
  }
  // Series road up to the kind question, noise as given.
  void SeriesStart(const char* noise, const char* factor) {
    Yes();  // create series of configs?
    Yes();  // model and model parameters set?
    Say(dir.File("plan"));
    Says({noise, factor});
  }
  // The syringe rule (ratio rule with count ratios) and the replicates.
  void RatioRule(const char* count, std::initializer_list<const char*> ratios, const char* reps) {
    No();  // Tellinghuisen?
    No();  // Kd rule?
    Say(count);
    Says(ratios);
    Say(reps);
  }
  testing_support::TempDir dir;
  TXLAWindow window;
};

TEST_F(SimulationRoadsTest, SingleRoadLeavesOnlyTheConfigurationFolder) {
  No();  // create series of configs?
  Say(dir.File("plan"));
  Says({"2", "12", "10"});  // two experiments; template 1: 12 injections of 10 µL
  Says({"8", "5"});         // template 2
  ASSERT_TRUE(window.Find(580));
  const fs::path config = dir.path() / "plan.velcaro" / "plan.velcaro";
  ASSERT_TRUE(fs::exists(config)) << testing::PrintToString(Tree(dir.path()));
  EXPECT_EQ(Matching(dir.path() / "plan.velcaro", ".xp").size(), 2u);
  EXPECT_EQ(Matching(dir.path() / "plan.velcaro", ".dat").size(), 2u);
  // The intermediate experiment and data files are gone; the stranger's file stays.
  std::vector<std::string> top;
  for (const auto& e : fs::directory_iterator(dir.path())) top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"plan.velcaro", "stranger.txt"}));
  EXPECT_EQ(testing_support::ReadFile(dir.File("stranger.txt")), "not ours\n");
  // Loaded and current, with the injections asked for.
  ASSERT_EQ(GetNExpAllocated(), 2);
  EXPECT_EQ(CurrentConfigPath, config.string());
  EXPECT_EQ(ExperimentInSlot(1)->NDAT[1], 12);
  EXPECT_EQ(ExperimentInSlot(2)->NDAT[1], 8);
  EXPECT_FLOAT_EQ(ExperimentInSlot(2)->ITCinjvol[3], 5);
}

TEST_F(SimulationRoadsTest, OneDimensionalSeries) {
  SeriesStart("-5", "-1");  // negative noise answers: no noise
  Yes();                    // 1-d map
  Says({"1", "2", "5", "50"});  // RefKd, cell concentrations, limits
  RatioRule("0", {"10"}, "1");  // a count of 0 gives one ratio with the single prompt
  No();                          // all xp's same parameters?
  Says({"20", "10"});
  ASSERT_TRUE(window.Find(580));
  const fs::path series = dir.path() / "plan.velcaro_series";
  for (int k : {1, 2})
    EXPECT_TRUE(fs::exists(series / ("cellc_" + std::to_string(k) + ".velcaro") /
                           ("cellc_" + std::to_string(k) + ".velcaro")));
  const auto prompts = Prompts();
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), "use syringe/cell ratio:"), prompts.end());
  EXPECT_EQ(testing_support::ReadFile((series / "confignamelist.dat").string()),
            "2\n" + (series / "cellc_1.velcaro" / "cellc_1.velcaro").string() + "\n" +
                (series / "cellc_2.velcaro" / "cellc_2.velcaro").string() + "\n");
  EXPECT_EQ(testing_support::ReadFile((series / "simparam1.dat").string()),
            "5.000000e+00\n5.000000e+01\n");
  EXPECT_FALSE(fs::exists(series / "simparam2.dat"));
  EXPECT_EQ(Matching(series, ".xp").size(), 2u);  // only the deep copies
  EXPECT_TRUE(b1dmap);
  EXPECT_EQ(nConfigFileNames, 2);
  EXPECT_EQ(GetNExpAllocated(), 1);  // the last configuration stays loaded
  EXPECT_EQ(ExperimentInSlot(1)->ITCInicellconc, 50);

  // Noise-free: the first configuration's data equal a noise-free file of the same titration.
  const auto data = Matching(series / "cellc_1.velcaro", ".dat");
  ASSERT_EQ(data.size(), 1u);
  auto t = MakeTitrationTemplate(50);
  t->ITCInicellconc = 5;
  t->ExperimentalNoise = 0;
  std::string twin = dir.File("twin");
  ASSERT_TRUE(MakeSimulatedITCdatFromScratch(&window, twin, t.get(), 20, 10));
  EXPECT_EQ(testing_support::ReadFile((series / "cellc_1.velcaro" / data[0]).string()),
            testing_support::ReadFile(twin));
}

TEST_F(SimulationRoadsTest, TwoDimensionalSeriesOrderAndNumbering) {
  SeriesStart("100", "0");
  No();                          // 1-d map
  Yes();                         // 2-d map
  Says({"2", "1", "5", "50"});  // cell concentrations, RefKd, limits
  RatioRule("2", {"3", "30"}, "3");
  Yes();              // all xp's same parameters: template 1 only
  Says({"4", "10"});
  ASSERT_TRUE(window.Find(580));
  const auto prompts = Prompts();
  EXPECT_EQ(std::count(prompts.begin(), prompts.end(), "number of injections:"), 1);
  const fs::path series = dir.path() / "plan.velcaro_series";
  const char* names[] = {"cellc_1_cellc_1", "cellc_1_cellc_2", "cellc_2_cellc_1", "cellc_2_cellc_2"};
  ASSERT_EQ(nConfigFileNames, 4);
  for (int i = 1; i <= 4; ++i) {
    const std::string name = names[i - 1];
    EXPECT_EQ(ppConfigFileNames[static_cast<size_t>(i)],
              (series / (name + ".velcaro") / (name + ".velcaro")).string());
  }
  EXPECT_EQ(testing_support::ReadFile((series / "simparam1.dat").string()),
            "5.000000e+00\n5.000000e+00\n5.000000e+01\n5.000000e+01\n");
  EXPECT_EQ(testing_support::ReadFile((series / "simparam2.dat").string()),
            "5.000000e+00\n5.000000e+01\n5.000000e+00\n5.000000e+01\n");
  EXPECT_EQ(GetNExpAllocated(), 0);  // nothing loaded after a two-dimensional series
  // Ratio 1 holds templates 1-3, ratio 2 templates 4-6; the second set continues with 7-12.
  std::vector<std::string> xps;
  for (const std::string& f : Matching(series / "cellc_1_cellc_2.velcaro", ".xp"))
    xps.push_back(fs::path(f).stem().string());
  std::sort(xps.begin(), xps.end());
  const std::vector<std::string> expected = {
      "simITC_xp10_rep1_scratio2", "simITC_xp11_rep2_scratio2", "simITC_xp12_rep3_scratio2",
      "simITC_xp1_rep1_scratio1",  "simITC_xp2_rep2_scratio1",  "simITC_xp3_rep3_scratio1",
      "simITC_xp4_rep1_scratio2",  "simITC_xp5_rep2_scratio2",  "simITC_xp6_rep3_scratio2",
      "simITC_xp7_rep1_scratio1",  "simITC_xp8_rep2_scratio1",  "simITC_xp9_rep3_scratio1"};
  EXPECT_EQ(xps, expected);
}

TEST_F(SimulationRoadsTest, RefusalsAndValuesAskedAgain) {
  // More templates than slots: 2 x 4 ratios x 4 replicates = 32 > 30.
  SeriesStart("100", "0");
  No();
  Yes();
  Says({"2", "1", "5", "50"});
  RatioRule("4", {"3", "30"}, "4");
  ASSERT_TRUE(window.Find(580));
  auto shown = Messages();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "32 templates would exceed the 30 experiment slots"),
            shown.end());
  auto prompts = Prompts();
  EXPECT_EQ(std::count(prompts.begin(), prompts.end(), "number of injections:"), 0);
  EXPECT_EQ(nConfigFileNames, 0);

  // A reference Kd and a cell-concentration limit of 0 are asked again.
  fs::remove_all(dir.path() / "plan.velcaro_series");
  ui().ClearLog();
  SeriesStart("0", "0");
  Yes();
  Says({"0", "1", "2", "0", "5", "50"});
  RatioRule("1", {"10"}, "1");
  No();
  Says({"5", "10"});
  ASSERT_TRUE(window.Find(580));
  shown = Messages();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "please enter a value above 0"), 2);
  EXPECT_EQ(nConfigFileNames, 2);
  EXPECT_FLOAT_EQ(ParamList1[1], 5);

  // A series folder that exists already cannot be made: the road ends.
  ui().ClearLog();
  Yes();
  Yes();
  Say(dir.File("plan"));
  ASSERT_TRUE(window.Find(580));
  shown = Messages();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "could not create new directory"), shown.end());
  EXPECT_EQ(nConfigFileNames, 0);
}

// A configuration folder that cannot be made fails that configuration: the message, false, the
// intermediate files deleted, a stranger's file and the folder kept, nothing loaded.
TEST_F(SimulationRoadsTest, ConfigurationThatCannotBeMadeLeavesNoIntermediateFiles) {
  fs::create_directory(dir.path() / "plan.velcaro");
  auto t = MakeTitrationTemplate(100);
  SetTemplateFileName(*t, "simITC_xp1_rep1_scratio1");
  std::string path = dir.File("plan.velcaro");
  EXPECT_FALSE(MakeSimulatedITCconfigFromScratch(false, &window, path, 1, {nullptr, t.get()},
                                                 {0, 6}, {0, 10}));
  const auto shown = Messages();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "could not create new config directory"),
            shown.end());
  EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"plan.velcaro", "stranger.txt"}));
  EXPECT_EQ(GetNExpAllocated(), 0);
}

}  // namespace
