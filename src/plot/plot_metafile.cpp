// CWINPlot: appending curves and recording the whole plot (background, shades, curves, frame,
// ticks and labels, colour bar, axis texts, caption) into a new metafile.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {

constexpr platform::Color kShadeColor = 0xE6FAE6;  // light green
constexpr int kLabelBufferLen = 25;                 // tick labels: at most 19 characters
constexpr int kColorBarHalfWidth = 10;              // w: the bar is 2w + 1 units wide
constexpr int kColorBarBandSpacing = 10;            // one band per 10 units of frame height

namespace TA = platform::TextAlign;


}  // namespace

// The width is the height times the factor by which SetFrame scales its x values, so frame and
// canvas agree.
platform::Size PlotCanvasExtent() {
  return {int(std::floor(double(xyExtentRatio) * double(MaxExtent))),
          int(std::floor(double(MaxExtent)))};
}

// Rescales for the new curve but records only when it is the first one and the mapping did not
// change. After later curves the caller has to ask for a new picture.
void CWINPlot::AddCurve(CCurve* curve) {
  AppendCurveEntry(curve);
  SetAbbildungsmatrix();
  if (KurvenZahl == 1 && HasChanged == 0) MakeMetaFile();
}

// After the first curve this only appends, which avoids scanning all earlier curves again at each
// addition; 100 single AddCurve calls would go through about 5050 curves. The mapping is out of
// date until SetAbbildungsmatrix runs, so a batch has to end with a rescale.
void CWINPlot::AddCurveInBatch(CCurve* curve) {
  if (KurvenZahl == 0) {
    AddCurve(curve);
    return;
  }
  AppendCurveEntry(curve);
}

// Replaces the pointer without deleting the curve it pointed to. The result is also true when the
// recording was merely postponed by a hold.
bool CWINPlot::ChangeLastCurve(CCurve* curve) {
  if (KurvenZahl < 1) return false;
  ppDaten[size_t(KurvenZahl - 1)] = curve;
  SetAbbildungsmatrix();
  return MakeMetaFile();
}

// No command uses it: the background alone, one of the plot's picture operations.
std::unique_ptr<platform::RecordingDC> CWINPlot::GetBackgroundHMetaFile() {
  auto dc = std::make_unique<platform::RecordingDC>();
  dc->SetWindowExt(PlotCanvasExtent());
  dc->SelectPen(platform::BlackPen());
  dc->SelectBrush(platform::SolidBrush(BckgrdColor));
  if (bBackground) dc->Rectangle(MinUsedx, MinUsedy, MaxUsedx, MaxUsedy);
  return dc;
}

// The rescale after a point outside the y range happens at most once. A
// second pass could flag again (a fixed y range with an automatic x range, or zeros on a
// logarithmic y axis) and would then recurse without end.
bool CWINPlot::MakeMetaFile() {
  // While a RecordingHold exists, the plot is only noted, once, and true is returned although
  // hMetaFile still holds the earlier picture. Plots with random order, colour density, a
  // logarithmic x axis of linear data or dashed curves are recorded at once even then; dashes, for
  // example, carry their phase in a program-wide flag from call to call.
  std::vector<CWINPlot*>& held = ThePlotState().HeldPlots;
  if (ThePlotState().RecordingHoldDepth > 0 && KurvenZahl > 0 && !bRandomizePlotOrder &&
      !bWithColorDensity && !bPlotXLinDataInLogScale &&
      std::find(psymbs.begin(), psymbs.end(), DASH) == psymbs.end()) {
    if (std::find(held.begin(), held.end(), this) == held.end()) held.push_back(this);
    return true;
  }
  // A recording made now settles a pending one, so the plot leaves the list and is not recorded
  // twice.
  held.erase(std::remove(held.begin(), held.end(), this), held.end());
  return MakeMetaFileOnce(true);
}

// Holds may be nested, as they are counted. The end of the last one records nothing by itself;
// RecordHeldPlots must be called afterwards.
CWINPlot::RecordingHold::RecordingHold() { ++ThePlotState().RecordingHoldDepth; }

CWINPlot::RecordingHold::~RecordingHold() { --ThePlotState().RecordingHoldDepth; }

// The list is swapped out first because MakeMetaFile edits HeldPlots, which would upset a loop
// over it. If a hold is still active, the plots go back on the list. The list has plain pointers,
// so the noted plots must still exist.
void CWINPlot::RecordHeldPlots() {
  std::vector<CWINPlot*> held;
  held.swap(ThePlotState().HeldPlots);
  for (CWINPlot* p : held) p->MakeMetaFile();
}

// The order of drawing is the order of layers: later parts cover earlier ones. Without curves it
// returns false and keeps the old metafile.
bool CWINPlot::MakeMetaFileOnce(bool mayRescale) {
  if (KurvenZahl == 0) return false;
  RescaleNecessary = 0;

  platform::RecordingDC rec;
  // The new recording takes over the storage of the metafile it replaces (deleted below): a
  // large picture is then recorded into memory that is mapped already.
  if (OwnMetaFile && hMetaFile != nullptr) {
    // Clearing a vector keeps its capacity, which is the point of the swap. From here on the old
    // metafile no longer has its picture; one that is not owned is therefore left out.
    std::vector<platform::MetaOp>& ops = const_cast<platform::Metafile&>(rec.Recorded()).ops;
    ops.swap(hMetaFile->ops);
    ops.clear();
  }
  PlotDC DC(rec);
  DC.SetWindowExt(PlotCanvasExtent());
  // PlotDC does not remember stock selections, so the hollow brush and the null pen become the
  // objects that it restores after the first own selections. The null pen also keeps the
  // background and the shades free of outlines.
  DC.SelectStockObject(platform::HollowBrush());
  DC.SelectStockObject(platform::BlackPen());
  DC.SelectStockObject(platform::NullPen());

  DC.SelectObject(platform::SolidBrush(BckgrdColor));
  if (bBackground) DC.Rectangle(MinUsedx, MinUsedy, MaxUsedx, MaxUsedy);

  // Shades are indexed from 1. Entries 0 and 1 of the vector are the two x ends in data units, and
  // the band covers the full frame height.
  for (int k = 1; k <= ShadeZahl && k < int(ppShades.size()); ++k) {
    const CVector* range = ppShades[size_t(k)];
    if (range == nullptr) continue;
    int x1 = RToX(range->GetValue(0)), x2 = RToX(range->GetValue(1));
    DC.SelectObject(platform::SolidBrush(kShadeColor));
    DC.Rectangle(x1, YODMin, x2, YODMax);
  }

  if (!MetaFileNoData) {
    // A step below 1 draws the first curve alone. A step of 3 with 7 curves draws the curves 0, 3
    // and 6.
    const int every = iDiluteDisplayEveryNth;
    if (every < 1) {
      DrawCurve(DC, 0);
    } else {
      for (int k = 0; k < KurvenZahl; k += every) DrawCurve(DC, k);
    }
  }

  // Rectangle also fills with the current brush, so the curves stay visible thanks to the hollow
  // brush that their restore brings back.
  DC.SelectObject(platform::SolidPen(FrameColor));
  DC.Rectangle(XRMin, YODMin, XRMax, YODMax);

  DC.SetBkColor(BckgrdColor);
  DC.SetBkMode(platform::BkMode::Transparent);
  DC.SetTextColor(FrameColor);
  DC.SetTextAlign(TA::Center | TA::Top);
  DC.SelectObject(hTickFont);

  int labelWidth = 0;
  DrawMetaFileAxes(DC, &labelWidth);
  if (!MetaFileNoData && bWithColorDensity && bWithColorDensityBar) DrawColorDensityBar(DC);
  DrawAxisTexts(DC, labelWidth);

  // MinUsedx only moves left here, as far as the widest label needs: XRMin 200, ticks of 15 and a
  // label width of 60 give 115.
  if (XRMin - MajorTickSize - 10 - labelWidth < MinUsedx)
    MinUsedx = XRMin - MajorTickSize - 10 - labelWidth;
  if (bTightXFrame) {
    MinUsedx = XRMin - 5;
    MaxUsedx = XRMax + 5;
  }

  DC.RestorePen();
  DC.RestoreBrush();
  DC.RestoreFont();
  platform::MetafileHandle mf = rec.Close();
  bool result = false;
  if (mf != nullptr) {
    // A metafile that the plot does not own is replaced without being deleted.
    if (OwnMetaFile) platform::DeleteMetafile(hMetaFile);
    hMetaFile = mf;
    OwnMetaFile = true;
    result = true;
  }
  // With both ranges fixed SetAbbildungsmatrix would return without a change, so a second pass is
  // made only if one range is automatic.
  if (mayRescale && RescaleNecessary == 1 && (!ExternXRange || !ExternYRange)) {
    Rescale();
    return MakeMetaFileOnce(false);
  }
  return result;
}

// Draws the ticks and their labels and hands back the width of the widest y label, which the
// caller needs for the y title and the used area.
void CWINPlot::DrawMetaFileAxes(PlotDC& DC, int* labelWidth) {
  char label[kLabelBufferLen];

  // x axis: major ticks with labels, then minor ticks.
  const bool xLog = bXaxisInLog || bPlotXLinDataInLogScale;
  // Linear data on a logarithmic axis need their ticks computed in decades and turned back before
  // the mapping: a range 1..1000 is passed as 0..3, and the tick 2 is drawn at RToX(100). With
  // bXaxisInLog alone the tick values are used as they are.
  const bool xLinAsLog = bPlotXLinDataInLogScale;
  auto xTicks = [&](int major) {
    // ComputeTicks gets this setting through a member, not an argument, so it is put back to 0
    // after the call. The returned pointer owns the tick vector.
    TmpLogTicks = xLog ? 1 : 0;
    CVector* ticks = nullptr;
    if (xLinAsLog)
      ComputeTicks(major, float(std::log10(double(RMin))), float(std::log10(double(RMax))),
                   &ticks);
    else
      ComputeTicks(major, RMin, RMax, &ticks);
    TmpLogTicks = 0;
    return std::unique_ptr<CVector>(ticks);
  };
  for (int major = 1; major >= 0; --major) {
    std::unique_ptr<CVector> ticks = xTicks(major);
    const int len = major ? MajorTickSize : MinorTickSize;
    for (unsigned i = 0; i < ticks->GetSize(); ++i) {
      float t = ticks->pData[i];
      int X = xLinAsLog ? RToX(float(std::pow(10.0, double(t)))) : RToX(t);
      if (!bTightBottomAxis) {
        DC.MoveTo(X, YODMin);
        DC.LineTo(X, YODMin + len);
        if (major) {
          int n = xLinAsLog ? ticks->WriteInStringpow10(i, label, kLabelBufferLen, 1.0f)
                            : ticks->WriteInString(i, label, kLabelBufferLen, 1.0f);
          // Nothing written means an empty label; otherwise the text of the tick before would
          // appear again.
          if (n == 0) label[0] = '\0';
          if (!bNoAxisScaleLabels)
            DC.TextOut(X, YODMin + MajorTickSize + TickLabelTickDistance, label);
        }
      }
      // Ticks at the top point out of the frame, and the bidirectional option adds the part inside
      // it.
      if (TicksOnAllSides) {
        DC.MoveTo(X, YODMax);
        DC.LineTo(X, YODMax - len);
        if (bBidirectionalTopTicks) {
          DC.MoveTo(X, YODMax);
          DC.LineTo(X, YODMax + len);
        }
      }
    }
  }

  // y axis.
  *labelWidth = 0;
  // A tight x frame has no y ticks or labels; the width of 0 set above then tells DrawAxisTexts to
  // leave no room for them.
  if (bTightXFrame) return;
  const bool yLog = bYaxisInLog || bPlotYLinDataInLogScale;
  const bool yLinAsLog = bPlotYLinDataInLogScale;
  auto yTicks = [&](int major) {
    TmpLogTicks = yLog ? 1 : 0;
    CVector* ticks = nullptr;
    if (yLinAsLog)
      ComputeTicks(major, float(std::log10(double(ODMin))), float(std::log10(double(ODMax))),
                   &ticks);
    else
      ComputeTicks(major, ODMin, ODMax, &ticks);
    TmpLogTicks = 0;
    return std::unique_ptr<CVector>(ticks);
  };
  DC.SetTextAlign(TA::Right | TA::Baseline);
  {
    std::unique_ptr<CVector> ticks = yTicks(1);
    for (unsigned i = 0; i < ticks->GetSize(); ++i) {
      float t = ticks->pData[i];
      int Y = yLinAsLog ? ODToY(float(std::pow(10.0, double(t)))) : ODToY(t);
      DC.MoveTo(XRMin, Y);
      DC.LineTo(XRMin - MajorTickSize, Y);
      int n = yLinAsLog ? ticks->WriteInStringpow10(i, label, kLabelBufferLen, YLabelScaleFactor)
                        : ticks->WriteInString(i, label, kLabelBufferLen, YLabelScaleFactor);
      if (n == 0) label[0] = '\0';
      // The width is an estimate of nHeight per character, not a measurement: "-500" at a height
      // of 20 counts as 80. It is taken even when the labels are not drawn.
      int w = int(std::strlen(label)) * nHeight;
      if (w > *labelWidth) *labelWidth = w;
      if (!bNoAxisScaleLabels)
        DC.TextOut(XRMin - MajorTickSize - TickLabelTickDistance, Y + nHeight / 3, label);
      if (TicksOnAllSides) {
        DC.MoveTo(XRMax, Y);
        DC.LineTo(XRMax + MajorTickSize, Y);
        if (bTwoSidedYLabels && !bNoAxisScaleLabels) {
          // The right-hand labels start at the ticks and need left alignment; right alignment is
          // set again for the next label on the left.
          DC.SetTextAlign(TA::Left | TA::Baseline);
          DC.TextOut(XRMax + MajorTickSize + TickLabelTickDistance, Y + nHeight / 3, label);
          DC.SetTextAlign(TA::Right | TA::Baseline);
        }
      }
    }
  }
  {
    std::unique_ptr<CVector> ticks = yTicks(0);
    for (unsigned i = 0; i < ticks->GetSize(); ++i) {
      float t = ticks->pData[i];
      int Y = yLinAsLog ? ODToY(float(std::pow(10.0, double(t)))) : ODToY(t);
      DC.MoveTo(XRMin, Y);
      DC.LineTo(XRMin - MinorTickSize, Y);
      if (TicksOnAllSides) {
        DC.MoveTo(XRMax, Y);
        DC.LineTo(XRMax + MinorTickSize, Y);
      }
    }
  }
}

// Builds the bar from overlapping bands, bottom to top. With YODMin 900 and YODMax 100 there are
// 81 bands whose centres run from 890 to 110 in steps of 9.75; the last one is stretched to the
// top line.
void CWINPlot::DrawColorDensityBar(PlotDC& DC) {
  const int w = kColorBarHalfWidth;
  const int x0 = XRMax + ColorDensityBarXOffset;
  int n = int(std::floor(double(YODMin - YODMax) / kColorBarBandSpacing)) + 1;
  // A frame lower than 10 units gives one band, and the position formula would divide by n - 1 =
  // 0.
  if (n == 1) n = 2;
  for (int i = 1; i <= n; ++i) {
    platform::Color c = CalculateRelativeColorFromMap(float(i) / float(n));
    int yi = (YODMin - w) +
             int(std::floor(double(i - 1) / double(n - 1) * double(YODMax - YODMin + 2 * w)));
    // The pen has the colour of the brush so that no outlines show between the bands.
    DC.SelectObject(platform::SolidPen(c));
    DC.SelectObject(platform::SolidBrush(c));
    if (i == n)
      DC.Rectangle(x0, YODMax, x0 + 2 * w + 1, yi + w / 2);
    else
      DC.Rectangle(x0, yi - w / 2, x0 + 2 * w + 1, yi + w / 2);
  }
  // The outline is drawn with lines because Rectangle would fill the bar with the last band's
  // colour.
  DC.SelectStockObject(platform::BlackPen());
  DC.MoveTo(x0 - 1, YODMin - 1);
  DC.LineTo(x0 + 2 * w, YODMin - 1);
  DC.LineTo(x0 + 2 * w, YODMax);
  DC.LineTo(x0 - 1, YODMax);
  DC.LineTo(x0 - 1, YODMin - 1);

  if (bWithColorDensityBarLabels) {
    DC.SetTextAlign(TA::Left | TA::Baseline);
    int x = x0 + TickLabelTickDistance + 2 * w + captionxoffset + ColorDensityBarLabelsXOffset;
    DC.TextOut(x, YODMin + nHeight / 3, ColorBarMinLabel);
    DC.TextOut(x, YODMax + nHeight / 3, ColorBarMaxLabel);
  }
  if (bWithColorDensityBarCaption) {
    DC.SetTextAlign(TA::Left | TA::Baseline);
    DC.TextOut(XRMax + ColorDensityBarXOffset + ColorDensityBarCaptionXOffset,
               YODMax - nHeight / 3 + ColorDensityBarCaptionYOffset, ColorBarCaption);
  }
  if (bWithColorDensityTicks) {
    TmpLogTicks = 0;
    const float low = bColorDensityFixRange ? fColorDensityColorMin : 0.0f;
    const float high = bColorDensityFixRange ? fColorDensityColorMax : ColorDensityScale;
    char label[kLabelBufferLen];
    DC.SetTextAlign(TA::Left | TA::Baseline);
    for (int major = 1; major >= 0; --major) {
      CVector* raw = nullptr;
      ComputeTicks(major, low, high, &raw);
      std::unique_ptr<CVector> ticks(raw);
      const int len = major ? MajorTickSize : MinorTickSize;
      for (unsigned i = 0; i < ticks->GetSize(); ++i) {
        float t = ticks->pData[i];
        // Places low at YODMin and high at YODMax: with 0..4 on 900 and 100, the tick 1 is drawn
        // at 700.
        int Y = CanvasInt(YODMin - double(YODMin - YODMax) * (t - low) / (high - low));
        DC.MoveTo(x0 + 2 * w, Y);
        DC.LineTo(x0 + 2 * w + len, Y);
        if (major) {
          if (ticks->WriteInString(i, label, kLabelBufferLen, YLabelScaleFactor) == 0)
            label[0] = '\0';
          DC.TextOut(x0 + 2 * w + MajorTickSize + TickLabelTickDistance, Y + nHeight / 3, label);
        }
      }
    }
  }
}

void CWINPlot::DrawAxisTexts(PlotDC& DC, int labelWidth) {
  DC.SelectObject(hXLabelFont);
  DC.SetTextAlign(TA::Center | TA::Top);
  if (withxlabel && !bTightBottomAxis)
    DC.TextOut(CanvasInt(XRMin + 0.5 * (XRMax - XRMin)),
               YODMin + MajorTickSize + nHeight + TickLabelTickDistance + xlabeloffset, xlabel);
  // The y title stands beside the tick labels, which end TickLabelTickDistance before the ticks,
  // so that it covers none of their characters (such as the minus sign of "-500").
  const int yLabelX = XRMin - labelWidth / 2 - MajorTickSize -
                      (labelWidth > 0 ? TickLabelTickDistance : 0) - ylabeloffset;
  // These two texts end at yLabelX and use the x title's font, which is still selected.
  if (withyaxisminlabel || withyaxismaxlabel) {
    DC.SetTextAlign(TA::Right | TA::Baseline);
    if (withyaxisminlabel) DC.TextOut(yLabelX, YODMin, yaxisminlabel);
    if (withyaxismaxlabel) DC.TextOut(yLabelX, YODMax, yaxismaxlabel);
  }
  if (withylabel) {
    DC.SetTextAlign(TA::Center | TA::Bottom);
    DC.SelectObject(hYLabelFont);
    DC.TextOut(yLabelX, CanvasInt(YODMin + 0.5 * (YODMax - YODMin)), ylabel);
    DC.SetTextAlign(TA::Center | TA::Top);
  }
  if (withcaption) {
    DC.SetTextAlign(TA::Center | TA::Top);
    DC.SelectObject(hCaptionFont);
    // A positive captionxoffset moves the caption left, a positive captionyoffset moves it down
    // towards the frame.
    DC.TextOut(CanvasInt(XRMin + 0.5 * (XRMax - XRMin) - captionxoffset),
               YODMax - nCaptionHeight - TickLabelTickDistance + captionyoffset, caption);
  }
}
