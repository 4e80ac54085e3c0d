// Command 574: the user picks one parameter, a level, a range and a step; the search of both
// limits runs and its report is shown.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "fit/confidence_search.h"
#include "fit/constrained_parameters.h"
#include "fit/nothing_floats.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {
constexpr const char* kCaption = "Confidence Search";

// Text beyond 255 characters is cut. A format with a single placeholder ignores b.
std::string Format(const char* format, double a, double b = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}
}  // namespace

std::string ConfidenceReport(const std::string& name, float b, bool interrupted, bool newBest,
                             bool lowerFound, float lower, float minimum, bool upperFound,
                             float upper, float maximum) {
  char head[PARNAMEMAX + 64];
  std::snprintf(head, sizeof head, "best-fit value of %s is %.4f ", name.c_str(),
                static_cast<double>(b));
  std::string text = head;
  // The limits of an interrupted search are left out altogether, as is the note on a new best fit.
  if (interrupted) return text + " confidence interval search interrupted ";
  if (newBest) text += "[NEW BEST FIT FOUND] ";
  // A level of 1 or more is a chi-square factor, not a percentage (2 is no "200.0%" interval).
  const std::string level = REPORTP1 < 1 ? Format(" - %.1f%% interval", 100.0 * REPORTP1)
                                         : Format(" - interval at chi-square factor %.2f", REPORTP1);
  // A limit not found shows the end of the range searched, which holds the best fit: a range
  // entered entirely above or below it never puts the lower bound above the upper.
  const double lo = lowerFound ? lower : std::min(minimum, b);
  // With a best fit of 5 and a search that ended at 4 without a limit, the report says "> 5.0000",
  // not "> 4.0000".
  const double hi = upperFound ? upper : std::max(maximum, b);
  text += level + (lowerFound ? Format(" from %.4f", lo)
                              : Format(" from (< %.4f; limit not found)", lo));
  text += upperFound ? Format(" to %.4f", hi) : Format(" to (> %.4f; limit not found)", hi);
  // Tested before the plain "log10", which such names contain too. The inverse swaps the ends:
  // log10(K) from 5 to 6 gives 1/K from 1e-6 to 1e-5. A limit that was not found enters with the
  // end of the range.
  if (name.find("log10(K") != std::string::npos)
    text += Format(" ( i.e. 1/K range [%e, %e])", std::pow(10.0, -hi), std::pow(10.0, -lo));
  else if (name.find("log10") != std::string::npos)
    text += Format(" (i.e. [%e, %e])", std::pow(10.0, hi), std::pow(10.0, lo));
  return text;
}

void StartSearchConfidenceInterval(TXLAWindow* pWind) {
  auto box = [&](const std::string& text) {
    platform::MessageBox(text, kCaption, platform::Buttons::Ok, platform::Icon::None, pWind);
  };
  if (NoParameterFloats(pWind, kCaption)) return;
  // Cleared so that a stop left over from an earlier run is not reported as an interruption of
  // this one.
  bSTOPSUBDIMSEARCH = false;
  // Raised only while the parameters are being collected, and lowered again on both outcomes.
  bSearchConfidenceInterval = true;
  if (!GetConstrainedParameters(pWind)) {
    bSearchConfidenceInterval = false;
    return;
  }
  bSearchConfidenceInterval = false;
  // None or several parameters chosen end here; the stores already filled have to be released
  // first.
  if (nConstrainedParameters != 1) {
    CleanupConstrainedParameters();
    box("sorry, only 1-dimensional confidence intervals are implemented");
    return;
  }
  // One element more than there are parameters, because they count from 1.
  pCurrentTESTFitParameterStore.assign(static_cast<size_t>(nStartingParameters) + 1, 0.0f);
  const float b = pConstrainedParameterStore[1];
  const std::string name = ppConstrainedParameterNames[1];
  const bool logK = name.find("log10(K") != std::string::npos;
  // One percent of the best fit, so 4.5 gives 0.045. A negative best fit gives a negative step,
  // whose sign is dropped further down, and a best fit of 0 gives 0, which is caught after the
  // prompt.
  const float defaultStep = logK ? 0.01f : 0.01f * b;
  // For log10(K) the range proposed is two decades to each side, 3 to 7 for a best fit of 5. For
  // other parameters both ends start at the best fit, and the user has to move them.
  float maximum = logK ? b + 2 : b, minimum = logK ? b - 2 : b, step = defaultStep;
  // Every cancelled prompt from here on leaves through this, which frees the stores and lets the
  // screen refresh again.
  auto abandon = [&] {
    CleanupConstrainedParameters();
    bDontRefreshScreen2 = false;
  };
  bDontRefreshScreen2 = true;
  float level = REPORTP1;
  if (!GetFloat(&level, REPORTP1, true, "please enter P (or factor if > 1)", kCaption))
    return abandon();
  // Stored only once the prompt is accepted, but a later cancellation does not take it back, so
  // the level is proposed again next time.
  REPORTP1 = level;
  // Below 1 the level is a probability, for which the numbers of parameters and data points are
  // recorded; a factor leaves both as they were.
  if (REPORTP1 < 1) {
    REPORTNPARS = static_cast<float>(nStartingParameters_pluslinear);
    REPORTNPOINTS = static_cast<float>(CExperiment::nglobres);
  }
  if (!GetFloat(&maximum, maximum, true, "please enter maximum value for search", kCaption) ||
      !GetFloat(&minimum, minimum, true, "please enter minimum value for search", kCaption))
    return abandon();
  char prompt[PARNAMEMAX + 64];
  std::snprintf(prompt, sizeof prompt, "search step-size: (best-fit %s=%.4f)", name.c_str(),
                static_cast<double>(b));
  if (!GetFloat(&step, defaultStep, true, prompt, kCaption)) return abandon();
  // A step of 0 would cover no distance. It is asked for once more, and a second 0 or a cancel
  // ends the command.
  if (step == 0 && (!GetFloat(&step, defaultStep, true, prompt, kCaption) || step == 0))
    return abandon();
  // The step is passed by address, so the message shows the reduced value.
  if (LimitSearchStep(maximum, minimum, &step)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "# of steps between min and max could exceed %d - reducing stepsize to %f",
                  NMAXSEARCHTRIALS, static_cast<double>(step));
    box(text);
  }
  if (maximum < minimum) std::swap(maximum, minimum);
  // The search runs from the best fit outward: a range beside it is widened to reach it.
  minimum = std::min(minimum, b);
  // With a best fit of 2, an entry of 3 to 5 becomes 2 to 5.
  maximum = std::max(maximum, b);
  step = std::fabs(step);
  bAUTOCONSTRAINEDFITWITHSIMPLEX =
      platform::MessageBox("add Simplex before Marquardt-Levenberg at each step?", kCaption,
                           platform::Buttons::YesNo, platform::Icon::None,
                           pWind) == platform::Answer::Yes;
  // Asked only when Simplex was chosen; otherwise the alternation flag keeps its earlier value.
  if (bAUTOCONSTRAINEDFITWITHSIMPLEX)
    bAUTOCONSTRAINEDFITALTERNATE =
        platform::MessageBox("alternate Simplex and Marquardt-Levenberg until converged?",
                             "Error Surface Projection", platform::Buttons::YesNo,
                             platform::Icon::None, pWind) == platform::Answer::Yes;
  bDontRefreshScreen2 = false;
  platform::SetCursor(platform::CursorShape::Wait);
  // Starts equal to b, so any difference after the search means that a better fit was found.
  float best = b, upper = 0, lower = 0;
  bool upperFound = false, lowerFound = false;
  // The range goes in by address too, and the report uses the ends as the search leaves them.
  SearchConfidenceInterval(pWind, step, &maximum, &minimum, &best, &upper, &upperFound, &lower,
                           &lowerFound);
  platform::SetCursor(platform::CursorShape::Arrow);
  bDontRefreshScreen2 = true;
  // The parameter is read from the store again, so the report shows its value after the search,
  // not the b saved at the start.
  box(ConfidenceReport(name, pConstrainedParameterStore[1], bSTOPSUBDIMSEARCH, best != b,
                       lowerFound, lower, minimum, upperFound, upper, maximum));
  bDontRefreshScreen2 = false;
}

void TXLAWindow::CmAutoConfidenceInterval() { StartSearchConfidenceInterval(this); }
