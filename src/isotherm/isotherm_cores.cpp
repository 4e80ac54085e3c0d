/*
 * Entry points that start the isotherm core for one model each: the caller's named weights are
 * packed into one positional list, and Run2 or Run3 passes it on with the model's descriptor to
 * RunIsothermCore. The list order is a contract with that descriptor: entry s weights species s,
 * and the incompetent weights begin at index nspecies. As every entry is a plain double, neither
 * the compiler nor the core notices two swapped ones. Nothing is kept here between calls; the core
 * reads constants, incompetent fractions and mode switches from globals on each call, so they must
 * be set beforehand.
 */
#include "isotherm/isotherm_cores.h"

#include <initializer_list>

#include "isotherm/core_models.h"

namespace {

// Weights in the model's species order, then the incompetent components.
void Run2(IsothermCoreId id, CExperiment* pxp, std::initializer_list<double> weights,
          double concdepfactA, double concdepfactB) {
  // Only the signal-weighted average uses these: it is divided by 1 + cdf[0]·Atot + cdf[1]·Btot,
  // so 1000 and 2000 per M at totals of 20 and 10 µM give 1.04. The third entry is not read when
  // the model has two components.
  const double cdf[] = {concdepfactA, concdepfactB, 0};
  // Only a bare pointer is passed, so the length of the list is lost: the core reads nspecies +
  // ncomp entries and would run past the end of a shorter one. It copies them into its frame, so
  // both arrays may end with this call even when the frame is kept for deferred evaluation.
  RunIsothermCore(CoreModel(id), pxp, weights.begin(), cdf);
}

void Run3(IsothermCoreId id, CExperiment* pxp, std::initializer_list<double> weights,
          double concdepfact) {
  // One coefficient serves all three components, so the divisor depends on the sum of the totals:
  // 1000 per M at 10, 20 and 30 µM gives 1.06.
  const double cdf[] = {concdepfact, concdepfact, concdepfact};
  RunIsothermCore(CoreModel(id), pxp, weights.begin(), cdf);
}

}  // namespace

void IsothermCalculateABC(CExperiment* pxp, double weightA, double weightB, double weightAB,
                          double weightincA, double weightincB, double concdepfactA,
                          double concdepfactB) {
  // The last two weights matter only where a point is split into competent and incompetent parts;
  // with all fractions 0, or at a point taken as free totals, they multiply 0.
  Run2(kCoreABC, pxp, {weightA, weightB, weightAB, weightincA, weightincB}, concdepfactA,
       concdepfactB);
}

void IsothermCalculateABC2Site(CExperiment* pxp, double weightA, double weightB, double weightAB,
                               double weightABB, double weightincA, double weightincB,
                               double concdepfactA, double concdepfactB) {
  // A weight belongs to the whole complex, not to each ligand: the core multiplies it by the
  // species' own signal coefficient, for one A and two B eA + 2·eB.
  Run2(kCoreABC2Site, pxp, {weightA, weightB, weightAB, weightABB, weightincA, weightincB},
       concdepfactA, concdepfactB);
}

void IsothermCalculateABC2Site_indep(CExperiment* pxp, double weightA, double weightB,
                                     double weightAB, double weightBA, double weightABB,
                                     double weightincA, double weightincB, double concdepfactA,
                                     double concdepfactB) {
  // AB and BA are separate entries here, which moves weightABB to index 4 and the incompetent
  // weights to 5 and 6.
  Run2(kCoreABC2Site_indep, pxp,
       {weightA, weightB, weightAB, weightBA, weightABB, weightincA, weightincB}, concdepfactA,
       concdepfactB);
}

void IsothermCalculateABTrimer(CExperiment* pxp, double weightA, double weightB, double weightAB,
                               double weightABB, double weightABBB, double weightincA,
                               double weightincB, double concdepfactA, double concdepfactB) {
  Run2(kCoreABTrimer, pxp,
       {weightA, weightB, weightAB, weightABB, weightABBB, weightincA, weightincB}, concdepfactA,
       concdepfactB);
}

void IsothermCalculateAABC2Site(CExperiment* pxp, double weightA, double weightAA, double weightB,
                                double weightAB, double weightAAB, double weightAABB,
                                double weightincA, double weightincB, double concdepfactA,
                                double concdepfactB) {
  // AA stands before free B. This is harmless to the core, which finds the free species by their
  // content and not by position, but under the population rule complexes are numbered in species
  // order, so AA would come before AB.
  Run2(kCoreAABC2Site, pxp,
       {weightA, weightAA, weightB, weightAB, weightAAB, weightAABB, weightincA, weightincB},
       concdepfactA, concdepfactB);
}

void IsothermCalculateAABBCC2Site(CExperiment* pxp, double weightA, double weightAA, double weightB,
                                  double weightBB, double weightAB, double weightAAB,
                                  double weightBBA, double weightAABB, double weightincA,
                                  double weightincB, double concdepfactA, double concdepfactB) {
  Run2(kCoreAABBCC2Site, pxp,
       {weightA, weightAA, weightB, weightBB, weightAB, weightAAB, weightBBA, weightAABB,
        weightincA, weightincB},
       concdepfactA, concdepfactB);
}

void IsothermCalculateAABBCCHomoHetero(CExperiment* pxp, double weightA, double weightAA,
                                       double weightB, double weightBB, double weightAB,
                                       double weightAABB, double weightincA, double weightincB,
                                       double concdepfactA, double concdepfactB) {
  // There are no entries for AAB and BBA as in the list above, so weightAABB directly follows
  // weightAB.
  Run2(kCoreAABBCCHomoHetero, pxp,
       {weightA, weightAA, weightB, weightBB, weightAB, weightAABB, weightincA, weightincB},
       concdepfactA, concdepfactB);
}

void IsothermCalculateHetABCTriple(CExperiment* pxp, double weightA, double weightB, double weightC,
                                   double weightAB, double weightAC, double weightABC,
                                   double weightincA, double weightincB, double weightincC,
                                   double concdepfact) {
  // Six species come first, so the incompetent weights are read at indices 6, 7 and 8.
  Run3(kCoreHetABCTriple, pxp,
       {weightA, weightB, weightC, weightAB, weightAC, weightABC, weightincA, weightincB,
        weightincC},
       concdepfact);
}

void IsothermCalculateHetABCTriple_comp(CExperiment* pxp, double weightA, double weightB,
                                        double weightC, double weightAB, double weightAC,
                                        double weightincA, double weightincB, double weightincC,
                                        double concdepfact) {
  // Without an ABC entry the incompetent weights move down to indices 5 to 7; a leftover ternary
  // weight would be taken for that of incompetent A.
  Run3(kCoreHetABCTriple_comp, pxp,
       {weightA, weightB, weightC, weightAB, weightAC, weightincA, weightincB, weightincC},
       concdepfact);
}

void IsothermCalculateHetABBCTriple(CExperiment* pxp, double weightA, double weightB,
                                    double weightC, double weightAB, double weightBA,
                                    double weightBAB, double weightAC, double weightABC,
                                    double weightBAC, double weightBABC, double weightincA,
                                    double weightincB, double weightincC, double concdepfact) {
  Run3(kCoreHetABBCTriple, pxp,
       {weightA, weightB, weightC, weightAB, weightBA, weightBAB, weightAC, weightABC, weightBAC,
        weightBABC, weightincA, weightincB, weightincC},
       concdepfact);
}

void IsothermCalculateHetABBCCTriple(CExperiment* pxp, double weightA, double weightB,
                                     double weightC, double weightAB, double weightBA,
                                     double weightBAB, double weightBC, double weightABC,
                                     double weightBAC, double weightBABC, double weightCBAB,
                                     double weightCBABC, double weightincA, double weightincB,
                                     double weightincC, double concdepfact) {
  // Twelve species fill kMaxIsothermSpecies exactly; one more needs a larger limit, as the frame's
  // arrays have that size. Index 6 holds BC here but AC in the list above.
  Run3(kCoreHetABBCCTriple, pxp,
       {weightA, weightB, weightC, weightAB, weightBA, weightBAB, weightBC, weightABC, weightBAC,
        weightBABC, weightCBAB, weightCBABC, weightincA, weightincB, weightincC},
       concdepfact);
}

void IsothermCalculateHetABC2Site_comp(CExperiment* pxp, double weightA, double weightB,
                                       double weightC, double weightAB, double weightBA,
                                       double weightBAB, double weightCB, double weightBC,
                                       double weightBCB, double weightincA, double weightincB,
                                       double weightincC, double concdepfact) {
  // CB precedes BC, while AB precedes BA.
  Run3(kCoreHetABC2Site_comp, pxp,
       {weightA, weightB, weightC, weightAB, weightBA, weightBAB, weightCB, weightBC, weightBCB,
        weightincA, weightincB, weightincC},
       concdepfact);
}

void IsothermCalculateHetABC2Site_compMACRO(CExperiment* pxp, double weightA, double weightB,
                                            double weightC, double weightAB, double weightBAB,
                                            double weightCB, double weightBCB, double weightincA,
                                            double weightincB, double weightincC,
                                            double concdepfact) {
  // AB and CB each have a single entry in place of the two orientations above, leaving seven
  // species and the incompetent weights at 7 to 9.
  Run3(kCoreHetABC2Site_compMACRO, pxp,
       {weightA, weightB, weightC, weightAB, weightBAB, weightCB, weightBCB, weightincA, weightincB,
        weightincC},
       concdepfact);
}

void IsothermCalculateHetABC2Site_comp2(CExperiment* pxp, double weightA, double weightB,
                                        double weightC, double weightAB, double weightBA,
                                        double weightBAB, double weightAC, double weightCA,
                                        double weightCAC, double weightBAC, double weightCAB,
                                        double weightincA, double weightincB, double weightincC,
                                        double concdepfact) {
  Run3(kCoreHetABC2Site_comp2, pxp,
       {weightA, weightB, weightC, weightAB, weightBA, weightBAB, weightAC, weightCA, weightCAC,
        weightBAC, weightCAB, weightincA, weightincB, weightincC},
       concdepfact);
}
