// Local preparation of a fluorescence set's experiment: per active fluorophore the unit Lamm
// solutions of the short species list (the whole list at once, on the Lamm worker threads when
// enabled, or the changed species one by one) under that fluorophore's photophysics, times its
// signal coefficient; the list signals as stoichiometry-weighted sums of them; the normal
// equations of the hybrid builders over the fluorescence list (update variants when possible).
//
// The list route solves only the species that carry the fluorophore (the others need no solution
// for it); the species values are remembered per fluorophore and species, and only for solutions
// actually computed, so a species skipped for a fluorophore (stoichiometry 0) is solved once it
// carries that fluorophore; the fluorophore each active index was solved for is remembered too
// (switching fluorophores keeps the count but not the solutions). A list element's signal is also
// rebuilt when its stoichiometries changed. A Lamm error ends the preparation without the normal
// equations, and the caller stops the set. The window's device context and the progress line are
// given back on every way out, and the context the caller held is restored.
#include "multiwavelength/flo_local.h"

#include <cmath>
#include <memory>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_run.h"
#include "distribution/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/normal_equations.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "lamm/fluorophores.h"
#include "lamm/lamm_ideal.h"
#include "lamm/state.h"
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/state.h"
#include "numeric/keypoll.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "plot/progress_line.h"
#include "shell/state.h"

std::function<void(CExperiment&, int, int, bool)> FloLammSolvedHook;
std::function<void(CExperiment&, int)> FloSignalRebuiltHook;

namespace {

// Progress text position and the line under it (window pixels).
constexpr int kProgressTextX = 10, kProgressTextY = 50;
constexpr int kProgressLineX = 10, kProgressLineY = 65;

// The window's context in hdcnormEQ and a progress line under a caption while the object lives;
// on the way out the line is closed and the caller's context is back in hdcnormEQ.
class FloProgress {
 public:
  FloProgress(platform::AppWindow* window, const char* caption, bool blue) : window_(window) {
    saved_ = hdcnormEQ;
    if (!window) return;
    dc_ = platform::GetBackend().WindowDC(*window);
    hdcnormEQ = dc_.get();
    if (dc_) dc_->TextOut(kProgressTextX, kProgressTextY, caption);
    line_ = std::make_unique<CProgressLine>();
    if (blue) line_->MakeItBlue();
    line_->Setup(window, kProgressLineX, kProgressLineY);
  }
  ~FloProgress() {
    if (line_) line_->Close(window_);
    line_.reset();
    hdcnormEQ = saved_;
    dc_.reset();
  }
  FloProgress(const FloProgress&) = delete;
  FloProgress& operator=(const FloProgress&) = delete;
  void Progress(float value) {
    if (line_) line_->Progress(value, window_);
  }

 private:
  platform::AppWindow* window_;
  platform::DC* saved_ = nullptr;
  std::unique_ptr<platform::DC> dc_;
  std::unique_ptr<CProgressLine> line_;
};

bool StopOptimizer() {
  if (bInMCDOpt) {
    BKBINTERRUPT = true;
    JUMPOUT = true;
  }
  return false;
}

int AbsoluteOf(int w) {
  const auto& map = pFLUOROPHORES->ActiveToAbsoluteIndex;
  return w >= 1 && static_cast<size_t>(w) < map.size() ? map[static_cast<size_t>(w)] : 0;
}

float SignalCoefficient(int f) {
  const CFluorophore& flo = pFLUOROPHORES->pFLO[static_cast<size_t>(f)];
  return flo.pSpecificSignalCoeffs.size() > 1 ? flo.pSpecificSignalCoeffs[1] : 1.0f;
}

void Scale(float** rows, int scans, int points, float factor) {
  for (int s = 1; s <= scans; ++s)
    for (int i = 1; i <= points; ++i) rows[s][i] *= factor;
}

// Short species of each list element (the layout of the recorded slot counts).
std::vector<int> ShortSpeciesOfList(const CExperiment& e) {
  const int n = e.nMultiWLAlloc;
  std::vector<int> sp(static_cast<size_t>(n) + 1, 0);
  for (int a = 1; a <= MCDnactivedisc && a <= n; ++a) sp[static_cast<size_t>(a)] = a;
  const int slots[3] = {e.nmultiwlcont1, e.nmultiwlcont2, e.nmultiwlcont3};
  const int points[3] = {nMCDspecies1, nMCDspecies2, nMCDspecies3};
  int L = MCDnactivedisc;
  for (int c = 1; c <= e.nmultiwl; ++c) {
    int k = MCDnactivedisc;
    for (int g = 0; g < 3; ++g) {
      if (c <= slots[g])
        for (int j = 1; j <= points[g] && L < n; ++j) sp[static_cast<size_t>(++L)] = k + j;
      k += points[g];
    }
  }
  return sp;
}

// One fluorophore's solutions: every species that carries it as one list, or the marked species
// alone. False on a Lamm error.
bool SolveFluorophore(CExperiment& e, platform::AppWindow* window, int w, int f, bool whole,
                      FloProgress& progress, float done, float share) {
  const int nshort = nMCDShortList;
  float*** out = e.ppppAMCDLammFitDataFlo[w];
  const float coefficient = SignalCoefficient(f);
  int code = 0;
  if (whole && nshort >= 1) {
    // The species that carry fluorophore w, as one list; the solutions of the others no longer
    // count as computed (the fluorophore may have changed).
    std::vector<int> carried(1, 0);
    for (int k = 1; k <= nshort; ++k) {
      FloForgetSpecies(e, w, k);
      if (e.MCDupdateFlo[w][k] == 1) carried.push_back(k);
    }
    const int m = static_cast<int>(carried.size()) - 1;
    std::vector<double> s(carried.size()), D(carried.size());
    std::vector<float**> rows(carried.size(), nullptr);
    for (int i = 1; i <= m; ++i) {
      s[static_cast<size_t>(i)] = ExpCondMCDShortSlist[carried[static_cast<size_t>(i)]];
      D[static_cast<size_t>(i)] = ExpCondMCDShortDlist[carried[static_cast<size_t>(i)]];
      rows[static_cast<size_t>(i)] = out[carried[static_cast<size_t>(i)]];
    }
    if (m >= 1) {
      auto solver = std::make_unique<CLammIdeal>();
      solver->CLSetGlobalModelNonIAIdeal();
      CurrentMNumber = carried[1];
      CurrentFloNumber = w;
      e.SetCLammSimStandardParameters(s[1], D[1], 1.0, 1, solver.get(), window, bAccumulateSVData);
      solver->CLExtractAllFluorophoreParameters(*pFLUOROPHORES, f);
      CExperiment::ResetCLammErrors();
      code = bWITHMULTITHREAD ? solver->CLRunMTList(m, s.data(), D.data(), e.VBAR, rows.data(),
                                                    e.pCommonDataGrid, e.nCommonGrid, nullptr, nullptr)
                              : solver->CLRunList(m, s.data(), D.data(), e.VBAR, rows.data(),
                                                  e.pCommonDataGrid, e.nCommonGrid, nullptr, nullptr);
    }
    if (code == 0) {
      for (int i = 1; i <= m; ++i) {
        const int k = carried[static_cast<size_t>(i)];
        Scale(out[k], e.NFILES, e.nCommonGrid, coefficient);
        FloRememberSpecies(e, w, k, MCDShortSlist[k], MCDShortDlist[k]);
        if (FloLammSolvedHook) FloLammSolvedHook(e, w, k, true);
      }
      FloSetSolvedFluorophore(e, w, f);
    } else {
      bSimForDistributionError = true;
    }
    progress.Progress(done + share);
  } else {
    for (int k = 1; k <= nshort && !bSimForDistributionError; ++k) {
      if (e.MCDupdateFlo[w][k] != 1) continue;
      auto solver = std::make_unique<CLammIdeal>();
      solver->CLSetGlobalModelNonIAIdeal();
      CurrentMNumber = k;
      CurrentFloNumber = w;
      e.SetCLammSimStandardParameters(ExpCondMCDShortSlist[k], ExpCondMCDShortDlist[k], 1.0, 1,
                                      solver.get(), window, bAccumulateSVData);
      solver->CLExtractAllFluorophoreParameters(*pFLUOROPHORES, f);
      CExperiment::ResetCLammErrors();
      code = solver->CLRunSedimentation();
      if (code != 0) {
        bSimForDistributionError = true;
        break;
      }
      Scale(out[k], e.NFILES, e.nCommonGrid, coefficient);
      FloRememberSpecies(e, w, k, MCDShortSlist[k], MCDShortDlist[k]);
      if (FloLammSolvedHook) FloLammSolvedHook(e, w, k, false);
      progress.Progress(done + share * static_cast<float>(k) / static_cast<float>(nshort));
    }
  }
  CExperiment::TranslateCLammErrors(code);
  SimulationErrorCheck(window);
  if (code != 0) bSimForDistributionError = true;
  pFLUOROPHORES->RememberSimulatedFlurophoreParameters(f);
  return !bSimForDistributionError;
}

// Signals of the fluorescence list: element L = Σw n(L, w) × solution of sp(L) under w, rebuilt
// when a solution it uses was made in this run, its stoichiometries changed, or e is new.
void BuildSignals(CExperiment& e) {
  const int n = e.nMultiWLAlloc, nflo = e.nmultiwl;
  const std::vector<int> sp = ShortSpeciesOfList(e);
  double* built = FloBuiltStoichiometries(e, n, nflo);
  double** E = e.ppMultiWLLocExtinctionMat;
  for (int L = 1; L <= n; ++L) {
    const int k = sp[static_cast<size_t>(L)];
    bool rebuild = e.MCDCalculateNew;
    for (int w = 1; w <= nflo; ++w) {
      double& was = built[static_cast<size_t>(L) * (nflo + 1) + w];
      if (k >= 1 && e.MCDupdateFlo[w][k] == 1 && E[L][w] != 0) rebuild = true;
      if (!(was == E[L][w])) rebuild = true;
    }
    e.MCDupdate[L] = rebuild ? 1 : 0;
    if (!rebuild) continue;
    float** to = e.pppAMCDLammFitData[L];
    for (int s = 1; s <= e.NFILES; ++s)
      for (int i = 1; i <= e.nCommonGrid; ++i) to[s][i] = 0;
    for (int w = 1; w <= nflo; ++w) {
      built[static_cast<size_t>(L) * (nflo + 1) + w] = E[L][w];
      if (E[L][w] == 0 || k < 1) continue;
      const float m = static_cast<float>(E[L][w]);
      float** from = e.ppppAMCDLammFitDataFlo[w][k];
      for (int s = 1; s <= e.NFILES; ++s)
        for (int i = 1; i <= e.nCommonGrid; ++i) to[s][i] += m * from[s][i];
    }
    if (FloSignalRebuiltHook) FloSignalRebuiltHook(e, L);
  }
}

// The storage of e fits the current lists and fluorophores.
bool StorageFits(const CExperiment& e) {
  const int n = MCDnSimSpecsFlo;
  return n >= 1 && n == nMCDlist && e.MCDLammFitnmws == n && e.MCDNormalEquationnmws == n &&
         e.nMultiWLAlloc == n && e.nmultiwl == gNMULTIWLVEL && e.MCDLammNFlo == gNMULTIWLVEL &&
         e.MCDupdateFloSizeNMWS == nMCDShortList && e.ppMultiWLLocExtinctionMat &&
         e.pppAMCDLammFitData && e.ppppAMCDLammFitDataFlo && pFLUOROPHORES;
}

}  // namespace

bool PrepareMultiWLContiDiscLocalFlo(CExperiment& e, platform::AppWindow* window) {
  e.MCDCalculateNew = e.MCDNormalEquationsNeedRecalc;
  e.MCDNormalEquationsNeedRecalc = false;
  CalculateMCDnSimSpecsFlo();
  if (MCDnSimSpecsFlo != e.MCDNormalEquationnmws) {
    if (!AllocateLocalFloLammAndNormalEqs(&e)) return false;
    e.MCDCalculateNew = true;
  }
  if (MCDRememberGeometry(e)) e.MCDCalculateNew = true;
  if (!StorageFits(e)) return false;
  const int nflo = gNMULTIWLVEL, nshort = nMCDShortList;
  bSimForDistributionError = false;
  bSimForDistribution = true;

  // Marks: a species is solved again for a fluorophore unless its solution under that
  // fluorophore was computed for the current s and D.
  for (int k = 1; k <= nshort; ++k) {
    if (BKBINTERRUPT || WinKbHit()) {
      BKBINTERRUPT = true;
      for (int r = k; r <= nshort; ++r)
        for (int w = 1; w <= nflo; ++w) e.MCDupdateFlo[w][r] = 0;
      break;
    }
    for (int w = 1; w <= nflo; ++w) {
      double s = 0, D = 0;
      const bool same = !e.MCDCalculateNew && FloRememberedSpecies(e, w, k, &s, &D) &&
                        s == MCDShortSlist[k] && D == MCDShortDlist[k];
      e.MCDupdateFlo[w][k] = same ? 0 : 1;
    }
  }

  bool ok = true;
  {
    FloProgress progress(window, "calculating Lamm solutions  ", false);
    for (int w = 1; w <= nflo && ok; ++w) {
      const int f = AbsoluteOf(w);
      bool whole = e.MCDCalculateNew || FloSolvedFluorophore(e, w) != f;
      bool all = true;
      for (int k = 1; k <= nshort; ++k) all = all && e.MCDupdateFlo[w][k] == 1;
      whole = whole || all;
      if (pFLUOROPHORES->DidFluorophoreParameterChange(f)) whole = true;
      if (whole && !BKBINTERRUPT)
        for (int k = 1; k <= nshort; ++k) e.MCDupdateFlo[w][k] = 1;
      // A species that carries none of fluorophore w needs no solution for it.
      for (int k = 1; k <= nshort; ++k) {
        bool carries = false;
        for (int c = 1; c <= nflo && !carries; ++c) {
          const int L = e.ppMultiWLLocExtinctionMatFloShortToLongIndices[k][c];
          carries = L > 0 && e.ppMultiWLLocExtinctionMat[L][w] > 0;
        }
        if (!carries) e.MCDupdateFlo[w][k] = 0;
      }
      if (BKBINTERRUPT) continue;
      for (int k = 1; k <= nshort; ++k) {
        ExpCondMCDShortSlist[k] = e.S20ToSapp(MCDShortSlist[k], e.fBufferViscosity, e.fBufferDensity, e.VBAR);
        ExpCondMCDShortDlist[k] = e.D20ToDapp(MCDShortDlist[k], e.fBufferViscosity, e.fAverageTemperature);
      }
      const float share = 1.0f / static_cast<float>(nflo);
      ok = SolveFluorophore(e, window, w, f, whole, progress, share * static_cast<float>(w - 1), share);
    }
  }
  bSimForDistribution = false;
  if (!ok || bSimForDistributionError) return StopOptimizer();
  const bool interrupted = BKBINTERRUPT;
  if (!bInMCDOpt) BKBINTERRUPT = false;
  if (interrupted) {
    BKBINTERRUPT = true;  // the set ends with "user interrupt" instead of solving stale signals
    return true;
  }

  BuildSignals(e);
  FloProgress progress(window, "calculating normal equations", true);
  MCDBuildSpeciesNormalEquations(e);
  // A build cut short leaves rows half summed: the next run builds them anew.
  if (BKBINTERRUPT) e.MCDNormalEquationsNeedRecalc = true;
  return true;
}
