// The reacting-species table of a velocity experiment under the self-association and hetero-
// association models: per species its composition, molar mass, s and D at the experiment's
// conditions, signal, equilibrium and dissociation rate constants and dissociation products.
#pragma once

class CExperiment;
namespace platform {
class AppWindow;
}

namespace evaluation {

// Allocates the table (15 species, 3 components) with the work table of the reacting solvers;
// false when it cannot be had.
bool AllocateReactingSpeciesTable(CExperiment& x);

// The table of the kinetic path of the self-associations (one oligomer: the conformational
// change, monomer-dimer, monomer-trimer, monomer-n-mer; two oligomers: 1-2-4, 1-m-n, 1-4-8).
// The 1-2-4 and 1-4-8 models write their sizes into MoMNassocM and MoMNassocN. False for a
// model without one.
bool FillSelfAssociationTable(CExperiment& x);

// The table of the hetero-associations, then (with SRTESTING) the testing prompts for the
// complexes' masses and signals; null when filled, else the refusal text of a model that has no
// velocity table.
const char* FillHeteroAssociationTable(CExperiment& x, platform::AppWindow* window);

}  // namespace evaluation
