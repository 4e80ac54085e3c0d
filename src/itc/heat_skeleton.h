// The procedure every titration heat calculator follows, and the descriptor that tells one
// calculator from another: the species, constants and speciation solver of its interaction
// model, the enthalpy coefficient of each complex, the derived enthalpies written on entry, when
// a state is solved, the order in which the titration directions are tested and the species
// display.
#pragma once
#include <array>
#include <string>

#include "itc/titration_directions.h"
#include "massaction/hetero_models.h"

class CExperiment;

namespace itc {

using SpeciesValues = std::array<double, hetero::kMaxSpecies>;

// When the complexes of a state (before or after an injection) are solved; otherwise they are 0.
enum class SolveWhen {
  AandB,     // A > 0 and B > 0
  A,         // A > 0
  AorB,      // A > 0 or B > 0
  Always,
  Ternary,   // "C into B": C > 0; "B into C": B > 0; otherwise A > 0
};

// The species display's choice of the heat of the complexes pre-formed in the syringe.
constexpr int kSyringeChoice = -1;

// Enthalpy coefficient of one species: the enthalpy (kcal/mol) of forming it from its free
// monomers, from the global parameters.
using EnthalpyOf = double (*)(const GlobalModelState&);

struct HeatModel {
  const char* name;  // the calculator's name
  const hetero::Model* model;
  // Writes the derived enthalpy parameters on entry; null when the calculator derives none.
  void (*derive)();
  bool clearsABBExtControl;  // clears bMCABBExtControl on entry
  SolveWhen solveWhen;
  DirectionOrder order;
  std::array<EnthalpyOf, hetero::kMaxSpecies> enthalpy{};  // per species; null for free species
  int ndisplay = 0;  // 0: no species display
  std::array<int, hetero::kMaxSpecies + 1> display{};  // species indices or kSyringeChoice
};

// The constants (overall, in the model's species order) and enthalpy coefficients of one
// evaluation.
struct HeatConstants {
  SpeciesValues logK{}, K{}, H{};
};

// The constants of the current global parameters (after the derived enthalpies were written).
HeatConstants ConstantsOf(const HeatModel& hm);

// Runs one calculator: derived enthalpies, constants, heats.
void RunCalculator(CExperiment* pxp, const HeatModel& hm);

// Writes the normalised heat of every injection of every data set of pxp into ppAFit (and the
// species display where the model offers one).
void CalculateHeats(CExperiment* pxp, const HeatModel& hm, const HeatConstants& k);

// True when the model's condition lets the state with these active totals (M) be solved.
bool StateIsSolved(const HeatModel& hm, const CExperiment& xp, const std::array<double, 3>& total);
// Concentrations (M) of the model's species at the active totals (M), solved with plain mass
// action; all 0 when solve is false.
void SolveState(const HeatModel& hm, const HeatConstants& k, const std::array<double, 3>& total,
                bool solve, SpeciesValues& c);
// Heat content of a state: sum over the species of enthalpy coefficient × concentration, in
// kcal/L (without the factor 1000 to cal/L).
double HeatContent(const HeatModel& hm, const HeatConstants& k, const SpeciesValues& c);

// Active fractions of A, B and C: 1 − |incompetent fraction| (the experiment's own where its
// switch is set), shifted by the concentration corrections once the user confirmed them.
std::array<double, 3> ActiveFractions(const CExperiment& xp, int ncomp);

// The experiment's heats cannot be calculated: every fit value becomes 0, BKBINTERRUPT is set so
// that a run or fit stops, and "cannot calculate the heats of ITC #n: <reason>" is shown once
// per run or fit command.
void RefuseTitration(CExperiment& xp, const std::string& reason);

}  // namespace itc
