// What a recording of drawing straight onto a window holds, read back for the tests: its curves
// (what is drawn in one pen: moves and line segments, as an overlay of a plot records one curve,
// split where its points leave the plot's range) and its texts.
#pragma once
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "platform/metafile.h"

namespace testing_support {

struct DrawnLine {
  platform::Color colour = 0;  // the pen's
  platform::Point first{};     // its first point (canvas units)
  int left = 0, right = 0;     // its extent across
  int segments = 0;
};

// One entry per pen selected and then drawn with (at least moved to).
inline std::vector<DrawnLine> LinesDrawn(const platform::Metafile& mf) {
  std::vector<DrawnLine> lines;
  platform::Color pen = 0;
  bool open = false;
  auto extend = [&](const platform::Point& p) {
    if (!open) {
      lines.push_back({pen, p, p.x, p.x, 0});
      open = true;
    }
    lines.back().left = std::min(lines.back().left, p.x);
    lines.back().right = std::max(lines.back().right, p.x);
  };
  for (const platform::MetaOp& op : mf.ops) {
    if (const auto* s = std::get_if<platform::op::SelectPen>(&op)) {
      pen = s->pen.color;
      open = false;
    } else if (const auto* m = std::get_if<platform::op::MoveTo>(&op)) {
      extend(m->p);
    } else if (const auto* l = std::get_if<platform::op::LineTo>(&op)) {
      extend(l->p);
      ++lines.back().segments;
    }
  }
  return lines;
}

// The texts in drawing order, and how many of them begin with `start`.
inline std::vector<std::string> TextsDrawn(const platform::Metafile& mf) {
  std::vector<std::string> out;
  for (const platform::MetaOp& op : mf.ops)
    if (const auto* t = std::get_if<platform::op::TextOut>(&op)) out.push_back(t->text);
  return out;
}

inline size_t CountStarting(const std::vector<std::string>& texts, const std::string& start) {
  size_t n = 0;
  for (const std::string& t : texts) n += t.rfind(start, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace testing_support
