// Commands of the menu "Constraints": switch on and off (587), list (588) and reset (590). The
// entry sequence and command 589 are in shell/constraint_entry.cpp.
#include <cstdio>
#include <memory>

#include "shell/constraint_entry.h"
#include "fit/constraint_store.h"
#include "fit/state.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

constexpr int kConstraintsOnOff = 587;
constexpr int kListConstraints = 588;
// Where the list is drawn (window pixels): x, the first line's y and the line spacing.
constexpr int kListX = 350;
constexpr int kListTop = 10;
constexpr int kListSpacing = 20;
constexpr int kNoConstraintsY = 30;

}  // namespace

void TXLAWindow::CmConstraints() {
  if (iConstrainParams > 0) {
    const platform::Answer a = platform::MessageBox(
        "apply constraints?", "CONSTRAINTS", platform::Buttons::YesNo, platform::Icon::Question,
        this);
    bFitWithConstraints = a != platform::Answer::No;
  } else {
    GetParameterConstraints(this);
    bFitWithConstraints = true;
  }
  menu.Check(kConstraintsOnOff, bFitWithConstraints);
  bConstraintsActive = false;
  menu.Enable(kListConstraints, iConstrainParams > 0);
  MenuChanged();
  ExPaint();
}

void TXLAWindow::CmListConstraints() {
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*this);
  if (iConstrainParams <= 0) {
    dc->TextOut(kListX, kNoConstraintsY, "no constraints entered");
    return;
  }
  for (int k = 1; k <= ConstraintCount(); ++k) {
    char line[2 * PARNAMEMAX + 64];
    const size_t j = static_cast<size_t>(k);
    std::snprintf(line, sizeof line, "%s [%f -- %f]", ConstrainParamsNames[j].c_str(),
                  ConstrainParamsMin[j], ConstrainParamsMax[j]);
    dc->TextOut(kListX, kListSpacing * k + kListTop, line);
  }
}

void TXLAWindow::CmConstraintsReset() {
  ClearConstraintStore();
  menu.Check(kConstraintsOnOff, false);
  menu.Enable(kListConstraints, false);
  MenuChanged();
}
