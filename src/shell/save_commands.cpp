// Saving what an analysis produced: the fit of an experiment (203), its time-independent noise
// (252), and the Monte-Carlo error analysis that writes its results to a file (547).
//
// Departure: after a cancelled fit dialog the partial-boundary raw data are not offered (there is
// no chosen name to write them under).
#include "shell/save_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "fit/monte_carlo.h"
#include "fit/nothing_floats.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "shell/main_window.h"
#include "shell/open_file_filters.h"
#include "shell/state.h"

namespace {

constexpr const char* kSaveFitCaption = "SAVE EXPERIMENT";
constexpr const char* kNoiseCaption = "SAVE SYSTEMATIC NOISE";
constexpr const char* kMonteCarloCaption = "Monte-Carlo Error Analysis";

// The save dialog on the shared block with OutputFileName as its proposal; on OK the chosen path
// becomes OutputFileName. The block's name buffer is emptied again afterwards.
bool AskOutputFile(TXLAWindow* w, const char* title, int flags, const char* defaultExt,
                   const std::vector<platform::FileFilter>* filters) {
  OpenFileBlock& block = w->OpenFileName;
  const bool oldMulti = block.spec.multiSelect;
  block.spec.title = title;
  block.flags = flags;
  block.spec.multiSelect = false;
  block.spec.defaultExt = defaultExt;
  if (filters) block.spec.filters = *filters;
  block.spec.initialName = OutputFileName;
  std::string chosen;
  const bool ok = platform::SaveFileDialog(block.spec, chosen, w) && !chosen.empty();
  block.spec.initialName.clear();
  block.spec.multiSelect = oldMulti;
  if (ok) OutputFileName = chosen;
  return ok;
}

bool IsScanSedimentation(const CExperiment& x) {
  return x.ExperimentType == SEDVELOCITY || x.ExperimentType == SEDEQUILIBRIUM ||
         x.ExperimentType == MULTISEDEQ;
}

// Dialog, noise question and the fit written; with askPartial the partial-boundary raw data are
// offered after a confirmed dialog.
void SaveFitOf(TXLAWindow* w, CExperiment* x, bool askPartial) {
  LoadOldDirFile(IniDirectory);
  w->ResetIniDirectory();
  const std::vector<platform::FileFilter> any = AnyFileFilters();
  const bool chosen = AskOutputFile(w, "save fit in (specify directory and dummy name)",
                                    kOfnSaveAskOnly, "DAT", &any);
  if (chosen) {
    float noise = 0;
    if (!GetFloat(w, &noise, 0.0f, true, "add noise?", kSaveFitCaption)) noise = 0;
    x->SaveFit(w, OutputFileName.c_str(), noise);
    if (askPartial && IsScanSedimentation(*x) && x->bPartialBoundaryFit &&
        platform::MessageBox("save partial boundary raw data set?", kSaveFitCaption,
                             platform::Buttons::YesNo, platform::Icon::Question,
                             w) == platform::Answer::Yes)
      x->SaveRawDataFilesLim(OutputFileName.c_str(), false);
  }
  w->OpenFileName.spec.filters = ExperimentFileFilters();
}

// Asks "save experiment #"-style numbers from 1 on and runs act on each named experiment; Cancel,
// a number outside 1..iMaxExp or an empty slot ends. With stopAfterLast the loop also ends when
// the next proposal exceeds the number of experiments.
template <class Act>
void ForAskedExperiments(TXLAWindow* w, const char* prompt, const char* caption,
                         bool stopAfterLast, Act act) {
  float answer = 1;
  for (int proposal = 1;;) {
    if (!GetCount(w, &answer, static_cast<float>(proposal), true, prompt, caption)) return;
    if (!(answer > 0) || answer > static_cast<float>(iMaxExp)) return;
    const int slot = TruncToInt(answer);
    CExperiment* x = ExperimentInSlot(slot);
    if (!x) return;
    act(x);
    proposal = slot + 1;
    if (stopAfterLast && proposal > GetNExpAllocated()) return;
  }
}

}  // namespace

MonteCarloRunner pMonteCarloRunner = MLMonteCarlo;

void TXLAWindow::CmSaveFit() {
  if (GetNExpAllocated() == 1) {
    if (CExperiment* x = ExperimentInSlot(1)) SaveFitOf(this, x, true);
    return;
  }
  ForAskedExperiments(this, "save experiment #", kSaveFitCaption, true,
                      [this](CExperiment* x) { SaveFitOf(this, x, false); });
}

void TXLAWindow::CmSaveTINoise() {
  const auto saveNoise = [this](CExperiment* x) {
    if (!x->blocalFitTimeIndepNoise) return;
    LoadOldDirFile(IniDirectory);
    ResetIniDirectory();
    OutputFileName = "TIN.rxx";
    if (AskOutputFile(this, "save time independent noise component as", kOfnSaveAskExisting, "",
                      nullptr))
      x->SaveTimeIndependentNoise(OutputFileName.c_str());
  };
  if (GetNExpAllocated() == 1) {
    if (CExperiment* x = ExperimentInSlot(1)) saveNoise(x);
  } else {
    ForAskedExperiments(this, "of which experiment?", kNoiseCaption, false, saveNoise);
  }
  OpenFileName.flags = kOfnOpenMulti;
  OpenFileName.spec.multiSelect = true;
  OpenFileName.spec.defaultExt = "*";
}

void TXLAWindow::CmMonteCarloNonlinearRegression() {
  const auto note = [this](const std::string& text) {
    platform::MessageBox(text, kMonteCarloCaption, platform::Buttons::Ok,
                         platform::Icon::Information, this);
  };
  if (GetNExpAllocated() == 0) {
    note("no data");
    return;
  }
  if (NoParameterFloats(this, kMonteCarloCaption)) return;
  note("Note: Precision of Monte-Carlo errors can be limited by convergence of non-linear "
       "regression");
  bool spectroscopyFloats = VaryCtotHetA != 0 || VaryCtotHetB != 0;
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ExperimentInSlot(s);
    if (x && x->ExperimentType == FLUORESCENCEBIND &&
        (x->bVaryExtinctionCoeffA || x->bVaryExtinctionCoeffB || x->bVaryExtinctionCoeffC))
      spectroscopyFloats = true;
  }
  if (spectroscopyFloats)
    note("Note: in spectroscopy data, Monte-Carlo errors for extinction coefficients and "
         "concentration correction factors are not implemented");
  float iterations = 1000, level = 0.68f;
  if (!GetCount(this, &iterations, 1000.0f, true, "number of iterations", kMonteCarloCaption))
    iterations = 1000;
  // Whole refits only, and no more than the analysis can hold: asked before the results file.
  const double whole = std::floor(static_cast<double>(iterations));
  if (!(whole >= 1 && whole <= double(kMaxMonteCarloIterations))) {
    note("the number of iterations must lie between 1 and " +
         std::to_string(kMaxMonteCarloIterations));
    return;
  }
  if (!GetFloat(this, &level, 0.68f, true, "confidence level", kMonteCarloCaption)) level = 0.68f;
  const std::vector<platform::FileFilter> any = AnyFileFilters();
  if (AskOutputFile(this, "save Monte-Carlo results as", kOfnSaveAskExisting, "dat", &any)) {
    const bool add = platform::MessageBox("add to pre-existing iterations?", kMonteCarloCaption,
                                          platform::Buttons::YesNo, platform::Icon::Question,
                                          this) == platform::Answer::Yes;
    pMonteCarloRunner(this, static_cast<long>(whole), level,
                 OutputFileName.c_str(), add);
  }
}
