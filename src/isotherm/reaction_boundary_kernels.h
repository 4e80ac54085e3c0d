// Reaction-boundary kernels of the isotherm calculators: the slow (undisturbed) and the fast
// (reaction) boundary of a rapidly reacting A + B mixture at one loading composition, as
// velocities (swslow, swfast) and signal amplitudes (ampslow, ampfast) with the signal
// weights extincA, extincB per unit concentration of A and B. Velocities in one unit, K in
// the inverse of the concentration unit; K2seq, K3seq are the sequential constants of the
// second and third B. All four results are written before a kernel returns.
#pragma once

// Effective particle theory (ept_abc.h, ept_multisite.h); the result is the theory's success.
// On a refusal all four results are 0.
bool CalculatePP_ABC(double velA, double velB, double velC, double Ka, double extincA,
                     double extincB, double matot, double mbtot, double* swslow, double* swfast,
                     double* ampslow, double* ampfast);
bool CalculatePP_ABC2Site(double velA, double velB, double velC, double velABB, double Ka,
                          double K2seq, double extincA, double extincB, double matot, double mbtot,
                          double* swslow, double* swfast, double* ampslow, double* ampfast);
bool CalculatePP_ABTrimer(double velA, double velB, double velC, double velABB, double velABBB,
                          double Ka, double K2seq, double K3seq, double extincA, double extincB,
                          double matot, double mbtot, double* swslow, double* swfast,
                          double* ampslow, double* ampfast);

// Gilbert-Jenkins theory of the asymptotic reaction boundary, by integrating its
// characteristic from the loading composition; always false (no error). With
// bGilbertOutputToDisk set, the boundary files "Gilbert_%d.dat", "Gilbert_A_%d.dat" and
// "Gilbert_B_%d.dat" (GilbertFilenameCount) are written into TEMPPATH.
bool CalculateGilbertABC(double velA, double velB, double velC, double Ka, double extincA,
                         double extincB, double matot, double mbtot, double* swslow, double* swfast,
                         double* ampslow, double* ampfast);
// [AB] = Ka1·a·b, [ABB] = Ka1·Ka2·a·b².
bool CalculateGilbertABC2Site(double velA, double velB, double velAB, double velABB, double Ka1,
                              double Ka2, double extincA, double extincB, double matot,
                              double mbtot, double* swslow, double* swfast, double* ampslow,
                              double* ampfast);
