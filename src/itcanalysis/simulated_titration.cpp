// Simulated titrations: concentrations by the injection model of the titration heats, heats by
// the experiment's evaluation under the current model, Gaussian noise of the template's
// ExperimentalNoise. A file that cannot be written or loaded back fails the experiment or
// configuration with a message, never assumed written, and only the intermediate files this
// code wrote are deleted (folders only when empty).
#include "itcanalysis/simulated_titration.h"

#include <cmath>
#include <vector>

#include "config/config_paths.h"
#include "evaluation/state.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "experiment/set_tables.h"
#include "experiment/template_experiments.h"
#include "experiment/injection_concentrations.h"
#include "itc/state.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "numeric/nrutil.h"
#include "numeric/random.h"
#include "platform/files.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "platform/app_window.h"

namespace {

// Builds simulated titrations in three nested steps that share the global experiment set. The
// innermost step puts a temporary experiment into a free slot, evaluates it under the current
// model and writes the curve as a data file. The middle step loads that file as a real experiment,
// gives it the template's parameters, saves it with its own data copy and can load the result
// back. The outer step repeats this per template, deep-copies the whole set into a configuration
// folder and reads it back from there. Global switches are changed only for the length of a scope,
// and intermediate files are deleted while the set still lists them.
void SimulationMessage(platform::AppWindow* pWind, const std::string& text) {
  platform::MessageBox(text, "simulate ITC config", platform::Buttons::Ok, platform::Icon::None,
                       pWind);
}

// Sets a switch for the life of the object and restores its previous value.
class SimulationSwitch {
 public:
  // The old value is saved before the body overwrites it, so early returns also restore it and
  // nested switches on one flag unwind in reverse order.
  explicit SimulationSwitch(bool& flag, bool value = true) : flag_(flag), saved_(flag) {
    flag_ = value;
  }
  ~SimulationSwitch() { flag_ = saved_; }
  // A copy would write the saved value back a second time, at the end of its own life.
  SimulationSwitch(const SimulationSwitch&) = delete;
  SimulationSwitch& operator=(const SimulationSwitch&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// Slots count from 1, which leaves 0 free to mean that the set is full. The array is allocated
// first because the loop indexes it.
int FirstFreeSlot() {
  AllocateExperimentArray();
  for (int s = 1; s <= iMaxExp; ++s)
    if (!ppAllExperiments[s]) return s;
  return 0;
}

// Swaps only the extension: "D/a.velcaro" with ".dat" gives "D/a.dat".
std::string WithExtension(const std::string& path, const char* ext) {
  const PathParts p = SplitPath(path);
  return p.drive + p.dir + p.name + ext;
}

// Deletes the files of every experiment of the set that were written in folder (experiment
// file, its data-copy folder's files, the folder when empty).
void DeleteIntermediateFiles(const std::string& folder) {
  // Files are found through the experiments in the set, so this has to run before the set is
  // emptied. Folders are compared as plain strings, so folder must be spelled the way FolderOf
  // returns it.
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ExperimentInSlot(s);
    if (x && x->bKnowExperimentFileName && x->ExperimentFileName &&
        FolderOf(x->ExperimentFileName) == folder)
      x->___DeleteAssociatedFiles___();
  }
}

}  // namespace

void RemoveAllExperimentsOfSet(platform::AppWindow* pWind) {
  SimulationSwitch silent(bAddExperimentSILENCED);
  // Only slot 1 is tested, so the loop relies on the remaining experiments moving up after each
  // removal; one left behind an empty slot 1 would stay in the set.
  while (ExperimentInSlot(1)) {
    const int before = GetNExpAllocated();
    RemoveExperiment(pWind, ppAllExperiments[1]->iExperimentNumber);
    // An unchanged count means nothing was removed, and without the direct deletion the loop would
    // never end.
    if (GetNExpAllocated() >= before) {  // a number that names no slot: take it out directly
      delete ppAllExperiments[1];
      ppAllExperiments[1] = nullptr;
      SortExperiments();
      CheckXpTypes();
    }
  }
}

bool MakeSimulatedITCdatFromScratch(platform::AppWindow* pWind, std::string& savepath, CExperiment* t,
                                    float fninj, float injvol) {
  if (!t) return false;
  // A fraction is dropped, so 25.9 gives 25 injections. The tests below are written as negated
  // conditions so that NaN fails them too; an infinite volume passes "> 0" and needs its own
  // check.
  const double ninj = std::floor(double(fninj));
  if (!(ninj >= 1 && ninj <= kITCMaxInjections) || !(injvol > 0) || !std::isfinite(injvol)) {
    SimulationMessage(pWind, "number of injections or injection volume out of range");
    return false;
  }
  const int n = static_cast<int>(ninj);
  const int slot = FirstFreeSlot();
  if (slot == 0) {
    SimulationMessage(pWind, "maximum # of experiments reached");
    return false;
  }
  auto* x = new CExperiment();
  x->ExperimentType = ITC;
  x->DataType = TITRATION;
  x->pLocalConcentrations = vector(1, 4);
  x->pLocalExtraConcs = vector(1, NEXTRACONCS);
  x->ABCMolarRatios = vector(1, 4);
  for (int i = 1; i <= 4; ++i) x->pLocalConcentrations[i] = 0, x->ABCMolarRatios[i] = 1;
  for (int i = 1; i <= NEXTRACONCS; ++i) x->pLocalExtraConcs[i] = 0;
  // The experiment occupies a slot only while it is evaluated; it is taken out by hand further
  // down.
  ppAllExperiments[slot] = x;
  x->iExperimentNumber = slot;
  CopyXpITCParameters(t, x);
  x->bITCRecalcConcs = true;
  x->blocalAutoVaryBaseline = false;
  CheckXpTypes();

  savepath = WithExtension(savepath, ".dat");
  experiment_storage::AllocateSetTables(*x, 1);
  x->NDAT[1] = n;
  x->CTIMEORDER[1] = 1;
  x->ppRData[1] = vector(1, n);
  x->ppAData[1] = vector(1, n);
  // The measured values are mere zeros, because the file's heat column is taken from the
  // calculated curve in ppAFit.
  for (int i = 1; i <= n; ++i) x->ppAData[1][i] = 0;
  experiment_storage::FinishSetRows(*x, 1, true);
  if (!x->ppADataRef[1]) x->ppADataRef[1] = vector(1, n);
  for (int i = 1; i <= n; ++i) x->ppADataRef[1][i] = 0;
  // Entry i holds the state before injection i, so n injections need n + 1 entries, the last being
  // the state after the final injection. Its volume is 0 because nothing is injected there.
  x->ITCinjvol = vector(1, n + 1);
  x->ITCinjconc = vector(1, n + 1);
  x->ITCcellconc = vector(1, n + 1);
  for (int i = 1; i <= n + 1; ++i) x->ITCinjvol[i] = i <= n ? injvol : 0;
  // Index 0 is unused: 30 injections need 32 elements for the indices 1 to 31.
  std::vector<double> cell(static_cast<size_t>(n) + 2), titrant(static_cast<size_t>(n) + 2);
  ITCCalculateConcentrations(x->bITCUnmixedNeck, x->ITCcellvolume,
                             x->ITCCellConcCorrFactor * x->ITCInicellconc,
                             x->ITCSyringConcCorrFactor * x->ITCsyringconc, x->ITCinjvol, n,
                             cell.data(), titrant.data());
  for (int i = 1; i <= n + 1; ++i) {
    x->ITCcellconc[i] = ToFloat(cell[static_cast<size_t>(i)]);
    x->ITCinjconc[i] = ToFloat(titrant[static_cast<size_t>(i)]);
  }
  // Titrant after injection k over the cell concentration before it.
  for (int k = 1; k <= n; ++k) x->ppRData[1][k] = x->ITCinjconc[k + 1] / x->ITCcellconc[k];
  // The fit range runs from the ratio after the first injection to the ratio after the last.
  x->FitLeftLim = x->ppRData[1][1];
  x->FitRightLim = x->ppRData[1][n];
  x->bIsActive = true;
  {
    SimulationSwitch quiet(bSimulationOutput, false);
    x->RunSedimentation(pWind);
  }
  // Noise goes onto ppAFit after the evaluation, with a separate draw for each injection. A value
  // of 0 or below leaves the exact model curve.
  const double noise = t->ExperimentalNoise;
  if (noise > 0)
    for (int k = 1; k <= n; ++k) x->ppAFit[1][k] += gausdev(static_cast<float>(noise));
  const bool written = WriteITCDatFile(savepath.c_str(), n, x->ppRData[1], x->ppAFit[1],
                                       x->ITCinjvol, x->ITCinjconc, x->ITCcellconc) != 0;
  // The slot is cleared before the delete so that CheckXpTypes does not meet a freed experiment.
  // The file is written before this because its columns are x's own arrays.
  ppAllExperiments[slot] = nullptr;
  delete x;
  CheckXpTypes();
  return written;
}

// The noise argument is ignored; this experiment serves as the template, and its ExperimentalNoise
// is used.
bool CExperiment::GenerateITC(platform::AppWindow* pTWindow, std::string& filename, float /*noise*/,
                              int ninject, float Useinjvol) {
  return MakeSimulatedITCdatFromScratch(pTWindow, filename, this, static_cast<float>(ninject),
                                        Useinjvol);
}

bool MakeSimulatedITCxpFromScratch(bool bsilent, bool bdontdisplaydata, platform::AppWindow* pWind,
                                   const std::string& savepath, CExperiment* t, float fninj,
                                   float injvol) {
  // A copy is passed because the call below rewrites the path to the ".dat" file, while savepath
  // must keep naming the experiment file.
  std::string datapath = savepath;
  if (!MakeSimulatedITCdatFromScratch(pWind, datapath, t, fninj, injvol)) return false;
  const PathParts p = SplitPath(datapath);
  int slot = 0;
  bool saved = false;
  {
    SimulationSwitch silent(bLOADSILENT);
    slot = AddExperiment(pWind, (p.drive + p.dir).c_str(), (p.name + p.ext).c_str(), ITC);
    if (slot) saved = ppAllExperiments[slot]->SaveExperiment(pWind, savepath.c_str());
  }
  CExperiment* x = slot ? ppAllExperiments[slot] : nullptr;
  if (x && saved) {
    // The first save happened before the template's parameters were set, so the deep copy below
    // writes to savepath again once they are in place.
    CopyXpITCParameters(t, x);
    if (!bsilent) {
      SimulationSwitch silent(bAddExperimentSILENCED);
      Commands(pWind)->CmModifyExperiment(slot);
    }
    SimulationSwitch relative(bMakeConfigDirsRelative);
    saved = x->DeepCopyExperimentToDisk(pWind, savepath.c_str(), false);
  }
  // The loose data file goes on success and failure alike; by now the deep copy has been made or
  // has failed.
  platform::RemoveFile(datapath);
  if (x) {
    // Removal goes by experiment number, so the number is first made to agree with the slot.
    x->iExperimentNumber = slot;
    SimulationSwitch silent(bAddExperimentSILENCED);
    RemoveExperiment(pWind, slot);
  }
  if (!x || !saved) {
    SimulationMessage(pWind, "could not write simulated experiment " + savepath);
    return false;
  }
  if (bdontdisplaydata) return true;
  if (!AddExperiment(pWind, savepath.c_str())) {
    SimulationMessage(pWind, "could not load simulated experiment " + savepath);
    return false;
  }
  return true;
}

bool MakeSimulatedITCconfigFromScratch(bool bremoveall, platform::AppWindow* pWind, std::string& savepath,
                                       int nxps, const std::vector<CExperiment*>& templates,
                                       const std::vector<float>& pfninj,
                                       const std::vector<float>& pinjvol) {
  const PathParts p = SplitPath(savepath);
  const std::string D = p.drive + p.dir;
  // Order matters: the files are looked up through the set, so they go before it is emptied. An
  // empty text shows no box here.
  auto fail = [&](const std::string& text) {
    DeleteIntermediateFiles(D);
    RemoveAllExperimentsOfSet(pWind);
    if (!text.empty())
      platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, pWind);
    return false;
  };
  for (int i = 1; i <= nxps; ++i) {
    CExperiment* t = templates[static_cast<size_t>(i)];
    // The file name comes from the template's own name, so two templates with the same name would
    // write to the same file in D.
    const std::string xp = D + SplitPath(t->ExperimentFileName).name + ".xp";
    SimulationSwitch silent(bAddExperimentSILENCED);
    if (!MakeSimulatedITCxpFromScratch(true, false, pWind, xp, t, pfninj[static_cast<size_t>(i)],
                                       pinjvol[static_cast<size_t>(i)]))
      return fail("");
  }
  Commands(pWind)->CmSimulate();
  // With savepath "D/a.velcaro" the folder is "D/a.velcaro" and the configuration file
  // "D/a.velcaro/a.velcaro".
  const std::string F = D + p.name + p.ext;
  const std::string configpath = F + "/" + p.name + p.ext;
  if (!platform::CreateFolder(F)) return fail("could not create new config directory");
  bool copied = false;
  {
    SimulationSwitch relative(bMakeConfigDirsRelative);
    SimulationSwitch keep(bDontChangeXpLoadFileString);
    copied = Commands(pWind)->DeepCopyConfig(configpath.c_str());
  }
  // The originals can go once the deep copy has been attempted. The set is then emptied so that
  // the configuration is read back on its own.
  DeleteIntermediateFiles(D);
  RemoveAllExperimentsOfSet(pWind);
  bool read = false;
  if (copied) {
    SimulationSwitch silent(bAddExperimentSILENCED);
    read = Commands(pWind)->ReadConfigFromFile(configpath.c_str());
  }
  // A failed copy ends here as well, since read then stays false.
  if (!read) {
    RemoveAllExperimentsOfSet(pWind);
    platform::MessageBox("could not write or read back configuration " + configpath, "",
                         platform::Buttons::Ok, platform::Icon::None, pWind);
    return false;
  }
  Commands(pWind)->MakeConfigCurrent(configpath);
  // The caller's path changes only on success; every failure returns earlier.
  savepath = configpath;
  if (bremoveall) RemoveAllExperimentsOfSet(pWind);
  return true;
}
