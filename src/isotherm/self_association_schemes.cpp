/*
 * Turns the global model's stoichiometries and logarithmic constants into a species table, then
 * solves mass action for one total with it. The table comes first and must be passed on with the
 * scheme it was made for, since the scheme picks the solver and the table supplies its constants.
 * Model values are copied into the table, so a parameter change needs a new one.
 */
#include "isotherm/self_association_schemes.h"

#include <cmath>

#include "massaction/self_association.h"
#include "model/state.h"

namespace {
double SchemePow10(double v) { return std::pow(10.0, v); }
}  // namespace

SelfAssociationSpecies SelfAssociationSpeciesOf(SelfAssociationScheme scheme) {
  SelfAssociationSpecies s;
  switch (scheme) {
    case SelfAssociationScheme::MonoN:
      s.count = 2;
      s.stoich[1] = s.incompetentMatch[1] = ihomoassocn;
      s.K[0] = SchemePow10(HomoAssocKa);
      break;
    case SelfAssociationScheme::MoDiTe:
      s.count = 3;
      s.stoich[1] = s.incompetentMatch[1] = 2;
      s.stoich[2] = s.incompetentMatch[2] = 4;
      s.K[0] = SchemePow10(logKaMoTe148);
      // The solver takes overall constants. In the second form the parameter is the step from two
      // dimers to the tetramer: logarithms 5 and 1 give 10^(2 × 5 + 1) = 10^11.
      s.K[1] = Vary148SecondStepDiff == 0 ? SchemePow10(logKaMoOct148)
                                          : SchemePow10(2.0 * logKaMoTe148 + logKaMoOct148);
      break;
    case SelfAssociationScheme::MN:
      s.count = 3;
      s.stoich[1] = MoMNassocM;
      s.stoich[2] = MoMNassocN;
      s.incompetentMatch[1] = static_cast<int>(MoMNassocM);
      s.incompetentMatch[2] = static_cast<int>(MoMNassocN);
      s.K[0] = SchemePow10(logKaMoTe148);
      // As above with n/m in place of 2: m = 2, n = 6 and logarithms 5 and 1 give 10^16.
      s.K[1] = Vary148SecondStepDiff == 0
                   ? SchemePow10(logKaMoOct148)
                   : SchemePow10(double(MoMNassocN) / MoMNassocM * logKaMoTe148 + logKaMoOct148);
      break;
  }
  return s;
}

void SpeciateSelfAssociation(SelfAssociationScheme scheme, const SelfAssociationSpecies& s,
                             double ctot, double* c) {
  // Takes the solvers' second set of results, which is not passed on.
  double n[3];
  switch (scheme) {
    case SelfAssociationScheme::MonoN:
      MassConservationAAn({.ctota = ctot, .Ka = s.K[0], .stoichiometrie = s.stoich[1]},
                          {.ca = &c[0], .ccomplex = &c[1], .na = &n[0], .ncomplex = &n[1]});
      break;
    case SelfAssociationScheme::MoDiTe:
      MassConservationA124({.ctota = ctot, .Ka12 = s.K[0], .Ka14 = s.K[1]},
                           {&c[0], &c[1], &c[2], &n[0], &n[1], &n[2]});
      break;
    case SelfAssociationScheme::MN:
      MassConservationAmn({.ctota = ctot, .KM = s.K[0], .KN = s.K[1],
                           .stoichM = static_cast<int>(s.stoich[1]),
                           .stoichN = static_cast<int>(s.stoich[2])},
                          {&c[0], &c[1], &c[2], &n[0], &n[1], &n[2]});
      break;
  }
}
