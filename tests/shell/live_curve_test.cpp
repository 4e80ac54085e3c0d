// The live curves of a Global Run as a user starts it: analysis 1 loaded by script under the
// species analysis with four species, the run's drawing straight onto the window recorded by the
// headless backend: every scan of every species one line in the experiment's data plot, in the
// species' colour (purple, green, blue, teal), and the solver's progress texts; a fit draws
// none of them.
#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "fit/state.h"
#include "platform/headless.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "shell_fixture.h"
#include "support/drawn_lines.h"

namespace {

// The colours of the first four species of a list.
constexpr platform::Color kSpeciesColours[] = {
    platform::Rgb(150, 0, 150), platform::Rgb(0, 255, 0), platform::Rgb(0, 0, 255),
    platform::Rgb(0, 150, 150)};

using testing_support::CountStarting;
using testing_support::DrawnLine;
using testing_support::LinesDrawn;
using testing_support::TextsDrawn;

class LiveCurveTest : public testing_support::ScriptWindowTest {
 protected:
  // Analysis 1 as its fit script loads it (every scan, TI and RI noise, the cell's bottom),
  // under the species analysis: the four species of the run, none so fast that the signal
  // leaves the fitted window before the last scan (which ends a run early), or its own two with
  // the true M and s of the second and the first's s 20 % off (the only one fitted).
  void LoadAnalysisOne(bool fourSpecies) {
    std::string files;
    for (int i = 1; i <= 30; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%05d.RA1", i);
      files += " " + testing_support::AnalysisPath(std::string("1-velocity/") + name);
    }
    const std::string species =
        fourSpecies ? "401=1 408=1 415=1 422=1 406=41071 407=4.8 413=172500 414=6.4 "
                      "420=30000 421=3 427=120000 428=6"
                    : "401=1 408=1 415=0 422=0 406=51339 407=4.8 413=143750 414=8";
    Run("command 198\n"
        "answer files" + files + "\n"
        "answer text 1\n"
        "answer dialog 471=0.005 464=1 465=1 466=0 467=0 470=7.2 ok\n"
        "command 200\n"
        "answer dialog " + species + " 403=0 404=1 410=0 411=0 417=0 418=0 424=0 425=0 ok\n"
        "command 212\n");
    ASSERT_NE(ExperimentInSlot(1), nullptr);
    ASSERT_NE(ExperimentInSlot(1)->pDataPlot, nullptr);
  }
};

TEST_F(LiveCurveTest, GlobalRunDrawsEveryScanOfEverySpeciesInItsColour) {
  LoadAnalysisOne(true);
  const CExperiment& x = *ExperimentInSlot(1);
  const CWINPlot& plot = *x.pDataPlot;
  ui().ClearDirectDrawing(w->Id());
  ASSERT_TRUE(w->Find(213));  // Global Run, as its menu item runs it; its repaint is still due
  const platform::Metafile drawn = ui().DirectDrawing(w->Id());

  const std::vector<DrawnLine> lines = LinesDrawn(drawn);
  for (platform::Color colour : kSpeciesColours) {
    int count = 0;
    for (const DrawnLine& l : lines) {
      if (l.colour != colour) continue;
      ++count;
      // In the data plot's frame, on the plot's own scale (the rows of unit concentration
      // leave it where they exceed the data's range).
      EXPECT_GE(l.left, plot.XRMin);
      EXPECT_LE(l.right, plot.XRMax);
    }
    EXPECT_EQ(count, x.NFILES) << std::hex << colour;
  }
  EXPECT_EQ(lines.size(), size_t(4 * x.NFILES));  // nothing else drawn with a pen
  // The last scan of the slowest species reaches across the plot from the meniscus.
  EXPECT_GT(lines[size_t(x.NFILES - 1)].segments, 100);

  // The progress texts of every step: step length, step count, time and diagnostic value.
  const std::vector<std::string> texts = TextsDrawn(drawn);
  const size_t steps = CountStarting(texts, "dt = ");
  EXPECT_GE(steps, size_t(4 * x.NFILES));
  EXPECT_EQ(CountStarting(texts, "#it = "), steps);
  EXPECT_EQ(CountStarting(texts, "t = "), steps);
  EXPECT_EQ(CountStarting(texts, "ri="), steps);

  // The repaint the run asked for is still due: the script's next line serves it and paints.
  Run("paint " + Home("run.svg") + "\n");
}

TEST_F(LiveCurveTest, AFitDrawsNoLiveCurveAndNoProgressText) {
  LoadAnalysisOne(false);
  mlmaxiter = 2;  // two Marquardt-Levenberg steps of the one floating s
  Run("command 818\n");
  ui().ClearDirectDrawing(w->Id());
  ASSERT_TRUE(w->Find(215));  // Global Fit
  EXPECT_LT(std::fabs(pfSed[1] - 4.0f), 0.4f);  // the fit went its steps toward the truth
  const platform::Metafile drawn = ui().DirectDrawing(w->Id());
  for (const DrawnLine& l : LinesDrawn(drawn))
    for (platform::Color colour : kSpeciesColours) EXPECT_NE(l.colour, colour);
  const std::vector<std::string> texts = TextsDrawn(drawn);
  EXPECT_EQ(CountStarting(texts, "dt = "), 0u);
  EXPECT_EQ(CountStarting(texts, "ri="), 0u);
}

}  // namespace
