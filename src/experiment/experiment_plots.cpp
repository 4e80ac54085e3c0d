// The two plots of every experiment: the rectangles of all experiments on the 1000-unit frame
// scale (one row, or two rows when there are many), the data plot (points, error bars, excluded
// points) and the residual plot below it, set up for the kind of data, and their metafiles.
#include <cmath>
#include <cstdio>

#include "experiment/experiment.h"
#include "experiment/owned_objects.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "plot/winplot.h"
#include "shell/state.h"

// Deletes both plots and clears the pointers, so a second call does nothing and the null tests in
// the frame and update methods hold. MakePlot calls it before it builds a new pair.
void ExperimentDisplay::ReleasePlots() {
  delete pDataPlot;
  pDataPlot = nullptr;
  delete pResPlot;
  pResPlot = nullptr;
}

namespace experiment_storage {

// Passes curve and limits on unchanged, so the caller must supply the 0-based plot position and
// 0-based point indices, as UpdateResMF does by subtracting 1. Without a residual plot the call
// does nothing.
void LoadResidualIndexLimits(CExperiment& x, int curve, int lo, int hi) {
  if (x.pResPlot) x.pResPlot->LoadIndexLimits(curve, lo, hi);
}

}  // namespace experiment_storage

namespace {

constexpr int kStackedFrom = 4;              // experiments from which two rows are used
constexpr int kLineDrawnSets = 50;           // interference sets beyond this are drawn as lines
constexpr platform::Color kExcludedColor = 0xC8C8C8;
constexpr int kExcludedSize = 3;
constexpr float kTitrationLabelScale = 0.001f;  // cal/mol shown as kcal/mol
constexpr const char* kRadiusLabel = "radius [cm]";

// TITRATION is not in this list: it shares the filled-circle symbols of these kinds but gets
// neither their log axes nor their abscissa label. A kind added here also needs a row in
// kIsothermLabels, or its plot has no y label.
bool IsIsothermKind(DATATYPE d) {
  switch (d) {
    case SWISOTHERMDATA:
    case MWISOTHERMDATA:
    case PPOPISOTHERM:
    case GILBERTSWFASTISO:
    case GILBERTPOPISO:
    case SURFTITRATION:
    case SURFCOMPISOTHERM:
    case ANISOTROPISOTHERM:
    case FLUORQUENCHISOTHERM:
    case SWCOMPLEXISOTHERM:
    case SIGFRACTCOMPLEXISOTHERM:
      return true;
    default:
      return false;
  }
}

// Y labels of the isotherm kinds, which take the abscissa rule for their x label.
struct KindLabel {
  DATATYPE type;
  const char* ylabel;
};
constexpr KindLabel kIsothermLabels[] = {
    {SWISOTHERMDATA, "sw isotherm [S]"},
    {MWISOTHERMDATA, "Mw isotherm"},
    {PPOPISOTHERM, "partial conc. isotherm"},
    {GILBERTSWFASTISO, "EPT fast sw isotherm"},
    {GILBERTPOPISO, "EPT partial conc. isotherm"},
    {SURFTITRATION, "surface binding "},
    {SURFCOMPISOTHERM, "surface binding signal"},
    {ANISOTROPISOTHERM, "anisotropy signal"},
    {FLUORQUENCHISOTHERM, "spectroscopy signal"},
    {SWCOMPLEXISOTHERM, "sw all complexes isotherm"},
    {SIGFRACTCOMPLEXISOTHERM, "signal fract. complexes isotherm"},
};

// Titration direction texts; the first set flag wins.
const char* TitrationLabel(const CExperiment& x) {
  // Each row pairs a pointer to a bool member with its text, so row order is the precedence when
  // more than one flag is set.
  const struct {
    bool CExperiment::*flag;
    const char* text;
  } table[] = {
      {&CExperiment::bITCTitrateBintoA, "heat B into A [kcal/mol]"},
      {&CExperiment::bITCTitrateAintoB, "heat A into B [kcal/mol]"},
      {&CExperiment::bITCTitrateBCintoAC, "heat B+C into A+C [kcal/mol]"},
      {&CExperiment::bITCTitrateBintoAC, "heat B into A+C [kcal/mol]"},
      {&CExperiment::bITCTitrateACintoB, "heat A+C into B [kcal/mol]"},
      {&CExperiment::bITCTitrateAintoBC, "heat A into B+C [kcal/mol]"},
      {&CExperiment::bITCTitrateBCintoA, "heat B+C into A [kcal/mol]"},
      {&CExperiment::bITCTitrateCintoAB, "heat C into A+B [kcal/mol]"},
      {&CExperiment::bITCTitrateABintoC, "heat A+B into C [kcal/mol]"},
      {&CExperiment::bITCTitrateCintoA, "heat C into A [kcal/mol]"},
      {&CExperiment::bITCTitrateAintoC, "heat A into C [kcal/mol]"},
      {&CExperiment::bITCTitrateBintoC, "heat B into C [kcal/mol]"},
      {&CExperiment::bITCTitrateCintoB, "heat C into B [kcal/mol]"},
  };
  for (const auto& row : table)
    if (x.*row.flag) return row.text;
  // With no direction flag set the result is null, and MakePlot then sets no y label.
  return nullptr;
}

// A takes precedence over B and B over C. Null means no abscissa flag is set, and the caller then
// leaves the x label alone.
const char* AbscissaLabel(const CExperiment& x) {
  if (x.bAIsAbzissa) return "cA [M]";
  if (x.bBIsAbzissa) return "cB [M]";
  if (x.bCIsAbzissa) return "cC [M]";
  return nullptr;
}

// The gap between data and residual plot depends on the linked-scale flag, so changing that flag
// moves the frames the next time they are calculated.
int VerticalGap() {
  return CExperiment::bResidualsLinkScaletoDataPlot ? CExperiment::AllXVerticalDistAlt
                                                    : CExperiment::AllXVerticalDist;
}

// Height of the data plot in a band of the given height.
int DataHeight(int band) {
  // The band less the gap is split q : 1 between data and residuals. With a band of 500, a gap of
  // 20 and q = 2, the data plot gets 480 * 2 / 3 = 320 units and 160 remain for the residuals. The
  // result is a height, not a coordinate.
  const float q = CExperiment::DataToResRatio;
  return static_cast<int>(std::floor(static_cast<float>(band - VerticalGap()) * q / (q + 1.0f)));
}

// Left and right edge of position e of n in a row over L .. R.
void RowEdges(int e, int n, int* left, int* right) {
  // Positions count from 1. For L = 0, R = 1000, n = 2 and a spacing of 20, position 1 spans 0 to
  // 490 and position 2 spans 510 to 1000.
  const int L = CExperiment::AllXFrameLeft, R = CExperiment::AllXFrameRight;
  const int halfSpacing = CExperiment::AllXFrameHorSpacing / 2;
  // The width is held in single precision, the product with the position is not.
  const float w = static_cast<float>(R - L) / static_cast<float>(n);
  *right = static_cast<int>(std::floor(e * static_cast<double>(w))) + L;
  *left = static_cast<int>(std::floor((e - 1) * static_cast<double>(w))) + L;
  // Only edges facing a neighbour give up half the spacing; the outer edges of the row stay on L
  // and R.
  if (e < n) *right -= halfSpacing;
  if (e > 1) *left += halfSpacing;
}

// Log flags of the data plot of an isotherm kind.
void SetIsothermDataLogFlags(CExperiment& x) {
  CWINPlot* p = x.pDataPlot;
  if (x.bPlotIsothermInLogUnits) {
    p->SwitchPlotXlindataaslogON();
    p->SetAbbildungsmatrix();
    // Only these two kinds also get a logarithmic y axis; the other isotherm kinds change the x
    // axis alone.
    if (x.DataType == PPOPISOTHERM || x.DataType == GILBERTPOPISO) {
      p->SwitchPlotYlindataaslogON();
      p->AbszissaFromZero = 0;
      p->SetAbbildungsmatrix();
    }
  } else {
    p->SwitchPlotXlindataaslogOFF();
    p->SetAbbildungsmatrix();
  }
}

}  // namespace

// Works out this experiment's rectangles from nExperiments, iExperimentNumber and the shared
// layout values, and stores them in the record's frame fields. It does not touch the plots: the
// callers hand the fields to SetFrame. With no experiments the fields keep their values.
void CExperiment::CalculateXFrame() {
  const int N = nExperiments;
  if (N == 0) return;
  const int e = iExperimentNumber;
  const int T = AllXFrameTop, B = AllXFrameBottom, P = AllXVerticalPlotDist;
  const int V = VerticalGap();
  if (!bShowStacked || N < kStackedFrom) {
    RowEdges(e, N, &XFrameLeft, &XFrameRight);
    XDataFrameTop = T;
    XResFrameBottom = B;
    const int h = DataHeight(B - T);
    XDataFrameBottom = h;
    XResFrameTop = h + V;
  } else {
    // The upper row takes the extra experiment when N is odd: N = 5 gives 3 above and 2 below.
    const int u = (N + 1) / 2;  // ceil(N / 2)
    // m1 is the bottom of the upper row and m2 the top of the lower one, with P units between
    // them. For T = 0, B = 1000 and P = 40 they are 480 and 520.
    const int m1 = static_cast<int>(std::floor((B - T - P) * 0.5)) + T;
    const int m2 = static_cast<int>(std::floor((B - T + P) * 0.5)) + T;
    if (e <= u) {
      RowEdges(e, u, &XFrameLeft, &XFrameRight);
      XDataFrameTop = T;
      XResFrameBottom = m1;
      const int h = DataHeight(m1 - T);
      XDataFrameBottom = h;
      XResFrameTop = h + V;
    } else {
      // k is the position within the lower row, whose width is divided by its own count N - u.
      // With N = 5, experiment 4 has k = 1 and takes half the row, while those above take a third
      // each. The tests against N and u + 1 below pick out the last and the first experiment of
      // this row.
      const int k = e - u;
      const int L = AllXFrameLeft, R = AllXFrameRight;
      const int halfSpacing = AllXFrameHorSpacing / 2;
      const float w = static_cast<float>(R - L) / static_cast<float>(N - u);
      XFrameRight = static_cast<int>(std::floor(k * static_cast<double>(w))) + L;
      if (e < N) XFrameRight -= halfSpacing;
      XFrameLeft = static_cast<int>(std::floor((k - 1) * static_cast<double>(w))) + L;
      if (e > u + 1) XFrameLeft += halfSpacing;
      XDataFrameTop = m2;
      XResFrameBottom = B;
      const int h = DataHeight(B - m2);
      XDataFrameBottom = m2 + h;
      XResFrameTop = m2 + h + V;
    }
  }
}

// Gives the data plot the whole height, from the data top down to the residual bottom. The
// residual plot keeps its old frame and metafile, so SetBothFrames is what brings back the split
// view. The frame fields are recalculated even when there are no plots.
void CExperiment::SetDataFrameOnly() {
  CalculateXFrame();
  if (!pDataPlot || !pResPlot) return;
  pDataPlot->SetFrame(XDataFrameTop, XFrameLeft, XResFrameBottom, XFrameRight);
  pDataPlot->MakeMetaFile();
}

// The counterpart of SetDataFrameOnly: the residual plot takes the full height and the data plot
// is left as it was.
void CExperiment::SetResFrameOnly() {
  CalculateXFrame();
  if (!pDataPlot || !pResPlot) return;
  pResPlot->SetFrame(XDataFrameTop, XFrameLeft, XResFrameBottom, XFrameRight);
  pResPlot->MakeMetaFile();
}

// Both frames are set before either metafile is made, each from the freshly calculated fields.
// This also undoes the single-plot and single-experiment views.
void CExperiment::SetBothFrames() {
  CalculateXFrame();
  if (!pDataPlot || !pResPlot) return;
  pDataPlot->SetFrame(XDataFrameTop, XFrameLeft, XDataFrameBottom, XFrameRight);
  pResPlot->SetFrame(XResFrameTop, XFrameLeft, XResFrameBottom, XFrameRight);
  pDataPlot->MakeMetaFile();
  pResPlot->MakeMetaFile();
}

// Restores only this record's place in the shared layout; the other experiments are not redrawn
// here.
void CExperiment::RescaleToShowAllExperiments() { SetBothFrames(); }

// Bypasses CalculateXFrame and writes the full width and height into this record's frame fields,
// as if it were the only experiment. The other records keep their rectangles, and the next
// CalculateXFrame on this record replaces these values.
void CExperiment::RescaleToShowThisExperimentOnly() {
  if (!pDataPlot || !pResPlot) return;
  const int T = AllXFrameTop, B = AllXFrameBottom, V = VerticalGap();
  XFrameRight = AllXFrameRight;
  XFrameLeft = AllXFrameLeft;
  XDataFrameTop = T;
  XResFrameBottom = B;
  const int h = DataHeight(B - T);
  XDataFrameBottom = h;
  XResFrameTop = h + V;
  pDataPlot->SetFrame(XDataFrameTop, XFrameLeft, XDataFrameBottom, XFrameRight);
  pResPlot->SetFrame(XResFrameTop, XFrameLeft, XResFrameBottom, XFrameRight);
  pDataPlot->MakeMetaFile();
  pResPlot->MakeMetaFile();
}

// Builds a new pair of plots from the curves of all sets, then applies symbols, labels and axis
// flags by data type. It makes no MakeMetaFile call itself; UpdateDataMF and UpdateResMF do that.
// Without curves it returns before the release, so existing plots survive.
void CExperiment::MakePlot() {
  if (!ppCurves || NFILES < 1 || !ppCurves[1]) return;
  ReleasePlots();
  pDataPlot = new CWINPlot();
  pResPlot = new CWINPlot();
  CWINPlot& data = *pDataPlot;
  CWINPlot& res = *pResPlot;
  CalculateXFrame();
  data.SetFrame(XDataFrameTop, XFrameLeft, XDataFrameBottom, XFrameRight);
  res.SetFrame(XResFrameTop, XFrameLeft, XResFrameBottom, XFrameRight);
  if (bResidualsLinkScaletoDataPlot) {
    data.bTightBottomAxis = true;
    res.bTightTopAxis = true;
    res.bBidirectionalTopTicks = true;
  }

  for (int i = 1; i <= NFILES; ++i) {
    // Curves are added in the order given by CTIMEORDER, so curve k belongs to set CTIMEORDER[k +
    // 1], not to set k + 1. If CTIMEORDER[1] is 3, set 3 becomes curve 0. UpdateResMF relies on
    // the same mapping for its index limits. Colours follow the plot position too.
    const int f = CTIMEORDER[i];
    const int k = i - 1;
    const platform::Color color = XPGetCurveColor(i, NFILES);
    data.AddCurveInBatch(ppCurves[f]);
    data.SetSymbol(k, FULLCIRCLE);
    res.AddCurveInBatch(ppResCurves[f]);
    res.SetSymbol(k, LINE);
    data.SetCurveColor(k, color);
    res.SetCurveColor(k, color);
    if (bWeightWithDataConfidenceLimit && ppADataConfidenceLimitUp && ppADataConfidenceLimitDown) {
      data.AddUpErrorBars(k, ppADataConfidenceLimitUp[f], NDAT[f]);
      data.AddDownErrorBars(k, ppADataConfidenceLimitDown[f], NDAT[f]);
    }
  }
  // The residual scale is taken before the excluded points are loaded.
  res.Rescale();

  // The mask is passed with the length of data set 1, so it must cover that set's points.
  if (bSomeIsothermDataPointsExcluded && piMaskExcludedIsothermDataPoints) {
    data.LoadExcludedPointMask(piMaskExcludedIsothermDataPoints, NDAT[1], CROSS, kExcludedColor,
                               kExcludedSize);
    res.LoadExcludedPointMask(piMaskExcludedIsothermDataPoints, NDAT[1], CROSS, kExcludedColor,
                              kExcludedSize);
    data.bDontScaleExcluded = false;
    res.bDontScaleExcluded = true;
  }

  // Reference curves go in after all data curves, which therefore keep indices 0 .. NFILES - 1.
  if (DataType == INTENSITY && ppCurvesRef) {
    for (int i = 1; i <= NFILES; ++i) {
      const int f = CTIMEORDER[i];
      if (!ppCurvesRef[f]) continue;
      data.AddCurveInBatch(ppCurvesRef[f]);
      // The index comes from the curve count because sets without a reference are skipped. With
      // three sets and no reference at position 2, position 3 gets curve 4, not 5.
      const int k = data.GetKurvenZahl() - 1;
      data.SetSymbol(k, SYMPOINT);
      data.SetCurveColor(k, XPGetCurveColor(i, NFILES));
    }
  }
  // Rescaling waits until the reference curves are in, so that they are among the curves it works
  // on.
  data.Rescale();

  if (DataType == INTERFERENCE) {
    data.SetSymbolSize(0);
    if (NFILES > kLineDrawnSets)
      for (int k = 0; k < NFILES; ++k) data.SetSymbol(k, LINE);
  } else if (IsIsothermKind(DataType) || DataType == TITRATION) {
    // Replaces the LINE symbol given to the residual curves above, so that these sparse data show
    // as points in both plots.
    for (int k = 0; k < data.GetKurvenZahl(); ++k) data.SetSymbol(k, FULLCIRCLE);
    for (int k = 0; k < res.GetKurvenZahl(); ++k) res.SetSymbol(k, FULLCIRCLE);
    const int size = DataType == TITRATION && bITCwasSIM ? 2 : 5;
    data.SetSymbolSize(size);
    res.SetSymbolSize(size);
  } else {
    data.SetSymbolSize(2);
  }

  // The abscissa of scans and titrations (the radius, the molar ratio) is named under the
  // residual plot, which carries its scale.
  switch (DataType) {
    case ABSORBANCE: {
      char label[64];
      // Without pAllParams the label reads OD0.
      const int wavelength = pAllParams ? FloorToInt(pAllParams[1].Wavelength) : 0;
      std::snprintf(label, sizeof label, "absorbance [OD%d]", wavelength);
      data.SetYLabel(label);
      res.SetXLabel(kRadiusLabel);
      break;
    }
    case INTERFERENCE:
      data.SetYLabel("fringes");
      res.SetXLabel(kRadiusLabel);
      break;
    case INTENSITY:
    case FLUORESCENCEDATA:
      data.SetYLabel("intensity");
      res.SetXLabel(kRadiusLabel);
      break;
    case ELECTROPHORESISDATA:
      data.SetYLabel("intensity");
      break;
    case AUTOCORRELATIONFCT:
      data.SetYLabel(bIsFieldACF ? "g(1) field autocorrelation fct"
                                 : "g(2)-1 intensity autocorrelation fct");
      break;
    case TITRATION:
      if (const char* label = TitrationLabel(*this)) data.SetYLabel(label);
      res.SetXLabel("molar ratio");
      data.SetYLabelScaleFactor(kTitrationLabelScale);
      res.SetYLabelScaleFactor(kTitrationLabelScale);
      break;
    default:
      // A type missing from the table gets no labels. Unlike for scans and titrations, the x label
      // goes on the data plot.
      for (const KindLabel& kl : kIsothermLabels) {
        if (kl.type != DataType) continue;
        data.SetYLabel(kl.ylabel);
        if (const char* xl = AbscissaLabel(*this)) data.SetXLabel(xl);
      }
      if (DataType == PPOPISOTHERM) data.nLineLegend = NFILES;
      break;
  }

  if (IsIsothermKind(DataType)) {
    SetIsothermDataLogFlags(*this);
    if (bPlotIsothermInLogUnits) {
      res.SwitchPlotXlindataaslogON();
    } else {
      res.SwitchPlotXlindataaslogOFF();
    }
    res.SetAbbildungsmatrix();
    data.bNoXBackTrack = true;
    res.bNoXBackTrack = true;
    // This is a toggle, so it must run once per plot object. It does here because both plots are
    // new; UpdateResMF repeats the log flags but not this call.
    res.ToggleLine();
  }

  data.SetupTRButton_i(iExperimentNumber);
}

// The log flags are applied again before rescaling, so a change of bPlotIsothermInLogUnits since
// MakePlot takes effect in the new scale and metafile.
void CExperiment::UpdateDataMF(bool rescale) {
  if (!pDataPlot) return;
  if (IsIsothermKind(DataType)) SetIsothermDataLogFlags(*this);
  if (rescale) pDataPlot->Rescale();
  pDataPlot->MakeMetaFile();
}

// The residuals at the largest deviations lie inside their frame, not on its lines.
constexpr bool kResidualMargins = true;

// Refills ppARes as data minus fit, so the fit arrays must be current. The range comes from the
// first case that applies: all points when a fitting limit is 0, then the stretch limits, the
// boundary-model limits, and the ordinary fit limits. Points outside the chosen range keep their
// earlier residuals.
void CExperiment::UpdateResMF(bool rescale) {
  if (!pResPlot || NFILES == 0) return;
  CWINPlot& res = *pResPlot;
  if (IsIsothermKind(DataType)) {
    if (bPlotIsothermInLogUnits) {
      res.SwitchPlotXlindataaslogON();
    } else {
      res.SwitchPlotXlindataaslogOFF();
    }
    res.SetAbbildungsmatrix();
    if (rescale) {
      if (bResidualsLinkScaletoDataPlot && pDataPlot) {
        res.SetXAutoYRange(pDataPlot->GetRMin(), pDataPlot->GetRMax(), kResidualMargins);
      } else if (bPlotIsothermInLogUnits) {
        res.SetXAutoYRange(IsothermLogCMin, IsothermLogCMax, kResidualMargins);
      } else {
        res.SetXAutoYRange(IsothermCMin, IsothermCMax, kResidualMargins);
      }
    }
  }

  // A limit of 0 counts as not set: every point gets a residual and no index limits are loaded.
  if (FitLeftLim == 0 || FitRightLim == 0) {
    for (int i = 1; i <= NFILES; ++i)
      for (int j = 1; j <= NDAT[i]; ++j) ppARes[i][j] = ppAData[i][j] - ppAFit[i][j];
    if (rescale) res.Rescale();
    res.MakeMetaFile();
    return;
  }

  if (bCorrectRotorStretchTI && pStretchFitLeftLimInd && pStretchFitRightLimInd) {
    for (int f = 1; f <= NFILES; ++f)
      for (int j = std::max(pStretchFitLeftLimInd[f], 1); j <= std::min(pStretchFitRightLimInd[f], NDAT[f]); ++j)
        ppARes[f][j] = ppAData[f][j] - ppAFit[f][j];
    // The residual loop above can run by set number, but this one runs by plot position because
    // the plot knows curves only in that order. Limits change from 1-based to 0-based, so 12 ..
    // 240 is loaded as 11 .. 239.
    for (int i = 1; i <= NFILES; ++i) {
      const int f = CTIMEORDER[i];
      res.LoadIndexLimits(i - 1, pStretchFitLeftLimInd[f] - 1, pStretchFitRightLimInd[f] - 1);
    }
  } else if (bVelBoundSlope && iVelBoundMin && iVelBoundMax && iVelBoundVisible) {
    for (int f = 1; f <= NFILES; ++f)
      for (int j = std::max(iVelBoundMin[f], 1); j <= std::min(iVelBoundMax[f], NDAT[f]); ++j)
        ppARes[f][j] = iVelBoundVisible[f] ? ppAData[f][j] - ppAFit[f][j] : 0.0f;
    // Hidden scans have zeros in this range rather than their real deviations, and their index
    // limits are loaded all the same.
    for (int i = 1; i <= NFILES; ++i) {
      const int f = CTIMEORDER[i];
      res.LoadIndexLimits(i - 1, iVelBoundMin[f] - 1, iVelBoundMax[f] - 1);
    }
  } else if (pFitLeftLimInd && pFitRightLimInd) {
    for (int f = 1; f <= NFILES; ++f) {
      // An index below 1 means the set has no usable limit. It is skipped here and in the loop
      // below, so both its residuals and its loaded limits stay as they were.
      if (pFitLeftLimInd[f] < 1 || pFitRightLimInd[f] < 1) continue;
      for (int j = pFitLeftLimInd[f]; j <= std::min(pFitRightLimInd[f], NDAT[f]); ++j)
        ppARes[f][j] = ppAData[f][j] - ppAFit[f][j];
    }
    for (int i = 1; i <= NFILES; ++i) {
      const int f = CTIMEORDER[i];
      if (pFitLeftLimInd[f] > 0 && pFitRightLimInd[f] > 0)
        res.LoadIndexLimits(i - 1, pFitLeftLimInd[f] - 1, pFitRightLimInd[f] - 1);
    }
  }

  // This follows the residual loops because the y range is to be found from the new values. With
  // linked scales the x range is read from the data plot, so that plot should be rescaled first.
  if (rescale) {
    if (bResidualsLinkScaletoDataPlot && pDataPlot) {
      res.SetXAutoYRange(pDataPlot->GetRMin(), pDataPlot->GetRMax(), kResidualMargins);
    } else {
      // Stretched scans can reach past the right limit, so the axis is widened by the largest
      // stretch: 7.10 with a stretch of 0.02 ends at 7.12.
      const float right = bCorrectRotorStretchTI ? FitRightLim + fmaxStretch : FitRightLim;
      res.SetXAutoYRange(FitLeftLim, right, kResidualMargins);
    }
  }
  res.MakeMetaFile();
}

// Null when the plot has not been made, so callers must test the result; the same holds for
// GetResMetaFile.
platform::MetafileHandle CExperiment::GetDataMetaFile() const {
  return pDataPlot ? pDataPlot->GetHMetaFile() : nullptr;
}

platform::MetafileHandle CExperiment::GetResMetaFile() const {
  return pResPlot ? pResPlot->GetHMetaFile() : nullptr;
}

namespace {
// Applies to interference velocity data only; other experiments are left alone. A plot already at
// the requested value is skipped, which avoids making its metafile again. A value of 1 shows every
// point.
void SetDilution(CExperiment& x, int every) {
  if (x.ExperimentType != SEDVELOCITY || x.DataType != INTERFERENCE) return;
  for (CWINPlot* p : {x.pDataPlot, x.pResPlot}) {
    if (!p || p->iDiluteDisplayEveryNth == every) continue;
    p->iDiluteDisplayEveryNth = every;
    p->MakeMetaFile();
  }
}
}  // namespace

void CExperiment::SetDisplayOnlyEveryNthPoint() { SetDilution(*this, DILUTEDISPLAYEVERYNTH); }

void CExperiment::ResetDisplayOnlyEveryNthPoint() { SetDilution(*this, 1); }

// The frames of every experiment of the set made again from the layout of all (model/state.h).
static void SetAllExperimentFrames() {
  // Slots of the table may be empty, and the table itself may be absent, hence both tests.
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s)
    if (CExperiment* x = ppAllExperiments[s]) x->SetBothFrames();
}

// The full layout is saved only by a shrink that finds it unshrunk. A second shrink (the
// multi-wavelength model sets its plot up more than once) would save the shrunk bottom as the
// distribution frame's, which would turn that frame upside down over the residual axis.
void ShrinkExperimentPlotsForDistribution() {
  // With a full bottom of 1000 and a shrunk one of 600, the first call saves 1000; a second call
  // finds 600 and keeps the saved value.
  if (CExperiment::AllXFrameBottom != CONTINRESFRAMEBOTTOM) {
    CONTINFRAMEBOTTOM = CExperiment::AllXFrameBottom;
    CONTINFRAMELEFT = CExperiment::AllXFrameLeft;
    CONTINFRAMERIGHT = CExperiment::AllXFrameRight;
  }
  // The new bottom must be in place before the frames are made, because CalculateXFrame reads it
  // for every experiment.
  CExperiment::AllXFrameBottom = CONTINRESFRAMEBOTTOM;
  SetAllExperimentFrames();
}

// Puts back only the bottom, the one layout value the shrink changes. It takes whatever
// CONTINFRAMEBOTTOM holds, so a shrink should have saved the full layout first.
void ExpandExperimentPlots() {
  CExperiment::AllXFrameBottom = CONTINFRAMEBOTTOM;
  SetAllExperimentFrames();
}
