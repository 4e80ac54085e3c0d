// Fixture of the global parameter dialog tests: the dialog fixture with a model chosen by its
// flag, experiments put into slots by hand, and the dialog's answers by field name.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/global_transfer.h"
#include "dialogs/model_branches.h"
#include "model/model_catalogue.h"
#include "texts_fixture.h"

class GlobalDialogTest : public DialogTest {
 protected:
  static void Select(bool& flag) {
    ClearModelFlags();
    flag = true;
  }
  // A model with its species and data kinds and the edition, and the template it opens.
  struct TemplateCase {
    bool* model;
    bool nonParti, spectroscopy, titrations, allTitrations;
    int edition, id;
  };
  // Selects the model (none: the current one), sets the species, data kinds and edition, and
  // checks the template the model opens.
  static void ExpectTemplate(const TemplateCase& c) {
    if (c.model) Select(*c.model);
    bWithNonPartiSpec = c.nonParti;
    bXpContainSpectroscopy = c.spectroscopy;
    bXpContainITC = c.titrations;
    bAllXpITC = c.allTitrations;
    rOZUROVIVU = c.edition;
    ASSERT_NE(CurrentModelBranch(), nullptr);
    EXPECT_EQ(CurrentModelBranch()->templateId(), c.id)
        << c.nonParti << c.spectroscopy << c.titrations << c.allTitrations << c.edition;
  }
  template <std::size_t N>
  static void ExpectTemplates(const TemplateCase (&cases)[N]) {
    for (const auto& c : cases) ExpectTemplate(c);
  }
  // A loaded, active experiment of a type in slot n, with local concentrations and nfiles data
  // files; the census is brought up to date.
  CExperiment& Add(int n, EXPERIMENTTYPE type, int nfiles = 1) {
    auto* x = new CExperiment();
    x->iExperimentNumber = n;
    x->bIsActive = true;
    x->bIsLoaded = true;
    x->ExperimentType = type;
    TextsTest::SetFileName(*x, "/data/run.xp");
    x->pLocalConcentrations = vector(1, NMAXCOMPONENTS);
    for (int i = 1; i <= NMAXCOMPONENTS; ++i) x->pLocalConcentrations[i] = 0;
    x->NFILES = nfiles;
    x->ppDataFileNames = new char*[nfiles + 1]();
    x->ppMultiLocalExtraConcs = matrix(1, nfiles, 1, NEXTRACONCS);
    for (int f = 1; f <= nfiles; ++f) {
      x->ppDataFileNames[f] = new char[experiment_storage::kFileNameChars];
      std::snprintf(x->ppDataFileNames[f], experiment_storage::kFileNameChars, "%05d.RA1", f);
      for (int k = 1; k <= NEXTRACONCS; ++k) x->ppMultiLocalExtraConcs[f][k] = 0;
    }
    delete ppAllExperiments[n];
    ppAllExperiments[n] = x;
    CheckXpTypes();
    return *x;
  }
  // The control id of a buffer field by its name.
  static int Id(const char* name) {
    for (const auto& b : GlobalTransferBindings())
      if (std::string(b.name) == name) return b.id;
    ADD_FAILURE() << "no field " << name;
    return 0;
  }
  using Entries = std::vector<std::pair<const char*, std::string>>;
  // OK after these entries (by field name), or Cancel.
  void Ok(const Entries& entries = {}) { ui().PushAnswer(A::DialogInput(ById(entries))); }
  void Cancel(const Entries& entries = {}) {
    ui().PushAnswer(A::DialogInput(ById(entries), platform::kIdCancel));
  }
  static std::vector<std::pair<int, std::string>> ById(const Entries& entries) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& [name, value] : entries) out.push_back({Id(name), value});
    return out;
  }
  // The dialogs shown so far: title and how each ended.
  std::vector<std::pair<std::string, std::string>> Dialogs() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : ui().LogOf("dialog")) out.push_back({e.caption, e.answer});
    return out;
  }
  // The questions of the one-value prompts so far (without their suggested values).
  std::vector<std::string> Prompts() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("prompt")) out.push_back(e.text.substr(0, e.text.find('\n')));
    return out;
  }
  TTransferStruct& Buffer() { return window->ParamTransferStruct; }
};
