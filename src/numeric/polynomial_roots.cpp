// Jenkins-Traub three-stage algorithm for polynomials with real coefficients (RPOLY, algorithm
// 493 of ACM Transactions on Mathematical Software), in its usual C translation: machine constants
// eta = 2.22e-16, infin = 3.4e38, smalno = 1.2e-38, radix 2; shifts rotated by 94 degrees; 20
// shifts of 20 x (attempt) fixed-shift steps; 20 quadratic and 10 linear iteration steps.
// The working state lives in one object per call, not in program-wide variables (reentrant, and the
// one-letter names stay private); the work vectors sit on the stack up to kStackDegree (cubic roots
// may be wanted per grid point); a polynomial left with nothing but zeros at the origin returns its
// degree (they are all found) rather than -1; a negative degree or a non-finite coefficient returns
// -1 (the bound iteration would not end on NaN); the stage-two choice of iteration uses the
// published condition spass and (not vpass or tss < tvv).
#include "numeric/polynomial_roots.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kBase = 2.0;
constexpr double kEta = 2.22e-16;
constexpr double kInfin = 3.4e38;
constexpr double kSmalno = 1.2e-38;
constexpr double kRotationDegrees = 94.0;
constexpr double kRadiansPerDegree = 0.017453293;
constexpr int kMaxShifts = 20;
constexpr int kFixedShiftStepsPerAttempt = 20;
constexpr int kMaxQuadraticSteps = 20;
constexpr int kMaxLinearSteps = 10;
constexpr int kStackDegree = 16;
constexpr double kRealRootImagLimit = 1e-12;

// Roots of a z^2 + b1 z + c: the smaller in (sr, si), the larger in (lr, li).
void quad(double a, double b1, double c, double* sr, double* si, double* lr, double* li) {
  if (a == 0.0) {
    *sr = b1 != 0.0 ? -c / b1 : 0.0;
    *lr = 0.0;
    *si = *li = 0.0;
    return;
  }
  if (c == 0.0) {
    *sr = 0.0;
    *lr = -b1 / a;
    *si = *li = 0.0;
    return;
  }
  // Discriminant, avoiding overflow.
  const double b = b1 / 2.0;
  double d, e;
  if (std::fabs(b) < std::fabs(c)) {
    e = c < 0.0 ? -a : a;
    e = b * (b / std::fabs(c)) - e;
    d = std::sqrt(std::fabs(e)) * std::sqrt(std::fabs(c));
  } else {
    e = 1.0 - (a / b) * (c / b);
    d = std::sqrt(std::fabs(e)) * std::fabs(b);
  }
  if (e < 0.0) {  // complex conjugate zeros
    *sr = -b / a;
    *lr = *sr;
    *si = std::fabs(d / a);
    *li = -*si;
  } else {  // real zeros; the smaller from the product c / a
    if (b >= 0.0) d = -d;
    *lr = (-b + d) / a;
    *sr = *lr != 0.0 ? (c / *lr) / a : 0.0;
    *si = *li = 0.0;
  }
}

// Divides p[0..nn] by the quadratic 1, u, v: quotient in q, remainder in a, b.
void quadsd(int nn, double u, double v, const double* p, double* q, double* a, double* b) {
  *b = p[0];
  q[0] = *b;
  *a = p[1] - *b * u;
  q[1] = *a;
  for (int i = 2; i <= nn; ++i) {
    const double c = p[i] - *a * u - v * *b;
    q[i] = c;
    *b = *a;
    *a = c;
  }
}

// Working state of one rpoly call: the polynomial p of degree n, its quotient qp, the current
// K polynomial k with its quotient qk and saved copy svk, the shift (sr, si), the quadratic
// factor 1, u, v, the scalars of calcsc and the zeros found by the last stage.
struct Rpoly {
  double *p, *qp, *k, *qk, *svk;
  double sr = 0, si = 0, u = 0, v = 0;
  double a = 0, b = 0, c = 0, d = 0, a1 = 0, a3 = 0, a7 = 0, e = 0, f = 0, g = 0, h = 0;
  double szr = 0, szi = 0, lzr = 0, lzi = 0;
  const double eta = kEta, are = kEta, mre = kEta;
  int n = 0;

  void fxshfr(int l2, int* nz);
  void quadit(double uu, double vv, int* nz);
  void realit(double* sss, int* nz, int* iflag);
  void calcsc(int* type);
  void nextk(int type);
  void newest(int type, double* uu, double* vv);
  int Solve(const double* op, int degree, double* zeror, double* zeroi, double* temp, double* pt);
};

// Scalars for the next K polynomial and the new quadratic. type 3: the quadratic is almost a
// factor of k; type 1: formulas divided by c; type 2: divided by d.
void Rpoly::calcsc(int* type) {
  quadsd(n - 1, u, v, k, qk, &c, &d);
  if (std::fabs(c) <= std::fabs(k[n - 1]) * 100.0 * eta &&
      std::fabs(d) <= std::fabs(k[n - 2]) * 100.0 * eta) {
    *type = 3;
    return;
  }
  if (std::fabs(d) < std::fabs(c)) {
    *type = 1;
    e = a / c;
    f = d / c;
    g = u * e;
    h = v * b;
    a3 = a * e + (h / c + g) * b;
    a1 = b - a * (d / c);
    a7 = a + g * d + h * f;
    return;
  }
  *type = 2;
  e = a / d;
  f = c / d;
  g = u * b;
  h = v * b;
  a3 = (a + g) * e + h * (b / d);
  a1 = b * f - a;
  a7 = (f + u) * a + h;
}

void Rpoly::nextk(int type) {
  if (type == 3) {  // unscaled recurrence
    k[0] = k[1] = 0.0;
    for (int i = 2; i < n; ++i) k[i] = qk[i - 2];
    return;
  }
  const double temp = type == 1 ? b : a;
  if (std::fabs(a1) <= std::fabs(temp) * eta * 10.0) {  // a1 nearly 0: special form
    k[0] = 0.0;
    k[1] = -a7 * qp[0];
    for (int i = 2; i < n; ++i) k[i] = a3 * qk[i - 2] - a7 * qp[i - 1];
    return;
  }
  a7 /= a1;  // scaled recurrence
  a3 /= a1;
  k[0] = qp[0];
  k[1] = qp[1] - a7 * qp[0];
  for (int i = 2; i < n; ++i) k[i] = a3 * qk[i - 2] - a7 * qp[i - 1] + qp[i];
}

void Rpoly::newest(int type, double* uu, double* vv) {
  if (type == 3) {
    *uu = *vv = 0.0;
    return;
  }
  double a4, a5;
  if (type == 2) {
    a4 = (a + g) * f + h;
    a5 = (f + u) * c + v * d;
  } else {
    a4 = a + u * b + h * f;
    a5 = c + (u + v * f) * d;
  }
  const double b1 = -k[n - 1] / p[n];
  const double b2 = -(k[n - 2] + b1 * p[n - 1]) / p[n];
  const double c1 = v * b2 * a1;
  const double c2 = b1 * a7;
  const double c3 = b1 * b1 * a3;
  const double c4 = c1 - c2 - c3;
  const double temp = a5 + b1 * a4 - c4;
  if (temp == 0.0) {
    *uu = *vv = 0.0;
    return;
  }
  *uu = u - (u * (c3 + c2) + v * (b1 * a1 + b2 * a7)) / temp;
  *vv = v * (1.0 + c4 / temp);
}

// Variable-shift iteration for a quadratic factor, from 1, uu, vv; *nz = 2 on convergence.
void Rpoly::quadit(double uu, double vv, int* nz) {
  *nz = 0;
  bool tried = false;
  u = uu;
  v = vv;
  int j = 0;
  double omp = 0.0, relstp = 0.0;
  for (;;) {
    quad(1.0, u, v, &szr, &szi, &lzr, &lzi);
    // Real zeros that are neither close to multiple nor of nearly equal size and opposite sign.
    if (std::fabs(std::fabs(szr) - std::fabs(lzr)) > 0.01 * std::fabs(lzr)) return;
    quadsd(n, u, v, p, qp, &a, &b);
    const double mp = std::fabs(a - szr * b) + std::fabs(szi * b);
    // A rigorous bound on the rounding error in evaluating p.
    const double zm = std::sqrt(std::fabs(v));
    double ee = 2.0 * std::fabs(qp[0]);
    const double t = -szr * b;
    for (int i = 1; i < n; ++i) ee = ee * zm + std::fabs(qp[i]);
    ee = ee * zm + std::fabs(a + t);
    ee *= 5.0 * mre + 4.0 * are;
    ee = ee - (5.0 * mre + 2.0 * are) * (std::fabs(a + t) + std::fabs(b) * zm) +
         2.0 * are * std::fabs(t);
    if (mp <= 20.0 * ee) {
      *nz = 2;
      return;
    }
    if (++j > kMaxQuadraticSteps) return;
    if (j >= 2 && !(relstp > 0.01 || mp < omp || tried)) {
      // A cluster seems to stall the convergence: five fixed-shift steps close to it.
      if (relstp < eta) relstp = eta;
      relstp = std::sqrt(relstp);
      u = u - u * relstp;
      v = v + v * relstp;
      quadsd(n, u, v, p, qp, &a, &b);
      int type;
      for (int i = 0; i < 5; ++i) {
        calcsc(&type);
        nextk(type);
      }
      tried = true;
      j = 0;
    }
    omp = mp;
    int type;
    calcsc(&type);
    nextk(type);
    calcsc(&type);
    double ui, vi;
    newest(type, &ui, &vi);
    if (vi == 0.0) return;  // not converging
    relstp = std::fabs((vi - v) / vi);
    u = ui;
    v = vi;
  }
}

// Variable-shift iteration for a real zero from *sss; *nz = 1 on convergence, *iflag = 1 (with
// *sss the last iterate) when a cluster of zeros near the real axis calls for the quadratic one.
void Rpoly::realit(double* sss, int* nz, int* iflag) {
  *nz = 0;
  double s = *sss;
  *iflag = 0;
  int j = 0;
  double omp = 0.0, t = 0.0;
  for (;;) {
    double pv = p[0];
    qp[0] = pv;
    for (int i = 1; i <= n; ++i) {
      pv = pv * s + p[i];
      qp[i] = pv;
    }
    const double mp = std::fabs(pv);
    // A rigorous bound on the error in evaluating p.
    const double ms = std::fabs(s);
    double ee = (mre / (are + mre)) * std::fabs(qp[0]);
    for (int i = 1; i <= n; ++i) ee = ee * ms + std::fabs(qp[i]);
    if (mp <= 20.0 * ((are + mre) * ee - mre * mp)) {
      *nz = 1;
      szr = s;
      szi = 0.0;
      return;
    }
    if (++j > kMaxLinearSteps) return;
    if (j >= 2 && !(std::fabs(t) > 0.001 * std::fabs(s - t) || mp <= omp)) {
      *iflag = 1;
      *sss = s;
      return;
    }
    omp = mp;
    // t, the next K polynomial and the new iterate.
    double kv = k[0];
    qk[0] = kv;
    for (int i = 1; i < n; ++i) {
      kv = kv * s + k[i];
      qk[i] = kv;
    }
    if (std::fabs(kv) <= std::fabs(k[n - 1]) * 10.0 * eta) {  // unscaled form
      k[0] = 0.0;
      for (int i = 1; i < n; ++i) k[i] = qk[i - 1];
    } else {  // scaled form
      t = -pv / kv;
      k[0] = qp[0];
      for (int i = 1; i < n; ++i) k[i] = t * qk[i - 1] + qp[i];
    }
    kv = k[0];
    for (int i = 1; i < n; ++i) kv = kv * s + k[i];
    t = 0.0;
    if (std::fabs(kv) > std::fabs(k[n - 1]) * 10.0 * eta) t = -pv / kv;
    s += t;
  }
}

// Fixed-shift stage of l2 steps; moves on to the quadratic or linear iteration once the v or s
// sequence converges. *nz = the number of zeros found (0, 1 or 2).
void Rpoly::fxshfr(int l2, int* nz) {
  *nz = 0;
  double betav = 0.25, betas = 0.25;
  double oss = sr, ovv = v, otv = 0.0, ots = 0.0;
  int type;
  quadsd(n, u, v, p, qp, &a, &b);
  calcsc(&type);
  for (int j = 0; j < l2; ++j) {
    double ui, vi;
    nextk(type);
    calcsc(&type);
    newest(type, &ui, &vi);
    const double vv = vi;
    const double ss = k[n - 1] != 0.0 ? -p[n] / k[n - 1] : 0.0;
    double tv = 1.0, ts = 1.0;
    if (j != 0 && type != 3) {
      // Relative convergence measures of the s and v sequences; when decreasing, the product
      // of the two most recent.
      if (vv != 0.0) tv = std::fabs((vv - ovv) / vv);
      if (ss != 0.0) ts = std::fabs((ss - oss) / ss);
      const double tvv = tv < otv ? tv * otv : 1.0;
      const double tss = ts < ots ? ts * ots : 1.0;
      const bool vpass = tvv < betav;
      const bool spass = tss < betas;
      if (spass || vpass) {
        const double svu = u, svv = v;
        for (int i = 0; i < n; ++i) svk[i] = k[i];
        double s = ss;
        bool vtry = false, stry = false;
        // Iterate on the fastest converging sequence; on failure try the other one, then restore.
        enum class Next { Quadratic, Linear, Restore } next =
            spass && (!vpass || tss < tvv) ? Next::Linear : Next::Quadratic;
        for (;;) {
          if (next == Next::Quadratic) {
            quadit(ui, vi, nz);
            if (*nz > 0) return;
            vtry = true;
            betav *= 0.25;
            if (stry || !spass) {
              next = Next::Restore;
            } else {
              for (int i = 0; i < n; ++i) k[i] = svk[i];
              next = Next::Linear;
            }
          } else if (next == Next::Linear) {
            int iflag;
            realit(&s, nz, &iflag);
            if (*nz > 0) return;
            stry = true;
            betas *= 0.25;
            if (iflag == 0) {
              next = Next::Restore;
            } else {  // almost a double real zero: try the quadratic iteration
              ui = -(s + s);
              vi = s * s;
              next = Next::Quadratic;
            }
          } else {
            u = svu;
            v = svv;
            for (int i = 0; i < n; ++i) k[i] = svk[i];
            if (vpass && !vtry) {
              next = Next::Quadratic;
            } else {
              break;
            }
          }
        }
        // Recompute qp and the scalars to continue the fixed-shift stage.
        quadsd(n, u, v, p, qp, &a, &b);
        calcsc(&type);
      }
    }
    ovv = vv;
    oss = ss;
    otv = tv;
    ots = ts;
  }
}

int Rpoly::Solve(const double* op, int degree, double* zeror, double* zeroi, double* temp,
                 double* pt) {
  const double lo = kSmalno / kEta;
  double xx = std::sqrt(0.5), yy = -xx;
  const double rot = kRotationDegrees * kRadiansPerDegree;
  const double cosr = std::cos(rot), sinr = std::sin(rot);

  n = degree;
  while (n > 0 && op[n] == 0.0) {  // zeros at the origin
    zeror[degree - n] = 0.0;
    zeroi[degree - n] = 0.0;
    --n;
  }
  for (int i = 0; i <= n; ++i) p[i] = op[i];

  for (;;) {  // one zero or one pair per pass
    if (n < 1) return degree;
    if (n == 1) {
      zeror[degree - 1] = -p[1] / p[0];
      zeroi[degree - 1] = 0.0;
      return degree;
    }
    if (n == 2) {
      quad(p[0], p[1], p[2], &zeror[degree - 2], &zeroi[degree - 2], &zeror[degree - 1],
           &zeroi[degree - 1]);
      return degree;
    }
    // Scale by a power of the radix when coefficients are very large or very small.
    double max = 0.0, min = kInfin;
    for (int i = 0; i <= n; ++i) {
      const double x = std::fabs(p[i]);
      if (x > max) max = x;
      if (x != 0.0 && x < min) min = x;
    }
    double sc = lo / min;
    const bool scale = sc > 1.0 ? kInfin / sc >= max : max >= 10.0;
    if (scale) {
      if (sc == 0.0) sc = kSmalno;
      const int l = int(std::log(sc) / std::log(kBase) + 0.5);
      const double factor = std::pow(kBase, l);
      if (factor != 1.0)
        for (int i = 0; i <= n; ++i) p[i] *= factor;
    }
    // Lower bound on the moduli of the zeros: the positive root of the Cauchy polynomial.
    for (int i = 0; i <= n; ++i) pt[i] = std::fabs(p[i]);
    pt[n] = -pt[n];
    double x = std::exp((std::log(-pt[n]) - std::log(pt[0])) / double(n));
    if (pt[n - 1] != 0.0) {  // a Newton step at the origin, when better
      const double xm = -pt[n] / pt[n - 1];
      if (xm < x) x = xm;
    }
    for (;;) {  // chop the interval (0, x) until ff <= 0
      const double xm = x * 0.1;
      double ff = pt[0];
      for (int i = 1; i <= n; ++i) ff = ff * xm + pt[i];
      if (ff <= 0.0) break;
      x = xm;
    }
    double dx = x;
    while (std::fabs(dx / x) > 0.005) {  // Newton to two decimal places
      double ff = pt[0], df = ff;
      for (int i = 1; i < n; ++i) {
        ff = ff * x + pt[i];
        df = df * x + ff;
      }
      ff = ff * x + pt[n];
      dx = ff / df;
      x -= dx;
    }
    const double bnd = x;

    // The scaled derivative as the first K polynomial, then five steps without shift.
    const int nm1 = n - 1;
    for (int i = 1; i < n; ++i) k[i] = double(n - i) * p[i] / double(n);
    k[0] = p[0];
    const double aa = p[n], bb = p[n - 1];
    bool zerok = k[n - 1] == 0.0;
    for (int jj = 0; jj < 5; ++jj) {
      const double cc = k[n - 1];
      if (!zerok) {
        const double t = -aa / cc;
        for (int i = 0; i < nm1; ++i) {
          const int j = n - i - 1;
          k[j] = t * k[j - 1] + p[j];
        }
        k[0] = p[0];
        zerok = std::fabs(k[n - 1]) <= std::fabs(bb) * eta * 10.0;
      } else {
        for (int i = 0; i < nm1; ++i) {
          const int j = n - i - 1;
          k[j] = k[j - 1];
        }
        k[0] = 0.0;
        zerok = k[n - 1] == 0.0;
      }
    }
    for (int i = 0; i < n; ++i) temp[i] = k[i];  // kept for restarts with new shifts

    // Each attempt: a double shift to the point of modulus bnd whose argument is rotated by 94
    // degrees from the previous one.
    int nz = 0;
    for (int cnt = 0; cnt < kMaxShifts; ++cnt) {
      const double xxx = cosr * xx - sinr * yy;
      yy = sinr * xx + cosr * yy;
      xx = xxx;
      sr = bnd * xx;
      si = bnd * yy;
      u = -2.0 * sr;
      v = bnd;
      fxshfr(kFixedShiftStepsPerAttempt * (cnt + 1), &nz);
      if (nz != 0) break;
      for (int i = 0; i < n; ++i) k[i] = temp[i];
    }
    if (nz == 0) return degree - n;  // no convergence with 20 shifts
    // Store the zero or zeros and deflate.
    const int j = degree - n;
    zeror[j] = szr;
    zeroi[j] = szi;
    n -= nz;
    for (int i = 0; i <= n; ++i) p[i] = qp[i];
    if (nz != 1) {
      zeror[j + 1] = lzr;
      zeroi[j + 1] = lzi;
    }
  }
}

}  // namespace

int rpoly(const double* op, int degree, double* zeror, double* zeroi) {
  if (degree < 0 || op[0] == 0.0) return -1;
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(op[i])) return -1;
  // Seven work vectors of degree + 1 values: p, qp, k, qk, svk, temp, pt.
  constexpr int kVectors = 7;
  double stack[kVectors * (kStackDegree + 1)];
  std::vector<double> heap;
  double* work = stack;
  const size_t len = size_t(degree) + 1;
  if (degree > kStackDegree) {
    heap.resize(kVectors * len);
    work = heap.data();
  }
  Rpoly r;
  r.p = work;
  r.qp = work + len;
  r.k = work + 2 * len;
  r.qk = work + 3 * len;
  r.svk = work + 4 * len;
  return r.Solve(op, degree, zeror, zeroi, work + 5 * len, work + 6 * len);
}

int realcubroot(double a0, double a1, double a2, double a3, double* res, int* nres) {
  double cubinput[4];  // coefficients, highest power first
  int degree;
  if (a3 != 0.0) {
    degree = 3;
    cubinput[0] = a3, cubinput[1] = a2, cubinput[2] = a1, cubinput[3] = a0;
  } else if (a2 != 0.0) {
    degree = 2;
    cubinput[0] = a2, cubinput[1] = a1, cubinput[2] = a0;
  } else if (a1 != 0.0) {
    degree = 1;
    cubinput[0] = a1, cubinput[1] = a0;
  } else {
    return 0;
  }
  double cuboutputre[4], cuboutputim[4];
  const int cuboutputn = rpoly(cubinput, degree, cuboutputre, cuboutputim);
  int nrealcubroots = 0;
  for (int i = 0; i < cuboutputn; ++i)
    if (std::fabs(cuboutputim[i]) < kRealRootImagLimit) res[++nrealcubroots] = cuboutputre[i];
  *nres = nrealcubroots;
  return nrealcubroots;
}

