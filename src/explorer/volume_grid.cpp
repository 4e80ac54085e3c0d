// The concentration-volume explorer's cube and slices: the slice plot and its controls, the
// cube of log10 totals and its values (the template's model evaluated once over all points,
// in contiguous blocks on worker threads when threads are on; or the species table, or the
// relative signals and their titration derivative), one recorded picture per slice, the user
// trajectory, the coordinates of a slice point and the crop.
//
// - The computed values are kept apart from the shown ones: every redraw makes the shown values
//   afresh from them (crop, then difference), so redraws, crop and difference are idempotent and
//   switching the difference off restores the values exactly. A point cropped out (−1) stays −1
//   under the difference; a point whose reference was cropped out shows −1 too.
// - The slider is positioned after the number of slices is known (no division by zero).
#include <algorithm>
#include <cmath>
#include <memory>

#include "experiment/experiment.h"
#include "experiment/template_experiments.h"
#include "explorer/calculators.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "plot/state.h"

namespace {

using volume_math::kLogZero;
using volume_math::SliceMode;

// The bar's offset and the factor from molar to µM that the slider shows in the constant-[C] mode.
constexpr int kVolumeColourBarOffset = 50;
constexpr float kMicromolarFactor = 1000000.0f;

// Turns a stored log10 total back to molar: -6 gives 1e-6. The marker kLogZero has to be caught
// first, since 10 to the power 999999 overflows a float to infinity.
float LinearOf(float logValue) {
  return logValue == kLogZero ? 0.0f : std::pow(10.0f, logValue);
}

// Texts of a slice mode: the y axis, the slider's quantity and unit, and the factor from the
// linear slice value to the number displayed. Ratios have no unit and a factor of 1.
struct ModeLabels {
  const char* y;
  const char* slider;
  const char* unit;
  float factor;
};
// In the [B]/[A] mode B follows from A and the slice ratio, so the y axis carries C; the other
// modes keep B there. The constant-[C] case leaves the switch for the last return, which also
// serves as the default.
ModeLabels LabelsOf(SliceMode m) {
  switch (m) {
    case SliceMode::kCRatioA: return {"log10([B])", "[C]/[A] ratio", "", 1};
    case SliceMode::kCRatioB: return {"log10([B])", "[C]/[B] ratio", "", 1};
    case SliceMode::kBRatioA: return {"log10([C])", "[B]/[A] ratio", "", 1};
    case SliceMode::kC: break;
  }
  return {"log10([B])", "[C]", "uM", kMicromolarFactor};
}

}  // namespace

// The curve of the slice grid (views of its own copies of the grid).
struct CXConcVolumeIsotherm::Pictures {
  // The arrays are 1-based, so each holds one element more than the grid has points. The CVectors
  // look into x and y, and the curve holds pointers to the CVectors, so x and y must not be
  // resized once it is built. Members are destroyed in reverse order, which takes the curve down
  // before the data it refers to.
  std::vector<float> x, y;
  CVector vx, vy;
  std::unique_ptr<CCurve> grid;
};

// The reset to null lets this be called again, or before any picture exists, without a second
// delete.
void CXConcVolumeIsotherm::FreePictures() {
  delete pictures_;
  pictures_ = nullptr;
}

// ---- Coordinates ----

volume_math::SliceMode CXConcVolumeIsotherm::Mode() const {
  // The first flag set wins, in this order; with none set the slices hold [C] constant.
  if (bCRatioAisConstant) return SliceMode::kCRatioA;
  if (bCRatioBisConstant) return SliceMode::kCRatioB;
  if (bARatioBisConstant) return SliceMode::kBRatioA;
  return SliceMode::kC;
}

// The result points into pCiIso instead of copying it, so it must not be kept across
// MakeISOPPlot3d, which replaces that array. Before the array exists n is 0, and every slice then
// counts as one that does not exist.
volume_math::Slices CXConcVolumeIsotherm::CurrentSlices() const {
  return {Mode(), bfirstCvalueZero, pCiIso, pCiIso ? npp1dIsoC : 0};
}

// No caller in the program: the volume object's lookup of the third concentration of a slice.
float CXConcVolumeIsotherm::CalculateCmolarFromAandBmolar(float x, float y, int slice,
                                                          bool inLog) const {
  const volume_math::Slices s = CurrentSlices();
  // A zero first slice returns 0 in both the linear and the log form; kLogZero is not used here.
  if (s.firstZero && slice == 1) return 0;
  const double X = inLog ? std::pow(10.0, double(x)) : x, Y = inLog ? std::pow(10.0, double(y)) : y;
  const double t = volume_math::ThirdTotal(s, X, Y, slice);
  return inLog ? (t > 0 ? float(std::log10(t)) : 0.0f) : float(t);
}

// Takes log10 axis values and gives molar totals, not logs. Each output pointer may be null.
void CXConcVolumeIsotherm::CalculateABCmolarFromXandY(float x, float y, int slice, float* A,
                                                      float* B, float* C) const {
  double a, b, c;
  volume_math::TotalsOfPoint(CurrentSlices(), x, y, slice, &a, &b, &c);
  if (A) *A = float(a);
  if (B) *B = float(b);
  if (C) *C = float(c);
}

// Snaps the point to the nearest grid point before taking its totals, so that they belong to the
// signal read from the cube. Without a slice grid it returns early and leaves the outputs as they
// were.
void CXConcVolumeIsotherm::CalculateDiscreteABCmolarFromXandY(float x, float y, int slice,
                                                              float* A, float* B, float* C,
                                                              float* signal) const {
  const int n = npp1dIso;
  if (!pAiIso || !pBiIso || n < 1) return;
  // The x value is the same along a grid row and the y value changes along it. Every row's first
  // element therefore lists the x values, and the first row alone lists the y values.
  const int i = volume_math::NearestIndex(x, n, [&](int r) { return pAiIso[(r - 1) * n + 1]; });
  const int j = volume_math::NearestIndex(y, n, [&](int c) { return pBiIso[c]; });
  const int k = (i - 1) * n + j;
  double a, b, c;
  volume_math::TotalsOfPoint(CurrentSlices(), pAiIso[k], pBiIso[k], slice, &a, &b, &c);
  if (A) *A = float(a);
  if (B) *B = float(b);
  if (C) *C = float(c);
  // Slices lie one after another in the cube. With n = 3, i = 2 and j = 3, k is 6, and on slice 2
  // K is 6 + 9 = 15. An index outside the cube gives signal 0.
  const long K = k + long(slice - 1) * n * n;
  if (signal) *signal = pSigisoComp && K >= 1 && K <= npptheoIso3d ? pSigisoComp[K] : 0.0f;
}

// Gathers the current crop settings once and then writes -1 over each point that cannot be made.
// Other points keep their value, so the map must already hold the values to show. The three inputs
// are log10 totals with kLogZero for 0.
void CXConcVolumeIsotherm::CropIsoPVec3d(long n, const float* logA, const float* logB,
                                         const float* logC, float* map) const {
  volume_math::CropLimits lim;
  lim.titration = IsTitrationTemplate();
  lim.titrationType = SimITCtype;
  lim.cellVolume = pIsoTemplateXP ? pIsoTemplateXP->ITCcellvolume : 0;
  // The largest injected volume is a fraction of the cell volume: 0.2 of a 300 µl cell is 60 µl.
  // Without a template both volumes are 0.
  lim.maxInjectionVolume = SimITCtotinjfraction * lim.cellVolume;
  lim.minA = PPCropAMinMgml, lim.minB = PPCropBMinMgml, lim.minC = PPCropCMinMgml;
  lim.maxA = PPCropAMaxMgml, lim.maxB = PPCropBMaxMgml, lim.maxC = PPCropCMaxMgml;
  lim.minSignal = PPCropMinSig, lim.maxSignal = PPCropMaxSig;
  lim.extA = PPExtA, lim.extB = PPExtB, lim.extC = PPExtC, lim.pathlength = PPPathlength;
  lim.sampleVolume = PPSampleVolume;
  lim.massA = AssocMassA, lim.massB = AssocMassB, lim.massC = AssocMassC;
  for (long i = 1; i <= n; ++i)
    if (volume_math::CroppedOut(lim, logA[i], logB[i], logC[i])) map[i] = -1;
}

// ---- Picture ----

bool CXConcVolumeIsotherm::MakeISOPPlot3d(platform::AppWindow* w) {
  // The old plot goes first, because the grid arrays, the signal buffer and the curve handed to it
  // are freed and replaced further down.
  if (bShowISOPPlot || pISOPPlot3d) DeleteIsoPPlot3d(false);
  readOutLines.clear();
  const int N = npp1dIso, NC = std::max(npp1dIsoC, 1);
  fnpp1dIsoC = float(NC);
  // The starting slice is clamped to the last one: a single slice gives floor(1.0) + 1 = 2, which
  // becomes 1.
  currentHMetaFilenumber = int(std::floor(0.5 * NC + 0.5)) + 1;
  if (currentHMetaFilenumber > NC) currentHMetaFilenumber = NC;
  SetupSlider(w);
  SetupSelectionButtons(w);

  // Cube, slice grid and slice values.
  npptheoIso = N * N;
  // The product is formed in long, and the cube arrays below get one extra element because index 0
  // is unused. They are only zeroed here; RecalculateISOPPlot3d fills them.
  npptheoIso3d = long(npptheoIso) * NC;
  FreeCube();
  pAisoComp = new float[size_t(npptheoIso3d) + 1]();
  pBisoComp = new float[size_t(npptheoIso3d) + 1]();
  pCisoComp = new float[size_t(npptheoIso3d) + 1]();
  pSigisoComp = new float[size_t(npptheoIso3d) + 1]();
  delete[] pAiIso;
  delete[] pBiIso;
  delete[] pIsoSignal;
  pAiIso = new float[size_t(npptheoIso) + 1]();
  pBiIso = new float[size_t(npptheoIso) + 1]();
  pIsoSignal = new float[size_t(npptheoIso) + 1]();
  delete[] pCiIso;
  pCiIso = new float[size_t(NC) + 1]();

  FreePictures();
  pictures_ = new Pictures;
  pictures_->x.assign(size_t(npptheoIso) + 1, 0.0f);
  pictures_->y.assign(size_t(npptheoIso) + 1, 0.0f);
  pictures_->vx.UseNRCArray(pictures_->x.data(), unsigned(npptheoIso), 1);
  pictures_->vy.UseNRCArray(pictures_->y.data(), unsigned(npptheoIso), 1);
  // The curve stays owned by pictures_; the plot gets a plain pointer to it below.
  pictures_->grid = std::make_unique<CCurve>(&pictures_->vx, &pictures_->vy);

  auto* plot = new CWINPlot3d();
  pISOPPlot3d = plot;
  plot->SetFrame(IsoFRAMEtop, IsoFRAMEleft, IsoFRAMEbottom, IsoFRAMEright);
  plot->SetBackgroundWhite(false);
  plot->AllocateAllMetaFiles(NC);
  plot->AddCurve(pictures_->grid.get());
  // The plot is given this one-slice buffer, not the cube. RecalculateISOPPlot3d copies each slice
  // into it before recording that slice's picture.
  plot->AddColorDensity(0, pIsoSignal, 1, npptheoIso, false);
  plot->AddColorDensityBar(kVolumeColourBarOffset);
  const bool titration = IsTitrationTemplate();
  // Cropped points carry the value -1, and this picks the colour they are drawn in: white for a
  // titration, black otherwise.
  if (titration)
    plot->SetColorDensityMinus1WhiteON();
  else
    plot->SetColorDensityMinus1BlackON();
  plot->AddColorDensityTicks();
  plot->AddColorDensityBarCaption(0, -10, ISOPSpeciesName.c_str());
  if (titration) plot->MakeColorDensityStartPurple(true);
  if (SymbolSize3d >= 0) plot->SetSymbolSize(SymbolSize3d);
  plot->SetSymbol(0, SOLIDSQUARE);

  if (titration) bISOPButtonDontShowFirstForITC = true;
  if (nISOPButtons == 0) ISOPSetupButtons(w);
  if (bISOPShowSpecies) {
    if (nISOPSpeciesButtons > 0 && !ppISOPSpeciesButtons) ISOPSetupSpeciesButtons(w);
    if (!ppISOPSpeciesSignalButtons && nNumberRelativeSignals > 0) {
      nISOPSpeciesSignalButtons = nNumberRelativeSignals;
      ISOPSetupSpeciesSignalButtons(w);
    }
  }
  bShowISOPPlot = true;
  return true;
}

// Rebuilds the shown values from computedValues and then finds the colour limits. If the computed
// values do not match the cube's size, the shown values and limits stay as they are.
void CXConcVolumeIsotherm::ShowValues() {
  const long n = npptheoIso3d;
  if (!pSigisoComp || long(computedValues.size()) != n + 1) return;
  std::copy(computedValues.begin() + 1, computedValues.end(), pSigisoComp + 1);
  if (bIsoPCropConc) CropIsoPVec3d(n, pAisoComp, pBisoComp, pCisoComp, pSigisoComp);
  // A reference taken from a cube of another size is ignored, since its points would not line up
  // with the present ones.
  const bool difference = bISOPReferenceAvailable && bISOPShowDifference &&
                          long(pIsoSignalReference.size()) == n + 1;
  if (difference) {
    const int t = SimITCtype;
    // Each injection type from 1 to 13 belongs to exactly one of the three groups, so a difference
    // is weighted by one component at most. Type 0 gets no weight.
    const bool byA = t == 2 || t == 3 || t == 7 || t == 9 || t == 10 || t == 12;
    const bool byB = t == 1 || t == 6 || t == 8 || t == 11;
    const bool byC = t == 4 || t == 5 || t == 13;
    for (long k = 1; k <= n; ++k) {
      if (pSigisoComp[k] == -1) continue;
      // The crop has run by now, so -1 marks a missing point on either side; subtracting it would
      // produce a false difference.
      if (pIsoSignalReference[size_t(k)] == -1) {
        pSigisoComp[k] = -1;
        continue;
      }
      float d = pSigisoComp[k] - pIsoSignalReference[size_t(k)];
      if (bWeightDifference) {
        // The weight is the concentration relative to the lower end of its range: a log total of
        // -5 with a minimum of -6 multiplies the difference by 10. A zero concentration makes it
        // 0.
        if (byA) d *= LinearOf(pAisoComp[k]) / std::pow(10.0f, IsoPAmin);
        if (byB) d *= LinearOf(pBisoComp[k]) / std::pow(10.0f, IsoPBmin);
        if (byC) d *= LinearOf(pCisoComp[k]) / std::pow(10.0f, IsoPCmin);
      }
      pSigisoComp[k] = d;
    }
  }
  ABCiIsoMin = 1e10f;
  ABCiIsoMax = -1e10f;
  // Cropped points are left out, as their -1 would otherwise stretch the colour scale.
  for (long k = 1; k <= n; ++k)
    if (pSigisoComp[k] != -1) {
      ABCiIsoMin = std::min(ABCiIsoMin, pSigisoComp[k]);
      ABCiIsoMax = std::max(ABCiIsoMax, pSigisoComp[k]);
    }
}

// Sets ranges and slice values, fills the cube if needed, makes the shown values and records one
// picture per slice. MakeISOPPlot3d must have run before; otherwise it returns false.
bool CXConcVolumeIsotherm::RecalculateISOPPlot3d(platform::AppWindow* w, bool recalcall) {
  if (!pISOPPlot3d || !pSigisoComp || !pCiIso) return false;
  platform::SetCursor(platform::CursorShape::Wait);
  const int N = npp1dIso, NC = npp1dIsoC;
  // Ranges are half-widths in log10 units around the centre: a centre of -6 and a range of 2 run
  // from -8 to -4, that is 10 nM to 100 µM.
  const float L = IsoLogConcScale;
  const float Amin = L - IsoPlotrangeA, Amax = L + IsoPlotrangeA;
  const float Ymin = L - IsoPlotrangeB, Ymax = L + IsoPlotrangeB;
  IsoPAmin = Amin, IsoPAmax = Amax, IsoPBmin = Ymin, IsoPBmax = Ymax;
  const SliceMode mode = Mode();
  const bool bRatio = mode == SliceMode::kBRatioA;
  bfirstCvalueZero = false;
  // Only a titration can have a zero first slice, and which injection types have one depends on
  // whether the slices hold a ratio of B to A.
  if (IsTitrationTemplate())
    bfirstCvalueZero = bRatio ? (SimITCtype == 3 || SimITCtype == 4)
                              : (SimITCtype == 1 || SimITCtype == 2);
  const ModeLabels labels = LabelsOf(mode);
  // Ratio slices are centred on a ratio of 1, whatever the concentration scale: a range of 1 runs
  // from 0.1 to 10.
  const float lo = mode == SliceMode::kC ? L - IsoPlotrangeC : -IsoPlotrangeC;
  const float hi = mode == SliceMode::kC ? L + IsoPlotrangeC : IsoPlotrangeC;
  // Five slices from -1 to 1 get -1, -0.5, 0, 0.5 and 1.
  for (int l = 1; l <= NC; ++l) pCiIso[l] = volume_math::SliceValue(lo, hi, NC, l);
  IsoPCmin = lo;
  IsoPCmax = hi;
  CWINPlot3d& plot = *pISOPPlot3d;
  plot.SetRange(Amin, Amax, Ymin, Ymax);
  plot.SetXLabel("log10([A])");
  plot.SetYLabel(labels.y);

  if (pSlider) {
    pSlider->SetParamAndUnitName(labels.slider, labels.unit, labels.factor);
    pSlider->SetMinMaxValues(lo, hi, true);
    pSlider->SetDiscreteValueArray(NC, pCiIso, false);
    // With a zero first slice the display goes back to slice 1 at each recalculation; the slider
    // fraction below must be set after this.
    if (bfirstCvalueZero) {
      pSlider->FirstValueZero();
      currentHMetaFilenumber = 1;
    }
    pSlider->SetSliderFraction(volume_math::FractionOfSlice(NC, currentHMetaFilenumber));
    pSlider->DrawScreenSliderMetaFile();
    if (w) pSlider->PlaySlider(w);
  }
  // Read as a log10 value, 0 would mean 1, so it is the firstZero flag passed along in the slices
  // that makes this slice's amount zero.
  if (bfirstCvalueZero) pCiIso[1] = 0;

  const volume_math::Slices slices{mode, bfirstCvalueZero, pCiIso, NC};
  const long n3 = npptheoIso3d;
  // Redrawing for a new crop or difference can reuse the computed values. Only their number is
  // checked here, so the caller must ask for a recalculation when the ranges, the mode or the
  // model change.
  if (recalcall || long(computedValues.size()) != n3 + 1) {
    computedValues.assign(size_t(n3) + 1, 0.0f);
    for (int l = 1; l <= NC; ++l)
      for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
          const long K = long(i - 1) * N + j + long(l - 1) * N * N;
          const volume_math::CubeTotals c =
              volume_math::CubePoint(slices, plane_math::GridValue(Amin, Amax, N, i),
                                     plane_math::GridValue(Ymin, Ymax, N, j), l);
          pAisoComp[K] = c.logA;
          pBisoComp[K] = c.logB;
          pCisoComp[K] = c.logC;
          // The slice number is a placeholder that remains visible if CalculateIsoPVec3d returns
          // without writing, for instance when there is no template.
          computedValues[size_t(K)] = float(l);
        }
    CalculateIsoPVec3d(w, n3, pAisoComp, pBisoComp, pCisoComp, computedValues.data());
  }
  ShowValues();
  plot.AddColorDensityFixMinMax(ABCiIsoMin, ABCiIsoMax);

  std::string caption;
  if (bISOPShowSpecies && !IsTitrationTemplate()) {
    caption = ISOPSpeciesName;
  } else if (pIsoTemplateXP) {
    const CExperiment& t = *pIsoTemplateXP;
    const int et = t.ExperimentType, dt = t.DataType;
    if (et == ITC) {
      // A type outside 1..13 has no row and leaves the caption empty.
      if (const volume_math::InjectionType* row = volume_math::InjectionTypeRow(SimITCtype))
        caption = std::string("tot dQ/dc tit ") + row->label;
      if (bISOPShowSpecies && nISOPSpeciesSignalNumber > 1) caption = ISOPSpeciesName;
    } else {
      caption = plane_math::ObservableCaption(et, dt);
    }
  }
  plot.AddColorDensityBarCaption(0, -10, caption.c_str());

  const int N2 = N * N;
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j) {
      const int k = (i - 1) * N + j;
      pAiIso[k] = pictures_->x[size_t(k)] = plane_math::GridValue(Amin, Amax, N, i);
      pBiIso[k] = pictures_->y[size_t(k)] = plane_math::GridValue(Ymin, Ymax, N, j);
    }
  // For N = 3 and slice 2 the copy takes cube elements 10 to 18 into elements 1 to 9 of the buffer
  // the plot draws from, so copying and recording must alternate.
  for (int l = 1; l <= NC; ++l) {
    std::copy(pSigisoComp + 1 + long(l - 1) * N2, pSigisoComp + 1 + long(l) * N2, pIsoSignal + 1);
    plot.MakeMetaFile(l);
  }
  // Sample totals depend on the slice values, so the trajectory is made again once these are set.
  if (bISOPUserMouseTraj) MakeMouseTraj(w);
  platform::SetCursor(platform::CursorShape::Arrow);
  RepaintMainWindow(w);
  return true;
}

// ---- Values ----

void CXConcVolumeIsotherm::CalculateIsoPVec3d(platform::AppWindow* w, long nmax, float* pAi,
                                              float* pBi, float* pCi, float* pPPXi) {
  CExperiment* t = pIsoTemplateXP;
  if (!t || nmax < 1) return;
  const int n = int(nmax);
  // The model and the species table take linear molar concentrations, while the signal and
  // derivative routines below are given the log10 arrays.
  std::vector<float> cA(size_t(n) + 1, 0.0f), cB = cA, cC = cA;
  for (int k = 1; k <= n; ++k) {
    cA[size_t(k)] = LinearOf(pAi[k]);
    cB[size_t(k)] = LinearOf(pBi[k]);
    cC[size_t(k)] = LinearOf(pCi[k]);
  }
  // Two data types go through the template's model even while species are shown.
  const bool species = bISOPShowSpecies && t->DataType != SWCOMPLEXISOTHERM &&
                       t->DataType != SIGFRACTCOMPLEXISOTHERM;
  const int N = npp1dIso;
  // NC stays 0 unless the points are exactly the full cube; the derivative needs neighbouring grid
  // points and is then skipped.
  const int NC = N > 0 && long(N) * N * npp1dIsoC == nmax ? npp1dIsoC : 0;
  auto derivative = [&](int row) {
    if (NC > 0 && row >= 1 && row <= nNumberRelativeSignals && nidatRelativeSignals == n)
      volume_math::TitrationDerivative3d(N, NC, pAi, pBi, pCi, ppRelativeSignalMat[row],
                                         SimITCtype, SimITCmixsyringeratio, pPPXi);
  };

  if (!species) {
    if (IsTitrationTemplate()) {
      // Zeros stand as the result when no relative signal can be calculated.
      std::fill(pPPXi + 1, pPPXi + n + 1, 0.0f);
      if (SpeciesRelativeSignals3d(t, n, pAi, pBi, pCi, true) > 0) derivative(1);
      return;
    }
    // Both levels are 1-based, and there is room for at least one file. Only the first file's
    // values are shown; if the run fails the output is left untouched.
    std::vector<std::vector<float>> values(size_t(std::max(t->NFILES, 1)) + 1,
                                           std::vector<float>(size_t(n) + 1, 0.0f));
    if (!RunTemplateModel(w, t, t->NFILES > 0 ? t->NFILES : 1, cA.data(), cB.data(), cC.data(), n,
                          values))
      return;
    std::copy(values[1].begin() + 1, values[1].end(), pPPXi + 1);
    return;
  }

  // Species mode: the species table of the cube.
  if (IsEffectiveParticleTemplate()) {
    platform::MessageBox("EPT not implemented", "error", platform::Buttons::Ok,
                         platform::Icon::None, AsPlatformWindow(w));
  } else {
    // The inputs travel through shared state. The pointers refer to vectors local to this
    // function, so they must be cleared before it returns.
    bPiggyBackForNamesAndPercentOnly = true;
    iExternalRelPopInputnmax = n;
    pExternalRelPopInputpAiconc = cA.data();
    pExternalRelPopInputpBiconc = cB.data();
    pExternalRelPopInputpCiconc = cC.data();
    SpeciesRelPop3Command(w, DefaultMassActionContext());
    bPiggyBackForNamesAndPercentOnly = false;
    pExternalRelPopInputpAiconc = pExternalRelPopInputpBiconc = pExternalRelPopInputpCiconc =
        nullptr;
    // A changed number of species makes the old buttons wrong, so they are removed and set up
    // again with the new count.
    if (iExternRelPopnspec != nISOPSpeciesButtons) {
      ISOPSpeciesKillButtons();
      nISOPSpeciesButtons = iExternRelPopnspec;
      ISOPSetupSpeciesButtons(w);
    }
  }
  FollowSignalRows(w, SpeciesRelativeSignals3d(t, n, pAi, pBi, pCi, true));
  // The species row is written first; a chosen signal row, or its derivative in a titration, then
  // replaces it.
  CopySpeciesRow(n, pPPXi);
  const int s = nISOPSpeciesSignalNumber;
  if (s > 0 && s <= nNumberRelativeSignals && nidatRelativeSignals == n) {
    if (IsTitrationTemplate())
      derivative(s);
    else
      std::copy(ppRelativeSignalMat[s] + 1, ppRelativeSignalMat[s] + n + 1, pPPXi + 1);
  }
}

// ---- The user trajectory ----

void CXConcVolumeIsotherm::MakeMouseTraj(platform::AppWindow* w) {
  if (!bISOPUserMouseTraj) return;
  // In the pick modes the markers already hold the point's totals, so no sample arrays are made.
  if (!InPickMode()) {
    delete[] pAIsoTraj;
    delete[] pBIsoTraj;
    delete[] pCIsoTraj;
    ntrIsoPoints = std::max(ISOPUserMouseNSamples, 1);
    pAIsoTraj = new float[size_t(ntrIsoPoints) + 1]();
    pBIsoTraj = new float[size_t(ntrIsoPoints) + 1]();
    pCIsoTraj = new float[size_t(ntrIsoPoints) + 1]();
    // Samples are stored as log10 totals. One failure drops the whole trajectory by clearing the
    // flag, which ISOPMouseTrajEnd tests after this call.
    for (int i = 1; i <= ntrIsoPoints; ++i)
      if (!GetISOPSampleTrajConc3d(i, true, &pAIsoTraj[i], &pBIsoTraj[i], &pCIsoTraj[i])) {
        bISOPUserMouseTraj = false;
        return;
      }
  }
  bISOPUserMouseTrajDoneOnce = true;
  if (nISOPButtons >= 8) {
    ppISOPButtons[5]->bonstate = true;
    ppISOPButtons[5]->DrawScreenButtonMetaFile();
    ppISOPButtons[8]->ButtonBackgroundColor = platform::Rgb(200, 250, 200);
    ppISOPButtons[8]->DrawScreenButtonMetaFile();
    if (w) {
      ppISOPButtons[5]->PlayButton(w);
      ppISOPButtons[8]->PlayButton(w);
    }
  }
}

// Gives the totals of sample i from the current set-up, not from the stored arrays. Index 0 is
// accepted because a titration has a state before its first injection.
bool CXConcVolumeIsotherm::GetISOPSampleTrajConc3d(int i, bool inLog, float* A, float* B,
                                                   float* C) {
  const int N = ISOPUserMouseNSamples;
  if (!bISOPUserMouseTraj || N < 1 || i < 0 || i > N) return false;
  if (InPickMode()) {
    if (A) *A = AIsoTrajMarker;
    if (B) *B = BIsoTrajMarker;
    if (C) *C = CIsoTrajMarker;
    return true;
  }
  double a = 0, b = 0, c = 0;
  if (IsTitrationTemplate()) {
    volume_math::Titration t;
    t.type = SimITCtype;
    t.cellVolume = pIsoTemplateXP->ITCcellvolume;
    t.injectionVolume = SimITCInjVols;
    t.syringeConc = SimITCsyringconc;
    t.cellConc = SimITCcellconc;
    t.cellRatio = SimITCmixcellratio;
    t.syringeRatio = SimITCmixsyringeratio;
    if (!volume_math::InjectionSample(t, i, &a, &b, &c)) return false;
  } else {
    const TrajectoryLine line{bPPUserMouseXStart, bPPUserMouseYStart, bPPUserMouseXEnd,
                              bPPUserMouseYEnd};
    // Besides the totals this can set PPJobConc, the total of a Job series.
    volume_math::LineSample(CurrentSlices(), line, currentHMetaFilenumber, bPPWantJob, N, i, &a,
                            &b, &c, &PPJobConc);
  }
  // In log form a total of 0 is passed on as 0, not as kLogZero.
  auto out = [inLog](double v) { return inLog && v > 0 ? float(std::log10(v)) : float(v); };
  if (A) *A = out(a);
  if (B) *B = out(b);
  if (C) *C = out(c);
  return true;
}
