// Brent's root finder of the F-statistics.
#pragma once

// A root of func in [x1, x2] to the absolute tolerance tol (plus 6e-8 relative). Without a sign
// change between x1 and x2 it shows "Root must be bracketed in zbrent - Error in F-statistics"
// and searches all the same; after 100 iterations it shows "Maximum number of iterations
// exceeded in zbrent" and returns 0. A function value that is not a number ends the search
// silently with NaN, so that the caller can report what went wrong.
double zbrent(double (*func)(double), double x1, double x2, double tol);
