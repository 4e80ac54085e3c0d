// Gilbert-Jenkins theory of the reaction boundary of A + B <-> AB (and AB + B <-> ABB): the
// characteristic of the constituent conservation laws is followed from the loading composition
// in 1000 equal steps of the total of B (dimensionless concentrations, K = 1), until A or B is
// used up; the boundary's velocity is the signal-weighted mean of the characteristic velocity
// over the path, its amplitude the material it removed from the plateau.
// Where the root of the characteristic divides by α = 0 it takes the limit −γ/β when β < 0 and
// otherwise ends the path (m unbounded, v its limit ∂J_A/∂a / ∂A/∂a); an interval without change of
// velocity writes the gradient 0; a path without signal increments reports the last characteristic
// velocity as swfast; the boundary files are written through a temporary name.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "isotherm/reaction_boundary_kernels.h"
#include "isotherm/state.h"
#include "massaction/abc.h"
#include "massaction/multisite.h"
#include "platform/files.h"
#include "shell/state.h"

namespace {

constexpr int kSteps = 1000;
constexpr double kFloor = 1e-10;  // dimensionless concentrations below this are not speciated

struct Velocities {
  double w = 0, y = 0, z1 = 0, z2 = 0;  // free A, free B, AB, ABB
};

struct Characteristic {
  double m = 0, v = 0, R = 0;
  bool unbounded = false;  // the path cannot go on from here
};

// The characteristic at free a, b with K = 1 and L = Ka2/Ka1 (0 for the 1:1 model).
Characteristic At(double a, double b, double L, const Velocities& vel) {
  const double Aa = 1 + b + L * b * b, Ab = a + 2 * L * a * b;
  const double Ba = b + 2 * L * b * b, Bb = 1 + a + 4 * L * a * b;
  const double JAa = vel.w + vel.z1 * b + vel.z2 * L * b * b;
  const double JAb = vel.z1 * a + 2 * vel.z2 * L * a * b;
  const double JBa = vel.z1 * b + 2 * vel.z2 * L * b * b;
  const double JBb = vel.y + vel.z1 * a + 4 * vel.z2 * L * a * b;
  const double alpha = JAa * Ba - JBa * Aa;
  const double beta = JAa * Bb + JAb * Ba - JBa * Ab - JBb * Aa;
  const double gamma = JAb * Bb - JBb * Ab;
  Characteristic c;
  if (alpha == 0) {
    if (!(beta < 0)) {
      c.unbounded = true;
      c.v = JAa / Aa;
      c.R = Aa / Ba;
      return c;
    }
    c.m = -gamma / beta;
  } else {
    const double D = std::fmax(beta * beta - 4 * alpha * gamma, 0.0);
    c.m = -(beta + std::sqrt(D)) / (2 * alpha);
  }
  c.v = (JAa * c.m + JAb) / (Aa * c.m + Ab);
  c.R = (Aa * c.m + Ab) / (Ba * c.m + Bb);
  return c;
}

struct PathPoint {
  double a = 0, b = 0, ab = 0, abb = 0, v = 0;
};

struct Path {
  std::array<PathPoint, kSteps + 2> p;  // 1-based: points 1..N
  int N = 0;
};

void Speciate(bool twoSites, double L, double A, double B, PathPoint* pt) {
  double n1, n2, n3, n4;
  if (twoSites)
    MassConservationABB({.ctota = A, .ctotb = B, .Ka = 1.0, .Ka2 = L},
                        {.ca = &pt->a, .cb = &pt->b, .cab = &pt->ab, .cabb = &pt->abb, .na = &n1,
                         .nb = &n2, .nc = &n3, .nabb = &n4});
  else
    MassConservationABC({.ctota = A, .ctotb = B, .Ka = 1.0},
                        {.ca = &pt->a, .cb = &pt->b, .cab = &pt->ab, .na = &n1, .nb = &n2,
                         .nc = &n3});
}

void Integrate(bool twoSites, double L, const Velocities& vel, double A0, double B0, Path* path) {
  PathPoint start;
  Speciate(twoSites, L, A0, B0, &start);
  Characteristic ch = At(start.a, start.b, L, vel);
  start.v = ch.v;
  path->p[1] = start;
  path->N = 1;
  const double dB = -B0 / kSteps;
  double A = A0, B = B0;
  for (int i = 1; i <= kSteps && !ch.unbounded; ++i) {
    double step = dB;
    bool last = false;
    if (A + ch.R * step < 0) {
      step = -A / ch.R;
      last = true;
    }
    A = last ? 0.0 : A + ch.R * step;
    B += step;
    PathPoint pt;
    if (A > kFloor && B > kFloor) {
      Speciate(twoSites, L, A, B, &pt);
    } else {
      pt.a = A;
      pt.b = B;
    }
    if (twoSites ? pt.a <= 0 : pt.a == 0) pt.a = kFloor;
    if (twoSites ? pt.b <= 0 : pt.b == 0) pt.b = kFloor;
    ch = At(pt.a, pt.b, L, vel);
    pt.v = ch.v;
    path->p[i + 1] = pt;
    path->N = i + 1;
    if (last) break;
  }
}

struct Weights {
  double eA, eB;
};

double SignalIncrement(const PathPoint& p, const PathPoint& q, const Weights& e) {
  return e.eA * (q.a - p.a) + e.eB * (q.b - p.b) + (e.eA + e.eB) * (q.ab - p.ab) +
         (e.eA + 2 * e.eB) * (q.abb - p.abb);
}

struct GilbertResult {
  double swslow = 0, swfast = 0, ampslow = 0, ampfast = 0;
};

void WriteFile(const std::string& name, const char* format, const Path& path, double kscale,
               int column, double closeV, double closeAmount, const GilbertResult* r,
               const Weights& e) {
  platform::SafeFile out;
  FILE* f = out.Open(name);
  if (!f) {
    // Once per run or fit command: the kernel runs for every point of an evaluation.
    ErrorMessageOncePerCommand("\n\aAttention: could not open " + name);
    return;
  }
  const int N = path.N;
  auto mid = [&](int i) {
    const double dv = path.p[i + 1].v - path.p[i].v;
    return path.p[i].v + dv / 2;
  };
  if (N >= 2) std::fprintf(f, format, mid(1), 0.0);
  for (int i = 1; i < N; ++i) {
    const PathPoint &p = path.p[i], &q = path.p[i + 1];
    const double dv = q.v - p.v;
    double delta;
    if (column == 0)
      delta = SignalIncrement(p, q, e);
    else if (column == 1)
      delta = ((q.a - p.a) + (q.ab - p.ab) + (q.abb - p.abb)) * kscale;
    else
      delta = ((q.b - p.b) + (q.ab - p.ab) + 2 * (q.abb - p.abb)) * kscale;
    std::fprintf(f, format, mid(i), dv != 0 ? delta / dv : 0.0);
  }
  if (N >= 2) std::fprintf(f, format, mid(N - 1), 0.0);
  if (r) {
    std::fprintf(f, format, r->swslow, r->ampslow);
    std::fprintf(f, format, r->swfast, r->ampfast);
  } else {
    std::fprintf(f, format, closeV, closeAmount);
  }
  out.Commit();
}

void Gilbert(bool twoSites, Velocities vel, double Ka1, double Ka2, double eA, double eB,
             double Atot, double Btot, double* swslow, double* swfast, double* ampslow,
             double* ampfast) {
  if (!twoSites && vel.w < vel.y) {
    std::swap(vel.w, vel.y);
    std::swap(Atot, Btot);
    std::swap(eA, eB);
  }
  if (!(Atot > 0) || !(Btot > 0)) {
    *swslow = vel.y;
    *swfast = vel.w;
    *ampslow = Btot;
    *ampfast = Atot;
    return;
  }
  const double kscale = 1 / Ka1;
  const double A0 = Atot / kscale, B0 = Btot / kscale;
  const Weights e{eA * kscale, eB * kscale};
  const double L = twoSites ? Ka2 / Ka1 : 0.0;
  Path path;
  Integrate(twoSites, L, vel, A0, B0, &path);
  const int N = path.N;
  double sumS = 0, sumSv = 0;
  for (int i = 1; i < N; ++i) {
    const PathPoint &p = path.p[i], &q = path.p[i + 1];
    const double dS = SignalIncrement(p, q, e);
    sumS += dS;
    sumSv += dS * (p.v + (q.v - p.v) / 2);
  }
  GilbertResult r;
  r.swfast = sumS != 0 ? sumSv / sumS : path.p[N].v;
  const double freeA = path.p[N].a, freeB = path.p[N].b;
  r.ampfast = (A0 - freeA) * e.eA + (B0 - freeB) * e.eB;
  if (freeB > freeA) {
    r.swslow = vel.y;
    r.ampslow = freeB * e.eB;
  } else {
    r.swslow = vel.w;
    r.ampslow = freeA * e.eA;
  }
  *swslow = r.swslow;
  *swfast = r.swfast;
  *ampslow = r.ampslow;
  *ampfast = r.ampfast;
  if (bGilbertOutputToDisk) {
    const std::string n = std::to_string(GilbertFilenameCount) + ".dat";
    WriteFile(TEMPPATH + "Gilbert_" + n, "%f   %f\n", path, kscale, 0, 0, 0, &r, e);
    WriteFile(TEMPPATH + "Gilbert_A_" + n, "%f   %e\n", path, kscale, 1, vel.w, freeA * kscale,
              nullptr, e);
    WriteFile(TEMPPATH + "Gilbert_B_" + n, "%f   %e\n", path, kscale, 2, vel.y, freeB * kscale,
              nullptr, e);
  }
}

}  // namespace

bool CalculateGilbertABC(double velA, double velB, double velC, double Ka, double extincA,
                         double extincB, double matot, double mbtot, double* swslow, double* swfast,
                         double* ampslow, double* ampfast) {
  Gilbert(false, {velA, velB, velC, 0}, Ka, 0, extincA, extincB, matot, mbtot, swslow, swfast,
          ampslow, ampfast);
  return false;
}

bool CalculateGilbertABC2Site(double velA, double velB, double velAB, double velABB, double Ka1,
                              double Ka2, double extincA, double extincB, double matot,
                              double mbtot, double* swslow, double* swfast, double* ampslow,
                              double* ampfast) {
  Gilbert(true, {velA, velB, velAB, velABB}, Ka1, Ka2, extincA, extincB, matot, mbtot, swslow,
          swfast, ampslow, ampfast);
  return false;
}
