// The co-sedimentation movie's particle model against closed forms: mass action, the equal
// speed of both partners in the reaction boundary, the leftovers of the limiting and the excess
// partner, continuity at the critical total, the vertical scale cases, the undisturbed grid's
// distribution, and the step (constant speeds, wrap, conservation, long-time mean speeds).
#include <cmath>
#include <string>
#include <vector>

#include "explorer/ept_movie_model.h"
#include "numeric/random.h"
#include "numeric/state.h"
#include "support/testing.h"

namespace {

PPMovieModel Movie(float A, float B, float K, float va, float vb, float vab = 1) {
  PPMovieModel m;
  m.movieAtot = A;
  m.movieBtot = B;
  m.movieK = K;
  m.movieva = va;
  m.movievb = vb;
  m.movievab = vab;
  return m;
}

void SeedGauss(std::uint32_t seed) {
  gausdevGenerator = Ranlim32(seed);
  gausdevSeeded = true;
  gausdevPending = false;
}

// Free A of A + B <-> AB by the quadratic, computed here from the law of mass action.
double FreeA(double A, double B, double K) {
  const double p = K * (B - A) + 1;
  return (-p + std::sqrt(p * p + 4 * K * A)) / (2 * K);
}

TEST(PPMovieModelTest, CompositionFollowsMassActionAndBothPartnersCoSediment) {
  SeedGauss(11);
  struct Case {
    float A, B, K, va, vb;
  } cases[] = {{1, 10, 1, 0.2f, 0.6f}, {1, 1, 1, 0.2f, 0.6f},  {5, 0.7f, 2, 0.4f, 0.5f},
               {0.3f, 3, 0.5f, 0.1f, 0.8f}, {2, 0.3f, 1, 0.2f, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A " << c.A << " B " << c.B);
    PPMovieModel m = Movie(c.A, c.B, c.K, c.va, c.vb);
    std::string why;
    ASSERT_TRUE(m.SetPPMovieParams(&why)) << why;
    const double a0 = FreeA(c.A, c.B, c.K), ab0 = c.A - a0, b0 = c.B - ab0;
    EXPECT_NEAR(m.ab, ab0, 2e-5 * c.A);
    EXPECT_NEAR(m.vavgA, m.vavgB, 1e-5);
    EXPECT_FLOAT_EQ(m.vavgPP, m.vavgA);
    EXPECT_NEAR(m.totaltimeacross, 50 / m.vavgB / 3, 1e-3);
    if (m.undistB) {  // B in excess: all of A is in the boundary
      EXPECT_NEAR(m.a, a0, 2e-5);
      EXPECT_NEAR(c.A - m.a - m.ab, 0, 2e-5);
      EXPECT_GE(c.B - m.b - m.ab, 0);
    } else {
      EXPECT_NEAR(m.b, b0, 2e-5 * c.B);
      EXPECT_NEAR(c.B - m.b - m.ab, 0, 2e-5 * c.B);
      EXPECT_GE(c.A - m.a - m.ab, -1e-6);
    }
    EXPECT_FLOAT_EQ(m.lifetimeAB, 10);
    EXPECT_NEAR(m.lifetimeB, 10 * m.b / m.ab, 1e-4);
    EXPECT_NEAR(m.lifetimeA, 10 * m.a / m.ab, 1e-4);
  }
  // The textbook point: A 1, B 10, K 1 (µM, 1/µM).
  PPMovieModel m = Movie(1, 10, 1, 0.2f, 0.6f);
  ASSERT_TRUE(m.SetPPMovieParams());
  EXPECT_NEAR(m.a, 0.09902, 1e-5);
  EXPECT_NEAR(m.ab, 0.90098, 1e-5);
  EXPECT_NEAR(m.ab, 1.0 * m.a * (10 - m.ab), 1e-5);  // K·a0·b0 = ab0
}

TEST(PPMovieModelTest, BranchesMeetAtTheCriticalTotal) {
  SeedGauss(12);
  // A 1, K 1, speeds 0.2/0.6/1: Btotcrit = 1 + (1 + √3)/2, a = (√3 − 1)/2, b = √3.
  const double crit = 1 + (1 + std::sqrt(3.0)) / 2;
  for (double f : {1 - 1e-5, 1 + 1e-5}) {
    PPMovieModel m = Movie(1, float(crit * f), 1, 0.2f, 0.6f);
    ASSERT_TRUE(m.SetPPMovieParams());
    EXPECT_NEAR(m.Btotcrit, crit, 1e-5);
    EXPECT_NEAR(m.a, (std::sqrt(3.0) - 1) / 2, 1e-4);
    EXPECT_NEAR(m.b, std::sqrt(3.0), 1e-4);
    EXPECT_EQ(m.undistA, f < 1 ? 1 : 0);
    EXPECT_EQ(m.undistB, f > 1 ? 1 : 0);
  }
  PPMovieModel at = Movie(1, float(crit), 1, 0.2f, 0.6f);
  ASSERT_TRUE(at.SetPPMovieParams());
  at.movieBtot = at.Btotcrit;
  ASSERT_TRUE(at.SetPPMovieParams());
  EXPECT_EQ(at.undistA + at.undistB, 0);
  EXPECT_EQ(at.nund, 0);
}

TEST(PPMovieModelTest, VerticalScaleCasesAndChainGeometry) {
  SeedGauss(13);
  struct Case {
    float B;
    int scaleCase;
    double sepPerCount;   // vertical spacing of a chain's complexes × B / nvertvis
    double horFactor;     // copy spacing / (2·(distAB + distA))
  } cases[] = {{2, 1, 1.0, 0.5}, {0.3f, -1, 0.25, 2.0}, {0.8f, 0, 0.5, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.B);
    PPMovieModel m = Movie(1, c.B, 1, 0.2f, 0.6f);
    ASSERT_TRUE(m.SetPPMovieParams());
    EXPECT_EQ(m.scaleCase, c.scaleCase);
    const double sep = c.sepPerCount * m.nvertvis / c.B;
    EXPECT_NEAR(m.vertivel * (m.lifetimeA + m.lifetimeB), sep, 1e-4 * sep);
    // Consecutive complexes of the chain lie sep apart; the copies hordist apart in x.
    for (int i = 2; i <= PPMovieModel::nB; ++i)
      if (m.piBstate[i] == 1 && m.piBstate[i - 1] == 1) {
        EXPECT_NEAR(m.pBy[i - 1] - m.pBy[i], sep, 1e-3 * sep);
      }
    const double hordist = c.horFactor * 2 * (m.distAB + m.distA);
    EXPECT_NEAR(m.pBx[PPMovieModel::nB + 7] - m.pBx[7], hordist, 1e-3 * hordist);
    EXPECT_NEAR(m.pBx[9 * PPMovieModel::nB + 7] - m.pBx[7], -5 * hordist, 5e-3 * hordist);
    // One A per complex, on its B; the complex list is the B particles in state 1.
    EXPECT_EQ(m.nAAll, m.nABused);
    EXPECT_FLOAT_EQ(m.pAx[1], m.pABx[1]);
    EXPECT_FLOAT_EQ(m.pBy[1], PPMovieModel::PLOTYMAX - PPMovieModel::PLOTSYMBSIZE);
  }
}

TEST(PPMovieModelTest, GaussianDeviatesAndUndisturbedGrid) {
  SeedGauss(14);
  double s = 0, s2 = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    const double g = gausdev(2.5f);
    s += g;
    s2 += g * g;
  }
  EXPECT_NEAR(s / n, 0, 0.02);
  EXPECT_NEAR(s2 / n, 6.25, 0.06);
  EXPECT_EQ(gausdev(0), 0);

  // nund 7: 2 × 3 grid (dX 50/3, dY 25), the seventh near the centre; means over many draws.
  PPMovieModel m;
  m.nund = 7;
  std::vector<double> mx(8), my(8);
  const int runs = 4000;
  std::vector<float> x, y;
  for (int r = 0; r < runs; ++r) {
    m.PlaceUndisturbed(x, y);
    for (int j = 1; j <= 7; ++j) {
      ASSERT_TRUE(x[j] >= 0 && x[j] <= 50 && y[j] >= 0 && y[j] <= 100);
      mx[j] += x[j] / runs;
      my[j] += y[j] / runs;
    }
  }
  const double dX = 50.0 / 3, dY = 25;
  int j = 0;
  for (int ix = 1; ix <= 2; ++ix)
    for (int iy = 1; iy <= 3; ++iy) {
      ++j;
      EXPECT_NEAR(mx[j], ix * dX, 0.4) << j;
      EXPECT_NEAR(my[j], iy * dY, 0.6) << j;
    }
  EXPECT_NEAR(mx[7], 25, 0.6);
  EXPECT_NEAR(my[7], 50, 1.2);
}

TEST(PPMovieModelTest, StepMovesAtTheSpeedsAndConservesParticles) {
  SeedGauss(15);
  for (float B : {10.0f, 0.8f}) {
    SCOPED_TRACE(B);
    PPMovieModel m = Movie(1, B, 1, 0.2f, 0.6f);
    ASSERT_TRUE(m.SetPPMovieParams());
    ASSERT_GT(m.nund, 0);
    const double dt = 1.0 / 60;
    // A complex with time to spare moves SPEEDFACT·dt·vab = 0.05.
    int i = 1;
    while (!(m.piBstate[i] == 1 && m.pBltimeleft[i] > 0.05f)) ++i;
    const float x0 = m.pBx[i];
    // An undisturbed molecule that reaches 50.4 in this step is at 0.4 after it.
    std::vector<float>& ux = m.undistA ? m.AundX : m.BundX;
    const float vu = m.undistA ? m.va : m.vb;
    ux[1] = 50.4f - vu * 0.05f;
    std::vector<float> bx0(m.pBx), ax0(m.pAx);
    const float start = m.startlinex;
    m.Propagate3(dt);
    EXPECT_NEAR(m.pBx[i] - x0, 0.05, 1e-6);
    EXPECT_NEAR(ux[1], 0.4, 1e-4);
    const int nA = m.nAAll, nu = m.nund;
    for (int k = 1; k < 2000; ++k) {
      m.Propagate3(dt);
      int inComplex = 0;
      for (int q = 1; q <= PPMovieModel::nBAll; ++q) inComplex += m.piBstate[q] == 1;
      ASSERT_EQ(m.nABused, inComplex);
      ASSERT_EQ(m.nAAll, nA);
      ASSERT_EQ(m.nund, nu);
    }
    for (int q = 1; q <= nu; ++q) ASSERT_TRUE(ux[q] >= 0 && ux[q] < 50);
    // 2000 steps = 100 time units: reference lines in closed form.
    EXPECT_NEAR(m.ABreflinex - start, 100, 0.01);
    EXPECT_NEAR(m.Areflinex - start, 100 * m.va, 0.01);
    EXPECT_NEAR(m.Breflinex - start, 100 * m.vb, 0.01);
    EXPECT_NEAR(m.PPreflinex - start, 100 * m.vavgPP, 0.01);
    // Over many lifetimes each partner's mean speed is that of the reaction boundary.
    double dB = 0, dA = 0;
    for (int q = 1; q <= PPMovieModel::nBAll; ++q) dB += (m.pBx[q] - bx0[q]) / PPMovieModel::nBAll;
    for (int q = 1; q <= nA; ++q) dA += (m.pAx[q] - ax0[q]) / nA;
    EXPECT_NEAR(dB / 100, m.vavgB, 0.05 * m.vavgB);
    EXPECT_NEAR(dA / 100, m.vavgA, 0.05 * m.vavgA);
  }
}

TEST(PPMovieModelTest, VanishingDivisorsAreRefused) {
  struct Case {
    float A, B, K, va, vb, vab;
  } cases[] = {{1, 10, 0, 0.2f, 0.6f, 1},  {1, 10, 1, 0.2f, 1, 1}, {1, 10, 1, 1, 0.6f, 1},
               {0, 10, 1, 0.2f, 0.6f, 1}, {1, 0, 1, 0.2f, 0.6f, 1}};
  for (const Case& c : cases) {
    PPMovieModel m = Movie(c.A, c.B, c.K, c.va, c.vb, c.vab);
    std::string why;
    EXPECT_FALSE(m.SetPPMovieParams(&why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(m.nAAll + m.nund + m.nABused, 0);
  }
}

}  // namespace
