// Re-gridding: values given on one ascending abscissa carried onto another by linear
// interpolation, with a fixed treatment of target points outside the source range. All arrays
// are 1-based; the first three arguments are the target (abscissa given, ordinate written), the
// last three the source.
#pragma once

// O1LinearMapToNewGrid writes yt[1..nt]; nothing is written (result false) unless nt >= 5,
// ns >= 5, xt[nt] >= xs[1], xs[ns] >= xt[1] and xt[5] <= xs[ns - 4].
// Target points below xs[1] follow the first source segment's line when the target starts less
// than one source step below the source, else take the mean of ys[1..10] (ys[1] when ns <= 10).
// Target points above xs[ns] likewise: up to one source step beyond, the last segment's line;
// when the target reaches farther, all of them the mean of the last ten source values (ys[ns]
// when ns <= 10). The arithmetic runs in long double.
bool O1LinearMapToNewGrid(int nt, const float* xt, float* yt, int ns, const float* xs,
                          const float* ys);
bool O1LinearMapToNewGrid(int nt, const float* xt, float* yt, int ns, const double* xs,
                          const double* ys);
bool O1LinearMapToNewGrid(int nt, const double* xt, double* yt, int ns, const float* xs,
                          const float* ys);
bool O1LinearMapToNewGrid(int nt, const double* xt, double* yt, int ns, const double* xs,
                          const double* ys);
// The same, adding every value to the present yt[i].
bool O1LinearMapToNewGridAdd(int nt, const float* xt, float* yt, int ns, const double* xs,
                             const double* ys);
bool O1LinearMapToNewGridAdd(int nt, const float* xt, float* yt, int ns, const float* xs,
                             const float* ys);

// Interpolates only the target points inside [xs[1], xs[ns]]; the others keep their values.
// No size conditions beyond ns >= 2; nothing is written when the ranges do not overlap.
bool ShortMapToNewGrid(int nt, const double* xt, double* yt, int ns, const double* xs,
                       const double* ys);
