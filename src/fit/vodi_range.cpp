// Weight range of the experiment groups: refits at every corner of the given sigma-factor range
// (each group at its smallest or largest factor) and at extra random factor sets inside it, the
// spread of every parameter over them and, optionally, confidence limits by projection.
// Above 64 refits the user is asked to go on, above 4096 the command refuses (the corners double
// with every group); a negative count of extra sets counts as 0; a normalised error whose initial
// error is 0 prints as 0.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "fit/chi_square.h"
#include "fit/confidence_search.h"
#include "fit/constrained_optimizers.h"
#include "fit/experiment_groups.h"
#include "fit/fit_problem.h"
#include "fit/objective.h"
#include "fit/state.h"
#include "fit/vodi_common.h"
#include "fit/vodi_weights.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/random.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

constexpr const char* kRangeCaption = "VODI WEIGHTS RANGE";
constexpr const char* kRangeSearchCaption = "F-statistics error analysis";
constexpr int kRangeTextX = 350;  // progress text position (pixels)
constexpr int kRangeTextY = 200;
constexpr int kRangeAskAbove = 64;       // refits above which the user is asked
constexpr int kRangeRefuseAbove = 4096;  // refits above which the command refuses
constexpr int kRangeMaxGroupsBits = 20;  // 2^G is computed only below this
constexpr int kRangeMaxExtra = 1000000;  // extra sets beyond it count as this many
// Starting value of both confidence limits before the projection search. A limit the search does
// not replace appears in the report as this number.
constexpr float kRangeNoLimit = -999;

size_t RU(int i) { return static_cast<size_t>(i); }

// An empty slot yields 0, so the loops over all slots need no check of their own.
double RangeNoise(int slot) {
  const CExperiment* x = ExperimentInSlot(slot);
  return x ? x->ExperimentalNoise : 0.0;
}

// A factor entered for a range end: its natural logarithm, a factor of 0 or below taken as 1.
float RangeLogFactor(float factor) { return factor <= 0 ? 0.0f : std::log(factor); }

// Number of refits for G groups and extra sets, or -1 when it exceeds any bound.
long RangeRefits(int G, int extra) {
  // The bound on G is tested before the shift, which keeps 1L << G far from overflowing. Six
  // groups without extra sets give 64 refits and no question, seven give 128 and ask, twelve give
  // 4096 and are still accepted, and one extra set on top of those is refused.
  if (G >= kRangeMaxGroupsBits) return -1;
  return (1L << G) + extra;
}

}  // namespace

bool VODIPrepareWeightRange(platform::AppWindow* pWind) {
  // Each early exit of this function releases the weight storage itself, so the caller must not
  // free it after a false result. After true the storage stays in use and the command frees it at
  // its end.
  if (!VODIWeightsPrepareCommon(pWind, kRangeCaption)) {
    FreeVODIWeightsOpim();
    return false;
  }
  const int G = nActiveExptsOrGroups;
  // Groups count from 1, so 0 selects no reference group, and clearing the fixed flags lets each
  // group take part in the range.
  iVODIOptimReferenceGroup = 0;
  std::fill(VODIOptimWeightsFixed.begin(), VODIOptimWeightsFixed.end(), 0);
  for (int g = 1; g <= G; ++g) {
    const int first = iiExptGroups[RU(g)][1];
    std::string line;
    // A group of one experiment is shown by name. For a larger group the members are listed and
    // the sigma shown is that of the first one only.
    if (iGroupSizes[RU(g)] == 1) {
      char name[PARNAMEMAX];
      NameExpt(first, name);
      line = PrintfText("group %d: %s (sigma = %f):", g, name, RangeNoise(first));
    } else {
      line = PrintfText("group %d: xps ", g) + VODIGroupMembers(g) +
             PrintfText(" (sigma(1)= %f)\n", RangeNoise(first));
    }
    float lo = 0.5f, hi = 3.0f;
    GetFloat(pWind, &lo, 0.5f, true, ("min sigma factor for " + line).c_str(), kRangeCaption);
    GetFloat(pWind, &hi, 3.0f, true, ("max sigma factor for " + line).c_str(), kRangeCaption);
    // The range is kept as natural logarithms: the defaults 0.5 and 3 become about -0.693 and
    // 1.099. A factor of 1 corresponds to 0, which is what the final refit of the command relies
    // on.
    VODIOptimWeightsMin[RU(g)] = RangeLogFactor(lo);
    VODIOptimWeightsMax[RU(g)] = RangeLogFactor(hi);
  }
  float extra = 0;
  GetCount(pWind, &extra, 0, true, "add # of extra random weights?", kRangeCaption);
  iRandomEvals = VODIIntegerPart(extra, 0, kRangeMaxExtra);
  const long refits = RangeRefits(G, iRandomEvals);
  if (refits < 0 || refits > kRangeRefuseAbove) {
    platform::MessageBox(
        PrintfText("sorry, %d groups with %d extra random weights need more than %d refits - "
                   "please form fewer groups",
                   G, iRandomEvals, kRangeRefuseAbove),
        kRangeCaption, platform::Buttons::Ok, platform::Icon::Warning, pWind);
    FreeVODIWeightsOpim();
    return false;
  }
  // The size test comes first, so the question appears only above the threshold. Any answer other
  // than Yes ends the command.
  if (refits > kRangeAskAbove &&
      platform::MessageBox(PrintfText("this takes %ld refits - continue?", refits), kRangeCaption,
                           platform::Buttons::YesNo, platform::Icon::Question,
                           pWind) != platform::Answer::Yes) {
    FreeVODIWeightsOpim();
    return false;
  }
  // The fit at the starting weights sets the scale for everything later: its chi-square and the
  // roots of its covariance diagonal are the denominators of the normalised errors, so both are
  // taken before any noise is changed.
  SimplMLOptimize(pWind);
  VODIOptimWeightsOriginalChiSquare = CalculateReducedChiSquare();
  std::vector<double> diagonal;
  VODIWeightsCovariance(pWind, diagonal);
  const int npar = VODIOptimWeights_npar;
  // A diagonal element of 0 or below gives a sigma of 0, which later code reads as no usable
  // error: such a parameter is left out of the resolution sum and its normalised errors print as
  // 0.
  for (int i = 1; i <= npar; ++i)
    VODIOptimWeightsIniSigmas[RU(i)] = diagonal[RU(i)] > 0 ? std::sqrt(diagonal[RU(i)]) : 0.0;
  // Recorded per experiment slot before any scaling, so the command can put back the exact noise
  // values instead of dividing the factors out again.
  for (int s = 1; s <= iMaxExp; ++s) VODIOptimWeightsOriginal[RU(s)] = RangeNoise(s);

  bSearchAllProjections =
      platform::MessageBox("search projections with F-statistics for all directions from "
                           "current weights?",
                           kRangeCaption, platform::Buttons::YesNo, platform::Icon::None,
                           pWind) == platform::Answer::Yes;
  if (bSearchAllProjections) {
    // The level is edited in a local copy, so a cancelled dialog leaves SearchConfidenceLevel as
    // it was and merely switches the search off.
    float level = SearchConfidenceLevel;
    if (!GetFloat(pWind, &level, SearchConfidenceLevel, true, "please enter P (or factor if > 1)",
                  kRangeSearchCaption)) {
      bSearchAllProjections = false;
    } else {
      SearchConfidenceLevel = level;
      for (auto* v : {&AllSearchMin, &AllSearchMax, &AllSearchStep, &AllSearchConfMin,
                      &AllSearchConfMax})
        v->assign(RU(npar) + 1, 0.0f);
      for (int i = 1; i <= npar; ++i) {
        const char* name = ppVODIParameterNames0[RU(i)].c_str();
        const float value = VODIInitialParameters[RU(i)];
        const float error = static_cast<float>(VODIOptimWeightsIniSigmas[RU(i)]);
        // The proposed window is 100 sigmas to either side in steps of a third of a sigma. A value
        // of 2 with an error of 0.1 gives -8 to 12 with a step of about 0.033; with an error of 0
        // both ends equal the value and the step is 0.
        float lo = value - 100 * error, hi = value + 100 * error, step = error / 3;
        GetFloat(pWind, &lo, lo, true, PrintfText("test min for %s", name).c_str(),
                 kRangeSearchCaption);
        GetFloat(pWind, &hi, hi, true, PrintfText("test max for %s", name).c_str(),
                 kRangeSearchCaption);
        GetFloat(pWind, &step, step, true, PrintfText("test step for %s", name).c_str(),
                 kRangeSearchCaption);
        AllSearchMin[RU(i)] = lo;
        AllSearchMax[RU(i)] = hi;
        AllSearchStep[RU(i)] = step;
        AllSearchConfMin[RU(i)] = AllSearchConfMax[RU(i)] = kRangeNoLimit;
      }
    }
  }
  return true;
}

float VODIWeightRangeSim(float* x, float* parameters, float* errors, float* resolution,
                         platform::AppWindow* pWind) {
  // On a stop nothing is written to parameters, errors or resolution, so a caller must check
  // JUMPOUT before it uses them.
  if (JUMPOUT) return kStoppedChiSquare;
  ++nVODIEvals;
  // x holds logarithms of the factors, indexed from group 1. The noise has to be set before the
  // refit, because it determines the weights of the data in it.
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) VODISetGroupNoise(g, VODIBoundedLogFactor(x[g], g));
  if (!VODIWeightsRefit(pWind)) return kStoppedChiSquare;
  const int npar = VODIOptimWeights_npar;
  FitProblem& problem = ActiveFitProblem();
  std::vector<float> v(RU(problem.Count() > 0 ? problem.Count() : 0) + 1, 0.0f);
  if (problem.Count() > 0) problem.Gather(v.data());
  // The vector is sized by the present count, which may be smaller than npar after the refit;
  // parameters beyond its end are reported as 0 rather than read out of bounds.
  for (int i = 1; i <= npar; ++i) parameters[i] = RU(i) < v.size() ? v[RU(i)] : 0.0f;
  const double chi = CalculateReducedChiSquare();
  std::vector<double> diagonal;
  VODIWeightsCovariance(pWind, diagonal);
  double sum = 0;
  for (int i = 1; i <= npar; ++i) {
    // The covariance is scaled by the chi-square relative to the initial fit. With chi = 2, an
    // initial chi-square of 1 and a diagonal of 0.04, the error is sqrt(0.08), about 0.283;
    // against an initial sigma of 0.2 the squared ratio adds 2. Unchanged weights add 1 per
    // parameter, hence the expected resolution npar in the report.
    const double c = VODIOptimWeightsOriginalChiSquare > 0
                         ? chi * diagonal[RU(i)] / VODIOptimWeightsOriginalChiSquare
                         : 0.0;
    errors[i] = c > 0 ? static_cast<float>(std::sqrt(c)) : 0.0f;
    if (VODIOptimWeightsIniSigmas[RU(i)] > 0) {
      const double ratio = errors[i] / VODIOptimWeightsIniSigmas[RU(i)];
      sum += ratio * ratio;
    }
  }
  *resolution = static_cast<float>(sum);
  return *resolution;
}

void VODIRangeDisplay(float* x, float resolution, platform::AppWindow* pWind) {
  std::string text = PrintfText("ssrs (%d) = %1.6f (", nVODIEvals, static_cast<double>(resolution));
  // The logarithms are turned back into factors for display, so a 0 is shown as 1.000000.
  for (int g = 1; g <= nActiveExptsOrGroups; ++g)
    text += (g > 1 ? "," : "") + PrintfText(" %1.6f", std::exp(static_cast<double>(x[g])));
  VODIProgressText(pWind, kRangeTextX, kRangeTextY, text + ")         ");
}

void VODIExamineRangeCommand(platform::AppWindow* pWind) {
  if (!VODIPrepareWeightRange(pWind)) return;
  const int G = nActiveExptsOrGroups, npar = VODIOptimWeights_npar;
  // The shift cannot overflow here, since the preparation has already limited corners plus extra
  // sets to kRangeRefuseAbove.
  const int corners = 1 << G, m = corners + iRandomEvals;
  // Work storage, rows 1..m.
  std::vector<std::vector<float>> W(RU(m) + 1, std::vector<float>(RU(G) + 1, 0.0f));
  std::vector<std::vector<float>> P(RU(m) + 1, std::vector<float>(RU(npar) + 1, 0.0f)), S(P);
  std::vector<float> R(RU(m) + 1, 0.0f);
  // The extremes start far outside on the opposite side, so that the first counted refit replaces
  // both of them.
  std::vector<double> maximum(RU(npar) + 1, -1e10), minimum(RU(npar) + 1, 1e10),
      sum(RU(npar) + 1, 0.0), errorSum(RU(npar) + 1, 0.0);
  nVODIEvals = 0;
  int counted = 0;
  for (int e = 1; e <= m; ++e) {
    std::vector<float>& w = W[RU(e)];
    for (int g = 1; g <= G; ++g) {
      if (e <= corners) {
        // The bits of e - 1 select the corner, with group 1 as the highest bit. For two groups, e
        // = 1 to 4 gives min/min, min/max, max/min and max/max, so each corner comes up exactly
        // once.
        const bool atMax = (((e - 1) >> (G - g)) & 1) != 0;
        w[RU(g)] = atMax ? VODIOptimWeightsMax[RU(g)] : VODIOptimWeightsMin[RU(g)];
      } else {
        // Drawn between the logarithms of the two ends, so the sampling is on the scale of ratios
        // and not of the factors themselves.
        w[RU(g)] = static_cast<float>(randminmax(VODIOptimWeightsMin[RU(g)], VODIOptimWeightsMax[RU(g)]));
      }
    }
    VODIWeightRangeSim(w.data(), P[RU(e)].data(), S[RU(e)].data(), &R[RU(e)], pWind);
    // A stopped refit leaves the loop before the statistics, so its row is not counted. Rows 1 to
    // counted are therefore complete and without gaps, which the later loops depend on.
    if (JUMPOUT) break;
    VODIRangeDisplay(w.data(), R[RU(e)], pWind);
    for (int i = 1; i <= npar; ++i) {
      const double p = P[RU(e)][RU(i)];
      maximum[RU(i)] = std::max(maximum[RU(i)], p);
      minimum[RU(i)] = std::min(minimum[RU(i)], p);
      sum[RU(i)] += p;
      errorSum[RU(i)] += S[RU(e)][RU(i)];
    }
    ++counted;
  }
  std::vector<double> mean(RU(npar) + 1, 0.0), stddev(mean), meanError(mean);
  // The test on counted avoids a division by 0 when the very first refit is stopped; means and
  // deviations then stay 0.
  for (int i = 1; counted > 0 && i <= npar; ++i) {
    mean[RU(i)] = sum[RU(i)] / counted;
    meanError[RU(i)] = errorSum[RU(i)] / counted;
    double squares = 0;
    for (int e = 1; e <= counted; ++e) squares += std::pow(P[RU(e)][RU(i)] - mean[RU(i)], 2);
    // Divides by the number of refits and not by one less: this is the spread of the sampled sets
    // themselves, so a single refit gives 0.
    stddev[RU(i)] = std::sqrt(squares / counted);
  }

  // Back to the initial parameters, refitted at factor 1, with the initial noise.
  std::vector<float> initial = VODIInitialParameters;
  if (ActiveFitProblem().Count() == npar) ActiveFitProblem().Scatter(initial.data());
  std::vector<float> zero(RU(G) + 1, 0.0f);
  VODIWeightSim(zero.data(), pWind);
  // Comes after the refit, which works with its own noise setting, so that the recorded values are
  // the ones that remain. The projection search below then runs with the original weights.
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ExperimentInSlot(s)) x->ExperimentalNoise = VODIOptimWeightsOriginal[RU(s)];

  if (bSearchAllProjections)
    SearchAllConfidenceIntervals(pWind, SearchConfidenceLevel, npar, AllSearchMin.data(),
                                 AllSearchMax.data(), AllSearchStep.data(),
                                 AllSearchConfMin.data(), AllSearchConfMax.data());

  auto normalised = [&](double error, int i) {
    const double s0 = VODIOptimWeightsIniSigmas[RU(i)];
    return s0 > 0 ? error / s0 : 0.0;
  };
  std::string text = "weight factors, best-fit parameters and normalized stddev(covar) (first "
                     "row is absolute)\n";
  text += "w#:  ";
  for (int g = 1; g <= G; ++g) text += PrintfText("%-12s ", ppGroupNames[RU(g)].c_str());
  text += " ---->  ";
  for (int i = 1; i <= npar; ++i)
    text += PrintfText("%-15s       ", ppVODIParameterNames0[RU(i)].c_str());
  text += "\n";
  // Row 0 is the initial fit at factor 1 and prints its sigmas as absolute values; the numbered
  // rows print errors divided by these sigmas.
  text += PrintfText("%3d  ", 0);
  for (int g = 1; g <= G; ++g) text += PrintfText("%6.3f       ", 1.0);
  text += " ---->  ";
  for (int i = 1; i <= npar; ++i)
    text += PrintfText("%-8f (%-8f) | ", static_cast<double>(VODIInitialParameters[RU(i)]),
                       VODIOptimWeightsIniSigmas[RU(i)]);
  text += PrintfText(" (expected scaled resolution = %d)", npar) + "\n\n";
  for (int e = 1; e <= counted; ++e) {
    text += PrintfText("%3d  ", e);
    for (int g = 1; g <= G; ++g)
      text += PrintfText("%6.3f       ", std::exp(static_cast<double>(W[RU(e)][RU(g)])));
    text += " ---->  ";
    for (int i = 1; i <= npar; ++i)
      text += PrintfText("%-8f (%-8f) | ", static_cast<double>(P[RU(e)][RU(i)]),
                         normalised(S[RU(e)][RU(i)], i));
    text += PrintfText(" (scaled resolution = %f)", static_cast<double>(R[RU(e)])) + "\n";
  }
  text += "\n\nsummary:\n                ";
  for (int i = 1; i <= npar; ++i)
    text += PrintfText("%-12s ", ppVODIParameterNames0[RU(i)].c_str());
  text += "\n";
  // The lines hold pointers to the local vectors, so nothing is copied. perError marks the one
  // line whose values are errors and have to be divided by the initial sigma before printing.
  struct SummaryLine {
    const char* label;
    const std::vector<double>* values;
    bool perError;
  };
  const SummaryLine lines[] = {{"range min:      ", &minimum, false},
                               {"range max:      ", &maximum, false},
                               {"avg sampled:    ", &mean, false},
                               {"stddev sampled: ", &stddev, false},
                               {"avg fact.(cov): ", &meanError, true}};
  for (const SummaryLine& line : lines) {
    text += line.label;
    for (int i = 1; i <= npar; ++i) {
      const double v = (*line.values)[RU(i)];
      text += PrintfText("%-11f ", line.perError ? normalised(v, i) : v);
    }
    text += "\n";
  }
  if (bSearchAllProjections) {
    const double percent = 100.0 * SearchConfidenceLevel;
    text += PrintfText("Fdownlim(%.0f%%):  ", percent);
    for (int i = 1; i <= npar; ++i)
      text += PrintfText("%-11f ", static_cast<double>(AllSearchConfMin[RU(i)]));
    text += "\n";
    text += PrintfText("Fuplim(%.0f%%):   ", percent);
    for (int i = 1; i <= npar; ++i)
      text += PrintfText("%-11f ", static_cast<double>(AllSearchConfMax[RU(i)]));
    text += "\n";
  }
  InformationMatrixFile = VODIReportPath(ActiveFitProblem().ConfigurationPath(),
                                         "WeightRangeDetailedResults");
  WriteVODIReport(pWind, InformationMatrixFile, text);

  for (auto* v : {&AllSearchMin, &AllSearchMax, &AllSearchStep, &AllSearchConfMin,
                  &AllSearchConfMax})
    v->clear();
  // Released only after the report is written, because its text still reads the initial
  // parameters, their names and sigmas from the shared weight storage.
  FreeVODIWeightsOpim();
  bInOptimization = false;
}
