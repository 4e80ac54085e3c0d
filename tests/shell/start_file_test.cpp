// An experiment file named on the command line, in a fresh program folder and at later starts:
// the experiment comes up as a load of its data leaves it, under the model of the edition, with
// its check mark, and painted with every mark inside its frame; Global Run gives what it gives
// after the load.
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "scan_fixtures.h"
#include "shell/app_main.h"
#include "shell_fixture.h"
#include "support/reset_all_state.h"
#include "svg_attribute.h"

namespace {

namespace fs = std::filesystem;

// One panel of a painted window as the SVG renderer writes it (one element a line): its white
// background, the marks (ellipses) drawn on it, then its black frame.
struct PaintedPanel {
  double left = 0, top = 0, right = 0, bottom = 0;  // the frame
  struct Mark {
    double cx, cy, rx, ry;
  };
  std::vector<Mark> marks;
};

std::vector<PaintedPanel> PanelsOf(const std::string& svg) {
  std::vector<PaintedPanel> panels;
  std::vector<PaintedPanel::Mark> marks;
  std::istringstream in(svg);
  for (std::string e; std::getline(in, e);) {
    if (e.rfind("<ellipse", 0) == 0) {
      marks.push_back({std::stod(SvgAttribute(e, "cx")), std::stod(SvgAttribute(e, "cy")),
                       std::stod(SvgAttribute(e, "rx")), std::stod(SvgAttribute(e, "ry"))});
    } else if (e.rfind("<polygon", 0) == 0 && SvgAttribute(e, "fill") == "#ffffff") {
      marks.clear();
    } else if (e.rfind("<polygon", 0) == 0 && SvgAttribute(e, "fill") == "none" &&
               SvgAttribute(e, "stroke") == "#000000" && !marks.empty()) {
      PaintedPanel p;
      std::istringstream points(SvgAttribute(e, "points"));
      bool first = true;
      for (std::string xy; points >> xy;) {
        const double x = std::stod(xy.substr(0, xy.find(',')));
        const double y = std::stod(xy.substr(xy.find(',') + 1));
        p.left = first ? x : std::min(p.left, x);
        p.right = first ? x : std::max(p.right, x);
        p.top = first ? y : std::min(p.top, y);
        p.bottom = first ? y : std::max(p.bottom, y);
        first = false;
      }
      p.marks = std::move(marks);
      marks.clear();
      panels.push_back(std::move(p));
    }
  }
  return panels;
}

// Every panel painted holds its marks whole inside its frame: none on a frame line, none cut by
// it. Returns the number of marks.
int ExpectMarksInsideTheirFrames(const std::string& svg) {
  int n = 0;
  for (const PaintedPanel& p : PanelsOf(svg))
    for (const PaintedPanel::Mark& m : p.marks) {
      EXPECT_TRUE(m.cx - m.rx > p.left && m.cx + m.rx < p.right && m.cy - m.ry > p.top &&
                  m.cy + m.ry < p.bottom)
          << "mark at (" << m.cx << ", " << m.cy << ") radius " << m.ry << ", frame x "
          << p.left << ".." << p.right << ", y " << p.top << ".." << p.bottom;
      ++n;
    }
  return n;
}

// The window sizes of the two screens the desktop is used on (1600 x 1200 and 1280 x 800).
constexpr platform::Size kClientSizes[] = {{1400, 1000}, {1200, 700}};

class StartFileTest : public ShellTest {
 protected:
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*window, script);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // The program started afresh in the program folder `folder`, with the start file when one is
  // given; the messages shown from then on are those of NewMessages().
  void StartWith(const testing_support::TempDir& folder, const std::string& startFile) {
    window.reset();
    FreeExperimentArray();
    testing_support::ResetAllState();
    VELCAROPATH = folder.path().string() + "/";
    InitializeDirectories();
    messagesBefore_ = Messages().size();
    if (!startFile.empty()) ApplyStartupArgument(startFile.c_str());
    Start();
  }
  std::vector<std::string> NewMessages() {
    std::vector<std::string> all = Messages();
    return {all.begin() + static_cast<std::ptrdiff_t>(messagesBefore_), all.end()};
  }
  // The window painted at each client size, every mark inside its frame; the marks of the
  // first size.
  int ExpectPaintedInside(const char* when) {
    int marks = -1;
    for (const platform::Size s : kClientSizes) {
      SCOPED_TRACE(std::string(when) + " at " + std::to_string(s.cx) + " x " +
                   std::to_string(s.cy));
      window->SetClientSize(s);
      const int n = ExpectMarksInsideTheirFrames(window->PaintToSvg());
      if (marks < 0) marks = n;
    }
    window->SetClientSize(kClientSizes[0]);
    return marks;
  }
  // What Global Run gives: the chi-square and the copied fit and residual tables.
  struct Outcome {
    double chiSquare = 0;
    std::string fit, residuals;
  };
  Outcome GlobalRun() {
    Outcome o;
    Run("command 213\n");
    o.chiSquare = CExperiment::globredchisq;
    Run("command 259\n");
    o.fit = ui().ClipboardText();
    Run("command 260\n");
    o.residuals = ui().ClipboardText();
    return o;
  }

  testing_support::TempDir data;

 private:
  size_t messagesBefore_ = 0;
};

// A titration saved with Save Experiment after Load New ITC Data, then named on the command
// line: in a fresh program folder and at the next start there, the titration edition's
// A+B <-> AB with its check mark, the injections inside their frame before and after a run,
// and Global Run's chi-square and tables those of the load.
TEST_F(StartFileTest, ATitrationExperimentComesUpUnderABAsLoadNewITCDataLeavesIt) {
  fs::copy_file(testing_support::AnalysisPath("3-titration/titration.DAT"),
                data.path() / "titration.DAT");
  const std::string xp = data.File("titration.xp");
  Start();
  Run("command 267\n"
      "answer files " + data.File("titration.DAT") + "\n"
      "answer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 ok\n"
      "answer text " + xp + "\n"
      "command 905\n");
  ASSERT_TRUE(fs::exists(xp));
  EXPECT_EQ(ExpectPaintedInside("after the load"), 60);  // the injections and their residuals
  const Outcome loaded = GlobalRun();
  ASSERT_GT(loaded.chiSquare, 0);
  ASSERT_FALSE(loaded.fit.empty());

  testing_support::TempDir fresh;  // VELCARO_HOME of a first start
  for (const char* start : {"a first start", "a later start"}) {
    SCOPED_TRACE(start);
    StartWith(fresh, xp);
    EXPECT_EQ(bFirstTimeStartUp, std::string(start) == "a first start");
    ASSERT_EQ(GetNExpAllocated(), 1);
    EXPECT_EQ(rOZUROVIVU, 1);  // the titration edition
    EXPECT_TRUE(bHetABC);
    EXPECT_FALSE(bSpeciesAnalysis);
    ASSERT_NE(window->menu.Find(267), nullptr);
    EXPECT_TRUE(window->menu.Find(267)->checked);
    EXPECT_EQ(ExpectPaintedInside("before the run"), 60);
    const Outcome run = GlobalRun();
    EXPECT_EQ(run.chiSquare, loaded.chiSquare);
    EXPECT_EQ(run.fit, loaded.fit);
    EXPECT_EQ(run.residuals, loaded.residuals);
    for (const std::string& m : NewMessages()) ADD_FAILURE() << "message: " << m;
    EXPECT_EQ(ExpectPaintedInside("after the run"), 60);
    Run("command 543\n");  // the parameter texts in the picture
    const std::string svg = window->PaintToSvg();
    EXPECT_NE(svg.find("log10(Ka) = "), std::string::npos);
    EXPECT_EQ(svg.find("M = "), std::string::npos);  // no species model's texts
  }
  // The same file dropped on the window and opened by Load Experiment at a first start (under
  // A+B <-> AB): the picture of the start with it.
  StartWith(fresh, xp);
  const std::string started = window->PaintToSvg();
  for (const char* how : {"dropped", "Load Experiment"}) {
    SCOPED_TRACE(how);
    testing_support::TempDir first;
    StartWith(first, "");
    ASSERT_EQ(GetNExpAllocated(), 0);
    Run(std::string(how) == "dropped" ? "drop " + xp + "\n"
                                      : "answer files " + xp + "\ncommand 523\n");
    ASSERT_EQ(GetNExpAllocated(), 1);
    EXPECT_TRUE(window->menu.Find(267)->checked);
    EXPECT_EQ(ExpectPaintedInside(how), 60);
    EXPECT_EQ(window->PaintToSvg(), started);
  }
}

// Velocity scans saved as an experiment after their load, then named on the command line of a
// fresh program folder: the main menu with the start-up model (species analysis) checked, the
// scans inside their frames, and Global Run as after the load.
TEST_F(StartFileTest, AVelocityExperimentComesUpInTheMainMenuReadyToRun) {
  std::string files;
  for (const std::string& name : WriteVelocityScans(data, 4)) files += " " + data.File(name);
  const std::string xp = data.File("cell.xp");
  Start();
  Run("command 1036\n"  // the main menu, which loads velocity scans
      "command 198\n"
      "answer files" + files + "\n"
      "answer text 1\n"
      "answer dialog 471=0.005 ok\n"
      "answer text 0.73\n"  // the global vbar
      "answer text " + xp + "\n"
      "command 200\n");
  ASSERT_TRUE(fs::exists(xp));
  const int marks = ExpectPaintedInside("after the load");
  EXPECT_GT(marks, 0);
  const Outcome loaded = GlobalRun();
  ASSERT_GT(loaded.chiSquare, 0);

  testing_support::TempDir fresh;
  StartWith(fresh, xp);
  ASSERT_EQ(GetNExpAllocated(), 1);
  EXPECT_EQ(rOZUROVIVU, 0);  // loading scans switched to the main menu
  EXPECT_TRUE(bSpeciesAnalysis);
  ASSERT_NE(window->menu.Find(198), nullptr);
  EXPECT_TRUE(window->menu.Find(198)->checked);
  EXPECT_EQ(ExpectPaintedInside("before the run"), marks);
  const Outcome run = GlobalRun();
  EXPECT_EQ(run.chiSquare, loaded.chiSquare);
  EXPECT_EQ(run.fit, loaded.fit);
  for (const std::string& m : NewMessages()) ADD_FAILURE() << "message: " << m;
  ExpectPaintedInside("after the run");
}

}  // namespace
