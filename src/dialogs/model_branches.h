// The model branches of the global parameter command: one per model (or group of models that
// share a dialog), tried in the command's order; the first whose model flag is set runs. A branch
// is data: its template choice, its field-descriptor table (filled before the dialog, read back
// after OK) and its hooks, then its follow-up rules after the read-back.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "dialogs/param_rows.h"
#include "model/state.h"

namespace platform {
class AppWindow;
}

// What one run of the command carries between the branch and the frame.
struct BranchContext {
  platform::AppWindow* window = nullptr;
  // The template uses the species box comp<i>Ch for an option of its own: the epilogue does not
  // take it as the presence of species i.
  bool diverted[NMAXCOMPONENTS + 1] = {};
};

// Common edits a template uses for a parameter of its own (the epilogue then keeps the setting).
enum OwnEdit : unsigned { kOwnsToEdit = 1, kOwnsGrEdit = 2, kOwnsMxEdit = 4 };

// Template ids that are no template: the rows are read back at once on the filled buffer, as
// after OK without a change; or the command ends before the fill, as on Cancel.
constexpr int kNoDialog = -1, kEndCommand = -2;

struct ModelBranch {
  const char* name;
  bool (*selects)();                        // the model flag(s) of the branch
  int (*templateId)();                      // the template for the current options and data
  std::span<const ParamRow> (*rows)();      // the field descriptors
  void (*prepare)(TTransferStruct&, BranchContext&) = nullptr;   // before the rows are filled
  void (*afterFill)(TTransferStruct&, BranchContext&) = nullptr; // after they are filled
  void (*followUp)(TTransferStruct&, BranchContext&) = nullptr;  // after they are read back
  // Values the solvers cannot use, named for the user ("" when all can be used); OK is refused.
  std::string (*rangeError)(TTransferStruct&) = nullptr;
  unsigned ownEdits = 0;
};

// The branches of the species, distribution and non-ideal models; of the self-association models.
std::span<const ModelBranch> SpeciesBranches();
std::span<const ModelBranch> SelfAssociationBranches();

// The rows of the non-participating species (all while `when` holds, the null default always);
// its values are read back only from a template that shows them.
std::vector<ParamRow> NonPartiRows(bool (*when)(const TTransferStruct&));

// The branches of the two-component models.
std::span<const ModelBranch> TwoComponentBranches();

// The branches of the three-component models.
std::span<const ModelBranch> ThreeComponentBranches();

// The branches of the models whose A carries two sites for B (BABC triple, non-symmetric BAB)
// and of the two-site ternary models (ABBCC triple, the three two-site competition models).
std::span<const ModelBranch> TwoSiteBranches();

// Shared by the A + B + C dialogs. The rows of components A, B and C ("optimize atot", mass, s,
// incompetent fraction); C's only while cWhen holds (null: always).
std::vector<ParamRow> AbcComponentRows(bool (*cWhen)(const TTransferStruct&));
// Before the fill: links up to date, the totals from experiment 1 (B from the B/A molar ratio in
// that mode), species boxes 1, 2 and 4 marked as options; returns mass conservation as it was.
bool AbcPrepareTotals(BranchContext& ctx);
// After the fill: the floating boxes of the isotherm corrections (C's too when withC), the
// concentration mode pair.
void AbcShowModes(TTransferStruct& b, bool withC);
// After the read-back: the mode pair, non-ideality off, mass conservation, links up to date.
void AbcFinish(TTransferStruct& b, BranchContext& ctx, bool massConservationBefore);

// Experiment 1's A and B from the typed micromolar CtotHetA, CtotHetB, then the B/A molar-ratio
// rules for the mode before the dialog and now (nothing without concentrations in experiment 1
// or with isotherm data).
void StoreFirstConcentrations(platform::AppWindow* w, bool molarRatioBefore);

// Template choice: the first rule whose conditions (species included, spectroscopy data,
// titration data, only titrations, second edition) all match gives the template.
enum class Is : char { Any, Yes, No };
struct TemplateRule {
  Is nonParti, spectroscopy, titrations, allTitrations, secondEdition;
  int id;
};
constexpr bool Matches(Is want, bool have) { return want == Is::Any || (want == Is::Yes) == have; }
int ChooseTemplate(std::span<const TemplateRule> rules);

// A notice with an OK button only.
void Messages(platform::AppWindow* w, const char* text, const char* caption);
// After OK: mass conservation on for velocity data and for the B/A molar-ratio mode, with the
// "PROBLEM" and "ATTENTION" notices where equilibrium data need new local concentrations.
void SwitchOnMassConservation(platform::AppWindow* w, bool wasOn);

// The branch of the current model (null when none has a dialog).
const ModelBranch* CurrentModelBranch();

// Range messages shared by the branches: "" when lo <= v (and v <= hi).
std::string CountError(const char* what, double v, double lo);
std::string OrderError(const char* minName, double lo, const char* maxName, double hi);
std::string StepError(const char* what, double v);
