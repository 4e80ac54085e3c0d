// The commands that load new data: velocity scans by command 200 (headless and by script), the
// thinning prompt, the last directory, Cancel and failed loads, the ten commands with their
// filters and types, and files dropped onto the window.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "experiment/state.h"
#include "platform/message_loop.h"
#include "platform/message_queue.h"
#include "platform/svg.h"
#include "plot/winplot.h"
#include "scan_fixtures.h"
#include "shell/app_main.h"
#include "shell/load_commands.h"
#include "shell/open_file_filters.h"
#include "shell/script_driver.h"
#include "shell_fixture.h"
#include "support/sample_data_files.h"
#include "svg_attribute.h"

namespace {

using platform::ScriptedAnswer;

// The marks of one colour in an SVG picture: the y of its point symbols (ellipses) and of both
// ends of its line segments.
struct Marks {
  std::vector<double> points;
  std::vector<double> lines;
};

Marks MarksOf(const std::string& svg, platform::Color c) {
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", platform::RedOf(c), platform::GreenOf(c),
                platform::BlueOf(c));
  Marks m;
  std::istringstream in(svg);  // one element a line
  for (std::string e; std::getline(in, e);) {
    if (SvgAttribute(e, "stroke") != colour) continue;
    if (e.rfind("<ellipse", 0) == 0) {
      m.points.push_back(std::stod(SvgAttribute(e, "cy")));
    } else if (e.rfind("<line", 0) == 0) {
      m.lines.push_back(std::stod(SvgAttribute(e, "y1")));
      m.lines.push_back(std::stod(SvgAttribute(e, "y2")));
    }
  }
  return m;
}

// Every scan of x is painted: its points in the data frame, its residual line in the residual
// frame (canvas and client both 1400 x 1000, so frame units are pixels).
void ExpectScansInFrames(const CExperiment& x, const std::string& svg) {
  for (int i = 1; i <= x.NFILES; ++i) {
    SCOPED_TRACE("scan " + std::to_string(i));
    const Marks m = MarksOf(svg, x.XPGetCurveColor(i, x.NFILES));
    EXPECT_EQ(static_cast<int>(m.points.size()), x.NDAT[x.CTIMEORDER[i]]);
    for (double y : m.points) {
      EXPECT_GE(y, x.XDataFrameTop);
      EXPECT_LE(y, x.XDataFrameBottom);
    }
    EXPECT_GE(static_cast<int>(m.lines.size()), x.NDAT[x.CTIMEORDER[i]]);
    for (double y : m.lines) {
      EXPECT_GE(y, x.XResFrameTop);
      EXPECT_LE(y, x.XResFrameBottom);
    }
  }
}

class LoadCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    folder = data.path().string();
  }
  std::vector<std::string> Paths(const std::vector<std::string>& names) const {
    std::vector<std::string> p;
    for (const std::string& n : names) p.push_back(data.File(n));
    return p;
  }
  static std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : " ") + n;
    return s;
  }
  // Runs a command and every message it caused.
  void Run(int id) {
    window->Post(platform::CommandMsg(window->Id(), id));
    int code = 0;
    platform::ProcessPendingMessages(&code);
  }
  CExperiment* Slot(int k) const { return ppAllExperiments ? ppAllExperiments[k] : nullptr; }
  // Prompts of the load commands themselves (not those of the new experiment's parameters).
  size_t LoadFilesPrompts() {
    size_t n = 0;
    for (const auto& p : ui().LogOf("prompt")) n += p.caption == "LOAD FILES" ? 1 : 0;
    return n;
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> t;
    for (const auto& e : ui().LogOf("messagebox")) t.push_back(e.caption + ": " + e.text);
    return t;
  }
  bool HasBox(const std::string& captionAndText) {
    auto t = BoxTexts();
    return std::find(t.begin(), t.end(), captionAndText) != t.end();
  }

  testing_support::TempDir data;
  std::string folder;
};

TEST_F(LoadCommandsTest, VelocityScansByCommand200WithEveryNthFile) {
  const std::vector<std::string> names = WriteVelocityScans(data, 6);
  struct Case {
    const char* answer;  // null: Cancel
    int skipBefore;
    int skipAfter;
    int scans;
  };
  const Case cases[] = {
      {"1", 1, 1, 6},   {"2", 1, 2, 3},   {"2.9", 1, 2, 3}, {"0.5", 4, 1, 6},
      {"0", 4, 1, 6},   {"-3", 4, 1, 6},  {"7", 1, 7, 1},   {nullptr, 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "cancel");
    ResetState();
    ui().ClearLog();
    Start();
    nskipfiles = c.skipBefore;
    ui().PushAnswer(ScriptedAnswer::WithFiles(Paths(names)));
    if (c.answer)
      ui().PushText(c.answer);
    else
      ui().PushCancel();
    Run(200);
    EXPECT_EQ(nskipfiles, c.skipAfter);
    ASSERT_EQ(GetNExpAllocated(), 1);
    ASSERT_NE(Slot(1), nullptr);
    EXPECT_EQ(Slot(1)->ExperimentType, SEDVELOCITY);
    EXPECT_TRUE(Slot(1)->bIsLoaded);
    EXPECT_EQ(Slot(1)->NFILES, c.scans);
    EXPECT_EQ(newExperimentNumber, 1);
    EXPECT_EQ(DataFileDirectory, folder);
    EXPECT_EQ(DataFileNames, Joined(names));
    // The caption named the files until the new experiment made the configuration unknown.
    EXPECT_EQ(window->Title(), "");
    EXPECT_EQ(testing_support::ReadFile(Home("vuvodode.ini")), folder + "/");
    // The thinning prompt (the loading concentrations are asked after it).
    auto prompts = ui().LogOf("prompt");
    ASSERT_GE(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].caption, "LOAD FILES");
    EXPECT_EQ(LoadFilesPrompts(), 1u);
    EXPECT_EQ(prompts[0].text.rfind("load every n'th file:\n", 0), 0u);
    EXPECT_TRUE(ui().LogOf("messagebox").empty());
    // The experiment is not a titration: the main menu with the load commands replaces the
    // second edition's.
    EXPECT_NE(window->menu.Find(200), nullptr);
  }
  // The next dialog opens where the scans were loaded from.
  ui().PushCancel();
  Run(200);
  EXPECT_EQ(ui().LogOf("openfiles").back().text, folder + "/");
  EXPECT_EQ(GetNExpAllocated(), 1);
}

// The window painted after the load shows every scan in the data frame and its residuals below.
TEST_F(LoadCommandsTest, LoadedScansArePaintedInDataAndResidualFrames) {
  const std::vector<std::string> names = WriteVelocityScans(data, 4);
  Start();
  window->SetClientSize({1400, 1000});
  ui().PushAnswer(ScriptedAnswer::WithFiles(Paths(names)));
  ui().PushText("1");
  Run(200);
  ASSERT_NE(Slot(1), nullptr);
  CExperiment& x = *Slot(1);
  ASSERT_NE(x.pDataPlot, nullptr);
  ASSERT_NE(x.pResPlot, nullptr);
  // The two frames one above the other, the data frame on top.
  EXPECT_LT(x.XDataFrameTop, x.XDataFrameBottom);
  EXPECT_LT(x.XDataFrameBottom, x.XResFrameBottom);
  EXPECT_LT(x.XDataFrameTop, x.XResFrameTop);
  EXPECT_LT(x.XResFrameTop, x.XResFrameBottom);
  const std::string svg = window->PaintToSvg();
  const char* keep = std::getenv("VELCARO_KEEP_SVG");
  if (keep && *keep) platform::WriteSvgFile(keep, svg);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("absorbance [OD280]"), std::string::npos);
  ExpectScansInFrames(x, svg);
}

// The whole program run by a script file, as a user would load and look at scans.
TEST_F(LoadCommandsTest, ScriptFileLoadsScansAndPaintsThem) {
  const std::vector<std::string> names = WriteVelocityScans(data, 6);
  std::string files;
  for (const std::string& p : Paths(names)) files += " " + p;
  const std::string script = home.Write(
      "load.script", "answer files" + files + "\nanswer text 2\ncommand 200\npaint " +
                         Home("out.svg") + "\nquit\n");
  testing_support::ScopedEnv velcaroHome("VELCARO_HOME", home.path().c_str());
  std::string a0 = "velcaro", a1 = "--headless", a2 = "--script", a3 = script;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data()};
  const int code = VelcaroMain(4, argv);
  EXPECT_EQ(code, 0);
  // The answers wait for the command's dialog and prompt, which take them in turn.
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->ExperimentType, SEDVELOCITY);
  EXPECT_EQ(Slot(1)->NFILES, 3);
  EXPECT_EQ(nskipfiles, 2);
  EXPECT_EQ(testing_support::ReadFile(Home("vuvodode.ini")), folder + "/");
  const std::string svg = testing_support::ReadFile(Home("out.svg"));
  EXPECT_NE(svg.find("absorbance [OD280]"), std::string::npos);
  ExpectScansInFrames(*Slot(1), svg);
}

TEST_F(LoadCommandsTest, CancelLoadsNothing) {
  Start();
  ui().PushCancel();
  Run(200);
  EXPECT_EQ(GetNExpAllocated(), 0);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_TRUE(ui().LogOf("savefile").empty());
  EXPECT_FALSE(std::filesystem::exists(Home("vuvodode.ini")));
  EXPECT_EQ(ui().LogOf("openfiles").back().answer, "cancel");
}

TEST_F(LoadCommandsTest, FailedLoadLeavesTheSlotEmpty) {
  std::vector<std::string> names = WriteVelocityScans(data, 3);
  data.Write("00004.RA1", "");  // an empty scan file cannot be read
  names.push_back("00004.RA1");
  Start();
  ui().PushAnswer(ScriptedAnswer::WithFiles(Paths(names)));
  ui().PushText("1");
  Run(200);
  EXPECT_EQ(GetNExpAllocated(), 0);
  EXPECT_EQ(newExperimentNumber, 0);
  // The path, and under it what the reader found.
  EXPECT_TRUE(HasBox("LOAD ERROR: " + data.File("00004.RA1") + "\nthe file is empty"));
  EXPECT_TRUE(HasBox("LOADING FAILED: AddExperiment: could not load data"));

  // A good load goes to slot 1; a failing one after it leaves slot 1 as it was and slot 2 empty.
  names.pop_back();
  ui().PushAnswer(ScriptedAnswer::WithFiles(Paths(names)));
  ui().PushText("1");
  Run(200);
  ASSERT_EQ(GetNExpAllocated(), 1);
  CExperiment* first = Slot(1);
  ui().PushAnswer(ScriptedAnswer::WithFiles({data.File("00001.RA1")}));  // one scan only
  ui().PushText("1");
  Run(200);
  EXPECT_TRUE(HasBox("ERROR: only one file selected"));
  EXPECT_EQ(GetNExpAllocated(), 1);
  EXPECT_EQ(Slot(1), first);
  EXPECT_EQ(Slot(2), nullptr);
  EXPECT_EQ(newExperimentNumber, 0);
}

TEST_F(LoadCommandsTest, ChosenFilesBecomeOneFolderAndBlankSeparatedNames) {
  std::string dir, names, problem;
  ASSERT_TRUE(SplitChosenFiles({"/d/run5/a.ra1", "/d/run5/b.ra1"}, &dir, &names, &problem));
  EXPECT_EQ(dir, "/d/run5");
  EXPECT_EQ(names, "a.ra1 b.ra1");
  ASSERT_TRUE(SplitChosenFiles({"/d/run5/a.ra1"}, &dir, &names, &problem));
  EXPECT_EQ(dir, "/d/run5");
  EXPECT_EQ(names, "a.ra1");
  EXPECT_FALSE(SplitChosenFiles({"/d/run5/a.ra1", "/d/run6/b.ra1"}, &dir, &names, &problem));
  EXPECT_NE(problem.find("one folder"), std::string::npos);
  EXPECT_FALSE(SplitChosenFiles({"/d/run5/a b.ra1"}, &dir, &names, &problem));
  EXPECT_EQ(problem, "file names with blanks cannot be loaded: a b.ra1");
  EXPECT_FALSE(SplitChosenFiles({}, &dir, &names, &problem));

  // Refused choices load nothing and ask nothing more.
  Start();
  std::vector<std::string> scans = WriteVelocityScans(data, 2);
  testing_support::TempDir other;
  WriteVelocityScans(other, 1, "x");
  ui().PushAnswer(ScriptedAnswer::WithFiles({data.File(scans[0]), other.File("x00001.RA1")}));
  Run(200);
  EXPECT_EQ(GetNExpAllocated(), 0);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
}

// Each load command: its dialog (filters, one or several files) and the type it loads as.
TEST_F(LoadCommandsTest, TenCommandsWithTheirFiltersAndTypes) {
  const std::vector<std::string> scans = WriteVelocityScans(data, 2);
  testing_support::WriteSampleDataFiles(data);
  struct Case {
    int command;
    EXPERIMENTTYPE type;
    const char* firstFilter;
    size_t nFilters;
    bool multiSelect;
    std::vector<std::string> files;
  };
  const std::string auc = "All AUC Files (*.IP*;*.R*; *.F*)";
  const Case cases[] = {
      {200, SEDVELOCITY, auc.c_str(), 12, true, scans},
      {236, SEDEQUILIBRIUM, auc.c_str(), 12, false, {scans[0]}},
      {514, MULTISEDEQ, auc.c_str(), 12, true, scans},
      {298, DLS, "DLS Files (*.dlsdat)", 2, true, {"a.dlsdat"}},
      {735, ISOTHERM, "Isotherm Files (*.isotherm)", 2, true, {"iso.txt"}},
      {905, ITC, "Exported ndh files  (*.DAT)", 5, true, {"run.dat"}},  // heat tables first
      {936, SURFBIND, "Isotherm Files (*.surfisotherm)", 2, true, {"iso.txt"}},
      {166, SPRSOLCOMP, "Surface Binding Solution Competition Files (*.sprsolc)", 2, true,
       {"comp.sprsolc"}},
      {167, ANISOTROPY, "Fluorescence Steady-State Anisotropy Files (*.faniso)", 3, true,
       {"iso.txt"}},
      {176, FLUORESCENCEBIND, "Steady-State Spectroscopy (*.siso)", 2, true, {"iso.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ResetState();
    ui().ClearLog();
    std::filesystem::remove(Home("vuvodode.ini"));
    Start();
    ui().PushAnswer(ScriptedAnswer::WithFiles(Paths(c.files)));
    if (c.type == SEDVELOCITY) ui().PushText("1");
    Run(c.command);
    EXPECT_EQ(ui().PendingAnswers(), 0u);
    const OpenFileBlock& block = window->OpenFileName;
    ASSERT_EQ(block.spec.filters.size(), c.nFilters);
    EXPECT_EQ(block.spec.filters.front().description, c.firstFilter);
    EXPECT_EQ(block.spec.filters.back().description, "All Files (*.*)");
    EXPECT_EQ(block.spec.filters.back().patterns, "*.*");
    EXPECT_EQ(block.spec.multiSelect, c.multiSelect);
    EXPECT_EQ(block.flags, c.multiSelect ? 0x81a00 : 0x81800);
    EXPECT_EQ(ui().LogOf("openfiles").at(0).caption, "select files");
    ASSERT_NE(Slot(1), nullptr) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Slot(1)->ExperimentType, c.type);
    EXPECT_TRUE(Slot(1)->bIsLoaded);
    // Only velocity scans are thinned; only velocity and multi-speed scans set the directory.
    EXPECT_EQ(LoadFilesPrompts(), c.type == SEDVELOCITY ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(Home("vuvodode.ini")),
              c.type == SEDVELOCITY || c.type == MULTISEDEQ);
  }
  std::vector<platform::FileFilter> f;
  ASSERT_TRUE(LoadFilters(SEDVELOCITY, &f));
  EXPECT_EQ(f[4].description, "cell 1 (*.*1)");
  EXPECT_EQ(f[10].patterns, "*.*7");
  EXPECT_FALSE(LoadFilters(ELECTROPHORESIS, &f));
}

// A multi-speed load of one scan chosen in the multiple-selection dialog stores its folder, as
// a selection of several scans does.
TEST_F(LoadCommandsTest, OneFileInAMultipleSelectionStoresItsFolder) {
  const std::vector<std::string> scans = WriteVelocityScans(data, 1);
  Start();
  ui().PushAnswer(ScriptedAnswer::WithFiles(Paths(scans)));
  Run(514);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->NFILES, 1);
  EXPECT_EQ(testing_support::ReadFile(Home("vuvodode.ini")), folder + "/");
  EXPECT_EQ(DataFileNames, "00001.RA1");
  EXPECT_EQ(DataFileDirectory, folder);
}

TEST_F(LoadCommandsTest, RawTitrationFileGoesToTheIntegrationProgramFirst) {
  data.Write("run.itc", "raw\n");
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    ResetState();
    ui().ClearLog();
    Start();
    ui().PushAnswer(ScriptedAnswer::WithFiles({data.File("run.itc")}));
    ui().PushButton(platform::Answer::Ok);
    ui().PushButton(yes ? platform::Answer::Yes : platform::Answer::No);
    Run(905);
    auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), yes ? 3u : 2u);
    EXPECT_EQ(boxes[0].text,
              "Please load .itc data file in KESTIN first, then import xp-file to VELCARO");
    EXPECT_EQ(boxes[1].text, "do you want to start KESTIN?");
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(boxes[i].caption, "LOAD ITC DATA");
    if (yes) {
      // The integration program is not installed in the program folder.
      EXPECT_EQ(boxes[2].caption, "KESTIN");
      EXPECT_EQ(boxes[2].text,
                "Can't seem to find KESTIN at " + Home("KESTIN/KESTIN.exe") + " - Sorry!");
    }
    EXPECT_TRUE(ui().LogOf("process").empty());
    EXPECT_EQ(GetNExpAllocated(), 0);
  }
}

// Dropped files by the extension table (exact case); unknown kinds are not loaded and named in
// a message that says why.
TEST_F(LoadCommandsTest, DroppedFilesLoadByTheirExtension) {
  const std::string titration = std::string(kItcTableHeader) +
                                "\n-1\t10\t0.01\t0.1\t0.1\t-1000\n-2\t10\t0.02\t0.1\t0.2\t-900\n"
                                "-3\t10\t0.03\t0.1\t0.3\t-800\n--\t0.04\t0.1\t-\t-";
  const std::string isotherm = "1 2 0.5\n2 2 0.6\n4 2 0.7\n";
  struct Case {
    const char* name;
    std::string text;
    EXPERIMENTTYPE loadedAs;  // NONE: nothing loaded
    const char* box;          // a message that must appear ("" none)
  };
  const Case cases[] = {
      {"a.dlsdat", "c\nA 20 100 1 1.33 0.01 90 6.328e-07\n 1e-6 0.81\n 1e-5 0.25\n", DLS, ""},
      {"t.dat", titration, ITC, ""},
      {"t.DAT", titration, ITC, ""},
      {"t.ITC", titration, ITC, ""},
      {"t.bnw", titration, ITC, ""},
      {"s.siso", isotherm, FLUORESCENCEBIND, ""},
      {"s.SISO", isotherm, FLUORESCENCEBIND, ""},
      {"f.faniso", isotherm, ANISOTROPY, ""},
      {"f.FANISO", isotherm, ANISOTROPY, ""},
      {"c.sprsolc", "CALIBRATION\n1 10\n2 20\nCOMPETITION_DATA\n1 2 0.5\n2 2 0.6\n", SPRSOLCOMP, ""},
      {"i.isotherm", isotherm, ISOTHERM, ""},
      {"i.surfisotherm", isotherm, SURFBIND, ""},
      {"t.itc", "raw\n", NONE, "do you want to start KESTIN?"},
      {"run.RA1", "", NONE, "not loaded: dropped files are read by their extension"},
      {"a.Dlsdat", "", NONE, "scan files of the ultracentrifuge are loaded through the Data menu"},
      {"i.ISOTHERM", isotherm, NONE, "i.ISOTHERM"},
      {"g.velcaro_PAR", "1 (m)\n1 (n)\n1 (bFitMandS)\n", NONE, ""},  // read as parameters
      {"p.velcaro_PRIOR", "", NONE, "could not load prior file"},  // an empty prior file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetState();
    ui().ClearLog();
    Start();
    data.Write(c.name, c.text);
    bDontAskVBar20 = false;
    platform::Message m;
    m.type = platform::MsgType::DropFiles;
    m.files = {data.File(c.name)};
    window->Post(m);
    int code = 0;
    platform::ProcessPendingMessages(&code);
    EXPECT_TRUE(ui().LogOf("openfiles").empty());
    EXPECT_FALSE(bFilePathDropped);
    EXPECT_FALSE(bDontAskVBar20);
    if (c.loadedAs == NONE) {
      EXPECT_EQ(GetNExpAllocated(), 0);
    } else {
      ASSERT_NE(Slot(1), nullptr) << testing::PrintToString(BoxTexts());
      EXPECT_EQ(Slot(1)->ExperimentType, c.loadedAs);
      EXPECT_EQ(DataFileNames, c.name);
      EXPECT_EQ(DataFileDirectory, folder);
    }
    auto boxes = BoxTexts();
    if (*c.box) {
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) {
        return b.find(c.box) != std::string::npos;
      })) << testing::PrintToString(boxes);
    } else {
      EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    }
  }
}

// A configuration ends the drop: the files before it are loaded, those after it are not.
TEST_F(LoadCommandsTest, DroppedConfigurationEndsTheDrop) {
  const std::string isotherm = "1 2 0.5\n2 2 0.6\n4 2 0.7\n";
  data.Write("before.isotherm", isotherm);
  data.Write("after.isotherm", isotherm);
  data.Write("set.velcaro", "not a configuration\n");
  testing_support::WriteExperimentFile(data, "cell.xp");
  Start();
  platform::Message m;
  m.type = platform::MsgType::DropFiles;
  m.files = {data.File("before.isotherm"), data.File("cell.xp"), data.File("set.velcaro"),
             data.File("after.isotherm")};
  window->Post(m);
  int code = 0;
  platform::ProcessPendingMessages(&code);
  EXPECT_EQ(GetNExpAllocated(), 2);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->ExperimentType, ISOTHERM);
  ASSERT_NE(Slot(2), nullptr);
  EXPECT_STREQ(Slot(2)->ExperimentFileName, data.File("cell.xp").c_str());
  EXPECT_TRUE(HasBox("Attention: could not read configuration " + data.File("set.velcaro") +
                     ": line 2 is missing or malformed; nothing was changed"));
  EXPECT_TRUE(HasBox("LOAD FILES: not read: a dropped configuration ends the drop\n" +
                     data.File("after.isotherm")));
}

}  // namespace
