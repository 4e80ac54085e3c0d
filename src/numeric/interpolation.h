// Polynomial interpolation through a few points (Neville's algorithm) on 1-based float arrays.
#pragma once

// y = value at x of the polynomial of degree n - 1 through (xa[i], ya[i]), i = 1..n; dy = the
// last correction added (an error estimate; untouched when n = 1). Returns false, and leaves y
// with the estimate of the columns finished so far, when two abscissae are equal or n < 1
// (then y and dy are untouched): callers with user data must test the result.
bool polint(float xa[], float ya[], int n, float x, float* y, float* dy);
