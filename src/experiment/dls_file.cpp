// Reader and writers of the light-scattering correlation file.
// The reader counts the data rows by line ends (from the type line on; a line beginning with the
// digit 0 switches counting off, a later line beginning with A or C on again) and then reads the
// text after the first line as one stream of blank-separated tokens.
// The temperature keeps its fraction (the writer writes six decimals); a last data line without
// a line end is read too; rows whose lag time is 0 or negative (blank lines after the data,
// missing tokens) have no logarithm and are left out; a file without points fails; on failure
// nothing is changed. The writers save through a temporary file and tell whether the file was
// written; a comment is cut at its first line end, which would otherwise break the file. A file
// that cannot be written is reported through ErrorMessage, where the user sees it.
#include "experiment/dls_file.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

bool IsDlsCommentChar(char c) {
  return IsAsciiAlnum(c) || (c != 0 && std::strchr(" #\\_/:,.", c));
}

// Data rows counted by line ends (see the file comment); with the unterminated last line.
int CountRows(const std::vector<std::string_view>& lines) {
  bool counting = false;
  int count = 0;
  const size_t last = lines.size() - 1;
  for (size_t li = 1; li < lines.size(); ++li) {
    std::string_view line = lines[li];
    if (!line.empty() && (line[0] == 'A' || line[0] == 'C')) counting = true;
    if (!counting) continue;
    if (li == last) {
      // A last line without a line end: one more row when it holds anything.
      if (line.find_first_not_of(" \t\r\v\f") != std::string_view::npos) ++count;
      break;
    }
    std::string_view next = lines[li + 1];
    if (!next.empty() && next[0] == '0') {
      counting = false;
      continue;
    }
    ++count;
  }
  return count - 1;
}

float SignedRoot(float v) {
  if (v > 0) return std::sqrt(v);
  if (v < 0) return -std::sqrt(-v);
  return 0.0f;
}

}  // namespace

int LoadDLSFile(const char* filename, DLSPARAMETER* pParams, int* pnpoints, float** ppCT,
                float** ppACC, bool bLoadIntensityACF) {
  if (!filename || !pParams || !pnpoints || !ppCT || !ppACC) return 0;
  std::string text;
  if (!datatext::ReadText(filename, &text, true) || text.empty()) return 0;
  std::vector<std::string_view> lines = datatext::SplitLines(text);
  const int rows = CountRows(lines);

  DLSPARAMETER header{};
  std::string_view first = lines[0];
  size_t nc = 0;
  while (nc < first.size() && nc < static_cast<size_t>(kDlsCommentLength) &&
         IsDlsCommentChar(first[nc]))
    ++nc;
  std::memcpy(header.commentline, first.data(), nc);
  header.commentline[nc] = 0;

  // The letter: the first character after the first line that is not white space.
  const char* p = first.data() + first.size();
  const char* end = text.data() + text.size();
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (p >= end || (*p != 'A' && *p != 'C')) return 0;
  const bool withBaseline = *p == 'C';
  datatext::TokenStream stream(p + 1, end);
  double h[7];
  for (double& value : h) stream.NextValue(&value);
  header.Temperature = ToFloat(h[0]);
  header.ElapsedSeconds = h[1];
  header.CountRate = ToFloat(h[2]);
  header.SolventRefractiveIndex = ToFloat(h[3]);
  header.SolventViscosity = ToFloat(h[4]);
  header.ScatteringAngle = ToFloat(h[5]);
  header.Wavelength = ToFloat(h[6]);

  std::vector<float> lag, value;
  for (int r = 0; r < rows; ++r) {
    double t = 0, g = 0;
    stream.NextValue(&t);
    stream.NextValue(&g);
    if (!(t > 0) || !std::isfinite(t)) continue;
    lag.push_back(ToFloat(std::log10(t)));
    value.push_back(ToFloat(withBaseline ? g - 1.0 : g));
  }
  const int n = static_cast<int>(lag.size());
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
