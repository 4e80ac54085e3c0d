// Light-scattering autocorrelation of interacting systems, one calculator per interaction model.
// Each species k of the model's mass action decays with its own diffusion coefficient, weighted
// by M_k² c_k; the sum is scaled to DLSCoherenceAreas at zero lag, of which a non-participating
// species (bWithNonPartiSpec) holds the experiment's ppMultiLocalExtraConcs[1][1]. The model is
// added to ppAFit of every data set, squared on intensity data (bIsFieldACF clear). The species
// concentrations of each data set are recorded in ppMultiLocalConcentrations.
#pragma once

class CExperiment;

// Shown once per call of a self-association calculator when ihomoassocincompn is above 1.
inline constexpr const char* kDLSIncompetentComplexText = "incompetent complex > monomer in DLS";

// Self-association of A, total from the experiment the A-concentration link names; the free
// monomer is recorded there (in entry 1 of the computed data set, where that data set exists).
// Monomer and n-mer (n = ihomoassocn; no association for n < 2), diffusion SimDiffcoeffMo and
// SimDiffcoeffDi.
void DLSCalculateHomoAssoc(CExperiment* pxp);
// Monomer, dimer and tetramer; SimDiffcoeffMo148, SimDiffcoeffTe148, SimDiffcoeffOct148.
void DLSCalculateHomoAssocMoDiTe(CExperiment* pxp);
// Monomer, m-mer and n-mer (MoMNassocM, MoMNassocN); the same diffusion coefficients.
void DLSCalculateHomoMN(CExperiment* pxp);

// Hetero-associations of A and B, totals from the experiment's own loading concentrations;
// diffusion from each species' s-value and molar mass at the experiment's conditions.
void DLSCalculateABC(CExperiment* pxp);
void DLSCalculateABC2Site(CExperiment* pxp);
void DLSCalculateABTrimer(CExperiment* pxp);
void DLSCalculateAABC2Site(CExperiment* pxp);

// Models without a light-scattering form: no effect (the light-scattering cell of the evaluation
// tells the user so).
void DLSCalculateAABBCC2Site(CExperiment* pCurrentExperiment);
void DLSCalculateAABBCCHomoHetero(CExperiment* pCurrentExperiment);
void DLSCalculateHetABCTriple(CExperiment* pCurrentExperiment);
void DLSCalculateHetABBCTriple(CExperiment* pCurrentExperiment);
void DLSCalculateHetABBCCTriple(CExperiment* pCurrentExperiment);
void DLSCalculateABC_comp(CExperiment* pCurrentExperiment);
void DLSCalculateABC2Site_comp(CExperiment* pCurrentExperiment);
void DLSCalculateABC2Site_compMACRO(CExperiment* pCurrentExperiment);
void DLSCalculateABC2Site_comp2(CExperiment* pCurrentExperiment);
void DLSCalculateABC2Site_indep(CExperiment* pCurrentExperiment);
