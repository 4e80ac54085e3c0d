// The A + B <-> AB system the explorer tests share: s 4, 6 and 9 S, K = 1/µM, 50 and 100 kDa.
#pragma once
#include "model/model_catalogue.h"
#include "model/state.h"

inline void SetSampleABModel() {
  ClearModelFlags();
  bHetABC = true;
  SHetA = 4;
  SHetB = 6;
  SHetAB = 9;
  logHetKa = 6;  // K = 1 / µM
  AssocMassA = 50000;
  AssocMassB = 100000;
}
