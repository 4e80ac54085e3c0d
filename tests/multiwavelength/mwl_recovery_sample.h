// The two-wavelength recovery sample: 3 S carrying chromophore 1 at 0.4 and 7 S carrying
// chromophore 2 at 0.6, chromophore rows (1.0, 0.3) and (0.2, 0.8), path 1.2 cm; experiments 1
// and 2 are wavelengths 1 and 2 of set 1.
#pragma once

#include "model/state.h"
#include "multiwavelength/state.h"

namespace mwl_test {

constexpr double kChromo[3][3] = {{0, 0, 0}, {0, 1.0, 0.3}, {0, 0.2, 0.8}};
constexpr double kPath = 1.2;
constexpr double kConc3 = 0.4, kConc7 = 0.6;

// The multi-wavelength model on, experiments 1 and 2 linked as the two wavelengths of one set,
// the chromophore extinctions entered.
inline void LinkTwoWavelengthSet() {
  bNonInteract = false;
  bMultiWLContiDisc = true;
  gNMULTIWLVEL = 2;
  gNSETS = 1;
  iLINKMWLSET[1] = iLINKMWLSET[2] = 1;
  iLINKMWLWL[1] = 1;
  iLINKMWLWL[2] = 2;
  bNWLLINKSknown = true;
  nMultiWLParametersEntered = 2;
  for (int k = 1; k <= 2; ++k)
    for (int w = 1; w <= 2; ++w) MultiWLChromoExt[k][w] = float(kChromo[k][w]);
}

}  // namespace mwl_test
