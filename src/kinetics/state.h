// Program-wide state of reacting-system sedimentation: the reacting-species table that the
// global-state solvers read. Species i = 1 .. MAXSEDREACT and components c = 1 ..
// MAXSEDREACTCOMPONENTS are numbered from 1 (slot 0 unused).
#pragma once

// Capacities of the table: species and components.
constexpr int MAXSEDREACT = 15;
constexpr int MAXSEDREACTCOMPONENTS = 3;

// The table's storage is part of the state; AllocateSedReactSpecTable (globalsolver/stand_ins.h)
// records that it was made ready.
struct ReactingTableState {
  // Species and components in use; written with the table (CopySedReactSpecTableToGlobal).
  int NSEDREACTSPECIES = 0;
  int NSEDREACTCOMPONENTS = 0;
  // Per species: sedimentation and diffusion coefficients, molar mass (g/mol), signal
  // coefficient, dissociation rate constant (1/s), dissociation and association constants.
  double SvecSpecies[MAXSEDREACT + 1] = {};
  double DvecSpecies[MAXSEDREACT + 1] = {};
  double MvecSpecies[MAXSEDREACT + 1] = {};
  double ExtivecSpecies[MAXSEDREACT + 1] = {};
  double koffvecSpecies[MAXSEDREACT + 1] = {};
  double KDvecspecies[MAXSEDREACT + 1] = {};
  double KAvecspecies[MAXSEDREACT + 1] = {};
  // Per component: total loading concentration.
  double SedReactIniConcsTot[MAXSEDREACTCOMPONENTS + 1] = {};
  // Species by component: content of each component in each species.
  double SpeciesContentOfComponents[MAXSEDREACT + 1][MAXSEDREACTCOMPONENTS + 1] = {};
  // Species by species: dissociation rate of one species into another.
  double koffIntoSpeciesMat[MAXSEDREACT + 1][MAXSEDREACT + 1] = {};

  bool operator==(const ReactingTableState&) const = default;
};

// The one instance the program-wide names refer to.
ReactingTableState& TheReactingTableState();

extern int& NSEDREACTSPECIES;
extern int& NSEDREACTCOMPONENTS;
extern double (&SvecSpecies)[MAXSEDREACT + 1];
extern double (&DvecSpecies)[MAXSEDREACT + 1];
extern double (&MvecSpecies)[MAXSEDREACT + 1];
extern double (&ExtivecSpecies)[MAXSEDREACT + 1];
extern double (&koffvecSpecies)[MAXSEDREACT + 1];
extern double (&KDvecspecies)[MAXSEDREACT + 1];
extern double (&KAvecspecies)[MAXSEDREACT + 1];
extern double (&SedReactIniConcsTot)[MAXSEDREACTCOMPONENTS + 1];
extern double (&SpeciesContentOfComponents)[MAXSEDREACT + 1][MAXSEDREACTCOMPONENTS + 1];
extern double (&koffIntoSpeciesMat)[MAXSEDREACT + 1][MAXSEDREACT + 1];

// Restores every built-in default of this subsystem's program-wide state (an empty table).
void ResetReactingTableState();
