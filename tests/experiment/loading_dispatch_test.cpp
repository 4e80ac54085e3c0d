// The loading dispatch: the noise options each kind of data starts with (as a table over one
// load of every type), the local concentrations, the extras of fluorescence and anisotropy
// isotherms, the path flag, and the types it refuses.
#include "experiment/loading_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "experiment/state.h"
#include "model/state.h"
#include "support/sample_data_files.h"
#include "support/testing.h"

namespace {

class LoadingDispatchTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;
  void SetUp() override {
    VelcaroTest::SetUp();
    for (const char* scan : {"p_interference.IP1", "f_detector.FI1", "r_avg3.RA1"})
      dir.Write(scan, testing_support::ReadFile(testing_support::FixturePath(std::string("experiment/") + scan)));
    testing_support::WriteSampleDataFiles(dir);
    dir.Write("pc.txt", "PARTIAL CONCENTRATION ISOTHERM 1 2\n1 0.1 0.9\n2 0.2 0.8\n");
  }
  bool Load(CExperiment& x, const char* names, EXPERIMENTTYPE type) {
    return x.LoadData(nullptr, dir.path().string().c_str(), names, type);
  }
};

TEST_F(LoadingDispatchTest, NoiseOptionsStartByKindOfData) {
  struct Case {
    EXPERIMENTTYPE type;
    const char* files;
    DATATYPE kind;
    bool timeInvariant, radiallyInvariant, baseline;
  };
  const Case cases[] = {
      {SEDEQUILIBRIUM, "p_interference.IP1", INTERFERENCE, true, true, true},
      {SEDEQUILIBRIUM, "f_detector.FI1", FLUORESCENCEDATA, true, true, true},
      {SEDEQUILIBRIUM, "r_avg3.RA1", ABSORBANCE, false, false, true},
      {DLS, "a.dlsdat", AUTOCORRELATIONFCT, false, false, true},
      {ITC, "run.dat", TITRATION, false, false, true},
      {ISOTHERM, "iso.txt", SWISOTHERMDATA, false, false, false},
      {ISOTHERM, "pc.txt", PPOPISOTHERM, false, false, false},
      {SURFBIND, "iso.txt", SURFTITRATION, false, false, false},
      {SPRSOLCOMP, "comp.sprsolc", SURFCOMPISOTHERM, false, false, false},
      {FLUORESCENCEBIND, "iso.txt", FLUORQUENCHISOTHERM, false, false, false},
      {ANISOTROPY, "iso.txt", ANISOTROPISOTHERM, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.files) + " as type " + std::to_string(c.type));
    CExperiment x;
    // Start from the opposite of what the load must give.
    x.blocalFitTimeIndepNoise = !c.timeInvariant;
    x.blocalFitRINoise = !c.radiallyInvariant;
    x.blocalAutoVaryBaseline = !c.baseline;
    ASSERT_TRUE(Load(x, c.files, c.type));
    EXPECT_EQ(x.ExperimentType, c.type);
    EXPECT_EQ(x.DataType, c.kind);
    EXPECT_EQ(x.blocalFitTimeIndepNoise, c.timeInvariant);
    EXPECT_EQ(x.blocalFitRINoise, c.radiallyInvariant);
    EXPECT_EQ(x.blocalAutoVaryBaseline, c.baseline);
    EXPECT_TRUE(x.bIsActive);
    EXPECT_TRUE(x.bValidatePathFix);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_FLOAT_EQ(x.pLocalConcentrations[k], 1e-6f);
      EXPECT_FLOAT_EQ(x.ABCMolarRatios[k], 1.0f);
    }
    for (int k = 1; k <= NEXTRACONCS; ++k) EXPECT_EQ(x.pLocalExtraConcs[k], 0.0f);
  }
}

TEST_F(LoadingDispatchTest, FluorescenceAndAnisotropyExtras) {
  CExperiment quench;
  ASSERT_TRUE(Load(quench, "iso.txt", FLUORESCENCEBIND));
  ASSERT_NE(quench.ppADataRef[1], nullptr);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(quench.ppADataRef[1][j], quench.ppAData[1][j]);
  EXPECT_TRUE(quench.bDataIsOriginal);
  EXPECT_FALSE(quench.bNormalizeSpectroscopyData);
  EXPECT_TRUE(quench.bNoIsothermAveragingForSpectroscopy);
  ASSERT_NE(quench.pSpectralChanges, nullptr);
  EXPECT_EQ(quench.pSpectralChanges[NMAXSpectralChanges], 0.0f);
  EXPECT_EQ(quench.piFitSpectralChanges[1], 0);
  EXPECT_FALSE(quench.bAnisotropyIsothermAveraging);

  CExperiment aniso;
  ASSERT_TRUE(Load(aniso, "iso.txt", ANISOTROPY));
  EXPECT_TRUE(aniso.bAnisotropyIsothermAveraging);
  EXPECT_NE(aniso.pSpectralChanges, nullptr);
  EXPECT_FALSE(aniso.bNoIsothermAveragingForSpectroscopy);

  CExperiment plain;
  ASSERT_TRUE(Load(plain, "iso.txt", ISOTHERM));
  EXPECT_EQ(plain.pSpectralChanges, nullptr);
}

TEST_F(LoadingDispatchTest, NonIdealModelAndVelocityPaths) {
  bNonIdealSedimentation = true;
  CExperiment x;
  ASSERT_TRUE(Load(x, "iso.txt", ISOTHERM));
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 1.0f);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], 1e-6f);

  // A velocity load does not offer missing files for locating.
  dir.Write("s2.RA1", testing_support::ReadFile(dir.File("r_avg3.RA1")));
  CExperiment v;
  bAlwaysCheckFileTimestamp = false;
  ASSERT_TRUE(Load(v, "r_avg3.RA1 s2.RA1", SEDVELOCITY));
  EXPECT_FALSE(v.bValidatePathFix);
  EXPECT_EQ(v.NFILES, 2);
}

TEST_F(LoadingDispatchTest, RefusedTypesChangeNothing) {
  CExperiment x;
  x.ExperimentType = ISOTHERM;
  x.bValidatePathFix = false;
  for (EXPERIMENTTYPE type : {NONE, LEBSISOTHERMXP, static_cast<EXPERIMENTTYPE>(42)}) {
    EXPECT_FALSE(Load(x, "iso.txt", type));
    EXPECT_EQ(x.ExperimentType, ISOTHERM);
    EXPECT_FALSE(x.bValidatePathFix);
    EXPECT_FALSE(x.bIsLoaded);
  }
  // A loader that fails on a fresh experiment leaves the type it was given.
  EXPECT_FALSE(Load(x, "missing.txt", ITC));
  EXPECT_EQ(x.ExperimentType, ITC);
  EXPECT_TRUE(x.bValidatePathFix);
  EXPECT_FALSE(x.bIsActive);
  // With data loaded, a failed load of another type keeps type and kind matching the data.
  ASSERT_TRUE(Load(x, "a.dlsdat", DLS));
  EXPECT_FALSE(Load(x, "missing.txt", ITC));
  EXPECT_EQ(x.ExperimentType, DLS);
  EXPECT_EQ(x.DataType, AUTOCORRELATIONFCT);
  EXPECT_TRUE(x.bIsLoaded);
}

TEST_F(LoadingDispatchTest, NameListHelpers) {
  using namespace experiment_loading;
  EXPECT_EQ(SplitNames("  a.dat  b.dat c.dat "), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
  nskipfiles = 2;
  EXPECT_EQ(SelectEveryNth({"1", "2", "3", "4", "5"}), (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_EQ(DirectoryOf("/data/run//"), "/data/run");
  EXPECT_EQ(ExtensionOf("scan.RA1"), ".RA1");
  EXPECT_EQ(ExtensionOf("scan"), "");
}

// The time order is stable, puts times that are not numbers last and ends for any times (an
// exchange sort on "<=" would swap two NaN times forever).
TEST_F(LoadingDispatchTest, TimeOrderEndsForAnyTimes) {
  const double nan = std::nan("");
  const double times[] = {0, 3, nan, 1, nan, 1, -HUGE_VAL};  // sets 1..6
  int order[7] = {0, 1, 2, 3, 4, 5, 6};
  experiment_loading::SortTimeOrder(order, 6, [&](int i) { return times[i]; });
  EXPECT_EQ(std::vector<int>(order + 1, order + 7), (std::vector<int>{6, 3, 5, 1, 2, 4}));
}

}  // namespace
