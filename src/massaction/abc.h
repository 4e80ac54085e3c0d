// A + B <-> AB in closed form: the reference member of the speciation solvers, which many
// others call for limiting cases and start values.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"
#include "massaction/speciation_problem.h"

// Free A, free B and AB = Ka·ca·cb such that the cell averages Na·ca + Nc·cab and Nb·cb + Nc·cab
// equal the totals (mol/l); na, nb, nc receive the factors of A, B and AB (Ka2, Ka3, cabb, cabbb,
// nabb, nabbb are not read). True when both balances hold within 1e-10 mol/l.
bool MassConservationABC(MassActionContext& ctx, const SequentialSitesProblem& p,
                         const SequentialSitesSpecies& r);
bool MassConservationABC(const SequentialSitesProblem& p, const SequentialSitesSpecies& r);
