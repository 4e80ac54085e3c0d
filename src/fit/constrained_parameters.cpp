/*
 * Decides which adjustable parameters are held fixed and splits optimiser vectors to match. A
 * choice records the floating set as the starting parameters, takes a second list as the remaining
 * ones, and derives the held ones as the starting names missing from that list. The results go to
 * TheConstrainedStores, whose arrays are 1-based with a dummy slot 0. The stored positions suit
 * the full vector that exists once the floating flags are restored, so both choices count the
 * parameters again at the end. One shared walk over those positions serves both the split and the
 * merge.
 */
#include "fit/constrained_parameters.h"

#include "experiment/command_window.h"
#include "fit/covariance_report.h"
#include "numeric/messages.h"
#include "numeric/state.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "fit/parameter_info.h"
#include "fit/float_store.h"
#include "fit/parameter_catalogue.h"
#include "fit/parameter_names.h"
#include "fit/prefit_checks.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

struct ModeTexts {
  const char* caption;
  const char* heading;
};

// The confidence search is tested before the projection, so its texts win if both flags are set;
// ModeError and ModeInstruction test in the same order.
ModeTexts Texts() {
  if (bSearchConfidenceInterval) return {"Confidence Search", "adjustable parameters are:\n"};
  if (bTraceErrorProjection) return {"Error Surface Projection", "adjustable parameters are:\n"};
  return {"Constrain Parameters", "starting parameters to be fitted are:\n"};
}

// The adjustable parameters now: values as the parameter store keeps them and display names.
// Leaves the parameter store empty; false when nothing floats.
bool GatherAdjustable(std::vector<float>& values, std::vector<std::string>& names) {
  // The call with 0 and null is used for the count alone; the second call fills v[1..n].
  const int n = SimValuesToOptiPars(0, nullptr);
  values.clear();
  names.clear();
  // Both outputs stay completely empty here, without even slot 0, so a caller that goes on must
  // put slot 0 back before it computes size() - 1.
  if (n < 1) return false;
  std::vector<float> v(static_cast<size_t>(n) + 1, 0.0f);
  SimValuesToOptiPars(n, v.data());
  AllocateParameterStore(n);
  OptiParsToMCStore(v.data());
  // Values and names are copied out before FreeParameterStore, because the extern store is only a
  // temporary here. Slot 0 holds no parameter and is set to zero.
  values.assign(pExternParameterStore, pExternParameterStore + n + 1);
  values[0] = 0;
  names.assign(1, std::string());
  for (int k = 1; k <= n; ++k) names.emplace_back(ppParameterNames[k]);
  FreeParameterStore();
  return true;
}

// Fills the constrained store with the starting parameters whose names no remaining parameter
// has. A count other than nStartingParameters - nAfterConstrainParameters (a parameter switched
// on meanwhile) is refused: false, the constrained store empty.
bool MatchConstrainedByName() {
  ConstrainedStores& s = TheConstrainedStores;
  // Collects starting indices in ascending order, which WalkSplit relies on once they become the
  // constrained positions.
  std::vector<int> missing;
  for (int i = 1; i <= s.nStartingParameters; ++i) {
    bool found = false;
    // Matching is by name alone. If two starting parameters share a name and one of them remains,
    // both count as found, and the count test below then refuses the choice.
    for (int j = 1; j <= s.nAfterConstrainParameters && !found; ++j)
      found = s.ppAfterConstrainParameterNames[static_cast<size_t>(j)] ==
              s.ppStartingParameterNames[static_cast<size_t>(i)];
    if (!found) missing.push_back(i);
  }
  // The stores are reset before the count test, so a refusal leaves them empty. The dummy slot 0
  // makes the first push_back land at index 1.
  s.nConstrainedParameters = 0;
  s.pConstrainedParameterStore.assign(1, 0.0f);
  s.pConstrainedParameterStoreCovarErrors.assign(1, 0.0f);
  s.ppConstrainedParameterNames.assign(1, std::string());
  s.piConstrainedParameterPosition.assign(1, 0);
  // With 5 starting and 3 remaining parameters, 2 names must be missing. If two were unchecked and
  // a new one checked, 4 remain, so 1 is expected but 2 are missing, and the choice is refused.
  if (static_cast<int>(missing.size()) != s.nStartingParameters - s.nAfterConstrainParameters)
    return false;
  for (int i : missing) {
    const auto u = static_cast<size_t>(i);
    s.pConstrainedParameterStore.push_back(s.pStartingParameterStore[u]);
    s.pConstrainedParameterStoreCovarErrors.push_back(s.pStartingParameterStoreCovarErrors[u]);
    s.ppConstrainedParameterNames.push_back(s.ppStartingParameterNames[u]);
    s.piConstrainedParameterPosition.push_back(i);
  }
  s.nConstrainedParameters = static_cast<int>(missing.size());
  return true;
}

// Walks the full vector: fn(i, true, k) for the k-th constrained entry, fn(i, false, j) for the
// j-th remaining one; entries beyond both are left alone.
template <typename Fn>
void WalkSplit(int nAll, int nRemaining, int nConstrained, const int* positions, Fn fn) {
  // k and j count the entries already used. With nAll = 5 and positions 2 and 4, entries 1, 3, 5
  // go to remaining 1, 2, 3 and entries 2, 4 to constrained 1, 2. Only the next position is
  // compared, so positions out of ascending order would be passed over: with 4 before 2, entry 2
  // is treated as a remaining one.
  int k = 0, j = 0;
  for (int i = 1; i <= nAll; ++i) {
    if (k < nConstrained && positions && i == positions[k + 1])
      fn(i, true, ++k);
    else if (j < nRemaining)
      fn(i, false, ++j);
  }
}

}  // namespace

// Plays the user's part in the interactive choice: the remaining list is the starting list without
// the given position, and the same name matching finds the held parameter. No covariance is
// computed, so the error stores stay zero.
bool GetConstrainedParametersAuto(platform::AppWindow* pWind, int position) {
  // Set for the duration of the choice; each return below has to be preceded by clearing it.
  bDontRefreshScreen2 = true;
  CheckGlobalLocalIncomp();
  DisplayInfo(pWind);
  ConstrainedStores& s = TheConstrainedStores;
  CleanupConstrainedParameters();
  if (!GatherAdjustable(s.pStartingParameterStore, s.ppStartingParameterNames)) {
    bDontRefreshScreen2 = false;
    return false;
  }
  s.nStartingParameters = static_cast<int>(s.pStartingParameterStore.size()) - 1;
  s.nStartingParameters_pluslinear =
      s.nStartingParameters + GetNumberOfFloatingLinearBaselineParameters();
  s.pStartingParameterStoreCovarErrors.assign(static_cast<size_t>(s.nStartingParameters) + 1, 0);
  RememberWhatToFloat();
  s.pAfterConstrainParameterStore.assign(1, 0.0f);
  s.ppAfterConstrainParameterNames.assign(1, std::string());
  for (int i = 1; i <= s.nStartingParameters; ++i) {
    // A position outside 1..n skips nothing. The match then succeeds with no constrained
    // parameter, and the test for exactly one below turns that into false.
    if (i == position) continue;
    s.pAfterConstrainParameterStore.push_back(s.pStartingParameterStore[static_cast<size_t>(i)]);
    s.ppAfterConstrainParameterNames.push_back(s.ppStartingParameterNames[static_cast<size_t>(i)]);
  }
  s.nAfterConstrainParameters = static_cast<int>(s.pAfterConstrainParameterStore.size()) - 1;
  const bool matched = MatchConstrainedByName() && s.nConstrainedParameters == 1;
  RestoreWhatToFloat();
  bDontRefreshScreen2 = false;
  if (!matched) return false;
  // The stored positions index the full optimiser vector, so they are usable only if the restored
  // flags give the starting count again.
  if (SimValuesToOptiPars(0, nullptr) != s.nStartingParameters) {
    platform::MessageBox("oops - number of fitting parameters don't match original",
                         "Confidence Search", platform::Buttons::Ok, platform::Icon::None, pWind);
    return false;
  }
  return true;
}

// A null output is skipped but its counter still advances, so the other part keeps its places.
void ConstrainOptiParsSplitUp(int nAll, const float* all, int nRemaining, float* remaining,
                              int nConstrained, float* constrained, const int* positions) {
  WalkSplit(nAll, nRemaining, nConstrained, positions, [&](int i, bool held, int at) {
    float* out = held ? constrained : remaining;
    if (out) out[at] = all[i];
  });
}

// With nRemaining 0 and a null remaining, only the held entries are overwritten and the rest of
// all keeps its values; the constrained simplex uses this to reset the held entries after
// randomising its vertices.
void ConstrainOptiPars(int nAll, float* all, int nRemaining, const float* remaining,
                       int nConstrained, const float* constrained, const int* positions) {
  WalkSplit(nAll, nRemaining, nConstrained, positions, [&](int i, bool held, int at) {
    const float* in = held ? constrained : remaining;
    if (in) all[i] = in[at];
  });
}

// Sums over the active experiments; null slots and a null experiment array add nothing.
int GetNumberOfFloatingLinearBaselineParameters() {
  int n = 0;
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e) {
    const CExperiment* x = ppAllExperiments[e];
    if (!x || !x->bIsActive) continue;
    // Noise fitted per scan takes one parameter for each of the NFILES scans and replaces the
    // single baseline, so the two are never added together.
    const int perScanOrOne = x->blocalFitRINoise ? x->NFILES : (x->blocalAutoVaryBaseline ? 1 : 0);
    switch (x->ExperimentType) {
      case SEDVELOCITY:
      case MULTISEDEQ:
        n += perScanOrOne;
        // Time-independent noise adds the index distance between the fit limits, read from entry 1
        // alone. With 20 scans, per-scan noise and limits 100 and 400, the experiment counts 20 +
        // 300 = 320.
        if (x->blocalFitTimeIndepNoise && x->pFitRightLimInd && x->pFitLeftLimInd)
          n += x->pFitRightLimInd[1] - x->pFitLeftLimInd[1];
        break;
      case SEDEQUILIBRIUM: n += perScanOrOne; break;
      // Unlike the other types, DLS counts one baseline even when blocalAutoVaryBaseline is off.
      case DLS: n += x->blocalFitRINoise ? x->NFILES : 1; break;
      case ITC:
      case SURFBIND:
      case FLUORESCENCEBIND:
      case ANISOTROPY: n += x->blocalAutoVaryBaseline ? 1 : 0; break;
      default: break;
    }
  }
  return n;
}

// Names come from the starting stores, so these must be filled first; n is capped at their count,
// and null values leave just the heading. Names too long for the line buffer are cut by snprintf.
bool DisplayAdjustableParameters(platform::AppWindow* pWind, const float* values, int n) {
  const ModeTexts t = Texts();
  std::string text = t.heading;
  char line[PARNAMEMAX + 64];
  for (int i = 1; i <= n && i <= nStartingParameters && values; ++i) {
    std::snprintf(line, sizeof line, "%s (current value is %.3e)\n",
                  ppStartingParameterNames[static_cast<size_t>(i)].c_str(),
                  static_cast<double>(values[i]));
    text += line;
  }
  platform::MessageBox(text, t.caption, platform::Buttons::Ok, platform::Icon::None, pWind);
  return false;  // the platform's boxes do not fail
}

// Assigning a default-constructed object resets the counts together with the arrays, so the two
// cannot disagree.
void CleanupConstrainedParameters() { TheConstrainedStores = ConstrainedStores{}; }

namespace {

std::string ModeError() {
  if (bSearchConfidenceInterval || bTraceErrorProjection)
    return "Error: need to switch off floating of the parameter of interest - aborted";
  return "Error: need to switch off floating parameters to constrain  - aborted";
}

const char* ModeInstruction() {
  if (bSearchConfidenceInterval)
    return "\nuncheck parameter for which confidence interval should be determined:";
  if (bTraceErrorProjection) return "\nuncheck parameter for which error projection should be traced:";
  return "\nuncheck parameters that should be constrained:";
}

// The experiments' parameter dialogs after the global one: slot 1 directly with one experiment,
// else prompted by number.
void EditExperiments(CommandWindow* commands) {
  commands->bModifiedExperiments = false;
  const int count = GetNExpAllocated();
  if (count == 1) {
    commands->CmModifyExperiment(1);
    commands->bModifiedExperiments = true;
    return;
  }
  // The first proposal is 0, and an answer of 0 ends the loop, as do a cancelled prompt, a number
  // above iMaxExp and an empty slot. Each edit proposes the next number: with 3 experiments,
  // answering 3 makes the proposal 4, which ends the loop.
  float proposal = 0;
  while (proposal <= static_cast<float>(count)) {
    float e = 0;
    if (!GetCount(&e, proposal, true, "edit experiment#", "EDIT EXPERIMENTAL PARAMETERS")) break;
    if (!(e > 0) || e > static_cast<float>(iMaxExp)) break;
    const int slot = static_cast<int>(e);
    if (!ppAllExperiments || !ppAllExperiments[slot]) break;
    commands->CmModifyExperiment(slot);
    commands->bModifiedExperiments = true;
    proposal = e + 1;
  }
}

}  // namespace

// Gathers the floating set before and after the user's edits and takes the difference by name. The
// order matters: remember the flags, let the dialogs change them, gather again, match, then
// restore, so that later fits see the full starting set.
bool GetConstrainedParameters(platform::AppWindow* pWind) {
  const ModeTexts t = Texts();
  auto box = [&](const std::string& text, const char* caption) {
    platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, pWind);
  };
  bDontRefreshScreen2 = true;
  CheckGlobalLocalIncomp();
  DisplayInfo(pWind);
  ConstrainedStores& s = TheConstrainedStores;
  CleanupConstrainedParameters();
  if (!GatherAdjustable(s.pStartingParameterStore, s.ppStartingParameterNames)) {
    bDontRefreshScreen2 = false;
    return false;
  }
  const int n = static_cast<int>(s.pStartingParameterStore.size()) - 1;
  s.nStartingParameters = n;
  s.nStartingParameters_pluslinear = n + GetNumberOfFloatingLinearBaselineParameters();
  s.pStartingParameterStoreCovarErrors.assign(static_cast<size_t>(n) + 1, 0.0f);
  {
    // One flat block with row pointers gives the 1-based rows[i][j] access; for n = 3 it has 16
    // cells and row 2 starts at cell 8.
    std::vector<double> cells(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1), 0.0);
    std::vector<double*> rows(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) rows[static_cast<size_t>(i)] = cells.data() + i * (n + 1);
    int dim = n;
    // Errors are taken only from a matrix of the expected size and from positive diagonal
    // elements, as square roots: a variance of 0.04 gives 0.2. Otherwise they stay zero and the
    // choice goes on.
    if (MLCovarianceMatrix(pWind, rows.data(), &dim) && dim == n)
      for (int i = 1; i <= n; ++i)
        if (rows[static_cast<size_t>(i)][i] > 0)
          s.pStartingParameterStoreCovarErrors[static_cast<size_t>(i)] =
              static_cast<float>(std::sqrt(rows[static_cast<size_t>(i)][i]));
  }
  DisplayAdjustableParameters(pWind, s.pStartingParameterStore.data(), n);
  box(ModeInstruction(), t.caption);
  RememberWhatToFloat();
  if (CommandWindow* c = Commands(pWind)) {
    c->CmFitParams();
    EditExperiments(c);
  }
  // Asked before the second gather, which has to see the answer.
  if (bVaryVBAR && platform::MessageBox("uncheck floating VBAR?", "", platform::Buttons::YesNo,
                                        platform::Icon::None, pWind) == platform::Answer::Yes)
    bVaryVBAR = false;
  GatherAdjustable(s.pAfterConstrainParameterStore, s.ppAfterConstrainParameterNames);
  // Holding every parameter is a valid choice and leaves the gathered arrays empty. Without slot 0
  // the count below would become -1 instead of 0.
  if (s.pAfterConstrainParameterStore.empty()) {
    s.pAfterConstrainParameterStore.assign(1, 0.0f);
    s.ppAfterConstrainParameterNames.assign(1, std::string());
  }
  s.nAfterConstrainParameters = static_cast<int>(s.pAfterConstrainParameterStore.size()) - 1;
  // Compares counts only: unchecking nothing gives 0, and so does unchecking one parameter while
  // checking another, which therefore ends here before any names are compared.
  if (n - s.nAfterConstrainParameters < 1) {
    box(ModeError(), t.caption);
    bDontRefreshScreen2 = false;
    return false;
  }
  if (!MatchConstrainedByName()) {
    RestoreWhatToFloat();
    box("Error: parameters were switched on while constraining - aborted", t.caption);
    bDontRefreshScreen2 = false;
    return false;
  }
  std::string text = s.nConstrainedParameters == 1 ? "constrained is:\n" : "constrained are:\n";
  char line[PARNAMEMAX + 64];
  for (int k = 1; k <= s.nConstrainedParameters; ++k) {
    std::snprintf(line, sizeof line, "%s (current best-fit is %f)\n",
                  s.ppConstrainedParameterNames[static_cast<size_t>(k)].c_str(),
                  static_cast<double>(s.pConstrainedParameterStore[static_cast<size_t>(k)]));
    text += line;
  }
  box(text, "Constrain Parameters");
  RestoreWhatToFloat();
  bDontRefreshScreen2 = false;
  // Same recount as in the automatic choice, made after the restore because the remaining set
  // alone would give a smaller number.
  if (SimValuesToOptiPars(0, nullptr) != n) {
    box("oops - number of fitting parameters don't match original", t.caption);
    return false;
  }
  return true;
}
