// Reader of the ultracentrifuge scan file. The whole file is read into memory, its rows are
// counted by line ends, the type line gives the scan's conditions, and each row is then read
// from its own data line, one point a line.
// Safety rules: the header and the caller's values change only when a scan was read; a scan
// left without points fails and returns no empty arrays; every read is bounded by the text (no
// fixed-size token or line buffers); a rotor speed of 0 gives an acceleration time of 0, not a
// division by zero; the row after the last line end, which is dropped, is not averaged into the
// last point when rows are merged; a spike is a point that steps away from both neighbours in
// opposite directions, and the dropped last row is no neighbour (comparing against it, and
// taking a steep rise for a spike, would eat the points of a rising signal at the cell bottom,
// so that clean scans would come out shorter and cut the fit range of the whole set); a scan is
// refused when a value lies outside what its quantity can be (times, temperature, rotor speed,
// wavelength, radius or wavelength of a point) or beyond single precision: such values would
// overflow the conversions, grids and frames that follow a load.
// Lines are held to what they must be: the type line gives its letter and seven numbers on its
// own line (numbers taken from the next line would put every row out of step), and a row is
// never made of numbers from two lines. A data line is the numbers its row reads, each a whole
// plain decimal number; a line that is not that (text, "nan", a zero byte, a line cut short, an
// empty line with data after it) ends the scan's data: the points before it are kept and the
// read says so in a note. Empty lines at the end of the file are no damage: they are rows of
// zeros, as they always were.
#include "experiment/scan_file.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "experiment/data_lines.h"
#include "experiment/scan_state.h"
#include "numeric/conversions.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/text_chars.h"
#include "platform/files.h"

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
// Numbers of the type line after its letter: cell, temperature, rotor speed, elapsed time,
// ω²t, wavelength, averages.
constexpr int kScanTypeLineNumbers = 7;
// Numbers of a data line that are checked; a fixed column count beyond it reads the first ones.
constexpr int kMaxRowNumbers = 16;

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

// The file as text mode gives it: CR LF becomes LF, and Ctrl-Z ends the text. A zero byte stays
// in its line, so that the line it damages is named. Holds a zero-terminated text.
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
    // The text ends at Ctrl-Z; line ends are made plain from the first carriage return on (most
    // files have none).
    size_t stop = size;
    if (const void* z = std::memchr(data_.data(), kEndOfText, stop))
      stop = size_t(static_cast<const char*>(z) - data_.data());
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
  const char* begin() const { return data_.c_str(); }
  const char* end() const { return data_.c_str() + data_.size(); }

 private:
  std::string data_;
  std::string error_;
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

// The end of the line that starts at p (its line feed, or the end of the text).
const char* LineEnd(const char* p, const char* end) {
  const void* lf = std::memchr(p, '\n', size_t(end - p));
  return lf ? static_cast<const char*>(lf) : end;
}

// The start of the line after the one that ends at lineEnd.
const char* NextLine(const char* lineEnd, const char* end) {
  return lineEnd < end ? lineEnd + 1 : end;
}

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

float MeniscusIn(const char* text, const char* end) {
  const std::string_view all(text, size_t(end - text));
  const size_t found = all.find(kMeniscusText);
  if (found == std::string_view::npos) return 0.0f;
  const char* at = text + found;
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
  if (!firstLineEnd) return "line 2: " + expected + "; the file ends after its first line";
  const char* at = firstLineEnd;
  while (at < end && IsCSpace(*at)) ++at;
  if (at >= end)
    return "line " + std::to_string(LineOf(text, at)) + ": " + expected + "; the file ends";
  constexpr size_t kShownChars = 40;
  const char* shownEnd = std::find(at, end, '\n');
  if (size_t(shownEnd - at) > kShownChars) shownEnd = at + kShownChars;
  while (shownEnd > at && IsCSpace(shownEnd[-1])) --shownEnd;
  return "line " + std::to_string(LineOf(text, at)) + ": " + expected + "; found \"" +
         std::string(at, shownEnd) + "\"";
}

// The seven numbers of a type line (after its letter) as they stand: each token that is a whole
// plain decimal number gives its value (beyond the double range, infinity of its sign).
struct TypeLineNumbers {
  double v[kScanTypeLineNumbers] = {};
  std::string_view token[kScanTypeLineNumbers];  // each number as written
  int count = 0;                 // numbers before the first token that is none, or the line end
  bool zeroByte = false;         // the line holds a zero byte
  std::string badToken;          // the first token that is no number
};

TypeLineNumbers ReadTypeLine(const char* p, const char* end) {
  TypeLineNumbers t;
  t.zeroByte = std::memchr(p, 0, size_t(end - p)) != nullptr;
  while (t.count < kScanTypeLineNumbers) {
    while (p < end && IsCSpace(*p)) ++p;
    if (p >= end) break;
    const char* start = p;
    while (p < end && !IsCSpace(*p)) ++p;
    double v = 0;
    if (std::memchr(start, 0, size_t(p - start)) ||
        ParseDecimal(start, p, &v) != size_t(p - start)) {
      t.badToken = datalines::ShownLine(std::string_view(start, size_t(p - start)));
      break;
    }
    t.token[t.count] = std::string_view(start, size_t(p - start));
    t.v[t.count++] = v;
  }
  return t;
}

// What a data line holds, in words: "radius and signal", "wavelength, signal and a third
// number" ...
std::string RowContents(bool wavelengths, int numbers) {
  const std::string x = wavelengths ? "wavelength" : "radius";
  switch (numbers) {
    case 0: return "";
    case 1: return x;
    case 2: return x + " and signal";
    case 3: return x + ", signal and a third number";
    default: return x + ", signal and " + std::to_string(numbers - 2) + " more numbers";
  }
}

void Tell(std::string* why, const std::string& text) {
  if (why) *why = text;
}

// A refusal's text as LoadXLAFile's why gives it: without the path, which the caller shows above
// it.
std::string WithoutPath(const std::string& text, const char* path) {
  const std::string first = std::string(path) + "\n";
  return text.compare(0, first.size(), first) == 0 ? text.substr(first.size()) : text;
}

}  // namespace

bool XlaCommentHasTimeMarker(const char* text) {
  return text &&
         (std::strstr(text, kXlaTimeCorrectedMarker) || std::strstr(text, kXlaTimeOkMarker));
}

XlaReadSettings XlaReadSettings::Current() {
  XlaReadSettings s;
  s.fixedColumns = bSetnCols;
  s.columns = iConstrainNCols;
  s.dropSpikes = bDontLoadSpikes;
  s.absorbanceSpike = SPIKE;
  s.fluorescenceSpike = FLUORESCENCESPIKE;
  return s;
}

XlaScan::~XlaScan() { Release(); }

void XlaScan::Release() {
  free_vector(x, 1, points);
  free_vector(a, 1, points);
  free_vector(n, 1, points);
  x = a = n = nullptr;
}

void ReadXlaScan(const char* filename, bool wantThird, float resolution,
                 const XlaReadSettings& settings, XlaScan* out) {
  XlaScan& scan = *out;
  scan.Release();
  scan.ok = 0;
  scan.type = 0;
  scan.points = 0;
  scan.marked = false;
  scan.refused = false;
  scan.why.clear();
  scan.note.clear();
  std::string* why = &scan.why;
  // A refusal for what the file holds: the caller reports it as such.
  auto refuse = [&](const std::string& text) {
    scan.refused = true;
    Tell(why, text);
  };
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
  h.Meniscus = MeniscusIn(text, end);

  // The type letter: the first character after the first line that is no white space.
  const char* firstLineEnd = static_cast<const char*>(std::memchr(text, '\n', size_t(end - text)));
  const char* letter = firstLineEnd ? firstLineEnd : end;
  while (letter < end && IsCSpace(*letter)) ++letter;
  const char type = letter < end ? *letter : 0;
  if (!IsTypeLetter(type)) {
    Tell(why, MissingTypeLine(file, firstLineEnd));
    return;
  }
  scan.type = type;
  const char* typeLine = letter;
  while (typeLine > text && typeLine[-1] != '\n') --typeLine;
  const char* typeLineEnd = LineEnd(letter, end);
  const long typeLineNumber = LineOf(text, letter);
  const std::string typeAt = "line " + std::to_string(typeLineNumber) + ": ";
  const std::string_view typeLineText(typeLine, size_t(typeLineEnd - typeLine));
  // Nothing can follow a type line without a line end, or one the count ends at.
  const std::string noData = "line " + std::to_string(typeLineNumber + 1) +
                             ": expected data lines (radius and signal) after the type line; "
                             "none found";

  const bool absorbance = type == 'R' || type == 'W';
  const bool intensity = type == 'I' || type == 'V';
  const bool fluorescence = type == 'F';
  const bool interference = type == 'P';
  const bool wavelengths = type == 'W' || type == 'V';
  h.ScanType = type;

  const TypeLineNumbers numbers = ReadTypeLine(letter + 1, typeLineEnd);
  if (numbers.count < kScanTypeLineNumbers || numbers.zeroByte) {
    if (counted <= 1) {
      Tell(why, noData);
      return;
    }
    const std::string fault =
        numbers.zeroByte ? std::string("a zero byte")
        : !numbers.badToken.empty()
            ? "text \"" + numbers.badToken + "\" where a number belongs"
            : "a short type line (" + std::to_string(numbers.count) + " of 7 numbers)";
    refuse(typeAt + "the type line cannot be read (" + fault + "): \"" +
           datalines::ShownLine(typeLineText) +
           "\"; it holds the scan type and seven numbers: cell, temperature, rotor speed, "
           "elapsed time, omega-square-t, wavelength, averages");
    return;
  }
  h.cell = TruncToInt(numbers.v[0]);
  h.Temperature = ToFloat(numbers.v[1]);
  h.Omega = ToFloat(numbers.v[2]);
  h.ElapsedSeconds = numbers.v[3];
  h.OmegaSquareT = numbers.v[4];
  h.Wavelength = ToFloat(numbers.v[5]);
  h.nAverages = TruncToInt(numbers.v[6]);
  const char* outside = !std::isfinite(h.Temperature) ? "the temperature is not a finite number"
                        : !std::isfinite(h.ElapsedSeconds) || !std::isfinite(h.OmegaSquareT)
                            ? "the elapsed time or omega-square-t is not a finite number"
                        : !(std::fabs(h.Omega) <= kMaxRotorSpeed)
                            ? "the rotor speed lies beyond 1000000 rpm"
                        : !(std::fabs(h.Wavelength) <= kMaxWavelength)
                            ? "the wavelength lies beyond 1000000 nm"
                            : nullptr;
  if (outside) {
    refuse(typeAt + outside);
    return;
  }
  for (int k = 0; k < kScanTypeLineNumbers; ++k) {
    if (datalines::IsTableNumber(numbers.v[k])) continue;
    refuse(WithoutPath(datalines::OverflowRefusal(filename, typeLineNumber, typeLineText,
                                                  std::string(numbers.token[k])),
                       filename));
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
  // Numbers a row reads from its line, and of those the ones it uses (x, signal, the third
  // column); the others are dropped. The ones dropped may be absent from the file, but once the
  // first data line has them, every line must (a line without them is cut short).
  const int reads = std::min(path == RowPath::kFixedColumns ? std::max(settings.columns, 0)
                             : interference                 ? 2
                                                            : 3,
                             kMaxRowNumbers);
  const int uses = path == RowPath::kFixedColumns ? std::min(reads, 2) : third ? 3 : 2;
  int required = uses;
  const bool removeSpikes = settings.dropSpikes && (absorbance || fluorescence);
  const float spike = fluorescence ? settings.fluorescenceSpike : settings.absorbanceSpike;
  // The last character that is no white space: an empty line after it is one of the empty lines
  // at the end of the file, which are rows of zeros.
  const char* lastContent = end;
  for (const char* p = end; p > text;)
    if (!IsCSpace(*--p)) {
      lastContent = p;
      break;
    }

  // Rows: i is the storage index of the row being read; merged and removed rows free theirs.
  // Row r is read from the r-th line after the type line; the last counted row is not kept, so
  // its line is not read.
  Rows rows(counted, third);
  long i = 1;
  int merged = 1;       // rows merged into the current point
  double runStart = 0;  // x of the first row of the current run
  long rowsToRead = counted;
  const char* line = NextLine(typeLineEnd, end);
  long lineNumber = typeLineNumber + 1;
  // The damaged line that ended the data, when one did.
  std::string_view badLine;
  long badLineNumber = 0;
  std::string badReason;
  const char* afterBadLine = nullptr;
  const char* next = line;  // the line after the row's own
  for (long r = 1; r <= rowsToRead; ++r, ++lineNumber, line = next) {
    const char* lineEnd = LineEnd(line, end);
    next = NextLine(lineEnd, end);
    const std::string_view lineText(line, size_t(lineEnd - line));
    float x = 0, a = 0, n = 0;
    if (r < rowsToRead) {
      double v[kMaxRowNumbers] = {};
      const datalines::LineNumbers got = datalines::ReadLineNumbers(lineText, reads, v);
      const bool empty = got.fault == datalines::Fault::kEmpty;
      const bool trailingEmpty = empty && (lastContent == end || line > lastContent);
      if (got.fault == datalines::Fault::kOverflow) {
        refuse(WithoutPath(datalines::OverflowRefusal(filename, lineNumber, lineText, got.token),
                           filename));
        return;
      }
      const bool whole = got.fault == datalines::Fault::kNone ||
                         ((got.fault == datalines::Fault::kShort || empty) &&
                          got.count >= required);
      if (trailingEmpty) {
        // An empty line at the end of the file: a row of zeros.
      } else if (!whole) {
        badLine = lineText;
        badLineNumber = lineNumber;
        badReason = datalines::FaultReason(got, required);
        afterBadLine = next;
        rowsToRead = r;  // this row becomes the last one, which is not kept
      } else {
        if (r == 1) required = std::max(required, std::min(got.count, reads));
        if (uses >= 1) x = ToFloat(v[0]);
        if (uses >= 2) a = ToFloat(v[1]);
        if (third) n = ToFloat(v[2]);
      }
    }
    rows.x[i] = x;
    rows.a[i] = a;
    if (third) rows.n[i] = n;
    // The last counted row (the empty row after the final line end) is never kept, so it never
    // merges into the point before it either.
    if (resolution > 0 && r < rowsToRead) {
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
    if (removeSpikes && r < rowsToRead && i >= 4 &&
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
  const std::string contents = RowContents(wavelengths, required);
  if (kept < 1 || kept > long(INT_MAX)) {
    if (kept > long(INT_MAX))
      Tell(why, "more points than can be held");
    else if (badLineNumber > 0)  // refused for what the file holds, as a value no scan holds
      refuse("line " + std::to_string(badLineNumber) + " is not a data line (" + badReason +
                    "; a data line holds " + contents + "): \"" +
                    datalines::ShownLine(badLine) + "\"; no points before it");
    else
      Tell(why, noData);
    return;
  }

  for (long k = 1; k <= kept; ++k) {
    if (!(std::fabs(rows.x[k]) <= kMaxPointX)) {
      refuse("point " + std::to_string(k) + ": the radius (or wavelength) " +
             std::to_string(rows.x[k]) + " lies beyond 1000000");
      return;
    }
  }

  if (badLineNumber > 0)
    scan.note = datalines::DataEndNote(
        filename, badLineNumber, badLine, badReason, contents, kept,
        datalines::LinesLeft(std::string_view(text, size_t(end - text)),
                             size_t(afterBadLine - text)));
  h.nPoints = int(kept);
  scan.points = int(kept);
  scan.x = CopyOf(rows.x, kept);
  scan.a = CopyOf(rows.a, kept);
  if (third) scan.n = CopyOf(rows.n, kept);
  scan.marked = marked;
  scan.ok = 1;
}

int TakeXlaScan(XlaScan& scan, XLAPARAMETER* pParams, int* pnpoints, float** ppR, float** ppA,
                float** ppN, bool* pbTOK, std::string* why) {
  if (why) *why = scan.why;
  const char type = scan.type;
  if (type) {
    const bool absorbance = type == 'R' || type == 'W';
    const bool fluorescence = type == 'F';
    bIsAbsorbanceData = absorbance;
    bIsIntensityData = type == 'I' || type == 'V';
    bIsInterferenceData = type == 'P';
    bIsFluorescenceData = fluorescence;
    if (absorbance) TMPSPIKE = SPIKE;
    if (fluorescence) TMPSPIKE = FLUORESCENCESPIKE;
  }
  if (!scan.ok) return 0;
  if (type == 'F') bIsAbsorbanceData = true;
  *pParams = scan.header;
  *pnpoints = scan.points;
  *ppR = scan.x;
  *ppA = scan.a;
  scan.x = scan.a = nullptr;
  if (scan.n && ppN) {
    *ppN = scan.n;
    scan.n = nullptr;
  }
  if (pbTOK) *pbTOK = scan.marked;
  return 1;
}

int LoadXLAFile(const char* filename, XLAPARAMETER* pParams, int* pnpoints, float** ppR,
                float** ppA, float** ppN, bool* pbTOK, float resolution, std::string* why,
                std::string* note) {
  if (why) why->clear();
  if (note) note->clear();
  if (!filename || !pParams || !pnpoints || !ppR || !ppA) {
    Tell(why, "no file or no place for its data");
    return 0;
  }
  XlaScan scan;
  ReadXlaScan(filename, ppN != nullptr, resolution, XlaReadSettings::Current(), &scan);
  const int read = TakeXlaScan(scan, pParams, pnpoints, ppR, ppA, ppN, pbTOK, why);
  if (read && note) *note = scan.note;
  return read;
}
