// The Lamm equation preference file: the 34 settings of the options table, one "%f" number a
// line, and three reserved lines. Written through a temporary name and a rename; read
// tolerantly (CR LF or LF, text after a number ignored) and applied only when it holds at least
// 37 numbers. Numbers are plain decimal: "inf", "nan" and hexadecimal forms end the reading, as
// does a number beyond the float range.
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/lamm_settings.h"
#include "experiment/data_text.h"
#include "numeric/cvector.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

constexpr int kFileLines = 37;          // 34 settings and 3 reserved lines
constexpr int kRestOfLineChars = 99;    // characters of a line dropped after its number

// The numbers of the file, one a line, up to the first text that begins no finite number.
std::vector<float> ReadNumberLines(const std::string& text) {
  std::vector<float> values;
  const char* p = text.data();
  const char* end = p + text.size();
  double v;
  while (datatext::ScanNumber(p, end, &v)) {
    const float f = ToFloat(v);
    if (!std::isfinite(f)) break;
    values.push_back(f);
    for (int k = 0; k < kRestOfLineChars && p < end;)
      if (*p++ == '\n') break;
      else ++k;
  }
  return values;
}

}  // namespace

bool TXLAWindow::SaveLammEqParameterPreferences() {
  std::vector<float> values = LammPreferenceValues();
  values.resize(kFileLines, 0.0f);
  CVector v(unsigned(values.size()), values.data(), 1);
  return v.WriteToFile(INILAMMPREFSFILE.c_str());
}

bool TXLAWindow::ReadLammEqParameterPreferences() {
  std::string text;
  if (!datatext::ReadText(INILAMMPREFSFILE.c_str(), &text)) return false;
  const std::vector<float> values = ReadNumberLines(text);
  if (int(values.size()) < kFileLines) return false;
  ApplyLammPreferenceValues(values);
  return true;
}
