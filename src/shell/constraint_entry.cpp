// The entry sequence of box constraints: the model is put into the float-everything state, the
// user marks and types the minima and then the maxima in the parameter dialogs, and the model's
// floating flags and values are restored through one exit, whatever the outcome.
// The restore writes the values of the float-everything state only when the layout still has as
// many slots as they fill (a write into a longer layout would read beyond them).
#include "shell/constraint_entry.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/parameter_display.h"
#include "fit/constraint_store.h"
#include "fit/float_store.h"
#include "fit/parameter_catalogue.h"
#include "fit/parameter_names.h"
#include "fit/prefit_checks.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

constexpr int kEntryConstraintsOnOff = 587;
constexpr int kEntryListConstraints = 588;
constexpr const char* kMinimumCaption = "Constrain Parameters MINIMUM";
constexpr const char* kMaximumCaption = "Constrain Parameters MAXIMUM";
constexpr const char* kEntryCaption = "Constrain Parameters";

using Positions = std::vector<int>;  // 1..kFloatStoreSize, entry 0 unused

int Count() { return SimValuesToOptiPars(0, nullptr); }

std::vector<float> GatherOptiPars(int n) {
  std::vector<float> v(static_cast<size_t>(n > 0 ? n : 0) + 1, 0.0f);
  if (n > 0) SimValuesToOptiPars(n, v.data());
  return v;
}

// Writes v into the model when the layout has exactly v's slots; false otherwise.
bool ScatterOptiPars(std::vector<float> v) {
  if (Count() != static_cast<int>(v.size()) - 1) return false;
  OptiParsToSimValues(v.data());
  return true;
}

void WriteUnclamped(const std::vector<float>& v) {
  bConstrainingRightNow = true;
  ScatterOptiPars(v);
  bConstrainingRightNow = false;
}

Positions RememberedFlags() {
  RememberWhatToFloat();
  return Positions(std::begin(FLOATSTORE), std::end(FLOATSTORE));
}

void ApplyFlags(const int* positions) {
  for (int p = 1; p <= kFloatStoreSize; ++p) FLOATSTORE[p] = positions[p];
  RestoreWhatToFloat();
}

void FloatEverything() {
  for (int p = 1; p <= kFloatStoreSize; ++p) FLOATSTORE[p] = 1;
  RestoreWhatToFloat();
}

// With constraints stored, shows the stored bounds in the dialogs: only the constrained
// parameters float and take the bounds as values.
void ShowStoredBounds(const std::vector<float>& bounds) {
  ApplyFlags(CONSTRAINSTOREABSPOS);
  if (iConstrainParams > 0 && Count() == iConstrainParams &&
      static_cast<int>(bounds.size()) == iConstrainParams + 1)
    WriteUnclamped(bounds);
}

bool Ask(TXLAWindow* window, const char* text, const char* caption) {
  return platform::MessageBox(text, caption, platform::Buttons::YesNo, platform::Icon::Question,
                              window) == platform::Answer::Yes;
}

void Tell(TXLAWindow* window, const std::string& text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::Information, window);
}

// The experiment dialogs of one pass: the only experiment, or those the user names one after
// the other. Sets bModifiedExperiments when a dialog opened.
void ExperimentDialogs(TXLAWindow* window) {
  window->bModifiedExperiments = false;
  if (GetNExpAllocated() == 1) {
    window->CmModifyExperiment(1);
    window->bModifiedExperiments = true;
    return;
  }
  float x = 0;
  for (;;) {
    float entered = 0;
    if (!GetCount(window, &entered, x, true, "edit experiment#", "EDIT EXPERIMENTAL PARAMETERS"))
      return;
    x = entered;
    if (x > iMaxExp || x <= 0) return;
    const int slot = static_cast<int>(std::floor(x));
    if (!ExperimentInSlot(slot)) return;
    window->CmModifyExperiment(slot);
    window->bModifiedExperiments = true;
    x += 1;
    if (x > GetNExpAllocated()) return;
  }
}

// The values and display names of v as the scatter would write them.
std::vector<std::pair<float, std::string>> StoredForm(const std::vector<float>& v) {
  const int n = static_cast<int>(v.size()) - 1;
  std::vector<std::pair<float, std::string>> out;
  AllocateParameterStore(n);
  OptiParsToMCStore(v.data());
  for (int k = 1; k <= n; ++k) out.emplace_back(pExternParameterStore[k], ppParameterNames[k]);
  FreeParameterStore();
  return out;
}

std::string Summary(const std::vector<ConstraintEntry>& entries) {
  std::string text = entries.size() == 1 ? "constrained is:\n" : "constrained are:\n";
  for (const ConstraintEntry& c : entries) {
    char line[2 * PARNAMEMAX + 64];
    std::snprintf(line, sizeof line, "%s:  [%f - %f]\n", c.name.c_str(), c.min, c.max);
    text += line;
  }
  return text;
}

// Steps 5 to 11: the two passes. The new entries and position set, or false on cancel or error.
bool EnterBounds(TXLAWindow* window, std::vector<ConstraintEntry>& entries, Positions& positions) {
  if (!Ask(window, "\ncheck parameters that should have lower/upper limits, and enter MINIMUM:",
           kMinimumCaption))
    return false;
  ShowStoredBounds(ConstrainParamsMin);
  window->CmFitParams();
  ExperimentDialogs(window);
  const bool modifiedExperiments = window->bModifiedExperiments;

  positions = RememberedFlags();
  const int n = Count();
  int marked = 0;
  for (int p = 1; p <= kFloatStoreSize; ++p) marked += positions[static_cast<size_t>(p)] != 0;
  if (n != marked) {
    ErrorMessage("wrong number of floating params in newCONSTRAINSTOREABSPOS -> delete "
                 "constraints in configuration file with text editor",
                 0);
    return false;
  }
  const auto minima = StoredForm(GatherOptiPars(n));
  if (n == 0) {
    Tell(window, "no parameters checked --> no constraints will be used", kMaximumCaption);
    return false;
  }
  if (!Ask(window, "\nnow enter MAXIMUM for all (don't uncheck parameters)", kMaximumCaption))
    return false;

  if (iConstrainParams > 0) {
    ShowStoredBounds(ConstrainParamsMax);
    ApplyFlags(positions.data());
  }
  window->CmFitParams();
  if (modifiedExperiments) ExperimentDialogs(window);
  const Positions after = RememberedFlags();
  if (after != positions || Count() != n) {
    Tell(window,
         "error:  all parameters with lower limit need to have upper limit \n(do not uncheck "
         "parameters at this point)\nno constraints will be used.",
         kMaximumCaption);
    return false;
  }
  const std::vector<float> maxima = GatherOptiPars(n);

  entries.clear();
  int p = 0;
  for (int k = 1; k <= n; ++k) {
    ConstraintEntry c;
    c.name = minima[static_cast<size_t>(k - 1)].second;
    c.min = minima[static_cast<size_t>(k - 1)].first;
    c.max = maxima[static_cast<size_t>(k)];
    while (positions[static_cast<size_t>(++p)] == 0) {
    }
    c.absoluteIndex = p;
    entries.push_back(c);
  }
  return true;
}

}  // namespace

bool GetParameterConstraints(TXLAWindow* window) {
  bDontRefreshScreen2 = true;
  CheckGlobalLocalIncomp();
  DisplayInfo(window);
  const int n0 = Count();
  if (n0 < 1) {
    bDontRefreshScreen2 = false;
    return false;
  }
  const std::vector<float> start = GatherOptiPars(n0);
  const Positions startFlags = RememberedFlags();
  FloatEverything();
  const std::vector<float> all = GatherOptiPars(Count());

  std::vector<ConstraintEntry> entries;
  Positions positions;
  bool done = EnterBounds(window, entries, positions);

  // The one restore of every way out: all values, then the starting flags and floating values.
  FloatEverything();
  ScatterOptiPars(all);
  ApplyFlags(startFlags.data());
  if (!ScatterOptiPars(start)) {
    Tell(window, "oops - number of fitting parameters don't match original", kEntryCaption);
    done = false;
  }

  if (done) {
    for (ConstraintEntry& c : entries)
      if (c.max < c.min) std::swap(c.min, c.max);
    ReplaceConstraintStore(entries, positions.data());
    if (!entries.empty()) bFitWithConstraints = true;
    Tell(window, Summary(entries), kEntryCaption);
  }
  bDontRefreshScreen2 = false;
  return done;
}

void TXLAWindow::CmConstraintsNew() {
  if (!GetParameterConstraints(this)) return;
  bFitWithConstraints = true;
  menu.Check(kEntryConstraintsOnOff, true);
  menu.Enable(kEntryListConstraints, true);
  bConstraintsActive = false;
  MenuChanged();
}
