// The inputs and outputs of a speciation solver with many species, passed as two small structs
// instead of one argument per species: the totals of the components, the overall association
// constants of the complexes, the buoyant masses of all species and the cell; the free and
// complex concentrations and their cell-average factors. Each solver's header gives its order.
#pragma once
#include "massaction/centerpiece.h"

struct SpeciationProblem {
  CENTERPIECETYPE centerpiece = NOCENTERPIECE;
  const double* total = nullptr;  // the components' totals (mol/l)
  const double* K = nullptr;      // the complexes' overall association constants
  double eqsigma = 0;             // reduced angular velocity (omega²/(2RT))
  const double* buoyM = nullptr;  // buoyant masses (of all species, or of the components where
                                  // the solver says so); null: every mass 0
  double refradius = 0, meniscus = 0, bottom = 0;  // cm
};

struct SpeciationResult {
  double* c;  // concentrations of all species (free first)
  double* n;  // their cell-average factors
};

// The problem's buoyant masses, zeros where it gives none (up to 16 species).
inline const double* MassesOf(const SpeciationProblem& p) {
  static constexpr double kNone[16] = {};
  return p.buoyM ? p.buoyM : kNone;
}
