// The local parameter texts shown beside every experiment but the first: its rms, name,
// titration direction, local concentrations of the species models, signal coefficients and
// spectral changes, baseline, fitting range, meniscus and bottom, conditions and solver grid.
#include "dialogs/experiment_set_view.h"
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "model/state.h"

namespace {

using G = GlobalModelState;

// A spectral change shown relative to a base change (0: plain).
struct SpectralItem {
  int j;
  int base;
};

struct ModelSpectralItems {
  bool G::*flags[3];
  SpectralItem items[8];  // j 0 ends the list
};

const ModelSpectralItems kSpectralItems[] = {
    {{&G::bHetABCTriple, &G::bHetABBCTriple, &G::bHetABBCCTriple}, {{1, 0}}},
    {{&G::bHetABC2Site}, {{1, 0}, {2, 0}}},
    {{&G::bHetABC_comp}, {{1, 0}, {2, 0}}},
    {{&G::bHetABC2Site_indep}, {{1, 0}, {2, 0}, {3, 1}}},
    {{&G::bHetABC2Site_comp}, {{1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 4}, {6, 0}}},
    {{&G::bHetABC2Site_compMACRO}, {{1, 0}, {3, 0}, {4, 0}, {6, 0}}},
    {{&G::bHetABC2Site_comp2}, {{1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 4}, {6, 0}, {7, 0}, {8, 7}}},
};

bool Selected(const ModelSpectralItems& m) {
  const GlobalModelState& g = TheGlobalModelState();
  for (bool G::*f : m.flags)
    if (f && g.*f) return true;
  return false;
}

void AppendSpectralItems(const CExperiment& x) {
  const int n = x.iExperimentNumber;
  for (const ModelSpectralItems& m : kSpectralItems) {
    if (!Selected(m)) continue;
    for (const SpectralItem& item : m.items) {
      if (item.j == 0) break;
      const int link = LinkedSpectralChange(n, item.j);
      if (link != n) {
        AppendLine(Cfactext, "| as xp#%d", {link});
        continue;
      }
      if (!x.pSpectralChanges) continue;
      const float v = x.pSpectralChanges[item.j];
      const float base = item.base ? x.pSpectralChanges[item.base] : 0.0f;
      if (v == 0)
        AppendLine(Cfactext, "| 0");
      else if (base != 0)
        AppendLine(Cfactext, "| %.3e", {double(v) / double(base)});
      else
        AppendLine(Cfactext, "| %.3e", {v});
    }
    return;
  }
}

// A signal coefficient of the spectroscopic experiments: linked, zero or its value.
void AppendSignal(const CExperiment& x, LinkTable link, float value, const char* linked,
                  const char* zero, const char* text) {
  const int n = x.iExperimentNumber;
  if (IsLinked(link, n))
    AppendLine(Cfactext, linked, {LinkedExperiment(link, n)});
  else if (value == 0)
    AppendLine(Cfactext, zero);
  else
    AppendLine(Cfactext, text, {value});
}

void MakeSpectroscopySignals(const CExperiment& x) {
  AppendSignal(x, LinkTable::ExtCoeffA, x.xExtinctionCoeffA, "as xp#%d", "0", "%.3e");
  if (TwoOrThreeComponentModel()) {
    AppendSignal(x, LinkTable::ExtCoeffB, x.xExtinctionCoeffB, "| as xp#%d", "| 0", "| %.3e");
    if (bHetABCTriple || bHetABBCTriple || bHetABBCCTriple)
      AppendSignal(x, LinkTable::ExtCoeffC, x.xExtinctionCoeffC, "| as xp#%d", "| 0", "| %.3e");
  }
  if (ThreeComponentModel() || bHetABC2Site || bHetABC2Site_indep) AppendSpectralItems(x);
}

void MakeExtinctionSignals(const CExperiment& x) {
  const int n = x.iExperimentNumber;
  const EXPERIMENTTYPE t = x.ExperimentType;
  if (IsLinked(LinkTable::ExtCoeffA, n))
    AppendLine(Cfactext, "as xp%d", {LinkedExperiment(LinkTable::ExtCoeffA, n)});
  else if (t == SURFBIND)
    AppendLine(Cfactext, "surf conc A = %.1f", {x.xExtinctionCoeffA});
  else if (t == SPRSOLCOMP)
    ;
  else if (bGlobMixContiDisc)
    AppendLine(Cfactext, "%.3f | %.1f", {x.xConcentrationFactor, x.xExtinctionCoeffA});
  else
    AppendLine(Cfactext, "%.3e", {x.xExtinctionCoeffA});
  if (!TwoOrThreeComponentModel()) return;
  if (IsLinked(LinkTable::ExtCoeffB, n))
    AppendLine(Cfactext, "| as xp%d", {LinkedExperiment(LinkTable::ExtCoeffB, n)});
  else if (t != SPRSOLCOMP)
    AppendLine(Cfactext, "| %.3e", {x.xExtinctionCoeffB});
  if (!ThreeComponentModel()) return;
  if (IsLinked(LinkTable::ExtCoeffC, n))
    AppendLine(Cfactext, "| as xp#%d", {LinkedExperiment(LinkTable::ExtCoeffC, n)});
  else if (t != SPRSOLCOMP)
    AppendLine(Cfactext, "| %.3e", {x.xExtinctionCoeffC});
}

}  // namespace

void CExperiment::MakeDisplayStringsLocal() {
  const CExperiment& x = *this;
  const EXPERIMENTTYPE t = ExperimentType;
  const int n = iExperimentNumber;
  ClearDisplayBuffers();
  MakeRmsLine(x, true);
  MakeFileNameLine(x);
  if (t == ITC) SetLine(RUNStext, "%s", {TitrationModeText(x)});

  if (bNonIdealSedimentation) {
    SetLine(Ctext, "local c0 = ");
    AppendEntry(Ctext, "%.3f", pLocalConcentrations, 1);
  } else if (bSpeciesAnalysis) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) AppendEntry(Ctext, "%.3f | ", pLocalConcentrations, i);
  } else if (bSpeciesMassBalance) {
    AppendEntry(Ctext, "%.3f (tot)", pLocalConcentrations, 1);
  }

  if (t == ITC)
    MakeTitrationCorrectionLine(x);
  else if (t == ANISOTROPY || t == FLUORESCENCEBIND)
    MakeSpectroscopySignals(x);
  else
    MakeExtinctionSignals(x);

  MakeBaselineLine(x);

  if (bPartialBoundaryFit)
    SetLine(Rtext, "%1.4f - %1.4f, PBF[%.2fS - %.2fS]", {FitLeftLim, FitRightLim, PBFsmin, PBFsmax});
  else if (t != SPRSOLCOMP && t != ANISOTROPY && t != FLUORESCENCEBIND)
    SetLine(Rtext, "%1.4f - %1.4f", {FitLeftLim, FitRightLim});

  if (t == SEDVELOCITY || t == SEDEQUILIBRIUM || t == MULTISEDEQ) {
    const int link = LinkedExperiment(LinkTable::MenBot, n);
    if (link != n) {
      SetLine(Mtext, "(as xp%d)", {link});
      SetLine(Btext, "(as xp%d)", {link});
    } else {
      SetLine(Mtext, "%f  ", {Meniscus});
      SetLine(Btext, "%f  ", {Bottom});
    }
  } else if (t == ITC) {
    MakeTitrationIncompetenceLine(x, false);
    MakeTitrationLinkageLine(x, true);
  }
  AppendMassConservationStretch(x);

  MakeConditionsLine(x);
  MakeSolverGridLine(x);
  if (bWithNonPartiSpec) {
    SetLine(NPartitext, "c=");
    AppendNonParticipatingConcs(x);
  }
}
