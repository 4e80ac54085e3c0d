// Co-sedimentation movie, particle model. Effective particle theory of a hetero-association:
// the reaction boundary carries free A, free B and complex in the ratio that makes both partners
// travel at one speed; a molecule's mean time in a state is proportional to its share of the
// boundary. A deterministic chain of B molecules realises those lifetimes; Gaussian scatter is
// used only to place the undisturbed molecules.
// The formulas divide by K, vab - vb, vab - va, ab, a + ab, b + ab and by the chain's visible
// count; a point where one of them vanishes, or where a value is not finite, is refused with its
// reason, so that no set is filled with infinities.
#include "explorer/ept_movie_model.h"

#include <cmath>
#include <limits>

#include "numeric/random.h"

namespace {

constexpr float kMovieLifetimeAB = 10;     // mean lifetime of a complex, movie time units
constexpr float kMovieFirstLineSep = 10;   // vertical spacing of the first chain's complexes
constexpr float kMovieVisibleTarget = 20;  // B particles per µM aimed at in one chain
constexpr float kMovieAcrossUnits = 50;    // x units the faster partner crosses while playing
constexpr double kMovieMaxUndisturbed = 1e7;  // more undisturbed molecules cannot be held

bool MovieRefuse(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

bool MovieFinite(std::initializer_list<double> v) {
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

}  // namespace

void PPMovieModel::Release() {
  for (auto* v : {&pBx, &pBy, &pBltimeleft, &pAx, &pAy, &pAltimeleft, &pABx, &pABy, &AundX,
                  &AundY, &BundX, &BundY})
    v->clear();
  piBstate.clear();
  piAstate.clear();
  nAAll = nABAll = nABused = nund = 0;
}

float PPMovieModel::CalculateBIniDist(float ltAB, float ltA, float ltB, float vertlinesep,
                                      float vvel) {
  if (pBx.size() < size_t(nB) + 1) {
    pBx.assign(nBAll + 1, 0);
    pBy.assign(nBAll + 1, 0);
    pBltimeleft.assign(nBAll + 1, 0);
    piBstate.assign(nBAll + 1, 0);
  }
  pBx[1] = 0;
  pBy[1] = PLOTYMAX - PLOTSYMBSIZE;
  piBstate[1] = 1;
  pBltimeleft[1] = ltAB;
  for (int i = 2; i <= nB; ++i) {
    const float tlp = pBltimeleft[i - 1];
    if (piBstate[i - 1] == 1) {
      const float T = tlp + ltA, X = tlp * vab + distA;
      if (T > ltB) {
        piBstate[i] = 1;
        pBltimeleft[i] = T - ltB;
        pBx[i] = pBx[i - 1] + X - distB - vab * pBltimeleft[i];
        pBy[i] = pBy[i - 1] - vertlinesep;
      } else {
        piBstate[i] = 0;
        pBltimeleft[i] = T;
        pBx[i] = pBx[i - 1] + X - vb * pBltimeleft[i];
        pBy[i] = pBy[i - 1] - (pBltimeleft[i] + ltA) * vvel;
      }
    } else {
      const float T = tlp + ltAB + ltA, X = tlp * vb + distAB + distA;
      int k = 2;
      while (piBstate[i - k] != 1) ++k;  // particle 1 is in a complex
      if (T > ltB) {
        piBstate[i] = 1;
        pBltimeleft[i] = T - ltB;
        pBx[i] = pBx[i - 1] + X - distB - vab * pBltimeleft[i];
        pBy[i] = pBy[i - k] - (k * ltA + ltB) * vvel;
      } else {
        piBstate[i] = 0;
        pBltimeleft[i] = T;
        pBx[i] = pBx[i - 1] + X - vb * pBltimeleft[i];
        pBy[i] = pBy[i - k] - (k * ltA + pBltimeleft[i]) * vvel;
      }
    }
  }
  int n = 0;
  double sx = 0;
  for (int i = 1; i <= nB; ++i)
    if (pBy[i] > 0 && pBy[i] <= PLOTYMAX) {
      ++n;
      sx += pBx[i];
    }
  startlinex = n > 0 ? float(sx / n) : 0.0f;
  return float(n);
}

void PPMovieModel::PlaceUndisturbed(std::vector<float>& x, std::vector<float>& y) {
  x.assign(nund + 1, 0);
  y.assign(nund + 1, 0);
  const int nx = int(std::floor(std::sqrt(double(nund))));
  const int ny = int(std::ceil(std::sqrt(double(nund))));
  const float dX = PLOTXMAX / float(nx + 1), dY = PLOTYMAX / float(ny + 1);
  int j = 0;
  for (int ix = 1; ix <= nx && j < nund; ++ix)
    for (int iy = 1; iy <= ny && j < nund; ++iy) {
      ++j;
      x[j] = ix * dX + gausdev(dX / 3);
      y[j] = iy * dY + gausdev(dY / 3);
    }
  for (++j; j <= nund; ++j) {
    x[j] = PLOTXMAX / 2 + gausdev(PLOTXMAX / 4);
    y[j] = PLOTYMAX / 2 + gausdev(PLOTYMAX / 4);
  }
  for (int i = 1; i <= nund; ++i)
    while (x[i] < 0 || x[i] > PLOTXMAX || y[i] < 0 || y[i] > PLOTYMAX) {
      x[i] = PLOTXMAX / 2 + gausdev(PLOTXMAX / 2);
      y[i] = PLOTYMAX / 2 + gausdev(PLOTYMAX / 2);
    }
}

void PPMovieModel::RebuildComplexes() {
  nABused = 0;
  for (int i = 1; i <= nBAll; ++i)
    if (piBstate[i] == 1) {
      ++nABused;
      pABx[nABused] = pBx[i];
      pABy[nABused] = pBy[i];
    }
}

bool PPMovieModel::SetPPMovieParams(std::string* why) {
  Release();
  const double A = movieAtot, B = movieBtot, K = movieK;
  va = movieva;
  vb = movievb;
  vab = movievab;
  if (!MovieFinite({A, B, K, va, vb, vab}) || !(A > 0) || !(B > 0))
    return MovieRefuse(why, "the totals and the sedimentation coefficients must be positive");
  if (!(K > 0)) return MovieRefuse(why, "the association constant is zero");
  if (vab == vb || vab == va)
    return MovieRefuse(why, "the complex sediments as fast as one of its partners");

  // Composition of the reaction boundary.
  const double D = K * K * A * A - 2 * K * K * A * B + 2 * K * A + K * K * B * B + 2 * K * B + 1;
  const double c = (1 + K * A + K * B - std::sqrt(D)) / (2 * K);
  const double a0 = A - c, b0 = B - c, ab0 = K * a0 * b0;
  const double dva = double(vab) - va, dvb = double(vab) - vb, dab = double(vb) - va;
  const double crit = A + dab * (1 + std::sqrt(1 + 4 * A * K * dvb / dva)) / (2 * K * dvb);
  double ra, rb, rab = ab0;
  // The branch and the flags compare the stored (float) values, so that a total of B set to the
  // stored Btotcrit lies exactly at it.
  const float Bf = float(B), critf = float(crit);
  if (Bf < critf) {
    rb = b0;
    ra = dvb * ab0 / (dab + K * a0 * dva);
  } else {
    ra = a0;
    rb = dva * ab0 / (K * b0 * dvb - dab);
  }
  if (!MovieFinite({D, c, crit, ra, rb}) || !(rab > 0) || !(ra + rab > 0) || !(rb + rab > 0) ||
      ra < 0 || rb < 0)
    return MovieRefuse(why, "the reaction boundary cannot be computed at this point");
  a = float(ra);
  b = float(rb);
  ab = float(rab);
  Btotcrit = float(crit);
  const double vB = (rb * vb + rab * vab) / (rb + rab), vA = (ra * va + rab * vab) / (ra + rab);
  vavgB = float(vB);
  vavgA = float(vA);
  vavgPP = vavgA;
  if (!(vB > 0)) return MovieRefuse(why, "the reaction boundary does not move");
  lifetimeAB = kMovieLifetimeAB;
  lifetimeB = float(kMovieLifetimeAB * rb / rab);
  lifetimeA = float(kMovieLifetimeAB * ra / rab);
  if (!(lifetimeA + lifetimeB > 0))
    return MovieRefuse(why, "the partners are never free at this point");
  distAB = vab * lifetimeAB;
  distB = vb * lifetimeB;
  distA = va * lifetimeA;
  totaltimeacross = float(kMovieAcrossUnits / vB / SPEEDFACT);
  undistA = Bf < critf ? 1 : 0;
  undistB = Bf > critf ? 1 : 0;

  // Vertical scale and the chain.
  pBx.assign(nBAll + 1, 0);
  pBy.assign(nBAll + 1, 0);
  pBltimeleft.assign(nBAll + 1, 0);
  piBstate.assign(nBAll + 1, 0);
  vertivel = kMovieFirstLineSep / (lifetimeA + lifetimeB);
  nvertvis = int(CalculateBIniDist(lifetimeAB, lifetimeA, lifetimeB, kMovieFirstLineSep, vertivel));
  if (nvertvis == 0) {
    Release();
    return MovieRefuse(why, "the particle chain does not fit the plot at this point");
  }
  float vertrescale = float(kMovieVisibleTarget * B / nvertvis);
  scaleCase = 0;
  if (nvertvis * vertrescale > kMovieVisibleTarget) {
    vertrescale /= 2;
    scaleCase = 1;
  } else if (nvertvis * vertrescale < kMovieVisibleTarget / 2) {
    vertrescale *= 2;
    scaleCase = -1;
  }
  const float vertlinesep = kMovieFirstLineSep / vertrescale;
  vertivel = vertlinesep / (lifetimeA + lifetimeB);
  CalculateBIniDist(lifetimeAB, lifetimeA, lifetimeB, vertlinesep, vertivel);

  // Copies of the chain.
  float hordist = 2 * (distAB + distA);
  if (scaleCase == 1) hordist /= 2;
  if (scaleCase == -1) hordist *= 2;
  for (int c2 = 2; c2 <= 10; ++c2) {
    const int t = c2 <= 5 ? c2 - 1 : -(c2 - 5);
    for (int i = 1; i <= nB; ++i) {
      const int j = (c2 - 1) * nB + i;
      if (j > nBAll) break;
      piBstate[j] = piBstate[i];
      pBltimeleft[j] = pBltimeleft[i];
      pBy[j] = pBy[i];
      pBx[j] = pBx[i] + t * hordist;
    }
  }

  // Undisturbed molecules of the partner in excess.
  double want = 0;
  if (undistA) {
    int nvis = 0;
    for (int i = 1; i <= nBAll; ++i)
      if (pBx[i] > 0 && pBx[i] <= PLOTXMAX && pBy[i] > 0 && pBy[i] <= PLOTYMAX && piBstate[i] == 1)
        ++nvis;
    want = std::ceil((A - ra - rab) * nvis / (ra + rab));
  } else if (undistB) {
    want = std::ceil((B - rb - rab) * nvertvis / (rb + rab));
  }
  if (!(want <= kMovieMaxUndisturbed)) {
    Release();
    return MovieRefuse(why, "too many undisturbed molecules at this point");
  }
  nund = want > 0 ? int(want) : 0;
  if (undistA) PlaceUndisturbed(AundX, AundY);
  if (undistB) PlaceUndisturbed(BundX, BundY);

  // A particles: one for each B particle that starts in a complex.
  nAAll = 0;
  for (int i = 1; i <= nBAll; ++i) nAAll += piBstate[i] == 1;
  pAx.assign(nAAll + 1, 0);
  pAy.assign(nAAll + 1, 0);
  pAltimeleft.assign(nAAll + 1, 0);
  piAstate.assign(nAAll + 1, 0);
  for (int i = 1, j = 0; i <= nBAll; ++i)
    if (piBstate[i] == 1) {
      ++j;
      pAx[j] = pBx[i];
      pAy[j] = pBy[i];
      pAltimeleft[j] = pBltimeleft[i];
      piAstate[j] = 1;
    }

  nABAll = nBAll;
  pABx.assign(nABAll + 1, 0);
  pABy.assign(nABAll + 1, 0);
  RebuildComplexes();
  Areflinex = Breflinex = ABreflinex = PPreflinex = startlinex;
  return true;
}

namespace {

// One particle's step of dt: a free molecule moves at vfree and vertically at vy per unit.
void MovieStepParticle(float& x, float& y, int& state, float& tl, float dt, float vab,
                       float vfree, float vy, float lifeFree, float lifeAB) {
  if (tl > dt) {
    tl -= dt;
    if (state == 1) {
      x += vab * dt;
    } else {
      x += vfree * dt;
      y += vy * dt;
    }
    return;
  }
  const float t = tl, r = dt - t;
  if (state == 1) {
    x += vab * t;
    state = 0;
    x += vfree * r;
    y += vy * r;
    tl = lifeFree - r;
  } else {
    x += vfree * t;
    y += vy * t;
    state = 1;
    x += vab * r;
    tl = lifeAB - r;
  }
}

}  // namespace

void PPMovieModel::Propagate3(double ddt) {
  const float dt = float(SPEEDFACT * ddt);
  for (int i = 1; i <= nBAll && i < int(pBx.size()); ++i)
    MovieStepParticle(pBx[i], pBy[i], piBstate[i], pBltimeleft[i], dt, vab, vb, vertivel,
                      lifetimeB, lifetimeAB);
  for (int i = 1; i <= nAAll; ++i)
    MovieStepParticle(pAx[i], pAy[i], piAstate[i], pAltimeleft[i], dt, vab, va, -vertivel,
                      lifetimeA, lifetimeAB);
  if (!pABx.empty()) RebuildComplexes();
  std::vector<float>& ux = undistA ? AundX : BundX;
  const float vu = undistA ? va : vb;
  for (int i = 1; i <= nund && i < int(ux.size()); ++i) {
    ux[i] += vu * dt;
    if (ux[i] >= PLOTXMAX) ux[i] -= PLOTXMAX;
  }
  Areflinex += va * dt;
  Breflinex += vb * dt;
  ABreflinex += vab * dt;
  PPreflinex += vavgPP * dt;
}
