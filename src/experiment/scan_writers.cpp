// Writers of the ultracentrifuge scan file: a comment line that always carries a time marker, a
// type line in the radial or the wavelength layout, and one line per point.
// The file is saved through a temporary name and a failure is reported to the user and
// returned; a comment is cut at its first line end and a missing type letter becomes "R",
// either of which would otherwise leave a file that cannot be read; tiny values are written as
// 0 without changing the caller's arrays.
#include "experiment/scan_writers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "platform/files.h"

namespace {

constexpr size_t kFirstLineChars = 999;  // longest comment line written, marker included
constexpr float kTinyValue = 1e-30f;     // x and signal smaller in magnitude are written as 0

enum class Layout { kRadial, kWavelength };

// Everything a writer puts above the data lines.
struct TypeLine {
  Layout layout;
  char type;
  int cell;
  float temperature;
  long rpm;
  long seconds;
  float omega2t;
  double wavelength;  // written truncated to an integer in the radial layout
  int averages;
};

std::string CommentLine(const char* comment) {
  std::string line = comment ? comment : "";
  size_t cut = line.find_first_of("\r\n");
  if (cut != std::string::npos) line.resize(cut);
  if (!XlaCommentHasTimeMarker(line.c_str())) line = kXlaTimeOkMarker + line;
  if (line.size() > kFirstLineChars) line.resize(kFirstLineChars);
  return line;
}

float Flushed(float v) { return std::fabs(v) < kTinyValue ? 0.0f : v; }

// Writes v as printf's "%1.4f" prints it, where v is a float's value below 9e11 in magnitude:
// v · 10^4 is then an exact double below 2^53, rounded here to the nearest integer, a tie to the
// even one, as printf rounds the exact value. Returns the end of the text written at at; null,
// with nothing written, for other values.
char* PutFixed4(char* at, double v) {
  const double a = std::fabs(v);
  if (!(a < 9e11) || double(float(v)) != v) return nullptr;
  const double y = a * 1e4, whole = std::floor(y), rest = y - whole;
  std::uint64_t q = std::uint64_t(whole);
  if (rest > 0.5 || (rest == 0.5 && q % 2 == 1)) ++q;
  char text[32];
  char* const end = text + sizeof text;
  char* p = end;
  for (int k = 0; k < 4; ++k, q /= 10) *--p = char('0' + q % 10);
  *--p = '.';
  do *--p = char('0' + q % 10);
  while ((q /= 10) != 0);
  if (std::signbit(v)) *--p = '-';
  return std::copy(p, end, at);
}

// Writes v as printf's "%1.5e" prints it, where v is finite and its decimal exponent lies
// within 17 of 5: the six digits are v · 10^(5 − exponent), one rounding away from the exact
// value, so its nearest integer is the exact value's unless the two lie near a tie; those, and
// other values, return null with nothing written.
char* PutScientific5(char* p, double v) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (!std::isfinite(v)) return nullptr;
  const double a = std::fabs(v);
  int exponent = 0;
  std::uint64_t digits = 0;
  if (a != 0) {
    // From the binary exponent: the decimal one or one below it, corrected by the loop.
    exponent = int(std::floor(std::ilogb(a) * 0.30102999566398120));
    double s = 0;
    for (int tries = 0;; ++tries) {
      const int k = 5 - exponent;
      if (tries > 2 || k < -22 || k > 22) return nullptr;
      s = k >= 0 ? a * kPowers[k] : a / kPowers[-k];
      if (s < 1e5)
        --exponent;
      else if (s >= 1e6)
        ++exponent;
      else
        break;
    }
    const double whole = std::floor(s), rest = s - whole;
    if (std::fabs(rest - 0.5) < 1e-6) return nullptr;
    digits = std::uint64_t(whole) + (rest > 0.5 ? 1 : 0);
    if (digits == 1000000) {
      digits = 100000;
      ++exponent;
    }
  }
  if (std::signbit(v)) *p++ = '-';
  char six[6];
  for (int k = 5; k >= 0; --k, digits /= 10) six[k] = char('0' + digits % 10);
  *p++ = six[0];
  *p++ = '.';
  for (int k = 1; k < 6; ++k) *p++ = six[k];
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  const int e = std::abs(exponent);  // at most 27: two digits
  *p++ = char('0' + e / 10);
  *p++ = char('0' + e % 10);
  return p;
}

// Writes v at p as printf's "%1.<digits>f" (fixed) or "%1.<digits>e" prints it (at most 63
// characters); returns the end.
char* PutNumber(char* p, double v, std::chars_format form, int digits) {
  char* end = nullptr;
  if (digits == 4 && form == std::chars_format::fixed) end = PutFixed4(p, v);
  if (digits == 5 && form == std::chars_format::scientific) end = PutScientific5(p, v);
  if (end) return end;
  char text[64];
  if (std::isfinite(v)) {
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v, form, digits);
    if (r.ec == std::errc()) return std::copy(text, r.ptr, p);
  }
  const char* f = form == std::chars_format::fixed ? "%1.*f" : "%1.*e";
  const int n = std::snprintf(text, sizeof text, f, digits, v);
  return std::copy(text, text + std::clamp(n, 0, int(sizeof text) - 1), p);
}

// The file's text. Points i = 1 .. ndat: x = pR[first + i - 1], signal = pA[first + i - 1],
// third value = pN[i] (first is 1 for the one-based arrays, 0 for a curve's vectors).
std::string ScanText(int ndat, const float* pR, const float* pA, int first, const float* pN,
                     const char* comment, const TypeLine& t) {
  std::string out = CommentLine(comment);
  out += '\n';
  // A header that never got a type (a zero byte would end the text) is written as radial
  // absorbance.
  const char type = t.type ? t.type : 'R';
  char line[256];
  int n = 0;
  if (t.layout == Layout::kRadial)
    n = std::snprintf(line, sizeof line, "%c %d %2.1f %ld %ld %1.4e %d %d\n", type, t.cell,
                      double(t.temperature), t.rpm, t.seconds, double(t.omega2t),
                      TruncToInt(t.wavelength), t.averages);
  else
    n = std::snprintf(line, sizeof line, "%c %d %2.1f %ld %ld %1.4e %1.3f %d\n", type, t.cell,
                      double(t.temperature), t.rpm, t.seconds, double(t.omega2t),
                      double(t.wavelength), t.averages);
  // Every field has a bounded width (a float's integer part has at most 39 digits).
  if (n > 0) out.append(line, size_t(std::min(n, int(sizeof line) - 1)));
  const bool twoColumns = !pN && t.type == 'P';
  out.reserve(out.size() + size_t(std::max(ndat, 0)) * 40);
  for (int i = 1; i <= ndat; ++i) {
    const double x = Flushed(pR[first + i - 1]), a = Flushed(pA[first + i - 1]);
    char* p = std::copy_n("   ", 3, line);
    p = PutNumber(p, x, std::chars_format::fixed, 4);
    p = std::copy_n("  ", 2, p);
    p = PutNumber(p, a, std::chars_format::scientific, 5);
    if (!twoColumns) {
      p = std::copy_n("   ", 3, p);
      p = PutNumber(p, pN ? double(pN[i]) : 0.0, std::chars_format::scientific, 5);
    }
    p = std::copy_n(" \n", 2, p);
    out.append(line, p);
  }
  return out;
}

bool WriteScan(const char* filename, int ndat, const float* pR, const float* pA, int first,
               const float* pN, const char* comment, const TypeLine& t, int savefiletime,
               FILETIME fwt1, FILETIME fwt2, FILETIME fwt3) {
  if (ndat > 0 && (!pR || !pA)) return false;  // no data given: nothing to write
  const std::string name = filename ? filename : "";
  platform::SafeFile file;
  if (!filename || !file.Open(name)) {
    ErrorMessage("\n\aAttention: could not open " + name, 0);
    return false;
  }
  const std::string text = ScanText(ndat, pR, pA, first, pN, comment, t);
  platform::FileTimes times;
  times.creation = fwt1;
  times.access = fwt2;
  times.write = fwt3;
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
      !file.Commit(savefiletime ? &times : nullptr)) {
    ErrorMessage("\n\aAttention: could not write " + name, 0);
    return false;
  }
  return true;
}

TypeLine HeaderTypeLine(const XLAPARAMETER& h) {
  const bool wavelengthScan = h.ScanType == 'W' || h.ScanType == 'V';
  return TypeLine{wavelengthScan ? Layout::kWavelength : Layout::kRadial,
                  h.ScanType,
                  h.cell,
                  h.Temperature,
                  TruncToLong(h.Omega),
                  TruncToLong(h.RealTime),
                  ToFloat(h.OmegaSquareT),
                  h.Wavelength,
                  h.nAverages};
}

}  // namespace

bool SaveCurveInXLAFormat(const char* filename, int ndat, const float* pR, const float* pA,
                          const float* pN, const char* newcomment, bool bTOK,
                          const XLAPARAMETER* pParams) {
  if (!pParams) return false;
  const XLAPARAMETER& h = *pParams;
  const TypeLine t = HeaderTypeLine(h);
  return WriteScan(filename, ndat, pR, pA, 1, pN, newcomment ? newcomment : h.commentline, t,
                   h.couldreadftime, h.filetimestamp1, h.filetimestamp2, h.filetimestamp3);
}

std::string XlaScanText(int ndat, const float* pR, const float* pA, const float* pN,
                        const char* newcomment, const XLAPARAMETER& h) {
  if (ndat > 0 && (!pR || !pA)) return std::string();
  return ScanText(ndat, pR, pA, 1, pN, newcomment ? newcomment : h.commentline,
                  HeaderTypeLine(h));
}

bool SaveCurveInXLAFormat(const char* filename, int ndat, const float* pR, const float* pA,
                          const float* pN, const char* comment, bool bTOK, FILETIME fwt1,
                          FILETIME fwt2, FILETIME fwt3, int savefiletime, char type, int cell,
                          float T, long Omeg, long ElapsedTime, float omomt, int wl, int nav) {
  TypeLine t{Layout::kRadial, type, cell, T, Omeg, ElapsedTime, omomt, double(wl), nav};
  return WriteScan(filename, ndat, pR, pA, 1, pN, comment, t, savefiletime, fwt1, fwt2, fwt3);
}

bool SaveWLCurveInXLAFormat(const char* filename, int ndat, const float* pR, const float* pA,
                            const float* pN, const char* comment, bool bTOK, FILETIME fwt1,
                            FILETIME fwt2, FILETIME fwt3, int savefiletime, char type, int cell,
                            float T, long Omeg, long ElapsedTime, float omomt, float wl, int nav) {
  TypeLine t{Layout::kWavelength, type, cell, T, Omeg, ElapsedTime, omomt, wl, nav};
  return WriteScan(filename, ndat, pR, pA, 1, pN, comment, t, savefiletime, fwt1, fwt2, fwt3);
}
