// A + B <-> AB in closed form: the reference member of the speciation solvers, which many
// others call for limiting cases and start values.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

// Free A, free B and AB = Ka·ca·cb such that the cell averages Na·ca + Nc·cab and Nb·cb + Nc·cab
// equal the totals (mol/l); na, nb, nc receive the factors of A, B and AB. True when both
// balances hold within 1e-10 mol/l.
bool MassConservationABC(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                         double* cb, double* cab, double* na, double* nb, double* nc, double ctota,
                         double ctotb, double Ka, double eqsigma, double buoyMa, double buoyMb,
                         double refradius, double meniscus, double bottom);
bool MassConservationABC(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cab,
                         double* na, double* nb, double* nc, double ctota, double ctotb, double Ka,
                         double eqsigma, double buoyMa, double buoyMb, double refradius,
                         double meniscus, double bottom);
