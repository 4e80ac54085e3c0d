// Observable wrappers of the hetero-association isotherms: each turns the global model and the
// experiment's buffer conditions into the weights of its model's core, sets the core's switch
// for the one call and clears it after.
//   Pop               populations (bPartialPop): every weight 1
//   Sw                signal-weighted s: s20,w × S20ToSapp(1), non-ideality for two components
//   SwComplex         the same over the complexes only (SimComplexOnlyVisible)
//   SwSigFractComplx  fraction of the signal in complexes: complexes 1, all else 0
//   Mw                weight-average molar mass: letter sums of the molar masses × buoyancy
#pragma once

class CExperiment;

#define VELCARO_HETERO_WRAPPERS(X)                  \
  X(ABC, kCoreABC)                                  \
  X(ABC2Site, kCoreABC2Site)                        \
  X(ABC2Site_indep, kCoreABC2Site_indep)            \
  X(ABTrimer, kCoreABTrimer)                        \
  X(AABC2Site, kCoreAABC2Site)                      \
  X(AABBCC2Site, kCoreAABBCC2Site)                  \
  X(AABBCCHomoHetero, kCoreAABBCCHomoHetero)        \
  X(HetABCTriple, kCoreHetABCTriple)                \
  X(ABC_comp, kCoreHetABCTriple_comp)               \
  X(HetABBCTriple, kCoreHetABBCTriple)              \
  X(HetABBCCTriple, kCoreHetABBCCTriple)            \
  X(ABC2Site_comp, kCoreHetABC2Site_comp)           \
  X(ABC2Site_compMACRO, kCoreHetABC2Site_compMACRO) \
  X(ABC2Site_comp2, kCoreHetABC2Site_comp2)

void PopIsothermCalculateABC(CExperiment* pCurrentExperiment);
void PopIsothermCalculateABC2Site(CExperiment* pCurrentExperiment);
void PopIsothermCalculateABTrimer(CExperiment* pCurrentExperiment);
void PopIsothermCalculateHetABCTriple(CExperiment* pCurrentExperiment);
void PopIsothermCalculateABC_comp(CExperiment* pCurrentExperiment);

#define VELCARO_DECLARE_HETERO_WRAPPERS(suffix, core)                              \
  void SwIsothermCalculate##suffix(CExperiment* pCurrentExperiment);               \
  void SwComplexIsothermCalculate##suffix(CExperiment* pCurrentExperiment);        \
  void SwSigFractComplxIsothermCalculate##suffix(CExperiment* pCurrentExperiment); \
  void MwIsothermCalculate##suffix(CExperiment* pCurrentExperiment);
VELCARO_HETERO_WRAPPERS(VELCARO_DECLARE_HETERO_WRAPPERS)
#undef VELCARO_DECLARE_HETERO_WRAPPERS
