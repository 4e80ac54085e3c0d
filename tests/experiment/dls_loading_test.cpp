// Loading light-scattering curves: time order, buffer conditions from the headers, the
// fitting window, the switch between g(1) and g(2) - 1, and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "experiment/experiment.h"
#include "numeric/constants.h"
#include "platform/command_outcome.h"
#include "plot/winplot.h"
#include "support/testing.h"

namespace {

class DlsLoadingTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;
  CExperiment x;
  // A correlation file recorded at `seconds` with temperature and viscosity (poise).
  void Curve(const char* name, double seconds, double temperature = 20, double viscosity = 0.01) {
    char type[160];
    std::snprintf(type, sizeof type, "A %f %f 1000 1.33 %f 90 6.328e-07\n", temperature, seconds, viscosity);
    dir.Write(name, std::string("curve\n") + type + "   1.0e-06  0.81 \n   1.0e-05  0.25 \n   1.0e-04  0.04 \n");
  }
  bool Load(const std::string& names) {
    x.ExperimentType = DLS;
    x.bValidatePathFix = true;
    return x.LoadDLSData(nullptr, dir.path().string().c_str(), names.c_str());
  }
};

TEST_F(DlsLoadingTest, TimeOrderAndBufferConditions) {
  Curve("a.dlsdat", 300, 20, 0.01);
  Curve("b.dlsdat", 100, 25, 0.009);
  Curve("c.dlsdat", 200, 22.5, 0.0095);
  ASSERT_TRUE(Load("a.dlsdat b.dlsdat c.dlsdat"));
  EXPECT_EQ(x.CTIMEORDER[1], 2);
  EXPECT_EQ(x.CTIMEORDER[2], 3);
  EXPECT_EQ(x.CTIMEORDER[3], 1);
  EXPECT_FLOAT_EQ(x.fAverageTemperature, 22.5f);
  EXPECT_NEAR(x.fBufferViscosity, 0.00095, 1e-9);
  EXPECT_NEAR(x.fBufferRelativeViscosity, 0.00095 / STANDARDVISCOSITY, 1e-6);
  EXPECT_FLOAT_EQ(x.fRT, (22.5f + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_);
  EXPECT_EQ(x.DataType, AUTOCORRELATIONFCT);
  EXPECT_TRUE(x.bIsFieldACF);
  EXPECT_TRUE(x.bIsLoaded);
  // Lag times as decimal logarithms; the window from the first to the last of set 1.
  EXPECT_NEAR(x.Meniscus, -6.0f, 1e-5);
  EXPECT_NEAR(x.Bottom, -4.0f, 1e-5);
  EXPECT_EQ(x.FitLeftLim, x.Meniscus);
  EXPECT_EQ(x.FitRightLim, x.Bottom);
  EXPECT_NEAR(x.ppAData[2][1], 0.9f, 1e-6);  // g(1)
  EXPECT_EQ(x.ppADataRef[2][1], 0.0f);
  ASSERT_NE(x.ppCurvesRef[2], nullptr);
  EXPECT_GT(x.nCommonGrid, 0);
  EXPECT_EQ(x.pFitLeftLimInd[1], 1);
  EXPECT_EQ(x.pFitRightLimInd[1], 3);
  EXPECT_FLOAT_EQ(x.pAllDLSParams[3].Temperature, 22.5f);
  ASSERT_NE(x.ppMultiLocalConcentrations, nullptr);
  EXPECT_FLOAT_EQ(x.ppMultiLocalConcentrations[3][8], defaultconc);
}

TEST_F(DlsLoadingTest, EqualTimesKeepTheFileOrder) {
  Curve("a.dlsdat", 100);
  Curve("b.dlsdat", 100);
  Curve("c.dlsdat", 50);
  ASSERT_TRUE(Load("a.dlsdat b.dlsdat c.dlsdat"));
  EXPECT_EQ(x.CTIMEORDER[1], 3);
  EXPECT_EQ(x.CTIMEORDER[2], 1);
  EXPECT_EQ(x.CTIMEORDER[3], 2);
}

TEST_F(DlsLoadingTest, SwitchingBetweenFieldAndIntensityForms) {
  Curve("a.dlsdat", 100);
  Curve("b.dlsdat", 200);
  ASSERT_TRUE(x.LoadData(nullptr, dir.path().string().c_str(), "a.dlsdat b.dlsdat", DLS));
  EXPECT_EQ(std::string(x.pDataPlot->ylabel), "g(1) field autocorrelation fct");
  x.XpDLSConvertFieldToIntensityAutocorrelation();
  EXPECT_FALSE(x.bIsFieldACF);
  EXPECT_NEAR(x.ppAData[1][1], 0.81f, 1e-6);
  EXPECT_EQ(std::string(x.pDataPlot->ylabel), "g(2)-1 intensity autocorrelation fct");
  x.XpDLSConvertIntensityToFieldAutocorrelation();
  EXPECT_TRUE(x.bIsFieldACF);
  EXPECT_NEAR(x.ppAData[2][3], 0.2f, 1e-6);
  EXPECT_EQ(std::string(x.pDataPlot->ylabel), "g(1) field autocorrelation fct");

  // Nothing happens for other kinds of experiment.
  dir.Write("iso.txt", "1 0.25\n2 0.5\n");
  CExperiment iso;
  ASSERT_TRUE(iso.LoadData(nullptr, dir.path().string().c_str(), "iso.txt", ISOTHERM));
  iso.XpDLSConvertIntensityToFieldAutocorrelation();
  EXPECT_FLOAT_EQ(iso.ppAData[1][1], 0.25f);
}

TEST_F(DlsLoadingTest, RefusedFileLeavesTheExperimentAsItWas) {
  Curve("a.dlsdat", 100);
  Curve("b.dlsdat", 200);
  dir.Write("bad.dlsdat", "curve\nX 20 0 1 1.33 0.01 90 6e-7\n1e-6 0.5\n");
  EXPECT_FALSE(Load("a.dlsdat bad.dlsdat"));
  EXPECT_FALSE(x.bIsLoaded);
  EXPECT_EQ(x.NFILES, 0);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
  EXPECT_EQ(boxes[0].text, dir.File("bad.dlsdat"));

  ASSERT_TRUE(Load("a.dlsdat b.dlsdat"));
  EXPECT_FALSE(Load("b.dlsdat bad.dlsdat"));
  EXPECT_TRUE(x.bIsLoaded);
  EXPECT_EQ(x.DataType, AUTOCORRELATIONFCT);
  EXPECT_EQ(x.NFILES, 2);
  EXPECT_STREQ(x.ppDataFileNames[1], "a.dlsdat");
  EXPECT_NE(x.pDataPlot, nullptr);
}

// A curve whose data end at a damaged line loads the points before it and says so in one box
// after the load; a type line without its seven numbers is refused with the line named, and a
// number beyond single precision refuses the load as a failed command.
TEST_F(DlsLoadingTest, DamagedLinesAreNotedOrRefused) {
  Curve("a.dlsdat", 100);
  dir.Write("b.dlsdat", "curve\nA 20 200 1000 1.33 0.01 90 6.328e-07\n 1e-6 0.81\n 1e-5 0.25 0\nabc\n 1e-4 0.04\n");
  ASSERT_TRUE(Load("a.dlsdat b.dlsdat"));
  EXPECT_EQ(x.NDAT[1], 3);
  EXPECT_EQ(x.NDAT[2], 2);  // a third number on a line is not read
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD FILES");
  EXPECT_EQ(boxes[0].text, dir.File("b.dlsdat") +
                               "\nline 5 is not a data line (text \"abc\" where a number belongs; a "
                               "data line holds lag time and correlation value): \"abc\"\n2 points "
                               "loaded; the line after it was not read");

  ui().ClearLog();
  dir.Write("type.dlsdat", "curve\nA 20 0 1000 1.33\n 1e-6 0.81\n 1e-5 0.25\n 1e-4 0.04\n");
  EXPECT_FALSE(Load("a.dlsdat type.dlsdat"));
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
  EXPECT_EQ(boxes[0].text.rfind(dir.File("type.dlsdat") +
                                    "\nline 2 is not a type line (a line cut short (4 of 7 numbers)",
                                0),
            0u)
      << boxes[0].text;
  EXPECT_EQ(x.NFILES, 2);  // the curves loaded before stay
  std::string typeWhy;
  ASSERT_TRUE(platform::TakeCommandFailure(&typeWhy));  // refused for what it holds: a script stops
  EXPECT_EQ(typeWhy.rfind("LOAD ERROR: " + dir.File("type.dlsdat") + " line 2", 0), 0u);

  ui().ClearLog();
  dir.Write("big.dlsdat", "curve\nA 20 0 1000 1.33 0.01 90 6.328e-07\n 1e-6 0.81\n 1e-5 3.5e38\n");
  EXPECT_FALSE(Load("big.dlsdat"));
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
  EXPECT_EQ(boxes[0].text, dir.File("big.dlsdat") +
                               "\nline 4: the number 3.5e38 lies beyond single precision (3.4e38): "
                               "\"1e-5 3.5e38\"");
  EXPECT_EQ(x.NFILES, 2);
  std::string why;
  ASSERT_TRUE(platform::TakeCommandFailure(&why));  // a script stops at this load
  EXPECT_EQ(why.rfind("LOAD ERROR: " + dir.File("big.dlsdat") + " line 4: the number 3.5e38", 0), 0u);
}

}  // namespace
