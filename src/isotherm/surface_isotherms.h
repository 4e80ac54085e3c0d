// Surface binding (component A immobilised at the total site concentration xExtinctionCoeffA;
// the analytes B and C at their free concentrations): closed-form steady-state cores, one per
// binding scheme, and their wrappers, which weigh each bound analyte by its signal
// (xExtinctionCoeffB, xExtinctionCoeffC). Surface competition (the free form of one component
// binds a calibrated sensor): the model's solution core gives the free concentration of the
// components whose SurfCompBindFree switch is set, which the experiment's calibration turns
// into a signal.
#pragma once

class CExperiment;

void SurfIsothermCalculateABC(CExperiment* pxp, double weightA, double weightB, double weightAB,
                              double weightincA, double weightincB);
void SurfIsothermCalculateABC2Site(CExperiment* pxp, double weightA, double weightB,
                                   double weightAB, double weightABB, double weightincA,
                                   double weightincB);
void SurfIsothermCalculateHetABCTriple(CExperiment* pxp, double weightA, double weightB,
                                       double weightC, double weightAB, double weightAC,
                                       double weightABC, double weightincA, double weightincB,
                                       double weightincC);

void SURFBINDCalcABC(CExperiment* pCurrentExperiment);
void SURFBINDCalcABC2Site(CExperiment* pCurrentExperiment);
void SURFBINDCalcHetABCTriple(CExperiment* pCurrentExperiment);
void SURFBINDCalcABC2Site_compMACRO_compAllCZero(CExperiment* pCurrentExperiment);

void SPRSurfCompCalcABC(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcABC2Site(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcABC2Site_indep(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcABTrimer(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcAABC2Site(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcAABBCC2Site(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcAABBCCHomoHetero(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcHetABCTriple(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcHetABBCTriple(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcHetABBCCTriple(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcHetABC_comp(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcABC2Site_comp(CExperiment* pCurrentExperiment);
void SPRSurfCompCalcABC2Site_compMACRO(CExperiment* pCurrentExperiment);
