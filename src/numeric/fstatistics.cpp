// Critical variance ratios from the F-distribution: the upper-tail probability Q of F(nu1, nu2) is
// I_x(nu2/2, nu1/2) with x = nu2/(nu1 F + nu2) (Press et al., Numerical Recipes, 2nd ed., 6.4);
// the critical ratio is the root of Q(ratio) - (1 - confidence) found by Brent's method on a
// bracket widened from [1, 2] up to [1, 101].
// A degree of freedom that is not positive gives 0 in every function, so that the incomplete
// beta function never gets invalid arguments, and a probability that cannot be computed (a
// ratio that is not a number, a continued fraction that does not converge) is reported (once
// per command: a search repeats it at every step) and returned as NaN, and ends a
// critical-ratio search with its "can't find" message and 0. A ratio whose F-value is not above
// 0 (a variance ratio below 1 in the alternate convention, as a regularisation search meets
// when its misfit is below the target) has the tail probability 1, without reaching betai with
// x above 1 and its error.
#include "numeric/fstatistics.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "numeric/messages.h"
#include "numeric/root_finding.h"
#include "numeric/special_functions.h"
#include "numeric/state.h"

namespace {
constexpr float kFirstUpperEnd = 2.0f;    // initial upper end of the bracket
constexpr float kLastUpperEnd = 101.0f;   // the bracket is widened no further
constexpr double kRatioTolerance = 1e-7;  // absolute tolerance of the critical ratio
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void SetDegreesOfFreedom(double npoints, double nfitparams) {
  if (bAlternateFStatistics) {
    DEGFREE1 = nfitparams;
    DEGFREE2 = npoints - nfitparams;
  } else {
    DEGFREE1 = npoints - nfitparams + 1;
    DEGFREE2 = npoints - nfitparams;
  }
}

bool DegreesOfFreedomValid() { return DEGFREE1 > 0 && DEGFREE2 > 0; }

// Upper-tail probability of the ratio under DEGFREE1, DEGFREE2; reports a failure of betai with
// the message of this module, clears bbetaierror, and gives NaN when there is no value.
double TailProbability(double varianceratio) {
  const double df1 = DEGFREE1, df2 = DEGFREE2;
  const double fvalue = bAlternateFStatistics ? (varianceratio - 1.0) * df2 / df1
                                              : varianceratio * df2 / df1;
  // F is never negative: every F lies above a value at or below 0.
  if (fvalue <= 0.0) return 1.0;
  const double x = df2 / (df1 * fvalue + df2);
  bool ok = true;
  const double q = betai(0.5 * df2, 0.5 * df1, x, &ok);
  if (bbetaierror || !ok) {
    char text[200];
    std::snprintf(text, sizeof text, "was calling betai with df2 = %f, df1 = %f, uvr = %f caused error",
                  df2, df1, fvalue);
    ErrorMessageOnce(text);
    bbetaierror = false;
  }
  return ok ? q : kNaN;
}

double CannotFindFValue(double confidencelevel) {
  char text[200];
  std::snprintf(text, sizeof text, "Error - can't find F-value with p = %f, f1 = %f, f2 = %f",
                confidencelevel, DEGFREE1, DEGFREE2);
  ErrorMessageOnce(text);
  return 0.0;
}
}  // namespace

double FProbabDiffAltFlex(double varianceratio) {
  if (!DegreesOfFreedomValid()) return 0.0;
  const double q = TailProbability(varianceratio);
  if (std::isnan(q)) return kNaN;
  probab = q;
  return q - CONFIDENCELEVEL;
}

double FProbabilityAltFlexPointsParams(double varianceratio, double npoints, double nfitparams) {
  if (npoints == 0 || nfitparams == 0) return 0.0;
  SetDegreesOfFreedom(npoints, nfitparams);
  if (!DegreesOfFreedomValid()) return 0.0;
  return TailProbability(varianceratio);
}

double AcceptableVarianceAltFlexPointsParams(double confidencelevel, double npoints,
                                             double nfitparams) {
  SetDegreesOfFreedom(npoints, nfitparams);
  if (!DegreesOfFreedomValid()) return 0.0;
  CONFIDENCELEVEL = 1.0 - confidencelevel;

  float upper = kFirstUpperEnd;
  ftest1 = FProbabDiffAltFlex(1.0);
  ftest2 = FProbabDiffAltFlex(upper);
  while (ftest1 * ftest2 > 0 && upper < kLastUpperEnd) {
    upper += 1.0f;
    ftest2 = FProbabDiffAltFlex(upper);
  }
  if (std::isnan(ftest1) || std::isnan(ftest2)) return variance = CannotFindFValue(confidencelevel);
  if (ftest1 * ftest2 > 0) CannotFindFValue(confidencelevel);

  variance = zbrent(FProbabDiffAltFlex, 1.0, upper, kRatioTolerance);
  if (std::isnan(variance)) variance = CannotFindFValue(confidencelevel);
  return variance;
}
