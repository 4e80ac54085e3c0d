// Loading a titration into an experiment: names and file list, syringe concentration and heats
// of the two file kinds, the fitting range over the molar ratio, marked injections, the
// confidence-limit companion, the refusals that leave the experiment as it was, and the note of
// a file damaged in a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "numeric/constants.h"
#include "numeric/curve.h"
#include "platform/command_outcome.h"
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

// A table damaged in a line loads up to it with one "LOAD FILES" note; a number beyond single
// precision in the table or its companion is one "LOAD ERROR" box naming the line, reported as
// the command's failure, and the titration loaded before stays as it was.
TEST_F(TitrationLoadingTest, DamagedLinesAndNumbersBeyondSinglePrecision) {
  auto damaged = [](int n, int line, const std::string& by) {
    std::string t = Table(n);
    size_t at = 0;
    for (int l = 1; l < line; ++l) at = t.find('\n', at) + 1;
    return t.replace(at, t.find('\n', at) - at, by);
  };
  dir.Write("a.dat", Table(4));
  ASSERT_TRUE(Load("a.dat"));
  std::string why;
  platform::TakeCommandFailure(&why);

  // Table(11): the header, rows on lines 2 to 12, the closing row on line 13.
  dir.Write("torn.dat", damaged(11, 8, "-7.0\t10.00\tnan\t0.100000\t1.3\t-7000"));
  ASSERT_TRUE(x.LoadData(nullptr, dir.path().string().c_str(), "torn.dat", ITC));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD FILES");
  EXPECT_EQ(boxes[0].text, dir.File("torn.dat") +
                               "\nline 8 is not a data line (text \"nan\" where a number belongs; "
                               "a data line holds DH, INJV, Xt, Mt, XMt and NDH): \"-7.0 10.00 nan "
                               "0.100000 1.3 -7000\"\n5 points loaded; the 5 lines after it were "
                               "not read");
  EXPECT_FALSE(platform::TakeCommandFailure(&why));
  EXPECT_EQ(x.NDAT[1], 5);
  EXPECT_STREQ(x.ppDataFileNames[1], "torn.dat");
  EXPECT_FLOAT_EQ(x.FitRightLim, 0.9f + 0.5f * 0.2f);
  ASSERT_TRUE(Load("a.dat"));

  struct Refusal {
    const char* file;
    std::string text;
    const char* companion;  // the companion's text, or null
    std::string refusal;
  };
  const Refusal refusals[] = {
      {"big.dat", damaged(11, 3, "-2.0\t1e400\t0.02\t0.1\t0.3\t-2000"), nullptr,
       "big.dat\nline 3: the number 1e400 lies beyond single precision (3.4e38): \"-2.0 1e400 "
       "0.02 0.1 0.3 -2000\""},
      {"limits.dat", Table(5), "-1100 -900\n-2100 -1900\n-3.5e38 -2900\n",
       "limits.error-dat\nline 3: the number -3.5e38 lies beyond single precision (3.4e38): "
       "\"-3.5e38 -2900\""},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.file);
    ui().ClearLog();
    dir.Write(r.file, r.text);
    const std::string name = r.file;
    if (r.companion) dir.Write(name.substr(0, name.rfind('.')) + ".error-dat", r.companion);
    EXPECT_FALSE(x.LoadData(nullptr, dir.path().string().c_str(), r.file, ITC));
    boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
    EXPECT_EQ(boxes[0].text, dir.path().string() + "/" + r.refusal);
    ASSERT_TRUE(platform::TakeCommandFailure(&why));
    EXPECT_NE(why.find("line 3: the number"), std::string::npos) << why;
    EXPECT_TRUE(x.bIsLoaded);
    EXPECT_STREQ(x.ppDataFileNames[1], "a.dat");
    EXPECT_EQ(x.NDAT[1], 4);
  }

  // A companion damaged in a line: its note, and the titration without weighting.
  ui().ClearLog();
  dir.Write("run2.dat", Table(5));
  dir.Write("run2.error-dat", "-1100 -900\n-2100 -1900\nabc\n-4100 -3900\n-5100 -4900\n");
  ASSERT_TRUE(Load("run2.dat"));
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD FILES");
  EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find('\n')), dir.File("run2.error-dat"));
  EXPECT_NE(boxes[0].text.find("line 3 is not a data line"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);
  EXPECT_EQ(x.NDAT[1], 5);

  // Damage so early that fewer than two injections are left: the refusal says where.
  ui().ClearLog();
  dir.Write("early.dat", damaged(11, 3, "abc"));
  EXPECT_FALSE(x.LoadData(nullptr, dir.path().string().c_str(), "early.dat", ITC));
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
  EXPECT_EQ(boxes[0].text.find(dir.File("early.dat") + "\n(a titration needs at least two "
                                                       "injections)\nline 3 is not a data line"),
            0u)
      << boxes[0].text;
  EXPECT_STREQ(x.ppDataFileNames[1], "run2.dat");
}

}  // namespace
