// The Ebel plot's controls: the 19 parameter buttons (one table drives labels, prompts and the
// fields they edit), the f/f0 slider, the click report and the export of the four curves.
// Rules of the controls, with their reasons:
// - The export writes the curves of the slice shown: the four B vectors hold the last slice
//   after a recalculation, which need not be the one the user sees.
// - Each file is written to a temporary name and renamed; an unwritable temp folder shows
//   "could not open file %s for writing" under "ERROR" with the stop icon; files written before
//   stay and nothing is reported as saved.
// - A click at a point without a sphere (vbarP + B·vbar not positive, only with negative ranges)
//   reports that the point has no defined radius, where a radius would print as NaN.
// - A typed value outside its physical range (an s limit, viscosity, density, deuteration ratio,
//   mass or vbar of the protein not above 0, a frictional ratio below 1, an end of the B axis
//   beyond 20 g/g either side of 0) is refused with a message; the value and the plot stay.
#include <cmath>
#include <cstdio>
#include <string>

#include "explorer/ebel_figure.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/metafile.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell/state.h"

namespace {

// What a typed value must be: any finite number, above 0, at least 1 (a frictional ratio), or an
// amount of bound component within kEbelMaxBound g/g either side of 0 (the walk of every curve
// point crosses the B axis in steps of 0.001 g/g: a range of 1000 g/g took a minute, 1e30 days).
enum class EbelRange { Any, Positive, FrictionalRatio, BoundAmount };
constexpr float kEbelMaxBound = 20;  // g/g

struct EbelButtonSpec {
  int top;
  platform::Color colour;
  const char* offFormat;
  const char* onText;
  const char* prompt;                   // null: the export
  float EbelCurveModel::*field;
  EbelRange range = EbelRange::Positive;
};
using EbelModel = EbelCurveModel;
const EbelButtonSpec kEbelButtons[] = {
    {50, platform::Rgb(240, 200, 200), "smin (H2O) = %.1f", "smin (H2O) = ?", "lower limit of s in H2O", &EbelModel::BV_SMINH},
    {75, platform::Rgb(240, 200, 200), "smax (H2O) = %.1f", "smax (H2O) = ?", "upper limit of s in H2O", &EbelModel::BV_SMAXH},
    {100, platform::Rgb(200, 200, 240), "smin (D2O) = %.1f", "smin (D2O) = ?", "lower limit of s in D2O", &EbelModel::BV_SMIND},
    {125, platform::Rgb(200, 200, 240), "smax (D2O) = %.1f", "smax (D2O) = ?", "upper limit of s in D2O", &EbelModel::BV_SMAXD},
    {160, platform::Rgb(200, 100, 100), "eta(H2O) = %.3f", "eta(H2O) = ?", "viscosity in H2O", &EbelModel::BV_ETAH},
    {185, platform::Rgb(200, 100, 100), "rho(H2O) = %.3f", "rho(H2O) = ?", "density in H2O", &EbelModel::BV_RHOH},
    {210, platform::Rgb(100, 100, 200), "eta(D2O) = %.3f", "eta(D2O) = ?", "viscosity in D2O", &EbelModel::BV_ETAD},
    {235, platform::Rgb(100, 100, 200), "rho(D2O) = %.3f", "rho(D2O) = ?", "density in D2O", &EbelModel::BV_RHOD},
    {260, platform::Rgb(100, 100, 200), "MD/M (prot) = %.4f", "MD/M (prot) = ?", "deuteration ratio of protein", &EbelModel::BV_MDMHPD},
    {285, platform::Rgb(100, 100, 200), "MD/M (bound)=%.4f", "MD/M (bound) = ?", "deuteration ratio of bound", &EbelModel::BV_MDMHDD},
    {320, platform::Rgb(200, 200, 200), "M (prot) = %.0f", "M (prot) = ?", "mass of protein", &EbelModel::BV_MPROT},
    {345, platform::Rgb(200, 200, 200), "vbar (prot) = %.3f", "vbar (prot) = ?", "vbar of protein", &EbelModel::BV_VBARP},
    {380, platform::Rgb(150, 150, 150), "plot vbar(min) = %.3f", "vbar(min) = ?", "display vbar min", &EbelModel::BV_VPLOTMIN, EbelRange::Any},
    {405, platform::Rgb(150, 150, 150), "plot vbar(max) = %.3f", "plot vbar(max) = ?", "display vbar max", &EbelModel::BV_VPLOTMAX, EbelRange::Any},
    {430, platform::Rgb(150, 150, 150), "plot B(min) = %.3f", "plot B(min) = ?", "display B min", &EbelModel::BV_BPLOTMIN, EbelRange::BoundAmount},
    {455, platform::Rgb(150, 150, 150), "plot B(max) = %.3f", "plot B(max) = ?", "display B max", &EbelModel::BV_BPLOTMAX, EbelRange::BoundAmount},
    {480, platform::Rgb(150, 150, 150), "plot ff0(min) = %.1f", "plot ff0(min) = ?", "display ff0 min", &EbelModel::BV_FF0PLOTMIN, EbelRange::FrictionalRatio},
    {505, platform::Rgb(150, 150, 150), "plot ff0(max) = %.1f", "plot ff0(max) = ?", "display ff0 max", &EbelModel::BV_FF0PLOTMAX, EbelRange::FrictionalRatio},
    {630, platform::Rgb(200, 200, 200), "save data", "save data", nullptr, nullptr},
};
constexpr int kEbelButtonCount = int(std::size(kEbelButtons));
constexpr int kEbelButtonLeft = 30, kEbelButtonRight = 220, kEbelButtonHeight = 24;
constexpr platform::Color kEbelButtonOn = platform::Rgb(255, 100, 100);
constexpr platform::Color kEbelSliderColour = platform::Rgb(200, 0, 200);

const char* const kEbelExportFiles[4] = {"EbelPlot_sminH.txt", "EbelPlot_smaxH.txt",
                                         "EbelPlot_sminD.txt", "EbelPlot_smaxD.txt"};

// The refusal of a typed value ("%s" the prompt), null when it is in range.
const char* EbelRangeError(EbelRange range, float v) {
  switch (range) {
    case EbelRange::Positive:
      return v > 0 ? nullptr : "Invalid Entry: %s must be above 0";
    case EbelRange::FrictionalRatio:
      return v >= 1 ? nullptr : "Invalid Entry: %s must be at least 1 (a frictional ratio)";
    case EbelRange::BoundAmount:
      return std::fabs(v) <= kEbelMaxBound
                 ? nullptr
                 : "Invalid Entry: %s must lie between -20 and 20 (g/g)";
    case EbelRange::Any:
      break;
  }
  return nullptr;
}

void EbelShowButton(CScreenButton* b, bool on, platform::AppWindow* w) {
  if (!b) return;
  b->bonstate = on;
  b->DrawScreenButtonMetaFile();
  if (w) b->PlayButton(w);
}

}  // namespace

void CXEbelPlotFigure::ISOPSetupButtons(platform::AppWindow* w) {
  ISOPKillButtons();
  nISOPButtons = kEbelButtonCount;
  ppISOPButtons = new CScreenButton*[size_t(nISOPButtons) + 1]();
  for (int i = 1; i <= nISOPButtons; ++i) {
    const EbelButtonSpec& s = kEbelButtons[i - 1];
    auto* b = new CScreenButton();
    b->SetFrame(float(s.top), float(kEbelButtonLeft), float(s.top + kEbelButtonHeight),
                float(kEbelButtonRight));
    b->ButtonBackgroundColor = s.colour;
    b->ButtonBackgroundColorON = kEbelButtonOn;
    ppISOPButtons[i] = b;
  }
  ISOPNameButtons();
  for (int i = 1; i <= nISOPButtons; ++i) EbelShowButton(ppISOPButtons[i], false, w);
}

void CXEbelPlotFigure::ISOPNameButtons() {
  for (int i = 1; i <= nISOPButtons; ++i) {
    const EbelButtonSpec& s = kEbelButtons[i - 1];
    const std::string off = s.field ? PrintfText(s.offFormat, double(this->*s.field)) : s.offFormat;
    const std::string on = s.onText;
    ppISOPButtons[i]->SetButtonText(off.c_str(), int(off.size()), on.c_str(), int(on.size()));
    ppISOPButtons[i]->DrawScreenButtonMetaFile();
  }
}

void CXEbelPlotFigure::ISOPKillButtons() {
  if (ppISOPButtons)
    for (int i = 1; i <= nISOPButtons; ++i) delete ppISOPButtons[i];
  delete[] ppISOPButtons;
  ppISOPButtons = nullptr;
  nISOPButtons = 0;
}

void CXEbelPlotFigure::ISOPButtonActions(int i, platform::AppWindow* w) {
  if (i < 1 || i > nISOPButtons) return;
  EbelShowButton(ppISOPButtons[i], true, w);
  const EbelButtonSpec& s = kEbelButtons[i - 1];
  if (!s.field) {
    ISOPSaveDataToFile(w);
    return;
  }
  float v = this->*s.field;
  if (GetFloat(AsPlatformWindow(w), &v, v, true, s.prompt, "")) {
    const char* why = EbelRangeError(s.range, v);
    if (why) {
      platform::MessageBox(PrintfText(why, s.prompt), "Input Error", platform::Buttons::Ok,
                           platform::Icon::Error, AsPlatformWindow(w));
      EbelShowButton(ppISOPButtons[i], false, w);
      return;
    }
    this->*s.field = v;
  }
  ISOPNameButtons();
  EbelShowButton(ppISOPButtons[i], false, w);
  if (platform::MessageBox("recalculate now?", "", platform::Buttons::YesNo, platform::Icon::None,
                           AsPlatformWindow(w)) == platform::Answer::Yes)
    SetupEbelPlot(w);
}

std::string CXEbelPlotFigure::PointReportText(float vbar, float B) const {
  const int j = currentHMetaFilenumber;
  const float ff0 = ff0vec && j >= 1 && j <= nff0vals ? ff0vec[j] : BV_FF0HYP;
  EbelSphere h, d;
  if (!PointReport(vbar, B, ff0, &h, &d)) return {};
  return PrintfText(
      "vbar = %.3f ml/g, B = %.3f g/g, ff0 = %.2f  -> R = %.3e cm, Mb[H2O] = %.0f Da, s[H2O] = "
      "%.3f S, Mb[D2O] = %.0f Da, s[D2O] = %.3f S",
      double(vbar), double(B), double(ff0), h.R, h.Mb, h.s, d.Mb, d.s);
}

void CXEbelPlotFigure::ISOPPlotAction(float vbar, float B, platform::AppWindow* w) {
  std::string text = PointReportText(vbar, B);
  if (text.empty())
    text = PrintfText("vbar = %.3f ml/g, B = %.3f g/g: no sphere of positive volume here",
                      double(vbar), double(B));
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
}

void CXEbelPlotFigure::ISOPlotActionDBL(float vbar, float B, platform::AppWindow* w) {
  ISOPPlotAction(vbar, B, w);
}

int CXEbelPlotFigure::SliceOfFraction(float fraction) const {
  int j = int((fnpp1dIsoC - 1) * fraction + 0.5f) + 1;
  if (j < 1) j = 1;
  if (j > nff0vals) j = nff0vals;
  return j;
}

void CXEbelPlotFigure::SetSliderValues() {
  if (!pSlider) return;
  pSlider->SetMinMaxValues(BV_FF0PLOTMIN, BV_FF0PLOTMAX, false);
  if (ff0vec) pSlider->SetDiscreteValueArray(nff0vals, ff0vec, false);
  pSlider->SetSliderFraction(float(currentHMetaFilenumber - 1) / (fnpp1dIsoC - 1));
  pSlider->DrawScreenSliderMetaFile();
}

void CXEbelPlotFigure::SetupSlider(platform::AppWindow* w) {
  delete pSlider;
  pSlider = new CScreenSliderDiscreteValueButton();
  pSlider->SetRight();
  pSlider->SetFrame(float(IsoFRAMEtop - 68), float(IsoFRAMEleft + 100), float(IsoFRAMEtop - 50),
                    float(IsoFRAMEleft + 300));
  pSlider->ButtonBackgroundColor = kEbelSliderColour;
  pSlider->SetParamAndUnitName("ff0", " ", 1.0f);
  SetSliderValues();
  if (w) pSlider->PlaySlider(w);
  bSliderClicked = false;
}

void CXEbelPlotFigure::SliderAction(platform::AppWindow* w, float fraction) {
  currentHMetaFilenumber = SliceOfFraction(fraction);
  if (pSlider) pSlider->SetSliderFraction(float(currentHMetaFilenumber - 1) / (fnpp1dIsoC - 1));
  if (!HoldDCtmp) SliderActionPrepareforMoving(w);
  ChangeISOPPlot3d(w);
  SliderActionStopMoving();
}

void CXEbelPlotFigure::SliderActionPrepareforMoving(platform::AppWindow* w) {
  HoldDCtmp.reset();
  if (!w) return;
  HoldDCtmp = platform::GetBackend().WindowDC(*w);
}

void CXEbelPlotFigure::SliderActionMove(platform::AppWindow* w, float fraction) {
  const int j = SliceOfFraction(fraction);
  if (j == currentHMetaFilenumber) return;
  currentHMetaFilenumber = j;
  if (pSlider) {
    pSlider->SetSliderFraction(float(j - 1) / (fnpp1dIsoC - 1));
    pSlider->PlaySlider(w);
  }
  ChangeISOPPlot3d(w);
}

void CXEbelPlotFigure::SliderActionStopMoving() { HoldDCtmp.reset(); }

bool CXEbelPlotFigure::ChangeISOPPlot3d(platform::AppWindow* w) {
  if (!HoldDCtmp || !w || !pISOPPlot3d) return false;
  if (platform::MetafileHandle mf = pISOPPlot3d->GetHMetaFile3d(currentHMetaFilenumber)) {
    HoldDCtmp->SetWindowExt(PlotCanvasExtent());
    platform::PlayMetafileMapped(*HoldDCtmp, *mf, w->ClientSize());
  }
  return true;
}

void CXEbelPlotFigure::ISOPSaveDataToFile(platform::AppWindow* w) {
  if (!bArraysAllocated) return;
  const int j = currentHMetaFilenumber >= 1 && currentHMetaFilenumber <= nff0vals
                    ? currentHMetaFilenumber
                    : nff0vals;
  float** rows[4] = {sminHmat, smaxHmat, sminDmat, smaxDmat};
  for (int f = 0; f < 4; ++f) {
    const std::string path = TEMPPATH + kEbelExportFiles[f];
    platform::SafeFile file;
    FILE* out = file.Open(path);
    if (out)
      for (int i = 1; i <= BV_npoints; ++i) {
        const float B = rows[f][j][i];
        if (B >= BV_BPLOTMIN && B <= BV_BPLOTMAX)
          std::fprintf(out, "%f \t %f\n ", double(BV_vvec[i]), double(B));
      }
    if (!out || !file.Commit()) {
      platform::MessageBox(PrintfText("could not open file %s for writing", path.c_str()),
                           "ERROR", platform::Buttons::Ok, platform::Icon::Error,
                           AsPlatformWindow(w));
      return;
    }
  }
  platform::MessageBox(
      PrintfText("please find files EbelPlot_sminH.txt, EbelPlot_smaxH.txt, "
                 "EbelPlot_sminD.txt, EbelPlot_smaxD.txt in folder %s",
                 TEMPPATH.c_str()),
      "", platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
}
