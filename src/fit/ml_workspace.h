// Work space of Marquardt-Levenberg: the program-wide matrices and vectors of fit/state.h for n
// parameters, and the derivatives of the fitted points.
#pragma once

// Frees an existing work space, then allocates one for n parameters and the fitted points of
// the active problem. On failure shows "could not allocate arrays in Marquard Levenberg routine,
// increase memory" (the program goes on), leaves nothing allocated and returns false.
bool AllocateMLSpace(int n);
// Frees everything and clears the pointers; nothing happens when nothing is allocated.
void CleanupMLSpace(int n);
// Makes room for the derivatives of mlwork_n parameters at points fitted points (kept when the
// count is unchanged); false, with the message above, when it cannot.
bool EnsureMLDerivativeSpace(int points);
// Derivative of fitted point k (1-based) with respect to parameter j.
float& MLDerivative(int j, int k);
