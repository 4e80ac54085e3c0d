// The two-step isodesmic model: step constants, the series total, the free monomer of a total by
// Brent's method (numeric/brent.h; to an absolute tolerance, 1000 iterations), the species
// concentrations, the oligomers' s and D and the series with every value passed in.
// A first oligomer below 2 or a step below 1 is the monomer alone (the step constants would
// otherwise be stale); the species lists hold at least the monomer, the first oligomer and every
// oligomer the series counted (max(2·count, count + 2) entries); the unbracketed-root message is
// shown once per command.
#include "massaction/isodesmic.h"

#include <algorithm>
#include <cmath>

#include "evaluation/state.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/brent.h"
#include "numeric/constants.h"
#include "numeric/messages.h"

namespace {

constexpr double kOvershoot = 10.0;     // IsodesMassDefect stops once the sum exceeds goal × this
constexpr int kBrentIterations = 1000;
constexpr double kBrentEps = 1e-50;
constexpr double kPassedPrecision = 1e-6;  // relative cut-off of the parameter-passing series
constexpr double kDivergent = 1e10;

bool HasOligomers() { return IsodeFirstStepN >= 2 && IsodeAddN >= 1; }

// The total of the series at the free monomer c1 and the number of further oligomers it needed
// (relative cut-off IsodesPrecision, at most IsodesIterMax + 1 of them).
double SeriesTotal(double c1, int* count) {
  const int n = IsodeFirstStepN, m = IsodeAddN;
  IsodesKc1nterm = std::pow(c1, n) * tmpIsoKA1;
  IsodesKc2mterm = std::pow(c1, m) * tmpIsoKA2;
  double ctot = c1 + n * IsodesKc1nterm;
  double term = IsodesKc1nterm;
  int size = n;
  *count = 0;
  while (term * IsodesKc2mterm > ctot * IsodesPrecision) {
    term *= IsodesKc2mterm;
    ++*count;
    size += m;
    ctot += size * term;
    if (*count > IsodesIterMax) break;
  }
  return ctot;
}

// The list length for a series that counted `count` further oligomers.
int ListLength(int count) {
  count = std::max(count, 0);
  return std::max(2 * count, count + 2);
}

// The step constants of the parameter-passing series.
void LocalConstants(int n, int m, float KStep1, float KStep2, double* KA1, double* KA2) {
  *KA1 = std::pow(10.0, static_cast<double>(KStep1));
  const double KD1 = std::pow(*KA1, 1.0 / (1.0 - n));
  const double KD2 = std::pow(10.0, static_cast<double>(KStep2)) * KD1;
  if (m == 1)
    *KA2 = 1.0 / KD2;
  else if (m == n)
    *KA2 = *KA1 / KD2;
  else
    *KA2 = std::pow(10.0, static_cast<double>(KStep2));
}

// Walks the series of the parameter-passing functions: calls visit(size, molar concentration)
// for the monomer, the n-mer and the further oligomers of a list of max(2·count, count + 2)
// species; returns the series total, or kDivergent beyond the convergence limit.
template <class Visit>
double PassedSeries(double cmo, int n, int m, float KStep1, float KStep2, const Visit& visit) {
  double KA1, KA2;
  LocalConstants(n, m, KStep1, KStep2, &KA1, &KA2);
  const double first = KA1 * std::pow(cmo, n);
  const double r = KA2 * std::pow(cmo, m);
  if (r > 1.0) return kDivergent;
  double newterm = first, ctot = cmo + n * first;
  int size = n, count = 0;
  while (newterm * r > kPassedPrecision * ctot) {
    newterm *= r;
    ++count;
    size += m;
    ctot += size * newterm;
    if (count > IsodesIterMax) break;
  }
  const int N = ListLength(count);
  visit(1, cmo);
  double c = first;
  size = n;
  for (int k = 2; k <= N; ++k) {
    visit(size, c);
    c *= r;
    size += m;
  }
  return ctot;
}

}  // namespace

void IsodeSetBindingConstants() {
  const int n = IsodeFirstStepN, m = IsodeAddN;
  tmpIsoKA1 = std::pow(10.0, static_cast<double>(logIsodeKStep1));
  if (n < 2) return;
  tmpIsoKD1 = std::pow(tmpIsoKA1, 1.0 / (1.0 - n));
  tmpIsoKD2 = std::pow(10.0, static_cast<double>(logIsodeKStep2)) * tmpIsoKD1;
  if (m == 1) {
    tmpIsoKA2 = 1.0 / tmpIsoKD2;
  } else if (m == n) {
    tmpIsoKA2 = tmpIsoKA1 / tmpIsoKD2;
  } else {
    tmpIsoKD2 = 0.0;
    tmpIsoKA2 = std::pow(10.0, static_cast<double>(logIsodeKStep2));
  }
}

double IsodesC1ToCtot(double c1) {
  IsodeSetBindingConstants();
  if (c1 <= 0.0) return 0.0;
  if (!HasOligomers()) {
    IsodesNeedTerms = 0;
    return c1;
  }
  if (IsodeAddN == 1 && IsodeFirstStepN == 2 &&
      std::fabs(tmpIsoKA2 - tmpIsoKA1) / tmpIsoKA1 < 1e-8) {
    const double free = 1.0 - tmpIsoKA2 * c1;
    return c1 / (free * free);
  }
  int count;
  const double ctot = SeriesTotal(c1, &count);
  IsodesNeedTerms = count;
  return ctot;
}

double IsodesMassDefect(double testc1) {
  const double goal = IsodesIterCtotGoal;
  if (goal == 0.0) return 0.0;
  if (!HasOligomers()) {
    IsodesNeedTerms = 0;
    return goal - testc1;
  }
  if (testc1 >= IsodesIterC1Max) return kDivergent;
  const int n = IsodeFirstStepN, m = IsodeAddN;
  IsodesKc1nterm = std::pow(testc1, n) * tmpIsoKA1;
  IsodesKc2mterm = std::pow(testc1, m) * tmpIsoKA2;
  IsodesNeedTerms = 0;
  double sum = testc1 + n * IsodesKc1nterm;
  double term = IsodesKc1nterm;
  int size = n;
  while (term > Isodesccutoff) {
    term *= IsodesKc2mterm;
    ++IsodesNeedTerms;
    size += m;
    sum += size * term;
    if (IsodesNeedTerms > IsodesIterMax) return goal - sum;
    if (sum > kOvershoot * goal) {
      IsodesNeedTerms = -1;
      return goal - sum;
    }
  }
  return goal - sum;
}

double IsodesCtotToC1(double ctot) {
  IsodeSetBindingConstants();
  IsodesIterCtotGoal = ctot;
  Isodesccutoff = ctot * IsodesPrecision;
  if (!HasOligomers()) return ctot > 0.0 ? ctot : 0.0;
  IsodesIterC1Max = std::pow(1.0 / tmpIsoKA2, 1.0 / IsodeAddN);
  if (ctot <= 0.0) return 0.0;
  double upper = (1.0 - IsodesPrecision) * IsodesIterC1Max;
  double tol = IsodesIterC1Max * IsodesPrecision;
  if (!std::isfinite(upper)) {  // no growth step: the monomer is below the total
    upper = ctot;
    tol = ctot * IsodesPrecision;
  }
  return Isodeszbrenthiprec(IsodesMassDefect, 0.0, upper, tol);
}

double Isodeszbrenthiprec(double (*func)(double), double x1, double x2, double tol) {
  const double fa = func(x1), fb = func(x2);
  if (((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0)) &&
      !zbrenthiprecbracketwarned.exchange(true))
    ErrorMessage("Root must be bracketed in zbrenthiprec", 0);
  BrentSettings set;
  set.tol = tol;
  set.eps = kBrentEps;
  set.maxIterations = kBrentIterations;
  BrentOutcome outcome;
  const double root = BrentIterate(func, x1, x2, fa, fb, set, &outcome);
  if (outcome == BrentOutcome::IterationLimit && !Isodeszbrenthiprecwarned) {
    Isodeszbrenthiprecwarned = true;
    ErrorMessage("Maximum number of iterations exceeded in zbrenthiprec", 0);
  }
  return root;
}

void IsodesPartialMolarConcsC1(double c1, int nspec, double* pconcvec, int* psizevec) {
  if (nspec <= 0 || !pconcvec) return;
  IsodeSetBindingConstants();
  const int n = IsodeFirstStepN, m = IsodeAddN;
  const bool oligomers = HasOligomers();
  IsodesKc1nterm = oligomers ? std::pow(c1, n) * tmpIsoKA1 : 0.0;
  IsodesKc2mterm = oligomers ? std::pow(c1, m) * tmpIsoKA2 : 0.0;
  pconcvec[1] = c1;
  if (psizevec) psizevec[1] = 1;
  if (nspec >= 2) {
    pconcvec[2] = IsodesKc1nterm;
    if (psizevec) psizevec[2] = n;
  }
  for (int k = 3; k <= nspec; ++k) {
    pconcvec[k] = pconcvec[k - 1] * IsodesKc2mterm;
    if (psizevec) psizevec[k] = psizevec[k - 1] + m;
  }
}

void IsodesPartialMolarConcs(float ctot, int nspec, float* pconcvec) {
  if (nspec <= 0 || !pconcvec) return;
  const double c1 = IsodesCtotToC1(ctot);
  double c = c1;
  pconcvec[1] = static_cast<float>(c1);
  IsodeSetBindingConstants();
  if (!HasOligomers()) {
    for (int k = 2; k <= nspec; ++k) pconcvec[k] = 0.0f;
    return;
  }
  const double growth = std::pow(c1, IsodeAddN) * tmpIsoKA2;
  c = std::pow(c1, IsodeFirstStepN) * tmpIsoKA1;
  for (int k = 2; k <= nspec; ++k) {
    pconcvec[k] = static_cast<float>(c);
    c *= growth;
  }
}

void IsodesPartialProtomerConcs(float ctot, int nspec, float* pconcvec) {
  if (nspec <= 0 || !pconcvec) return;
  IsodesPartialMolarConcs(ctot, nspec, pconcvec);
  int size = IsodeFirstStepN;
  for (int k = 2; k <= nspec; ++k) {
    pconcvec[k] = static_cast<float>(static_cast<double>(pconcvec[k]) * size);
    size += IsodeAddN;
  }
}

int IsodesSpeciesListLength(double c1max) {
  IsodeSetBindingConstants();
  if (!HasOligomers()) return 1;
  int count = 0;
  if (c1max > 0.0) SeriesTotal(c1max, &count);
  return ListLength(count);
}

double IsodesGetOligomerSedcoeff(int k) {
  const int n = IsodeFirstStepN;
  if (n == 0 || k <= 0) return 0.0;
  if (k == 1) return SimIsodeSedcoeff1;
  if (k == n) return SimIsodeSedcoeff2;
  return SimIsodeSedcoeff2 * std::pow(static_cast<double>(k) / n,
                                      static_cast<double>(IsodeSedcoeffExponent));
}

double IsodesGetOligomerDiffcoeff(int k, double M1buoy) {
  if (k <= 0 || M1buoy == 0.0) return 0.0;
  return std::fabs(IsodesGetOligomerSedcoeff(k)) * 1e-6 * STANDARDRT / (k * std::fabs(M1buoy));
}

double IsodesCtotFromC1(double cmo, int FirstStepN, int AddN, float, float, float, float,
                        float KStep1, float KStep2) {
  if (cmo <= 0.0 || FirstStepN < 2 || AddN < 1) return 0.0;
  return PassedSeries(cmo, FirstStepN, AddN, KStep1, KStep2, [](int, double) {});
}

double IsodesSWFromC1(double cmo, int FirstStepN, int AddN, float Sedcoeff1, float Sedcoeff2,
                      float SedcoeffExponent, float, float KStep1, float KStep2) {
  if (cmo <= 0.0 || FirstStepN < 2 || AddN < 1) return 0.0;
  double weighted = 0.0;
  const double ctot = PassedSeries(cmo, FirstStepN, AddN, KStep1, KStep2, [&](int size, double c) {
    const double s = size == 1 ? Sedcoeff1
                               : Sedcoeff2 * std::pow(static_cast<double>(size) / FirstStepN,
                                                      static_cast<double>(SedcoeffExponent));
    weighted += s * size * c;
  });
  if (ctot == kDivergent) return kDivergent;
  return weighted / ctot;
}

double IsodesDgradFromC1(double cmo, int FirstStepN, int AddN, float Sedcoeff1, float Sedcoeff2,
                         float SedcoeffExponent, float M1buoy, float KStep1, float KStep2) {
  if (cmo <= 0.0 || FirstStepN < 2 || AddN < 1 || M1buoy <= 0.0f) return 0.0;
  double weighted = 0.0, mass = 0.0;
  const double ctot = PassedSeries(cmo, FirstStepN, AddN, KStep1, KStep2, [&](int size, double c) {
    const double s = size == 1 ? Sedcoeff1
                               : Sedcoeff2 * std::pow(static_cast<double>(size) / FirstStepN,
                                                      static_cast<double>(SedcoeffExponent));
    const double D = std::fabs(s) * 1e-6 * STANDARDRT / (size * std::fabs(M1buoy));
    weighted += size * D * c;
    mass += size * c;
  });
  if (ctot == kDivergent) return kDivergent;
  return weighted / mass;
}
