// Loading a titration into an experiment: names and file list, syringe concentration and heats
// of the two file kinds, the fitting range over the molar ratio, marked injections, the
// confidence-limit companion, and the refusals that leave the experiment as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "numeric/constants.h"
#include "numeric/curve.h"
#include "support/testing.h"

namespace {

// Table rows with molar ratios 0.1, 0.3, ..., 0.1 + 0.2 (n - 1) and the writer's closing row.
std::string Table(int n, int marked = 0) {
  std::string t = std::string(kItcTableHeader) + "\n";
  for (int j = 1; j <= n; ++j) {
    char row[160];
    if (j <= marked) {
      std::snprintf(row, sizeof row, "--\t10.00\t%f\t0.100000\t--\t--\n", 0.01 * j);
    } else {
      std::snprintf(row, sizeof row, "%f\t10.00\t%f\t0.100000\t%f\t%f\n", -1.0 * j, 0.01 * j,
                    0.1 + 0.2 * (j - 1), -1000.0 * j);
    }
    t += row;
  }
  return t + "--\t0.50000\t0.09000\t-\t-";
}

class TitrationLoadingTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;
  CExperiment x;
  bool Load(const std::string& names) {
    x.ExperimentType = ITC;
    return x.LoadITCData(nullptr, dir.path().string().c_str(), names.c_str());
  }
};

TEST_F(TitrationLoadingTest, NamesFileListAndTableTitration) {
  dir.Write("run1.dat", Table(11));
  ASSERT_TRUE(Load("run1.dat"));
  const std::string d = dir.path().string();
  EXPECT_EQ(std::string(x.LoadFilenamesString), "\"" + d + "\" \"\"run1.dat\"");
  EXPECT_STREQ(x.ppDataFileNames[1], "run1.dat");
  EXPECT_EQ(std::string(x.pDataDirectory), d + "/");
  EXPECT_EQ(std::string(x.ExperimentFileName), d + "/...");
  EXPECT_TRUE(x.bIsLoaded);
  EXPECT_EQ(x.DataType, TITRATION);
  EXPECT_EQ(x.NFILES, 1);
  ASSERT_EQ(x.NDAT[1], 11);
  // A table: no syringe concentration, unmixed neck, the DH column as heats, the fixed volume.
  EXPECT_EQ(x.ITCsyringconc, 0.0f);
  EXPECT_TRUE(x.bITCUnmixedNeck);
  EXPECT_FLOAT_EQ(x.ppADataRef[1][3], -3.0f);
  EXPECT_FLOAT_EQ(x.ITCcellvolume, 1414.4f);
  EXPECT_FLOAT_EQ(x.ITCInicellconc, 100.0f);
  EXPECT_FLOAT_EQ(x.ITCinjconc[2], 20.0f);
  // Ratios 0.1 .. 2.1: the window reaches half a step beyond the first and last ratios.
  EXPECT_NEAR(x.FitLeftLim, 0.0f, 1e-6);
  EXPECT_NEAR(x.FitRightLim, 2.2f, 1e-6);
  EXPECT_NEAR(x.IsothermCMax, 2.22f, 1e-6);
  EXPECT_FLOAT_EQ(x.Bottom, 2.1f);
  EXPECT_EQ(x.Meniscus, 0.0f);
  EXPECT_EQ(x.pFitLeftLimInd[1], 1);
  EXPECT_EQ(x.pFitRightLimInd[1], 11);
  // Data, residuals, fit and the curves over them.
  EXPECT_FLOAT_EQ(x.ppAData[1][4], -4000.0f);
  EXPECT_FLOAT_EQ(x.ppARes[1][4], -4000.0f);
  EXPECT_EQ(x.ppAFit[1][4], 0.0f);
  ASSERT_NE(x.ppCurves[1], nullptr);
  EXPECT_EQ(x.ppCurves[1]->Points(), 11u);
  EXPECT_EQ(x.nOriginalMolarRatioData, 11);
  EXPECT_FLOAT_EQ(x.pOriginalMolarRatioData[11], 2.1f);
  EXPECT_TRUE(x.bITCTitrateBintoA);
  EXPECT_FALSE(x.bITCTitrateAintoB);
  EXPECT_EQ(x.Centerpiece, NOCENTERPIECE);
  EXPECT_FLOAT_EQ(x.fAverageTemperature, 25.0f);
  EXPECT_FLOAT_EQ(x.fRT, (25.0f + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_);
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);
  ASSERT_NE(x.ppMultiLocalConcentrations, nullptr);
  EXPECT_FLOAT_EQ(x.ppMultiLocalConcentrations[1][8], defaultconc);
  EXPECT_NE(x.pDataPlot, nullptr);
}

TEST_F(TitrationLoadingTest, InstrumentExportCarriesTheSyringeConcentration) {
  const std::string src = testing_support::ReadFile(testing_support::FixturePath("experiment/itc_export_two.itc"));
  dir.Write("export.itc", src);
  ASSERT_TRUE(Load("export.itc"));
  EXPECT_FLOAT_EQ(x.ITCsyringconc, 500.0f);  // 0.5 mM
  EXPECT_EQ(x.ITCinjconc[1], 0.0f);
  EXPECT_FALSE(x.bITCUnmixedNeck);
  EXPECT_FLOAT_EQ(x.ITCsyingeconcIniRef, 500.0f);
  for (int j = 1; j <= 2; ++j)
    EXPECT_NEAR(x.ppADataRef[1][j], x.ppAData[1][j] * 500.0 * 10.0 * 1e-6, 1e-4);
  EXPECT_FLOAT_EQ(x.ITCcellvolume, 1400.0f);
}

TEST_F(TitrationLoadingTest, MarkedFirstRowsMoveTheWindow) {
  dir.Write("sim.dat", Table(8, 2));
  ASSERT_TRUE(Load("sim.dat"));
  EXPECT_TRUE(x.bITCwasSIM);
  EXPECT_EQ(x.pFitLeftLimInd[1], 3);
  EXPECT_EQ(x.iVelBoundMin[1], 3);
  EXPECT_FLOAT_EQ(x.FitLeftLim, x.ppRData[1][3]);
  // A following file without marked rows does not keep the flag.
  dir.Write("plain.dat", Table(8));
  ASSERT_TRUE(Load("plain.dat"));
  EXPECT_FALSE(x.bITCwasSIM);
  EXPECT_EQ(x.pFitLeftLimInd[1], 1);
}

TEST_F(TitrationLoadingTest, ConfidenceCompanion) {
  dir.Write("run1.dat", Table(5));
  // Limits around -1000 j, the fourth one missing its point.
  dir.Write("run1.error-dat", "-1100 -900\n-2100 -1900\n-3100 -2900\n-3500 -3400\n-5100 -4900\n");
  ASSERT_TRUE(Load("run1.dat"));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "error reading confidence limits of isotherm data \"" + dir.path().string() +
                               "\" \"\"run1.dat\n(data point #4 not bracketed by interval)");
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);

  ui().ClearLog();
  dir.Write("run1.error-dat", "-900 -1100\n-2100 -1900\n-3100 -2900\n-4100 -3900\n-5100 -4900\n");
  ASSERT_TRUE(Load("run1.dat"));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_TRUE(x.bWeightWithDataConfidenceLimit);
  EXPECT_FLOAT_EQ(x.DataConfidenceLimitAverage, 100.0f);
  EXPECT_FLOAT_EQ(x.ppADataConfidenceLimitDown[1][1], -1100.0f);
  EXPECT_FLOAT_EQ(x.ppADataConfidenceLimitUp[1][1], -900.0f);

  // A companion of the wrong length switches weighting off without a message.
  dir.Write("run1.error-dat", "-900 -1100\n");
  ASSERT_TRUE(Load("run1.dat"));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);
  EXPECT_EQ(x.ppADataConfidenceLimitUp[1], nullptr);
}

TEST_F(TitrationLoadingTest, RefusedLoadsLeaveTheExperimentAsItWas) {
  // Two names: false, no message, nothing loaded.
  dir.Write("a.dat", Table(4));
  dir.Write("b.dat", Table(4));
  EXPECT_FALSE(Load("a.dat b.dat"));
  EXPECT_FALSE(x.bIsLoaded);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  // A file no reader accepts.
  dir.Write("junk.dat", "not a titration\n");
  EXPECT_FALSE(Load("junk.dat"));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
  EXPECT_EQ(boxes[0].text, dir.File("junk.dat"));
  EXPECT_EQ(x.DataType, NODATA);
  EXPECT_EQ(x.NFILES, 0);

  // With a titration loaded, the refused tables keep it.
  ASSERT_TRUE(Load("a.dat"));
  struct Refusal {
    const char* file;
    std::string text;
    const char* reason;
  };
  const Refusal refusals[] = {
      {"one.dat", std::string(kItcTableHeader) + "\n-1\t10\t0.01\t0.1\t0.1\t-1000\n--\t0.02\t0.1\t-\t-",
       "(a titration needs at least two injections)"},
      {"none.dat", std::string(kItcTableHeader) + "\n-1\t10\t0.01\t0.1\t0.1\t-1000\n",
       "(a titration needs at least two injections)"},
      {"marked.dat", Table(4, 4), "(every injection is marked as excluded)"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.file);
    ui().ClearLog();
    dir.Write(r.file, r.text);
    EXPECT_FALSE(x.LoadData(nullptr, dir.path().string().c_str(), r.file, ITC));
    boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
    EXPECT_EQ(boxes[0].text, dir.File(r.file) + "\n" + r.reason);
    EXPECT_TRUE(x.bIsLoaded);
    EXPECT_EQ(x.DataType, TITRATION);
    EXPECT_STREQ(x.ppDataFileNames[1], "a.dat");
    EXPECT_EQ(x.NDAT[1], 4);
  }
}

}  // namespace
