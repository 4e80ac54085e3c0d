// STAND-INS of the shell's concentration entry and link buttons, the least the concentration
// actions need until the shell's own are built: command 333 builds the buttons below each
// sedimentation experiment (texts, frames and colours as the shell places them) or removes them,
// a left press on a button starts a link drag, a release on a button of the same component
// completes it, and ConcLinkCancelEv ends it. No rubber-band line is drawn.
#include <string>

#include "dialogs/concentration_links.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/state.h"

namespace {

constexpr const char* kCaption = "Show Concentration and Link Buttons";
constexpr int kShowButtonsCommand = 333;
constexpr int kAlwaysButtonsPreference = 4;  // line of the preference file
// Geometry in canvas units: height, width per character and margin, placement under the plot.
constexpr float kHeight = 22, kCharWidth = 9, kWidthMargin = 6;
constexpr platform::Color kOwnBackground = platform::Rgb(250, 200, 200);
constexpr platform::Color kLinkedBackground = platform::Rgb(200, 200, 200);

// Returns the global pointer itself by reference, so callers can allocate a table or set it to
// null through the result. Values of c other than 1 and 2 give the C table.
CScreenButton**& Table(int c) {
  return c == 1 ? ppConcAButtons : c == 2 ? ppConcBButtons : ppConcCButtons;
}

int Components() {
  if (IsThreeComponentInteractingSystem()) return 3;
  return IsTwoComponentInteractingSystem() ? 2 : 1;
}

bool TakesButtons(const CExperiment* x) {
  return x && x->bIsActive &&
         (x->ExperimentType == SEDEQUILIBRIUM || x->ExperimentType == SEDVELOCITY ||
          x->ExperimentType == MULTISEDEQ);
}

// Builds the buttons anew for the components of the current model. Tables have iMaxExp + 1 entries
// because slots count from 1, and the trailing () sets them to null, so the delete below also
// works on a new table.
void SetupConcLinkButtons(TXLAWindow* window) {
  const int n = Components();
  for (int c = 1; c <= n; ++c)
    if (!Table(c)) Table(c) = new CScreenButton*[size_t(iMaxExp) + 1]();
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ExperimentInSlot(s);
    for (int c = 1; c <= n; ++c) {
      // Runs before the test of the experiment, so a slot that has become empty or inactive loses
      // its old buttons.
      delete Table(c)[s];
      Table(c)[s] = nullptr;
    }
    if (!TakesButtons(x)) continue;
    // The width of A's text serves all components, which keeps the row evenly spaced. " cA=1.00 uM
    // " has 12 characters, so the width is 12 * 9 + 6 = 114 and B starts 116 to the right of A.
    const float width = kCharWidth * float(ConcButtonText(1, s).size()) + kWidthMargin;
    const float left = float(int(1.2f * float(x->XFrameLeft) + 85));
    // Here y grows downward, so the top edge is bottom - kHeight. With XDataFrameTop 50 the sum is
    // 26.4 + 50 + 320 = 396.4, cut to 396, and the button spans 374 to 396.
    const float bottom = float(int(1.2f * kHeight + float(x->XDataFrameTop) + 320));
    for (int c = 1; c <= n; ++c) {
      auto* b = new CScreenButton();
      const std::string text = ConcButtonText(c, s);
      const float x0 = left + float(c - 1) * (width + 2);
      b->SetFrame(bottom - kHeight, x0, bottom, x0 + width);
      b->SetButtonText(text.c_str(), int(text.size()), text.c_str(), int(text.size()));
      const std::vector<int>& links = c == 1 ? iLINKCONCSA : c == 2 ? iLINKCONCSB : iLINKCONCSC;
      // A slot past the end of the link vector counts as not linked.
      const bool own = size_t(s) >= links.size() || links[size_t(s)] == s;
      b->ButtonBackgroundColor = own ? kOwnBackground : kLinkedBackground;
      b->DrawScreenButtonMetaFile();
      b->PlayButton(window);
      Table(c)[s] = b;
    }
  }
}

// The canvas position of a client pixel.
void ToCanvas(TXLAWindow& w, int px, int py, float* x, float* y) {
  // Buttons are placed in canvas units while the mouse reports client pixels, so hits must be
  // scaled by the current client size. A side of length 0 gives 0 instead of a division by zero.
  const platform::Size client = w.ClientSize();
  *x = client.cx > 0 ? float(px) * float(kPaintCanvasWidth) / float(client.cx) : 0;
  *y = client.cy > 0 ? float(py) * float(kPaintCanvasHeight) / float(client.cy) : 0;
}

// The slot and component of the button under a client pixel; false when none.
bool ButtonAt(TXLAWindow& w, int px, int py, int* slot, int* component) {
  if (!bShowConcLinkButtons) return false;
  float x, y;
  ToCanvas(w, px, py, &x, &y);
  // Goes through all three tables whatever the model, skipping those not built. The edges count as
  // inside. slot and component are written only on a hit, so callers must not read them after
  // false.
  for (int c = 1; c <= 3; ++c) {
    CScreenButton** table = Table(c);
    if (!table) continue;
    for (int s = 1; s <= iMaxExp; ++s) {
      const CScreenButton* b = table[s];
      if (b && x >= float(b->xlower) && x <= float(b->xupper) && y >= float(b->yupper) &&
          y <= float(b->ylower)) {
        *slot = s;
        *component = c;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void ConcLinkButtonsKill() {
  // Makes a second call harmless. Setting each table to null through the reference lets the next
  // setup allocate it again.
  if (!bShowConcLinkButtons) return;
  for (int c = 1; c <= 3; ++c) {
    CScreenButton**& table = Table(c);
    if (!table) continue;
    for (int s = 1; s <= iMaxExp; ++s) delete table[s];
    delete[] table;
    table = nullptr;
  }
  bShowConcLinkButtons = false;
  if (pMainWindow) {
    pMainWindow->CheckMenuItem(kShowButtonsCommand, false);
    pMainWindow->ExPaint();
  }
}

void TXLAWindow::CmShowConcLinkButtons() {
  if (bShowConcLinkButtons) {
    ConcLinkButtonsKill();
    return;
  }
  CheckMenuItem(kShowButtonsCommand, true);
  bShowConcLinkButtons = true;
  // Asked on each showing until the answer is yes. Without saving, the choice stays in the
  // variable alone.
  if (!bAlwaysConcLinkButtonEntry) {
    bAlwaysConcLinkButtonEntry =
        platform::MessageBox("always show buttons instead of menue sequence?", kCaption,
                             platform::Buttons::YesNo, platform::Icon::Question,
                             this) == platform::Answer::Yes;
    if (platform::MessageBox("save in preferences?", kCaption, platform::Buttons::YesNo,
                             platform::Icon::Question, this) == platform::Answer::Yes)
      ChangeIniParams(kAlwaysButtonsPreference, bAlwaysConcLinkButtonEntry ? 1 : 0);
  }
  SetupConcLinkButtons(this);
}

void TXLAWindow::ConcLinkAEvLClick(int xp, int x, int y) {
  // Must come before the assignments, since it clears all three components. Thus at most one
  // component has a press pending.
  ConcLinkCancelEv();
  ConcLinkAClicked = xp;
  iConcLinkAClickedX = x;
  iConcLinkAClickedY = y;
}

void TXLAWindow::ConcLinkBEvLClick(int xp, int x, int y) {
  ConcLinkCancelEv();
  ConcLinkBClicked = xp;
  iConcLinkBClickedX = x;
  iConcLinkBClickedY = y;
}

void TXLAWindow::ConcLinkCEvLClick(int xp, int x, int y) {
  ConcLinkCancelEv();
  ConcLinkCClicked = xp;
  iConcLinkCClickedX = x;
  iConcLinkCClickedY = y;
}

void TXLAWindow::ConcLinkCancelEv() {
  // Slots count from 1, so 0 stands for no pending press.
  ConcLinkAClicked = ConcLinkBClicked = ConcLinkCClicked = 0;
  iConcLinkAClickedX = iConcLinkAClickedY = iConcLinkBClickedX = iConcLinkBClickedY = 0;
  iConcLinkCClickedX = iConcLinkCClickedY = 0;
}

void TXLAWindow::EvLButtonDown(const platform::Message& m) {
  int slot, c;
  if (!ButtonAt(*this, m.x, m.y, &slot, &c)) return;
  if (c == 1) ConcLinkAEvLClick(slot, m.x, m.y);
  else if (c == 2) ConcLinkBEvLClick(slot, m.x, m.y);
  else ConcLinkCEvLClick(slot, m.x, m.y);
}

void TXLAWindow::EvLButtonUp(const platform::Message& m) {
  int slot, c;
  const int pending[4] = {0, ConcLinkAClicked, ConcLinkBClicked, ConcLinkCClicked};
  // ButtonAt has to be tested first, because c has no value when it fails. A press on A of slot 2
  // released on B of slot 3 finds pending[2] at 0 and is cancelled.
  if (!ButtonAt(*this, m.x, m.y, &slot, &c) || pending[c] == 0) {
    ConcLinkCancelEv();
    return;
  }
  if (c == 1) ConcLinkAEvLAction(slot, m.x, m.y);
  else if (c == 2) ConcLinkBEvLAction(slot, m.x, m.y);
  else ConcLinkCEvLAction(slot, m.x, m.y);
}
