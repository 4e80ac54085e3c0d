// Writers of the ultracentrifuge scan file: a comment line that always carries a time marker, a
// type line in the radial or the wavelength layout, and one line per point.
// Departures: the file is saved through a temporary name and a failure is reported and returned
// (the traditional writer only printed it on the console); a comment is cut at its first line
// end and a missing type letter becomes "R", either of which would otherwise leave a file that
// cannot be read; tiny values are written as 0 without changing the caller's arrays.
#include "experiment/scan_writers.h"

#include <cfloat>
#include <climits>
#include <cmath>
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

// Points i = 1 .. ndat: x = pR[first + i - 1], signal = pA[first + i - 1], third value = pN[i]
// (first is 1 for the one-based arrays, 0 for a curve's vectors).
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
  FILE* f = file.get();
  std::fprintf(f, "%s\n", CommentLine(comment).c_str());
  // A header that never got a type (a zero byte would end the text) is written as radial
  // absorbance.
  const char type = t.type ? t.type : 'R';
  if (t.layout == Layout::kRadial)
    std::fprintf(f, "%c %d %2.1f %ld %ld %1.4e %d %d\n", type, t.cell, double(t.temperature),
                 t.rpm, t.seconds, double(t.omega2t), TruncToInt(t.wavelength), t.averages);
  else
    std::fprintf(f, "%c %d %2.1f %ld %ld %1.4e %1.3f %d\n", type, t.cell, double(t.temperature),
                 t.rpm, t.seconds, double(t.omega2t), double(t.wavelength), t.averages);
  const bool twoColumns = !pN && t.type == 'P';
  for (int i = 1; i <= ndat; ++i) {
    double x = Flushed(pR[first + i - 1]), a = Flushed(pA[first + i - 1]);
    if (twoColumns)
      std::fprintf(f, "   %1.4f  %1.5e \n", x, a);
    else
      std::fprintf(f, "   %1.4f  %1.5e   %1.5e \n", x, a, pN ? double(pN[i]) : 0.0);
  }
  if (!file.Commit()) {
    ErrorMessage("\n\aAttention: could not write " + name, 0);
    return false;
  }
  if (savefiletime) {
    platform::FileTimes times;
    times.creation = fwt1;
    times.access = fwt2;
    times.write = fwt3;
    platform::SetFileTimes(name, times);  // best effort, as the file itself is written
  }
  return true;
}

}  // namespace

bool SaveCurveInXLAFormat(const char* filename, int ndat, const float* pR, const float* pA,
                          const float* pN, const char* newcomment, bool bTOK,
                          const XLAPARAMETER* pParams) {
  if (!pParams) return false;
  const XLAPARAMETER& h = *pParams;
  const bool wavelengthScan = h.ScanType == 'W' || h.ScanType == 'V';
  TypeLine t{wavelengthScan ? Layout::kWavelength : Layout::kRadial,
             h.ScanType,
             h.cell,
             h.Temperature,
             TruncToLong(h.Omega),
             TruncToLong(h.RealTime),
             ToFloat(h.OmegaSquareT),
             h.Wavelength,
             h.nAverages};
  return WriteScan(filename, ndat, pR, pA, 1, pN, newcomment ? newcomment : h.commentline, t,
                   h.couldreadftime, h.filetimestamp1, h.filetimestamp2, h.filetimestamp3);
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
