// Applying a parsed configuration to the program's state. The experiments come first and are
// the only step that can fail (an experiment file that cannot be loaded); the previous set is
// held aside meanwhile and put back on failure, together with the current configuration, so a
// failed read leaves the analysis as it was.
#include <cstdio>
#include <string>
#include <vector>

#include "config/config_reader.h"
#include "config/state.h"
#include "distribution/prior.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "fit/constraint_store.h"
#include "fit/experiment_groups.h"
#include "fit/state.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/physical_ranges.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

// Entries are used from 1 to 10, so each row is allocated with one more and index 0 stays unused.
constexpr int kSpectralWidth = 10;
constexpr int kConstraintsOnOff = 587;
constexpr int kListConstraints = 588;

// What a failed read puts back: the experiment records, the model state that loading touches
// (census, plot layout, the current configuration's path) and the configuration's identity.
struct HeldAside {
  // Indexed by slot from 1. While set aside, the old experiments are reachable only from here, and
  // the struct has no destructor: either PutBack returns them to their slots or LoadExperiments
  // deletes them.
  std::vector<CExperiment*> records;
  GlobalModelState model;
  std::string relative, title;
  bool known = false;
};

// Empties each slot as it copies the pointer, so that loading starts from vacant slots and
// removing a half-loaded set cannot reach the old experiments.
HeldAside TakeAside(platform::AppWindow* w) {
  HeldAside h;
  h.records.assign(iMaxExp + 1, nullptr);
  for (int s = 1; s <= iMaxExp; ++s) {
    h.records[s] = ppAllExperiments[s];
    ppAllExperiments[s] = nullptr;
  }
  h.model = TheGlobalModelState();
  h.relative = RelativeConfigPath;
  h.known = bConfigKnown;
  if (w) h.title = w->Title();
  return h;
}

// The order matters. The partly loaded set is removed first, while the slots hold only new
// experiments; then the model state is copied back over whatever loading and removal changed, and
// only then do the old pointers return.
void PutBack(platform::AppWindow* w, const HeldAside& h) {
  RemoveAllData();
  TheGlobalModelState() = h.model;
  for (int s = 1; s <= iMaxExp; ++s) ppAllExperiments[s] = h.records[s];
  RelativeConfigPath = h.relative;
  bConfigKnown = h.known;
  if (w) {
    w->SetTitle(h.title);
    w->UpdateXPDependentMenu();
  }
}

// The array has to exist before TakeAside, which reads and clears slots 1 to iMaxExp.
bool LoadExperiments(platform::AppWindow* w, const ParsedConfig& c) {
  AllocateExperimentArray();
  HeldAside aside = TakeAside(w);
  int loaded = 0;
  for (const ParsedExperimentRow& row : c.experiments) {
    // The flag is up only during the call and is lowered before the result is tested, so the
    // failure return cannot leave it set.
    bDontAskVBar20 = true;
    const int n = AddExperiment(w, row.path.c_str());
    bDontAskVBar20 = false;
    // Rows fill the slots in order, so the third row is looked for in slot 3. A zero count or an
    // empty slot both count as failure.
    CExperiment* x = ExperimentInSlot(loaded + 1);
    if (n == 0 || !x) {
      PutBack(w, aside);
      return false;
    }
    ++loaded;
    // A row can only switch an experiment off: one that loading itself left inactive stays so even
    // if the row says active. Inactive experiments are also hidden.
    if (!row.active) x->bIsActive = false;
    if (!x->bIsActive) x->bShowExperiment = false;
  }
  // From here there is no way back, which is why the deletion waits until the last row has loaded.
  // Empty slots hold null, which delete ignores.
  for (CExperiment* old : aside.records) delete old;
  // The new experiments were placed while the old ones still counted: placed again for their own
  // number.
  SortExperiments();
  RescaleAll();
  bConfigDirIsRelative = false;
  for (const ParsedExperimentRow& row : c.experiments)
    if (row.relative) bConfigDirIsRelative = true;
  return true;
}

// Slots beyond the file's rows get defaults: with three rows, slot 5 gets 5 (a link to itself) in
// columns 1 to 7 and 0 in columns 8 and 9.
void ApplyLinks(const ParsedConfig& c, int loaded) {
  std::vector<int>* columns[] = {nullptr,         &iLINKCONCSA,    &iLINKCONCSB,
                                 &iLINKCONCSC,    &iLINKMENBOTS,   &iLINKEXTCOEFFA,
                                 &iLINKEXTCOEFFB, &iLINKEXTCOEFFC, &iLINKMWLSET,
                                 &iLINKMWLWL};
  for (int k = 1; k <= 9; ++k)
    if (int(columns[k]->size()) < iMaxExp + 1) columns[k]->resize(iMaxExp + 1, 0);
  // Wide enough a table is not sufficient: one loaded experiment with a zero in either of the last
  // two columns turns the flag off again.
  bNWLLINKSknown = c.linkColumns > 5;
  for (int s = 1; s <= iMaxExp; ++s) {
    const bool fromFile = s <= c.linkRows;
    for (int k = 1; k <= 9; ++k) (*columns[k])[s] = fromFile ? c.links[s][k] : (k <= 7 ? s : 0);
    if (fromFile && s <= loaded && (iLINKMWLSET[s] == 0 || iLINKMWLWL[s] == 0))
      bNWLLINKSknown = false;
  }
  for (int s = 1; s <= iMaxExp; ++s) {
    gNSETS = std::max(gNSETS, iLINKMWLSET[s]);
    gNMULTIWLVEL = std::max(gNMULTIWLVEL, iLINKMWLWL[s]);
  }
}

// Without a spectral table each slot links to itself: slot 3 gets ten entries of 3.
void ApplySpectralLinks(platform::AppWindow* w, const ParsedConfig& c) {
  ppiLINKSPECCHANGES.resize(iMaxExp + 1);
  for (int s = 1; s <= iMaxExp; ++s) {
    ppiLINKSPECCHANGES[s].resize(kSpectralWidth + 1, 0);
    for (int k = 1; k <= kSpectralWidth; ++k)
      ppiLINKSPECCHANGES[s][k] = c.hasSpectral ? c.spectral[s][k] : s;
  }
  if (c.spectralWidthMismatch && bXpContainAnisotropy && bXpContainSpectroscopy)
    platform::MessageBox(
        "could not load correct number of links between species spectral changes - need to "
        "re-enter and re-save (sorry!)",
        "Loading Configuration", platform::Buttons::Ok, platform::Icon::None, w);
}

void ApplyConstraints(platform::AppWindow* w, const ParsedConfig& c) {
  // The store is emptied even when the file has no constraints, so none survive from the previous
  // configuration. Without a command window it is cleared directly.
  if (CommandWindow* commands = Commands(w))
    commands->CmConstraintsReset();
  else
    ClearConstraintStore();
  if (!c.constraints.empty()) {
    // Marks the constrained positions with 1. absoluteIndex is used as an index unchecked, so it
    // must lie between 0 and kFloatStoreSize.
    std::vector<int> positions(kFloatStoreSize + 1, 0);
    for (const ConstraintEntry& e : c.constraints) positions[e.absoluteIndex] = 1;
    ReplaceConstraintStore(c.constraints, positions.data());
  }
  bFitWithConstraints = c.fitWithConstraints;
  if (w) {
    w->menu.Check(kConstraintsOnOff, bFitWithConstraints);
    // Comes after the store is replaced, because the list command is enabled by the new constraint
    // count.
    w->menu.Enable(kListConstraints, iConstrainParams != 0);
  }
}

// Groups fit only as many experiments as are active once the file's experiments are loaded.
void ApplyGroups(platform::AppWindow* w, const ParsedConfig& c) {
  // Old groups go before the early return, so a configuration without groups leaves none behind.
  if (nActiveExptsOrGroups > 0) DeleteGroups();
  if (c.groups.empty()) return;
  const int active = GetNExpActive();
  // Both the number of groups and the size of each are bounded by the active count, because the
  // table below is square. With three active experiments, four groups or one group of four are
  // refused.
  bool fits = int(c.groups.size()) <= active;
  for (const std::vector<int>& g : c.groups) fits = fits && int(g.size()) <= active;
  if (!fits) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "the configuration holds %d groups, more or larger than its %d active "
                  "experiments allow: no groups were made",
                  int(c.groups.size()), active);
    platform::MessageBox(text, "Loading Configuration", platform::Buttons::Ok,
                         platform::Icon::None, w);
    return;
  }
  iGroupMaxNbXp = active;
  // Row and column 0 are unused. If the first group is {2, 5}, row 1 holds 2 and 5 in columns 1
  // and 2, its size is 2, and the rest stays 0.
  iiExptGroups.assign(active + 1, std::vector<int>(active + 1, 0));
  iGroupSizes.assign(active + 1, 0);
  nActiveExptsOrGroups = int(c.groups.size());
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    const std::vector<int>& members = c.groups[g - 1];
    iGroupSizes[g] = int(members.size());
    for (size_t k = 0; k < members.size(); ++k) iiExptGroups[g][k + 1] = members[k];
  }
  MakeGroupNames();
}

}  // namespace

// Returns false only when the experiments fail to load; later problems are at most reported in a
// message box. The window may be null, and steps that need a command window are then skipped.
// ApplyGroups must follow loading, since it counts active experiments.
bool ApplyParsedConfig(platform::AppWindow* w, const ParsedConfig& c) {
  if (!LoadExperiments(w, c)) return false;
  CommandWindow* commands = Commands(w);
  if (commands) commands->CmDataRange();
  // A global vbar outside its range is not taken (the one before stays).
  const std::string vbarError = VbarRangeError("global vbar (VBAR20)", c.vbar20);
  if (vbarError.empty())
    VBAR20 = c.vbar20;
  else
    platform::MessageBox(vbarError + " - the value in the configuration is not taken",
                         "Loading Configuration", platform::Buttons::Ok, platform::Icon::None, w);
  HYDRATION = c.hydration;
  ApplySettings(w, c.settings);
  // A key of 0 leaves the current model in place.
  if (c.modelKey != 0 && commands) commands->SetDefaultModel(c.modelKey);
  bDontAskSwitchModels = true;
  if (commands) commands->ReadGlobalParams(c.parameterFile.c_str(), true);
  bDontAskSwitchModels = false;
  // Loading succeeded, so the row count equals the number of loaded experiments.
  ApplyLinks(c, int(c.experiments.size()));
  if (c.hasPrior) ReadPriorFromFile(c.priorFile.c_str(), true);
  ApplySpectralLinks(w, c);
  ApplyConstraints(w, c);
  ApplyGroups(w, c);
  if (w) w->UpdateXPDependentMenu();
  return true;
}
