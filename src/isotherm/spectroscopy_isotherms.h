// Spectroscopy isotherms: the signal of a titration series as the sum of the species' signals,
// each complex with its own signal change on formation (pSpectralChanges). The wrapper turns
// the component coefficients and the changes into brightness weights, rebuilds data set 1 from
// its reference copy (normalised to the non-interacting mixture's signal and/or as the
// difference to it) outside a Monte-Carlo analysis, and calls the model's core once.
#pragma once

class CExperiment;

void FluoroSSBindCalcABC(CExperiment* pCurrentExperiment);
void FluoroSSBindCalcABTrimer(CExperiment* pCurrentExperiment);
void FluoroSSBindCalcABC2Site(CExperiment* pCurrentExperiment);
void FluoroSSBindCalcABC2Site_indep(CExperiment* pCurrentExperiment);
void FluoroSSBindCalcABC_comp(CExperiment* pCurrentExperiment);
void FluoroSSBindCalcABC2Site_comp(CExperiment* pCurrentExperiment);
void FluoroSSBindCalcABC2Site_compMACRO(CExperiment* pCurrentExperiment);
void FluoroSSBindCalcABC2Site_comp2(CExperiment* pCurrentExperiment);

// Anisotropy isotherms: the species' anisotropies as weights; the core forms the brightness-
// weighted average (the experiment's bAnisotropyIsothermAveraging).
void AnisotropyBindCalcABC(CExperiment* pCurrentExperiment);
void AnisotropyBindCalcABC2Site(CExperiment* pCurrentExperiment);
void AnisotropyBindCalcABC2Site_indep(CExperiment* pCurrentExperiment);
void AnisotropyBindCalcABC_comp(CExperiment* pCurrentExperiment);
void AnisotropyBindCalcABC2Site_comp(CExperiment* pCurrentExperiment);
void AnisotropyBindCalcABC2Site_compMACRO(CExperiment* pCurrentExperiment);
void AnisotropyBindCalcABC2Site_comp2(CExperiment* pCurrentExperiment);
