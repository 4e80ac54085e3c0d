// The interaction models of the mass-action calculator and the species population calculators as
// one table: the model flag, the molar constants formed from the log10 parameters, the
// speciation solver under plain mass action, and the species with their stoichiometry, their
// calculator lines and their population row names ("A in AB"). The calculator (command 955),
// the population calculators (550 and the three-component sister) and the concentration
// explorers read it.
#pragma once
#include <string>
#include <vector>

struct MassActionContext;

// One species of a model: the calculator's label ("c[AB]", "c2"), the name used in population
// rows ("AB", "dimer"), and how many molecules of A, B and C it holds.
struct ModelSpecies {
  std::string label;
  std::string popname;
  double units[3] = {0, 0, 0};  // molecules of A, B, C (n may be fractional)
};

enum class ModelGroup { SelfAssociation, Isodesmic, TwoComponent, ThreeComponent };

struct SpeciesModel {
  const char* flagName;    // the model flag, for messages and tests
  bool (*isSet)();         // the model flag is set
  ModelGroup group;
  int ncomp;               // components: 1, 2 or 3
  bool inPopulations;      // served by the species population calculators
  bool totalsLine;         // the calculator prints "(total A = ..., ...)"
  // Sets the program-wide stoichiometry and constant the model fixes (n and log K of the
  // monomer-dimer and monomer-trimer models, m and n of the monomer-tetramer-octamer model);
  // null when it fixes none.
  void (*fixParameters)();
  // The species in calculator order, with the stoichiometries of the current parameters.
  std::vector<ModelSpecies> (*species)();
  // Solves the model for molar totals tot[0..ncomp-1] with the constants of the current
  // parameters; conc receives one molar concentration per species, in species order. Plain mass
  // action: the caller sets ctx.bMCForIsotherm.
  void (*solve)(MassActionContext& ctx, const double* tot, std::vector<double>& conc);
};

// The table, in the order in which the flags are tested.
const std::vector<SpeciesModel>& SpeciesModelTable();
// The first model of the table whose flag is set and whose group is one of the calculator's
// (null when none); the three-component models are considered only when
// IsThreeComponentInteractingSystem() holds.
const SpeciesModel* CurrentSpeciesModel();
// The model is out of every calculator's scope: a single species, no interaction, two
// conformations, or a distribution simulation.
bool SpeciesModelsOutOfScope();

// One population row: the label ("free A", "A in AB", "monomer") and the share of component
// comp (0..2) in species sp.
struct PopulationRow {
  std::string label;
  int species = 0;  // index into the species list (0-based)
  int comp = 0;
};
std::vector<PopulationRow> PopulationRows(const SpeciesModel& m,
                                          const std::vector<ModelSpecies>& species);
// The fraction of each row's component held by its species for molar totals tot and the
// solver's concentrations; 0 where the component's total is 0.
void PopulationFractions(const std::vector<PopulationRow>& rows,
                         const std::vector<ModelSpecies>& species, const double* tot,
                         const std::vector<double>& conc, std::vector<double>& fractions);
