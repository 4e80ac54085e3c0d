// Error-surface projections: the dialogue, the line and area maps over the held parameters, the
// critical lines, the line of lowest chi-square and the contours of the two critical levels.
// Each line is sized by its point count (never by nChiSquareMapMax, which the titration series may
// lower); contour points that have no partner point in the neighbouring column, lie on a column
// inside the run without points below the level, or fall between equal chi-squares take the
// column's own coordinate, not abscissa 0.
#include "fit/error_surface_projection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "experiment/experiment.h"
#include "fit/confidence_search.h"
#include "fit/constrained_parameters.h"
#include "fit/error_surface_maps.h"
#include "fit/error_surface_plot.h"
#include "fit/fit_problem.h"
#include "fit/objective.h"
#include "fit/state.h"
#include "fit/trajectory.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

// Maps how chi-square rises as one or two held parameters move away from the best fit. A dialogue
// fills a factor, ranges and report levels; the best chi-square is then computed at the starting
// store, the mapping routines walk outward from it, and the results go into shared 1-based vectors
// and counts that the plot reads. The one-parameter route runs in one call. The two-parameter
// route is split: the start call fills the ranges and a placeholder rectangle, and the finish call
// takes those same values and replaces the rectangle with the minimum line and contours.
constexpr const char* kProjectionCaption = "Error Surface Projection";
constexpr const char* kLevelCaption = "CALCULATE CRITICAL RED. CHI-SQUARE";
// Working sizes: points per direction of a line map, columns and points per column of an area
// map, points of each horizontal critical line, of the initial rectangle.
constexpr int kLineMapPoints = 10000;
// Limits both the columns and the points per column. The two value tables hold 1001 x 1001 floats
// each because index 0 is unused, about 8 MB together, so raising this grows memory with its
// square.
constexpr int kAreaMapPoints = 1000;
constexpr int kCriticalLinePoints = 10;
// Four corners, then the first corner again so that the outline closes.
constexpr int kRectanglePoints = 5;
// Points beyond the map's edge, in steps.
constexpr float kEdgeSteps = 10;

bool ProjectionYesNo(platform::AppWindow* pWind, const char* text) {
  return platform::MessageBox(text, kProjectionCaption, platform::Buttons::YesNo,
                              platform::Icon::None, pWind) == platform::Answer::Yes;
}

void ProjectionBox(platform::AppWindow* pWind, const char* text) {
  platform::MessageBox(text, kProjectionCaption, platform::Buttons::Ok, platform::Icon::None,
                       pWind);
}

struct ProjectionRange {
  float maximum = 0, minimum = 0, step = 0;
};

// Steps 1 to 4 of the dialogue (factor, range and step of each held parameter, re-fit stages);
// false when abandoned (painting stays suppressed for the caller to resume).
bool ProjectionDialogue(platform::AppWindow* pWind, float* factor, ProjectionRange* ranges) {
  // Stays set on every return from here, including success. The caller must clear it, either
  // directly or through AbandonProjection.
  bDontRefreshScreen2 = true;
  *factor = 2;
  // The factor multiplies the best chi-square to give the stop value: with a best value of 1.5 and
  // factor 2, tracing is bounded at 3. An answer of 1 or less would put the bound at or below the
  // starting point, so it abandons the dialogue. Declining sets 1e10, which leaves the range as
  // the practical limit.
  if (ProjectionYesNo(pWind, "trace until certain factor increase from best-fit chi-square?")) {
    float f = 2;
    if (!GetFloat(pWind, &f, 2, true, "factor increase:", kProjectionCaption) || f <= 1)
      return false;
    *factor = f;
  } else {
    *factor = 1e10f;
  }
  const bool two = nConstrainedParameters == 2;
  for (int k = 1; k <= nConstrainedParameters; ++k) {
    const size_t kk = static_cast<size_t>(k);
    const std::string& name = ppConstrainedParameterNames[kk];
    const float b = pConstrainedParameterStore[kk];
    // The error store may be shorter than the parameter store. A missing error counts as 0, which
    // makes the default step of an ordinary parameter 0 and leads to the second step question
    // below.
    const float e = kk < pConstrainedParameterStoreCovarErrors.size()
                        ? pConstrainedParameterStoreCovarErrors[kk]
                        : 0.0f;
    const bool logK = name.find("log10(K") != std::string::npos;
    ProjectionRange& r = ranges[k];
    r.step = logK ? 0.01f : 0.1f * e;
    // Ten relative errors either side of the best fit, the larger value the maximum whatever
    // the sign of the parameter.
    const float spread = std::fabs(10 * e * b);
    // A log10 constant gets two decades either side, so a best fit of 6 offers 4 to 8. For other
    // parameters the error acts as a relative one: b = 4 and e = 0.05 give a spread of 2, hence 2
    // to 6, and b = -4 gives -6 to -2.
    r.maximum = logK ? b + 2 : b + spread;
    r.minimum = logK ? b - 2 : b - spread;
    char prompt[PARNAMEMAX + 64];
    auto ask = [&](const char* one, const char* both, float* value) {
      // Both wordings receive the name first and the best-fit value second, so a changed prompt
      // must keep %s before %.4f.
      std::snprintf(prompt, sizeof prompt, two ? both : one, name.c_str(),
                    static_cast<double>(b));
      return GetFloat(pWind, value, *value, true, prompt, kProjectionCaption);
    };
    if (!ask("max value for search: (best-fit %s=%.4f)", "enter max for %s: (best-fit=%.4f)",
             &r.maximum) ||
        !ask("min value for search: (best-fit %s=%.4f)", "enter min for %s: (best-fit=%.4f)",
             &r.minimum) ||
        !ask("tracing w step-size: (best-fit %s=%.4f)", "tracing step-size %s: (best-fit=%.4f)",
             &r.step))
      return false;
    // A zero step would never leave the best fit. One more question is asked with a non-zero
    // suggestion (1% of the value, itself 0 when the best fit is 0), and a second zero abandons
    // the dialogue.
    if (r.step == 0) {
      r.step = logK ? 0.01f : 0.01f * b;
      if (!ask("tracing w step-size: (best-fit %s=%.4f)",
               "tracing step-size %s: (best-fit=%.4f)", &r.step) ||
          r.step == 0)
        return false;
    }
    // From here on the callers may rely on maximum >= minimum and a positive step, whatever order
    // or sign was typed. The downward line map negates the step itself.
    if (r.maximum < r.minimum) std::swap(r.maximum, r.minimum);
    r.step = std::fabs(r.step);
  }
  bAUTOCONSTRAINEDFITWITHSIMPLEX =
      ProjectionYesNo(pWind, "add Simplex before Marquardt-Levenberg at each step?");
  if (bAUTOCONSTRAINEDFITWITHSIMPLEX)
    bAUTOCONSTRAINEDFITALTERNATE =
        ProjectionYesNo(pWind, "alternate Simplex and Marquardt-Levenberg until converged?");
  return true;
}

// Step 5 of the dialogue: the two report levels; false when cancelled.
bool ProjectionAskReportLevels(platform::AppWindow* pWind) {
  float p1 = REPORTP1, p2 = REPORTP2;
  if (!GetFloat(pWind, &p1, REPORTP1, true, "1st report P (or factor if > 1)", kLevelCaption))
    return false;
  REPORTP1 = p1;
  if (!GetFloat(pWind, &p2, REPORTP2, true, "2nd report P (or factor if > 1)", kLevelCaption))
    return false;
  REPORTP2 = p2;
  // A value below 1 is a probability, and for that case the numbers of parameters and fitted
  // points are recorded as well. Two plain factors need neither.
  if (REPORTP1 < 1 || REPORTP2 < 1) {
    REPORTNPARS = static_cast<float>(nStartingParameters_pluslinear);
    REPORTNPOINTS = static_cast<float>(CExperiment::nglobres);
  }
  return true;
}

// Common way out after a cancelled question: drops the choice of held parameters and lets painting
// resume.
void AbandonProjection() {
  CleanupConstrainedParameters();
  bDontRefreshScreen2 = false;
}

// Splits the starting store into the remaining and held stores.
void ProjectionSplitStartingStore() {
  ConstrainOptiParsSplitUp(nStartingParameters, pStartingParameterStore.data(),
                           nAfterConstrainParameters, pAfterConstrainParameterStore.data(),
                           nConstrainedParameters, pConstrainedParameterStore.data(),
                           piConstrainedParameterPosition.data());
}

// The best chi-square at the starting store, logged at the head of a new trajectory.
float ProjectionStart(platform::AppWindow* pWind, std::vector<float>& A) {
  // An interrupt left over from an earlier run is cleared before anything is computed.
  BKBINTERRUPT = false;
  A = pStartingParameterStore;
  ProjectionSplitStartingStore();
  // Evaluated on the copy A before the trajectory is opened, because this value becomes the
  // reference for the stop value and both critical levels and is also the first chi-square logged.
  const float c0 = SimplexSim(A.data(), pWind);
  InitializeSavingFitTrajectory(pWind);
  SaveFitTrajectory(A.data(), pWind);
  AddChiSquareToFitTrajectory(c0, pWind);
  iCountTestValues = 0;
  return c0;
}

void ProjectionSetLine(std::vector<float>& x, std::vector<float>& y, const std::vector<float>& px,
             const std::vector<float>& py) {
  x = px;
  y = py;
}

// Index of the lowest chi-square of column c (the first of equals).
int ProjectionLowestPoint(const ErrorSurfaceColumns& m, int c) {
  int j = 1;
  for (int k = 2; k <= m.nPerColumn[c]; ++k)
    if (m.chis[c][k] < m.chis[c][j]) j = k;
  return j;
}

// LINFUNINV, with own as the answer when the two chi-squares are equal.
float ProjectionCrossing(float level, float own, float ownChi, float other, float otherChi) {
  // With level 3, own point 1 at chi-square 2 and other point 2 at chi-square 4, the crossing is 2
  // + (1 - 2) * (3 - 4) / (2 - 4) = 1.5. Equal chi-squares have no crossing, and LINFUNINV would
  // return 0 there, far from the column.
  return ownChi == otherChi ? own : LINFUNINV(level, own, ownChi, other, otherChi);
}

}  // namespace

float LINFUNINV(float level, float x1, float y1, float x2, float y2) {
  if (y1 == y2) return 0;
  return x2 + (x1 - x2) * (level - y2) / (y1 - y2);
}

void StoreErrorSurfaceLineMap(const float* upValues, const float* upChis, int nUp,
                              const float* downValues, const float* downChis, int nDown,
                              float critical1, float critical2) {
  nUp = std::max(nUp, 0);
  nDown = std::max(nDown, 0);
  const int n = nUp + nDown;
  // One element more than the points, since index 0 is unused. Clearing the second parameter's
  // vector below leaves no area map coordinates behind.
  pChiSquareMapPara.assign(static_cast<size_t>(n) + 1, 0.0f);
  pChiSquareMapChi.assign(static_cast<size_t>(n) + 1, 0.0f);
  pChiSquareMapPara2.clear();
  int k = 0;
  // Reading the downward run backwards makes the abscissa ascend through the whole map. With nDown
  // = 2 and nUp = 3 the order is down 2, down 1, up 1, up 2, up 3, so the best fit appears twice
  // in the middle when both runs exist.
  for (int i = nDown; i >= 1; --i, ++k) {
    pChiSquareMapPara[static_cast<size_t>(k + 1)] = downValues[i];
    pChiSquareMapChi[static_cast<size_t>(k + 1)] = downChis[i];
  }
  for (int i = 1; i <= nUp; ++i, ++k) {
    pChiSquareMapPara[static_cast<size_t>(k + 1)] = upValues[i];
    pChiSquareMapChi[static_cast<size_t>(k + 1)] = upChis[i];
  }
  nChiSquareMap = n;
  pCriticalChi1ConfLimit = critical1;
  pCriticalChi2ConfLimit = critical2;
  const size_t m = kCriticalLinePoints + 1;
  p1ConfLimitX.assign(m, 0.0f);
  p1ConfLimitY.assign(m, critical1);
  p2ConfLimitX.assign(m, 0.0f);
  p2ConfLimitY.assign(m, critical2);
  p1ConfLimitY[0] = p2ConfLimitY[0] = 0;
  const float x1 = n > 0 ? pChiSquareMapPara[1] : 0, xn = n > 0 ? pChiSquareMapPara[n] : 0;
  // Ten points make nine equal intervals from the first to the last map abscissa: a map from 1 to
  // 10 gives 1, 2, ..., 10. An empty map leaves them all at 0.
  for (int i = 1; i <= kCriticalLinePoints; ++i)
    p1ConfLimitX[static_cast<size_t>(i)] = p2ConfLimitX[static_cast<size_t>(i)] =
        x1 + (xn - x1) * static_cast<float>(i - 1) / (kCriticalLinePoints - 1);
  npline68 = npline95 = kCriticalLinePoints;
  pLineMINX.clear();
  pLineMINY.clear();
}

void TraceErrorSurfaceProjection1d(platform::AppWindow* pWind) {
  // The choice is released before the message, so the refused parameters do not remain held.
  if (nConstrainedParameters != 1) {
    CleanupConstrainedParameters();
    ProjectionBox(pWind, "sorry, only 1-dimensional confidence intervals are implemented");
    return;
  }
  const int n = nStartingParameters;
  pCurrentTESTFitParameterStore.assign(static_cast<size_t>(n) + 1, 0.0f);
  float factor = 2;
  // Index 0 is unused; the single held parameter is number 1.
  ProjectionRange ranges[2];
  const bool given = ProjectionDialogue(pWind, &factor, ranges);
  bDontRefreshScreen2 = false;
  if (!given) return AbandonProjection();
  std::vector<float> A;
  const float c0 = ProjectionStart(pWind, A);
  const float b = pConstrainedParameterStore[1];
  const float stopValue = factor * c0;
  // Painting is held back again only while the level questions are open. Both outcomes clear the
  // flag before going on.
  bDontRefreshScreen2 = true;
  const bool levels = ProjectionAskReportLevels(pWind);
  bDontRefreshScreen2 = false;
  if (!levels) return AbandonProjection();
  const float critical1 = CriticalChiSquare(c0, REPORTP1);
  const float critical2 = CriticalChiSquare(c0, REPORTP2);

  const size_t work = kLineMapPoints + 1;
  std::vector<float> upV(work), upC(work), downV(work), downC(work);
  int nUp = 0, nDown = 0, status = 0;
  A = pStartingParameterStore;
  bTraceErrorProjection = true;
  platform::SetCursor(platform::CursorShape::Wait);
  const ProjectionRange& r = ranges[1];
  // A maximum at or below the best fit leaves nothing to trace upwards, so nUp stays 0. The same
  // holds below for a minimum at or above it.
  if (r.maximum > b)
    MapAlongLine(pWind, c0, stopValue, b, A.data(), n, r.maximum, r.step, upV.data(), upC.data(),
                 kLineMapPoints, &nUp, &status);
  // The upward run received A as a writable buffer, so the downward run starts from a fresh copy
  // of the best fit rather than from the far end of the first line.
  A = pStartingParameterStore;
  // A stop requested during the upward run also skips the downward one; the points already found
  // are still stored.
  if (r.minimum < b && !bSTOPSUBDIMSEARCH)
    MapAlongLine(pWind, c0, stopValue, b, A.data(), n, r.minimum, -r.step, downV.data(),
                 downC.data(), kLineMapPoints, &nDown, &status);
  bTraceErrorProjection = false;
  // Mapping leaves the model at some distant trial point, so the starting parameters are evaluated
  // again before the notification.
  SimplexSim(pStartingParameterStore.data(), pWind);
  ActiveFitProblem().Notify(FitStep::kAfterRelease, pWind);  // the distributions as a run's
  platform::SetCursor(platform::CursorShape::Arrow);
  // Without a single point the previous map and plot are left alone. Otherwise the old plot goes
  // first, because the vectors behind it are reassigned next.
  if (nUp + nDown == 0) return;
  if (bESShowErrorSurfacePlot || pESErrorSurfacePlot) CleanUpErrorSurfacePlot(pWind, true);
  StoreErrorSurfaceLineMap(upV.data(), upC.data(), nUp, downV.data(), downC.data(), nDown,
                           critical1, critical2);
}

void StartTraceErrorSurfaceProjection(platform::AppWindow* pWind) {
  bSTOPSUBDIMSEARCH = false;
  // Raised only around the choice of parameters; the mapping raises it again for its own duration.
  bTraceErrorProjection = true;
  const bool chosen = GetConstrainedParameters(pWind);
  bTraceErrorProjection = false;
  if (!chosen) return;
  TraceErrorSurfaceProjection1d(pWind);
}

bool TraceErrorSurfaceProjection2dStart(platform::AppWindow* pWind, float* factor, float* xStep,
                                        float* xMax, float* xMin, float* yStep, float* yMax,
                                        float* yMin) {
  if (nConstrainedParameters != 2) {
    CleanupConstrainedParameters();
    ProjectionBox(pWind, "sorry, only 2-dimensional confidence intervals are implemented in this "
                         "function");
    return false;
  }
  pCurrentTESTFitParameterStore.assign(static_cast<size_t>(nStartingParameters) + 1, 0.0f);
  pCurrentTESTFitParameterStore2.assign(static_cast<size_t>(nStartingParameters) + 1, 0.0f);
  ProjectionRange ranges[3];
  // The second dialogue is skipped when the first is cancelled, and either failure goes through
  // AbandonProjection, which clears the paint flag. The caller's outputs other than factor are
  // then untouched.
  if (!ProjectionDialogue(pWind, factor, ranges) || !ProjectionAskReportLevels(pWind)) {
    AbandonProjection();
    return false;
  }
  bDontRefreshScreen2 = false;
  *xStep = ranges[1].step;
  *xMax = ranges[1].maximum;
  *xMin = ranges[1].minimum;
  *yStep = ranges[2].step;
  *yMax = ranges[2].maximum;
  *yMin = ranges[2].minimum;
  if (bESShowErrorSurfacePlot || pESErrorSurfacePlot) CleanUpErrorSurfacePlot(pWind, true);
  // Runs (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin) and back to the first; the leading
  // 0 fills the unused index.
  const float rx[kRectanglePoints + 1] = {0, *xMin, *xMin, *xMax, *xMax, *xMin};
  const float ry[kRectanglePoints + 1] = {0, *yMin, *yMax, *yMax, *yMin, *yMin};
  const std::vector<float> vx(rx, rx + kRectanglePoints + 1), vy(ry, ry + kRectanglePoints + 1);
  pChiSquareMapPara = vx;
  pChiSquareMapPara2 = vy;
  // The rectangle has no computed chi-square yet, so its points carry 1. All three lines share its
  // outline until the finish call replaces them.
  pChiSquareMapChi.assign(kRectanglePoints + 1, 1.0f);
  pChiSquareMapChi[0] = 0;
  ProjectionSetLine(p1ConfLimitX, p1ConfLimitY, vx, vy);
  ProjectionSetLine(p2ConfLimitX, p2ConfLimitY, vx, vy);
  ProjectionSetLine(pLineMINX, pLineMINY, vx, vy);
  nChiSquareMap = npline68 = npline95 = nplineMIN = kRectanglePoints;
  return true;
}

bool StartTraceErrorSurfaceProjection2d(platform::AppWindow* pWind, float* factor, float* xStep,
                                        float* xMax, float* xMin, float* yStep, float* yMax,
                                        float* yMin) {
  bSTOPSUBDIMSEARCH = false;
  bTraceErrorProjection = true;
  const bool chosen = GetConstrainedParameters(pWind);
  bTraceErrorProjection = false;
  if (!chosen) return false;
  return TraceErrorSurfaceProjection2dStart(pWind, factor, xStep, xMax, xMin, yStep, yMax, yMin);
}

int ErrorSurfaceMinimumLine(const ErrorSurfaceColumns& m, float yStep, std::vector<float>* x,
                            std::vector<float>* y) {
  if (m.nColumns < 1) return 0;
  x->assign(static_cast<size_t>(m.nColumns) + 1, 0.0f);
  y->assign(static_cast<size_t>(m.nColumns) + 1, 0.0f);
  for (int c = 1; c <= m.nColumns; ++c) {
    const int j = ProjectionLowestPoint(m, c);
    float yc = m.ys[c][j];
    // Moving the point outside the map shows that the column's true minimum was not enclosed. With
    // a step of 0.1, a lowest first point at y = 2 is placed at 1. A column of one point takes
    // this branch too.
    if (j == 1) yc -= kEdgeSteps * yStep;
    else if (j == m.nPerColumn[c]) yc += kEdgeSteps * yStep;
    (*x)[static_cast<size_t>(c)] = m.xs[c];
    (*y)[static_cast<size_t>(c)] = yc;
  }
  return m.nColumns;
}

int ErrorSurfaceContour(const ErrorSurfaceColumns& m, float level, float xStep, float yStep,
                        std::vector<float>* x, std::vector<float>* y) {
  const int nc = m.nColumns;
  if (nc < 1) return 0;
  std::vector<int> lo(static_cast<size_t>(nc) + 1, 0), hi(lo), jmin(lo);
  int f = 0, l = 0;
  for (int c = 1; c <= nc; ++c) {
    const size_t cc = static_cast<size_t>(c);
    const int j = ProjectionLowestPoint(m, c);
    jmin[cc] = j;
    if (m.chis[c][j] < level) {
      // The run grows from the minimum only while neighbours stay below the level. Chi-squares 5,
      // 2, 1, 2, 5 with level 3 give a = 2 and b = 4; a separate dip elsewhere in the column is
      // not part of it.
      int a = j, b = j;
      while (a > 1 && m.chis[c][a - 1] < level) --a;
      while (b < m.nPerColumn[c] && m.chis[c][b + 1] < level) ++b;
      lo[cc] = a;
      hi[cc] = b;
      if (f == 0) f = c;
      l = c;
    } else {
      // Marks a column without points below the level: lo = 0 is what the top and bottom passes
      // test. Columns f and l never carry this mark, so the side passes start at real rows.
      lo[cc] = 0;
      hi[cc] = m.nPerColumn[c] + 1;
    }
  }
  if (f == 0) return 0;
  const size_t F = static_cast<size_t>(f), L = static_cast<size_t>(l);
  // Left and right sides give hi - lo + 1 points each, top and bottom l - f + 1 each, and the
  // closing point one more: hence the 5. Any change to the passes below must keep this count, as
  // put writes without a bounds check.
  const int N = (hi[F] - lo[F]) + 2 * (l - f) + (hi[L] - lo[L]) + 5;
  x->assign(static_cast<size_t>(N) + 1, 0.0f);
  y->assign(static_cast<size_t>(N) + 1, 0.0f);
  int k = 0;
  auto put = [&](float px, float py) {
    ++k;
    (*x)[static_cast<size_t>(k)] = px;
    (*y)[static_cast<size_t>(k)] = py;
  };
  // Side point of row j of column c against its neighbour (edge: 10 steps beyond).
  auto side = [&](int c, int j, int neighbour, float edge) {
    // Columns are compared by row number, so the neighbour's row j is taken as the partner of this
    // column's row j. Outside the map there is no neighbour, and the signed edge offset is used
    // instead.
    if (neighbour < 1 || neighbour > nc) return m.xs[c] + edge;
    if (j > m.nPerColumn[neighbour]) return m.xs[c];
    return ProjectionCrossing(level, m.xs[c], m.chis[c][j], m.xs[neighbour], m.chis[neighbour][j]);
  };
  // Order matters from here on: up the left side, along the top to the right, down the right side
  // and back along the bottom, so that consecutive points join into one outline.
  for (int j = lo[F]; j <= hi[F]; ++j) put(side(f, j, f - 1, -kEdgeSteps * xStep), m.ys[f][j]);
  for (int c = f; c <= l; ++c) {
    const size_t cc = static_cast<size_t>(c);
    const int j = hi[cc];
    float yt;
    // Tested before the others because hi is then one past the last point and no row to read. The
    // top and bottom passes both use the lowest point here, so the outline narrows to a single
    // point in this column.
    if (lo[cc] == 0) yt = m.ys[c][jmin[cc]];
    else if (j == m.nPerColumn[c]) yt = m.ys[c][j] + kEdgeSteps * yStep;
    else yt = ProjectionCrossing(level, m.ys[c][j], m.chis[c][j], m.ys[c][j + 1], m.chis[c][j + 1]);
    put(m.xs[c], yt);
  }
  for (int j = hi[L]; j >= lo[L]; --j) put(side(l, j, l + 1, kEdgeSteps * xStep), m.ys[l][j]);
  for (int c = l; c >= f; --c) {
    const size_t cc = static_cast<size_t>(c);
    const int j = lo[cc];
    float yb;
    if (j == 0) yb = m.ys[c][jmin[cc]];
    else if (j == 1) yb = m.ys[c][1] - kEdgeSteps * yStep;
    else yb = ProjectionCrossing(level, m.ys[c][j], m.chis[c][j], m.ys[c][j - 1], m.chis[c][j - 1]);
    put(m.xs[c], yb);
  }
  put((*x)[1], (*y)[1]);
  return N;
}

void FinishTraceErrorSurfaceProjection2d(platform::AppWindow* pWind, float factor, float xStep,
                                         float xMax, float xMin, float yStep, float yMax,
                                         float yMin) {
  std::vector<float> A;
  // Also splits the starting store, so the held values read on the next line are the best-fit
  // ones.
  const float c0 = ProjectionStart(pWind, A);
  const float x0 = pConstrainedParameterStore[1], y0 = pConstrainedParameterStore[2];
  const float stopValue = factor * c0;
  pCriticalChi1ConfLimit = CriticalChiSquare(c0, REPORTP1);
  pCriticalChi2ConfLimit = CriticalChiSquare(c0, REPORTP2);

  const size_t work = kAreaMapPoints + 1;
  std::vector<float> xs(work, 0.0f);
  std::vector<int> nPer(work, 0);
  std::vector<std::vector<float>> ysStore(work), chisStore(work);
  // MapArea takes arrays of row pointers. The pointers stay valid because the stores are not
  // resized after this loop.
  std::vector<float*> ys(work), chis(work);
  for (size_t c = 0; c < work; ++c) {
    ysStore[c].assign(work, 0.0f);
    chisStore[c].assign(work, 0.0f);
    ys[c] = ysStore[c].data();
    chis[c] = chisStore[c].data();
  }
  int nColumns = 0, status = 0;
  A = pStartingParameterStore;
  platform::SetCursor(platform::CursorShape::Wait);
  bTraceErrorProjection = true;
  // After an earlier stop the mapping is skipped and nColumns stays 0. The minimum line and
  // contours then return 0 and the rectangle from the start call remains.
  if (!bSTOPSUBDIMSEARCH)
    MapArea(pWind, stopValue, x0, y0, A.data(), nStartingParameters, xMin, xMax, xStep, yMin,
            yMax, yStep, xs.data(), ys.data(), chis.data(), kAreaMapPoints, &nColumns,
            nPer.data(), &status);
  bTraceErrorProjection = false;
  SimplexSim(pStartingParameterStore.data(), pWind);
  ActiveFitProblem().Notify(FitStep::kAfterRelease, pWind);  // the distributions as a run's
  platform::SetCursor(platform::CursorShape::Arrow);

  ErrorSurfaceColumns map;
  map.nColumns = nColumns;
  map.nPerColumn = nPer.data();
  map.xs = xs.data();
  map.ys = ys.data();
  map.chis = chis.data();
  // A count is replaced only together with its vectors. A result of 0 means the vectors were not
  // touched, so the old count still matches them.
  if (int k = ErrorSurfaceMinimumLine(map, yStep, &pLineMINX, &pLineMINY)) nplineMIN = k;
  if (int k = ErrorSurfaceContour(map, pCriticalChi1ConfLimit, xStep, yStep, &p1ConfLimitX,
                                  &p1ConfLimitY))
    npline68 = k;
  if (int k = ErrorSurfaceContour(map, pCriticalChi2ConfLimit, xStep, yStep, &p2ConfLimitX,
                                  &p2ConfLimitY))
    npline95 = k;
  // The lines were replaced: the plot is rebuilt over them before the final update.
  if (pESErrorSurfacePlot) MakeErrorSurfacePlot(pWind, 2);
  // The column arrays passed here belong to this function and end with it.
  Update2dErrorSurfacePlot(pWind, nColumns, nPer.data(), xs.data(), ys.data(), chis.data());
}
