// The concentration entry and link buttons below each sedimentation experiment's data plot
// (command 333), the press that starts a link drag, its rubber band and its cancellation. The
// completion of a drag is TXLAWindow::ConcLinkAEvLAction and its kin (ConcLinkAction in dialogs/).
//
// With neither mass conservation nor velocity data the set-up takes the buttons down and stops,
// as buttons drawn then would be neither painted nor pressed.
#include <cstdio>
#include <memory>
#include <string>

#include "dialogs/concentration_links.h"
#include "dialogs/parameter_display.h"
#include "dialogs/xp_run.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

constexpr const char* kConcButtonsCaption = "Show Concentration and Link Buttons";
constexpr int kShowConcButtonsCommand = 333;
// Only this line of the preference file is rewritten by command 333, with 1 when the buttons are
// to appear without the menu and 0 when they are not.
constexpr int kAlwaysConcButtonsPreference = 4;  // line of the preference file
// Geometry of a row, canvas units: height, width per character and margin, gap between buttons.
constexpr int kConcButtonHeight = 22;
// A text of 10 characters gives a button 9 * 10 + 6 = 96 units wide, and its neighbour starts 98
// units further right.
constexpr int kConcCharWidth = 9, kConcWidthMargin = 6, kConcButtonGap = 2;
constexpr platform::Color kConcOwnBackground = platform::Rgb(250, 200, 200);
constexpr platform::Color kConcLinkedBackground = platform::Rgb(200, 200, 200);

// Returns the global pointer itself by reference, so that callers can allocate a table or set it
// to null through the call. Any c other than 1 or 2 means component C.
CScreenButton**& ConcTable(int c) {
  return c == 1 ? ppConcAButtons : c == 2 ? ppConcBButtons : ppConcCButtons;
}

const std::vector<int>& ConcLinks(int c) {
  return c == 1 ? iLINKCONCSA : c == 2 ? iLINKCONCSB : iLINKCONCSC;
}

// Accepts a null pointer, so the result of ExperimentInSlot can be passed unchecked for an empty
// slot.
bool TakesConcButtons(const CExperiment* x) {
  return x && x->bIsActive &&
         (x->ExperimentType == SEDEQUILIBRIUM || x->ExperimentType == SEDVELOCITY ||
          x->ExperimentType == MULTISEDEQ);
}

// The text of a freshly built button: an own B given as molar ratio shows cA/cB.
std::string SetupText(int c, int s, const CExperiment& x) {
  // An entry equal to its own slot number means the experiment has its own concentration and is
  // not linked. A linked B therefore falls through to the ordinary text even in molar ratio mode.
  if (c == 2 && bConcBMolarRatio && LinkEntry(iLINKCONCSB, s) == s) {
    char text[64];
    // A ratio of 0.5 reads " cA/cB=0.50 "; without a ratio array the button shows 0.00.
    std::snprintf(text, sizeof text, " cA/cB=%.2f ",
                  x.ABCMolarRatios ? double(x.ABCMolarRatios[1]) : 0.0);
    return text;
  }
  return ConcButtonText(c, s);
}

// The five strokes of the link line (origin to end, then shifted left, right, up and down), in
// the inverting raster mode: drawing it twice restores the screen.
void InvertLinkLine(TXLAWindow& w, platform::Point from, platform::Point to) {
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(w);
  dc->SetROP2(platform::Rop2::Not);
  const platform::Point shifts[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const platform::Point& d : shifts) {
    dc->MoveTo(from.x + d.x, from.y + d.y);
    dc->LineTo(to.x + d.x, to.y + d.y);
  }
}

// The cancellation must come first: it zeroes the clicked slots and positions of all three
// components and inverts away a line still on screen. Run after the assignments, it would wipe out
// the press being recorded.
void StartLinkDrag(TXLAWindow& w, int* clicked, int* px, int* py, int s, int x, int y) {
  w.ConcLinkCancelEv();
  *clicked = s;
  *px = x;
  *py = y;
  // Both ends start at the press, so the line has no length until the pointer moves.
  ConcLinkMouseOriginX = ConcLinkMouseDestX = x;
  ConcLinkMouseOriginY = ConcLinkMouseDestY = y;
}

}  // namespace

// The pointer coordinates are dropped; the link needs only the component, the experiment xp and
// the slot that the press stored.
void TXLAWindow::ConcLinkAEvLAction(int xp, int, int) { ConcLinkAction(this, 1, xp, ConcLinkAClicked); }
void TXLAWindow::ConcLinkBEvLAction(int xp, int, int) { ConcLinkAction(this, 2, xp, ConcLinkBClicked); }
void TXLAWindow::ConcLinkCEvLAction(int xp, int, int) { ConcLinkAction(this, 3, xp, ConcLinkCClicked); }

void TXLAWindow::AskLoadingConcentrations(int xp) { InitializeSedEqABC(this, xp); }

void TXLAWindow::CmShowConcLinkButtons() {
  if (bShowConcLinkButtons) {
    ConcLinkButtonsKill();
    return;
  }
  CheckMenuItem(kShowConcButtonsCommand, true);
  // Must be set before the set-up, because ConcLinkButtonsKill returns at once while it is false
  // and could then not take back the menu check when there is nothing to show.
  bShowConcLinkButtons = true;
  // Asked at each switch-on for as long as the answer is no. The answer holds for the session even
  // if it is not saved, and a saved no is written as 0.
  if (!bAlwaysConcLinkButtonEntry) {
    bAlwaysConcLinkButtonEntry =
        platform::MessageBox("always show buttons instead of menue sequence?",
                             kConcButtonsCaption, platform::Buttons::YesNo,
                             platform::Icon::Question, this) == platform::Answer::Yes;
    if (platform::MessageBox("save in preferences?", kConcButtonsCaption, platform::Buttons::YesNo,
                             platform::Icon::Question, this) == platform::Answer::Yes)
      ChangeIniParams(kAlwaysConcButtonsPreference, bAlwaysConcLinkButtonEntry ? 1 : 0);
  }
  SetupConcLinkButtons();
}

void TXLAWindow::ConcLinkButtonsKill() {
  if (!bShowConcLinkButtons) return;
  for (int c = 1; c <= 3; ++c) {
    CScreenButton**& table = ConcTable(c);
    if (!table) continue;
    // Slots count from 1 and entry 0 stays null. Deleting a null entry does nothing, so
    // experiments without buttons need no test.
    for (int s = 1; s <= iMaxExp; ++s) delete table[s];
    delete[] table;
    // The null tells the next set-up to allocate the table again, and keeps a second removal from
    // freeing it twice.
    table = nullptr;
  }
  CheckMenuItem(kShowConcButtonsCommand, false);
  bShowConcLinkButtons = false;
  ExPaint();
}

void TXLAWindow::SetupConcLinkButtons() {
  DisplayInfo(this);
  if (!bSedEqMassConservation && !bXpContainSVEL) {
    ConcLinkButtonsKill();
    return;
  }
  const int components = IsThreeComponentInteractingSystem()  ? 3
                         : IsTwoComponentInteractingSystem() ? 2
                                                              : 1;
  // The trailing parentheses zero the new table, so that the delete in the loop below meets null
  // and not an arbitrary pointer. Tables that already exist are reused.
  for (int c = 1; c <= components; ++c)
    if (!ConcTable(c)) ConcTable(c) = new CScreenButton*[size_t(iMaxExp) + 1]();
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ExperimentInSlot(s);
    // Runs over all three components, not just those of the present model, so that B and C buttons
    // left from a larger model disappear. It also comes before the check of the experiment, which
    // leaves the slot of an inactive one empty.
    for (int c = 1; c <= 3; ++c) {
      if (!ConcTable(c)) continue;
      delete ConcTable(c)[s];
      ConcTable(c)[s] = nullptr;
    }
    if (!TakesConcButtons(x)) continue;
    // The text of A sets the width for the whole row, which keeps the columns evenly spaced
    // whatever B and C say.
    const int width =
        kConcCharWidth * int(SetupText(1, s, *x).size()) + kConcWidthMargin;
    // With XFrameLeft at 100 the row starts at 1.2 * 100 + 85 = 205.
    const int x0 = int(1.2 * x->XFrameLeft + 85);
    // This is the bottom edge: with XDataFrameTop at 10 it is 26.4 + 10 + 320, cut to 356, and the
    // top edge lies 22 higher at 334.
    const int yb = int(1.2 * kConcButtonHeight + x->XDataFrameTop + 320);
    for (int c = 1; c <= components; ++c) {
      const std::string text = SetupText(c, s, *x);
      const int left = x0 + (c - 1) * (width + kConcButtonGap);
      auto* b = new CScreenButton();
      b->SetFrame(float(yb - kConcButtonHeight), float(left), float(yb), float(left + width));
      b->SetButtonText(text.c_str(), int(text.size()), text.c_str(), int(text.size()));
      b->ButtonBackgroundColor =
          LinkEntry(ConcLinks(c), s) == s ? kConcOwnBackground : kConcLinkedBackground;
      // Frame, text and colour have to be set by now, since the button is drawn from them here and
      // then played to the window.
      b->DrawScreenButtonMetaFile();
      b->PlayButton(this);
      // The table owns the button from here on; the next set-up or ConcLinkButtonsKill deletes it.
      ConcTable(c)[s] = b;
    }
  }
}

void TXLAWindow::ConcLinkAEvLClick(int xp, int x, int y) {
  StartLinkDrag(*this, &ConcLinkAClicked, &iConcLinkAClickedX, &iConcLinkAClickedY, xp, x, y);
}

void TXLAWindow::ConcLinkBEvLClick(int xp, int x, int y) {
  StartLinkDrag(*this, &ConcLinkBClicked, &iConcLinkBClickedX, &iConcLinkBClickedY, xp, x, y);
}

void TXLAWindow::ConcLinkCEvLClick(int xp, int x, int y) {
  StartLinkDrag(*this, &ConcLinkCClicked, &iConcLinkCClickedX, &iConcLinkCClickedY, xp, x, y);
}

void TXLAWindow::ConcLinkMove(int x, int y, bool draw) {
  // An origin of -1, -1 means that no line is in progress, so this position becomes the origin and
  // nothing is drawn yet.
  if (ConcLinkMouseOriginX == -1 && ConcLinkMouseOriginY == -1) {
    ConcLinkMouseOriginX = ConcLinkMouseDestX = x;
    ConcLinkMouseOriginY = ConcLinkMouseDestY = y;
    return;
  }
  // A skipped move leaves the stored end point alone, so it still matches the line on screen and
  // the next inversion erases exactly that one.
  if (x == ConcLinkMouseOriginX || y == ConcLinkMouseOriginY || ConcLinkMouseOriginX < 0 ||
      ConcLinkMouseOriginY < 0 || !draw)
    return;
  const platform::Point origin{ConcLinkMouseOriginX, ConcLinkMouseOriginY};
  // Inverting the old line again removes it; only then may the end point change, or the old
  // strokes would stay on the screen.
  InvertLinkLine(*this, origin, {ConcLinkMouseDestX, ConcLinkMouseDestY});
  ConcLinkMouseDestX = x;
  ConcLinkMouseDestY = y;
  InvertLinkLine(*this, origin, {x, y});
}

void TXLAWindow::ConcLinkCancelEv() {
  ConcLinkAClicked = ConcLinkBClicked = ConcLinkCClicked = 0;
  iConcLinkAClickedX = iConcLinkAClickedY = iConcLinkBClickedX = iConcLinkBClickedY = 0;
  iConcLinkCClickedX = iConcLinkCClickedY = 0;
  // With no origin there is no line on screen, and inverting one here would draw it instead of
  // erasing it.
  if (ConcLinkMouseOriginX < 0 || ConcLinkMouseOriginY < 0) return;
  InvertLinkLine(*this, {ConcLinkMouseOriginX, ConcLinkMouseOriginY},
                 {ConcLinkMouseDestX, ConcLinkMouseDestY});
  ConcLinkMouseOriginX = ConcLinkMouseOriginY = ConcLinkMouseDestX = ConcLinkMouseDestY = -1;
}
