// What the reacting-system run shows and checks beside its scans: the progress texts of every
// step and the live curve of every scan over the experiment's data (interactive runs only), and
// the test mode, which sets each component's cell average against its loading total after every
// step: clear while the cell conserves its material, raised where a species row is counted
// wrongly on purpose.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kinetics/csed_kinetix.h"
#include "platform/headless.h"
#include "shell/main_window.h"
#include "plot/winplot.h"
#include "reacting_rig.h"
#include "support/drawn_lines.h"
#include "support/testing.h"

namespace {
using kinetics_test::ReactingCase;
using testing_support::CountStarting;
using testing_support::DrawnLine;
using testing_support::LinesDrawn;
using testing_support::TextsDrawn;

constexpr int kOutputPoints = 60;
constexpr platform::Color kLiveCurvePurple = platform::Rgb(150, 0, 150);

class ReactingOutputTest : public testing_support::VelcaroTest {
 protected:
  ReactingOutputTest() : rig(kinetics_test::CaseAScans(4), kOutputPoints, 6.0f, 7.2f) {
    // The data plot over 6.0 .. 7.2 cm and signals -1 .. 50 (the pile-up at the bottom
    // included): canvas x = 500 r - 2900, y = 500 - 10 signal.
    plot.XRMin = 100;
    plot.XRMax = 700;
    plot.YODMax = 0;
    plot.YODMin = 510;
    plot.abb11 = 500;
    plot.abb01 = -2900;
    plot.abb22 = -10;
    plot.abb02 = 500;
    plot.RMin = 6.0f;
    plot.RMax = 7.2f;
    plot.ODMin = -1;
    plot.ODMax = 50;
  }
  // The case loaded as the evaluation of one experiment loads it on the window thread, with
  // simulation output on and the program's options, testing as asked.
  std::unique_ptr<CSedKinetix> Loaded(const ReactingCase& c, bool inOptimization, int testrun,
                                      bool testing) {
    auto k = std::make_unique<CSedKinetix>();
    c.Load(*k);
    kinetics_test::LoadDefaults(*k, rig);
    k->CKXSetOutputParameters(&window, &plot, rig.headers(), rig.rows(), rig.radii(),
                              rig.points(), nullptr, nullptr, true, nullptr, rig.scans(),
                              inOptimization ? 1 : 0, false, 0, false, 0, false, 10, 70);
    k->CKXTESTRUN = testrun;
    k->CKXSRTESTING = testing;
    return k;
  }

  lamm_test::LammRig rig;
  TXLAWindow window;
  CWINPlot plot;
};

TEST_F(ReactingOutputTest, AnInteractiveRunShowsItsProgressAndDrawsEachScanOverTheData) {
  auto k = Loaded(ReactingCase{}, false, 0, false);
  ASSERT_EQ(k->CKXRunSedimentationReact(), 0);
  const platform::Metafile drawn = ui().DirectDrawing(window.Id());

  const std::vector<std::string> texts = TextsDrawn(drawn);
  const size_t steps = CountStarting(texts, "dt = ");
  EXPECT_EQ(steps, size_t(k->CKXNumberOfIterations));
  EXPECT_EQ(CountStarting(texts, "#it = "), steps);
  EXPECT_EQ(CountStarting(texts, "CKXri="), steps);
  ASSERT_GE(texts.size(), 4u);
  // The last step's texts, one under the other from (10, 70).
  const std::vector<std::string> last(texts.end() - 4, texts.end());
  EXPECT_EQ(last[1], "#it = " + std::to_string(k->CKXNumberOfIterations) + "   ");
  EXPECT_EQ(last[2], "t = 1200 sec  ");  // the run ends on the last scan
  std::vector<int> ys;
  for (const platform::MetaOp& op : drawn.ops)
    if (const auto* t = std::get_if<platform::op::TextOut>(&op)) {
      EXPECT_EQ(t->p.x, 10);
      ys.push_back(t->p.y);
    }
  EXPECT_EQ(std::vector<int>(ys.end() - 4, ys.end()), (std::vector<int>{70, 90, 110, 130}));

  // One purple line per scan: the row just written, from the first radius on.
  const std::vector<DrawnLine> lines = LinesDrawn(drawn);
  ASSERT_EQ(lines.size(), size_t(rig.scans()));
  for (int f = 1; f <= rig.scans(); ++f) {
    const DrawnLine& l = lines[size_t(f - 1)];
    EXPECT_EQ(l.colour, kLiveCurvePurple);
    EXPECT_EQ(l.segments, kOutputPoints - 1);
    EXPECT_EQ(l.first.x, plot.RToX(rig.radii()[1]));
    EXPECT_EQ(l.first.y, plot.ODToY(rig.rows()[f][1]));
  }

  // A test run changes the time text.
  ui().ClearDirectDrawing(window.Id());
  ASSERT_EQ(Loaded(ReactingCase{}, false, 1, false)->CKXRunSedimentationReact(), 0);
  EXPECT_EQ(TextsDrawn(ui().DirectDrawing(window.Id()))[2].rfind("t = ", 0), 0u);
  EXPECT_EQ(TextsDrawn(ui().DirectDrawing(window.Id())).back().rfind("CKXri=", 0), 0u);
  EXPECT_EQ(CountStarting(TextsDrawn(ui().DirectDrawing(window.Id())), "t = 1200  "), 1u);

  // In an optimisation nothing is drawn.
  ui().ClearDirectDrawing(window.Id());
  ASSERT_EQ(Loaded(ReactingCase{}, true, 0, false)->CKXRunSedimentationReact(), 0);
  EXPECT_TRUE(ui().DirectDrawing(window.Id()).ops.empty());
}

// Test mode at the program's settings. A + B <-> AB (finite rate and instantaneous) in a cell
// that keeps its material: each component's average stays at its loading, and the sector's
// signal amount at 1.2 cm × 2° × the loading signal 2 × (7.2² − 6.0²)/2 cm². With the complex
// counted as 1.5 molecules of A the balance of A fails at the first step; B's still holds.
TEST_F(ReactingOutputTest, TestModeKeepsTheMassBalanceOfEveryStep) {
  const double bottom = 7.2f;  // the cell as the solver holds it
  const double sector = 1.2 * M_PI / 90 * 2 * (bottom * bottom - 6.0 * 6.0) / 2;
  for (double koff : {1e-2, 10.0}) {
    SCOPED_TRACE(koff);
    ReactingCase c;
    c.koff[3] = koff;
    auto k = Loaded(c, true, 0, true);
    ASSERT_EQ(k->CKXRunSedimentationReact(), 0);
    EXPECT_FALSE(k->CKXsrdebug);
    for (int comp = 1; comp <= 2; ++comp)
      EXPECT_NEAR(k->CKXTotalMassComponents[comp], 1e-6, 1e-12) << comp;
    EXPECT_NEAR(k->CKXMass, sector, 1e-9 * sector);

    ReactingCase broken = c;
    broken.content[3][1] = 1.5;
    auto b = Loaded(broken, true, 0, true);
    b->CKXRunSedimentationReact();  // its soundness check may end it: the flag stands first
    EXPECT_TRUE(b->CKXsrdebug);
    EXPECT_GT(b->CKXTotalMassComponents[1], 1e-6 * (1 + 1e-3));
    EXPECT_NEAR(b->CKXTotalMassComponents[2], 1e-6, 1e-12);

    // Without test mode nothing is computed.
    auto off = Loaded(broken, true, 0, false);
    off->CKXRunSedimentationReact();
    EXPECT_FALSE(off->CKXsrdebug);
    EXPECT_EQ(off->CKXMass, 0);
  }
}

}  // namespace
