// The marks of the SYMBOL kinds: short runs of lines, ellipses and rectangles at a canvas point,
// in the pens and brushes selected at that moment. Sizes are canvas units and never scaled.
// The platform's line-to leaves out the target pixel, so a "dot" is a line to (x + 1, y + 1).
#include "numeric/cvector.h"
#include "plot/winplot.h"

namespace {

// Draws one data point's mark, chosen by symbol kind, at (x, y); the thick-line and dash kinds
// also draw the segment from the previous point (px, py). DrawMark expects the current position to
// be at (x, y) on entry, since its dots start from there. Marks that wander off return to the
// point, so that a caller's next line continues the curve. Size comes from the DataMarkSize
// members, and for most sized marks 0 means a dot.
constexpr double kTriangleHeightFactor = 0.57735;  // h = trunc(0.57735 * s): 1/sqrt(3)

// Four strokes beside the segment (px, py) -> (x, y) that make it three pixels wide.
void BoldStrokes(PlotDC& DC, int x, int y, int px, int py) {
  DC.MoveTo(px, py - 1);
  DC.LineTo(x, y - 1);
  DC.MoveTo(px, py + 1);
  DC.LineTo(x, y + 1);
  DC.MoveTo(px - 1, py);
  DC.LineTo(x - 1, y);
  DC.MoveTo(px + 1, py);
  DC.LineTo(x + 1, y);
  DC.MoveTo(x, y);
}

}  // namespace

void CWINPlot::DrawMark(PlotDC& DC, int symb, int x, int y, int px, int py, int nr, int i,
                        const MarkPens& pens, bool firstOfRun, bool lastPoint) {
  const int s = DataMarkSize;
  // False at the start of an overlay run, where the point is its own predecessor; the bold strokes
  // are then skipped.
  const bool differ = px != x || py != y;
  auto dot = [&] { DC.LineTo(x + 1, y + 1); };
  auto back = [&] { DC.MoveTo(x, y); };
  auto circle = [&] {
    if (s == 0) {
      dot();
    } else {
      DC.Ellipse(x - s, y - s, x + s, y + s);
      back();
    }
  };
  // Base of drop lines and bars. A logarithmic axis has no place for zero, so a level
  // PlotLogZeroDist above the lower edge stands in.
  auto zeroLine = [&] {
    return bPlotYLinDataInLogScale ? YODMin - PlotLogZeroDist : CanvasInt(abb02);
  };

  switch (symb) {
    case CROSS:
      if (s == 0) {
        dot();
      } else {
        DC.MoveTo(x - s, y + s);
        DC.LineTo(x + s + 1, y - s + 1);
        // The target is one pixel past the corner because it is not drawn itself: with s = 3 this
        // stroke covers x - 3 to x + 3.
        DC.MoveTo(x - s, y - s);
        DC.LineTo(x + s + 1, y + s + 1);
        back();
      }
      break;
    case CIRCLE:
    case FULLCIRCLE:
    case OPENCIRCLE:
      circle();
      break;
    case TRIANGLE:
      if (s == 0) {
        dot();
      } else {
        // Places the base below the point and the tip above it. For s = 5, h is 2: the base lies
        // at y + 2 and the tip at y - 8, so width and height are both 2 * s.
        const int h = int(kTriangleHeightFactor * s);
        DC.MoveTo(x - s, y + h);
        DC.LineTo(x + s, y + h);
        DC.LineTo(x, y + h - 2 * s);
        DC.LineTo(x - s, y + h);
        back();
      }
      break;
    case NUMBER:
      NumberMark(DC, x, y, nr, i);
      break;
    case SQUARE:
      if (s == 0) {
        dot();
      } else {
        DC.MoveTo(x - s, y - s);
        DC.LineTo(x + s, y - s);
        DC.LineTo(x + s, y + s);
        DC.LineTo(x - s, y + s);
        DC.LineTo(x - s, y - s);
        back();
      }
      break;
    case SYMPOINT:
      dot();
      break;
    case CIRCLEDROP:
      // Size 0 drops the circle but keeps the line to the base, which ends at (x, y) and so needs
      // no move back.
      if (s != 0) {
        DC.Ellipse(x - s, y - s, x + s, y + s);
        back();
      }
      DC.MoveTo(x, zeroLine());
      DC.LineTo(x, y);
      break;
    case SOLIDSQUARE:
      if (s == 0) {
        dot();
      } else {
        DC.Rectangle(x - s, y - s, x + s, y + s);
        back();
      }
      break;
    case BOLDCROSS:
      if (s == 0) {
        dot();
      } else {
        // Three copies shifted sideways by a pixel thicken both strokes.
        for (int d : {0, -1, 1}) {
          DC.MoveTo(x - s + d, y + s);
          DC.LineTo(x + s + 1 + d, y - s + 1);
          DC.MoveTo(x - s + d, y - s);
          DC.LineTo(x + s + 1 + d, y + s + 1);
        }
        back();
      }
      break;
    case SOLIDRECT:
      if (s == 0) {
        dot();
      } else {
        // Only the half-height follows DataMarkSize; the half-width is a separate member, which an
        // overlay's mark size does not change.
        const int a = AsymDataMarkSize;
        DC.Rectangle(x - a, y - s, x + a, y + s);
        back();
      }
      break;
    case BOLDLINE:
      if (differ) BoldStrokes(DC, x, y, px, py);
      break;
    case ERASEBOLDLINE:
      // White strokes wipe what lies beside the segment, then the curve pen redraws its centre.
      // The order matters, and the curve pen must be selected again for whatever is drawn next.
      DC.SelectObject(pens.white);
      if (differ) BoldStrokes(DC, x, y, px, py);
      DC.SelectObject(pens.curve);
      DC.MoveTo(px, py);
      DC.LineTo(x, y);
      break;
    case DASH:
      // The first-point test comes first, so a run of a single point gets StartDash even when it
      // is also the last point.
      if (firstOfRun)
        StartDash(DC.dc(), x, y);
      else if (lastPoint)
        EndDash(DC.dc(), x, y);
      else
        Dash(DC.dc(), px, py, x, y);
      break;
    case DOT:
      // Covers a block of 2 x 2 pixels whatever the mark size, and ends back at (x, y).
      DC.LineTo(x + 1, y);
      DC.LineTo(x + 1, y + 1);
      DC.LineTo(x, y + 1);
      DC.LineTo(x, y);
      break;
    case BOLDLINECIRCLES:
      if (differ) BoldStrokes(DC, x, y, px, py);
      circle();
      break;
    case EXTRABOLDLINECIRCLES:
      if (differ) {
        // Offsets 1 and 2 on either side, together with the curve's own line, make it five pixels
        // wide.
        for (int d : {-2, -1, 1, 2}) {
          DC.MoveTo(px, py + d);
          DC.LineTo(x, y + d);
        }
        for (int d : {-2, -1, 1, 2}) {
          DC.MoveTo(px + d, py);
          DC.LineTo(x + d, y);
        }
        back();
      }
      if (s == 0) {
        dot();
      } else {
        // Twice the usual radius, so the circle stands out from the wider line: s = 3 gives a box
        // from x - 6 to x + 6.
        DC.Ellipse(x - 2 * s, y - 2 * s, x + 2 * s, y + 2 * s);
        back();
      }
      break;
    case SOLIDRECT2: {
      // Uses the second pair of sizes, so the mark size given for an overlay has no effect on this
      // kind.
      const int s2 = DataMarkSize2, a2 = AsymDataMarkSize2;
      if (s2 == 0) {
        dot();
      } else {
        DC.Rectangle(x - a2, y - s2, x + a2, y + s2);
        back();
      }
      break;
    }
    case BARGRAPH: {
      // Bars need their edges; a curve without them shows no bars.
      if (s == 0 || nr < 0 || size_t(nr) >= ppBarGraphLeftLims.size() ||
          size_t(nr) >= ppBarGraphRightLims.size())
        break;
      const CVector* left = ppBarGraphLeftLims[size_t(nr)].get();
      const CVector* right = ppBarGraphRightLims[size_t(nr)].get();
      if (left == nullptr || right == nullptr) break;
      // The limits are data values on the x axis and are mapped like the points, so the bars
      // follow the current scale; each spans from the base to the point's y.
      DC.Rectangle(RToX(left->GetValue(i)), zeroLine(), RToX(right->GetValue(i)), y);
      break;
    }
    default:  // LINE, NO, FILLEDPOLYGON and unknown values: no mark
      break;
  }
}
