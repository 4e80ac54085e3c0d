// The plot's drawing context: a device context that remembers, on the first selection of an own
// pen, brush or font, the object that was current before, so that Restore… can select it again.
// Stock objects are selected without being remembered. The whole-plot drawing and the curve
// drawing share one such context, so the curve drawing's restore returns to the object that was
// current before the plot's first own selection.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/dc.h"

class PlotDC {
 public:
  explicit PlotDC(platform::DC& dc) : dc_(dc) {}
  PlotDC(const PlotDC&) = delete;
  PlotDC& operator=(const PlotDC&) = delete;

  platform::DC& dc() { return dc_; }
  // Both the pen and the brush to restore are remembered already.
  bool RemembersPenAndBrush() const { return org_pen_.has_value() && org_brush_.has_value(); }

  void SelectObject(const platform::Pen& p) {
    platform::Pen old = dc_.SelectPen(p);
    if (!org_pen_) org_pen_ = old;
  }
  void SelectObject(const platform::Brush& b) {
    platform::Brush old = dc_.SelectBrush(b);
    if (!org_brush_) org_brush_ = old;
  }
  void SelectObject(const platform::Font& f) {
    platform::Font old = dc_.SelectFont(f);
    if (!org_font_) org_font_ = old;
  }
  void SelectStockObject(const platform::Pen& p) { dc_.SelectPen(p); }
  void SelectStockObject(const platform::Brush& b) { dc_.SelectBrush(b); }

  void RestorePen() {
    if (org_pen_) dc_.SelectPen(*org_pen_);
    org_pen_.reset();
  }
  void RestoreBrush() {
    if (org_brush_) dc_.SelectBrush(*org_brush_);
    org_brush_.reset();
  }
  void RestoreFont() {
    if (org_font_) dc_.SelectFont(*org_font_);
    org_font_.reset();
  }

  void MoveTo(int x, int y) { dc_.MoveTo(x, y); }
  void LineTo(int x, int y) { dc_.LineTo(x, y); }
  void Rectangle(int l, int t, int r, int b) { dc_.Rectangle(l, t, r, b); }
  void Ellipse(int l, int t, int r, int b) { dc_.Ellipse(l, t, r, b); }
  void Polygon(const std::vector<platform::Point>& pts) { dc_.Polygon(pts); }
  void TextOut(int x, int y, const std::string& text) { dc_.TextOut(x, y, text); }
  void SetTextAlign(unsigned a) { dc_.SetTextAlign(a); }
  void SetTextColor(platform::Color c) { dc_.SetTextColor(c); }
  platform::Color TextColor() const { return dc_.TextColor(); }
  void SetBkColor(platform::Color c) { dc_.SetBkColor(c); }
  void SetBkMode(platform::BkMode m) { dc_.SetBkMode(m); }
  void SetWindowExt(platform::Size s) { dc_.SetWindowExt(s); }

 private:
  platform::DC& dc_;
  std::optional<platform::Pen> org_pen_;
  std::optional<platform::Brush> org_brush_;
  std::optional<platform::Font> org_font_;
};
