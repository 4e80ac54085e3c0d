// A species coefficient taken from the global model: one parameter, or a parameter times a
// ratio (BA: SHetAB × SHetAB2AB; CA: AnisoCB × AnisoBCCBratio). Tables of wrappers name them
// by member pointer, so the value is read at the time of the call.
#pragma once
#include "model/state.h"

struct ModelProduct {
  float GlobalModelState::*value = nullptr;
  float GlobalModelState::*ratio = nullptr;

  double Get() const {
    if (!value) return 0;
    const GlobalModelState& g = TheGlobalModelState();
    return static_cast<double>(g.*value) * (ratio ? static_cast<double>(g.*ratio) : 1.0);
  }
};

constexpr ModelProduct Param(float GlobalModelState::*value,
                             float GlobalModelState::*ratio = nullptr) {
  return {value, ratio};
}
