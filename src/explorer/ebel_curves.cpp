// Ebel plot curves. s = 10^15·Mb/(6π·N_A·η·(f/f0)·R) for a compact sphere of the complex's
// anhydrous volume; each curve B(vbar) is solved by a walk of 0.001 g/g from the previous root
// (continuation) and Brent's method (numeric/brent.h).
// Where the sphere volume vbarP + B·vbarD is not positive the residual is NaN and the point
// counts as not found; NaN never enters the root finder. The walk counts its steps (adding
// 0.001 to B leaves B unchanged beyond about 1e13, so a walk by addition over a B range to 1e30
// would never end) and polls the keyboard: a key ends the curves, the points left counting as
// not found.
#include "explorer/ebel_curves.h"

#include <cmath>
#include <vector>

#include "numeric/brent.h"
#include "numeric/constants.h"
#include "numeric/regrid.h"

namespace {

constexpr double kEbelWalkStep = 0.001;       // g/g
constexpr double kEbelRootTol = 1e-6;         // g/g
constexpr double kEbelZbrentEps = 3e-8;       // machine precision of the classic formulation
constexpr int kEbelZbrentMaxIter = 200;
constexpr double kEbelSvedbergPoise = 1e15;   // 10^13 (S) × 100 (cP to poise)

}  // namespace

bool EbelSphereOf(double M, double vbarP, double vbarD, double B, double eta, double rho,
                  double kP, double kD, double ff0, EbelSphere* out) {
  const double volume = vbarP + B * vbarD;
  if (!(volume > 0)) return false;
  const double pi = _PI_, NA = _AVOGADRO_;
  EbelSphere s;
  s.Mb = M * B * (kD - rho * vbarD) + M * (kP - rho * vbarP);
  s.R = std::cbrt(3 * M * volume / (4 * pi * NA));
  s.s = kEbelSvedbergPoise * s.Mb / (6 * pi * NA * eta * ff0 * s.R);
  *out = s;
  return true;
}

double EbelCurveModel::BV_VbarResidual(double B) const {
  EbelSphere s;
  if (!EbelSphereOf(BV_MPROT, BV_VBARP, BV_X, B, BV_ETA, BV_RHO, BV_MDMHP, BV_MDMHD, BV_FF0HYP,
                    &s))
    return std::nan("");
  return BV_S - s.s;
}

double EbelCurveModel::BVzbrent(double x1, double x2, double tol) {
  ++zbrentCalls;
  BrentSettings set;
  set.tol = tol;
  set.eps = kEbelZbrentEps;
  set.maxIterations = kEbelZbrentMaxIter;
  BrentOutcome outcome;
  auto residual = [this](double B) { return BV_VbarResidual(B); };
  const double root =
      BrentIterate(residual, x1, x2, residual(x1), residual(x2), set, &outcome);
  if (outcome == BrentOutcome::Converged) return root;
  ++zbrentFailures;
  return 0;
}

bool EbelCurveModel::Stopped() {
  if (++steps_ >= kEbelPollSteps) {
    steps_ = 0;
    if (poll) poll();
  }
  return stop && stop->load(std::memory_order_relaxed);
}

float EbelCurveModel::ImplicitBVbarFun(float vbar, bool* found, float Bmin, float Bmax,
                                       float Bstart) {
  *found = false;
  BV_X = vbar;
  const double r0 = BV_VbarResidual(Bstart);
  if (std::isnan(r0)) return 0;
  if (r0 == 0) {
    *found = true;
    return Bstart;
  }
  // The walk's points are Bstart + k·step, so that it ends at any range (B + step leaves B
  // unchanged beyond about 1e13).
  const auto at = [&](long k) { return double(Bstart) + double(k) * kEbelWalkStep; };
  long k = 1;
  double before = Bstart, B = at(k), r = BV_VbarResidual(B);
  if (std::isnan(r)) return 0;
  if (r == 0) {
    *found = true;
    return float(B);
  }
  while (r0 * r > 0) {  // upward
    if (Stopped()) return 0;
    before = B;
    B = at(++k);
    r = BV_VbarResidual(B);
    if (std::isnan(r)) return 0;
    if (r == 0) {
      *found = true;
      return float(B);
    }
    if (B > Bmax) break;
  }
  while (r0 * r > 0) {  // downward, from where the upward walk stopped
    if (Stopped()) return 0;
    before = B;
    B = at(--k);
    r = BV_VbarResidual(B);
    if (std::isnan(r)) return 0;
    if (r == 0) {
      *found = true;
      return float(B);
    }
    if (B < Bmin) break;
  }
  if (r0 * r > 0) return 0;
  const double root = BVzbrent(B, before, kEbelRootTol);
  const float range = BV_BPLOTMAX - BV_BPLOTMIN;
  if (root > Bmax) return BV_BPLOTMAX + 0.01f * range;
  if (root < Bmin) return BV_BPLOTMIN - 0.01f * range;
  *found = true;
  return float(root);
}

void EbelCurveModel::SolveCurve(int n, const float* vvec, float* out) {
  float start = 0;
  for (int i = 1; i <= n; ++i) {
    bool found = false;
    out[i] = Stopped() ? 0 : ImplicitBVbarFun(vvec[i], &found, BV_BPLOTMIN, BV_BPLOTMAX, start);
    if (found) start = out[i];
  }
}

void EbelCurveModel::CalculateBVCurve(float ff0, int curve, int n, const float* vvec,
                                      float* out) {
  BV_FF0HYP = ff0;
  const bool h2o = curve < 2, lower = curve % 2 == 0;
  BV_ETA = h2o ? BV_ETAH : BV_ETAD;
  BV_RHO = h2o ? BV_RHOH : BV_RHOD;
  BV_MDMHP = h2o ? BV_MDMHPH : BV_MDMHPD;
  BV_MDMHD = h2o ? BV_MDMHDH : BV_MDMHDD;
  BV_S = h2o ? (lower ? BV_SMINH : BV_SMAXH) : (lower ? BV_SMIND : BV_SMAXD);
  SolveCurve(n, vvec, out);
}

void EbelCurveModel::CalculateBVCurves(float ff0, int n, const float* vvec, float* sminH,
                                       float* smaxH, float* sminD, float* smaxD) {
  float* const out[4] = {sminH, smaxH, sminD, smaxD};
  for (int c = 0; c < 4; ++c) CalculateBVCurve(ff0, c, n, vvec, out[c]);
}

bool EbelCurveModel::PointReport(float vbar, float B, float ff0, EbelSphere* h2o,
                                 EbelSphere* d2o) const {
  return EbelSphereOf(BV_MPROT, BV_VBARP, vbar, B, BV_ETAH, BV_RHOH, BV_MDMHPH, BV_MDMHDH, ff0,
                      h2o) &&
         EbelSphereOf(BV_MPROT, BV_VBARP, vbar, B, BV_ETAD, BV_RHOD, BV_MDMHPD, BV_MDMHDD, ff0,
                      d2o);
}

bool FirstIntersectionInRangeTwoVectorsCommonX(int n, const float* x, const float* y1,
                                               const float* y2, float* xout, float* yout,
                                               float lo, float hi) {
  auto inside = [&](int i) { return lo < y1[i] && y1[i] < hi && lo < y2[i] && y2[i] < hi; };
  int i0 = 1;
  while (i0 <= n && !inside(i0)) ++i0;
  if (i0 > n) return false;
  const float d0 = y2[i0] - y1[i0];
  if (d0 == 0) {
    *xout = x[i0];
    *yout = y1[i0];
    return true;
  }
  for (int i = i0 + 1; i <= n; ++i) {
    if (!inside(i) || (y2[i] - y1[i]) * d0 > 0) continue;
    const float dx = x[i] - x[i - 1];
    const float D = dx * ((y1[i] - y1[i - 1]) - (y2[i] - y2[i - 1]));
    const float t = D == 0 ? 0.5f : dx * (y2[i - 1] - y1[i - 1]) / D;
    *xout = x[i - 1] + t * dx;
    *yout = y1[i - 1] + t * (y1[i] - y1[i - 1]);
    return true;
  }
  return false;
}

bool EbelPolygon(int n, const float* vvec, const float* sminH, const float* smaxH,
                 const float* sminD, const float* smaxD, float lo, float hi, int K, float* polyv,
                 float* polyB) {
  const int total = 4 * K + 1;
  // Sides in outline order: lower H2O, lower D2O, upper H2O, upper D2O; each between its
  // crossings with the two curves of the other solvent.
  const float* own[4] = {sminH, sminD, smaxH, smaxD};
  const float* other[4][2] = {{sminD, smaxD}, {sminH, smaxH}, {sminD, smaxD}, {sminH, smaxH}};
  std::vector<float> sv[4], sb[4];
  for (int s = 0; s < 4; ++s) {
    float v1, v2, b;
    if (!FirstIntersectionInRangeTwoVectorsCommonX(n, vvec, own[s], other[s][0], &v1, &b, lo,
                                                   hi) ||
        !FirstIntersectionInRangeTwoVectorsCommonX(n, vvec, own[s], other[s][1], &v2, &b, lo,
                                                   hi)) {
      for (int k = 1; k <= total; ++k) polyv[k] = polyB[k] = 0;
      return false;
    }
    const float va = v1 <= v2 ? v1 : v2, vb = v1 <= v2 ? v2 : v1;
    sv[s].assign(K + 1, 0);
    sb[s].assign(K + 1, 0);
    for (int k = 1; k <= K; ++k) sv[s][k] = va + (vb - va) * float(k - 1) / float(K - 1);
    O1LinearMapToNewGrid(K, sv[s].data(), sb[s].data(), n, vvec, own[s]);
  }
  int p = 0;
  for (int k = 1; k <= K; ++k) {
    ++p;
    polyv[p] = sv[0][k];
    polyB[p] = sb[0][k];
  }
  for (int s = 1; s < 4; ++s) {
    const float last = polyv[p];
    const bool descending = (sv[s][K] - last) <= std::fabs(sv[s][1] - last);
    for (int k = 1; k <= K; ++k) {
      const int q = descending ? K + 1 - k : k;
      ++p;
      polyv[p] = sv[s][q];
      polyB[p] = sb[s][q];
    }
  }
  polyv[total] = polyv[1];
  polyB[total] = polyB[1];
  return true;
}
