// Integration and rescaling of the distribution plot over a range dragged with the right button.
//
// The report is built without a length limit; the result rows reach every slot that holds an active
// experiment (at least one per allocated experiment).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "distribution/mcd_plot.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "shell/clipboard_tables.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

// Formats in two passes: the first call only measures, the second writes into a string of that
// length. The extra 1 in the size given to the second call lets the terminator land on the
// string's own closing null. A failed measurement (negative n) gives an empty text.
std::string ReportText(const char* format, auto... values) {
  const int n = std::snprintf(nullptr, 0, format, values...);
  std::string text(size_t(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, values...);
  return text;
}

}  // namespace

// The flag is set before GetDistRange because that method picks its caption from it.
void TXLAWindow::CmIntegrate() {
  if (!pMCDPlot) return;
  bIntegrateDist = true;
  GetDistRange();
}

void TXLAWindow::CmRescaleDist() {
  if (!pMCDPlot) return;
  bRescaleDist = true;
  GetDistRange();
}

void TXLAWindow::GetDistRange() {
  if (!pMCDPlot) return;
  platform::MessageBox("determine the range by drawing a rectangle while the right mouse button is down",
                       bIntegrateDist ? "SELECT INTEGRATION RANGE" : "SELECT RANGE",
                       platform::Buttons::Ok, platform::Icon::None, this);
  platform::SetCursor(platform::CursorShape::Cross);
  bGetDistRange = true;
}

void TXLAWindow::FinishIntegrateDist(float from, float to) {
  bIntegrateDist = bGetDistRange = false;
  // n is the last result row to report: one per allocated experiment, or MCDLammNFlo of the first
  // active experiment under bFloMultiContiDisc.
  int n = GetNExpAllocated();
  if (bFloMultiContiDisc)
    for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i)
      if (ppAllExperiments[i] && ppAllExperiments[i]->bIsActive) {
        n = ppAllExperiments[i]->MCDLammNFlo;
        break;
      }
  // Rows count from 1, so n rows need n + 1 elements; with n = 3 and MCDIntegrationRows() = 6,
  // room is 6 and the last usable row is 5.
  const int room = std::max(MCDIntegrationRows(), n + 1);
  std::vector<float> conc(size_t(room), 0.0f), avgs(size_t(room), 0.0f);
  std::vector<char*> names(size_t(room), nullptr);
  MCDContiIntegration(from, to, conc.data(), avgs.data(), names.data());
  // Rows named beyond n extend it: n = 2 with a name in row 4 gives n = 4, and the report then
  // skips row 3 if it has no name.
  for (int i = n + 1; i < room; ++i)
    if (names[size_t(i)]) n = i;
  std::string report = ReportText("Integral from %f to %f:\n\n", double(from), double(to));
  for (int i = 1; i <= n; ++i)
    if (names[size_t(i)])
      report += ReportText("%s:\n\tconcentration [Signal] = %e\n\tWeight (Signal) Average s-value = %f\n\n",
                       names[size_t(i)], double(conc[size_t(i)]), double(avgs[size_t(i)]));
  float* columns[2] = {nullptr, avgs.data()};
  if (n > 0) SingleXTableToClipboard(conc.data(), columns, 1, n, 1, nullptr, 0);
  platform::MessageBox(report, "INTEGRATE DISTRIBUTION", platform::Buttons::Ok,
                       platform::Icon::None, this);
  CmFullScaleDist();
  // The name buffers are owned here and freed only after the report has copied their text; rows
  // without a name hold null, which delete[] accepts.
  for (char* name : names) delete[] name;
}

void TXLAWindow::FinishRescaleDist(float smin, float smax) {
  bRescaleDist = bGetDistRange = false;
  SetMCDDistRange(smin, smax);
  Invalidate();
}

// Also ends a range selection still waiting for its drag, since it clears bGetDistRange.
void TXLAWindow::CmFullScaleDist() {
  bRescaleDist = bGetDistRange = false;
  SetMCDFullRange();
  Invalidate();
}
