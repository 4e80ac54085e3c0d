// The core isotherm calculators of the hetero-association models: each fills ppAFit of every
// data point of the experiment and, unless bInOptimization is set, ppPrettyFit of every
// smooth-curve point, from one weight per species (in the order of its parameters), one per
// incompetent component and the non-ideality coefficients (per molar total). The callers (the
// observable wrappers) set the mode switches around the call.
#pragma once

// Declares one free function per binding scheme, where a scheme is told apart by the species its
// parameter list names. Nothing is returned, so a caller reads the result from the experiment it
// passed in. After pxp every argument is a double, in three groups: species weights, then
// incompetent weights, then non-ideality coefficients. The compiler therefore accepts two swapped
// weights without a word, and order is the caller's responsibility. Schemes without C take one
// coefficient for A and one for B, while those with C take a single coefficient.
class CExperiment;

void IsothermCalculateABC(CExperiment* pxp, double weightA, double weightB, double weightAB,
                          double weightincA, double weightincB, double concdepfactA,
                          double concdepfactB);
// Has one weight for AB, so a caller cannot give two 1:1 forms different signals here; the _indep
// variant takes AB and BA separately.
void IsothermCalculateABC2Site(CExperiment* pxp, double weightA, double weightB, double weightAB,
                               double weightABB, double weightincA, double weightincB,
                               double concdepfactA, double concdepfactB);
// BA sits between AB and ABB. This list has nine doubles, as does that of the trimer, so the two
// function types are identical and a mix-up in a table of pointers would compile.
void IsothermCalculateABC2Site_indep(CExperiment* pxp, double weightA, double weightB,
                                     double weightAB, double weightBA, double weightABB,
                                     double weightincA, double weightincB, double concdepfactA,
                                     double concdepfactB);
void IsothermCalculateABTrimer(CExperiment* pxp, double weightA, double weightB, double weightAB,
                               double weightABB, double weightABBB, double weightincA,
                               double weightincB, double concdepfactA, double concdepfactB);
// AA comes before B, which matches the solver's order A, AA, B, AB, AAB, AABB. The
// light-scattering record instead puts B second, through the order {0, 2, 1, 3, 4, 5}, so
// positions from that record must not be used as positions here.
void IsothermCalculateAABC2Site(CExperiment* pxp, double weightA, double weightAA, double weightB,
                                double weightAB, double weightAAB, double weightAABB,
                                double weightincA, double weightincB, double concdepfactA,
                                double concdepfactB);
// Both self-dimers follow their own monomers, and the mixed trimers come as AAB, then BBA.
void IsothermCalculateAABBCC2Site(CExperiment* pxp, double weightA, double weightAA, double weightB,
                                  double weightBB, double weightAB, double weightAAB,
                                  double weightBBA, double weightAABB, double weightincA,
                                  double weightincB, double concdepfactA, double concdepfactB);
// Takes no AAB or BBA weight. Its ten doubles give it the same function type as the AABC2Site
// calculator, though the fourth weight is BB here and AB there.
void IsothermCalculateAABBCCHomoHetero(CExperiment* pxp, double weightA, double weightAA,
                                       double weightB, double weightBB, double weightAB,
                                       double weightAABB, double weightincA, double weightincB,
                                       double concdepfactA, double concdepfactB);

void IsothermCalculateHetABCTriple(CExperiment* pxp, double weightA, double weightB, double weightC,
                                   double weightAB, double weightAC, double weightABC,
                                   double weightincA, double weightincB, double weightincC,
                                   double concdepfact);
// Same list as the triple above without ABC, so every later argument moves up one place:
// weightincA is the sixth double after pxp here and the seventh there.
void IsothermCalculateHetABCTriple_comp(CExperiment* pxp, double weightA, double weightB,
                                        double weightC, double weightAB, double weightAC,
                                        double weightincA, double weightincB, double weightincC,
                                        double concdepfact);
void IsothermCalculateHetABBCTriple(CExperiment* pxp, double weightA, double weightB,
                                    double weightC, double weightAB, double weightBA,
                                    double weightBAB, double weightAC, double weightABC,
                                    double weightBAC, double weightBABC, double weightincA,
                                    double weightincB, double weightincC, double concdepfact);
// The seventh weight is BC, where the ABBC triple has AC; the two lists agree up to that point.
void IsothermCalculateHetABBCCTriple(CExperiment* pxp, double weightA, double weightB,
                                     double weightC, double weightAB, double weightBA,
                                     double weightBAB, double weightBC, double weightABC,
                                     double weightBAC, double weightBABC, double weightCBAB,
                                     double weightCBABC, double weightincA, double weightincB,
                                     double weightincC, double concdepfact);
void IsothermCalculateHetABC2Site_comp(CExperiment* pxp, double weightA, double weightB,
                                       double weightC, double weightAB, double weightBA,
                                       double weightBAB, double weightCB, double weightBC,
                                       double weightBCB, double weightincA, double weightincB,
                                       double weightincC, double concdepfact);
// One AB weight and one CB weight replace the AB/BA and CB/BC pairs of the _comp form, leaving
// seven species weights instead of nine.
void IsothermCalculateHetABC2Site_compMACRO(CExperiment* pxp, double weightA, double weightB,
                                            double weightC, double weightAB, double weightBAB,
                                            double weightCB, double weightBCB, double weightincA,
                                            double weightincB, double weightincC,
                                            double concdepfact);
// C pairs with A here (AC, CA, CAC) rather than with B as in _comp, and the mixed species BAC and
// CAB have weights of their own.
void IsothermCalculateHetABC2Site_comp2(CExperiment* pxp, double weightA, double weightB,
                                        double weightC, double weightAB, double weightBA,
                                        double weightBAB, double weightAC, double weightCA,
                                        double weightCAC, double weightBAC, double weightCAB,
                                        double weightincA, double weightincB, double weightincC,
                                        double concdepfact);
