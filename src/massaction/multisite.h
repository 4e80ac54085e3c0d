// Two-component solvers for A carrying several sites for B: two sequential sites (AB, ABB;
// stepwise macroscopic constants), three sequential sites (AB, ABB, ABBB) and two distinct sites
// (AB, BA, BAB; overall constants). Complex buoyant masses are the sums of their components'.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

// A solve of two or three sequential B sites on A: the totals (mol/l), the stepwise
// macroscopic constants and the cell. The defaults are plain mass action (no centerpiece: every
// cell-average factor 1). Ka3 belongs to the three-site model only.
struct SequentialSitesProblem {
  CENTERPIECETYPE centerpiece = NOCENTERPIECE;
  double ctota = 0, ctotb = 0;
  double Ka = 0, Ka2 = 0, Ka3 = 0;
  double eqsigma = 0;             // reduced angular velocity ω²/(2RT)
  double buoyMa = 0, buoyMb = 0;  // buoyant masses of A and B; a complex's is their sum
  double refradius = 0, meniscus = 0, bottom = 0;  // cm
};

// Its species: concentrations (mol/l) and cell-average factors (nc of AB). cabbb and nabbb
// belong to the three-site model only; the others are required.
struct SequentialSitesSpecies {
  double *ca = nullptr, *cb = nullptr, *cab = nullptr, *cabb = nullptr, *cabbb = nullptr;
  double *na = nullptr, *nb = nullptr, *nc = nullptr, *nabb = nullptr, *nabbb = nullptr;
};

// A solve of two distinct B sites on A with overall constants: AB = KAB·a·b, BA = KBA·a·b,
// BAB = KBAB·a·b²; defaults as above.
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

// AB = Ka·a·b, ABB = Ka·Ka2·a·b². True when the A balance holds within 1e-6·ctota. Honours the
// external control (bMCABBExtControl).
bool MassConservationABB(MassActionContext& ctx, const SequentialSitesProblem& p,
                         const SequentialSitesSpecies& r);
bool MassConservationABB(const SequentialSitesProblem& p, const SequentialSitesSpecies& r);

// AB, ABB as above and ABBB = Ka·Ka2·Ka3·a·b³. True when the B balance holds within 1e-6·ctotb.
bool MassConservationABTrimer(MassActionContext& ctx, const SequentialSitesProblem& p,
                              const SequentialSitesSpecies& r);
bool MassConservationABTrimer(const SequentialSitesProblem& p, const SequentialSitesSpecies& r);

// True when the A balance holds within 1e-6·ctota.
bool MassConservationAB1B2(MassActionContext& ctx, const DistinctSitesProblem& p,
                           const DistinctSitesSpecies& r);
bool MassConservationAB1B2(const DistinctSitesProblem& p, const DistinctSitesSpecies& r);

// Residuals: A balance of the two-site models (computed − total, increasing in free A) and B
// balance of the three-site model (total − computed, decreasing in free B).
double MassImbalanceABB(const MassActionContext& ctx, double ca);
double MassImbalanceABBB(const MassActionContext& ctx, double cb);
double MassImbalanceAB1B2(MassActionContext& ctx, double ca);
double MassImbalanceABB(double ca);
double MassImbalanceABBB(double cb);
double MassImbalanceAB1B2(double ca);
