// Reaction-boundary isotherms: the s-value of the fast boundary (GILBERTSWFASTISO) and the
// signal amplitudes of the slow and the fast boundary (GILBERTPOPISO, data sets 1 and 2) as
// functions of the loading concentrations of A and B, by effective particle theory
// (bPseudoParticleIsotherm, the default) or the Gilbert-Jenkins theory.
#pragma once

class CExperiment;

// Cores: the frame of the isotherm cores with a boundary kernel per point; s-values in the
// experiment's units.
void PseudoParticleIsothermABC(CExperiment* pxp, double sA, double sB, double sAB);
void GilbertIsothermABC(CExperiment* pxp, double sA, double sB, double sAB);
void PseudoParticleIsothermABC2Site(CExperiment* pxp, double sA, double sB, double sAB,
                                    double sABB);
void GilbertIsothermABC2Site(CExperiment* pxp, double sA, double sB, double sAB, double sABB);
void PseudoParticleIsothermABTrimer(CExperiment* pxp, double sA, double sB, double sAB, double sABB,
                                    double sABBB);

// Wrappers: s-values from the global model at the experiment's conditions; the population
// wrappers set bPartialPop around the core call. The _compAllCZero and _indepINDISTING
// wrappers compute only when SHetAB2AB is exactly 1.
void GilbertSwIsothermCalculateABC(CExperiment* pCurrentExperiment);
void GilbertPopIsothermCalculateABC(CExperiment* pCurrentExperiment);
void GilbertSwIsothermCalculateABC2Site(CExperiment* pCurrentExperiment);
void GilbertPopIsothermCalculateABC2Site(CExperiment* pCurrentExperiment);
void GilbertSwIsothermCalculateABC2Site_compAllCZero(CExperiment* pCurrentExperiment);
void GilbertPopIsothermCalculateABC2Site_compAllCZero(CExperiment* pCurrentExperiment);
void GilbertSwIsothermCalculateABC2Site_compMACROAllCZero(CExperiment* pCurrentExperiment);
void GilbertPopIsothermCalculateABC2Site_compMACROAllCZero(CExperiment* pCurrentExperiment);
void GilbertSwIsothermCalculateABC2Site_indepINDISTING(CExperiment* pCurrentExperiment);
void GilbertPopIsothermCalculateABC2Site_indepINDISTING(CExperiment* pCurrentExperiment);
void GilbertSwIsothermCalculateABTrimer(CExperiment* pCurrentExperiment);
void GilbertPopIsothermCalculateABTrimer(CExperiment* pCurrentExperiment);
