// Preconditions of an evaluation: linked meniscus, bottom and their bounds taken over and
// checked, spectroscopy data reduced by the free components' signal, linked extinction
// coefficients copied, rotor speeds of concentration-linked experiments compared, meniscus and
// bottom required.
//
// Two guards:
// - The bound moves of the fitting limits skip a limit of 0 (not set yet; the evaluation
//   defaults it afterwards): a left limit of 0 would set the maximum meniscus to 0, removing
//   the bound, with a message about an inconsistency that does not exist.
// - Normalised spectroscopy data at a point without any component (free signal 0) become 0,
//   as the signal cannot divide them.
#include <algorithm>

#include "evaluation/meniscus_bottom_ranges.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "experiment/experiment.h"
#include "lamm/text_format.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "platform/app_window.h"

using namespace evaluation;

namespace {

// The smallest and largest value of rows 1 .. nfiles (null rows skipped), exactly as one pass
// from the first value with std::min and std::max finds them: a NaN first value stays, later
// NaNs are passed over, and of a zero extreme the first zero counts (+0 or -0). The pass runs
// in independent lanes, which the compiler turns into vector operations: one chain of
// dependent comparisons over every value of a velocity experiment is most of the time of
// planning its solutions.
void PreconditionsDataRange(float* const* rows, const int* counts, int nfiles, float& lo,
                            float& hi) {
  constexpr int kLanes = 16;
  const float first = rows[1][1];
  float low[kLanes], high[kLanes];
  for (int k = 0; k < kLanes; ++k) low[k] = high[k] = first;
  for (int f = 1; f <= nfiles; ++f) {
    const float* r = rows[f];
    if (!r) continue;
    const int n = counts[f];
    int j = 1;
    for (; j + kLanes - 1 <= n; j += kLanes)
      for (int k = 0; k < kLanes; ++k) {
        const float v = r[j + k];
        low[k] = v < low[k] ? v : low[k];
        high[k] = high[k] < v ? v : high[k];
      }
    for (; j <= n; ++j) {
      low[0] = std::min(low[0], r[j]);
      high[0] = std::max(high[0], r[j]);
    }
  }
  lo = low[0];
  hi = high[0];
  for (int k = 1; k < kLanes; ++k) {
    lo = std::min(lo, low[k]);
    hi = std::max(hi, high[k]);
  }
  // A zero extreme: the first zero in row order, with its sign.
  if (lo == 0 || hi == 0) {
    bool loFound = lo != 0, hiFound = hi != 0;
    for (int f = 1; f <= nfiles && !(loFound && hiFound); ++f)
      for (int j = 1; rows[f] && j <= counts[f] && !(loFound && hiFound); ++j) {
        if (rows[f][j] != 0) continue;
        if (!loFound) lo = rows[f][j], loFound = true;
        if (!hiFound) hi = rows[f][j], hiFound = true;
      }
  }
}

// Types without a cell geometry (no meniscus, no bottom, no rotor speeds).
bool HasNoGeometry(EXPERIMENTTYPE t) {
  switch (t) {
    case DLS:
    case ISOTHERM:
    case SPRSOLCOMP:
    case ANISOTROPY:
    case FLUORESCENCEBIND:
    case SURFBIND:
    case ITC:
      return true;
    default:
      return false;
  }
}

bool MeniscusOutsideBounds(const CExperiment& x) {
  return (x.MAXMENISCUS != 0 && x.Meniscus > x.MAXMENISCUS) || x.Meniscus < x.MINMENISCUS;
}

bool BottomOutsideBounds(const CExperiment& x) {
  return (x.MAXBOTTOM != 0 && x.Bottom > x.MAXBOTTOM) ||
         (x.MINBOTTOM != 0 && x.Bottom < x.MINBOTTOM);
}

void InformEmptyCaption(const std::string& text, platform::AppWindow* window) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, window);
}

}  // namespace

void CExperiment::MakeMeniscusBottomRunSedimentationAdjustments(platform::AppWindow* pTWindow) {
  const int own = iExperimentNumber;
  if (HasNoGeometry(ExperimentType)) {
    if (own >= 1 && own < static_cast<int>(iLINKMENBOTS.size())) iLINKMENBOTS[own] = own;
    return;
  }
  CExperiment& L = *LinkedExperiment(iLINKMENBOTS, this);
  if (&L != this) {
    for (float ExperimentConditions::*field :
         {&ExperimentConditions::Meniscus, &ExperimentConditions::Bottom,
          &ExperimentConditions::MAXMENISCUS, &ExperimentConditions::MINMENISCUS,
          &ExperimentConditions::MAXBOTTOM, &ExperimentConditions::MINBOTTOM})
      if (L.*field != 0) this->*field = L.*field;
  }

  const bool meniscusOut = MeniscusOutsideBounds(*this);
  const bool bottomOut = BottomOutsideBounds(*this);
  if ((meniscusOut || bottomOut) && !L.bMenBotConstraintWarned) {
    const std::string question = PrintfText(
        "min/max meniscus or bottom of  xp%d inconsistent with meniscus/bottom\n - do you want "
        "to fix this?",
        own);
    if (AskYesNo(question, "", pTWindow)) {
      const bool varyMeniscus = L.blocalVaryMeniscus, varyBottom = L.blocalVaryBottom;
      L.blocalVaryMeniscus = meniscusOut;
      L.blocalVaryBottom = bottomOut;
      CmGetMinMaxMenBot(L.iExperimentNumber);
      L.blocalVaryMeniscus = varyMeniscus;
      L.blocalVaryBottom = varyBottom;
    }
    L.bMenBotConstraintWarned = true;
  }
  // A bound that contradicts the fitting limit moves to it, in this experiment and in L.
  auto reposition = [&](float ExperimentConditions::*bound, float limit, const char* what) {
    if (!L.bMenBotConstraintWarned)
      InformEmptyCaption(PrintfText("%s of  xp%d inconsistent with fitting limit\n - "
                                    "repositioning %s",
                                    what, own, what),
                         pTWindow);
    L.bMenBotConstraintWarned = true;
    this->*bound = L.*bound = limit;
  };
  if (MAXMENISCUS != 0 && FitLeftLim > 0 && FitLeftLim < MAXMENISCUS)
    reposition(&ExperimentConditions::MAXMENISCUS, FitLeftLim, "max meniscus");
  if (MINBOTTOM != 0 && FitRightLim > MINBOTTOM)
    reposition(&ExperimentConditions::MINBOTTOM, FitRightLim, "min bottom");
}

void CExperiment::AdjustSpectroscopyData() {
  if (ExperimentType == ITC) return;
  const int own = iExperimentNumber;
  if ((ExperimentType == FLUORESCENCEBIND || ExperimentType == ANISOTROPY) && pSpectralChanges &&
      own >= 1 && own < static_cast<int>(ppiLINKSPECCHANGES.size())) {
    const std::vector<int>& links = ppiLINKSPECCHANGES[own];
    for (int i = 1; i <= NMAXSpectralChanges && i < static_cast<int>(links.size()); ++i) {
      const int l = LinkedSlot(own, links[i]);
      if (l == own) continue;
      const CExperiment* source = ppAllExperiments[l];
      if (source->pSpectralChanges) pSpectralChanges[i] = source->pSpectralChanges[i];
    }
  }

  if (ExperimentType == FLUORESCENCEBIND && !bInMonteCarloProc && NFILES >= 1 && ppADataRef &&
      ppADataRef[1] && ppAData && ppAData[1]) {
    const bool local = bConcCorrectionLocalAllowed;
    const double cA = local ? CtotHetACorrection : 1.0, cB = local ? CtotHetBCorrection : 1.0,
                 cC = local ? CtotHetCCorrection : 1.0;
    const bool withC = IsThreeComponentInteractingSystem();
    const double scale = double(Pathlength) * xConcentrationFactor;
    for (int j = 1; j <= NDAT[1]; ++j) {
      double S = 0;
      if (ppCAData && ppCAData[1]) S += cA * ppCAData[1][j] * xExtinctionCoeffA * scale;
      if (ppCBData && ppCBData[1]) S += cB * ppCBData[1][j] * xExtinctionCoeffB * scale;
      if (withC && ppCCData && ppCCData[1]) S += cC * ppCCData[1][j] * xExtinctionCoeffC * scale;
      double v = bDataIsOriginal ? double(ppADataRef[1][j]) : ppADataRef[1][j] - S;
      if (bNormalizeSpectroscopyData) v = S != 0 ? v / S : 0.0;
      ppAData[1][j] = static_cast<float>(v);
    }
  }

  if (NFILES >= 1 && ppAData && ppAData[1] && NDAT[1] >= 1)
    PreconditionsDataRange(ppAData, NDAT, NFILES, IsothermYMin, IsothermYMax);
}

void CExperiment::GetGlobalLINKToLocalXPExtinctionData() {
  xExtinctionCoeffA = LinkedExperiment(iLINKEXTCOEFFA, this)->xExtinctionCoeffA;
  xExtinctionCoeffB = LinkedExperiment(iLINKEXTCOEFFB, this)->xExtinctionCoeffB;
  xExtinctionCoeffC = LinkedExperiment(iLINKEXTCOEFFC, this)->xExtinctionCoeffC;
}

bool CExperiment::CheckRotorSpeedsCompatible(platform::AppWindow* pTWindow) {
  const int own = iExperimentNumber;
  if (HasNoGeometry(ExperimentType) || bSedEqMassConservation) return true;
  const std::vector<int>* links[] = {&iLINKCONCSA, &iLINKCONCSB, &iLINKCONCSC};
  bool linked = false;
  for (const std::vector<int>* l : links) linked = linked || LinkedSlot(*l, own) != own;
  if (!linked) return true;
  bool compatible = true;
  for (const std::vector<int>* l : links) {
    const CExperiment* other = LinkedExperiment(*l, this);
    if (other->NFILES != NFILES) {
      compatible = false;
      break;
    }
    for (int f = 1; f <= NFILES && compatible; ++f)
      if (other->pAllParams[f].Omega != pAllParams[f].Omega) compatible = false;
  }
  if (compatible) return true;
  InformEmptyCaption(
      PrintfText("rotor speeds incompatible for linking local concentrations of xp%d", own),
      pTWindow);
  return false;
}

bool CExperiment::CheckMeniscusBottomSet(platform::AppWindow* pTWindow) {
  if (HasNoGeometry(ExperimentType) || (Meniscus != 0 && Bottom != 0)) return true;
  InformEmptyCaption(PrintfText("set Meniscus and Bottom first in data set %d", iExperimentNumber),
                     pTWindow);
  const bool haveData = NFILES >= 1 && ppRData && ppRData[1] && NDAT[1] >= 1;
  const float firstRadius = haveData ? ppRData[1][1] : 0.0f;
  const float lastRadius = haveData ? ppRData[1][NDAT[1]] : 0.0f;
  // A prompt that keeps the field on cancel.
  auto ask = [pTWindow](float& field, float suggestion, const char* prompt) {
    float v = suggestion;
    if (GetFloat(pTWindow, &v, suggestion, true, prompt, "")) field = v;
  };
  ask(Meniscus, firstRadius, "meniscus");
  if (MINMENISCUS == 0) ask(MINMENISCUS, Meniscus, "min meniscus");
  if (MAXMENISCUS == 0) ask(MAXMENISCUS, Meniscus, "max meniscus");
  ask(Bottom, lastRadius, "bottom");
  if (MINBOTTOM == 0) ask(MINBOTTOM, Bottom, "min bottom");
  if (MAXBOTTOM == 0) ask(MAXBOTTOM, Bottom, "max bottom");
  return false;
}
