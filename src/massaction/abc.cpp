// A + B <-> AB: the quadratic of the two cell-averaged balances solved in closed form. With
// x = Nc·cab and t = Na·Nb/(Nc·K), x is the smaller root of (A − x)(B − x) = t·x.
// The root is written so that nothing cancels (the free concentration of the component in excess
// from its rationalised form, the other from its own balance), which keeps full precision for any
// constant, so constants above 1e20 are solved like any other and return no zeros; an infinite
// constant gives the tight-binding limit and a NaN constant no complex, both with the result false;
// a total of 1e-20 or less does not move its partner, but its own free form and complex follow from
// the partner's free concentration (it is not dropped: a trace of A at B = 1/K is half bound).
#include "massaction/abc.h"

#include <array>
#include <cmath>

#include "massaction/cell_average.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"

namespace {
constexpr double kNegligibleTotal = 1e-20;  // mol/l: a total this small is taken as absent
constexpr double kNegligibleBinding = 1e-15;  // K·total below this forms no complex
constexpr double kBalanceTolerance = 1e-10;   // mol/l, absolute

// A component whose total T is too small to move its partner: T spread over its free form
// (factor N) and the complex (factor Nc) at the partner's free concentration p. Nothing for a
// total that is not positive or a constant that is negative or not finite.
void TraceSpecies(double T, double N, double Nc, double K, double p, double* free,
                  double* complex) {
  if (T > 0.0 && K >= 0.0 && std::isfinite(K)) {
    if (p < 0.0) p = 0.0;
    *free = T / (N + Nc * K * p);
    *complex = K * *free * p;
  } else {
    *free = *complex = 0.0;
  }
}
}  // namespace

bool MassConservationABC(MassActionContext& ctx, const SequentialSitesProblem& p,
                         const SequentialSitesSpecies& r) {
  const std::array<double, 5> N = massaction_detail::WriteSiteFactors(ctx, p, r, 1);
  const double Na = N[0], Nb = N[1], Nc = N[2];
  const double A = p.ctota, B = p.ctotb, K = p.Ka;
  bool valid = CellGeometrySupported(ctx, p.centerpiece);

  if (A <= 0.0 && B <= 0.0) {
    *r.ca = *r.cb = *r.cab = 0.0;
  } else if (A <= kNegligibleTotal) {
    *r.cb = B / Nb;
    TraceSpecies(A, Na, Nc, K, *r.cb, r.ca, r.cab);
  } else if (B <= kNegligibleTotal) {
    *r.ca = A / Na;
    TraceSpecies(B, Nb, Nc, K, *r.ca, r.cb, r.cab);
  } else if (std::isnan(K)) {  // no defined complex
    *r.ca = A / Na;
    *r.cb = B / Nb;
    *r.cab = 0.0;
    valid = false;
  } else if (std::isinf(K)) {  // tight-binding limit: the smaller total is all bound
    if (A <= B) {
      *r.ca = 0.0;
      *r.cab = A / Nc;
      *r.cb = (B - A) / Nb;
    } else {
      *r.cb = 0.0;
      *r.cab = B / Nc;
      *r.ca = (A - B) / Na;
    }
    return false;
  } else if (kNegligibleBinding / A > K && kNegligibleBinding / B > K) {
    *r.ca = A / Na;
    *r.cb = B / Nb;
    *r.cab = 0.0;
  } else {
    const double t = Na * Nb / (Nc * K);
    const double s = std::sqrt((A - B) * (A - B) + (2.0 * (A + B) + t) * t);
    const double den = A + B + t + s;
    if (A <= B) {
      *r.cb = B * (B - A + t + s) / (den * Nb);
      *r.ca = A / (Na + Nc * K * *r.cb);
    } else {
      *r.ca = A * (A - B + t + s) / (den * Na);
      *r.cb = B / (Nb + Nc * K * *r.ca);
    }
    *r.cab = *r.ca * *r.cb * K;
  }
  const double r1 = *r.ca * Na + *r.ca * *r.cb * K * Nc - A;
  const double r2 = *r.cb * Nb + *r.ca * *r.cb * K * Nc - B;
  if (std::fabs(r1) > kBalanceTolerance || std::fabs(r2) > kBalanceTolerance) return false;
  return valid;
}

bool MassConservationABC(const SequentialSitesProblem& p, const SequentialSitesSpecies& r) {
  return MassConservationABC(DefaultMassActionContext(), p, r);
}
