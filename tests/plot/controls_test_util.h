// Helpers of the screen-control tests: reading recordings back as segments, fills and texts.
#pragma once
#include <variant>
#include <vector>

#include "platform/metafile.h"
#include "plot_test_util.h"

namespace controls_test {

struct Segment {
  platform::Color color;
  platform::Point from, to;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// Every MoveTo/LineTo line with the pen colour it was drawn in.
inline std::vector<Segment> Segments(const platform::Metafile& mf) {
  std::vector<Segment> out;
  platform::Pen pen = platform::BlackPen();
  platform::Point at{};
  for (const platform::MetaOp& o : mf.ops) {
    if (auto* p = std::get_if<platform::op::SelectPen>(&o)) pen = p->pen;
    if (auto* m = std::get_if<platform::op::MoveTo>(&o)) at = m->p;
    if (auto* l = std::get_if<platform::op::LineTo>(&o)) {
      out.push_back({pen.color, at, l->p});
      at = l->p;
    }
  }
  return out;
}

using plot_test::OpsOf;

// The brush and pen current at each Rectangle.
struct Box {
  platform::Rect r;
  platform::Brush brush;
  platform::Pen pen;
};
inline std::vector<Box> Boxes(const platform::Metafile& mf) {
  std::vector<Box> out;
  platform::Pen pen = platform::BlackPen();
  platform::Brush brush = platform::WhiteBrush();
  for (const platform::MetaOp& o : mf.ops) {
    if (auto* p = std::get_if<platform::op::SelectPen>(&o)) pen = p->pen;
    if (auto* b = std::get_if<platform::op::SelectBrush>(&o)) brush = b->brush;
    if (auto* r = std::get_if<platform::op::Rectangle>(&o)) out.push_back({r->r, brush, pen});
  }
  return out;
}

}  // namespace controls_test
