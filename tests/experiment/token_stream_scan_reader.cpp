// The scan reader as it read rows before it read them line by line, kept as the reference of the
// tests that hold the line-by-line reader to it: every intact file must read the same, bit for
// bit. The numbers after the first line are one stream of blank-separated tokens, a fixed
// number per row, whatever line they stand on; a zero byte ends the text.
#include "token_stream_scan_reader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numeric/conversions.h"
#include "numeric/decimal_text.h"
#include "numeric/nrutil.h"
#include "numeric/text_chars.h"
#include "platform/files.h"

namespace token_stream_reader {

namespace {

// The largest rotor speed (rpm) and wavelength (nm) a scan may state, and the largest x of a
// point (radius in cm, or wavelength in nm).
constexpr double kMaxRotorSpeed = 1e6;
constexpr double kMaxWavelength = 1e6;
constexpr double kMaxPointX = 1e6;

constexpr int kScanCommentLength = experiment_storage::kHeaderCommentChars - 1;
constexpr char kEndOfText = 26;  // Ctrl-Z ends the text, as in text mode
constexpr const char* kMeniscusText = " - meniscus";
constexpr int kMeniscusNumberChars = 6;  // the number starts this many characters before it
// (60/2π)²: turns rad²/s into rpm²·s.
constexpr double kRpmSquaredPerRadSquared = 91.189065278104;
// Acceleration (rpm/s) of a scan whose ω²t admits no acceleration phase.
constexpr double kInstantAcceleration = 1e6;
// A linear acceleration from rest over t_acc reaches the recorded ω²t with
// t_acc = kAccelerationFactor · (rpm²·t − c·ω²t)/rpm².
constexpr double kAccelerationFactor = 1.5;

bool IsTypeLetter(char c) { return c != 0 && std::strchr("RIPFWV", c) != nullptr; }
bool IsCommentChar(char c) {
  return IsAsciiAlnum(c) || (c != 0 && std::strchr("[] _-#/\\:,.", c) != nullptr);
}

// The longest leading decimal number of p (sign, digits, point, exponent), without the
// hexadecimal, "inf" and "nan" forms; 0 when there is none (also when p starts with a blank).
double LeadingNumberAt(const char* p) {
  const char* end = p;  // the run of characters a number can be made of
  while (*end && (IsDecimalDigit(*end) || std::strchr("+-.eE", *end))) ++end;
  double v = 0;
  return ParseDecimal(p, end, &v) > 0 ? v : 0.0;
}

// The file as text mode gives it: CR LF becomes LF, and Ctrl-Z or a zero byte ends the text.
// Holds a zero-terminated text.
class ScanText {
 public:
  // False when the file cannot be read or is empty; times receives the file's times.
  bool Read(const char* filename, platform::FileTimes* times) {
    const int failed = platform::ReadFileWithTimes(filename, &data_, times);
    if (failed != 0) {
      error_ = failed > 0 ? std::string("cannot be read: ") + std::strerror(failed)
                          : std::string("cannot be read to its end");
      return false;
    }
    const size_t size = data_.size();
    // The text ends at the first zero byte or Ctrl-Z; line ends are made plain from the first
    // carriage return on (most files have none).
    size_t stop = size;
    if (const void* zero = std::memchr(data_.data(), 0, size)) {
      stop = size_t(static_cast<const char*>(zero) - data_.data());
      endedAtZero_ = true;
    }
    if (const void* z = std::memchr(data_.data(), kEndOfText, stop)) {
      stop = size_t(static_cast<const char*>(z) - data_.data());
      endedAtZero_ = false;
    }
    size_t w = stop;
    if (const void* cr = std::memchr(data_.data(), '\r', stop)) {
      w = size_t(static_cast<const char*>(cr) - data_.data());
      for (size_t r = w; r < stop; ++r) {
        const char c = data_[r];
        if (c == '\r' && r + 1 < size && data_[r + 1] == '\n') continue;
        data_[w++] = c;
      }
    }
    data_.resize(w);
    if (size == 0) error_ = "the file is empty";
    return size > 0;
  }
  // Why Read failed.
  const std::string& error() const { return error_; }
  // The text ended at a zero byte before the end of the file.
  bool EndedAtZero() const { return endedAtZero_; }
  const char* begin() const { return data_.c_str(); }
  const char* end() const { return data_.c_str() + data_.size(); }

 private:
  std::string data_;
  std::string error_;
  bool endedAtZero_ = false;
};

// Rows to read: counting starts at the first line after the first that begins with a type
// letter; from there each line end counts, except one followed by a line that begins with the
// digit 0, which stops the counting until the next line that begins with a type letter.
long CountRows(const char* text, const char* end) {
  const char* eol = static_cast<const char*>(std::memchr(text, '\n', size_t(end - text)));
  if (!eol) return 0;
  long count = 0;
  bool counting = false;
  for (const char* line = eol + 1; line < end;) {
    if (IsTypeLetter(*line)) counting = true;
    eol = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
    if (!eol) break;
    const char* next = eol + 1;
    if (counting) {
      if (next < end && *next == '0')
        counting = false;
      else
        ++count;
    }
    line = next;
  }
  return count;
}

// The numbers after the first line, token by token; 0 for each token past the end.
class TokenStream {
 public:
  TokenStream(const char* p, const char* end) : p_(p), end_(end) {}
  // The next character that is not a separator (0 at the end), consumed alone.
  char NextChar() {
    SkipSeparators();
    return *p_ ? *p_++ : 0;
  }
  // Drops up to count tokens; stops at the end of the text.
  void Skip(long count) {
    for (long k = 0; k < count; ++k) {
      SkipSeparators();
      if (!*p_) return;
      while (*p_ && !IsCSpace(*p_)) ++p_;
    }
  }
  // The token's leading number (0 when it has none); the rest of the token is dropped.
  double Next() {
    SkipSeparators();
    if (!*p_) return 0.0;
    double v = 0;
    p_ += ParseDecimal(p_, end_, &v);
    while (*p_ && !IsCSpace(*p_)) ++p_;
    return v;
  }

 private:
  void SkipSeparators() {
    while (IsCSpace(*p_)) ++p_;
  }
  const char* p_;
  const char* end_;
};

// The number after label in text, 0 when the label is absent.
double NumberAfter(const char* text, const char* label) {
  const char* at = std::strstr(text, label);
  if (!at) return 0.0;
  at += std::strlen(label);
  while (IsCSpace(*at)) ++at;
  return LeadingNumberAt(at);
}

// The cleaned comment: the leading run of allowed characters of the first line, at most 99.
void CleanComment(const char* text, const char* end, char* comment) {
  int n = 0;
  while (n < kScanCommentLength && text + n < end && text[n] != '\n' && IsCommentChar(text[n])) {
    comment[n] = text[n];
    ++n;
  }
  comment[n] = 0;
}

float MeniscusIn(const char* text) {
  const char* at = std::strstr(text, kMeniscusText);
  if (!at) return 0.0f;
  const char* from = at - text >= kMeniscusNumberChars ? at - kMeniscusNumberChars : text;
  while (IsCSpace(*from)) ++from;
  return ToFloat(LeadingNumberAt(from));
}

void SetTiming(XLAPARAMETER* h) {
  h->RealTime = h->ElapsedSeconds;
  h->OmSquareTime = h->ElapsedSeconds;
  double rpm = h->Omega;
  if (rpm == 0.0) {
    h->AccelerationTime = 0.0;
    h->Accelerationdwdt = kInstantAcceleration;
    return;
  }
  double rpm2 = rpm * rpm;
  double tacc = kAccelerationFactor *
                (rpm2 * h->RealTime - kRpmSquaredPerRadSquared * h->OmegaSquareT) / rpm2;
  h->AccelerationTime = tacc;
  h->Accelerationdwdt = tacc > 0.0 ? rpm / tacc : kInstantAcceleration;
}

enum class RowPath { kFixedColumns, kThreeColumns, kPlain };

// Working arrays for the counted rows; released unless handed over.
struct Rows {
  long size = 0;
  float* x = nullptr;
  float* a = nullptr;
  float* n = nullptr;
  explicit Rows(long count, bool third) : size(std::max(count, 1L)) {
    x = vector(1, size);
    a = vector(1, size);
    if (third) n = vector(1, size);
  }
  ~Rows() {
    free_vector(x, 1, size);
    free_vector(a, 1, size);
    free_vector(n, 1, size);
  }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
};

float* CopyOf(const float* v, long n) {
  float* out = vector(1, n);
  std::copy(v + 1, v + n + 1, out + 1);
  return out;
}

// The middle of three signal values stands out from both neighbours by more than the threshold,
// in opposite directions.
bool IsSpike(float before, float value, float after, float threshold) {
  const float in = value - before, out = after - value;
  return std::fabs(in) > threshold && std::fabs(out) > threshold && (in > 0) != (out > 0);
}

// Line number (1-based) of position at in text.
long LineOf(const char* text, const char* at) {
  return 1 + long(std::count(text, at, '\n'));
}

bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u < 0x20 && !IsCSpace(c)) || u == 0x7F;
}

// Why a text has no type line after its first line.
std::string MissingTypeLine(const ScanText& file, const char* firstLineEnd) {
  const char* text = file.begin();
  const char* end = file.end();
  const std::string expected = "expected the type line beginning with R, I, P, F, W or V";
  if (const char* bad = std::find_if(text, end, IsControl); bad != end) {
    char code[64];
    std::snprintf(code, sizeof code, "not a text file (byte 0x%02X); ",
                  static_cast<unsigned char>(*bad));
    return "line " + std::to_string(LineOf(text, bad)) + ": " + code + expected;
  }
  if (file.EndedAtZero())
    return "line " + std::to_string(LineOf(text, end)) + ": not a text file (a zero byte); " +
           expected;
  if (!firstLineEnd) return "line 2: " + expected + "; the file ends after its first line";
  const char* at = firstLineEnd;
  while (IsCSpace(*at)) ++at;
  if (!*at) return "line " + std::to_string(LineOf(text, at)) + ": " + expected + "; the file ends";
  constexpr size_t kShownChars = 40;
  const char* shownEnd = std::find(at, end, '\n');
  if (size_t(shownEnd - at) > kShownChars) shownEnd = at + kShownChars;
  while (shownEnd > at && IsCSpace(shownEnd[-1])) --shownEnd;
  return "line " + std::to_string(LineOf(text, at)) + ": " + expected + "; found \"" +
         std::string(at, shownEnd) + "\"";
}

void Tell(std::string* why, const std::string& text) {
  if (why) *why = text;
}

}  // namespace

void ReadByTokenStream(const char* filename, bool wantThird, float resolution,
                       const XlaReadSettings& settings, XlaScan* out) {
  XlaScan& scan = *out;
  scan.Release();
  scan.ok = 0;
  scan.type = 0;
  scan.points = 0;
  scan.marked = false;
  scan.why.clear();
  std::string* why = &scan.why;
  ScanText file;
  platform::FileTimes times;
  if (!file.Read(filename, &times)) {
    Tell(why, file.error());
    return;
  }
  const char* text = file.begin();
  const char* end = file.end();

  XLAPARAMETER& h = scan.header;
  h = XLAPARAMETER();
  h.filetimestamp1 = times.creation;
  h.filetimestamp2 = times.access;
  h.filetimestamp3 = times.write;
  h.couldreadftime = 1;
  const long counted = CountRows(text, end);
  CleanComment(text, end, h.commentline);
  const bool marked = XlaCommentHasTimeMarker(h.commentline);
  h.bTimeCorrectionOK = marked;
  h.Meniscus = MeniscusIn(text);

  const char* firstLineEnd = static_cast<const char*>(std::memchr(text, '\n', size_t(end - text)));
  TokenStream tokens(firstLineEnd ? firstLineEnd : end, end);
  const char type = tokens.NextChar();
  if (!IsTypeLetter(type)) {
    Tell(why, MissingTypeLine(file, firstLineEnd));
    return;
  }
  scan.type = type;

  const bool absorbance = type == 'R' || type == 'W';
  const bool intensity = type == 'I' || type == 'V';
  const bool fluorescence = type == 'F';
  const bool interference = type == 'P';
  h.ScanType = type;

  h.cell = TruncToInt(tokens.Next());
  h.Temperature = ToFloat(tokens.Next());
  h.Omega = ToFloat(tokens.Next());
  h.ElapsedSeconds = tokens.Next();
  h.OmegaSquareT = tokens.Next();
  h.Wavelength = ToFloat(tokens.Next());
  h.nAverages = TruncToInt(tokens.Next());
  const char* refused = !std::isfinite(h.Temperature) ? "the temperature is not a finite number"
                        : !std::isfinite(h.ElapsedSeconds) || !std::isfinite(h.OmegaSquareT)
                            ? "the elapsed time or omega-square-t is not a finite number"
                        : !(std::fabs(h.Omega) <= kMaxRotorSpeed)
                            ? "the rotor speed lies beyond 1000000 rpm"
                        : !(std::fabs(h.Wavelength) <= kMaxWavelength)
                            ? "the wavelength lies beyond 1000000 nm"
                            : nullptr;
  if (refused) {
    Tell(why, "line " + std::to_string(LineOf(text, firstLineEnd) + 1) + ": " + refused);
    return;
  }
  SetTiming(&h);

  if (fluorescence) {
    h.isfluorescence = true;
    h.bTimeCorrectionOK = true;
    h.voltage = ToFloat(NumberAfter(h.commentline, "Voltage: "));
    h.gain = TruncToInt(NumberAfter(h.commentline, "Gain: "));
    h.range = TruncToInt(NumberAfter(h.commentline, "Range: "));
  }

  RowPath path = RowPath::kPlain;
  if (settings.fixedColumns)
    path = RowPath::kFixedColumns;
  else if ((h.nAverages >= 2 && wantThird && !interference) || intensity || fluorescence)
    path = RowPath::kThreeColumns;
  const bool third = path == RowPath::kThreeColumns;
  const int tokensPerRow = path == RowPath::kFixedColumns ? settings.columns : interference ? 2 : 3;
  const bool removeSpikes = settings.dropSpikes && (absorbance || fluorescence);
  const float spike = fluorescence ? settings.fluorescenceSpike : settings.absorbanceSpike;

  // Rows: i is the storage index of the row being read; merged and removed rows free theirs.
  Rows rows(counted, third);
  long i = 1;
  int merged = 1;       // rows merged into the current point
  double runStart = 0;  // x of the first row of the current run
  for (long r = 1; r <= counted; ++r) {
    float x = 0, a = 0, n = 0;
    if (tokensPerRow >= 1) x = ToFloat(tokens.Next());
    if (tokensPerRow >= 2) a = ToFloat(tokens.Next());
    if (tokensPerRow >= 3) {
      float v = ToFloat(tokens.Next());
      if (third) n = v;
    }
    if (tokensPerRow > 3) tokens.Skip(tokensPerRow - 3);
    rows.x[i] = x;
    rows.a[i] = a;
    if (third) rows.n[i] = n;
    // The last counted row (the empty row after the final line end) is never kept, so it never
    // merges into the point before it either.
    if (resolution > 0 && r < counted) {
      if (i > 1 && x < runStart + resolution) {
        float k = float(merged);
        rows.x[i - 1] = (k * rows.x[i - 1] + x) / (k + 1);
        rows.a[i - 1] = (k * rows.a[i - 1] + a) / (k + 1);
        if (third) rows.n[i - 1] = (k * rows.n[i - 1] + n) / (k + 1);
        ++merged;
        continue;
      }
      merged = 1;
      runStart = x;
    }
    // A spike stands out from both neighbours: a step up then down, or down then up. The last
    // counted row, which is not kept, is no neighbour.
    if (removeSpikes && r < counted && i >= 4 &&
        IsSpike(rows.a[i - 2], rows.a[i - 1], rows.a[i], spike)) {
      rows.x[i - 1] = rows.x[i];
      rows.a[i - 1] = rows.a[i];
      if (third) rows.n[i - 1] = rows.n[i];
      continue;
    }
    ++i;
  }
  // i - 1 rows remain; the last of them is not kept.
  long kept = i - 2;
  if (path == RowPath::kPlain)
    while (kept > 1 && rows.x[kept] == 0.0f) --kept;
  if (kept < 1 || kept > long(INT_MAX)) {
    const char* typeAt = firstLineEnd;
    while (IsCSpace(*typeAt)) ++typeAt;
    const long typeLine = LineOf(text, typeAt);
    Tell(why, kept < 1 ? "line " + std::to_string(typeLine + 1) +
                             ": expected data lines (radius and signal) after the type line; "
                             "none found"
                       : std::string("more points than can be held"));
    return;
  }

  for (long k = 1; k <= kept; ++k) {
    if (!(std::fabs(rows.x[k]) <= kMaxPointX)) {
      Tell(why, "point " + std::to_string(k) + ": the radius (or wavelength) " +
                    std::to_string(rows.x[k]) + " lies beyond 1000000");
      return;
    }
  }

  h.nPoints = int(kept);
  scan.points = int(kept);
  scan.x = CopyOf(rows.x, kept);
  scan.a = CopyOf(rows.a, kept);
  if (third) scan.n = CopyOf(rows.n, kept);
  scan.marked = marked;
  scan.ok = 1;
}

}  // namespace token_stream_reader
