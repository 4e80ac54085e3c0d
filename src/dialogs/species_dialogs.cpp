// The global parameter dialogs of the models without interactions: species analysis, velocity
// boundary, species with mass balance, discrete distribution, c(s), the three two-dimensional
// distributions and non-ideal sedimentation. The frame's epilogue takes the species block over;
// these rows carry what the species block does not hold.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "distribution/grid.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "distribution/grid_2d.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "dialogs/model_branches.h"
#include "numeric/printf_text.h"
#include "shell/state.h"

namespace {

using T = TTransferStruct;
using R = ParamRow;

std::span<const ParamRow> NoRows() { return {}; }

// ---- Velocity boundary ----
std::span<const ParamRow> VelBoundRows() {
  static const R rows[] = {{Fld<&T::s2Edit>, VelBoundFraction, "%.2f"}};
  return rows;
}

// ---- Discrete distribution: c1Ch is the option of fitting the total concentrations ----
std::span<const ParamRow> DiscreteRows() {
  static const R rows[] = {{Fld<&T::c1Ch>, bGlobalFitTotalConcs}};
  return rows;
}
void DiscretePrepare(T&, BranchContext&) { piVaryConc[1] = bGlobalFitTotalConcs ? 1 : 0; }

// ---- c(s) ----
std::span<const ParamRow> ContinuousRows() {
  static const R rows[] = {
      {Fld<&T::c1Edit>, nDistribSpecies, "%.0f", Conversion::Floor},
      {Fld<&T::d1Edit>, Smin, "%.2f"},
      {Fld<&T::s1Edit>, Smax, "%.2f"},
      {Fld<&T::c3Edit>, PriorFrictionalRatio, "%.3f"},
      {Fld<&T::c3Ch>, iFitPriorFrictionalRatio},
      {Fld<&T::d2Edit>, AcceptedVarianceRatio, "%.2f"},
  };
  return rows;
}
// How far beyond what the loaded scans show a c(s) range may reach: species of ten times the
// largest s still seen in the fitting window at the first scan left it long before; a grid of
// mostly such species leaves the distribution undetermined (every row the same value, or no
// end to the search of its regularisation).
constexpr double kBeyondSeenFactor = 10;
constexpr double kSvedberg = 1e-13;  // s

// Why [smin, smax] reaches too far beyond the active velocity experiments, or "": for each, the
// largest s whose boundary has not passed the fitting window's right end at the first scan,
// ln(right end / meniscus) / ω²t, and for floating species the same from the bottom to the
// left end.
std::string ContinuousReachError(double smin, double smax) {
  double most = 0, least = 0;  // the s range the scans show, S
  bool any = false;
  for (int e = 1; e <= iMaxExp; ++e) {
    const CExperiment* x = ppAllExperiments ? ppAllExperiments[e] : nullptr;
    if (!x || !x->bIsActive || x->ExperimentType != SEDVELOCITY || !x->pAllParams) continue;
    double w2t = 0;
    for (int i = 1; i <= x->NFILES; ++i) {
      const double v = x->pAllParams[i].OmegaSquareT;
      if (v > 0 && std::isfinite(v) && (w2t == 0 || v < w2t)) w2t = v;
    }
    const double m = x->Meniscus, b = x->Bottom, l = x->FitLeftLim, r = x->FitRightLim;
    if (!(w2t > 0) || !(m > 0) || !(r > m) || !(b > l) || !(l > 0)) continue;
    const double up = std::log(r / m) / w2t / kSvedberg, down = std::log(b / l) / w2t / kSvedberg;
    most = any ? std::max(most, up) : up;
    least = any ? std::min(least, -down) : -down;
    any = true;
  }
  if (!any) return "";
  const double top = kBeyondSeenFactor * most, bottom = kBeyondSeenFactor * least;
  if (smax <= top && smin >= bottom) return "";
  return PrintfText("Invalid Entry: the loaded scans show s from about %.3g to %.3g S (beyond, "
                    "species have left the fitting window before the first scan); s min and s "
                    "max must lie from %.3g to %.3g S, ten times that",
                    least, most, bottom, top);
}

// The resolution from 1 to the most a run takes; s min below s max, and so far below that the
// grid points differ (equal ends would give one s-value many times over).
std::string ContinuousRange(T& b) {
  const double n = FieldFloor(b.c1Edit);
  std::string why = CountError("the resolution", n, 1);
  if (why.empty() && n > kMaxDistributionPoints)
    why = PrintfText("Invalid Entry: the resolution must be at most %d", kMaxDistributionPoints);
  if (why.empty()) why = SedimentationCoefficientError("s min", EntryNumber(b.d1Edit));
  if (why.empty()) why = SedimentationCoefficientError("s max", EntryNumber(b.s1Edit));
  if (why.empty() && !(EntryNumber(b.d1Edit) < EntryNumber(b.s1Edit)))
    why = "Invalid Entry: s min must lie below s max";
  if (why.empty()) {
    const std::string apart = ContinuousGridCoincidence(
        static_cast<int>(n), float(EntryNumber(b.d1Edit)), float(EntryNumber(b.s1Edit)));
    if (!apart.empty()) why = "Invalid Entry: " + apart;
  }
  // Every grid point takes this frictional ratio: below 1 it is no frictional ratio (0 gave
  // every point D = 0 and a c(s) that looked plausible).
  if (why.empty()) why = FrictionalRatioError("the frictional ratio", EntryNumber(b.c3Edit));
  if (why.empty()) why = ContinuousReachError(EntryNumber(b.d1Edit), EntryNumber(b.s1Edit));
  // A new resolution that a run over the experiments loaded could not hold is not taken (the
  // run would refuse it, and the resolution in force stays).
  if (why.empty() && n != nDistribSpecies) why = DistributionRunMemoryRefusal(n);
  return why;
}

// ---- Two-dimensional distributions ----
// The twelve axis parameters in the order of the fields d1Edit, s1Edit, c1Edit (first axis),
// d3Edit, s3Edit, c4Edit (second axis), c3Edit, blEdit, boEdit, d4Edit, sgridEdit, mnEdit (coarse).
using DS = DistributionState;
using AxisSetting = float DS::*;
struct Axes {
  std::array<AxisSetting, 12> v;
  std::array<const char*, 12> names;
  bool massResolution;  // boEdit holds the number of coarse M points, shown "%d" of its floor
};

constexpr FieldRef (*kAxisFields[12])(T&) = {
    Fld<&T::d1Edit>, Fld<&T::s1Edit>, Fld<&T::c1Edit>,    Fld<&T::d3Edit>,
    Fld<&T::s3Edit>, Fld<&T::c4Edit>, Fld<&T::c3Edit>,    Fld<&T::blEdit>,
    Fld<&T::boEdit>, Fld<&T::d4Edit>, Fld<&T::sgridEdit>, Fld<&T::mnEdit>};

std::vector<R> TwoDRows(const Axes& a) {
  std::vector<R> rows;
  for (int k = 0; k < 12; ++k) {
    R r{kAxisFields[k], TheDistributionState().*a.v[k], "%.3f"};
    if (k == 8 && a.massResolution) {
      r.format = "%d";
      r.conversion = Conversion::Floor;
    }
    rows.push_back(r);
  }
  const R common[] = {
      {Fld<&T::meniscusCh>, bUse2grids2d},
      {Fld<&T::d2Edit>, AcceptedVarianceRatio, "%.2f"},
      {Fld<&T::filenameEdit>, RESULTSFILE2D, "%s"},
      {Fld<&T::comp4Ch>, bUseGridFromFile},
      // The grid file's name changes only when the grid comes from the file.
      {Fld<&T::filenameEdit2>, GRIDFILE2D, "%s", Conversion::Plain, kNoBound, nullptr, {},
       RowUse::Both, nullptr, [](const T&) { return bUseGridFromFile; }},
      {Fld<&T::autosgridCh>, bExportNormalEquations},
  };
  rows.insert(rows.end(), std::begin(common), std::end(common));
  return rows;
}

const Axes& MffAxes() {
  static const Axes a{{&DS::Mmin2dfocus, &DS::Mmax2dfocus, &DS::Minc2dfocus, &DS::ff0min2dfocus,
                       &DS::ff0max2dfocus, &DS::ff0inc2dfocus, &DS::MminCoarse2d, &DS::MmaxCoarse2d,
                       &DS::MngridCoarse2d, &DS::ff0minCoarse2d, &DS::ff0maxCoarse2d,
                       &DS::ff0incCoarse2d},
                      {"M min", "M max", "M increment", "ff0 min", "ff0 max", "ff0 increment",
                       "M min (coarse)", "M max (coarse)", "M resolution", "ff0 min (coarse)",
                       "ff0 max (coarse)", "ff0 increment (coarse)"},
                      true};
  return a;
}
const Axes& SffAxes() {
  static const Axes a{{&DS::Smin2dfocus, &DS::Smax2dfocus, &DS::Sinc2dfocus, &DS::ff0min2dfocus,
                       &DS::ff0max2dfocus, &DS::ff0inc2dfocus, &DS::SminCoarse2d, &DS::SmaxCoarse2d,
                       &DS::SincCoarse2d, &DS::ff0minCoarse2d, &DS::ff0maxCoarse2d,
                       &DS::ff0incCoarse2d},
                      {"s min", "s max", "s increment", "ff0 min", "ff0 max", "ff0 increment",
                       "s min (coarse)", "s max (coarse)", "s increment (coarse)",
                       "ff0 min (coarse)", "ff0 max (coarse)", "ff0 increment (coarse)"},
                      false};
  return a;
}
const Axes& SrAxes() {
  static const Axes a{{&DS::Smin2dfocus, &DS::Smax2dfocus, &DS::Sinc2dfocus, &DS::Rmin2dfocus,
                       &DS::Rmax2dfocus, &DS::Rinc2dfocus, &DS::SminCoarse2d, &DS::SmaxCoarse2d,
                       &DS::SincCoarse2d, &DS::RminCoarse2d, &DS::RmaxCoarse2d, &DS::RincCoarse2d},
                      {"s min", "s max", "s increment", "R min", "R max", "R increment",
                       "s min (coarse)", "s max (coarse)", "s increment (coarse)",
                       "R min (coarse)", "R max (coarse)", "R increment (coarse)"},
                      false};
  return a;
}

std::span<const ParamRow> MffRows() {
  static const std::vector<R> rows = TwoDRows(MffAxes());
  return rows;
}
std::span<const ParamRow> SffRows() {
  static const std::vector<R> rows = TwoDRows(SffAxes());
  return rows;
}
std::span<const ParamRow> SrRows() {
  static const std::vector<R> rows = TwoDRows(SrAxes());
  return rows;
}

// What the values of an axis are: sedimentation coefficients, molar masses and radii (above 0),
// frictional ratios (1 to 100).
enum class AxisKind { Positive, FrictionalRatio };

// Each axis: minimum not above maximum, increment above 0 (the coarse M axis: at least one
// point), the minimum in the physical range of its kind; the coarse axes only while the coarse
// grid is in use. Then the grid these values make, counted and checked as a run counts and
// checks it (the same function), at most the most a run takes: summing the values of each
// axis' pieces would count a grid of 1419 points as 2120 and leave out the coarse axes where
// they are not in use.
std::string AxesRange(T& b, const Axes& a, AxisKind first, AxisKind second) {
  const int axes = b.meniscusCh ? 4 : 2;
  for (int k = 0; k < axes; ++k) {
    const int i = 3 * k;
    const double lo = EntryNumber(kAxisFields[i](b).text);
    const double hi = EntryNumber(kAxisFields[i + 1](b).text);
    const AxisKind kind = k % 2 == 0 ? first : second;
    std::string why = OrderError(a.names[i], lo, a.names[i + 1], hi);
    const char* step = kAxisFields[i + 2](b).text;
    const bool resolution = i + 2 == 8 && a.massResolution;
    if (why.empty())
      why = resolution ? CountError(a.names[i + 2], FieldFloor(step), 1)
                       : StepError(a.names[i + 2], EntryNumber(step));
    // The step is kept in single precision: one below its range (1e-46) would be kept as 0.
    if (why.empty() && !resolution && !(static_cast<float>(EntryNumber(step)) > 0))
      why = PrintfText("Invalid Entry: %s %s is too small to be kept (single precision keeps it "
                       "as 0): it must be above 0",
                       a.names[i + 2], step);
    if (why.empty() && kind == AxisKind::FrictionalRatio) why = FrictionalRatioError(a.names[i], lo);
    if (why.empty() && kind == AxisKind::FrictionalRatio)
      why = FrictionalRatioError(a.names[i + 1], hi);
    if (why.empty() && kind == AxisKind::Positive && !(lo > 0))
      why = PrintfText("Invalid Entry: %s must be above 0", a.names[i]);
    if (!why.empty()) return why;
  }
  // The settings as OK would take them (the mass resolution as its floor).
  DistributionState settings = TheDistributionState();
  for (int k = 0; k < 12; ++k) {
    const char* text = kAxisFields[k](b).text;
    settings.*a.v[size_t(k)] = static_cast<float>(
        k == 8 && a.massResolution ? std::floor(EntryNumber(text)) : EntryNumber(text));
  }
  settings.bUse2grids2d = b.meniscusCh != 0;
  settings.bUseGridFromFile = false;
  std::string why;
  const double total = Count2dGridPoints(settings, &why);
  if (!why.empty()) return "Invalid Entry: " + why;
  if (total > kMaxDistributionPoints)
    return PrintfText("Invalid Entry: the grid would have %s, at most %d are possible",
                      GridPointCountText(total).c_str(), kMaxDistributionPoints);
  return "";
}
std::string MffRange(T& b) {
  return AxesRange(b, MffAxes(), AxisKind::Positive, AxisKind::FrictionalRatio);
}
// M and D of an s-f/f0 grid follow from s and f/f0: s above 0.
std::string SffRange(T& b) {
  return AxesRange(b, SffAxes(), AxisKind::Positive, AxisKind::FrictionalRatio);
}
// M and f/f0 of an s-Rh grid follow from s: s above 0.
std::string SrRange(T& b) {
  return AxesRange(b, SrAxes(), AxisKind::Positive, AxisKind::Positive);
}

// The species-4 box carries "2d grid from file".
void SetDivert4(T&, BranchContext& ctx) { ctx.diverted[4] = true; }

// ---- Non-ideal sedimentation ----
std::span<const ParamRow> NonIdealRows() {
  static const R rows[] = {
      {Fld<&T::c1Ch>, VarykcdepConcs},
      {Fld<&T::s1Edit>, kcdepSedcoeff, "%.3f", Conversion::Plain, kNoBound, Fld<&T::s1Ch>,
       VarykcdepSedcoeff},
      {Fld<&T::c2Edit>, kcdeps, "%.3f", Conversion::Plain, kNoBound, Fld<&T::c2Ch>, Varykcdeps},
      {Fld<&T::d1Edit>, kcdepDiffcoeff, "%.3f", Conversion::Plain, kNoBound, Fld<&T::d1Ch>,
       VarykcdepDiffcoeff},
      {Fld<&T::c3Edit>, kcdepd, "%.3f", Conversion::Plain, kNoBound, Fld<&T::c3Ch>, Varykcdepd},
      {Fld<&T::d2Ch>, bRepulsiveCdep},
  };
  return rows;
}
// The s box floats the non-ideal s, not species 1's s.
void NonIdealFollowUp(T& b, BranchContext&) { b.s1Ch = 0; }

const ModelBranch kSpeciesBranches[] = {
    {"species analysis", [] { return bSpeciesAnalysis; }, [] { return bFitMandS ? 306 : 400; },
     NoRows},
    {"velocity boundary", [] { return bVelBoundSlope; }, [] { return bFitMandS ? 933 : 932; },
     VelBoundRows},
    {"species with mass balance", [] { return bSpeciesMassBalance; }, [] { return 316; }, NoRows},
    {"discrete distribution", [] { return bDiscreteDistribution; },
     [] { return bFitMandS ? 307 : 308; }, DiscreteRows, DiscretePrepare},
    {"c(s)", [] { return bContinuousSDistribution; }, [] { return 320; }, ContinuousRows, nullptr,
     nullptr, nullptr, ContinuousRange},
    {"2d M-ff0", [] { return b2dDistMFFAnalysis; }, [] { return 317; }, MffRows, SetDivert4,
     nullptr, nullptr, MffRange},
    {"2d s-ff0", [] { return b2dDistSFFAnalysis; }, [] { return 318; }, SffRows, SetDivert4,
     nullptr, nullptr, SffRange},
    {"2d s-R", [] { return b2dDistSRAnalysis; }, [] { return 319; }, SrRows, SetDivert4,
     nullptr, nullptr, SrRange},
    {"non-ideal sedimentation", [] { return bNonIdealSedimentation; }, [] { return 315; },
     NonIdealRows, nullptr, nullptr, NonIdealFollowUp},
};

}  // namespace

std::span<const ModelBranch> SpeciesBranches() { return kSpeciesBranches; }
