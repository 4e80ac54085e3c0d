// Saving what an analysis produced: the fit of an experiment (203), its time-independent noise
// (252), and the Monte-Carlo error analysis that writes its results to a file (547).
//
// After a cancelled fit dialog the partial-boundary raw data are not offered (there is no chosen
// name to write them under). The fit and Monte-Carlo dialogs offer the name last chosen with
// their own extension, never a file a loaded experiment is read from (OutputProposal).
#include "shell/save_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/export_names.h"
#include "experiment/loaded_files.h"
#include "fit/monte_carlo.h"
#include "fit/nothing_floats.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "platform/files.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "shell/experiment_commands.h"
#include "shell/main_window.h"
#include "shell/open_file_filters.h"
#include "shell/state.h"

namespace {

constexpr const char* kSaveFitCaption = "SAVE EXPERIMENT";
constexpr const char* kNoiseCaption = "SAVE SYSTEMATIC NOISE";
constexpr const char* kMonteCarloCaption = "Monte-Carlo Error Analysis";

// Whether a and b name one file on a disk that ignores letter case but not on this one: the
// results of another command ("run-montecarlo.dat") proposed again with another extension
// ("run-montecarlo.DAT") would replace them there.
bool OtherCaseOf(const std::string& a, const std::string& b) {
  return a != b && a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The name a save dialog offers for a file of extension `ext`: the name last chosen with `ext` in
// place of its own extension (a name chosen for one kind of file is not offered for another),
// else the first experiment's file, or the name of its first save, with `ext`. A file the loaded
// experiments are read from, or one that differs from the name last chosen only by letter case,
// gets `suffix` appended to its name, so that the results never replace it.
std::string OutputProposal(const std::string& ext, const std::string& suffix) {
  std::string base = OutputFileName;
  for (int s = 1; s <= iMaxExp && base.empty(); ++s)
    if (const CExperiment* x = ExperimentInSlot(s))
      base = x->bKnowExperimentFileName && x->ExperimentFileName ? x->ExperimentFileName
                                                                 : ExperimentFileProposal(*x);
  if (base.empty()) return base;
  const PathParts p = SplitPath(base);
  const std::string proposal = JoinPath(p.drive, p.dir, p.name, ext);
  if (!loaded_files::IsLoadedExperimentFile(proposal) && !OtherCaseOf(proposal, base))
    return proposal;
  return JoinPath(p.drive, p.dir, p.name + suffix, ext);
}

// The save dialog on the shared block with `proposal` as the name it offers; on OK the chosen
// path becomes OutputFileName. The block's name buffer is emptied again afterwards.
bool AskOutputFile(TXLAWindow* w, const char* title, int flags, const char* defaultExt,
                   const std::vector<platform::FileFilter>* filters, const std::string& proposal) {
  OpenFileBlock& block = w->OpenFileName;
  const bool oldMulti = block.spec.multiSelect;
  block.spec.title = title;
  block.flags = flags;
  block.spec.multiSelect = false;
  block.spec.defaultExt = defaultExt;
  if (filters) block.spec.filters = *filters;
  block.spec.initialName = proposal;
  std::string chosen;
  const bool ok = platform::SaveFileDialog(block.spec, chosen, w) && !chosen.empty();
  block.spec.initialName.clear();
  block.spec.multiSelect = oldMulti;
  if (ok) OutputFileName = chosen;
  return ok;
}

// Where an export writes another file than the one chosen in its dialog (which asked about that
// one): a written file that holds loaded data is replaced only after Yes to the overwrite
// question naming them (default No).
bool MayReplaceWritten(TXLAWindow* w, const char* title, const std::string& written,
                       const std::string& chosen) {
  if (platform::NameOneFile(written, chosen) || !platform::FileExists(written)) return true;
  const std::string held = loaded_files::HeldDataNote(written);
  if (held.empty()) return true;
  const PathParts p = SplitPath(written);
  return platform::MessageBox(platform::OverwriteQuestion(p.name + p.ext, held), title,
                              platform::Buttons::YesNo, platform::Icon::Warning, w,
                              2) == platform::Answer::Yes;
}

bool IsScanSedimentation(const CExperiment& x) {
  return x.ExperimentType == SEDVELOCITY || x.ExperimentType == SEDEQUILIBRIUM ||
         x.ExperimentType == MULTISEDEQ;
}

// A scan fit saved into the folder of the experiment's scans stands beside them, one file a
// scan with the scan's header and time stamps: a later load of the scans there would take them
// as data too. The names stay those of the fit export; the message says where they went.
void TellScanFitBesideScans(TXLAWindow* w, const CExperiment& x, const std::string& target) {
  namespace fs = std::filesystem;
  if (!IsScanSedimentation(x) || !x.ppDataFileNames || !x.pDataDirectory ||
      !x.pDataDirectory[0])
    return;
  std::vector<std::string> written;
  for (int i = 1; i <= x.NFILES; ++i)
    if (x.ppDataFileNames[i]) {
      const std::string file =
          experiment_exports::ExportFileName(experiment_exports::ExportName::kFit, target,
                                             x.ppDataFileNames[i]);
      if (platform::FileExists(file)) written.push_back(file);
    }
  if (written.empty()) return;
  const fs::path folder = fs::path(written.front()).parent_path();
  std::error_code ec;
  if (!fs::equivalent(x.pDataDirectory, folder, ec)) return;
  std::string text = "the fit of " + std::to_string(written.size()) +
                     (written.size() == 1 ? " scan was" : " scans was") + " written to " +
                     folder.string() + ": " + fs::path(written.front()).filename().string();
  if (written.size() > 1) text += " to " + fs::path(written.back()).filename().string();
  text += "\nThese files stand beside the experiment's scans: a load of the scans of that "
          "folder takes them as data too (choose another folder for fits).";
  platform::MessageBox(text, kSaveFitCaption, platform::Buttons::Ok, platform::Icon::Information,
                       w);
}

// Dialog, noise question and the fit written; with askPartial the partial-boundary raw data are
// offered after a confirmed dialog.
void SaveFitOf(TXLAWindow* w, CExperiment* x, bool askPartial) {
  LoadOldDirFile(IniDirectory);
  w->ResetIniDirectory();
  const std::vector<platform::FileFilter> any = AnyFileFilters();
  const bool chosen = AskOutputFile(w, "save fit in (specify directory and dummy name)",
                                    kOfnSaveAskOnly, "DAT", &any, OutputProposal("DAT", "-fit"));
  if (chosen) {
    float noise = 0;
    if (!GetFloat(w, &noise, 0.0f, true, "add noise?", kSaveFitCaption)) noise = 0;
    if (x->SaveFit(w, OutputFileName.c_str(), noise)) TellScanFitBesideScans(w, *x, OutputFileName);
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
    const char* title = "save time independent noise component as";
    if (!AskOutputFile(this, title, kOfnSaveAskExisting, "", nullptr, OutputFileName)) return;
    const char* first = x->NFILES > 0 && x->ppDataFileNames && x->ppDataFileNames[1]
                            ? x->ppDataFileNames[1]
                            : "";
    const std::string written = experiment_exports::ExportFileName(
        experiment_exports::ExportName::kNoise, OutputFileName, first);
    if (MayReplaceWritten(this, title, written, OutputFileName))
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
  if (AskOutputFile(this, "save Monte-Carlo results as", kOfnSaveAskExisting, "dat", &any,
                    OutputProposal("dat", "-montecarlo"))) {
    // Asked only where iterations of an earlier analysis lie beside the chosen file.
    const bool add = platform::FileExists(MonteCarloRawPath(OutputFileName)) &&
                     platform::MessageBox("add to pre-existing iterations?", kMonteCarloCaption,
                                          platform::Buttons::YesNo, platform::Icon::Question,
                                          this) == platform::Answer::Yes;
    pMonteCarloRunner(this, static_cast<long>(whole), level,
                 OutputFileName.c_str(), add);
  }
}
