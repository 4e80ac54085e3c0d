/*
 * Holds the single instance of the kinetics state and publishes its members as references. Reading
 * or writing one of these names therefore acts directly on g. A new member needs its reference
 * here and the matching extern declaration in the header.
 */
#include "kinetics/state.h"

#include "platform/state_init.h"

namespace {
VELCARO_STATE_INIT KineticsState g;
}  // namespace

ReactingSystemRun& SVKinetixReactingSystem = g.SVKinetixReactingSystem;
ReactingSystemRun& SedReactVelocityRun = g.SedReactVelocityRun;
// A reference to the pointer itself, so assigning it switches the kernels for all its users.
const SedReactKernelTable*& SedReactKernels = g.SedReactKernels;
bool& bRunTwoComponentSystem = g.bRunTwoComponentSystem;
bool& bRunThreeComponentSystem = g.bRunThreeComponentSystem;
int& NSEDREACTSPECIES = g.NSEDREACTSPECIES;
int& NSEDREACTCOMPONENTS = g.NSEDREACTCOMPONENTS;
double (&SvecSpecies)[MAXSEDREACT + 1] = g.SvecSpecies;
double (&DvecSpecies)[MAXSEDREACT + 1] = g.DvecSpecies;
double (&MvecSpecies)[MAXSEDREACT + 1] = g.MvecSpecies;
double (&ExtivecSpecies)[MAXSEDREACT + 1] = g.ExtivecSpecies;
double (&koffvecSpecies)[MAXSEDREACT + 1] = g.koffvecSpecies;
double (&KDvecspecies)[MAXSEDREACT + 1] = g.KDvecspecies;
double (&KAvecspecies)[MAXSEDREACT + 1] = g.KAvecspecies;
double (&SedReactIniConcsTot)[MAXSEDREACTCOMPONENTS + 1] = g.SedReactIniConcsTot;
double (&SedReactIniMolarconcs)[MAXSEDREACT + 1] = g.SedReactIniMolarconcs;
double (&TotalMassComponents)[MAXSEDREACTCOMPONENTS + 1] = g.TotalMassComponents;
double (&SpeciesContentOfComponents)[MAXSEDREACT + 1][MAXSEDREACTCOMPONENTS + 1] =
    g.SpeciesContentOfComponents;
double (&koffIntoSpeciesMat)[MAXSEDREACT + 1][MAXSEDREACT + 1] = g.koffIntoSpeciesMat;

// Assigns in place, so the references above stay valid; the solver and kernel pointers return to
// their defaults too.
void ResetKineticsState() { g = KineticsState{}; }
