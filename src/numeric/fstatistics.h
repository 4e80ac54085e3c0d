// F-statistics of fit confidence: the critical ratio chi-square / chi-square(best fit) for n data
// points, p fitted parameters and a confidence level, and the F-probability of a given ratio.
// The convention (degrees of freedom) follows bAlternateFStatistics; the degrees of freedom used
// are left in DEGFREE1 and DEGFREE2 (numeric/state.h).
#pragma once

// The critical variance ratio at confidencelevel (a fraction such as 0.683 or 0.95); 0 when a
// degree of freedom is not positive, or (with "Error - can't find F-value with p = %f, f1 = %f,
// f2 = %f") when no ratio can be computed.
double AcceptableVarianceAltFlexPointsParams(double confidencelevel, double npoints,
                                             double nfitparams);

// The probability that F exceeds the F value of varianceratio; 0 when npoints or nfitparams is 0
// or a degree of freedom is not positive; NaN (after a message) when it cannot be computed, for
// instance for a ratio that is not a number.
double FProbabilityAltFlexPointsParams(double varianceratio, double npoints, double nfitparams);

// F-probability of varianceratio under the current DEGFREE1, DEGFREE2 minus CONFIDENCELEVEL: the
// function whose root is the critical ratio. Stores the probability in probab.
double FProbabDiffAltFlex(double varianceratio);
