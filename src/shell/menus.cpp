// Menu resources and UpdateXPDependentMenu. The plain rows of the adaptation are a table; rows
// 1 (free/complex species pair), 4 (concentration correction) and 11 (greying) carry extra
// effects and are written out.
#include "shell/menus.h"

#include <map>

#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/resources.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

// Parses a resource on its first request and keeps the result by name, so later loads copy from
// the map. Each type T has a map of its own, because the static sits in a template. The returned
// reference stays valid, since std::map does not move its entries when others are added.
template <class T>
const T& Cached(const char* name) {
  static std::map<std::string, T> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  T value;
  std::string error;
  const std::string* text = platform::Resource(name);
  if (!text) error = "not built into the program";
  if (!text || !value.Parse(*text, &error))
    ErrorMessage("could not read the resource " + std::string(name) + ": " + error, 0);
  // A value that could not be read is stored as well, so the message appears once per name and
  // type, and later requests return the same value silently.
  return cache.emplace(name, std::move(value)).first->second;
}

bool EquilibriumOrTitration() { return bXpContainEquilibrium || bXpContainITC; }
bool TitrationOrIsotherm() { return bXpContainITC || bXpContainIsotherm; }
bool SwIsotherm() { return bXpContainSwIsotherm; }
// The four titration conditions exclude one another, because each also tests that the variations
// it does not want are absent. With buffer, pH and temperature varied but not salt, only
// ItcBufferPhTemperature holds; with buffer and pH alone none does, and no linked-analysis item is
// offered.
bool ItcSaltOnly() {
  return bAllXpITC && bAllXpITC_saltVariation && !bAllXpITC_BufferVariation &&
         !bAllXpITC_pHVariation && !bAllXpITC_TemperatureVariation;
}
bool ItcTemperatureOnly() {
  return bAllXpITC && bAllXpITC_TemperatureVariation && !bAllXpITC_saltVariation &&
         !bAllXpITC_BufferVariation && !bAllXpITC_pHVariation;
}
bool ItcBufferPhTemperature() {
  return bAllXpITC && bAllXpITC_BufferVariation && bAllXpITC_pHVariation &&
         bAllXpITC_TemperatureVariation && !bAllXpITC_saltVariation;
}
bool ItcBufferOnly() {
  return bAllXpITC && bAllXpITC_BufferVariation && !bAllXpITC_saltVariation &&
         !bAllXpITC_pHVariation && !bAllXpITC_TemperatureVariation;
}

// Rows 5 to 10: present while the condition holds, inserted before the given item.
const RunTimeMenuItem kPlainRows[] = {
    {551, "Corrections for Hydrodynamic Interactions", 218, &bShowHydrodynamicIAIsothermMenu,
     SwIsotherm},
    {566, "Exclude Isotherm Data Points", 519, &bVisualizeExcludeDataMenus, TitrationOrIsotherm},
    {567, "A + B <-> AB Hetero-Association Global Linked Co-Solvent Analysis", 267,
     &bVisualizeITCSaltDependenceModelMenu, ItcSaltOnly},
    {568, "A + B <-> AB Hetero-Association Global Temperature Variation Analysis", 267,
     &bVisualizeITCTemperatureDependenceModelMenu, ItcTemperatureOnly},
    {569, "A + B <-> AB Hetero-Association Global Proton Linkage Analysis", 267,
     &bVisualizeITCBufferPhTemperatureDependenceModelMenu, ItcBufferPhTemperature},
    {575, "A + B <-> AB Hetero-Association Global Buffer Ionization Enthalpy Analysis", 267,
     &bVisualizeITCBufferDependenceModelMenu, ItcBufferOnly},
};

bool Insert(platform::Menu& m, int id, const char* text, int before) {
  platform::MenuItem item;
  item.id = id;
  item.text = text;
  return m.InsertBefore(before, item);
}

// Brings one item in line with its condition and acts only when flag and condition differ, so
// repeated calls add no duplicates. A failed insertion leaves the flag false and a failed deletion
// leaves it true, so the next call tries again.
void ApplyPlainRow(platform::Menu& m, const RunTimeMenuItem& row) {
  if (row.condition()) {
    if (!*row.flag) *row.flag = Insert(m, row.id, row.text, row.before);
  } else if (*row.flag && m.Delete(row.id)) {
    *row.flag = false;
  }
}

// Experiments occupy slots 1 to iMaxExp, and a slot may be null. One isotherm that allows the
// correction is enough, whatever the other experiments are.
bool AnyIsothermAllowsConcCorrection() {
  if (!ppAllExperiments) return false;
  for (int i = 1; i <= iMaxExp; ++i) {
    const CExperiment* x = ppAllExperiments[i];
    if (x && x->ExperimentType == ISOTHERM && x->bConcCorrectionLocalAllowed) return true;
  }
  return false;
}

}  // namespace

platform::Menu LoadMenuResource(const char* name) { return Cached<platform::Menu>(name); }

platform::AcceleratorTable LoadAcceleratorResource(const char* name) {
  return Cached<platform::AcceleratorTable>(name);
}

std::string KeyboardShortcutsText(const platform::AcceleratorTable& table) {
  struct Row {
    int group;  // rows of one group stand together, groups apart
    int command;
    const char* label;
  };
  static const Row kRows[] = {{0, 523, "Data->Load Experiment"},
                              {0, 200, "Data->Load New Sedimentation Velocity Data"},
                              {0, 804, "Data->Read Configuration from File"},
                              {0, 548, "Data->Save All Experiments"},
                              {0, 203, "Data->Save Fit Data"},
                              {0, 803, "Data->save current configuration as"},
                              {0, 819, "Data->update current configuration"},
                              {1, 965, "Copy->Paste Config. From Clipboard"},
                              {2, 517, "Display->Data Range"},
                              {2, 518, "Display->Subtract All Systematic Noise From Raw Data"},
                              {2, 543, "Display->Show Last Fit Info Again"},
                              {2, 963, "Display->Display Thermodynamic Information"},
                              {3, 212, "Global Parameters"},
                              {3, 525, "Experiment Parameters"},
                              {4, 213, "Run->Global Run"},
                              {5, 215, "Fit->Global Fit"},
                              {6, 940, "Statistics->Integrate Distribution"},
                              {7, 594, "Plot->NOLBY data, fit & residuals, NOLBY distribution"},
                              {8, 711, "Options->Lamm Equation Options"}};
  // The keys are the table's: a row whose command has no key in it is left out.
  std::string text = "current keyboard shortcuts:\n\n";
  // The group of the last row written, -1 before the first. Rows without a key do not change it,
  // so a group whose rows are all left out adds no blank line. With keys for 523, 200 and 965
  // only, the separators are one newline, one newline and then two.
  int group = -1;
  for (const Row& r : kRows) {
    std::string key = table.KeyText(r.command);
    if (key.empty()) continue;
    text += group < 0 || group == r.group ? "\n" : "\n\n";
    group = r.group;
    text += key + " - " + r.label;
  }
  const std::string slide = table.KeyText(134);
  if (!slide.empty()) text += "\n\n(" + slide + " - toggle mouse sliding)";
  return text;
}

// Belongs with replacing the menu by a fresh copy: a flag left true would make the insertion code
// skip an item that the new menu does not hold. The loop over kPlainRows also clears the
// hydrodynamics flag that UpdateModelDependentMenu shares.
void ClearRunTimeMenuFlags() {
  bVisualizeFreeComplexMenu = bShowConcLinkButtonMenu = bVisualizeConcCorrectionMenu = false;
  bAssignWLMenu = bNonPartiSpecMenu = bFitVBARMenu = false;
  for (const RunTimeMenuItem& row : kPlainRows) *row.flag = false;
}

void TXLAWindow::UpdateXPDependentMenu() {
  if (GetNExpAllocated() == 0) return;
  CheckXpTypes();
  // rOZUROVIVU is read again after CmVODI, so if that call leaves it at zero the main menu is
  // adapted below in the same pass; otherwise the function ends here.
  if (rOZUROVIVU != 0 && !bAllXpITC) CmVODI();
  if (rOZUROVIVU != 0) return;  // the second edition's menu holds its titration items already
  platform::Menu& m = menu;

  // Row 1 and 2: the free/complex species pair and the concentration link buttons.
  if (EquilibriumOrTitration()) {
    if (!bVisualizeFreeComplexMenu) {
      bVisualizeFreeComplexMenu =
          Insert(m, 128, "Show Distribution of Extra Free or Complex Species", 543) &&
          Insert(m, 129, "Copy Distribution of Extra Free or Complex Species", 274);
    }
    if (bXpContainEquilibrium && !bShowConcLinkButtonMenu)
      bShowConcLinkButtonMenu = Insert(m, 333, "Show Concentration Entry and Link Buttons", 543);
  } else {
    if (m.Delete(128)) bVisualizeFreeComplexMenu = false;
    m.Delete(129);
    if (m.Delete(333)) {
      bShowConcLinkButtonMenu = false;
      ConcLinkButtonsKill();
    }
  }
  // Row 3.
  if (!bVisualizeFreeComplexMenu) bVisualizeFreeComplex = false;

  // Row 4: concentration correction factors.
  if (bXpContainIsotherm) {
    if (!bVisualizeConcCorrectionMenu) {
      // Item 515 is the anchor for this insertion, so it can be deleted only afterwards, and only
      // once 165 is in. When bAllXpIsotherm holds, 165 takes its place; with mixed data both stay.
      bVisualizeConcCorrectionMenu = Insert(m, 165, "Concentration Correction Factors", 515);
      if (bVisualizeConcCorrectionMenu && bAllXpIsotherm) m.Delete(515);
    }
    // Worked out on each pass, not only when the item is inserted, since the loaded experiments
    // can change while the item stays in the menu.
    bIsoConcCorrectionUsed = AnyIsothermAllowsConcCorrection();
  } else {
    bIsoConcCorrectionUsed = false;
    if (bVisualizeConcCorrectionMenu) {
      if (!bAllXpIsotherm) {
        if (m.Delete(165)) bVisualizeConcCorrectionMenu = false;
      } else if (Insert(m, 515, "Concentrations (indep + associating species)", 165)) {
        if (m.Delete(165)) bVisualizeConcCorrectionMenu = false;
      }
    }
  }

  // Rows 5 to 10.
  for (const RunTimeMenuItem& row : kPlainRows) ApplyPlainRow(m, row);
  // Follows the loop because item 551 may have been inserted by it just now. The mark depends on
  // the nonideality flags, not on the data, and UpdateModelDependentMenu sets it by the same rule.
  if (bShowHydrodynamicIAIsothermMenu)
    m.Check(551, bNonidealSelfAssoc || bNonidealHeteroAssoc);

  // Row 11.
  m.Enable(598, bXpContainITC);
  MenuChanged();
}
