// The texts of the painted main window lie clear of one another: after a run of analyses 1, 3, 6
// and 9 (the set-up of their fit scripts, then Global Run), the recorded picture with the
// parameter texts of the paint that follows a run, at the default font, on the client areas of
// desktops of 1280 x 800 and 1600 x 1200 pixels. Save Fit Data after a run leaves the texts of
// the window's picture as they were.
//
// Text extents: a recorded picture holds no glyph metrics, so a text's box is the estimate the
// platform's renderers assume (platform/dc.cpp advances a text by half the font height per
// character; svg.cpp puts a top-aligned text's em box below its point, a bottom-aligned one above
// it, and a baseline 0.8 em below the top): the font height tall and half a height per character
// wide, in device pixels, turned by the font's escapement. Blanks at either end take no room, and
// a text drawn again at its own place (a plot's line legend comes with each curve) counts once. A
// proportional face is narrower than this for most lower-case texts and wider for capitals, so
// the check finds texts that run into one another, not a pixel of a serif touching a neighbour.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/analysis_runs.h"
#include "dialogs/state.h"
#include "distribution/conti_plot.h"
#include "distribution/mcd_plot.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "platform/dc.h"
#include "platform/headless.h"
#include "platform/metafile.h"
#include "plot/winplot.h"
#include "shell/state.h"
#include "shell_fixture.h"
#include "support/window_test.h"

namespace {

namespace fs = std::filesystem;

struct TextBox {
  double left, top, right, bottom;  // device pixels
  std::string text;
  bool Overlaps(const TextBox& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// The boxes of every non-blank text of a recorded picture on a client area of that size.
std::vector<TextBox> TextBoxes(const std::vector<platform::MetaOp>& ops, platform::Size client) {
  std::vector<TextBox> boxes;
  platform::Size ext{1400, 1000};
  platform::Font font;
  unsigned align = 0;
  for (const platform::MetaOp& o : ops) {
    if (auto* e = std::get_if<platform::op::SetWindowExt>(&o)) ext = e->ext;
    if (auto* f = std::get_if<platform::op::SelectFont>(&o)) font = *f->font;
    if (auto* a = std::get_if<platform::op::SetTextAlign>(&o)) align = a->align;
    auto* t = std::get_if<platform::op::TextOut>(&o);
    if (!t || ext.cx == 0 || ext.cy == 0) continue;
    const std::string& s = t->text.str();
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const size_t last = s.find_last_not_of(' ');
    const double sx = double(client.cx) / ext.cx, sy = double(client.cy) / ext.cy;
    const double h = std::fabs(font.height * sy), ch = h / 2;
    // The box in the text's own axes (u along the text, v down), from its point.
    const double width = double(s.size()) * ch;
    double u0 = 0;
    switch (align & platform::TextAlign::HorizontalMask) {
      case platform::TextAlign::Right: u0 = -width; break;
      case platform::TextAlign::Center: u0 = -width / 2; break;
      default: break;
    }
    double v0 = 0;
    switch (align & platform::TextAlign::VerticalMask) {
      case platform::TextAlign::Bottom: v0 = -h; break;
      case platform::TextAlign::Baseline: v0 = -0.8 * h; break;
      default: break;
    }
    const double a = font.escapement / 10.0 * M_PI / 180.0;
    const double us[2] = {u0 + double(first) * ch, u0 + double(last + 1) * ch};
    const double vs[2] = {v0, v0 + h};
    TextBox b{1e9, 1e9, -1e9, -1e9, s};
    for (double u : us)
      for (double v : vs) {
        // Counter-clockwise on the screen, whose y runs down.
        const double x = t->p.x * sx + u * std::cos(a) + v * std::sin(a);
        const double y = t->p.y * sy - u * std::sin(a) + v * std::cos(a);
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
    if (t->text.clipped()) {
      const platform::Rect& c = t->text.clip();
      b.left = std::max(b.left, c.left * sx);
      b.right = std::min(b.right, c.right * sx);
      b.top = std::max(b.top, c.top * sy);
      b.bottom = std::min(b.bottom, c.bottom * sy);
      if (b.left >= b.right || b.top >= b.bottom) continue;
    }
    const bool again = std::any_of(boxes.begin(), boxes.end(), [&](const TextBox& o) {
      return o.text == b.text && o.left == b.left && o.top == b.top && o.right == b.right &&
             o.bottom == b.bottom;
    });
    if (!again) boxes.push_back(b);
  }
  return boxes;
}

// The pairs of overlapping boxes, one a line.
std::string Overlaps(const std::vector<TextBox>& boxes) {
  std::ostringstream out;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].Overlaps(boxes[j]))
        out << "\"" << boxes[i].text << "\" at (" << int(boxes[i].left) << ", "
            << int(boxes[i].top) << ") and \"" << boxes[j].text << "\" at ("
            << int(boxes[j].left) << ", " << int(boxes[j].top) << ")\n";
  return out.str();
}

TEST(PictureTextBoxesTest, AlignmentAndTurnOfTheEstimate) {
  platform::Font f;
  f.height = 20;
  std::vector<platform::MetaOp> ops = {platform::op::SelectFont{f},
                                       platform::op::TextOut{{100, 100}, " abcd "}};
  std::vector<TextBox> b = TextBoxes(ops, {1400, 1000});
  ASSERT_EQ(b.size(), 1u);
  EXPECT_DOUBLE_EQ(b[0].left, 110);  // the leading blank takes no room
  EXPECT_DOUBLE_EQ(b[0].right, 150);
  EXPECT_DOUBLE_EQ(b[0].top, 100);
  EXPECT_DOUBLE_EQ(b[0].bottom, 120);
  f.escapement = 900;  // upward, from its point to the right of its first letter's top
  ops = {platform::op::SelectFont{f}, platform::op::SetTextAlign{platform::TextAlign::Right},
         platform::op::TextOut{{100, 100}, "ab"}};
  b = TextBoxes(ops, {700, 500});
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NEAR(b[0].left, 50, 1e-9);
  EXPECT_NEAR(b[0].right, 60, 1e-9);
  EXPECT_NEAR(b[0].top, 50, 1e-9);
  EXPECT_NEAR(b[0].bottom, 60, 1e-9);
  EXPECT_EQ(Overlaps(b), "");
}

class PictureTextsTest : public testing_support::WindowTest {
 protected:
  // The set-up lines of an analysis' fit script (up to its choice of the fitting method), then
  // Global Run unless the set-up runs already; without any run when run is false.
  static std::string SetUpOf(const std::string& script, bool run = true) {
    std::ifstream in(script);
    std::string line, out;
    bool ran = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "command 818" || line == "command 215") break;
      if (line == "command 213") {
        ran = true;
        if (!run) continue;
      }
      out += line + "\n";
    }
    return ran || !run ? out : out + "command 213\n";
  }

  // The picture of the window after the run, with the texts its next paint draws.
  std::vector<platform::MetaOp> Picture(platform::Size client) {
    window->SetClientSize(client);
    bWithSSROutput = true;
    platform::RecordingDC dc;
    window->Paint(dc, true, platform::Rect{0, 0, client.cx, client.cy});
    return dc.Recorded().ops;
  }

  analysis_runs::AnalysesCopy copy;
  fs::path oldFolder = fs::current_path();
  void TearDown() override {
    fs::current_path(oldFolder);
    WindowTest::TearDown();
  }
};

TEST_F(PictureTextsTest, NoTextRunsIntoAnotherAfterTheRunsOfTheAnalyses) {
  for (const char* analysis : {"1-velocity", "3-titration", "6-continuous", "9-multi-wavelength"}) {
    SCOPED_TRACE(analysis);
    ResetState();
    Start();
    fs::current_path(copy.Folder(analysis));
    const ScriptResult r = RunScriptText(*window, SetUpOf("fit.script"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_GT(GetNExpAllocated(), 0);
    for (platform::Size client : {platform::Size{1280, 800 - 60}, platform::Size{1600, 1200 - 60}}) {
      SCOPED_TRACE(std::to_string(client.cx) + " x " + std::to_string(client.cy));
      const std::vector<TextBox> boxes = TextBoxes(Picture(client), client);
      EXPECT_GT(boxes.size(), 20u);  // tick labels, axis labels and the parameter texts
      EXPECT_EQ(Overlaps(boxes), "");
    }
  }
}

// The multi-wavelength model chosen over three loaded wavelengths, before any run: its
// distribution panel stands right way up below the experiments, clear of their residual panels
// and of the abscissa titles under them, and no text runs into another.
TEST_F(PictureTextsTest, MultiWavelengthPanelsBeforeAnyRun) {
  Start();
  fs::current_path(copy.Folder("9-multi-wavelength"));
  const ScriptResult r = RunScriptText(*window, SetUpOf("fit.script", false));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(bMultiWLContiDisc);
  ASSERT_TRUE(pMCDPlot);
  const CWINPlot& d = *pMCDPlot;
  for (const CWINPlot* p : {pMCDPlot, pContiMPlot}) {
    if (!p) continue;
    EXPECT_LT(p->YODMax, p->YODMin);        // its top above its bottom
    EXPECT_GE(p->YODMin - p->YODMax, 250);  // the lower part of the window, not a strip
  }
  for (int s = 1; s <= GetNExpAllocated(); ++s) {
    const CExperiment& x = *ExperimentInSlot(s);
    ASSERT_TRUE(x.pResPlot);
    EXPECT_LT(x.pResPlot->YODMin, d.YODMax) << "experiment " << s;
  }
  for (platform::Size client : {platform::Size{1280, 800 - 60}, platform::Size{1600, 1200 - 60}}) {
    SCOPED_TRACE(std::to_string(client.cx) + " x " + std::to_string(client.cy));
    const std::vector<TextBox> boxes = TextBoxes(Picture(client), client);
    EXPECT_EQ(Overlaps(boxes), "");
    const double panelTop = d.YODMax * double(client.cy) / 1000;
    int titles = 0;
    for (const TextBox& b : boxes)
      if (b.text == "radius [cm]") {
        ++titles;
        EXPECT_LE(b.bottom, panelTop);
      }
    EXPECT_EQ(titles, GetNExpAllocated());
  }
}

// A headless desktop whose window keeps the drawing of its latest paint and what was drawn on it
// since: the picture it shows.
class PictureKeepingBackend : public platform::HeadlessBackend {
 public:
  void BeginPaint(platform::Window& w) override { ClearDirectDrawing(w.Id()); }
};

// The non-blank texts of the window's picture, in drawing order.
std::vector<std::string> WindowPictureTexts(const platform::Window& w) {
  std::vector<std::string> texts;
  for (const platform::MetaOp& o : platform::Headless()->DirectDrawing(w.Id()).ops)
    if (auto* t = std::get_if<platform::op::TextOut>(&o))
      if (t->text.str().find_first_not_of(' ') != std::string::npos) texts.push_back(t->text.str());
  return texts;
}

// Analysis 7's size-and-shape run (its script through Global Run) and the titration's Global
// Run, each then saved with Save Fit Data (a file name, no noise): the window's picture holds the
// texts it held after the run, its parameter texts among them.
TEST_F(PictureTextsTest, SaveFitDataAfterARunKeepsTheTextsOfThePicture) {
  struct Case {
    const char* analysis;
    const char* parameterLine;  // one of its parameter texts
  };
  for (const Case& c : {Case{"7-two-dimensional", "s increment = 0.200"},
                        Case{"3-titration", "Baseline=240"}}) {
    SCOPED_TRACE(c.analysis);
    ResetState();
    platform::InstallBackend(std::make_unique<PictureKeepingBackend>());
    Start();
    fs::current_path(copy.Folder(c.analysis));
    std::ifstream in("fit.script");
    std::string script;
    for (std::string line; std::getline(in, line);) {
      if (line == "command 818") line = "command 213";
      script += line + "\n";
      if (line == "command 213") break;
    }
    ScriptResult r = RunScriptText(*window, script);
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<std::string> afterRun = WindowPictureTexts(*window);
    ASSERT_TRUE(std::find(afterRun.begin(), afterRun.end(), c.parameterLine) != afterRun.end())
        << ::testing::PrintToString(afterRun);
    const size_t saves = platform::Headless()->LogOf("savefile").size();
    r = RunScriptText(*window, "answer text fit.dat\nanswer text 0\ncommand 203\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(platform::Headless()->LogOf("savefile").size(), saves + 1);
    EXPECT_EQ(WindowPictureTexts(*window), afterRun);
  }
}

}  // namespace
