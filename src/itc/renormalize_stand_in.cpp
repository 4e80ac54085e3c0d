// STAND-IN of the renormalisation of titration heats, until the experiment files provide it:
// heats per mole of injectant from the raw heats, with their confidence limits.
#include <string>

#include "experiment/experiment.h"
#include "numeric/messages.h"

void CExperiment::ReNormalizeInjectionHeats(float syringeconc) {
  // Nothing is touched unless the heat tables, the set sizes and the injection volumes all exist.
  if (!ppAData || !ppADataRef || !NDAT || !ITCinjvol) return;
  // Each pass starts from the untouched raw values, so calling again with another syringe
  // concentration replaces the earlier result instead of compounding it. With syringeconc 100 and
  // a volume of 10 the divisor is 0.001.
  auto perMole = [&](float* const* raw, float** heats, int set) {
    if (!raw || !heats || !raw[set] || !heats[set]) return;
    for (int i = 1; i <= NDAT[set]; ++i) {
      const float moles = syringeconc * ITCinjvol[i] * 1e-6f;
      // A zero volume or concentration leaves the entry at its previous value, which avoids a
      // division by zero.
      if (moles != 0) heats[set][i] = raw[set][i] / moles;
    }
  };
  for (int f = 1; f <= NFILES; ++f) perMole(ppADataRef, ppAData, f);
  if (!bWeightWithDataConfidenceLimit) return;
  for (int f = 1; f <= NFILES; ++f) {
    perMole(ppADataRefConfidenceLimitDown, ppADataConfidenceLimitDown, f);
    perMole(ppADataRefConfidenceLimitUp, ppADataConfidenceLimitUp, f);
  }
  if (!ppADataConfidenceLimitUp || !ppADataConfidenceLimitDown || !ppADataConfidenceLimitUp[1] ||
      !ppADataConfidenceLimitDown[1] || NFILES < 1 || NDAT[1] < 1)
    return;
  // The average half-width of the confidence interval comes from data set 1 alone.
  float sum = 0;
  for (int i = 1; i <= NDAT[1]; ++i)
    sum += 0.5f * (ppADataConfidenceLimitUp[1][i] - ppADataConfidenceLimitDown[1][i]);
  DataConfidenceLimitAverage = sum / static_cast<float>(NDAT[1]);
  // The negated comparison also catches NaN, which would pass a plain test for <= 0.
  if (!(DataConfidenceLimitAverage > 0)) {
    ErrorMessage(std::string("error reading with transformation of confidence limits of isotherm data ") +
                     (LoadFilenamesString ? LoadFilenamesString : ""),
                 0);
    bWeightWithDataConfidenceLimit = false;
  }
}
