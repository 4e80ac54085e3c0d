// The global-state reacting evolution on a velocity experiment of the reference cells (50000 rpm,
// meniscus 6.0, bottom 7.2 cm, a scan every 300 s): the program-wide species table of a
// reference case, the run variables as the evaluation sets them, and the solver object run on
// the same table, scans and radii.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "evolution_rig.h"
#include "experiment/experiment.h"
#include "globalsolver/sed_react_evolution.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "kinetics/csed_kinetix.h"
#include "kinetics/reacting_system.h"
#include "kinetics/reacting_reference.h"
#include "kinetics/state.h"
#include "model/state.h"

namespace sed_react_test {

using Scans = std::vector<std::vector<float>>;  // [scan][point], 1-based

inline void SetModelFlag(const std::string& model) {
  bool* flags[] = {&bHetABC, &bMonoDimer, &bConfChangeKin, &bMonoDimerTetramer, &bHetABCTriple,
                   &bHetABC2Site, &bHetAABC2Site, &bHetABBCTriple, &bHetABBCCTriple};
  const char* names[] = {"bHetABC",        "bMonoDimer",   "bConfChangeKin",
                         "bMonoDimerTetramer", "bHetABCTriple", "bHetABC2Site",
                         "bHetAABC2Site",  "bHetABBCTriple", "bHetABBCCTriple"};
  for (size_t i = 0; i < std::size(flags); ++i) *flags[i] = model == names[i];
}

// The program-wide table of a reference case: molar units, signal 1e6 per molar of each part
// (the signal is the sum of the component totals in µM), K_D in M powers.
inline void LoadTable(const reacting_reference::Case& ref) {
  AllocateSedReactSpecTable();
  SetModelFlag(ref.model);
  const bool self = ref.model == "bMonoDimer" || ref.model == "bMonoDimerTetramer";
  NSEDREACTSPECIES = int(ref.species.size());
  NSEDREACTCOMPONENTS = int(ref.components.size());
  for (int i = 0; i <= MAXSEDREACT; ++i) {
    SvecSpecies[i] = DvecSpecies[i] = ExtivecSpecies[i] = koffvecSpecies[i] = 0;
    KDvecspecies[i] = KAvecspecies[i] = MvecSpecies[i] = 0;
    for (int c = 0; c <= MAXSEDREACTCOMPONENTS; ++c) SpeciesContentOfComponents[i][c] = 0;
  }
  for (int i = 1; i <= NSEDREACTSPECIES; ++i) {
    const size_t r = size_t(i - 1);
    SvecSpecies[i] = ref.s[r];
    DvecSpecies[i] = ref.D[r];
    koffvecSpecies[i] = ref.koff[r];
    double parts = 0;
    for (int c = 1; c <= NSEDREACTCOMPONENTS; ++c)
      parts += SpeciesContentOfComponents[i][c] = ref.content[r][size_t(c - 1)];
    ExtivecSpecies[i] = 1e6 * parts;
    if (ref.K[r] > 0) {
      KDvecspecies[i] = ref.K[r] * std::pow(1e-6, parts - 1);
      if (self) KAvecspecies[i] = 1 / KDvecspecies[i];
    }
  }
  if (ref.model == "bConfChangeKin") KAvecspecies[2] = ref.K[1];
  if (ref.koff.size() > ref.species.size()) koffvecSpecies[NSEDREACTSPECIES + 1] = ref.koff.back();
  for (int c = 0; c <= MAXSEDREACTCOMPONENTS; ++c)
    SedReactIniConcsTot[c] = c >= 1 && c <= NSEDREACTCOMPONENTS ? 1e-6 * ref.totals[size_t(c - 1)] : 0;
}

inline reacting_reference::Case Reference(const std::string& name) {
  return reacting_reference::Load(reacting_reference::Path(name));
}

class SedReactRig : public evolution_test::EvolutionRig {
 protected:
  // The experiment (scans every 300 s, 21 radii) and storage for `grid` nodes.
  void Prepare(int grid = 500, int scans = 8, double interval = 300, float rpm = 50000) {
    Renew();
    Cell(6.0f, 7.2f, scans, interval, rpm);
    Load(grid, 0.0);
  }

  // Releases the experiment of an earlier Prepare.
  void Renew() {
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
  }

  // The run variables as the evaluation sets them, and the evolution; the scans written.
  Scans RunGlobal() {
    ClearFit();
    bAutoVaryConc = false;
    bClaverieCN = true;
    bMovingGrid = false;
    SimOmega = rpm_;
    bAccelerating = false;
    if (!bSRFixedDt) {
      MaxRelativeIncrease = 1.0;
      MinRelativeIncrease = 0.1;
      DesiredRelativeIncrease = 0.5;
    }
    running = 1;
    NumberOfIterations = 0;
    ElapsedTime = 0;
    nextcurve = 1;
    nextcurvetime = timert = interval_;
    timeron = 1;
    dt = userdefdt;
    bSedReactSimulation = true;
    pSimExperiment = x_;
    SedReactEvolution();
    pSimExperiment = nullptr;
    return Fit();
  }

  // The solver object on the same table, scans and radii, with the same controls.
  Scans RunObject(int* code) {
    CSedKinetix k;
    const double* content[MAXSEDREACT + 1];
    const double* into[MAXSEDREACT + 1];
    for (int i = 0; i <= MAXSEDREACT; ++i)
      content[i] = SpeciesContentOfComponents[i], into[i] = koffIntoSpeciesMat[i];
    k.CKXSetReactSystemParams(NSEDREACTSPECIES, NSEDREACTCOMPONENTS, MAXSEDREACT,
                              MAXSEDREACTCOMPONENTS, SvecSpecies, DvecSpecies, MvecSpecies,
                              ExtivecSpecies, koffvecSpecies, KDvecspecies, KAvecspecies,
                              SedReactIniConcsTot, content, into);
    k.CKXSetSimParams(SvecSpecies[1], 0, x_->Meniscus, x_->Bottom, x_->Meniscus, x_->Bottom);
    ClearFit();
    k.CKXSetOutputParameters(nullptr, nullptr, x_->pAllParams, x_->ppAFit, nullptr, 0,
                             x_->ppRData, x_->NDAT, false, x_->CTIMEORDER, x_->NFILES, 0, false,
                             0, false, 0, false, 0, 0);
    k.CKXLSetLammDiscParams(false, bSRFixedDt, TESTRUN, EquilibriumCond, 1.0, 0.1, 0.5,
                            nGridSize, depletionratio, AdjustMixLinFactor,
                            TimestepAdjustFactor, false, SettingsBackDiffusionLimit, false);
    k.LoadSedReactDiscParams(SRMAXSED, SRMAXREACT, SRLIMITRANGE, SRTESTING, SRCORRLEVEL,
                             MINTESTCONFACT, SRMINDT, SRDTMIN);
    *code = k.CKXRunSedimentationReact();
    return Fit();
  }

  void ClearFit() {
    for (int f = 1; f <= x_->NFILES; ++f)
      for (int j = 1; j <= x_->NDAT[f]; ++j) x_->ppAFit[f][j] = 0;
  }

  Scans Fit() const {
    Scans s(size_t(x_->NFILES) + 1);
    for (int f = 1; f <= x_->NFILES; ++f)
      s[size_t(f)].assign(x_->ppAFit[f], x_->ppAFit[f] + x_->NDAT[f] + 1);
    return s;
  }

  // Largest |a − b| over the scans at radii up to rmax (cm).
  double MaxDifference(const Scans& a, const Scans& b, double rmax = 7.15) const {
    double worst = 0;
    for (int f = 1; f <= x_->NFILES; ++f)
      for (int j = 1; j <= x_->NDAT[f]; ++j) {
        if (x_->ppRData[f][j] > rmax + 1e-6) continue;
        const double d = std::fabs(double(a[size_t(f)][size_t(j)]) - b[size_t(f)][size_t(j)]);
        if (!(d <= worst)) worst = d;
      }
    return worst;
  }
};

}  // namespace sed_react_test
