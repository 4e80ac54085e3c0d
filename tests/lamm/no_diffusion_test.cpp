// Lamm equation without diffusion: closed-form boundaries through the run driver (D = 0), and
// the compressible-solvent form against a numerical integration of its characteristics.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "lamm_rig.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "support/testing.h"

using lamm_test::LammRig;

namespace {

class NoDiffusionTest : public testing_support::VelcaroTest {};

constexpr double kRadPerRpm = 2 * std::numbers::pi / 60;
const double kOmOmS10 = std::pow(50000 * kRadPerRpm, 2) * 10e-13;  // 10 S at 50000 rpm

// 10 S at 50000 rpm (omega^2 s = 2.7416e-5 1/s), meniscus 6.0 cm: after 3000 s the boundary is
// at 6.0 exp(0.08225) = 6.5143 cm and the plateau is diluted to exp(-0.1645) = 0.84832.
TEST_F(NoDiffusionTest, SharpBoundaryMovesAndThePlateauDilutes) {
  LammRig rig({{3000, 50000}, {30000, 50000}}, 241, 6.0f, 7.2f);
  auto L = rig.Load(10, 0, 6.0, 7.2, 2.0, 6.1f, 7.0f);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_FALSE(L->CLbNoSed);
  EXPECT_NEAR(6.0 * std::exp(kOmOmS10 * 3000), 6.5143, 5e-5);
  for (int j = 1; j <= 241; ++j) {
    const float r = rig.radii()[j];
    if (r < 6.5143f - 1e-4f) {
      EXPECT_EQ(rig.rows()[1][j], 0) << r;
    }
    if (r > 6.5143f + 1e-4f) {
      EXPECT_NEAR(rig.rows()[1][j], 2.0 * 0.84832, 2e-5) << r;
    }
    EXPECT_EQ(rig.rows()[2][j], 0);  // at 30000 s the boundary (13.66 cm) is past the bottom
  }
}

TEST_F(NoDiffusionTest, FloatingSpeciesLeavesTheBottom) {
  LammRig rig({{3000, 50000}}, 241, 6.0f, 7.2f);
  auto L = rig.Load(-5, 0, 6.0, 7.2, 1.0, 6.1f, 7.0f);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  const double k = kOmOmS10 * -0.5;
  const double rb = 7.2 * std::exp(k * 3000), plateau = std::exp(-2 * k * 3000);
  EXPECT_GT(plateau, 1);
  for (int j = 1; j <= 241; ++j) {
    const float r = rig.radii()[j];
    if (r < rb - 1e-4) {
      EXPECT_NEAR(rig.rows()[1][j], plateau, 1e-5) << r;
    }
    if (r > rb + 1e-4) {
      EXPECT_EQ(rig.rows()[1][j], 0) << r;
    }
  }
}

// Band of 0.1 cm: the material between m and m + 0.1 moves to [m, m + 0.1] exp(kt); an inverted
// band fills everything beyond (m + 0.1) exp(kt); a synthetic boundary has its pre-step level
// between the two boundaries.
TEST_F(NoDiffusionTest, BandAndSyntheticBoundaryLoadings) {
  const double e = std::exp(kOmOmS10 * 3000), p = std::exp(-2 * kOmOmS10 * 3000);
  const double rb = 6.0 * e, rb2 = 6.1 * e;
  struct Loading {
    bool band, inverted, synth;
    double inside, beyond;  // levels between the boundaries and beyond the second, in plateaus
  } loadings[] = {{true, false, false, 1, 0}, {true, true, false, 0, 1}, {false, false, true, 0.25, 1}};
  for (const Loading& g : loadings) {
    LammRig rig({{3000, 50000}}, 241, 6.0f, 7.2f);
    auto L = rig.Load(10, 0, 6.0, 7.2, 1.0, 6.1f, 7.0f);
    if (g.synth)
      L->CLSetSynthBoundStepAnalysisParams(0.1f, 0.25f);
    else
      L->CLSetBandAnalysisParams(true, 0.1f, g.inverted);
    ASSERT_EQ(L->CLRunSedimentation(), 0);
    for (int j = 1; j <= 241; ++j) {
      const float r = rig.radii()[j];
      const float c = rig.rows()[1][j];
      if (r < rb - 1e-4) {
        EXPECT_EQ(c, 0) << r;
      }
      if (r > rb + 1e-4 && r < rb2 - 1e-4) {
        EXPECT_NEAR(c, g.inside * p, 1e-5) << r;
      }
      if (r > rb2 + 1e-4) {
        EXPECT_NEAR(c, g.beyond * p, 1e-5) << r;
      }
    }
  }
}

// With the scanner time correction the scanner reads radius r at t + (r - m)/v: the plateau
// there is c0 exp(-2k (t + (r - m)/v)); the boundary is met about (rb - m)/v after the start.
TEST_F(NoDiffusionTest, ScannerTimeCorrectionReadsEachRadiusWhenTheScannerPasses) {
  LammRig rig({{3000, 50000}}, 241, 6.0f, 7.2f);
  auto L = rig.Load(10, 0, 6.0, 7.2, 1.0, 6.1f, 7.0f);
  L->CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 241, nullptr,
                           nullptr, false, nullptr, 1, 1, true, true, true, 2.43f, false, 0, true);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  const double k = kOmOmS10, v = 2.43 / 60, t = 3000;
  const double rb0 = 6.0 * std::exp(k * t);
  const double rb = 6.0 * std::exp(k * (t + (rb0 - 6.0) / v));
  EXPECT_GT(rb - rb0, 0.002);  // the boundary moved on while the scanner approached it
  for (int j = 1; j <= 241; ++j) {
    const float r = rig.radii()[j];
    if (r < rb - 1e-4) {
      EXPECT_EQ(rig.rows()[1][j], 0) << r;
    }
    if (r > rb + 1e-4) {
      EXPECT_NEAR(rig.rows()[1][j], std::exp(-2 * k * (t + (r - 6.0) / v)), 2e-6) << r;
    }
  }
}

TEST_F(NoDiffusionTest, WithoutSedimentationEveryScanShowsTheLoading) {
  LammRig rig({{1000, 50000}, {5000, 50000}}, 121, 6.0f, 7.2f);
  auto L = rig.Load(0, 0, 6.0, 7.2, 1.5, 6.1f, 7.0f);
  L->CLSetBandAnalysisParams(true, 0.1f, false);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  EXPECT_TRUE(L->CLbNoSed);
  for (int f = 1; f <= 2; ++f)
    for (int j = 1; j <= 121; ++j) {
      const float r = rig.radii()[j];
      if (r < 6.095f) {
        EXPECT_NEAR(rig.rows()[f][j], 1.5, 1e-6) << r;
      }
      if (r > 6.105f) {
        EXPECT_NEAR(rig.rows()[f][j], 0, 1e-6) << r;
      }
    }
}

TEST_F(NoDiffusionTest, AddingModeAccumulatesSpecies) {
  LammRig rig({{3000, 50000}}, 241, 6.0f, 7.2f);
  for (int species = 1; species <= 2; ++species) {
    auto L = rig.Load(10, 0, 6.0, 7.2, 1.0, 6.1f, 7.0f);
    L->CLSetAddingMode(true);
    ASSERT_EQ(L->CLRunSedimentation(), 0);
  }
  EXPECT_NEAR(rig.rows()[1][241], 2 * 0.84832, 4e-5);
  EXPECT_EQ(rig.rows()[1][1], 0);
}

// Characteristics of dr/dt = omega^2 s(r) r with s falling as the solvent density rises with
// pressure (compressibility 9.18e-10 1/Pa, twice water's), integrated numerically (scipy
// DOP853, tolerance 1e-12) for 10 S at 50000 rpm after 3000 s; the starting radius of each
// target radius found by root search.
TEST_F(NoDiffusionTest, CompressibleSolventFollowsItsCharacteristics) {
  LammRig rig({{3000, 50000}}, 601, 6.0f, 7.2f);
  auto L = rig.Load(10, 0, 6.0, 7.2, 1.0, 6.1f, 7.0f);
  L->CLbCompressibleSolvent = true;
  L->CLbInhomogeneousSolvent = true;
  L->CLCOMPRESSIBILITY = 9.18e-4;
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  const double rb = 6.508727422;
  const struct {
    double r, c;
  } reference[] = {{6.62, 0.869749462}, {6.70, 0.870711067}, {6.80, 0.871931607},
                   {6.90, 0.873172855}, {7.00, 0.874434934}, {7.10, 0.875717971},
                   {7.19, 0.876890728}};
  for (int j = 1; j <= 601; ++j) {
    const float r = rig.radii()[j];
    if (r < rb - 1e-4) {
      EXPECT_EQ(rig.rows()[1][j], 0) << r;
    }
    if (r > rb + 1e-3) {
      EXPECT_GT(rig.rows()[1][j], 0.86) << r;
    }
    for (const auto& ref : reference)
      if (std::fabs(r - ref.r) < 1e-4) {
        EXPECT_NEAR(rig.rows()[1][j], ref.c, 2e-6) << r;
      }
  }
}

TEST_F(NoDiffusionTest, RefusedCasesReportFailure) {
  LammRig rig({{3000, 50000}, {4000, 50000}}, 41, 6.0f, 7.2f);
  {  // a speed schedule: one message per scan, rows untouched, failure
    auto L = rig.Load(10, 0, 6.0, 7.2, 1.0, 6.1f, 7.0f);
    float times[2] = {0, 0}, speeds[2] = {0, 50000}, accels[2] = {0, 300};
    L->CLLoadVariableRotorSpeedParams(1, times, speeds, accels, 0);
    rig.rows()[1][20] = 7;
    EXPECT_EQ(L->CLRunSedimentation(), 4);
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "\nCLLammNoDiffvec not implemented for CLVariableRotorSpeed");
    EXPECT_EQ(rig.rows()[1][20], 7);
  }
  ui().ClearLog();
  {  // concentration-dependent model without diffusion
    auto L = rig.Load(10, 0, 6.0, 7.2, 1.0, 6.1f, 7.0f);
    L->CLbSelfAssociation = true;
    EXPECT_EQ(L->CLRunSedimentation(), 4);
    EXPECT_EQ(ui().LogOf("messagebox").back().text,
              "D = 0 or s = 0 models are not implemented yet for concentration dependent "
              "sedimentation models");
    EXPECT_EQ(rig.rows()[1][20], 7);
  }
  {  // inhomogeneous, incompressible solvent
    auto L = rig.Load(10, 0, 6.0, 7.2, 1.0, 6.1f, 7.0f);
    L->CLbInhomogeneousSolvent = true;
    EXPECT_EQ(L->CLRunSedimentation(), 4);
    EXPECT_EQ(ui().LogOf("messagebox").back().text,
              "D = 0 or s = 0 models are not implemented yet for inhomogeneous solvent");
  }
}

// List runners give every species its own object on a worker thread; the objects share the scan
// headers and radii read only and write only their own rows.
TEST_F(NoDiffusionTest, ObjectsOnWorkerThreadsDoNotInterfere) {
  constexpr int kThreads = 6;
  LammRig shared({{1000, 50000}, {2000, 50000}, {4000, 50000}}, 200, 6.0f, 7.2f);
  float** rows[kThreads];
  for (int k = 0; k < kThreads; ++k) rows[k] = matrix(1, 3, 1, 200);
  auto run = [&](int k, float** target) {
    CLammIdeal L;
    L.CLINOWNTHREAD = true;
    L.CLThreadNumber = k + 1;
    L.CLSetGlobalModelNonIAIdeal();
    L.CLSetSimParams(2.0 + k, 0, 6.0, 7.2, 1, 6.1f, 7.0f);
    L.CLSetOutputParameters(nullptr, nullptr, shared.headers(), target, shared.radii(), 200,
                            nullptr, nullptr, false, nullptr, 3, k + 1, true, true, false, 0,
                            false, 0, false);
    LammRig::LoadDisc(L, false);
    return L.CLRunSedimentation();
  };
  std::vector<std::thread> threads;
  int codes[kThreads];
  for (int k = 0; k < kThreads; ++k) threads.emplace_back([&, k] { codes[k] = run(k, rows[k]); });
  for (auto& t : threads) t.join();
  for (int k = 0; k < kThreads; ++k) {
    EXPECT_EQ(codes[k], 0);
    float** serial = matrix(1, 3, 1, 200);
    ASSERT_EQ(run(k, serial), 0);
    for (int f = 1; f <= 3; ++f)
      for (int j = 1; j <= 200; ++j) ASSERT_EQ(rows[k][f][j], serial[f][j]) << k << " " << f;
    free_matrix(serial, 1, 3, 1, 200);
    free_matrix(rows[k], 1, 3, 1, 200);
  }
}

}  // namespace
