// The global reduced chi-square over the active experiments and the weight rule of one
// experiment that it and the Marquardt-Levenberg curvature matrix share.
#pragma once

class CExperiment;

// Weight of the squared residuals of an experiment with nlocres points: (1/noise)² times
// (WeightExperiment/n + 1) when a noise is given, else WeightExperiment/n, or 1 when neither is
// set. The WeightExperiment/n term counts 0 for an experiment without points.
double ExperimentWeight(const CExperiment& x);

// Recomputes every active experiment's local sum, writes flocextraweightfact into each and
// nglobres, nglobresapp and globredchisq of CExperiment; returns the reduced chi-square (0 when
// no point counts). Evaluates no model.
double CalculateReducedChiSquare();

// Factor of a point's residual under confidence-limit weighting: the average confidence distance
// over the distance from the data to the limit on the side of the fit (lower when dy = data -
// fit >= 0, else upper); 1 when that distance is 0, as the local sum keeps it.
double ConfidenceLimitFactor(double average, float data, float lower, float upper, double dy);
