// Element integrals of the special cell geometries: the closed forms for unit width, their
// numerical twins, the external-loading cell's oil layer and narrowing.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/special_geometry.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

class SpecialGeometryTest : public testing_support::VelcaroTest {
 protected:
  void Grid(float m, float b, int n) {
    SimMeniscus = m;
    SimBottom = b;
    nGridSize = n;
    bClaverieCN = true;
    bMovingGrid = false;
    RemoveIterationVectors();
    ASSERT_TRUE(InitializeIterationVectors());
  }
};

TEST_F(SpecialGeometryTest, ClosedFormsForUnitWidth) {
  Grid(6.0f, 7.0f, 101);
  EXPECT_NEAR(LinA1kj(1, 1), 100, 1e-3);
  EXPECT_NEAR(LinA1kj(5, 5), 200, 1e-3);
  EXPECT_NEAR(LinA1kj(5, 6), -100, 1e-3);
  EXPECT_EQ(LinA1kj(5, 7), 0);
  EXPECT_EQ(LinA1kj(0, 1), 0);
  EXPECT_EQ(LinConstForceA2kj(50, 50), 0);
  // Every row sums to 0 over the second index (a constant has no slope).
  for (int i = 1; i <= 101; ++i) {
    double a1 = 0, a2 = 0, cf = 0;
    for (int k = i - 1; k <= i + 1; ++k) {
      a1 += LinA1kj(i, k);
      a2 += LinA2kj(i, k);
      cf += LinConstForceA2kj(i, k);
    }
    EXPECT_NEAR(a1, 0, 1e-9) << i;
    EXPECT_NEAR(a2, 0, 1e-12) << i;
    EXPECT_NEAR(cf, 0, 1e-15) << i;
  }
}

TEST_F(SpecialGeometryTest, NumericalElementsEqualTheClosedFormsAtUnitWidth) {
  Grid(6.0f, 7.0f, 21);
  bTestGeometry = true;
  InitializeSpecGeomFun();
  ASSERT_EQ(pChannelWidthFun, &TestGeometryFun);
  for (int i = 1; i <= 21; ++i) {
    for (int k = i - 1; k <= i + 1; ++k) {
      if (k < 1 || k > 21) continue;
      EXPECT_NEAR(SpecGeomBik(i, k), LinBkj(i, k), 3e-6 * std::fabs(LinBkj(i, k))) << i << k;
      EXPECT_NEAR(SpecGeomA1ik(i, k), LinA1kj(i, k), 3e-6 * std::fabs(LinA1kj(i, k))) << i << k;
      EXPECT_NEAR(SpecGeomA2ik(i, k), LinA2kj(i, k), 3e-6 * std::fabs(LinA2kj(i, k)) + 1e-9)
          << i << k;
    }
    EXPECT_NEAR(SpecGeomMassi(i), LinMass(i), 3e-6 * LinMass(i)) << i;
  }
  EXPECT_EQ(SpecGeomBik(1, 3), 0.0);  // over [Grid1, Grid2], where the hat of node 3 is 0
  EXPECT_EQ(SpecGeomBik(2, 4), 0.0);
  EXPECT_EQ(SpecGeomBik(0, 1), 0.0);
}

TEST_F(SpecialGeometryTest, ExternalLoadingCell) {
  Grid(6.0f, 7.2f, 61);  // spacing 0.02 cm, above the 0.0055884 cm of the narrowing
  bExternalLoad = true;
  InitializeSpecGeomFun();
  EXPECT_NEAR(ExtLoadOilHeight, 0.0317116, 1e-7);
  EXPECT_NEAR(::Grid[61] - ExtLoadOilCutR, 0.0055884, 1e-7);
  EXPECT_NEAR(ExternalLoadFun(::Grid[61]), 0.953405, 1e-6);
  EXPECT_EQ(ExternalLoadFun(ExtLoadOilCutR - 1e-9), 1.0);
  // Only the elements that reach the last element are integrated with the narrowing width.
  EXPECT_EQ(ExtLoadBkj(58, 59), LinBkj(58, 59));
  EXPECT_EQ(ExtLoadA1kj(58, 59), LinA1kj(58, 59));
  // (59, 60) is integrated, over an element still before the narrowing.
  EXPECT_NEAR(ExtLoadBkj(59, 60), LinBkj(59, 60), 3e-6 * LinBkj(59, 60));
  EXPECT_LT(ExtLoadBkj(61, 61), LinBkj(61, 61));
  EXPECT_LT(ExtLoadMass(61), LinMass(61));
  EXPECT_LT(ExtLoadBkj(60, 61), LinBkj(60, 61));
  // The narrowed width integrated: w falls linearly from 1 at the cut to 0.953405 at ::Grid[N].
  const double cut = ExtLoadOilCutR, top = ::Grid[61], h = 0.02;
  double exact = 0;  // ∫ w φ_N over [::Grid[N−1], ::Grid[N]], φ_N = (r − ::Grid[N−1])/h
  const int steps = 20000;
  for (int s = 0; s < steps; ++s) {
    const double r = top - h + (s + 0.5) * h / steps;
    exact += ExternalLoadFun(r) * (r - (top - h)) / h * h / steps;
  }
  EXPECT_NEAR(ExtLoadMass(61), exact, 3e-6 * exact);
  EXPECT_LT(cut, top);

  // Without oil the narrowing starts ExtLoadCutDR before the last radius.
  ExtLoadOilVolume = 0;
  ExtLoadInitializeGeometry();
  EXPECT_EQ(ExtLoadOilHeight, 0);
  EXPECT_NEAR(::Grid[61] - ExtLoadOilCutR, ExtLoadCutDR, 1e-12);
}

}  // namespace
