// The concentration plane's buttons (ten plane buttons, the species and the signal buttons), the
// clicks on its map, the read-outs and the map export. The button sets are tables: labels,
// colours and the frame rule, then one loop.
//
// On the free-standing plane the signal buttons stand 15 units below the species
// buttons (both sets share the right column there).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "explorer/plane_isotherm.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "explorer/text_files.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/state.h"

namespace {

// Red goes into the lowest byte, green into the next and blue into the third, so (255, 200, 200)
// becomes 0xC8C8FF.
constexpr platform::Color ButtonRGB(int r, int g, int b) {
  return platform::Color(r) | (platform::Color(g) << 8) | (platform::Color(b) << 16);
}
constexpr platform::Color kButtonOff = ButtonRGB(240, 240, 240), kButtonOn = ButtonRGB(255, 200, 200),
                          kGreyed = ButtonRGB(250, 250, 250);
constexpr int kFreeLeft = 30, kFreeRight = 220, kFreeSplit = 124, kFreeRow = 25;
constexpr int kFreeSpeciesLeft = 1230, kFreeSpeciesRight = 1370, kFreeSpeciesTop = 150;
constexpr const char* kReadOutFormat = "ctot(A) = %.3f uM, ctot(B) = %.3f uM                     ";
constexpr const char* kNoTrajectory = "to enter trajectory right click and drag a line";
constexpr const char* kPlaneTitA = "norm. tot. reaction heat change tit A into B";
constexpr const char* kPlaneTitB = "norm. tot. reaction heat change tit B into A";

// One plane button: its labels (titration and pick-mode variants), colours and row.
struct PlaneButtonSpec {
  // A null variant means the button has no special label for that mode, and ISOPSetupButtons falls
  // back to a later choice, ending at off and on.
  const char *off, *on, *offTitration, *onTitration, *offPick, *onPick;
  platform::Color offColour, onColour;
  int freeTop;      // top on the free-standing plane
  // Counted in button heights plus a fixed gap: with T = 100 and h = 20, rows 5 and extra 15 put
  // the top at 215.
  int rows, extra;  // top on an experiment's plane: T + extra + rows·h
};
// Entry i - 1 describes button i, and ISOPButtonActions relies on the same numbering. The last two
// entries share a row and stand side by side. The label of entry 8 is replaced during set-up.
const PlaneButtonSpec kPlaneButtons[10] = {
    {"switch to signal", "showing signal", "titrate B into A", "showing titration of B into A",
     nullptr, nullptr, kButtonOff, kButtonOn, 50, 0, 0},
    {"switch to species fraction", "showing species fraction", "titrate A into B",
     "showing titration of A into B", nullptr, nullptr, kButtonOff, kButtonOn, 75, 1, 0},
    {"change plotted range", "change plotted range", nullptr, nullptr, nullptr, nullptr,
     kButtonOff, kButtonOn, 105, 2, 5},
    {"crop to limits", "cropping", nullptr, nullptr, nullptr, nullptr, kButtonOff, kButtonOn, 130,
     3, 5},
    {"pick trajectory", "showing trajectory (switch off)", nullptr, nullptr,
     "right dbl click to pick loading conc", "showing SE traj. (switch off)",
     ButtonRGB(230, 230, 250), ButtonRGB(200, 200, 250), 155, 4, 5},
    {"new parameters", "new parameters", nullptr, nullptr, nullptr, nullptr, kButtonOff,
     kButtonOn, 190, 5, 15},
    {"export plot data to file", "export plot data to file", nullptr, nullptr, nullptr, nullptr,
     kButtonOff, kButtonOn, 250, 7, 25},
    {"exit", "exit", nullptr, nullptr, nullptr, nullptr, kButtonOff, kButtonOn, 275, 8, 25},
    {"reference", "reference", nullptr, nullptr, nullptr, nullptr, ButtonRGB(230, 250, 230),
     ButtonRGB(150, 250, 150), 215, 6, 15},
    {"difference", "showing difference", nullptr, nullptr, nullptr, nullptr, kButtonOff,
     ButtonRGB(255, 150, 150), 215, 6, 15},
};

// The caller owns the new button; the rows built here are freed by KillButtonRow. Texts, colours,
// state and frame are set before the picture is drawn from them.
CScreenButton* MakeButton(const char* off, const char* on, platform::Color offC,
                          platform::Color onC, bool state, int top, int left, int bottom,
                          int right) {
  auto* b = new CScreenButton();
  b->SetButtonText(off, int(std::string(off).size()), on, int(std::string(on).size()));
  b->ButtonBackgroundColor = offC;
  b->ButtonBackgroundColorON = onC;
  b->bonstate = state;
  b->SetFrame(float(top), float(left), float(bottom), float(right));
  b->DrawScreenButtonMetaFile();
  return b;
}

// Changing bonstate alone would leave the old picture on screen, so the picture is rebuilt and
// then played. A null window skips the playing.
void Redraw(CScreenButton* b, bool on, platform::AppWindow* w) {
  b->bonstate = on;
  b->DrawScreenButtonMetaFile();
  if (w) b->PlayButton(w);
}

// Whatever answer is not Yes counts as a refusal.
bool PlaneYes(platform::AppWindow* w, const char* q, const char* caption = "") {
  return platform::MessageBox(q, caption, platform::Buttons::YesNo, platform::Icon::None,
                              AsPlatformWindow(w)) == platform::Answer::Yes;
}
void PlaneTell(platform::AppWindow* w, const std::string& text) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
}
// v is both the value proposed and the place for the answer, so callers pass a scratch copy and
// store it only after true.
bool PlaneAsk(platform::AppWindow* w, float& v, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &v, v, true, prompt, "");
}

}  // namespace

// ---- Plane buttons ----

void CXConcPlaneIsotherm::KillButtonRow(CScreenButton**& row, int& n) {
  // Rows are filled from index 1, with slot 0 unused. Both references are reset, so a second call
  // does nothing; a caller that still needs the count passes a copy of it.
  if (row)
    for (int i = 1; i <= n; ++i) delete row[i];
  delete[] row;
  row = nullptr;
  n = 0;
}

void CXConcPlaneIsotherm::PlayButton(int i, platform::AppWindow* w) {
  if (w && i >= 1 && i <= nISOPButtons && !ppISOPButtons[i]->bHide) ppISOPButtons[i]->PlayButton(w);
}

// Builds the row anew from the table and the current mode. The call to ISOPKillButtons also drops
// the stored reference and the difference view, so both are lost on each rebuild.
void CXConcPlaneIsotherm::ISOPSetupButtons(platform::AppWindow* w) {
  ISOPKillButtons();
  const bool titration = IsTitrationTemplate();
  const bool free = AssociatedXPNumber < 1;
  const int L = AssociatedXPFrameLeft, T = AssociatedXPFrameTop;
  const int h = free ? kFreeRow : buttonheight;
  nISOPButtons = 10;
  // Eleven slots, all null at first, let button i sit at index i.
  ppISOPButtons = new CScreenButton*[11]();
  for (int i = 1; i <= 10; ++i) {
    const PlaneButtonSpec& s = kPlaneButtons[i - 1];
    // The titration label wins, then the pick-mode label, then the plain one. Button 5 has no
    // titration label, so its pick-mode text can appear in titration mode too.
    const char* off = titration && s.offTitration ? s.offTitration : InPickMode() && s.offPick ? s.offPick : s.off;
    const char* on = titration && s.onTitration ? s.onTitration : InPickMode() && s.onPick ? s.onPick : s.on;
    // The text follows the same flags that button 8 tests when clicked: with experimental data
    // given, or with a caller waiting for a return, leaving the plane can start a simulation.
    if (i == 8) {
      off = on = bWithGivenExpData ? "simulate"
                 : bISOPWaitingForReturn && pIsoTemplateXP ? "exit and simulate"
                                                           : "exit";
    }
    platform::Color offC = s.offColour, onC = s.onColour;
    // Grey in both states marks buttons that do nothing: ISOPButtonActions ignores clicks on 1 and
    // 2 under these same two templates.
    if ((i <= 2 && (IsSurfaceBindingTemplate() || IsComplexIsothermTemplate())))
      offC = onC = kGreyed;
    if (i == 4 && IsSurfaceBindingTemplate()) offC = kGreyed;
    bool state = false;
    // In titration mode the first two buttons show the direction, with type 2 lighting button 1
    // and type 1 lighting button 2. Otherwise they show whether the signal or the species plot is
    // on.
    if (i == 1) state = titration ? SimITCtype == 2 : !bISOPShowSpecies;
    if (i == 2) state = titration ? SimITCtype == 1 : bISOPShowSpecies;
    if (i == 4) state = bIsoPCropConc;
    if (i == 5) state = bISOPUserMouseTraj;
    const int top = free ? s.freeTop : T + s.extra + s.rows * h;
    // The last unit is left to the next row: button 1 of a free-standing plane covers 50 to 74 and
    // button 2 starts at 75.
    const int bottom = top + h - 1;
    int left = free ? kFreeLeft : L - 95, right = free ? kFreeRight : L + 20;
    // Buttons 9 and 10 split one row, 30 to 124 and 125 to 220 on a free-standing plane, L - 95 to
    // L - 38 and L - 37 to L + 20 on an experiment's plane.
    if (i == 9) right = free ? kFreeSplit : L - 38;
    if (i == 10) left = free ? kFreeSplit + 1 : L - 37;
    ppISOPButtons[i] = MakeButton(off, on, offC, onC, state, top, left, bottom, right);
  }
  // Must be set before the loop below, since PlayButton skips a hidden button.
  ppISOPButtons[1]->bHide = bISOPButtonDontShowFirstForITC;
  // The lower edge of button 8: its top is T + 25 + 8h and one more height ends it, or 275 + 25 on
  // a free-standing plane. ISOPSetupSpeciesButtons starts its row from this value.
  loweredgeofISOPButtons = free ? 300 : T + 25 + 9 * h;
  for (int i = 1; i <= 10; ++i) PlayButton(i, w);
}

// The reference and its two flags are cleared together, so that a difference is never left
// switched on after its reference has been emptied.
void CXConcPlaneIsotherm::ISOPKillButtons() {
  KillButtonRow(ppISOPButtons, nISOPButtons);
  pIsoSignalReference.clear();
  bISOPReferenceAvailable = bISOPShowDifference = false;
}

// Carries out a click on plane button which. The state flags change first, then the button
// pictures, and where the map is affected MakeISOPPlot comes last so that it sees the new state.
// The check for ten buttons makes b[1] to b[10] valid below.
void CXConcPlaneIsotherm::ISOPButtonActions(int which, platform::AppWindow* w) {
  if (nISOPButtons < 10 || which < 1 || which > 10) return;
  CScreenButton** b = ppISOPButtons;
  const bool titration = IsTitrationTemplate();
  const bool greyed = IsSurfaceBindingTemplate() || IsComplexIsothermTemplate();
  // Lights the button for as long as the work runs. The work must not destroy the button row,
  // because the button is drawn again afterwards.
  auto flash = [&](int i, auto work) {
    Redraw(b[i], true, w);
    work();
    Redraw(b[i], false, w);
  };
  // Shows the notice, then asks in uM and stores molar units: an answer of 50 is kept as 5e-5. A
  // declined prompt keeps the old concentration.
  auto syringePrompt = [&](const char* message, const char* prompt) {
    PlaneTell(w, message);
    float uM = 1e6f * SimITCsyringconc;
    if (PlaneAsk(w, uM, prompt)) SimITCsyringconc = uM * 1e-6f;
  };
  switch (which) {
    case 1:
      // Needs bISOPShowSpecies in titration mode as well, although the button then chooses the
      // direction of titration.
      if (greyed || !bISOPShowSpecies || b[1]->bHide) return;
      if (!titration) {
        bISOPShowSpecies = false;
        Redraw(b[1], true, w);
        Redraw(b[2], false, w);
        // The signal plot has no species or signal to choose from, so both button rows are
        // removed.
        ISOPSpeciesKillButtons();
        ISOPSpeciesSignalKillButtons();
      } else {
        // The type must change before ISOPSpeciesSignalButtonActions runs below, because that
        // method picks the title for B into A or A into B from it.
        SimITCtype = 2;
        if (bHetAABBCC2Site || bHetAABBCCHomoHetero)
          syringePrompt("need to account for constant dQ/dX offset from dilution of pre-formed BB "
                        "complex in syringe.",
                        "approx. syringe conc of B [uM]");
        Redraw(b[1], true, w);
        Redraw(b[2], false, w);
        nISOPSpeciesNumber = 0;
        nISOPSpeciesSignalNumber = 1;
        ISOPSpeciesSignalButtonActions(1, w);
      }
      MakeISOPPlot(w);
      return;
    case 2:
      if (greyed) return;
      // Three outcomes: titration mode turns to A into B, a system of three components only gets a
      // message, and otherwise the species plot is switched on. If the species plot is already on
      // outside titration mode, the plot is just remade.
      if (bISOPShowSpecies && titration) {
        SimITCtype = 1;
        if (bHetAABC2Site || bHetAABBCC2Site || bHetAABBCCHomoHetero)
          syringePrompt("need to account for constant dQ/dX offset from dilution of pre-formed AA "
                        "complex in syringe.",
                        "approx. syringe conc of A [uM]");
        Redraw(b[1], false, w);
        Redraw(b[2], true, w);
        nISOPSpeciesNumber = 0;
        nISOPSpeciesSignalNumber = 1;
        ISOPSpeciesSignalButtonActions(1, w);
      } else if (!bISOPShowSpecies && IsThreeComponentInteractingSystem()) {
        PlaneTell(w, "species plot of 3 component systems not yet implemented");
      } else if (!bISOPShowSpecies) {
        bISOPShowSpecies = true;
        Redraw(b[1], false, w);
        Redraw(b[2], true, w);
        // Species 3 is chosen to begin with, and the signal number goes to 0 because only one of
        // the two choices may be active.
        nISOPSpeciesNumber = 3;
        nISOPSpeciesSignalNumber = 0;
      }
      MakeISOPPlot(w);
      return;
    case 3: {
      float uM = 1e6f * IsoConcScale;
      if (!PlaneAsk(w, uM, "center plot at concentration (micromolar)")) return;
      // The test also turns away NaN. An accepted 10 uM is stored as 1e-5, with its logarithm -5
      // kept beside it; the two must change together.
      if (!(uM > 0)) return;  // no logarithm: the range stays
      IsoConcScale = uM * 1e-6f;
      IsoLogConcScale = std::log10(IsoConcScale);
      float range = IsoPlogrange;
      if (!PlaneAsk(w, range, "range in # of decades")) return;
      IsoPlogrange = range;
      MakeISOPPlot(w);
      return;
    }
    case 4:
      if (IsSurfaceBindingTemplate()) return;
      if (bIsoPCropConc) {
        Redraw(b[4], false, w);
        bIsoPCropConc = false;
      } else {
        // The on colour is borrowed to show a strong red while the crop limits are being entered,
        // and put back before the final redraw. The crop stays on only if GetISOPPlotCroppingInput
        // returns true.
        const platform::Color on = b[4]->ButtonBackgroundColorON;
        b[4]->ButtonBackgroundColorON = ButtonRGB(255, 50, 50);
        Redraw(b[4], true, w);
        b[4]->ButtonBackgroundColorON = on;
        bIsoPCropConc = GetISOPPlotCroppingInput(w);
        Redraw(b[4], bIsoPCropConc, w);
      }
      // The question comes up both when cropping is switched on and when it is switched off,
      // provided that more than one plane is shown.
      if (NumberCXConcPlanesShown() > 1 &&
          PlaneYes(w, "apply to all experiments?", "crop action"))
        CXConcPlaneCopyCropToAll(w, AssociatedXPNumber);
      MakeISOPPlot(w);
      return;
    case 5:
      // A visible trajectory is switched off; a hidden one that was entered before may be shown
      // again; otherwise the user is told how to draw one and gets the cross cursor.
      if (bISOPUserMouseTraj) {
        bISOPUserMouseTraj = false;
        Redraw(b[5], false, w);
        MakeISOPPlot(w);
      } else if (bISOPUserMouseTrajDoneOnce && PlaneYes(w, "show previous?")) {
        bISOPUserMouseTraj = true;
        Redraw(b[5], true, w);
        MakeISOPPlot(w);
      } else {
        flash(5, [&] { PlaneTell(w, kNoTrajectory); });
        platform::SetCursor(platform::CursorShape::Cross);
      }
      return;
    case 6:
      flash(6, [&] {
        // Commands may return null, in which case no parameters are edited and the plot is simply
        // remade.
        if (CommandWindow* c = Commands(w)) c->CmFitParams();
      });
      MakeISOPPlot(w);
      return;
    case 7:
      flash(7, [&] {
        platform::SetCursor(platform::CursorShape::Wait);
        ISOPSaveDataToFile(w);
        platform::SetCursor(platform::CursorShape::Arrow);
        // Keeps the button lit for at least a tenth of a second, even when the files are written
        // at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      });
      return;
    case 8: {
      // True when leaving the plane should yield simulation concentrations. Without it the button
      // only closes the plot and repaints.
      const bool generator = bISOPWaitingForReturn || bWithGivenExpData;
      if (!generator) {
        DeleteIsoPPlot(true);
        RepaintMainWindow(w);
        return;
      }
      if (bISOPUserMouseTraj) {
        // When no caller is waiting, the set-up has to be made first, and if it returns false the
        // plane stays open with its trajectory.
        if (!bISOPWaitingForReturn && !AfterthoughtSetupGraphic2compIsothermConcs(w)) return;
        DeleteIsoPPlot(false);
        ReturnSimulationConcs(w, !titration);
        return;
      }
      if (PlaneYes(w, "no trajectory for simulation - exit anyway?")) {
        DeleteIsoPPlot(true);
        if (bISOPWaitingForReturn) {
          // A free-standing plane has a number below 1, which is passed on as 0.
          ConcPlaneSimulateXPNumber = AssociatedXPNumber > 0 ? AssociatedXPNumber : 0;
          CXConcPlaneIsothermFollowUp(w, false);
        }
        RepaintMainWindow(w);
      } else {
        PlaneTell(w, kNoTrajectory);
      }
      return;
    }
    case 9:
      // The button toggles. Dropping the reference also ends the difference view and takes the
      // green off button 10.
      if (bISOPReferenceAvailable) {
        pIsoSignalReference.clear();
        bISOPReferenceAvailable = bISOPShowDifference = false;
        Redraw(b[9], false, w);
        b[10]->ButtonBackgroundColor = kButtonOff;
        Redraw(b[10], false, w);
      } else {
        if (pIsoSignal && npptheoIso > 0)
          pIsoSignalReference.assign(pIsoSignal, pIsoSignal + npptheoIso + 1);
        bISOPReferenceAvailable = true;
        bISOPShowDifference = false;
        Redraw(b[9], true, w);
        b[10]->ButtonBackgroundColor = ButtonRGB(150, 240, 150);
        Redraw(b[10], false, w);
      }
      return;
    case 10:
      // Without a reference the flag stays as it is and only a message appears; the plot is remade
      // in either case.
      if (bISOPReferenceAvailable) {
        bISOPShowDifference = !bISOPShowDifference;
        Redraw(b[10], bISOPShowDifference, w);
      } else {
        PlaneTell(w, "reference not set");
      }
      MakeISOPPlot(w);
      return;
  }
}

// ---- Clicks, read-outs, export ----

void CXConcPlaneIsotherm::ReadOut(platform::AppWindow* w, int x, int y, const std::string& text) {
  // Without a window the text is neither drawn nor remembered.
  if (!w) return;
  // Kept for the repaint; a later text at the same pixel, from any plane, overwrites it.
  auto forget = [x, y](CXConcPlaneIsotherm* p) {
    if (!p) return;
    std::erase_if(p->readOutLines, [&](const ReadOutLine& l) { return l.x == x && l.y == y; });
  };
  forget(pMainConcPlaneIsotherm);
  // Neither the table of planes nor its entries need exist: the loop condition tests the table and
  // forget skips null planes.
  for (int s = 1; ppAllConcPlanes && s <= iMaxExp; ++s) forget(ppAllConcPlanes[s]);
  // Stored before the drawing, so the line is remembered even if no device context can be had.
  readOutLines.push_back({x, y, text});
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*w);
  if (dc) dc->TextOut(x, y, text);
}

// The map's axes are base-10 logarithms of molar totals, so x = -5 reads as 10.000 uM.
void CXConcPlaneIsotherm::ISOPPlotAction(float x, float y, platform::AppWindow* w) {
  ReadOut(w, 200, 50,
          PrintfText(kReadOutFormat, 1e6 * std::pow(10.0, double(x)), 1e6 * std::pow(10.0, double(y))));
}

void CXConcPlaneIsotherm::ISOPlotActionDBL(float x, float y, platform::AppWindow* w) {
  ISOPPlotAction(x, y, w);
}

void CXConcPlaneIsotherm::ISOPConcInfo(platform::AppWindow* w, platform::Point point) {
  if (!w || !bShowISOPPlot || !pISOPPlot || !bPPCursorI) return;
  const platform::Size c = w->ClientSize();
  if (c.cx <= 0 || c.cy <= 0) return;
  // Pixels are turned into thousandths of the client area, the scale handed to CheckClickAction:
  // pixel 400 of 800 becomes 500. The size check above prevents a division by zero.
  const float fx = std::floor(1000.0f * point.x / c.cx), fy = std::floor(1000.0f * point.y / c.cy);
  float x = 0, y = 0;
  // When the point is not accepted by the plot, a line of blanks takes the place of the previous
  // text at this position.
  if (pISOPPlot->CheckClickAction(fx, fy, &x, &y))
    ReadOut(w, 250, 50,
            PrintfText(kReadOutFormat, 1e6 * std::pow(10.0, double(x)),
                        1e6 * std::pow(10.0, double(y))));
  else
    ReadOut(w, 250, 50, std::string(69, ' '));
}

// Writes three N by N tables, one text line per i with tabs between the values. The two
// concentration arrays hold logarithms and are written as powers of ten, while the signal is
// written as it is.
void CXConcPlaneIsotherm::ISOPSaveDataToFile(platform::AppWindow* w) {
  if (!pAiIso || !pBiIso || !pIsoSignal || npptheoIso < 1) return;
  const int N = npp1dIso;
  struct Column {
    const char* name;
    const char* format;
    const float* values;
    bool power;
  };
  const Column files[] = {{"ParamSpace_A", "%e\t", pAiIso, true},
                          {"ParamSpace_B", "%e\t", pBiIso, true},
                          {"ParamSpace_Sig", "%f\t", pIsoSignal, false}};
  std::string path;
  for (const Column& f : files) {
    path = TEMPPATH + f.name + ".txt";
    const bool ok = WriteTextFileOrWarn(path, [&](FILE* out) {
      for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= N; ++j) {
          // The arrays are flat and count from 1: with N = 50, i = 2 and j = 1 give index 51.
          const float v = f.values[(i - 1) * N + j];
          std::fprintf(out, f.format, f.power ? std::pow(10.0, double(v)) : double(v));
        }
        std::fputc('\n', out);
      }
    });
    // The first failed write ends the export without the closing message; files already written
    // stay on disk.
    if (!ok) return;
  }
  PlaneTell(w, "saved in " + path);
}

// ---- Species and signal buttons ----

void CXConcPlaneIsotherm::ISOPSetupSpeciesButtons(platform::AppWindow* w) {
  // Names count from 1, so a list of fewer than two entries holds no usable name.
  if (ExternRelPopspeciesnamemat.size() < 2 || nISOPSpeciesButtons < 1) return;
  int old = nISOPSpeciesButtons;  // KillButtonRow zeroes this copy; the count stays
  KillButtonRow(ppISOPSpeciesButtons, old);
  const int n = nISOPSpeciesButtons;
  const bool free = AssociatedXPNumber < 1;
  const int h = buttonheight, L = AssociatedXPFrameLeft;
  // If the plane buttons have not set their lower edge yet, a fixed distance below the frame's top
  // stands in for it.
  const int B = loweredgeofISOPButtons > 0 ? loweredgeofISOPButtons : AssociatedXPFrameTop + 325;
  const bool ept = IsEffectiveParticleTemplate();
  ppISOPSpeciesButtons = new CScreenButton*[size_t(n) + 1]();
  for (int k = 1; k <= n; ++k) {
    const std::string name =
        size_t(k) < ExternRelPopspeciesnamemat.size() ? ExternRelPopspeciesnamemat[k] : "";
    const std::string label = ept ? name + " fraction" : "show " + name + " fraction";
    // With h = 20 on a free-standing plane, the tops are 150, 170, 190 and so on. The number
    // already chosen decides which button starts lit.
    const int top = free ? kFreeSpeciesTop + (k - 1) * h : B + 15 + (k - 1) * h;
    ppISOPSpeciesButtons[k] = MakeButton(
        label.c_str(), label.c_str(), ButtonRGB(200, 200, 240), ButtonRGB(150, 150, 240),
        k == nISOPSpeciesNumber, top, free ? kFreeSpeciesLeft : L - 95, top + h - 1,
        free ? kFreeSpeciesRight : L + 20);
    if (w) ppISOPSpeciesButtons[k]->PlayButton(w);
  }
  // One height past the top of the last button; the signal row is placed from it, so this method
  // has to run before ISOPSetupSpeciesSignalButtons.
  loweredgeofSpeciesButtons = free ? kFreeSpeciesTop + n * h : B + 15 + n * h;
}

// The count goes to 0 as well, so ISOPSetupSpeciesButtons does nothing until it is set again. The
// chosen species number is kept.
void CXConcPlaneIsotherm::ISOPSpeciesKillButtons() {
  int n = nISOPSpeciesButtons;
  KillButtonRow(ppISOPSpeciesButtons, n);
  nISOPSpeciesButtons = 0;
}

// Selects one species, lights its button alone and turns off the signal choice. The number and the
// plot title are set before the plot is remade, which must come last.
void CXConcPlaneIsotherm::ISOPSpeciesButtonActions(int which, platform::AppWindow* w) {
  if (which < 1 || which > nISOPSpeciesButtons || !ppISOPSpeciesButtons) return;
  for (int k = 1; k <= nISOPSpeciesButtons; ++k) Redraw(ppISOPSpeciesButtons[k], k == which, w);
  nISOPSpeciesNumber = which;
  const std::string name =
      size_t(which) < ExternRelPopspeciesnamemat.size() ? ExternRelPopspeciesnamemat[which] : "";
  ISOPSpeciesName =
      name + (IsEffectiveParticleTemplate() ? " signal fraction" : " conc fraction");
  nISOPSpeciesSignalNumber = 0;
  for (int k = 1; ppISOPSpeciesSignalButtons && k <= nISOPSpeciesSignalButtons; ++k)
    Redraw(ppISOPSpeciesSignalButtons[k], false, w);
  MakeISOPPlotAny(w);  // the volume makes its slices
}

void CXConcPlaneIsotherm::ISOPSetupSpeciesSignalButtons(platform::AppWindow* w) {
  const int n = nISOPSpeciesSignalButtons;
  if (nNumberRelativeSignals < 1 || n < 1) return;
  // KillButtonRow zeroes the count it is given, so it gets a copy and n still sizes the new row.
  int old = n;
  KillButtonRow(ppISOPSpeciesSignalButtons, old);
  const bool free = AssociatedXPNumber < 1;
  const int h = buttonheight, L = AssociatedXPFrameLeft;
  // With three species buttons of height 20 on a free-standing plane, the species row ends at 210
  // and this one starts at 225. If there is no species row there, the signals take its place at
  // 150.
  const int S = free ? (ppISOPSpeciesButtons ? loweredgeofSpeciesButtons + 15 : kFreeSpeciesTop)
                     : loweredgeofSpeciesButtons + 15;
  ppISOPSpeciesSignalButtons = new CScreenButton*[size_t(n) + 1]();
  for (int k = 1; k <= n; ++k) {
    const std::string name = size_t(k) < RelativeSignalNames.size() ? RelativeSignalNames[k] : "";
    const std::string off = "show " + name, on = "showing " + name;
    const int top = S + (k - 1) * h;
    ppISOPSpeciesSignalButtons[k] = MakeButton(
        off.c_str(), on.c_str(), ButtonRGB(200, 240, 200), ButtonRGB(150, 240, 150),
        k == nISOPSpeciesSignalNumber, top, free ? kFreeSpeciesLeft : L - 95, top + h - 1,
        free ? kFreeSpeciesRight : L + 20);
    if (w) ppISOPSpeciesSignalButtons[k]->PlayButton(w);
  }
  nISOPSpeciesSignalButtons = n;
  // The title is restored from the chosen signal, since building the row does not go through
  // ISOPSpeciesSignalButtonActions.
  const int chosen = nISOPSpeciesSignalNumber;
  if (chosen >= 1 && chosen <= n && size_t(chosen) < RelativeSignalNames.size())
    ISOPSpeciesName = IsTitrationTemplate() ? RelativeSignalNames[chosen]
                                            : RelativeSignalNames[chosen] + " signal fraction";
}

// Unlike the species row, removing this one also clears the chosen signal.
void CXConcPlaneIsotherm::ISOPSpeciesSignalKillButtons() {
  int n = nISOPSpeciesSignalButtons;
  KillButtonRow(ppISOPSpeciesSignalButtons, n);
  nISOPSpeciesSignalButtons = 0;
  nISOPSpeciesSignalNumber = 0;
}

// Lights one signal button and clears the species choice, but does not remake the plot: the caller
// does that afterwards, as ISOPButtonActions does. A number outside the list of names gives an
// empty name.
void CXConcPlaneIsotherm::ISOPSpeciesSignalButtonActions(int which, platform::AppWindow* w) {
  for (int k = 1; ppISOPSpeciesSignalButtons && k <= nISOPSpeciesSignalButtons; ++k)
    Redraw(ppISOPSpeciesSignalButtons[k], k == which, w);
  nISOPSpeciesSignalNumber = which;
  const std::string name = size_t(which) < RelativeSignalNames.size() && which >= 1
                               ? RelativeSignalNames[which]
                               : "";
  // The first signal of a titration is titled by direction, type 1 for A into B and type 2 for B
  // into A. Other types show the signal's own name.
  if (IsTitrationTemplate() && which == 1)
    ISOPSpeciesName = SimITCtype == 1 ? kPlaneTitA : SimITCtype == 2 ? kPlaneTitB : name;
  else
    ISOPSpeciesName = name + " signal fraction";
  nISOPSpeciesNumber = 0;
  for (int k = 1; ppISOPSpeciesButtons && k <= nISOPSpeciesButtons; ++k)
    Redraw(ppISOPSpeciesButtons[k], false, w);
}
