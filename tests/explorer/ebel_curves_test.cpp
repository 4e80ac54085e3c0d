// The Ebel plot's numerics: the sphere against the formula written out here, curve roots
// against roots computed offline by an independent solver (tools/ebel_reference.py), Brent's
// method against bisection, a root on a walk point, crossings of two curves against line
// crossings in closed form, the polygon of a small case worked by hand, the grids, the
// workers against the serial run, and a key ending walks over an endless range.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "explorer/ebel_curves.h"
#include "explorer/ebel_figure.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/message_queue.h"
#include "support/testing.h"

namespace {

// s of the sphere, written out from the formula (cgs; 1e13 for S and 100 for cP → poise).
struct Ref {
  double R, Mb, s;
};
Ref Sphere(double M, double vP, double vD, double B, double eta, double rho, double kP,
           double kD, double ff0) {
  const double pi = 3.1415927, NA = 6.02214e23;
  Ref r;
  r.Mb = M * B * (kD - rho * vD) + M * (kP - rho * vP);
  r.R = std::pow(3 * M * (vP + B * vD) / (4 * pi * NA), 1.0 / 3);
  r.s = 1e13 * r.Mb / (6 * pi * NA * (eta / 100) * ff0 * r.R);
  return r;
}

void UseSolvent(EbelCurveModel& m, bool d2o, float ff0, float s) {
  m.BV_FF0HYP = ff0;
  m.BV_ETA = d2o ? m.BV_ETAD : m.BV_ETAH;
  m.BV_RHO = d2o ? m.BV_RHOD : m.BV_RHOH;
  m.BV_MDMHP = d2o ? m.BV_MDMHPD : m.BV_MDMHPH;
  m.BV_MDMHD = d2o ? m.BV_MDMHDD : m.BV_MDMHDH;
  m.BV_S = s;
}

TEST(EbelCurvesTest, SphereOfTheDefaultsAgreesWithTheFormula) {
  EbelCurveModel m;
  EbelSphere h, d;
  ASSERT_TRUE(m.PointReport(0.8f, 1.0f, 1.5f, &h, &d));
  const Ref rh = Sphere(129056, 0.751, 0.8, 1.0, 1.558, 1.039, 1.0, 1.0, 1.5);
  const Ref rd = Sphere(129056, 0.751, 0.8, 1.0, 1.796, 1.132, 1.012, 1.014, 1.5);
  EXPECT_NEAR(h.R, rh.R, 1e-6 * rh.R);
  EXPECT_NEAR(h.R, 4.2972e-7, 1e-11);
  EXPECT_NEAR(h.Mb, 50140, 1);
  EXPECT_NEAR(h.s, 4.3983, 1e-4);
  EXPECT_NEAR(d.Mb, 34880, 1);
  EXPECT_NEAR(d.s, 2.6542, 1e-4);
  EXPECT_NEAR(h.s, rh.s, 1e-6 * rh.s);
  EXPECT_NEAR(d.s, rd.s, 1e-6 * rd.s);
  // The residual is s − s(B) with the working values.
  m.BV_X = 0.8f;
  UseSolvent(m, true, 1.5f, 2.5f);
  EXPECT_NEAR(m.BV_VbarResidual(1.0), 2.5 - rd.s, 1e-5);
}

TEST(EbelCurvesTest, RootsAgreeWithAnIndependentSolverFromBothSides) {
  std::ifstream in(testing_support::FixturePath("explorer/ebel_roots.txt"));
  ASSERT_TRUE(in.good());
  std::string solvent;
  double ff0, s, vbar, B;
  int cases = 0;
  while (in >> solvent >> ff0 >> s >> vbar >> B) {
    ++cases;
    // Starts below and above the root; from 0 only where s(B) − s keeps its sign up to 0.5 (the
    // curve may reach s twice, and the walk then finds the root below the range).
    EbelCurveModel probe;
    UseSolvent(probe, solvent == "D2O", float(ff0), float(s));
    probe.BV_X = float(vbar);
    const bool fromZero = probe.BV_VbarResidual(0) * probe.BV_VbarResidual(0.5) > 0;
    std::vector<float> starts = {std::max(0.5f, float(B) - 0.2f), float(B) + 0.2f, 3.9f};
    if (fromZero) starts.push_back(0);
    for (float start : starts) {
      EbelCurveModel m;
      UseSolvent(m, solvent == "D2O", float(ff0), float(s));
      bool found = false;
      const float root = m.ImplicitBVbarFun(float(vbar), &found, 0.5f, 4.0f, start);
      EXPECT_TRUE(found) << solvent << " " << ff0 << " " << vbar << " from " << start;
      EXPECT_NEAR(root, B, 2e-6 * B + 1e-6) << solvent << " " << ff0 << " " << vbar;
    }
  }
  EXPECT_GT(cases, 0);
  // The two roots named for the defaults at vbar 0.8, f/f0 1.5.
  EbelCurveModel m;
  bool found = false;
  UseSolvent(m, false, 1.5f, 4.5f);
  EXPECT_NEAR(m.ImplicitBVbarFun(0.8f, &found, 0.5f, 4.0f, 0), 1.0885, 1e-4);
  UseSolvent(m, true, 1.5f, 2.5f);
  EXPECT_NEAR(m.ImplicitBVbarFun(0.8f, &found, 0.5f, 4.0f, 0), 0.7491, 1e-4);
}

TEST(EbelCurvesTest, BrentMatchesBisectionAndExactRootsSkipIt) {
  struct Bracket {
    bool d2o;
    float ff0, s, vbar;
    double lo, hi;
  } brackets[] = {{false, 1.5f, 4.5f, 0.8f, 0.9, 1.3},   {true, 1.5f, 2.5f, 0.8f, 0.6, 0.9},
                  {false, 2.0f, 4.7f, 0.7f, 1.0, 1.5},   {true, 2.0f, 2.7f, 0.8f, 2.0, 3.5},
                  {false, 1.5f, 4.7f, 0.85f, 2.2, 2.8}};
  for (const Bracket& b : brackets) {
    EbelCurveModel m;
    UseSolvent(m, b.d2o, b.ff0, b.s);
    m.BV_X = b.vbar;
    double lo = b.lo, hi = b.hi;
    const double flo = m.BV_VbarResidual(lo);
    ASSERT_LT(flo * m.BV_VbarResidual(hi), 0);
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (m.BV_VbarResidual(mid) * flo > 0 ? lo : hi) = mid;
    }
    EXPECT_NEAR(m.BVzbrent(b.lo, b.hi, 1e-6), 0.5 * (lo + hi), 1e-6);
  }
  // A root on the start point: Mb = 0 at B = 1 (kP − ρ·vbarP = 0.25 = −(kD − ρ·vbarD)), s 0.
  EbelCurveModel m;
  m.BV_RHO = 1;
  m.BV_VBARP = 0.75f;
  m.BV_MDMHP = m.BV_MDMHD = 1;
  m.BV_S = 0;
  bool found = false;
  EXPECT_EQ(m.ImplicitBVbarFun(1.25f, &found, 0.5f, 4.0f, 1.0f), 1.0f);
  EXPECT_TRUE(found);
  EXPECT_EQ(m.zbrentCalls, 0);
}

TEST(EbelCurvesTest, NoSphereMeansNotFoundAndNoRootSearch) {
  EbelCurveModel m;
  UseSolvent(m, false, 1.5f, 4.5f);
  // vbar −1: the volume 0.751 − B vanishes at B = 0.751 on the walk, before any sign change
  // (s is positive and the target negative).
  m.BV_S = -100;
  bool found = true;
  EXPECT_EQ(m.ImplicitBVbarFun(-1.0f, &found, 0.5f, 4.0f, 0), 0.0f);
  EXPECT_FALSE(found);
  EXPECT_EQ(m.zbrentCalls, 0);
  EXPECT_TRUE(std::isnan(m.BV_VbarResidual(1.0)));
  EbelSphere h, d;
  EXPECT_FALSE(m.PointReport(-1.0f, 1.0f, 1.5f, &h, &d));
}

TEST(EbelCurvesTest, FirstCrossingOfTwoCurves) {
  // 1-based arrays, element 0 unused.
  struct Case {
    const char* name;
    std::vector<float> x, y1, y2;
    float lo, hi;
    bool found;
    float xout, yout;
  };
  const Case cases[] = {
      // y1 = x, y2 = 3 − x/2 cross at x = 2, y = 2 (inside the segment 1..3 of a 0..4 grid).
      {"lines", {0, 0, 1.5f, 3, 4.5f}, {0, 0.1f, 1.5f, 3, 4.5f}, {0, 3, 2.25f, 1.5f, 0.75f}, 0,
       10, true, 2, 2},
      // y1 = 1 + x, y2 = 5 − x over x 0..3: cross at x 2, y 3.
      {"lines 2", {0, 0, 1, 2.5f, 3}, {0, 1, 2, 3.5f, 4}, {0, 5, 4, 2.5f, 2}, 0, 10, true, 2, 3},
      {"touch at the first point inside", {0, 0, 1, 2}, {0, 20, 2, 3}, {0, 20, 2, 1}, 0, 10,
       true, 1, 2},
      // point 2 outside the range; the segment 2..3 is parallel: its midpoint.
      {"parallel segment", {0, 0, 1, 2}, {0, 1, 10, 2}, {0, 2, 9, 1}, 0, 5, true, 1.5f, 6},
      {"no crossing", {0, 0, 1, 2}, {0, 1, 2, 3}, {0, 2, 3, 4}, 0, 10, false, 0, 0},
      {"nothing inside", {0, 0, 1, 2}, {0, 11, 12, 13}, {0, 1, 2, 3}, 0, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    float xo = -99, yo = -99;
    const int n = int(c.x.size()) - 1;
    EXPECT_EQ(FirstIntersectionInRangeTwoVectorsCommonX(n, c.x.data(), c.y1.data(), c.y2.data(),
                                                        &xo, &yo, c.lo, c.hi),
              c.found)
        << c.name;
    if (c.found) {
      EXPECT_NEAR(xo, c.xout, 1e-5) << c.name;
      EXPECT_NEAR(yo, c.yout, 1e-5) << c.name;
    }
  }
}

TEST(EbelCurvesTest, PolygonOfTwoCrossingBandsWorkedByHand) {
  // H2O band between y = x/5 + 1 and x/5 + 2, D2O band between 3 − x/5 and 4 − x/5, x 0..10.
  const int n = 11, K = 20;
  std::vector<float> x(n + 1), h1(n + 1), h2(n + 1), d1(n + 1), d2(n + 1);
  for (int i = 1; i <= n; ++i) {
    x[i] = float(i - 1);
    h1[i] = x[i] / 5 + 1;
    h2[i] = x[i] / 5 + 2;
    d1[i] = 3 - x[i] / 5;
    d2[i] = 4 - x[i] / 5;
  }
  std::vector<float> pv(4 * K + 2), pb(4 * K + 2);
  ASSERT_TRUE(EbelPolygon(n, x.data(), h1.data(), h2.data(), d1.data(), d2.data(), 0, 10, K,
                          pv.data(), pb.data()));
  // Sides by hand: lower H2O from x 5 to 7.5 (ascending); lower D2O from 5 down to 2.5 (its
  // upper end is nearer); upper H2O from 2.5 up to 5; upper D2O from 5 up to 7.5; closed.
  struct Side {
    float from, to;
    float (*line)(float);
  } sides[] = {{5, 7.5f, [](float v) { return v / 5 + 1; }},
               {5, 2.5f, [](float v) { return 3 - v / 5; }},
               {2.5f, 5, [](float v) { return v / 5 + 2; }},
               {5, 7.5f, [](float v) { return 4 - v / 5; }}};
  for (int s = 0; s < 4; ++s)
    for (int k = 1; k <= K; ++k) {
      const int p = s * K + k;
      const float v = sides[s].from + (sides[s].to - sides[s].from) * float(k - 1) / (K - 1);
      EXPECT_NEAR(pv[p], v, 1e-5) << p;
      EXPECT_NEAR(pb[p], sides[s].line(v), 1e-5) << p;
    }
  EXPECT_EQ(pv[4 * K + 1], pv[1]);
  EXPECT_EQ(pb[4 * K + 1], pb[1]);
  // The D2O band moved above the range: no crossing inside it, the outline collapses.
  for (int i = 1; i <= n; ++i) d1[i] += 20, d2[i] += 20;
  EXPECT_FALSE(EbelPolygon(n, x.data(), h1.data(), h2.data(), d1.data(), d2.data(), 0, 10, K,
                           pv.data(), pb.data()));
  for (int p = 1; p <= 4 * K + 1; ++p) ASSERT_TRUE(pv[p] == 0 && pb[p] == 0);
}

TEST(EbelCurvesTest, GridsAndWorkersGiveTheSerialCurves) {
  CXEbelPlotFigure f;
  f.BV_FF0PLOTMIN = 1.2f;
  f.BV_FF0PLOTMAX = 1.6f;
  ASSERT_TRUE(f.AllocateArrays());
  EXPECT_FLOAT_EQ(f.BV_vvec[1], 0.7f);
  EXPECT_FLOAT_EQ(f.BV_vvec[100], 0.9f);
  EXPECT_NEAR(f.BV_vvec[51] - f.BV_vvec[50], 0.2 / 99, 1e-6);
  for (int j = 1; j <= 21; ++j) EXPECT_NEAR(f.ff0vec[j], 1.2 + 0.02 * (j - 1), 1e-6) << j;
  // The serial reference: the four curves of each slice in one pass, on a copy of the model.
  std::vector<float> serial;
  {
    std::vector<std::vector<float>> c(4, std::vector<float>(101));
    std::vector<std::vector<float>> bySlice[4];
    for (int j = 1; j <= 21; ++j) {
      EbelCurveModel m = f;
      m.CalculateBVCurves(f.ff0vec[j], 100, f.BV_vvec, c[0].data(), c[1].data(), c[2].data(),
                          c[3].data());
      for (int k = 0; k < 4; ++k) bySlice[k].push_back(c[size_t(k)]);
    }
    for (int k = 0; k < 4; ++k)
      for (int j = 1; j <= 21; ++j)
        for (int i = 1; i <= 100; ++i) serial.push_back(bySlice[k][size_t(j) - 1][size_t(i)]);
  }
  for (int workers : {1, 3, 8}) {
    f.CalculateIsoPVec3d(workers);
    size_t k = 0;
    for (float** m : {f.sminHmat, f.smaxHmat, f.sminDmat, f.smaxDmat})
      for (int j = 1; j <= 21; ++j)
        for (int i = 1; i <= 100; ++i) ASSERT_EQ(m[j][i], serial[k++]) << workers;
  }
  // The last slice stays in the four B vectors; a point of it checked against the formula.
  EXPECT_EQ(f.BV_BsminHvec[50], f.sminHmat[21][50]);
  const float B = f.BV_BsminHvec[50];
  if (B > 0.5f && B < 4.0f) {
    const Ref r = Sphere(129056, 0.751, f.BV_vvec[50], B, 1.558, 1.039, 1, 1, 1.6);
    EXPECT_NEAR(r.s, 4.5, 1e-4);
  }
}

}  // namespace

namespace {

using EbelCurvesKeyTest = testing_support::VelcaroTest;

// "plot B(max)" 1e30: a walk that finds no root goes on for 1e33 steps (and B + 0.001 stopped
// moving beyond 1e13, so it never ended). A key ends the recalculation on every thread; the
// points not solved count as not found.
TEST_F(EbelCurvesKeyTest, AKeyEndsWalksOverAnEndlessRangeOnEveryThread) {
  for (int workers : {1, 3}) {
    CXEbelPlotFigure f;
    f.BV_BPLOTMAX = 1e30f;
    ASSERT_TRUE(f.AllocateArrays());
    platform::ScriptedAnswer key =
        platform::ScriptedAnswer::KeyPress(0, platform::Key::Escape, 27, 0, "Escape");
    platform::ResetKeyPollCount();
    key.atPoll = 3;
    ui().PushAnswer(key);
    f.CalculateIsoPVec3d(workers);
    EXPECT_EQ(ui().PendingAnswers(), 0u) << workers;
    int notFound = 0;
    for (float** m : {f.sminHmat, f.smaxHmat, f.sminDmat, f.smaxDmat})
      for (int j = 1; j <= f.nff0vals; ++j)
        for (int i = 1; i <= f.BV_npoints; ++i) notFound += m[j][i] == 0 ? 1 : 0;
    EXPECT_GT(notFound, 0) << workers;
    platform::ThisThreadQueue().Clear();
  }
}

}  // namespace
