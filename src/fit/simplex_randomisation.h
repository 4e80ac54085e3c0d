// Start points of the simplex: row 1 of a points matrix holds the gathered start vector, and
// every other row gets a Gaussian perturbation of it, by the rule of each slot's kind.
#pragma once

// Fills rows 2..n of p (n rows, at least as many columns as the catalogue has slots) slot by
// slot and, within a slot, row by row; row 1 is only read. Nothing for n below 2.
void RandomizePoints(int n, float** p);

// The bounded rule for column i of rows 2..n: at or beyond a bound, the bound plus N(0, sigmaAbs);
// otherwise p1 (1 + N(0, sigmaRel)); then clamped into the bounds. Nothing for a null matrix or
// a column below 1.
void RandomizeLine(float** p, int i, int n, float sigmaAbs, float sigmaRel, bool hasLower,
                   float lower, bool hasUpper, float upper);
