// The preview of a planned titration: drawn straight onto the window when the drag that plans
// it is released, as blue circles, one an injection, in a frame 100 canvas units tall beside the
// release point (above and to the left of it near the lower right corner), drawn once more by
// the next repaint and then forgotten.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "platform/headless.h"
#include "platform/svg.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "generate_fixture.h"
#include "svg_attribute.h"

namespace {

struct Mark {
  double x, y;
};

// Centres of the blue (0, 0, 255) circles of an SVG picture.
std::vector<Mark> BlueCircles(const std::string& svg) {
  std::vector<Mark> out;
  std::istringstream in(svg);  // one element a line
  for (std::string e; std::getline(in, e);)
    if (e.rfind("<ellipse", 0) == 0 && SvgAttribute(e, "stroke") == "#0000ff")
      out.push_back({std::stod(SvgAttribute(e, "cx")), std::stod(SvgAttribute(e, "cy"))});
  return out;
}

class GeneratePreviewTest : public GenerateTest {
 protected:
  // What was drawn straight onto the window since the last call, as SVG.
  std::string Drawn() {
    const platform::Metafile mf = ui().DirectDrawing(w->Id());
    ui().ClearDirectDrawing(w->Id());
    return platform::RenderMetafileToSvg(mf, w->ClientSize());
  }
  std::string Painted() {
    const std::string file = TEMPPATH + "window.svg";
    Run("paint " + file + "\n");
    return testing_support::ReadFile(file);
  }
  // Every circle within the frame of the given top and left edges (canvas units), the frame
  // 100 tall and 100 wide (to the rounding of its left and right edges to frame units).
  static void ExpectInFrame(const std::vector<Mark>& circles, double top, double left) {
    for (const Mark& p : circles) {
      EXPECT_GE(p.y, top - 1);
      EXPECT_LE(p.y, top + 100 + 1);
      EXPECT_GE(p.x, left - 2);
      EXPECT_LE(p.x, left + 100 + 2);
    }
  }
};

TEST_F(GeneratePreviewTest, PlannedTitrationIsPreviewedBesideTheReleaseAndForgottenAfterARepaint) {
  Run("answer text " + TEMPPATH + "SimITC_1.xp\nanswer dialog 471=0 ok\ncommand 579\n");
  ASSERT_TRUE(GenerationPending());
  Drawn();
  // A drag along A at log B = -5.5 plans 25 injections of A into B; released at (xr, yr). The
  // preview of the noise-free plan shows no box of its own (its dummy data have no limits).
  ui().ClearLog();
  Run(Drag(-7, -5.5f, -5, -5.5f, ""));
  for (const auto& box : ui().LogOf("messagebox"))
    EXPECT_EQ(box.text.find("confidence limits"), std::string::npos) << box.text;
  const CWINPlot& map = *pMainConcPlaneIsotherm->pISOPPlot;
  const int xr = map.RToX(-5), yr = map.ODToY(-5.5f);
  ASSERT_EQ(SimITCnInjections, 25);

  // Below and to the right of the release (top yr + 40, left xr + 25): drawn straight onto the
  // window, then once more by the repaint that follows the release, which forgets it.
  const std::vector<Mark> drawn = BlueCircles(Drawn());
  ASSERT_EQ(drawn.size(), 50u);
  for (size_t k = 0; k < 25; ++k) {
    EXPECT_DOUBLE_EQ(drawn[k].x, drawn[k + 25].x) << k;
    EXPECT_DOUBLE_EQ(drawn[k].y, drawn[k + 25].y) << k;
  }
  ExpectInFrame(drawn, yr + 40, xr + 25);
  // The heats spread over the frame's height.
  const auto [low, high] = std::minmax_element(
      drawn.begin(), drawn.end(), [](const Mark& a, const Mark& b) { return a.y < b.y; });
  EXPECT_GT(high->y - low->y, 50);
  EXPECT_EQ(pAdHocPlot, nullptr);
  EXPECT_TRUE(BlueCircles(Painted()).empty());

  // Released near the lower right corner: above and to the left of (1390, 990).
  pMainConcPlaneIsotherm->PreviewITCTitration(w, 1390, 990);
  const std::vector<Mark> corner = BlueCircles(Drawn());
  EXPECT_EQ(corner.size(), 25u);
  ExpectInFrame(corner, 990 - 10 - 100, 1390 - 10 - 100);
}

}  // namespace
