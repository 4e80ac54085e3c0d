// Projection method: the held parameter steps outward from its best-fit value, the others are
// re-fitted at each step (constrained optimisers), and a crossing of the critical chi-square is
// interpolated linearly and confirmed by one more re-fit (a finer search where it falls short).
// An interpolation without a usable bracket (equal chi-squares, or the earlier step already
// critical) keeps the crossing value; a better point that its re-fit does not reproduce ends the
// direction after one repeat; the all-parameter search stops when the catalogue count changes,
// so that it never writes its saved vector into other slots.
#include "fit/confidence_search.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "experiment/experiment.h"
#include "fit/constrained_optimizers.h"
#include "fit/constrained_parameters.h"
#include "fit/fit_problem.h"
#include "fit/objective.h"
#include "fit/state.h"
#include "fit/trajectory.h"
#include "numeric/fstatistics.h"
#include "numeric/state.h"
#include "platform/backend.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {
// Progress texts of the searches, in window pixels: the point test's line and the line naming
// the parameter of the all-parameter search.
constexpr int kPointTestTextX = 300, kPointTestTextY = 50;
constexpr int kProjectionTextX = 350, kProjectionTextY = 200;

// Draws text straight into the window's client area (nothing without a window).
void ShowConfidenceSearchText(platform::AppWindow* pWind, int x, int y, const std::string& text) {
  if (!pWind) return;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*pWind);
  if (dc) dc->TextOut(x, y, text);
}

// A null to gives the line shown before the re-fit; otherwise the line ends with the chi-square
// reached.
std::string PointTestText(unsigned count, float value, float from, const float* to) {
  char text[160];
  if (to)
    std::snprintf(text, sizeof text, "%u: testing %f - optimizing from %f to %f ", count,
                  static_cast<double>(value), static_cast<double>(from), static_cast<double>(*to));
  else
    std::snprintf(text, sizeof text,
                  "%u: testing %f - optimizing from %f to                      ", count,
                  static_cast<double>(value), static_cast<double>(from));
  return text;
}
}  // namespace

float CriticalChiSquare(float c0, float P) {
  if (P < 1)
    return static_cast<float>(c0 * AcceptableVarianceAltFlexPointsParams(P, REPORTNPOINTS,
                                                                          REPORTNPARS));
  return c0 * P;
}

// Re-fits all other parameters with the held one at value and returns the chi-square, or -1 when
// refused: stop requested, no vector, or not exactly one constrained parameter. Callers must check
// for a negative result before comparing it with a chi-square.
float TestLineSearchValue(platform::AppWindow* pWind, float value, float* parameters, int n) {
  if (BKBINTERRUPT || bSTOPSUBDIMSEARCH || nConstrainedParameters != 1 || !parameters) return -1;
  ConstrainedStores& s = TheConstrainedStores;
  const int nAll = s.nStartingParameters;
  // The vector counts from 1, so parameters must have room for nStartingParameters + 1 floats,
  // whatever n is.
  std::vector<float> all(parameters, parameters + nAll + 1), rest(static_cast<size_t>(nAll) + 1);
  // Counted from 1 like the other vectors, so the tested value sits in held[1].
  float held[2] = {0, value};
  // Only the free parameters are wanted from this split; the held one comes from value, hence the
  // null output.
  ConstrainOptiParsSplitUp(nAll, all.data(), s.nAfterConstrainParameters, rest.data(), 1, nullptr,
                           s.piConstrainedParameterPosition.data());
  StartSavingFitTrajectory(value, pWind);
  ++iCountTestValues;
  FitState& st = TheFitState();
  testlinesearchinfo =
      PointTestText(CountTrajectoryPointNumber, value, st.prevredchisqLine, nullptr);
  ShowConfidenceSearchText(pWind, kPointTestTextX, kPointTestTextY, testlinesearchinfo);
  SimplMLOptimizeConstrained(pWind, nAll, all.data(), s.nAfterConstrainParameters, rest.data(), 1,
                             held, s.piConstrainedParameterPosition.data());
  FitProblem& problem = ActiveFitProblem();
  std::vector<float> current(static_cast<size_t>(problem.Count()) + 1, 0.0f);
  // The fitted values are read back from the fit problem, not from the vectors handed to the
  // optimiser.
  problem.Gather(current.data());
  // Writing back lets the next step start from this fit. When the counts differ, the slots no
  // longer correspond and the caller's vector stays as it was.
  if (n == nAll && problem.Count() == nAll)
    for (int i = 1; i <= n; ++i) parameters[i] = current[static_cast<size_t>(i)];
  const float chi = SimplexSim(current.data(), pWind);
  SaveFitTrajectory(current.data(), pWind);
  AddChiSquareToFitTrajectory(chi, pWind);
  testlinesearchinfo = PointTestText(iCountTestValues, value, st.prevredchisqLine, &chi);
  ShowConfidenceSearchText(pWind, kPointTestTextX, kPointTestTextY, testlinesearchinfo);
  // Becomes the "optimizing from" number in the next test's progress line.
  st.prevredchisqLine = chi;
  return chi;
}

// Steps from start towards limit until something ends the search. The status is 0 for a crossing
// of criticalChi, 1 for a chi-square below bestChi, 2 when neither occurred before the limit, a
// stop or the trial bound, and -1 when there was nothing to search.
bool SearchAlongLine(platform::AppWindow* pWind, float bestChi, float criticalChi, float start,
                     float* startParameters, int n, float limit, float step, float* lastValue,
                     float* lastChi, float* endParameters, int* status) {
  // The step must point towards the limit: start 3, limit 5 and step -0.1 give a negative product
  // and are refused, as is a start already at the limit.
  if (nConstrainedParameters != 1 || (limit - start) * step <= 0) {
    *status = -1;
    return false;
  }
  const bool upward = limit - start >= 0;
  std::vector<float>& test = pCurrentTESTFitParameterStore;
  // The larger count is used because n values are copied in while TestLineSearchValue reads
  // nStartingParameters of them.
  test.resize(static_cast<size_t>(std::max(n, nStartingParameters)) + 1);
  for (int i = 1; i <= n; ++i) test[static_cast<size_t>(i)] = startParameters[i];
  float v = start, c = bestChi;
  bool critical = false;
  int count = 0;
  // The limit is checked before stepping, so the last value can lie past it by less than a step:
  // from 0 to 1 in steps of 0.4 the tests run at 0.4, 0.8 and 1.2.
  while (!BKBINTERRUPT && !bSTOPSUBDIMSEARCH && (upward ? v < limit : v > limit)) {
    v += step;
    ++count;
    // The vector is updated by each re-fit, so every step starts from its neighbour's solution
    // rather than from the best fit.
    const float t = TestLineSearchValue(pWind, v, test.data(), nStartingParameters);
    if (t < 0) break;  // refused: the stop check ends the search
    // Set after the refusal check, so c keeps the last real chi-square and a stopped search is not
    // mistaken for a better fit.
    c = t;
    *lastValue = v;
    *lastChi = c;
    if (c >= criticalChi) {
      critical = true;
      break;
    }
    // A better fit ends the walk because bestChi and the critical value derived from it no longer
    // hold; the caller has to start again from the new best.
    if (c < bestChi || count > NMAXSEARCHTRIALS) break;
  }
  for (int i = 1; i <= n; ++i) endParameters[i] = test[static_cast<size_t>(i)];
  *status = c < bestChi ? 1 : (critical ? 0 : 2);
  // True for status 0 and 2 alike, so a caller that needs to know whether a crossing was found
  // must read the status.
  return *status != 1;
}

namespace {

// State shared by the upward and downward passes: b is the held parameter's best value, c0 the
// best chi-square and C the critical one. pending marks a direction still to be run, finished one
// whose crossing was found. A and B pass start and end vectors between the searches.
struct Search {
  platform::AppWindow* pWind;
  float step;
  int n;
  float b = 0, c0 = 0, C = 0;
  float* best = nullptr;
  std::vector<float> A{}, B{};
  bool pending[2] = {true, true}, finished[2] = {false, false};

  // Valid after SplitStartingStore, which fills the store read here.
  float HeldValue() const { return pConstrainedParameterStore[1]; }
  void SplitStartingStore() {
    ConstrainOptiParsSplitUp(n, pStartingParameterStore.data(), nAfterConstrainParameters,
                             pAfterConstrainParameterStore.data(), 1,
                             pConstrainedParameterStore.data(),
                             piConstrainedParameterPosition.data());
  }
  // Moves the whole search to a better fit. C follows c0, and the starting store must be replaced
  // and split before b is read, since b comes from the split.
  void NewBest(const std::vector<float>& v, float chi, float x) {
    *best = x;
    c0 = chi;
    C = CriticalChiSquare(c0, REPORTP1);
    pStartingParameterStore = v;
    SplitStartingStore();
    b = HeldValue();
  }
  // Re-fits at x from v; a result below c0 becomes the new best fit and reopens the other way.
  bool ConfirmBetter(std::vector<float>& v, float x, int other) {
    const float chi = TestLineSearchValue(pWind, x, v.data(), n);
    // A refused test gives -1, which would otherwise pass as a better chi-square.
    if (chi < 0 || chi >= c0) return false;
    NewBest(v, chi, x);
    // A limit found the other way belonged to the old best fit and critical value, so that
    // direction has to run again.
    pending[other] = true;
    finished[other] = false;
    return true;
  }
  // One direction (d = 0 upward to limit, 1 downward); the limit found goes to *out.
  void Pass(int d, float limit, float* out, bool* found) {
    const float sign = d == 0 ? 1.0f : -1.0f, dstep = sign * step;
    // Cleared before the search, so that a better fit found later by the other direction can set
    // it again.
    pending[d] = false;
    // Each pass begins from the best fit known now, which the other direction may have changed.
    A = pStartingParameterStore;
    bool repeated = false;
    while (!finished[d] && !BKBINTERRUPT && !bSTOPSUBDIMSEARCH) {
      float x = 0, cx = 0;
      int status = -1;
      SearchAlongLine(pWind, c0, C, b, A.data(), n, limit, dstep, &x, &cx, B.data(), &status);
      if (status == 0) {
        finished[d] = true;
        *out = x;
        // One step back from the crossing, the last value before it. It is re-fitted to give the
        // lower end of the bracket for the interpolation.
        const float p = x - dstep;
        const float c1 = TestLineSearchValue(pWind, p, B.data(), n);
        // c1 must be a real result below C, and the two chi-squares must differ, or the division
        // below has no meaning.
        const bool bracket = c1 >= 0 && c1 < C && cx != c1;
        // Linear interpolation to C. With p = 1.0, x = 1.2, c1 = 1.04, cx = 1.12 and C = 1.10, q
        // is 1.0 + 0.2 * 0.06 / 0.08 = 1.15.
        const float q = bracket ? p + (x - p) * (C - c1) / (cx - c1) : x;
        const float c2 = TestLineSearchValue(pWind, q, B.data(), n);
        // The re-fit at q confirms that the critical value is reached, so q replaces the coarser
        // x. If this test is refused, x stands.
        if (c2 >= C) {
          *out = q;
        } else if (c2 >= 0) {
          // Chi-square at q is still below C, so the crossing lies further out. The search goes on
          // from q in steps a tenth as large, and x stays the limit if it finds none.
          float x2 = 0, cx2 = 0;
          int st2 = -1;
          SearchAlongLine(pWind, c0, C, q, B.data(), n, limit, 0.1f * dstep, &x2, &cx2, A.data(),
                          &st2);
          if (st2 == 0) *out = x2;
          if (st2 == 1) ConfirmBetter(A, x2, 1 - d);
        }
      } else if (status == 1) {
        // On success the loop goes on from the new b with the new C. The repeated mark covers the
        // whole pass, so a second unconfirmed point ends it.
        if (!ConfirmBetter(B, x, 1 - d)) {
          if (repeated) break;  // the better point does not come back: end this direction
          repeated = true;
        }
      } else {
        break;  // limit reached without a crossing, or nothing to search
      }
    }
    *found = finished[d];
  }
};

}  // namespace

// Searches both ways from the best fit in pStartingParameterStore, which must be filled along with
// the constrained positions. The limits and their found flags are written only for a crossing, so
// the caller has to preset them.
void SearchConfidenceInterval(platform::AppWindow* pWind, float step, float* maximum, float* minimum,
                              float* best, float* upper, bool* upperFound, float* lower,
                              bool* lowerFound) {
  BKBINTERRUPT = false;
  bSTOPSUBDIMSEARCH = false;
  Search s{pWind, step, nStartingParameters};
  s.best = best;
  s.A = pStartingParameterStore;
  s.B.assign(s.A.size(), 0.0f);
  if (pCurrentTESTFitParameterStore.size() < s.A.size())
    pCurrentTESTFitParameterStore.assign(s.A.size(), 0.0f);
  s.SplitStartingStore();
  s.b = s.HeldValue();
  // The reference chi-square is computed afresh at the starting vector, and the critical value and
  // all comparisons build on it.
  s.c0 = SimplexSim(s.A.data(), pWind);
  *best = s.b;
  InitializeSavingFitTrajectory(pWind);
  SaveFitTrajectory(s.A.data(), pWind);
  AddChiSquareToFitTrajectory(s.c0, pWind);
  iCountTestValues = 0;
  s.C = CriticalChiSquare(s.c0, REPORTP1);
  bSearchConfidenceInterval = true;
  bool up = false, down = false;
  float upValue = 0, downValue = 0;
  // More than one round occurs when one direction finds a better fit and reopens the other; the
  // later pass then replaces the earlier limit.
  while (!bSTOPSUBDIMSEARCH && (s.pending[0] || s.pending[1])) {
    if (s.pending[0]) s.Pass(0, *maximum, &upValue, &up);
    if (s.pending[1] && !bSTOPSUBDIMSEARCH) s.Pass(1, *minimum, &downValue, &down);
    if (BKBINTERRUPT) break;
  }
  bSearchConfidenceInterval = false;
  if (up) {
    *upper = upValue;
    *upperFound = true;
  }
  if (down) {
    *lower = downValue;
    *lowerFound = true;
  }
  // The last test left the model at a trial point; evaluating the starting store brings it back to
  // the best fit.
  SimplexSim(pStartingParameterStore.data(), pWind);
  // The distributions at the best fit as a run gives them (regularised).
  ActiveFitProblem().Notify(FitStep::kAfterRelease, pWind);
}

// Runs the single search for each parameter in turn. All arrays count from 1, and n must equal the
// catalogue's count or nothing is done.
void SearchAllConfidenceIntervals(platform::AppWindow* pWind, float P, int n, float* minima,
                                  float* maxima, float* steps, float* lowers, float* uppers) {
  FitProblem& problem = ActiveFitProblem();
  if (problem.Count() != n || n < 1) return;
  bSTOPSUBDIMSEARCH = false;
  bSearchConfidenceInterval = true;
  std::vector<float> saved(static_cast<size_t>(n) + 1, 0.0f);
  problem.Gather(saved.data());
  REPORTP1 = P;
  for (int i = 1; i <= n; ++i) {
    char text[PARNAMEMAX + 64];
    if (static_cast<int>(ppVODIParameterNames0.size()) > i)
      std::snprintf(text, sizeof text, "now determining error projections for parameter %s",
                    ppVODIParameterNames0[static_cast<size_t>(i)].c_str());
    else
      std::snprintf(text, sizeof text, "now determining error projections for parameter %d", i);
    ShowConfidenceSearchText(pWind, kProjectionTextX, kProjectionTextY, text);
    if (!GetConstrainedParametersAuto(pWind, i)) break;
    // CriticalChiSquare uses these counts for a probability; they are set after the parameter is
    // held, and a plain factor does not need them.
    if (REPORTP1 < 1) {
      REPORTNPARS = static_cast<float>(nStartingParameters_pluslinear);
      REPORTNPOINTS = static_cast<float>(CExperiment::nglobres);
    }
    bSearchConfidenceInterval = false;
    pCurrentTESTFitParameterStore.assign(static_cast<size_t>(nStartingParameters) + 1, 0.0f);
    float lo = minima[i], hi = maxima[i], step = steps[i];
    // Widens the step so that the range takes at most NMAXSEARCHTRIALS steps. If that were 200, a
    // range of 10 with step 0.01 would need 1000 steps, so the step becomes 0.05.
    if (step != 0 && std::fabs(hi - lo) / std::fabs(step) > static_cast<float>(NMAXSEARCHTRIALS))
      step = std::fabs(hi - lo) / static_cast<float>(NMAXSEARCHTRIALS);
    if (hi < lo) std::swap(hi, lo);
    // Pass applies the sign for each direction itself, so the step must be positive here. A step
    // of 0 finds no crossing and leaves the given bounds as the result.
    step = std::fabs(step);
    float best = 0, upper = 0, lower = 0;
    bool upperFound = false, lowerFound = false;
    platform::SetCursor(platform::CursorShape::Wait);
    SearchConfidenceInterval(pWind, step, &hi, &lo, &best, &upper, &upperFound, &lower,
                             &lowerFound);
    platform::SetCursor(platform::CursorShape::Arrow);
    // Without a crossing the given bound is reported, so a result equal to it can mean that the
    // limit lies further out.
    lowers[i] = lowerFound ? lower : minima[i];
    uppers[i] = upperFound ? upper : maxima[i];
    if (problem.Count() != n) {
      platform::MessageBox(
          "the number of fitting parameters changed - confidence interval search stopped",
          "Confidence Search", platform::Buttons::Ok, platform::Icon::None, pWind);
      break;
    }
    // Every parameter starts from the same saved vector, so a better fit found for one is not
    // carried to the next.
    problem.Scatter(saved.data());
  }
  bSearchConfidenceInterval = false;
  bDontRefreshScreen2 = false;
}

// Returns whether the step was changed. A step of 0 is left alone, and a replaced step comes out
// positive whatever its sign was.
bool LimitSearchStep(float maximum, float minimum, float* step) {
  if (*step == 0 || std::fabs(maximum - minimum) / std::fabs(*step) <= NMAXSEARCHTRIALS)
    return false;
  *step = std::fabs(maximum - minimum) / static_cast<float>(NMAXSEARCHTRIALS);
  return true;
}
