// Metafile: our own recorded list of drawing operations. A RecordingDC appends to one; Play
// replays it into any DC, whose mapping (set by the player) turns it into device pixels.
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/dc.h"

namespace platform {

// A value kept out of line and shared by the copies of its record, so that the records of
// the common operations stay small (a colour map writes hundreds of thousands of them).
template <class T>
class Shared {
 public:
  Shared() : p_(std::make_shared<const T>()) {}
  Shared(T v) : p_(std::make_shared<const T>(std::move(v))) {}  // NOLINT: implicit by design
  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  operator const T&() const { return *p_; }  // NOLINT
  friend bool operator==(const Shared& a, const Shared& b) { return *a.p_ == *b.p_; }

 private:
  std::shared_ptr<const T> p_;
};

// The text of a TextOut record and its clip.
struct TextBody {
  std::string text;
  bool clipped = false;  // drawn clipped to clip (logical units)
  Rect clip{};
  friend bool operator==(const TextBody&, const TextBody&) = default;
};
class Text : public Shared<TextBody> {
 public:
  Text() = default;
  Text(std::string s, bool clipped = false, Rect clip = {})  // NOLINT: implicit by design
      : Shared<TextBody>(TextBody{std::move(s), clipped, clip}) {}
  Text(const char* s) : Text(std::string(s)) {}  // NOLINT
  const std::string& str() const { return (**this).text; }
  operator const std::string&() const { return str(); }  // NOLINT
  bool clipped() const { return (**this).clipped; }
  const Rect& clip() const { return (**this).clip; }
  bool empty() const { return str().empty(); }
  size_t size() const { return str().size(); }
  size_t find(const std::string& s, size_t pos = 0) const { return str().find(s, pos); }
  const char* c_str() const { return str().c_str(); }
  friend bool operator==(const Text& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& o, const Text& t) { return o << t.str(); }
};

namespace op {
struct SelectPen { Pen pen; };
struct SelectBrush { Brush brush; };
struct SelectFont { Shared<Font> font; };
struct SetTextColor { Color color; };
struct SetBkColor { Color color; };
struct SetBkMode { BkMode mode; };
struct SetTextAlign { unsigned align; };
struct SetROP2 { Rop2 rop; };
struct SetWindowExt { Size ext; };
struct SetWindowOrg { Point org; };
struct MoveTo { Point p; };
struct LineTo { Point p; };
struct Polyline { std::vector<Point> pts; };
struct Polygon { std::vector<Point> pts; };
struct Rectangle { Rect r; };
struct Ellipse { Rect r; };
struct Arc { Rect r; Point start; Point end; };
struct TextOut {
  Point p;
  Text text;
};
struct FillRect { Rect r; Brush brush; };
struct SetPixel { Point p; Color color; };
}  // namespace op

using MetaOp = std::variant<op::SelectPen, op::SelectBrush, op::SelectFont, op::SetTextColor,
                            op::SetBkColor, op::SetBkMode, op::SetTextAlign, op::SetROP2,
                            op::SetWindowExt, op::SetWindowOrg, op::MoveTo, op::LineTo,
                            op::Polyline, op::Polygon, op::Rectangle, op::Ellipse, op::Arc,
                            op::TextOut, op::FillRect, op::SetPixel>;
static_assert(sizeof(MetaOp) <= 40, "keep the records small: large data goes out of line");

class Metafile {
 public:
  std::vector<MetaOp> ops;

  // Replays every operation into dc; the caller has set the device mapping.
  void Play(DC& dc) const;
  // Number of operations of type T (tests inspect recordings with it).
  template <class T>
  size_t Count() const {
    size_t n = 0;
    for (const MetaOp& o : ops) n += std::holds_alternative<T>(o) ? 1 : 0;
    return n;
  }
};

// Handles as the system passes them: a plot or a caller owns the metafile it holds and deletes it.
using MetafileHandle = Metafile*;
inline void DeleteMetafile(MetafileHandle h) { delete h; }

// Records every operation into a metafile while keeping the drawing state for queries.
class RecordingDC : public DC {
 public:
  RecordingDC() : mf_(std::make_unique<Metafile>()) {}
  // Ends the recording and hands the metafile over (like closing a metafile context).
  MetafileHandle Close() { return mf_.release(); }
  const Metafile& Recorded() const { return *mf_; }

  // Instead of appending: only counts the records (Counted), drawing state kept as usual.
  void CountOnly() { counting_ = true; }
  // Instead of appending: writes the records over the n records from `at` on, which a list
  // holds already (as many as a counting pass of the same drawing gave); records beyond the n
  // are only counted.
  void RecordOver(MetaOp* at, size_t n) {
    over_ = at;
    overLeft_ = n;
  }
  // Records made (or counted) so far.
  size_t Counted() const { return count_; }

  Pen SelectPen(const Pen& p) override;
  Brush SelectBrush(const Brush& b) override;
  Font SelectFont(const Font& f) override;
  void SetTextColor(Color c) override;
  void SetBkColor(Color c) override;
  void SetBkMode(BkMode m) override;
  void SetTextAlign(unsigned a) override;
  void SetROP2(Rop2 r) override;
  void SetWindowExt(Size s) override;
  void SetWindowOrg(Point p) override;

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const std::vector<Point>& pts) override;
  void Polygon(const std::vector<Point>& pts) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextOutClipped(int x, int y, const Rect& clip, const std::string& text) override;
  void FillRect(const Rect& r, const Brush& b) override;
  void SetPixel(int x, int y, Color c) override;

 private:
  // Appends the record make() gives, or counts it, or writes it over the next given record.
  template <class Make>
  void Add(Make&& make);

  std::unique_ptr<Metafile> mf_;
  bool counting_ = false;
  MetaOp* over_ = nullptr;  // next record to write over (RecordOver)
  size_t overLeft_ = 0;     // records left from over_ on
  size_t count_ = 0;
};

// Plays a metafile onto a device of the given client size in the anisotropic mapping whose
// window extent the metafile sets (the main window's way of showing every picture).
void PlayMetafileMapped(DC& dc, const Metafile& mf, Size client);

}  // namespace platform
