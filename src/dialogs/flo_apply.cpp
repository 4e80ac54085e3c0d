// The second part of the fluorescence dialog's OK: the discrete species, the total
// concentrations and the stoichiometries (each discrete species a pure fluorophore, none for a
// fluorophore without signal or out of use), then the lists and storage of the model.
#include <cstdio>

#include "dialogs/flo_dialog.h"
#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/fluorescence_channels.h"
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/state.h"
#include "numeric/printf_text.h"
#include "shell/state.h"

namespace {

using FloBuf = MonoChromFloContiDiscTransferStruct;
constexpr int kFloSpecies = 4;  // discrete species the dialog offers
constexpr int kFloCount = 3;    // fluorophores

float FloText(const char* text) { return static_cast<float>(FieldNumber(text)); }

// 20. Discrete species 1..4 from the buffer, 5..10 cleared.
void ReadDiscreteSpecies(FloBuf& b) {
  bool any = false;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    const bool offered = i <= kFloSpecies;
    const MWLSpeciesView v = offered ? MWLSpecies(b, i) : MWLSpeciesView{};
    MCDglobM[i] = offered ? FloText(*v.M) : 0;
    MCDSpecExistArray[i] = offered && *v.exist ? 1 : 0;
    MCDglobS[i] = offered ? FloText(*v.S) : 0;
    MCDfitM[i] = offered && *v.fitM ? 1 : 0;
    MCDfitS[i] = offered && *v.fitS ? 1 : 0;
    any = any || MCDSpecExistArray[i] == 1;
  }
  if (!any) bMonoChromSimulationMode = false;
}

// 24. Each discrete species keeps only its lowest-numbered positive stoichiometry; true when
// one was changed.
bool KeepPureFluorophores() {
  bool changed = false;
  for (int i = 1; i <= kFloSpecies; ++i) {
    float* e = MultiWLExtDisc[i];
    if (e[1] > 0 && (e[2] > 0 || e[3] > 0)) {
      e[2] = e[3] = 0;
      changed = true;
    }
    if (e[2] > 0 && (e[1] > 0 || e[3] > 0)) {
      e[1] = e[3] = 0;
      changed = true;
    }
  }
  return changed;
}

float SignalCoefficient(int f) {
  return pFLUOROPHORES && f <= pFLUOROPHORES->nFLO ? pFLUOROPHORES->pFLO[std::size_t(f)].pSpecificSignalCoeffs[1]
                                                  : 0.0f;
}

bool InUse(int f) {
  return pFLUOROPHORES && f <= pFLUOROPHORES->nFLO && pFLUOROPHORES->IsActive[std::size_t(f)];
}

}  // namespace

void ApplyFloSettings(const MonoChromFloContiDiscTransferStruct& buffer, int inUse,
                      const std::function<void(const std::string&)>& attention) {
  FloBuf b = buffer;
  ReadDiscreteSpecies(b);
  // 21. Total concentration (tolerance in percent, totals in µM).
  bAutoAdjustWLTotalConcRegAlpha = b.fitM9 != 0;
  dMultiWLTotalConcTolerance = FieldNumber(b.S9) * 0.01;
  bWithMultWLTotalConcReg = b.exist9 != 0;
  fMultiWLTotalConcSMIN = FloText(b.M10);
  fMultiWLTotalConcSMAX = FloText(b.S10);
  bAutoAdjustWLTotalConcTolerance = b.fitS9 != 0;
  double* totals[] = {&dMultiWLTotalConc1, &dMultiWLTotalConc2, &dMultiWLTotalConc3};
  for (int f = 1; f <= kFloCount; ++f) *totals[f - 1] = FieldNumber(*MWLSpecies(b, 9).E[f - 1]) * 1e-6;
  // 22-23. No links; the discrete stoichiometries.
  bMCDlinkM = bMCDlinkS = false;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i)
    for (int f = 1; f <= kFloCount; ++f)
      MultiWLExtDisc[i][f] = i <= kFloSpecies ? FloText(*MWLSpecies(b, i).E[f - 1]) : 0.0f;
  if (KeepPureFluorophores())
    attention("Error: Discrete species limited to pure fluorophores.  Setting other contributions "
              "to zero in discrete species. Please double-check!");
  // 25-26. Segment stoichiometries and the multiples switches.
  for (int k = 1; k <= 3; ++k) {
    const MWLSegmentView s = MWLSegment(b, k);
    for (int c = 1; c <= 3; ++c)
      for (int f = 1; f <= kFloCount; ++f) s.extVar[c][f] = FloText(*s.ext[c - 1][f - 1]);
  }
  bExtInChromophoreMultiples = true;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) bExtInChromMultiplesDisc[i] = b.e1inMultiples ? 1 : 0;
  bExtInChromMultiplesDiscExcept1 = b.e2inMultiples != 0;
  bTotalConcConstraintRelative = b.e3inMultiples != 0;
  // 27. No stoichiometry of a fluorophore without signal in a discrete species.
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    if (MCDSpecExistArray[i] != 1 || !bExtInChromMultiplesDisc[i]) continue;
    if (i == 1 && bExtInChromMultiplesDiscExcept1) continue;
    for (int f = 1; f <= kFloCount; ++f) {
      if (SignalCoefficient(f) != 0 || MultiWLExtDisc[i][f] == 0) continue;
      attention(PrintfText("Stoichiometry of non-existent chromophore #%d must be zero.  Setting "
                           "this to zero in discrete species #%d. Please double-check!",
                           f, i));
      MultiWLExtDisc[i][f] = 0;
    }
  }
  // 28. None of a fluorophore out of use or without signal in a segment.
  for (int f = 1; f <= kFloCount; ++f) {
    if (InUse(f) && SignalCoefficient(f) != 0) continue;
    for (int k = 1; k <= 3; ++k) {
      float(*m)[NMAXWL + 1] = MWLSegment(b, k).extVar;
      if (m[1][f] == 0 && m[2][f] == 0 && m[3][f] == 0) continue;
      attention(PrintfText("Stoichiometry of non-existent chromophore #%d must be zero.  Setting "
                           "this to zero in segment %d. Please double-check!",
                           f, k));
      m[1][f] = m[2][f] = m[3][f] = 0;
    }
  }
  // 29. Nothing of the multi-wavelength model floats.
  bFitChromo1WL1 = bFitChromo1WL2 = bFitChromo1WL3 = bFitChromo2WL1 = bFitChromo2WL2 =
      bFitChromo2WL3 = bFitChromo3WL1 = bFitChromo3WL2 = bFitChromo3WL3 = false;
  bMCDlinkM = bMCDlinkS = false;
  // 30-31. Lists, and the storage of the active experiments.
  FloSetgNMULTIContiMwls(inUse);
  MakeGlobalMCDLists();
  const int simulated = CalculateMCDnSimSpecsFlo();
  if (ppAllExperiments) {
    if (nMCDlist != simulated)
      for (int s = 1; s <= iMaxExp; ++s)
        if (CExperiment* x = ppAllExperiments[s]; x && x->bIsActive) AllocateLocalFloLammAndNormalEqs(x);
    for (int s = 1; s <= iMaxExp; ++s)
      if (CExperiment* x = ppAllExperiments[s]; x && x->bIsActive && x->MCDLammFitnmws != nMCDlist)
        AllocateLocalFloLammAndNormalEqs(x);
  }
  // 32. One set per active velocity experiment.
  gNSETS = 0;
  if (ppAllExperiments)
    for (int s = 1; s <= iMaxExp; ++s)
      if (CExperiment* x = ppAllExperiments[s]; x && x->bIsActive && x->ExperimentType == SEDVELOCITY)
        ++gNSETS;
  // 33-34.
  SetMCDFullRange();
  if (pFLUOROPHORES && pFLUOROPHORES->AreFluorophoresLinearDependent())
    attention("invalid extinction data (0 or linearly dependent)");
}
