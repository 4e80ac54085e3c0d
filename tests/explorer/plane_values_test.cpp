// The concentration plane's map: values against the closed form of A + B <-> AB (species
// fraction, signal-weighted s, titration heat derivative), the derivative rule on a linear row,
// the grid and frame geometry, cropping and a failed computation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "experiment/experiment.h"
#include "explorer/plane_blocks.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "massaction/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

constexpr double kLogK = 6;

// The complex of A + B <-> AB for molar totals (the quadratic's stable root).
double QuadraticAB(double A, double B, double K = std::pow(10.0, kLogK)) {
  const double S = A + B + 1 / K;
  return (S - std::sqrt(S * S - 4 * A * B)) / 2;
}
// d[AB]/dA_tot of the same.
double QuadraticABSlopeA(double A, double B, double K = std::pow(10.0, kLogK)) {
  const double S = A + B + 1 / K;
  return 0.5 * (1 - (S - 2 * B) / std::sqrt(S * S - 4 * A * B));
}

class PlaneValuesTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    ClearModelFlags();
    bHetABC = true;
    bNonInteract = bIASingleSpec = bConfChangeKin = bSimForDistribution = false;
    logHetKa = float(kLogK);
  }
  // A template of the given kind set up on the plane without output.
  void Template(EXPERIMENTTYPE type, DATATYPE data) {
    CExperiment t;
    t.ExperimentType = type;
    t.DataType = data;
    t.bBufferCorrectionsMade = true;
    t.xExtinctionCoeffA = 40000;
    t.xExtinctionCoeffB = 25000;
    t.Pathlength = 1.2f;
    t.ITCcellvolume = 1400;
    plane.SetupXConcPlaneIsothermGivenData(nullptr, &t, false);
  }
  std::vector<float> Values(const std::vector<float>& logA, const std::vector<float>& logB) {
    std::vector<float> a{0}, b{0}, v(logA.size() + 1, 0.0f);
    a.insert(a.end(), logA.begin(), logA.end());
    b.insert(b.end(), logB.begin(), logB.end());
    plane.CalculateIsoPVec(nullptr, int(logA.size()), a.data(), b.data(), v.data());
    EXPECT_FALSE(bMCForIsotherm);
    return v;
  }
  CXConcPlaneIsotherm plane;
};

TEST_F(PlaneValuesTest, SpeciesFractionAndWeightAverageSFollowTheQuadratic) {
  const std::vector<float> logA = {-6, -6, -7, -5}, logB = {-6, -5, -5, -8};
  const double expectedAB[] = {3.81966e-7, 9.0098e-7, 9.08334e-8, 9.09016e-9};
  Template(ISOTHERM, SWISOTHERMDATA);
  plane.bISOPShowSpecies = true;
  plane.nISOPSpeciesNumber = 2;  // "A in AB"
  const std::vector<float> share = Values(logA, logB);
  ASSERT_GE(iExternRelPopnspec, 2);
  EXPECT_EQ(ExternRelPopspeciesnamemat[2], "A in AB");
  for (size_t k = 0; k < logA.size(); ++k) {
    const double A = std::pow(10.0, double(logA[k])), B = std::pow(10.0, double(logB[k]));
    EXPECT_NEAR(QuadraticAB(A, B), expectedAB[k], 1e-5 * expectedAB[k]);
    EXPECT_NEAR(share[k + 1], expectedAB[k] / A, 1e-5 * expectedAB[k] / A) << "point " << k + 1;
  }

  // The signal-weighted s of the same species: Σ s·ε·c / Σ ε·c.
  Template(ISOTHERM, SWISOTHERMDATA);
  const std::vector<float> sw = Values(logA, logB);
  for (size_t k = 0; k < logA.size(); ++k) {
    const double A = std::pow(10.0, double(logA[k])), B = std::pow(10.0, double(logB[k]));
    const double ab = QuadraticAB(A, B), a = A - ab, b = B - ab, eA = 40000, eB = 25000;
    const double expected = (SHetA * eA * a + SHetB * eB * b + SHetAB * (eA + eB) * ab) /
                            (eA * a + eB * b + (eA + eB) * ab);
    EXPECT_NEAR(sw[k + 1], expected, 1e-5 * expected) << "point " << k + 1;
  }
}

TEST_F(PlaneValuesTest, TitrationHeatDerivativeFollowsTheQuadraticWithinTheGridStep) {
  SimITCtype = 1;
  Template(ITC, TITRATION);
  ASSERT_TRUE(plane.IsTitrationTemplate());
  plane.npp1dIso = 12;
  plane.IsoLogConcScale = -6;
  plane.IsoPlogrange = 1.5f;
  plane.MakeISOPPlot(nullptr);
  const int N = plane.npp1dIso;
  const double H = 1000.0 * HetEnthalpyAB;
  for (int i = 1; i < N; ++i)
    for (int j = 1; j <= N; j += 3) {
      const int k = (i - 1) * N + j;
      const double B = std::pow(10.0, double(plane.pBiIso[k]));
      const double d0 = H * QuadraticABSlopeA(std::pow(10.0, double(plane.pAiIso[k])), B);
      const double d1 = H * QuadraticABSlopeA(std::pow(10.0, double(plane.pAiIso[k + N])), B);
      const double lo = std::min(d0, d1), hi = std::max(d0, d1), tol = 2e-3 * std::fabs(hi);
      if (j == N) continue;  // the last column is copied
      EXPECT_GE(plane.pIsoSignal[k], lo - tol) << i << "," << j;
      EXPECT_LE(plane.pIsoSignal[k], hi + tol) << i << "," << j;
    }
}

TEST(PlaneTitrationDerivative, LinearRowGivesItsSlopeAndCopiesTheLastRowAndColumn) {
  const int N = 6;
  const double alpha = -3.5e4, beta = 1.25e5;
  std::vector<float> a(N * N + 1), b(N * N + 1), R(N * N + 1);
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j) {
      const int k = (i - 1) * N + j;
      a[k] = -7 + 0.3f * (i - 1);
      b[k] = -6.5f + 0.25f * (j - 1);
      R[k] = float(alpha * std::pow(10.0, double(a[k])) + beta * std::pow(10.0, double(b[k])));
    }
  for (int type : {1, 2}) {
    std::vector<float> out(N * N + 1, 0.0f);
    plane_math::TitrationDerivative(N, a.data(), b.data(), R.data(), type, out.data());
    const double slope = type == 1 ? alpha : beta;
    for (int k = 1; k <= N * N; ++k) EXPECT_NEAR(out[k], slope, 2e-3 * std::fabs(slope)) << k;
    for (int j = 1; j <= N; ++j) EXPECT_EQ(out[(N - 1) * N + j], out[(N - 2) * N + j]);
    for (int i = 1; i <= N; ++i) EXPECT_EQ(out[i * N], out[i * N - 1]);
  }
  std::vector<float> untouched(N * N + 1, 7.0f);
  plane_math::TitrationDerivative(N, a.data(), b.data(), R.data(), 3, untouched.data());
  EXPECT_EQ(untouched[5], 7.0f);
}

TEST_F(PlaneValuesTest, GridAndFrameGeometry) {
  for (auto [n, step] : {std::pair{100, 4.0 / 99}, {150, 4.0 / 149}}) {
    plane.npp1dIso = n;
    plane.MakeISOPPlot(nullptr);
    EXPECT_FLOAT_EQ(plane.IsoPAmin, -8);
    EXPECT_FLOAT_EQ(plane.IsoPAmax, -4);
    EXPECT_EQ(plane.npptheoIso, n * n);
    EXPECT_NEAR(plane.pAiIso[1 + n] - plane.pAiIso[1], step, 1e-6);
    EXPECT_NEAR(plane.pBiIso[2] - plane.pBiIso[1], step, 1e-6);
    EXPECT_FLOAT_EQ(plane.pAiIso[n * n], -4);
  }
  plane.npp1dIso = 20;
  plane.IsoConcScale = 10e-6f;
  plane.IsoLogConcScale = -5;
  plane.IsoPlogrange = 1;
  plane.MakeISOPPlot(nullptr);
  EXPECT_FLOAT_EQ(plane.IsoPAmin, -6);
  EXPECT_FLOAT_EQ(plane.IsoPBmax, -4);

  EXPECT_EQ(plane_math::GridLineValues(-8, -4), (std::vector<int>{-7, -6, -5}));
  EXPECT_EQ(plane_math::GridLineValues(-7.5f, -4.5f), (std::vector<int>{-7, -6, -5}));
  EXPECT_EQ(plane_math::GridLineValues(-6.2f, -5.9f), (std::vector<int>{-6}));

  const auto wide = plane_math::AssociatedFrame(100, 0, 700, 1000, 100);  // 1000 × 600
  EXPECT_EQ(wide.left, 100);
  EXPECT_EQ(wide.right, 900);
  EXPECT_EQ(wide.markSize, 8);
  EXPECT_EQ(wide.buttonHeight, 24);
  EXPECT_EQ(plane_math::AssociatedFrame(100, 0, 800, 1000, 100).buttonHeight, 25);

  plane.AssociatedXPNumber = 3;  // slot 3 holds no experiment: the frame stays as set
  plane.AssociatedXPFrameTop = 100;
  plane.AssociatedXPFrameBottom = 700;
  plane.AssociatedXPFrameLeft = 140;
  plane.AssociatedXPFrameRight = 840;
  plane.MakeISOPPlot(nullptr);
  ASSERT_NE(plane.pISOPPlot, nullptr);
  CWINPlot inset;  // a plot framed 100 .. 600 in plot units
  inset.SetFrame(100, 100, 700, 600);
  EXPECT_EQ(plane.pISOPPlot->XRMin, inset.XRMin);
  EXPECT_EQ(plane.pISOPPlot->XRMax, inset.XRMax);
}

TEST_F(PlaneValuesTest, CropKeepsLimitValuesAndLeavesCroppedPointsOutOfTheRange) {
  Template(ISOTHERM, SWISOTHERMDATA);
  AssocMassA = 10000;
  AssocMassB = 20000;
  plane.PPCropMinSig = -1e10f;
  plane.PPCropMaxSig = 1e10f;
  // Point 1 needs exactly the whole stock of A (and a trace of B), point 2 exactly the lowest
  // wanted A, point 3 lies below it and point 4 above the stock.
  const float logA[] = {0, -3, -4, -4.01f, -2.5f}, logB[] = {0, -30, -30, -30, -30};
  plane.PPCropAMaxMgml = AssocMassA * std::pow(10.0f, logA[1]);
  plane.PPCropAMinMgml = AssocMassA * std::pow(10.0f, logA[2]);
  plane.PPCropBMaxMgml = 10;
  float v[] = {0, 5, 6, 7, 8};
  plane.CropIsoPVec(4, logA, logB, v);
  EXPECT_EQ(v[1], 5);  // equal to a limit: kept
  EXPECT_EQ(v[2], 6);
  EXPECT_EQ(v[3], -1);
  EXPECT_EQ(v[4], -1);
  plane.PPCropAMinMgml = 0;

  plane.npp1dIso = 10;
  plane.bIsoPCropConc = true;
  plane.PPCropAMaxMgml = 0.5f;  // [A] above 5e-5 M is cropped
  plane.MakeISOPPlot(nullptr);
  int cropped = 0;
  for (int k = 1; k <= plane.npptheoIso; ++k) cropped += plane.pIsoSignal[k] == -1;
  EXPECT_GT(cropped, 0);
  EXPECT_GT(plane.ABiIsoMin, 0.0f);  // the −1 points do not take part in the range
  EXPECT_TRUE(plane.pISOPPlot->ColorDensityMinus1Black);
}

TEST_F(PlaneValuesTest, TemplateWithoutDummyDataLeavesZerosNotARamp) {
  Template(SEDVELOCITY, INTERFERENCE);  // keeps its type and takes no dummy data
  plane.npp1dIso = 5;
  plane.MakeISOPPlot(nullptr);
  for (int k = 1; k <= plane.npptheoIso; ++k) EXPECT_EQ(plane.pIsoSignal[k], 0.0f) << k;
}

// The map in blocks on worker threads equals the one-block map bit for bit: the model run of
// isotherm templates (one and two data sets), the relative signals, and the titration
// derivative taken after every block.
class PlaneMapBlocksTest : public PlaneValuesTest {};

TEST_F(PlaneMapBlocksTest, ThreadedMapEqualsTheOneBlockMap) {
  using G = GlobalModelState;
  struct Case {
    const char* what;
    bool G::*model;
    EXPERIMENTTYPE type;
    DATATYPE data;
    bool signals;  // the first relative signal instead of the model
  };
  const Case cases[] = {
      {"A + B <-> AB, weight-average s", &G::bHetABC, ISOTHERM, SWISOTHERMDATA, false},
      {"two sites, weight-average s", &G::bHetABC2Site, ISOTHERM, SWISOTHERMDATA, false},
      {"trimer, molar mass", &G::bHetABTrimer, ISOTHERM, MWISOTHERMDATA, false},
      {"two sites, complex s (two sets)", &G::bHetABC2Site, ISOTHERM, SWCOMPLEXISOTHERM, false},
      {"two sites, signal of AB", &G::bHetABC2Site, ISOTHERM, SWISOTHERMDATA, true},
      {"A + B <-> AB, titration", &G::bHetABC, ITC, TITRATION, false},
      {"AA + B two sites, titration", &G::bHetAABC2Site, ITC, TITRATION, false},
  };
  iNUMBEROFTHREADS = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearModelFlags();
    TheGlobalModelState().*c.model = true;
    SimITCtype = 1;
    SimITCsyringconc = 1e-4f;
    std::vector<float> maps[2];
    for (bool threads : {false, true}) {
      bWITHMULTITHREAD = threads;
      Template(c.type, c.data);
      plane.npp1dIso = 23;  // 529 points: blocks of 176, 176 and 177
      if (c.signals) {
        plane.bISOPShowSpecies = true;
        plane.nISOPSpeciesSignalNumber = 1;
      }
      plane.MakeISOPPlot(nullptr);
      ASSERT_EQ(plane.npptheoIso, 23 * 23);
      maps[threads].assign(plane.pIsoSignal + 1, plane.pIsoSignal + plane.npptheoIso + 1);
      EXPECT_FALSE(bMCForIsotherm);
    }
    EXPECT_EQ(plane_blocks::BlockCount(23 * 23), 3);
    EXPECT_NE(*std::max_element(maps[0].begin(), maps[0].end()), 0.0f);  // a map, not zeros
    EXPECT_EQ(std::memcmp(maps[0].data(), maps[1].data(), maps[0].size() * sizeof(float)), 0);
  }
}

}  // namespace
