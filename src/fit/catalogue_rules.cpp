/*
 * Bounds cell limits, looks up concentration scales and rescales floated fractions. The clamps
 * return the bounded value and leave storing it to the caller. The mass balance instead rewrites
 * pfConcentration in place, so it has to run after the fractions are written.
 */
#include "fit/catalogue_rules.h"

#include "experiment/experiment.h"
#include "fit/concentration_scale.h"
#include "fit/state.h"
#include "model/state.h"

float MeniscusClamp(float value, const CExperiment& x) {
  if (x.FitLeftLim != 0 && value > x.FitLeftLim) value = x.FitLeftLim;
  if (x.MAXMENISCUS != 0 && value > x.MAXMENISCUS) value = x.MAXMENISCUS;
  // Tested last, so this bound wins a conflict: with a fit limit of 5.9 and a minimum of 6.0, 6.1
  // becomes 5.9 and then 6.0.
  if (x.MINMENISCUS != 0 && value < x.MINMENISCUS) value = x.MINMENISCUS;
  return value;
}

float BottomClamp(float value, const CExperiment& x) {
  if (x.FitRightLim != 0 && value < x.FitRightLim) value = x.FitRightLim;
  if (x.MINBOTTOM != 0 && value < x.MINBOTTOM) value = x.MINBOTTOM;
  if (x.MAXBOTTOM != 0 && value > x.MAXBOTTOM) value = x.MAXBOTTOM;
  return value;
}

float ConcScaleOf(const CatalogueRow& row, const SlotContext& s) {
  if (!SimplexScaleConsOn) return 1.0f;
  switch (row.gather) {
    case Gather::kUnscalePerFile:
      return bAllConcsScaled ? PerFileConcScale(s.e, s.f, row.component) : 1.0f;
    case Gather::kUnscaleSingle:
      return SingleConcScale(s.e, row.component);
    case Gather::kUnscaleComponent1:
      return bAllConcsScaled ? SingleConcScale(s.e, 1) : 1.0f;
    default:
      return 1.0f;
  }
}

void SpeciesMassBalance() {
  double fixed = 0, floated = 0;
  for (int c = 2; c <= NMAXCOMPONENTS; ++c) {
    if (!piComponentExist[c]) continue;
    (piVaryConc[c] ? floated : fixed) += pfConcentration[c];
  }
  const double room = 1 - fixed;
  // With room at 0 or above, this also keeps a zero sum out of the division. Fixed 0.4 with
  // floated 0.5 and 0.3 goes on: 0.6 / 0.8 scales them to 0.375 and 0.225.
  if (floated <= room) return;
  for (int c = 2; c <= NMAXCOMPONENTS; ++c)
    if (piComponentExist[c] && piVaryConc[c])
      pfConcentration[c] = static_cast<float>(pfConcentration[c] * (room / floated));
}
