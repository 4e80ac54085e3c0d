// Soundness of Lamm runs: a run returns 0 only with scans that are right. The check of an
// evolution (amount and lowest value whenever a scan is due) on states with known answers; a
// Claverie run that rings falls back to the moving hat, whose flags then name it; the
// sharp-boundary and bottom-layer cases against independent references; and a property grid
// over s, D, rotor speed and both methods at the default settings.
//
// The references (tests/fixtures/lamm/corner_scans.txt) were computed offline by
// tools/lamm_reference.py: vertex-centred finite volumes with exponentially fitted fluxes, the
// method of lines with SciPy's BDF integrator, and the Richardson extrapolation of two
// resolutions (up to 200000 cells); they move by less than 2e-5 when the resolutions are
// halved.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "lamm/lamm_ideal.h"
#include "lamm/state.h"
#include "lamm_rig.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "standard_cases.h"
#include "support/testing.h"

namespace {
using lamm_cases::CaseRig;
using lamm_cases::CaseSpec;
using lamm_cases::Method;
using lamm_cases::Settings;

class SoundnessTest : public testing_support::VelcaroTest {};

// ---------------------------------------------------------------------------------------------
// The check on prepared states.

// A Claverie object on 121 nodes between 6.0 and 7.2 cm loaded with c0 = 2, its check started.
std::unique_ptr<CLammIdeal> CheckedObject(lamm_test::LammRig& rig, bool movingHat = false) {
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 2, 6.0f, 7.2f);
  L->CLbMovingGrid = movingHat;
  L->CLbClaverieCN = !movingHat;
  L->CLnGridSize = 121;
  EXPECT_TRUE(L->CLInitializeIterationVectors());
  for (int i = 1; i <= 121; ++i) L->CLFree[i] = 2;
  L->CLStartSoundnessCheck();
  L->CLrunning = 1;
  return L;
}

// The amount is the exact integral of r c over the piecewise-linear solution: for a linear
// profile c = 2 - 0.25 r it is (b² - m²) - 0.25 (b³ - m³)/3 on any grid.
TEST_F(SoundnessTest, AmountIsTheIntegralOfTheLinearSolution) {
  lamm_test::LammRig rig({{3000, 50000}}, 10, 6.0f, 7.2f);
  for (bool movingHat : {false, true}) {
    auto L = CheckedObject(rig, movingHat);
    for (int i = 1; i <= 121; ++i) L->CLFree[i] = 2 - 0.25 * L->CLGrid[i];
    const double m = 6.0, b = 7.2;
    EXPECT_NEAR(L->CLSolutionAmount(), (b * b - m * m) - 0.25 * (b * b * b - m * m * m) / 3, 1e-12)
        << movingHat;
  }
}

TEST_F(SoundnessTest, AmountDriftOrNegativeValuesFailTheEvolution) {
  struct Row {
    const char* what;
    std::function<void(CLammIdeal&)> change;
    bool sound;
  };
  auto scale = [](double f) {
    return [f](CLammIdeal& L) {
      for (int i = 1; i <= 121; ++i) L.CLFree[i] *= f;
    };
  };
  // Values relative to the loading 2; the negative rows shut the back diffusion off, so that
  // only the lowest value counts.
  auto negative = [](double v) {
    return [v](CLammIdeal& L) {
      L.CLbShutOffBackDiffusion = true;
      L.CLFree[60] = v * 2;
    };
  };
  const Row rows[] = {
      {"unchanged", [](CLammIdeal&) {}, true},
      {"amount +0.9 %", scale(1.009), true},
      {"amount +1.1 %", scale(1.011), false},
      {"amount -1.1 %", scale(0.989), false},
      {"amount halved by the back-diffusion outflow",
       [](CLammIdeal& L) {
         L.CLbShutOffBackDiffusion = true;
         for (int i = 1; i <= 121; ++i) L.CLFree[i] *= 0.5;
       },
       true},
      {"lower cut-off at 2e-3 of the loading drops 1.5 %",
       [](CLammIdeal& L) {
         L.CLbWithSimLimCutOff = true;
         L.CLbNoLowlimCutoff = false;
         L.CLRELCUTOFFLIM = 2e-3;
         for (int i = 1; i <= 121; ++i) L.CLFree[i] *= 0.985;
       },
       true},
      {"one value at -0.9e-3 of the loading", negative(-0.9e-3), true},
      {"one value at -1.1e-3 of the loading", negative(-1.1e-3), false},
      {"one value not a number", negative(NAN), false},
  };
  lamm_test::LammRig rig({{3000, 50000}}, 10, 6.0f, 7.2f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto L = CheckedObject(rig);
    row.change(*L);
    EXPECT_EQ(L->CLSolutionIsSound(), row.sound);
    EXPECT_EQ(L->CLDiscretizationError, row.sound ? 0 : 1);
    EXPECT_EQ(L->CLrunning, row.sound ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Whole runs.

// What a run that returned 0 must hold: no value below -1e-3 of the loading in its scans or
// its final solution, and (where no outflow removes material) the amount of the loading within
// 1 %, integrated here by the trapezoid rule over the final solution.
void ExpectSound(CLammIdeal& L, CaseRig& rig) {
  double lowest = 0;
  for (int f = 1; f <= rig.scans(); ++f)
    for (int j = 1; j <= rig.points(); ++j) lowest = std::fmin(lowest, rig.rows()[f][j]);
  for (int i = 1; i <= L.CLnGridSize; ++i) lowest = std::fmin(lowest, L.CLFree[i]);
  EXPECT_GE(lowest, -1e-3);
  if (L.CLbShutOffBackDiffusion) return;
  double amount = 0;
  for (int i = 1; i < L.CLnGridSize; ++i)
    amount += 0.5 * (L.CLGrid[i + 1] - L.CLGrid[i]) *
              (L.CLFree[i] * L.CLGrid[i] + L.CLFree[i + 1] * L.CLGrid[i + 1]);
  const double m = rig.spec().meniscus, b = rig.spec().bottom;
  EXPECT_NEAR(amount / ((b * b - m * m) / 2), 1, 0.01);
}

// Case A at fixed Claverie steps of 20 s rings at the depleted meniscus (-8e-3 of the loading):
// both Claverie attempts fail the check, the moving hat makes the scans, and the flags and the
// debug file say so.
TEST_F(SoundnessTest, FallbackToTheMovingHatNamesIt) {
  testing_support::TempDir dir;
  TEMPPATH = dir.path().string() + "/";
  bCLAMMDEBUG = true;
  CaseRig rig(lamm_cases::Case('A'));
  Settings st;
  st.method = Method::Claverie;
  st.fixedDt = true;
  st.relativeIncrease = 20;
  auto L = rig.Load(st);
  ASSERT_EQ(L->CLRunSedimentation(), 0);
  EXPECT_TRUE(L->CLbMovingGrid);
  EXPECT_FALSE(L->CLbClaverieCN);
  const lamm_cases::Reference ref =
      lamm_cases::LoadReference(testing_support::FixturePath("lamm/reference_scans.txt"), 'A');
  ASSERT_TRUE(ref.ok);
  EXPECT_LT(lamm_cases::MaxError(rig, ref), 2e-3);
  ExpectSound(*L, rig);
  const std::string debug = testing_support::ReadFile(TEMPPATH + "debug_t0.txt");
  EXPECT_NE(debug.find("unsound solution"), std::string::npos);
  EXPECT_NE(debug.find("retry with the moving hat"), std::string::npos);
}

// The sharp boundary S and the bottom layer L (standard_cases.h) with back diffusion kept. A
// run either fails with a discretisation code or returns 0 with scans within 2e-3 of the
// reference up to 0.05 cm from the bottom. Rows marked `succeeds` must return 0.
TEST_F(SoundnessTest, CornerCasesAreRightOrFail) {
  const CaseSpec sharp = lamm_cases::Case('S'), layer = lamm_cases::Case('L');
  struct Row {
    const char* what;
    CaseSpec spec;
    Method method;
    int gridUpper;
    float pointsPerSpread;
    bool succeeds;
    double tolerance;  // of the loading
  };
  const Row rows[] = {
      {"sharp, default settings", sharp, Method::Auto, 2000, 5, false, 2e-3},
      {"sharp, upper grid limit 4000", sharp, Method::Auto, 4000, 5, false, 2e-3},
      // Four times the nodes the size rule asks for (18544) must do better than the default
      // bound; swap intervals of 0.2 s or less are where the moving hat's negative-value guard
      // would leave its clock behind the solution if it halved the step first (2.6e-3 here).
      {"sharp, moving hat on 18544 nodes", sharp, Method::MovingHat, 30000, 20, true, 1e-3},
      {"bottom layer, default settings", layer, Method::Auto, 2000, 5, true, 2e-3},
      {"bottom layer, moving hat", layer, Method::MovingHat, 2000, 5, true, 2e-3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<lamm_cases::RefPoint> ref = lamm_cases::LoadCornerReference(
        testing_support::FixturePath("lamm/corner_scans.txt"), row.spec.name);
    ASSERT_EQ(ref.empty(), false);
    CaseRig rig(row.spec);
    Settings st;
    st.method = row.method;
    st.gridUpper = row.gridUpper;
    st.pointsPerSpread = row.pointsPerSpread;
    st.mayShutOffBackDiffusion = false;
    auto L = rig.Load(st);
    const int code = L->CLRunSedimentation();
    if (row.succeeds) {
      EXPECT_EQ(code, 0);
    }
    if (code != 0) {
      EXPECT_EQ(code, kLammDiscretization);
      continue;
    }
    EXPECT_LT(lamm_cases::MaxError(rig, ref, row.spec.bottom - 0.05), row.tolerance);
    ExpectSound(*L, rig);
  }
}

// Every run of a grid over s, D, speed and both methods at the default settings either fails
// with a code of the evolution or is sound. The scans span 1.5 times the time the boundary needs
// to reach the bottom (at least 10 minutes, at most a day).
void RunGrid(const std::vector<double>& sList, const std::vector<double>& dList,
             const std::vector<float>& rpmList) {
  int runs = 0, failed = 0;
  for (Method method : {Method::Claverie, Method::MovingHat})
    for (double s : sList)
      for (double D : dList)
        for (float rpm : rpmList) {
          const double w = rpm * 2 * std::numbers::pi / 60;
          const double reach = std::log(7.2 / 6.0) / (w * w * s * 1e-13);
          const double span = std::fmin(std::fmax(1.5 * reach, 600), 86400);
          CaseSpec spec{'P', s, D, rpm, span / 20, 0, 6.0, 7.2, 20, 0.002};
          CaseRig rig(spec);
          Settings st;
          st.method = method;
          auto L = rig.Load(st);
          const int code = L->CLRunSedimentation();
          const char* name = method == Method::Claverie ? "Claverie" : "moving hat";
          SCOPED_TRACE(testing::Message()
                       << name << " s " << s << " D " << D << " rpm " << rpm << " code " << code);
          ++runs;
          if (code != 0) {
            ++failed;
            EXPECT_TRUE(code == kLammDiscretization || code == kLammTriDiag);
            continue;
          }
          ExpectSound(*L, rig);
        }
  testing::Test::RecordProperty("runs", runs);
  testing::Test::RecordProperty("failed", failed);
}

TEST_F(SoundnessTest, ParameterGridIsSoundOrFails) {
  RunGrid({0.1, 5, 60, 200}, {1e-8, 1e-7, 1e-6, 1e-5}, {3000, 20000, 60000});
}

// The dense grid, run offline: --gtest_also_run_disabled_tests.
TEST_F(SoundnessTest, DISABLED_DenseParameterGridIsSoundOrFails) {
  RunGrid({0.1, 0.5, 2, 5, 10, 30, 60, 100, 200}, {1e-8, 3e-8, 1e-7, 3e-7, 1e-6, 3e-6, 1e-5},
          {3000, 6000, 12000, 20000, 30000, 45000, 60000});
}

}  // namespace
