// The fourteen hetero-association models of the isotherm cores as descriptors of the core
// frame: species with their content of A, B, C, constants from the log10 parameters of the
// global model, the speciation call, the spectral-change entries and the rules each has.
#pragma once
#include "isotherm/isotherm_core.h"

enum IsothermCoreId {
  kCoreABC,
  kCoreABC2Site,
  kCoreABC2Site_indep,
  kCoreABTrimer,
  kCoreAABC2Site,
  kCoreAABBCC2Site,
  kCoreAABBCCHomoHetero,
  kCoreHetABCTriple,
  kCoreHetABCTriple_comp,
  kCoreHetABBCTriple,
  kCoreHetABBCCTriple,
  kCoreHetABC2Site_comp,
  kCoreHetABC2Site_compMACRO,
  kCoreHetABC2Site_comp2,
  kIsothermCoreCount
};

const IsothermCoreModel& CoreModel(IsothermCoreId id);
