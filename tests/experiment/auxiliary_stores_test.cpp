// The per-experiment stores: species visualisation, the reaction-species table towards the
// solvers, excluded isotherm points, and the molar-ratio axis and heats of titrations.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "experiment/itc_file.h"
#include "kinetics/state.h"
#include "xp_fixture.h"

namespace {

// Exercises the arrays a CExperiment keeps beside its measured data: the visualisation grid, the
// exclusion list and mask of an isotherm, the reaction-species table, and the molar ratios and
// heats of a titration. Each test loads or fills an experiment, calls the methods of one store and
// reads the public arrays back, counting from index 1. TenShots supplies the titration for the
// grid and molar-ratio tests. The reaction test ends in global variables, because
// CopySedReactSpecTableToGlobal hands its table over there.
class AuxiliaryStoresTest : public xp_test::XpTest {
 protected:
  // A titration of ten 10 µL injections into 1400 µL of 10 µM, syringe 100 µM.
  std::unique_ptr<CExperiment> TenShots() {
    std::string table = std::string(kItcTableHeader) + "\n";
    // Row 3, for example, carries the ratio 0.3 and the heat -850.
    for (int i = 1; i <= 10; ++i)
      table += "-" + std::to_string(i) + "\t10\t0.01\t0.1\t" + std::to_string(0.1 * i) + "\t" +
               std::to_string(-1000 + 50 * i) + "\n";
    // This closing row has no ratio and no heat, and it gives no point: the grid test counts ten
    // points from eleven rows.
    table += "--\t0.1\t0.1\t-\t-";
    dir.Write("data/ten.dat", table);
    auto x = std::make_unique<CExperiment>();
    EXPECT_TRUE(x->LoadData(nullptr, Folder().c_str(), "ten.dat", ITC));
    x->ITCcellvolume = 1400;
    x->ITCInicellconc = 10;
    x->ITCsyringconc = 100;
    return x;
  }
};

TEST_F(AuxiliaryStoresTest, VisualisationGrid) {
  auto x = Loaded(SEDVELOCITY);
  x->FitLeftLim = 6.0f;
  x->FitRightLim = 7.0f;
  x->VisualizeAB = true;
  ASSERT_TRUE(x->AllocateVisualizeFree());
  ASSERT_EQ(x->nVisualizePoints, 50);
  // Fifty points make 49 steps, so k = 1 falls on the left limit 6.0 and k = 50 exactly on the
  // right limit 7.0.
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 50; ++k) {
      EXPECT_NEAR(x->ppRVisualize[i][k], 6.0 + (k - 1) / 49.0, 1e-6);
      EXPECT_EQ(x->ppAVisualize[i][k], 0.0f);
    }
  // Allocating again after a limit has moved must keep the same row, so that a pointer taken
  // earlier stays valid.
  float* first = x->ppRVisualize[1];
  x->FitRightLim = 8.0f;
  EXPECT_TRUE(x->AllocateVisualizeFree());
  EXPECT_EQ(x->ppRVisualize[1], first);
  x->RemoveVisualizeFree();
  EXPECT_FALSE(x->VisualizationDataAllocated);
  EXPECT_FALSE(x->VisualizeAB);
  EXPECT_EQ(x->ppRVisualize, nullptr);

  // A titration takes its own injection points as the grid instead of fifty evenly spaced ones.
  auto t = TenShots();
  ASSERT_TRUE(t->AllocateVisualizeFree());
  EXPECT_EQ(t->nVisualizePoints, 10);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(t->ppRVisualize[1][k], t->ppRData[1][k]);
}

TEST_F(AuxiliaryStoresTest, ExcludedPoints) {
  dir.Write("data/ten.txt", "1 2 0.5\n2 2 0.6\n3 2 0.7\n4 2 0.75\n5 2 0.8\n6 2 0.8\n7 2 0.8\n8 2 0.8\n9 2 0.8\n10 2 0.8\n");
  CExperiment x;
  ASSERT_TRUE(x.LoadData(nullptr, Folder().c_str(), "ten.txt", ISOTHERM));
  // Element 0 is padding, since the count of 3 covers indexes 1 to 3. Point 3 is listed twice: the
  // list keeps both entries, while the mask ends up with just two zeros.
  int points[] = {0, 3, 5, 3};
  EXPECT_EQ(x.UpdateExcludedIsothermDataPoints(points, 3, false), 3);
  EXPECT_EQ(std::vector<int>(x.piListExcludedIsothermDataPoints + 1, x.piListExcludedIsothermDataPoints + 4),
            (std::vector<int>{3, 5, 3}));
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(x.piMaskExcludedIsothermDataPoints[j], j == 3 || j == 5 ? 0 : 1);
  // Points 0 and 11 lie outside the ten loaded. The call still returns 3, and point 5 keeps the
  // exclusion flag set.
  int outside[] = {0, 0, 11, 5};
  EXPECT_EQ(x.UpdateExcludedIsothermDataPoints(outside, 3, false), 3);
  EXPECT_TRUE(x.bSomeIsothermDataPointsExcluded);
  // With exclusions standing, a reset clears the flag and leaves the mask pointer null.
  EXPECT_EQ(x.UpdateExcludedIsothermDataPoints(nullptr, 0, true), 0);
  EXPECT_FALSE(x.bSomeIsothermDataPointsExcluded);
  EXPECT_EQ(x.piMaskExcludedIsothermDataPoints, nullptr);
  // A reset without exclusions adds.
  int seven[] = {0, 7};
  EXPECT_EQ(x.UpdateExcludedIsothermDataPoints(seven, 1, true), 1);

  auto v = Loaded(SEDVELOCITY);
  EXPECT_FALSE(v->XpCanExcludeInvididualDataPoints());
  EXPECT_EQ(v->UpdateExcludedIsothermDataPoints(seven, 1, false), 0);
}

TEST_F(AuxiliaryStoresTest, ReactionTables) {
  constexpr int kWorkers = 8;
  std::vector<std::unique_ptr<CExperiment>> xs;
  for (int w = 0; w < kWorkers; ++w) {
    xs.push_back(std::make_unique<CExperiment>());
    CExperiment& x = *xs.back();
    x.XPAllocateSedReactSpecTable(MAXSEDREACT, MAXSEDREACTCOMPONENTS);
    x.XPNSEDREACTSPECIES = 3;
    // The masses and coefficients differ between workers, so a result mixed up between threads
    // would show. The two minima also come from different species: for w = 3 the mass 25003 is
    // that of species 2 and the coefficient 3.3 that of species 3.
    const double m[] = {0, 50000.0 + w, 25000.0 + w, 75000};
    const double s[] = {0, 4, 6, 3.0 + 0.1 * w};
    for (int i = 1; i <= 3; ++i) {
      x.XPMvecSpecies[i] = m[i];
      x.XPSvecSpecies[i] = s[i];
    }
    // A search over the whole table instead of the three species in use would return this mass.
    x.XPMvecSpecies[4] = 1;  // beyond the species in use
  }
  std::vector<std::thread> workers;
  for (auto& x : xs) workers.emplace_back([&x] {
      for (int k = 0; k < 1000; ++k) x->MakeSedReactSmallestSpecies();
    });
  for (std::thread& t : workers) t.join();
  for (int w = 0; w < kWorkers; ++w) {
    EXPECT_EQ(xs[w]->XPSRSmallestSpecM, 25000.0 + w);
    EXPECT_EQ(xs[w]->XPSRSmallestSpecS, 3.0 + 0.1 * w);
  }

  CExperiment& x = *xs[0];
  x.XPkoffIntoSpeciesMat[2][3] = 0.5;
  x.XPSpeciesContentOfComponents[3][2] = 2;
  x.XPSedReactIniConcsTot[1] = 1e-6;
  x.XPNSEDREACTCOMPONENTS = 2;
  ASSERT_TRUE(x.CopySedReactSpecTableToGlobal());
  EXPECT_EQ(NSEDREACTSPECIES, 3);
  EXPECT_EQ(NSEDREACTCOMPONENTS, 2);
  EXPECT_EQ(MvecSpecies[2], 25000.0);
  EXPECT_EQ(koffIntoSpeciesMat[2][3], 0.5);
  EXPECT_EQ(SpeciesContentOfComponents[3][2], 2);
  EXPECT_EQ(SedReactIniConcsTot[1], 1e-6);

  // A table larger than the global arrays must be refused, as must an experiment that never
  // allocated one.
  x.XPMAXSEDREACT = MAXSEDREACT + 1;
  EXPECT_FALSE(x.CopySedReactSpecTableToGlobal());
  CExperiment none;
  EXPECT_FALSE(none.CopySedReactSpecTableToGlobal());
}

// Molar ratios of both cell-volume schemes, computed here from the volumes.
TEST_F(AuxiliaryStoresTest, MolarRatiosAndHeats) {
  for (bool unmixed : {false, true}) {
    SCOPED_TRACE(unmixed ? "unmixed neck" : "sequential");
    auto x = TenShots();
    x->bITCUnmixedNeck = unmixed;
    x->RecalculatePlotMolarRatio();
    double volume = 1400, cell = 10, titrant = 0, injected = 0;
    for (int i = 1; i <= 10; ++i) {
      double ratio;
      if (unmixed) {
        injected += 10;
        const double half = injected / 2800;
        // The factors (1 + half) cancel. After ten injections half is 100 / 2800 = 0.035714, and
        // 7.142857 / 9.642857 gives the 0.740741 checked below.
        ratio = (100 * injected / 1400 / (1 + half)) / (10 * (1 - half) / (1 + half));
      } else {
        // The cell loses titrand at the volume before the injection, so the volume may grow only
        // after both concentrations are updated. The first injection gives 9.92857 and 0.70922, a
        // ratio of 0.07143.
        cell *= 1 - 10 / volume;
        titrant = (titrant * volume + 100 * 10) / (volume + 10);
        volume += 10;
        ratio = titrant / cell;
      }
      EXPECT_NEAR(x->ppRData[1][i], ratio, 2e-6 * ratio);
    }
    EXPECT_NEAR(x->ppRData[1][10], unmixed ? 0.740741 : 0.714628, 1e-6);
    EXPECT_FLOAT_EQ(x->IsothermCMin, x->ppRData[1][1]);
    EXPECT_FLOAT_EQ(x->IsothermCMax, x->ppRData[1][10]);
  }

  // A syringe concentration twice as large halves every heat per mole; 0 leaves them.
  auto x = TenShots();
  for (int i = 1; i <= 10; ++i) x->ppADataRef[1][i] = 1e-6f * i;
  x->ReNormalizeInjectionHeats(100);
  // Copied, because the next call overwrites ppAData.
  const std::vector<float> once(x->ppAData[1] + 1, x->ppAData[1] + 11);
  x->ReNormalizeInjectionHeats(200);
  for (int i = 1; i <= 10; ++i) EXPECT_FLOAT_EQ(x->ppAData[1][i], once[i - 1] / 2);
  // The injected volume is in µL, hence the 1e-6: a raw heat of 1e-6 over 100 * 10 * 1e-6 gives
  // 0.001.
  EXPECT_FLOAT_EQ(once[0], 1e-6f / (100 * 10 * 1e-6f));
  x->ReNormalizeInjectionHeats(0);
  for (int i = 1; i <= 10; ++i) EXPECT_FLOAT_EQ(x->ppAData[1][i], once[i - 1] / 2);

  // The loaded ratios come back only while the number of injections is the one loaded.
  x->ITCsyingeconcIniRef = 100;
  const float loaded = x->pOriginalMolarRatioData[3];
  x->ppRData[1][3] = 42;
  // Nine against ten injections must leave the altered value 42 in place.
  x->nOriginalMolarRatioData = 9;
  x->SetOriginalPlotMolarRatio();
  EXPECT_EQ(x->ppRData[1][3], 42.0f);
  x->nOriginalMolarRatioData = 10;
  x->SetOriginalPlotMolarRatio();
  EXPECT_EQ(x->ppRData[1][3], loaded);
  // Restoring the ratios also brings the heats back to the syringe concentration in
  // ITCsyingeconcIniRef, here 100, undoing the halving above.
  EXPECT_FLOAT_EQ(x->ppAData[1][1], once[0]);
}

}  // namespace
