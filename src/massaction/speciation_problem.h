// The inputs and outputs of a speciation solver with many species, passed as two small structs
// instead of one argument per species: the totals of the components, the overall association
// constants of the complexes, the buoyant masses of all species and the cell; the free and
// complex concentrations and their cell-average factors. Each solver's header gives its order.
// The solvers of one to three sites for B on A take named members instead.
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

// A solve of one, two or three sequential B sites on A (abc.h, multisite.h): the totals (mol/l),
// the stepwise macroscopic constants (l/mol) and the cell. The defaults are plain mass action (no
// centerpiece: every cell-average factor 1). Ka2 and Ka3 belong to the models with that many
// sites.
struct SequentialSitesProblem {
  CENTERPIECETYPE centerpiece = NOCENTERPIECE;
  double ctota = 0, ctotb = 0;
  double Ka = 0, Ka2 = 0, Ka3 = 0;
  double eqsigma = 0;             // reduced angular velocity ω²/(2RT)
  double buoyMa = 0, buoyMb = 0;  // buoyant masses of A and B; a complex's is their sum
  double refradius = 0, meniscus = 0, bottom = 0;  // cm
};

// Its species: concentrations (mol/l) and cell-average factors (nc of AB). cabb, nabb and
// cabbb, nabbb belong to the models with two and three sites; the others are required.
struct SequentialSitesSpecies {
  double *ca = nullptr, *cb = nullptr, *cab = nullptr, *cabb = nullptr, *cabbb = nullptr;
  double *na = nullptr, *nb = nullptr, *nc = nullptr, *nabb = nullptr, *nabbb = nullptr;
};

// A solve of two distinct B sites on A (multisite.h, two_site_competition.h) with overall
// constants: AB = KAB·a·b, BA = KBA·a·b, BAB = KBAB·a·b²; defaults as above.
struct DistinctSitesProblem {
  CENTERPIECETYPE centerpiece = NOCENTERPIECE;
  double ctota = 0, ctotb = 0;
  double KAB = 0, KBA = 0, KBAB = 0;
  double eqsigma = 0;
  double buoyMa = 0, buoyMb = 0;
  double refradius = 0, meniscus = 0, bottom = 0;
};

// Its species (all required): concentrations and cell-average factors.
struct DistinctSitesSpecies {
  double *ca = nullptr, *cb = nullptr, *cab = nullptr, *cba = nullptr, *cbab = nullptr;
  double *na = nullptr, *nb = nullptr, *nab = nullptr, *nba = nullptr, *nbab = nullptr;
};
