// Reader and writers of the light-scattering correlation file.
// The reader counts the data rows by line ends (from the type line on; a line beginning with the
// digit 0 switches counting off, a later line beginning with A or C on again) and reads each row
// from its own line: the lag time and the value, so that a damaged line never puts the numbers
// of two lines into one row. The type line's letter is followed by its seven numbers on that
// line. The first row that is not a data line (text, "nan", a zero byte, a line cut short, an
// empty line) ends the data, with a note; blank lines at the end of the file are none (they are
// counted as rows and give no points). A number beyond single precision refuses the file.
// The temperature keeps its fraction (the writer writes six decimals); a last data line without
// a line end is read too; rows whose lag time is 0 or negative have no logarithm and are left
// out; a file without points fails; on failure nothing is changed. The writers save through a
// temporary file and tell whether the file was written; a comment is cut at its first line end,
// which would otherwise break the file. A file that cannot be written is reported through
// ErrorMessage, where the user sees it.
#include "experiment/dls_file.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_lines.h"
#include "experiment/data_text.h"
#include "experiment/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/text_chars.h"
#include "platform/files.h"

namespace {

constexpr int kDlsCommentLength = experiment_storage::kHeaderCommentChars - 1;
constexpr const char* kFormatMessage = "please check DLSDAT format - should be g(2)-1";
// Numbers of the type line after its letter, and of a data line.
constexpr int kDlsTypeLineNumbers = 7;
constexpr int kDataLineNumbers = 2;
constexpr const char* kDataLineHolds = "lag time and correlation value";

bool IsDlsCommentChar(char c) {
  return IsAsciiAlnum(c) || (c != 0 && std::strchr(" #\\_/:,.", c));
}

bool IsBlank(std::string_view line) {
  for (char c : line)
    if (!IsCSpace(c)) return false;
  return true;
}

// The lines whose line ends count as data rows (see the file comment), the unterminated last
// line among them when it holds anything; the first counted line end is the type line's own.
std::vector<size_t> DataRowLines(const std::vector<std::string_view>& lines) {
  bool counting = false;
  std::vector<size_t> counted;
  const size_t last = lines.size() - 1;
  for (size_t li = 1; li < lines.size(); ++li) {
    std::string_view line = lines[li];
    if (!line.empty() && (line[0] == 'A' || line[0] == 'C')) counting = true;
    if (!counting) continue;
    if (li == last) {
      if (!IsBlank(line)) counted.push_back(li);
      break;
    }
    std::string_view next = lines[li + 1];
    if (!next.empty() && next[0] == '0') {
      counting = false;
      continue;
    }
    counted.push_back(li);
  }
  if (!counted.empty()) counted.erase(counted.begin());
  return counted;
}

// Position in text of the line after `line` (a view into text).
size_t AfterLine(std::string_view text, std::string_view line) {
  return static_cast<size_t>(line.data() - text.data()) + line.size() + 1;
}

void SetIfGiven(std::string* out, const std::string& text) {
  if (out) *out = text;
}

float SignedRoot(float v) {
  if (v > 0) return std::sqrt(v);
  if (v < 0) return -std::sqrt(-v);
  return 0.0f;
}

}  // namespace

int LoadDLSFile(const char* filename, DLSPARAMETER* pParams, int* pnpoints, float** ppCT,
                float** ppACC, bool bLoadIntensityACF, std::string* note, std::string* why) {
  if (note) note->clear();
  if (why) why->clear();
  if (!filename || !pParams || !pnpoints || !ppCT || !ppACC) return 0;
  std::string file;
  if (!datatext::ReadDataText(filename, &file, true) || file.empty()) return 0;
  const std::string_view text(file);
  std::vector<std::string_view> lines = datatext::SplitLines(text);

  DLSPARAMETER header{};
  std::string_view first = lines[0];
  size_t nc = 0;
  while (nc < first.size() && nc < static_cast<size_t>(kDlsCommentLength) &&
         IsDlsCommentChar(first[nc]))
    ++nc;
  std::memcpy(header.commentline, first.data(), nc);
  header.commentline[nc] = 0;

  // The type line: the first character after the first line that is not white space is its
  // letter, its seven numbers follow on the same line.
  size_t li = 1;
  size_t at = 0;
  for (; li < lines.size(); ++li) {
    at = 0;
    while (at < lines[li].size() && IsCSpace(lines[li][at])) ++at;
    if (at < lines[li].size()) break;
  }
  if (li >= lines.size()) return 0;
  const std::string_view typeLine = lines[li];
  if (typeLine[at] != 'A' && typeLine[at] != 'C') return 0;
  const bool withBaseline = typeLine[at] == 'C';
  double h[kDlsTypeLineNumbers];
  const datalines::LineNumbers typeRead =
      datalines::ReadLineNumbers(typeLine.substr(at + 1), kDlsTypeLineNumbers, h);
  if (typeRead.fault == datalines::Fault::kOverflow) {
    SetIfGiven(why, datalines::OverflowRefusal(filename, static_cast<long>(li) + 1, typeLine, typeRead.token));
    return 0;
  }
  if (typeRead.fault != datalines::Fault::kNone) {
    SetIfGiven(note, std::string(filename) + "\nline " + std::to_string(li + 1) +
                   " is not a type line (" + datalines::FaultReason(typeRead, kDlsTypeLineNumbers) +
                   "; a type line holds the letter A or C, then temperature, elapsed time, count "
                   "rate, refractive index, viscosity, scattering angle and wavelength): \"" +
                   datalines::ShownLine(typeLine) + "\"");
    return 0;
  }
  header.Temperature = ToFloat(h[0]);
  header.ElapsedSeconds = h[1];
  header.CountRate = ToFloat(h[2]);
  header.SolventRefractiveIndex = ToFloat(h[3]);
  header.SolventViscosity = ToFloat(h[4]);
  header.ScatteringAngle = ToFloat(h[5]);
  header.Wavelength = ToFloat(h[6]);

  std::vector<float> lag, value;
  std::string endNote;
  for (size_t row : DataRowLines(lines)) {
    const std::string_view line = lines[row];
    double v[kDataLineNumbers];
    const datalines::LineNumbers read = datalines::ReadLineNumbers(line, kDataLineNumbers, v);
    if (read.fault == datalines::Fault::kOverflow) {
      SetIfGiven(why, datalines::OverflowRefusal(filename, static_cast<long>(row) + 1, line, read.token));
      return 0;
    }
    if (read.fault != datalines::Fault::kNone) {
      const long left = datalines::LinesLeft(text, AfterLine(text, line));
      // Blank lines at the end of the file are no damage.
      if (read.fault != datalines::Fault::kEmpty || left > 0)
        endNote = datalines::DataEndNote(filename, static_cast<long>(row) + 1, line,
                                         datalines::FaultReason(read, kDataLineNumbers),
                                         kDataLineHolds, static_cast<long>(lag.size()), left);
      break;
    }
    const double t = v[0], g = v[1];
    if (!(t > 0)) continue;  // no logarithm
    lag.push_back(ToFloat(std::log10(t)));
    value.push_back(ToFloat(withBaseline ? g - 1.0 : g));
  }
  const int n = static_cast<int>(lag.size());
  SetIfGiven(note, endNote);
  if (n < 1) return 0;

  float* x = vector(1, n);
  float* y = vector(1, n);
  for (int j = 1; j <= n; ++j) {
    x[j] = lag[j - 1];
    y[j] = bLoadIntensityACF ? value[j - 1] : SignedRoot(value[j - 1]);
  }
  header.IsFieldACF = !bLoadIntensityACF;
  header.nPoints = n;
  *pParams = header;
  *pnpoints = n;
  *ppCT = x;
  *ppACC = y;
  return 1;
}

bool SaveCurveInDLSFormat(const char* filename, CCurve* pCu, const char* comment, float temp,
                          long ElapsedTime, float CountRate, float refindx, float visc,
                          float scatangle, float wavelength, bool bIsFieldACF) {
  const std::string name = filename ? filename : "";
  platform::SafeFile file;
  if (!filename || !file.Open(name)) {
    ErrorMessage("\n\aAttention: could not open " + name, 0);
    return false;
  }
  std::string line = comment ? comment : "";
  const size_t cut = line.find_first_of("\r\n");
  if (cut != std::string::npos) line.resize(cut);
  FILE* f = file.get();
  std::fprintf(f, "%s\n", line.c_str());
  std::fprintf(f, "A %f %ld %.2f %f %f %f %e\n", temp, ElapsedTime, CountRate, refindx, visc,
               scatangle, wavelength);
  bool above1 = false;
  const unsigned n = pCu && pCu->X ? pCu->X->GetSize() : 0;
  for (unsigned k = 0; k < n; ++k) {
    const float x = pCu->X->GetValue(static_cast<int>(k));
    const float y = pCu->Y ? pCu->Y->GetValue(static_cast<int>(k)) : 0.0f;
    const double lag = bDontLog ? x : std::pow(10.0, static_cast<double>(x));
    std::fprintf(f, "   %1.5e  %1.5e \n", lag, y);
    if (y > 1) above1 = true;
  }
  if (!file.Commit()) {
    ErrorMessage("\n\aAttention: could not open " + name, 0);
    return false;
  }
  if (above1) ErrorMessage(kFormatMessage, 0);
  return true;
}

bool SaveCurveInDLSFormat(const char* filename, int ndat, float* pact, float* pacc,
                          const char* comment, float temp, long ElapsedTime, float CountRate,
                          float refindx, float visc, float scatangle, float wavelength,
                          bool bIsFieldACF) {
  const unsigned n = ndat > 0 && pact && pacc ? static_cast<unsigned>(ndat) : 0u;
  CVector* x = new CVector();
  CVector* y = new CVector();
  x->UseNRCArray(pact, n, 1);
  y->UseNRCArray(pacc, n, 1);
  CCurve* curve = new CCurve(x, y);
  const bool written = SaveCurveInDLSFormat(filename, curve, comment, temp, ElapsedTime, CountRate,
                                            refindx, visc, scatangle, wavelength, bIsFieldACF);
  delete curve;
  delete x;
  delete y;
  return written;
}

bool SaveCurveInDLSFormat(const char* filename, int ndat, float* pact, float* pacc,
                          const char* comment, const DLSPARAMETER* pParams) {
  if (!pParams) return false;
  char own[sizeof pParams->commentline + 1] = {};
  std::memcpy(own, pParams->commentline, sizeof pParams->commentline);
  return SaveCurveInDLSFormat(filename, ndat, pact, pacc, comment ? comment : own,
                              pParams->Temperature, TruncToLong(pParams->ElapsedSeconds),
                              pParams->CountRate, pParams->SolventRefractiveIndex,
                              pParams->SolventViscosity, pParams->ScatteringAngle,
                              pParams->Wavelength, pParams->IsFieldACF);
}

bool ConvertFieldToIntensity(int ndat, float* pacc, DLSPARAMETER* pParams) {
  if (!pParams || !pParams->IsFieldACF) return false;
  for (int j = 1; pacc && j <= ndat; ++j) pacc[j] = pacc[j] * std::fabs(pacc[j]);
  pParams->IsFieldACF = false;
  return true;
}

bool ConvertIntensityToField(int ndat, float* pacc, DLSPARAMETER* pParams) {
  if (!pParams || pParams->IsFieldACF) return false;
  for (int j = 1; pacc && j <= ndat; ++j) pacc[j] = SignedRoot(pacc[j]);
  pParams->IsFieldACF = true;
  return true;
}
