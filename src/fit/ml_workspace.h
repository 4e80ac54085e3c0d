// Work space of Marquardt-Levenberg: the program-wide matrices and vectors of fit/state.h for n
// parameters, and the derivatives of the fitted points.
#pragma once

#include <cstddef>

#include "fit/state.h"

// Frees an existing work space, then allocates one for n parameters and the fitted points of
// the active problem. On failure shows "could not allocate arrays in Marquard Levenberg routine,
// increase memory" (the program goes on), leaves nothing allocated and returns false.
bool AllocateMLSpace(int n);
// Frees everything and clears the pointers; nothing happens when nothing is allocated.
void CleanupMLSpace(int n);
// Makes room for the derivatives of mlwork_n parameters at points fitted points (kept when the
// count is unchanged); false, with the message above, when it cannot.
bool EnsureMLDerivativeSpace(int points);
// Derivative of fitted point k (1-based) with respect to parameter j (inline: it is read and
// written once per point and parameter of every step).
inline float& MLDerivative(int j, int k) {
  FitState& s = TheFitState();
  return s.mlwork_derivatives[static_cast<size_t>(j - 1) * static_cast<size_t>(s.mlwork_points) +
                              static_cast<size_t>(k)];
}
