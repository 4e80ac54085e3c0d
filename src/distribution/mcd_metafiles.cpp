// The per-experiment overlays of the distribution plot: discrete amounts as drop lines,
// segments as bold curves, the g*(s,t) broadening in grey and the priors as dashes.
//
// A species with s or M not positive has no diffusion and no width; it gets no broadening
// curve, as its width would divide by zero.
#include "distribution/mcd_metafiles.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "distribution/mcd_plot.h"
#include "platform/metafile.h"
#include "distribution/state.h"
#include "distribution/test_button.h"
#include "experiment/experiment.h"
#include "experiment/scan_file.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/hydrodynamics.h"
#include "plot/winplot.h"

// Turns one experiment's share of the distribution model into separate metafiles to be laid over
// the plot in pMCDPlot. A request enters at GetLocalMCDMetaFile; for a segment, a thin wrapper
// fixes the segment number and a shared helper picks the arrays that fit the model in force.
// Amounts, grids and drawn points are 1-based. A helper that lacks its arrays, or a broadening
// without a width, yields null, which passes unchanged to the caller. The broadening curves take
// their widths from GStarWidth and their heights from the same amounts the bold curves show.
void (*MCDRequestHook)(CExperiment*, MCDComponent, int) = nullptr;

namespace {

// Must stay at least 2, because the sampling loops divide by kGStarPoints - 1 to put the first and
// last points exactly on the ends of the span.
constexpr int kGStarPoints = 50;

// Keyed by the experiment's own number, as AddAxisCurves does in mcd_plot.cpp, so an overlay and
// its axis curve share a colour.
platform::Color ExperimentColour(const CExperiment& x) {
  return GetCurveColor(x.iExperimentNumber, 0);
}

platform::Color Grey(int level) { return platform::Rgb(level, level, level); }

// A curve of n points (1-based copies) in the plot, or null without plot or points.
platform::MetafileHandle Curve(const float* s, const float* c, int n, platform::Color colour,
                               SYMBOL symbol, int size) {
  if (!pMCDPlot || !s || !c || n < 1) return nullptr;
  // The copies span indices 0..n, so slot 0 of both inputs must be readable although the data
  // start at 1.
  std::vector<float> xs(s, s + n + 1), ys(c, c + n + 1);
  return pMCDPlot->GetExternCurveMetafile(xs.data(), ys.data(), n, colour, symbol, size);
}

// The experiment's arrays of segment k hold as many points as the segment's grid (else they
// were made for another resolution and are not drawn).
bool MadeForGrid(const CExperiment& x, int k) {
  return x.MCDSegmentPointsMade(k) == MCDGridOf(k).n;
}

// Needs no MadeForGrid test of its own: MCDAmountsOf already nulls a segment made for another
// resolution, and Curve turns that null into no metafile. In the fluorescence model this shows
// component 1; the others come through SegmentFlo.
platform::MetafileHandle SegmentCurve(const CExperiment& x, int k) {
  const MCDGrid g = MCDGridOf(k);
  return Curve(g.s, MCDAmountsOf(x, 1).seg[k - 1], g.n, ExperimentColour(x), BOLDLINE, 1);
}

platform::MetafileHandle SegmentFlo(const CExperiment& x, int k, int j) {
  const MCDGrid g = MCDGridOf(k);
  const int* order = k == 1 ? Cont1Indx : k == 2 ? Cont2Indx : Cont3Indx;
  const int count = k == 1 ? gNMULTIWLCONT1 : k == 2 ? gNMULTIWLCONT2 : gNMULTIWLCONT3;
  float** rows = k == 1   ? x.FloLocMultiWLCont1Concs
                 : k == 2 ? x.FloLocMultiWLCont2Concs
                          : x.FloLocMultiWLCont3Concs;
  // The range tests on j come first because order[j] and rows[j] are both read below. A missing
  // row needs no test here, since Curve rejects a null array.
  if (!rows || j < 1 || j > count || j > NMAXWL || !MadeForGrid(x, k)) return nullptr;
  return Curve(g.s, rows[j], g.n, GetCurveColor(order[j], 0), BOLDLINE, 1);
}

// One Gaussian of height c and width sigma at s, valued at x.
float Bump(float c, float s, float sigma, float x) {
  const float d = s - x;
  return c * float(std::exp(-double(d) * d / (2.0 * double(sigma) * sigma)));
}

// The broadening of a segment's two ends (heights ca, cz).
platform::MetafileHandle SegmentGauss(const CExperiment& x, int k) {
  if (!bShowSappDiffBroadeing) return nullptr;
  const MCDGrid g = MCDGridOf(k);
  if (!g.s || !g.M || g.n < 1) return nullptr;
  float ca, cz;
  // With several fluorescence components one grey curve serves them all, so each end takes the
  // largest amount any component has there. Row 1 supplies the starting values and must exist;
  // later rows may be missing and are skipped. With end amounts 0.2 and 0.5 at the first grid
  // point, ca becomes 0.5.
  if (bFloMultiContiDisc) {
    float** rows = k == 1   ? x.FloLocMultiWLCont1Concs
                   : k == 2 ? x.FloLocMultiWLCont2Concs
                            : x.FloLocMultiWLCont3Concs;
    const int count = k == 1 ? gNMULTIWLCONT1 : k == 2 ? gNMULTIWLCONT2 : gNMULTIWLCONT3;
    if (!rows || count < 1 || !rows[1] || !MadeForGrid(x, k)) return nullptr;
    ca = rows[1][1];
    cz = rows[1][g.n];
    for (int j = 2; j <= count; ++j)
      if (rows[j]) {
        ca = std::max(ca, rows[j][1]);
        cz = std::max(cz, rows[j][g.n]);
      }
  } else {
    const float* c = MCDAmountsOf(x, 1).seg[k - 1];
    if (!c) return nullptr;
    ca = c[1];
    cz = c[g.n];
  }
  const float sa = g.s[1], sz = g.s[g.n];
  // Each end gets a width from its own s and M, so the two bumps usually differ in breadth.
  const float wa = GStarWidth(x, sa, g.M[1]), wz = GStarWidth(x, sz, g.M[g.n]);
  if (wa <= 0 && wz <= 0) return nullptr;
  // An end without a width draws nothing; the span is that of the ends that have one.
  const float lo = wa > 0 ? sa - 3 * wa : sz - 3 * wz;
  const float hi = wz > 0 ? sz + 3 * wz : sa + 3 * wa;
  std::vector<float> xs(kGStarPoints + 1), ys(kGStarPoints + 1);
  for (int i = 1; i <= kGStarPoints; ++i) {
    xs[size_t(i)] = lo + float(i - 1) * (hi - lo) / float(kGStarPoints - 1);
    // The width test must precede Bump, which would otherwise divide by zero for an end without
    // diffusion.
    ys[size_t(i)] = (wa > 0 ? Bump(ca, sa, wa, xs[size_t(i)]) : 0.0f) +
                    (wz > 0 ? Bump(cz, sz, wz, xs[size_t(i)]) : 0.0f);
  }
  return Curve(xs.data(), ys.data(), kGStarPoints, Grey(DiffBroadGrey), DASH, 1);
}

platform::MetafileHandle Prior(const CExperiment& x, int k, double scale) {
  const MCDGrid g = MCDGridOf(k);
  if (!pMCDPlot || !g.s || g.n < 1) return nullptr;
  // The plot's rescaling call takes a non-const grid pointer, so constness is cast away; unlike in
  // Curve, no copy is made.
  float* grid = const_cast<float*>(g.s);
  // The multi-wavelength model holds a prior per experiment, checked against the grid and drawn in
  // the experiment's colour. Otherwise the prior is one array shared by all experiments, so x
  // plays no part and the curve is grey.
  if (bMultiWLContiDisc) {
    const float* p = k == 1 ? x.LocMultiWLPrior1 : k == 2 ? x.LocMultiWLPrior2 : x.LocMultiWLPrior3;
    if (!p || !MadeForGrid(x, k)) return nullptr;
    return pMCDPlot->GetExternCurveMetafileRescaled(grid, p, g.n, scale, ExperimentColour(x), DASH,
                                                   1);
  }
  const double* p = k == 1 ? PriorProb1P : k == 2 ? PriorProb2P : PriorProb3P;
  if (!p) return nullptr;
  return pMCDPlot->GetExternCurveMetafileRescaled(grid, p, g.n, scale, Grey(150), DASH, 1);
}

platform::MetafileHandle PriorFlo(const CExperiment& x, int k, int j, double scale) {
  const MCDGrid g = MCDGridOf(k);
  const int count = k == 1 ? gNMULTIWLCONT1 : k == 2 ? gNMULTIWLCONT2 : gNMULTIWLCONT3;
  float** rows = k == 1   ? x.FloLocMultiWLPrior1
                 : k == 2 ? x.FloLocMultiWLPrior2
                          : x.FloLocMultiWLPrior3;
  // Unlike Curve, the rescaling call is reached directly, so the plot, the grid and the row are
  // all tested here first.
  if (!pMCDPlot || !g.s || g.n < 1 || !rows || j < 1 || j > count || !rows[j] ||
      !MadeForGrid(x, k))
    return nullptr;
  return pMCDPlot->GetExternCurveMetafileRescaled(const_cast<float*>(g.s), rows[j], g.n, scale,
                                                 GetCurveColor(j, 0), DASH, 1);
}

}  // namespace

float GStarWidth(const CExperiment& x, float s, float M) {
  // Written as negated comparisons so that a NaN in s or M is refused along with zero and negative
  // values.
  if (!(s > 0) || !(M > 0) || x.NFILES < 1 || !x.pAllParams || !x.CTIMEORDER) return 0;
  const float m = x.Meniscus, b = x.FitRightLim;
  // The right limit must lie beyond the meniscus, or the logarithm below would give a zero or
  // negative travel time.
  if (!(m > 0) || !(b > m)) return 0;
  // CTIMEORDER maps rank in time to scan number, 1-based, so entry NFILES is the latest scan even
  // if the scans are stored in another order.
  const XLAPARAMETER& last = x.pAllParams[x.CTIMEORDER[x.NFILES]];
  const long double sixtieth = 1.0L / 60.0L;
  // Converts revolutions per minute to radians per second: 50000 becomes about 5236.
  const float omega = float(last.Omega * 2 * std::numbers::pi * sixtieth);
  const float D = SvedbergEqS20MtoD20(s, M);
  const double w2 = double(omega) * omega;
  // Time the boundary needs from meniscus to right limit, with 1e-13 turning S into seconds. At
  // 50000 rpm, s = 5, m = 6 and b = 7.1 it is about 12280 s, so a last scan at 10000 s sets t,
  // while one at 15000 s does not.
  float t = float(std::log(double(b) / m) / (w2 * s * 1e-13));
  if (float(last.ElapsedSeconds) < t) t = float(last.ElapsedSeconds);
  // Diffusion spread on the s axis, as a variance in S squared; it shrinks as 1/t, so later scans
  // give narrower curves. Continuing with t = 10000 and D = 6, it is about 0.44, a width of about
  // 0.67 S.
  const float sigma2 = float(2.0 * D * 1e19 / (w2 * w2 * t * double(m) * m));
  // Also catches a last scan at time zero, where the division gives infinity, and a negative time,
  // where the variance is negative.
  if (!(sigma2 > 0) || !std::isfinite(sigma2)) return 0;
  return float(std::sqrt(double(sigma2)));
}

platform::Metafile* GetLocalMCDMetaFileDisc(CExperiment& x) {
  const float* c = MCDAmountsOf(x, 1).disc;
  // A non-null c has exactly MCDnactivedisc entries, as MCDAmountsOf drops arrays made for another
  // count, so it can be read alongside the species list.
  if (!c || MCDnactivedisc < 1) return nullptr;
  return Curve(MCDactivesdiscS, c, MCDnactivedisc, ExperimentColour(x), CIRCLEDROP, 7);
}
platform::Metafile* GetLocalMCDMetaFileConti1(CExperiment& x) { return SegmentCurve(x, 1); }
platform::Metafile* GetLocalMCDMetaFileConti2(CExperiment& x) { return SegmentCurve(x, 2); }
platform::Metafile* GetLocalMCDMetaFileConti3(CExperiment& x) { return SegmentCurve(x, 3); }
platform::Metafile* GetLocalMCDMetaFileConti1Flo(CExperiment& x, int j) {
  return SegmentFlo(x, 1, j);
}
platform::Metafile* GetLocalMCDMetaFileConti2Flo(CExperiment& x, int j) {
  return SegmentFlo(x, 2, j);
}
platform::Metafile* GetLocalMCDMetaFileConti3Flo(CExperiment& x, int j) {
  return SegmentFlo(x, 3, j);
}
platform::Metafile* GetLocalMCDMetaFileConti1Gauss(CExperiment& x) { return SegmentGauss(x, 1); }
platform::Metafile* GetLocalMCDMetaFileConti2Gauss(CExperiment& x) { return SegmentGauss(x, 2); }
platform::Metafile* GetLocalMCDMetaFileConti3Gauss(CExperiment& x) { return SegmentGauss(x, 3); }

platform::Metafile* GetLocalMCDMetaFileDiscGauss(CExperiment& x, int k) {
  const float* c = MCDAmountsOf(x, 1).disc;
  // The bounds on k must hold before the species lists and c are indexed. Experiments other than
  // sedimentation velocity get no broadening for discrete species.
  if (!bShowSappDiffBroadeing || !c || k < 1 || k > MCDnactivedisc ||
      x.ExperimentType != SEDVELOCITY)
    return nullptr;
  const float s = MCDactivesdiscS[k];
  const float sigma = GStarWidth(x, s, MCDactivesdiscM[k]);
  if (sigma <= 0) return nullptr;
  std::vector<float> xs(kGStarPoints + 1), ys(kGStarPoints + 1);
  for (int i = 1; i <= kGStarPoints; ++i) {
    // Runs from s - 3 sigma to s + 3 sigma: for s = 5 and sigma = 0.5 the points go from 3.5 to
    // 6.5.
    xs[size_t(i)] = s - 3 * sigma + float(i - 1) * 6 * sigma / float(kGStarPoints - 1);
    ys[size_t(i)] = Bump(c[k], s, sigma, xs[size_t(i)]);
  }
  return Curve(xs.data(), ys.data(), kGStarPoints, Grey(DiffBroadGrey), DASH, 1);
}

platform::Metafile* GetLocalMCDMetaFilePrior1(CExperiment& x, double scale) {
  return Prior(x, 1, scale);
}
platform::Metafile* GetLocalMCDMetaFilePrior2(CExperiment& x, double scale) {
  return Prior(x, 2, scale);
}
platform::Metafile* GetLocalMCDMetaFilePrior3(CExperiment& x, double scale) {
  return Prior(x, 3, scale);
}
platform::Metafile* GetLocalMCDMetaFilePrior1Flo(CExperiment& x, int k, double scale) {
  return PriorFlo(x, 1, k, scale);
}
platform::Metafile* GetLocalMCDMetaFilePrior2Flo(CExperiment& x, int k, double scale) {
  return PriorFlo(x, 2, k, scale);
}
platform::Metafile* GetLocalMCDMetaFilePrior3Flo(CExperiment& x, int k, double scale) {
  return PriorFlo(x, 3, k, scale);
}

platform::MetafileHandle GetLocalMCDMetaFile(CExperiment* x, MCDComponent which, int index,
                                             double scale) {
  // Runs before the null test, so a hook also sees requests without an experiment and must cope
  // with a null x.
  if (MCDRequestHook) MCDRequestHook(x, which, index);
  // The members take a reference, so null has to be stopped before the switch.
  if (!x) return nullptr;
  using C = MCDComponent;
  switch (which) {
    case C::DiscGauss: return GetLocalMCDMetaFileDiscGauss(*x, index);
    case C::Conti1Gauss: return GetLocalMCDMetaFileConti1Gauss(*x);
    case C::Conti2Gauss: return GetLocalMCDMetaFileConti2Gauss(*x);
    case C::Conti3Gauss: return GetLocalMCDMetaFileConti3Gauss(*x);
    case C::Disc: return GetLocalMCDMetaFileDisc(*x);
    case C::Conti1: return GetLocalMCDMetaFileConti1(*x);
    case C::Conti2: return GetLocalMCDMetaFileConti2(*x);
    case C::Conti3: return GetLocalMCDMetaFileConti3(*x);
    case C::Conti1Flo: return GetLocalMCDMetaFileConti1Flo(*x, index);
    case C::Conti2Flo: return GetLocalMCDMetaFileConti2Flo(*x, index);
    case C::Conti3Flo: return GetLocalMCDMetaFileConti3Flo(*x, index);
    case C::Prior1: return GetLocalMCDMetaFilePrior1(*x, scale);
    case C::Prior2: return GetLocalMCDMetaFilePrior2(*x, scale);
    case C::Prior3: return GetLocalMCDMetaFilePrior3(*x, scale);
    case C::Prior1Flo: return GetLocalMCDMetaFilePrior1Flo(*x, index, scale);
    case C::Prior2Flo: return GetLocalMCDMetaFilePrior2Flo(*x, index, scale);
    case C::Prior3Flo: return GetLocalMCDMetaFilePrior3Flo(*x, index, scale);
  }
  // Reached only for a value outside the enumeration. A new member without a case would also land
  // here and draw nothing.
  return nullptr;
}
