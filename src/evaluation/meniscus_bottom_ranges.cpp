/*
 * Prompts for the limits of a floated meniscus and bottom and writes the answers straight into the
 * experiment's fields through references. One helper serves both quantities, upper limit first,
 * and widens a stored limit that is zero or too tight before suggesting it.
 */
#include "evaluation/meniscus_bottom_ranges.h"

#include "experiment/experiment.h"
#include "lamm/text_format.h"
#include "model/state.h"
#include "numeric/messages.h"

namespace {

constexpr float kMinimumReach = 0.03f;  // cm beyond the current value

// Asks the upper and then the lower limit around value under caption.
void AskRange(float value, float& upper, float& lower, const std::string& caption) {
  float u = upper;
  // Zero counts as unset. Around a value of 6.00, a stored limit of 6.01 becomes 6.03, while 6.20
  // is suggested as it stands.
  if (u == 0 || u < value + kMinimumReach) u = value + kMinimumReach;
  float entered = u;
  upper = GetPositiveFloat(&entered, u, true, "enter upper limit", caption.c_str()) ? entered : u;
  float l = lower;
  if (l == 0 || l > value - kMinimumReach) l = value - kMinimumReach;
  entered = l;
  lower = GetPositiveFloat(&entered, l, true, "enter lower limit", caption.c_str()) ? entered : l;
}

}  // namespace

void CmGetMinMaxMenBot(int e) {
  if (!ppAllExperiments || e < 1 || e > iMaxExp || !ppAllExperiments[e]) return;
  CExperiment& x = *ppAllExperiments[e];
  switch (x.ExperimentType) {
    case DLS:
    case SURFBIND:
    case ISOTHERM:
    case ITC:
      return;
    default:
      break;
  }
  if (x.blocalVaryMeniscus)
    AskRange(x.Meniscus, x.MAXMENISCUS, x.MINMENISCUS,
             PrintfText("DATA #%d: set range for meniscus variation", e));
  if (x.blocalVaryBottom)
    AskRange(x.Bottom, x.MAXBOTTOM, x.MINBOTTOM,
             PrintfText("DATA #%d: set range for bottom variation", e));
}
