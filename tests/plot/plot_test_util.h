// Helpers of the plot tests: curves made of literal values, and recordings read back as a
// compact trace of drawing operations.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "platform/metafile.h"

namespace plot_test {

// A curve that owns copies of the values.
inline std::unique_ptr<CCurve> MakeCurve(const std::vector<float>& x, const std::vector<float>& y) {
  std::vector<float> xs = x, ys = y;
  return std::make_unique<CCurve>(xs.data(), ys.data(), unsigned(xs.size()), 0, 0);
}

// One line per drawing operation: "M x y" move, "L x y" line, "E l t r b" ellipse,
// "R l t r b" rectangle, "G n" polygon of n points, "T x y text", "P rrggbb" pen (or "P none"),
// "B rrggbb" brush (or "B hollow"), "F height" font, "A align" text alignment,
// "C rrggbb" text colour. Other operations are left out.
inline std::vector<std::string> Trace(const platform::Metafile& mf) {
  std::vector<std::string> out;
  char buf[160];
  for (const platform::MetaOp& o : mf.ops) {
    if (auto* a = std::get_if<platform::op::MoveTo>(&o)) {
      std::snprintf(buf, sizeof buf, "M %d %d", a->p.x, a->p.y);
    } else if (auto* a = std::get_if<platform::op::LineTo>(&o)) {
      std::snprintf(buf, sizeof buf, "L %d %d", a->p.x, a->p.y);
    } else if (auto* a = std::get_if<platform::op::Ellipse>(&o)) {
      std::snprintf(buf, sizeof buf, "E %d %d %d %d", a->r.left, a->r.top, a->r.right, a->r.bottom);
    } else if (auto* a = std::get_if<platform::op::Rectangle>(&o)) {
      std::snprintf(buf, sizeof buf, "R %d %d %d %d", a->r.left, a->r.top, a->r.right, a->r.bottom);
    } else if (auto* a = std::get_if<platform::op::Polygon>(&o)) {
      std::snprintf(buf, sizeof buf, "G %zu", a->pts.size());
    } else if (auto* a = std::get_if<platform::op::TextOut>(&o)) {
      std::snprintf(buf, sizeof buf, "T %d %d %s", a->p.x, a->p.y, a->text.c_str());
    } else if (auto* a = std::get_if<platform::op::SelectPen>(&o)) {
      if (a->pen.style == platform::PenStyle::Null)
        std::snprintf(buf, sizeof buf, "P none");
      else
        std::snprintf(buf, sizeof buf, "P %02x%02x%02x", platform::RedOf(a->pen.color),
                      platform::GreenOf(a->pen.color), platform::BlueOf(a->pen.color));
    } else if (auto* a = std::get_if<platform::op::SelectBrush>(&o)) {
      if (a->brush.style == platform::BrushStyle::Hollow)
        std::snprintf(buf, sizeof buf, "B hollow");
      else
        std::snprintf(buf, sizeof buf, "B %02x%02x%02x", platform::RedOf(a->brush.color),
                      platform::GreenOf(a->brush.color), platform::BlueOf(a->brush.color));
    } else if (auto* a = std::get_if<platform::op::SelectFont>(&o)) {
      std::snprintf(buf, sizeof buf, "F %d", a->font->height);
    } else if (auto* a = std::get_if<platform::op::SetTextAlign>(&o)) {
      std::snprintf(buf, sizeof buf, "A %u", a->align);
    } else if (auto* a = std::get_if<platform::op::SetTextColor>(&o)) {
      std::snprintf(buf, sizeof buf, "C %02x%02x%02x", platform::RedOf(a->color),
                    platform::GreenOf(a->color), platform::BlueOf(a->color));
    } else {
      continue;
    }
    out.emplace_back(buf);
  }
  return out;
}

// The trace entries that start with one of the given letters.
inline std::vector<std::string> TraceOf(const platform::Metafile& mf, const std::string& kinds) {
  std::vector<std::string> out;
  for (const std::string& s : Trace(mf))
    if (kinds.find(s[0]) != std::string::npos) out.push_back(s);
  return out;
}

template <class T>
std::vector<T> OpsOf(const platform::Metafile& mf) {
  std::vector<T> out;
  for (const platform::MetaOp& o : mf.ops)
    if (auto* p = std::get_if<T>(&o)) out.push_back(*p);
  return out;
}

// Owns a metafile handle handed out by a plot.
struct OwnedMetafile {
  platform::MetafileHandle h = nullptr;
  explicit OwnedMetafile(platform::MetafileHandle m) : h(m) {}
  ~OwnedMetafile() { platform::DeleteMetafile(h); }
  OwnedMetafile(const OwnedMetafile&) = delete;
  OwnedMetafile& operator=(const OwnedMetafile&) = delete;
  const platform::Metafile& operator*() const { return *h; }
};

}  // namespace plot_test
