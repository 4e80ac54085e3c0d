// Polynomial interpolation through a few points (Neville's algorithm) on 1-based float arrays.
#pragma once

// y = value at x of the polynomial of degree n - 1 through (xa[i], ya[i]), i = 1..n; dy = the
// last correction added (an error estimate; untouched when n = 1). Returns true on success and
// false when two abscissae are equal (y then holds the estimate of the columns finished so far,
// at least the value of the nearest node) or n < 1 (y and dy untouched). Nothing is shown: a
// caller with user data tests the result and reports the failure itself.
bool polint(float xa[], float ya[], int n, float x, float* y, float* dy);
