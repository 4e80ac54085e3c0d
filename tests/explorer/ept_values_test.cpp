// The effective-particle explorer's map values: flux conservation of the signal-weighted s
// against species from the quadratic (A + B <-> AB) and from the long-double reference
// speciation (two and three sites), the worked point of effective particle theory, the
// exchange of the small and the large component, and the values of a refusing kernel.
#include <cmath>
#include <vector>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/cvector.h"
#include "plot/winplot.h"
#include "shell/state.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

// The x values a map curve shows, 1-based like the store's arrays.
std::vector<float> CurveX(const EPTMapStore::MapCurve& c) {
  std::vector<float> x(1, 0.0f);
  x.insert(x.end(), c.vx->pData, c.vx->pData + c.vx->GetSize());
  return x;
}

class EPTValuesTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    Model(1);
    SHetA = 4;
    SHetB = 6;
    SHetAB = 9;
    SHetABB = 11;
    SHetABBB = 13;
    logHetKa = 6;  // K = 1 / µM
  }
  static void Model(int sites) {
    ClearModelFlags();
    bHetABC = sites == 1;
    bHetABC2Site = sites == 2;
    bHetABTrimer = sites == 3;
  }
  // The map of quantity type over the default plane, 1-based values.
  static std::vector<float> Map(int type) {
    PPType = type;
    MakePPPlot(nullptr);
    return PPStore().pPPXi;
  }
  static float A(int k) { return PPStore().pAi[size_t(k)]; }
  static float B(int k) { return PPStore().pBi[size_t(k)]; }
};

// sA·εA·a + sB·εB·b + Σ s_n·(εA + n·εB)·c_n over the total signal, species in µM.
double SignalWeightedS(double a, double b, const std::vector<double>& complexes,
                       const std::vector<double>& s, double Atot, double Btot) {
  const double eA = PPExtA, eB = PPExtB;
  double flux = s[0] * eA * a + s[1] * eB * b;
  for (size_t n = 1; n <= complexes.size(); ++n)
    flux += s[n + 1] * (eA + double(n) * eB) * complexes[n - 1];
  return flux / (eA * Atot + eB * Btot);
}

TEST_F(EPTValuesTest, SignalWeightedSConservesTheFluxOfAllSpecies) {
  for (int sites = 1; sites <= 3; ++sites) {
    Model(sites);
    const std::vector<float> sw = Map(5);
    const PPConstants c = PPModelConstants();
    const std::vector<double> s = {SHetA, SHetB, SHetAB, SHetABB, SHetABBB};
    for (int i = 5; i <= 100; i += 10)
      for (int j = 5; j <= 100; j += 10) {
        const int k = (i - 1) * 100 + j;
        const double At = std::pow(10.0, double(A(k))), Bt = std::pow(10.0, double(B(k)));
        double expected;
        if (sites == 1) {
          // a from K·a² + (1 + K(B − A))·a − A = 0.
          const double p = 1 + c.K * (Bt - At);
          const double a = 2 * At / (p + std::sqrt(p * p + 4 * c.K * At));
          expected = SignalWeightedS(a, Bt - (At - a), {At - a}, s, At, Bt);
        } else {
          std::vector<reference::Complex> cx = {{{1, 1, 0}, c.K}, {{1, 2, 0}, c.K * c.K2}};
          if (sites == 3) cx.push_back({{1, 3, 0}, (long double)c.K * c.K2 * c.K3});
          const reference::Solution r = reference::Solve({At, Bt, 0}, {1, 1, 1}, cx);
          ASSERT_TRUE(r.converged);
          std::vector<double> complexes;
          for (long double v : r.complexes) complexes.push_back(double(v));
          expected = SignalWeightedS(double(r.free[0]), double(r.free[1]), complexes, s, At, Bt);
        }
        EXPECT_NEAR(sw[size_t(k)], expected, 1e-5 * expected)
            << sites << " sites, " << i << "," << j;
      }
  }
}

TEST_F(EPTValuesTest, WorkedPointOfEffectiveParticleTheory) {
  // Offline by bisection on equal constituent velocities (vA 4, vB 6, vAB 9, K 1/µM, A 1 µM):
  // B 3 µM: s_react 7.48612, b_undist 1.59253 µM; B 1 µM: s_react 7.14590.
  double a = 0, b = 0, ab = 0;
  EXPECT_NEAR(PPPredictHetABC(1, 1, 3, 1, 4, 6, 9, &a, &b, &ab), 7.48612, 1e-5);
  EXPECT_NEAR(a + ab, 1, 1e-9);  // mass balance of the species
  EXPECT_NEAR(b + ab, 3, 1e-9);
  EXPECT_NEAR(PPPredictHetABC(3, 1, 3, 1, 4, 6, 9, nullptr, nullptr, nullptr), 1.59253 / 3, 1e-5);
  // All of A reacts: a_react / b_react = 1 / (3 − b_undist).
  EXPECT_NEAR(PPPredictHetABC(2, 1, 3, 1, 4, 6, 9, nullptr, nullptr, nullptr),
              1 / (3 - 1.59253), 1e-5);
  EXPECT_NEAR(PPPredictHetABC(1, 1, 1, 1, 4, 6, 9, nullptr, nullptr, nullptr), 7.14590, 1e-5);
  EXPECT_FALSE(bSwitchAB);
}

TEST_F(EPTValuesTest, SharesLieInTheUnitIntervalAndSiteModelsHaveNoMass) {
  for (int sites = 1; sites <= 3; ++sites) {
    Model(sites);
    for (int type : {3, 4}) {
      const std::vector<float> v = Map(type);
      for (int k = 1; k <= npptheo; ++k) {
        ASSERT_GE(v[size_t(k)], -1e-6f) << sites << " sites, type " << type << ", point " << k;
        ASSERT_LE(v[size_t(k)], 1 + 1e-6f) << sites << " sites, type " << type << ", point " << k;
      }
    }
    const std::vector<float> m = Map(7);
    if (sites == 1) {
      EXPECT_GT(m[1], AssocMassB - 1);  // between the large component and the complex
      EXPECT_LT(m[1], AssocMassA + AssocMassB + 1);
    } else {
      for (int k = 1; k <= npptheo; ++k) ASSERT_EQ(m[size_t(k)], 0) << sites << " sites";
      EXPECT_EQ(PPPredictHetABBC(7, 1, 1, 1, 1, 4, 6, 9, 11, nullptr, nullptr, nullptr, nullptr),
                0);
    }
  }
}

TEST_F(EPTValuesTest, ExchangedComponentsMirrorTheMap) {
  // B slower than A: the map of (A, B) is the unexchanged map of (B, A), B on the x axis.
  std::vector<std::vector<float>> plain, swapped;
  for (int type : {1, 2, 3, 5, 6}) plain.push_back(Map(type));
  EXPECT_FALSE(bSwitchAB);
  EXPECT_EQ(PPMlarge, AssocMassB);
  std::swap(SHetA, SHetB);
  std::swap(PPExtA, PPExtB);
  std::swap(AssocMassA, AssocMassB);
  for (int type : {1, 2, 3, 5, 6}) swapped.push_back(Map(type));
  EXPECT_TRUE(bSwitchAB);
  EXPECT_EQ(PPSsmall, SHetB);
  EXPECT_EQ(PPMlarge, AssocMassA);
  for (size_t t = 0; t < plain.size(); ++t)
    for (int i = 1; i <= 100; i += 9)
      for (int j = 1; j <= 100; j += 7)
        EXPECT_NEAR(swapped[t][size_t((i - 1) * 100 + j)], plain[t][size_t((j - 1) * 100 + i)],
                    1e-4 * std::fabs(plain[t][size_t((j - 1) * 100 + i)]) + 1e-6)
            << "type index " << t;
  const EPTMapStore& s = PPStore();
  EXPECT_EQ(CurveX(*s.pABiCurve), s.pBi);  // B on the horizontal axis
  EXPECT_EQ(s.pEQMCurve->x, s.pEQMCurve->y);  // the equimolar line stays the diagonal
  PPType = 2;
  MakePPPlot(nullptr);
  EXPECT_STREQ(PPQuantityOf(2).switchedCaption, "[B-react]/[A-react] (small/large)");
}

TEST_F(EPTValuesTest, EqualVelocitiesKeepAAsTheSmallComponent) {
  SHetB = SHetA;
  Map(1);
  EXPECT_FALSE(bSwitchAB);
  EXPECT_EQ(CurveX(*PPStore().pABiCurve), PPStore().pAi);
}

TEST_F(EPTValuesTest, ThreadsGiveTheValuesOfOneCall) {
  for (int sites = 1; sites <= 3; ++sites) {
    Model(sites);
    for (int type : {1, 5}) {
      bWITHMULTITHREAD = false;
      const std::vector<float> one = Map(type);
      bWITHMULTITHREAD = true;
      iNUMBEROFTHREADS = 3;
      EXPECT_EQ(Map(type), one) << sites << " sites, type " << type;
    }
  }
}

TEST_F(EPTValuesTest, RefusalOrNoModelLeavesZerosAndOneMessagePerBuild) {
  SHetAB = 5;  // slower than B: the kernels refuse
  const std::vector<float> v = Map(1);
  for (int k = 1; k <= npptheo; ++k) ASSERT_EQ(v[size_t(k)], 0) << k;
  EXPECT_EQ(Messages().size(), 1u);
  Map(1);
  EXPECT_EQ(Messages().size(), 2u);  // again with the next build

  SHetAB = 9;
  ClearModelFlags();  // the model switched while the map is open
  const std::vector<float> none = Map(1);
  for (int k = 1; k <= npptheo; ++k) ASSERT_EQ(none[size_t(k)], 0) << k;
  EXPECT_EQ(Messages().size(), 3u);
}

}  // namespace
