// Loading isotherm-like experiments: kinds and settings per type, components, ranges,
// partial-concentration files, confidence weighting, the calibration of surface competition, the
// surface-binding helpers, and refusals that leave the experiment as it was.
#include <gtest/gtest.h>

#include <string>

#include "experiment/experiment.h"
#include "experiment/state.h"
#include "numeric/cvector.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

// Puts small data files into a temporary directory, loads them by name into a CExperiment and
// reads back its public fields. Concentrations in the files are in units of 1e-6 M and are held in
// M, so 0.04 becomes 4e-8. Data arrays are indexed by set and then by point, both counted from 1.
// Several tests load into the same experiment again and again, so the order of their steps
// matters: a later load has to replace what the earlier one set. Message boxes are read from the
// log of ui(), which keeps growing within a test unless it is cleared.
class IsothermLoadingTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;
  CExperiment x;
  // Sets the type on the experiment before the load starts, so a refused load still leaves the new
  // type behind. names may hold several file names separated by blanks, all relative to the
  // temporary directory.
  bool Load(EXPERIMENTTYPE type, const std::string& names) {
    x.ExperimentType = type;
    x.bValidatePathFix = true;
    return x.LoadIsothermData(nullptr, dir.path().string().c_str(), names.c_str());
  }
  // Copies the fixture under its own name, because Load finds files only in the temporary
  // directory.
  std::string Fixture(const char* name) {
    return dir.Write(name, testing_support::ReadFile(testing_support::FixturePath(std::string("isotherm/") + name)));
  }
};

TEST_F(IsothermLoadingTest, KindAndSettingsPerType) {
  dir.Write("iso.txt", "0.02 1 0.5\n0.04 1 0.6\n0.08 1 0.7\n");
  struct Case {
    EXPERIMENTTYPE type;
    DATATYPE kind;
    float pathlength;
    float extinctionA;
  };
  const Case cases[] = {
      {ISOTHERM, SWISOTHERMDATA, 1.2f, 50000.0f},
      {SURFBIND, SURFTITRATION, 1.2f, 0.02f},  // 1e6 x the first point's cA of 2e-8 M
      {ANISOTROPY, ANISOTROPISOTHERM, 1.0f, 1e6f},
      {FLUORESCENCEBIND, FLUORQUENCHISOTHERM, 1.0f, 1e6f},
      {SPRSOLCOMP, SURFCOMPISOTHERM, 1.0f, 1e6f},  // not a competition file: read as plain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A fresh experiment per type, so a setting left by the previous case cannot satisfy the
    // checks.
    CExperiment e;
    e.ExperimentType = c.type;
    ASSERT_TRUE(e.LoadIsothermData(nullptr, dir.path().string().c_str(), "iso.txt"));
    EXPECT_EQ(e.DataType, c.kind);
    EXPECT_FLOAT_EQ(e.Pathlength, c.pathlength);
    EXPECT_FLOAT_EQ(e.xExtinctionCoeffA, c.extinctionA);
    EXPECT_TRUE(e.bIsLoaded);
    EXPECT_EQ(e.Centerpiece, NOCENTERPIECE);
    EXPECT_FLOAT_EQ(e.fAverageTemperature, 20.0f);
    EXPECT_EQ(e.ppRData, nullptr);
    EXPECT_EQ(e.pAllParams, nullptr);
    EXPECT_EQ(e.CTIMEORDER[1], 1);
    // The right fit limit is the index of the last point, 3 for the three rows of iso.txt.
    EXPECT_EQ(e.pFitRightLimInd[1], 3);
    EXPECT_EQ(e.FitLeftLim, 0.0f);
    EXPECT_TRUE(e.blocalVaryMeniscusWarned);
    ASSERT_NE(e.ppMultiLocalConcentrations, nullptr);
    EXPECT_FLOAT_EQ(e.ppMultiLocalConcentrations[1][8], defaultconc);
    EXPECT_NE(e.pDataPlot, nullptr);
  }
  EXPECT_EQ(NotesFileName, dir.path().string() + "/notes.txt");
}

TEST_F(IsothermLoadingTest, ComponentsAndTheZeroThirdComponent) {
  dir.Write("one.txt", "1 0.5\n2 0.6\n");
  dir.Write("two.txt", "1 3 0.5\n2 3 0.6\n");
  dir.Write("three.txt", "1 3 5 0.5\n2 3 5 0.6\n");
  ASSERT_TRUE(Load(ISOTHERM, "one.txt"));
  EXPECT_EQ(x.PCIsoNComp, 1);
  x.ExpandComponentCIsZero();
  EXPECT_EQ(x.PCIsoNComp, 1);  // only two-component data get a third component
  ASSERT_TRUE(Load(ISOTHERM, "two.txt"));
  EXPECT_EQ(x.PCIsoNComp, 2);
  x.ExpandComponentCIsZero();
  EXPECT_EQ(x.PCIsoNComp, 3);
  EXPECT_TRUE(x.bAllComponentCZero);
  EXPECT_EQ(x.xExtinctionCoeffC, 0.0f);
  EXPECT_EQ(x.ppCCData[1][2], 0.0f);
  // The smooth curve needs its third component zeroed too, checked here at its last point.
  EXPECT_EQ(x.ppPrettyCCData[1][x.PrettyNDAT[1]], 0.0f);
  // The largest count over the sets, whatever their order.
  ASSERT_TRUE(Load(ISOTHERM, "three.txt one.txt"));
  EXPECT_EQ(x.NFILES, 2);
  EXPECT_EQ(x.PCIsoNComp, 3);
  EXPECT_EQ(std::string(x.LoadFilenamesString), "\"" + dir.path().string() + "\" \" three.txt one.txt\"");
}

TEST_F(IsothermLoadingTest, PlottingRangesAndCurves) {
  // A first total of 0 (accepted in partial-concentration files): the linear range starts at 0,
  // the logarithmic one at the smallest positive value, a smooth-curve point here.
  Fixture("pconc_firstzero.txt");
  ASSERT_TRUE(Load(ISOTHERM, "pconc_firstzero.txt"));
  EXPECT_EQ(x.IsothermCMin, 0.0f);
  // The smooth curve has 50 points from 0 to 2e-5 M, so 49 steps, and its first positive point
  // lies at 2e-5 / 49, about 4.1e-7 M.
  EXPECT_NEAR(x.IsothermLogCMin, 2e-5 / 49, 1e-12);
  EXPECT_NEAR(x.IsothermCMax, 2e-5, 1e-11);
  EXPECT_NEAR(x.IsothermLogCMax, 2e-5, 1e-11);
  EXPECT_FLOAT_EQ(x.IsothermYMin, 0.1f);
  EXPECT_FLOAT_EQ(x.IsothermYMax, 0.3f);
  EXPECT_FLOAT_EQ(x.IsothermLogYMin, 0.1f);
  // The curves: data over the abscissa column, the fit over the smooth curve.
  ASSERT_NE(x.ppCurves[1], nullptr);
  // GetValue counts from 0 and the data arrays from 1, so both sides are the second point.
  EXPECT_EQ(x.ppCX[1]->GetValue(1), x.ppCAData[1][2]);
  EXPECT_EQ(x.ppCXPretty[1]->GetSize(), 50u);
  EXPECT_EQ(x.ppCYFit[1]->GetSize(), 50u);
  // Before any fit the fitted values are 0, so the residual equals the signal itself.
  EXPECT_FLOAT_EQ(x.ppARes[1][3], 0.3f);
  EXPECT_EQ(x.ppAFit[1][3], 0.0f);
}

TEST_F(IsothermLoadingTest, PartialConcentrationFileFillsOneSetPerSpecies) {
  dir.Write("four.txt",
            "PARTIAL CONCENTRATION ISOTHERM 2 4\n1 10 0.1 0.2 0.3 0.4\n2 10 0.2 0.3 0.4 0.5\n");
  ASSERT_TRUE(Load(ISOTHERM, "four.txt"));
  EXPECT_EQ(x.DataType, PPOPISOTHERM);
  // NFILES counts sets, not files: the one file gives four, each carrying its name, while the load
  // string further down lists it once.
  EXPECT_EQ(x.NFILES, 4);
  EXPECT_EQ(x.PCIsoNComp, 2);
  EXPECT_EQ(x.PCIsoNSpec, 4);
  EXPECT_EQ(PCONCnspecies, 4);
  for (int i = 1; i <= 4; ++i) EXPECT_STREQ(x.ppDataFileNames[i], "four.txt");
  // Species 3 in row 2: after the two concentrations 2 and 10 come 0.2, 0.3 and then 0.4.
  EXPECT_FLOAT_EQ(x.ppAData[3][2], 0.4f);
  EXPECT_EQ(std::string(x.LoadFilenamesString), "\"" + dir.path().string() + "\" \" four.txt\"");
  // No box so far, which lets the count of exactly one below belong to the load of two names.
  EXPECT_TRUE(ui().LogOf("messagebox").empty());

  // Several names: the box, then this file alone.
  dir.Write("plain.txt", "1 0.5\n2 0.6\n");
  Fixture("pconc_gilbert.txt");
  // The second name is dropped with a message, yet the load still succeeds.
  ASSERT_TRUE(Load(ISOTHERM, "pconc_gilbert.txt plain.txt"));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR -> CAN ONLY LOAD ONE PARTIAL CONCENTRATION ISOTHERM");
  EXPECT_EQ(boxes[0].text, dir.File("pconc_gilbert.txt"));
  EXPECT_EQ(x.DataType, GILBERTPOPISO);
  EXPECT_EQ(x.NFILES, 2);
}

TEST_F(IsothermLoadingTest, ConfidenceWeighting) {
  dir.Write("lim.txt", "1 0.5\n2 0.7\nCONFIDENCE\n0.4 0.6\n0.5 0.9\n");
  dir.Write("nolim.txt", "1 0.5\n2 0.7\n");
  dir.Write("outside.txt", "1 0.5\n2 0.7\nCONFIDENCE\n0.4 0.6\n0.8 0.9\n");
  ASSERT_TRUE(Load(ISOTHERM, "lim.txt"));
  EXPECT_TRUE(x.bWeightWithDataConfidenceLimit);
  // The intervals are 0.2 and 0.4 wide, so the mean half width is (0.1 + 0.2) / 2 = 0.15.
  EXPECT_FLOAT_EQ(x.DataConfidenceLimitAverage, 0.15f);
  // Only the first set with limits: no weighting, in either order.
  for (const char* names : {"lim.txt nolim.txt", "nolim.txt lim.txt"}) {
    ASSERT_TRUE(Load(ISOTHERM, names));
    EXPECT_FALSE(x.bWeightWithDataConfidenceLimit) << names;
  }
  // Limits missing from one set switch weighting off silently; a box here would also upset the
  // count below.
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  // A point outside its interval: the message, and no weighting.
  ASSERT_TRUE(Load(ISOTHERM, "outside.txt"));
  EXPECT_FALSE(x.bWeightWithDataConfidenceLimit);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "error reading confidence limits of isotherm data \"" + dir.path().string() +
                               "\" \" outside.txt");
}

TEST_F(IsothermLoadingTest, CalibrationOfSurfaceCompetition) {
  dir.Write("comp.sprsolc", "CALIBRATION\n1 10\n2 20\n4 30\nCOMPETITION_DATA\n1 2 0.5\n2 2 0.6\n");
  dir.Write("neg.sprsolc", "CALIBRATION\n1 5\n2 20\nCOMPETITION_DATA\n1 2 0.5\n2 2 0.6\n");
  ASSERT_TRUE(Load(SPRSOLCOMP, "comp.sprsolc neg.sprsolc"));
  EXPECT_EQ(x.CalibNDAT[1], 3);
  struct Case {
    int set;
    float c, signal;
  };
  // Between points the signal is interpolated: 3 lies midway between (2, 20) and (4, 30), giving
  // 25. Outside them the nearest segment is extended: 5 gives 30 + 5 = 35, and 0.5 gives 10 - 5 =
  // 5. A result under 0 becomes 0, as for set 2, where 5 - 0.5 * 15 = -2.5.
  const Case cases[] = {
      {1, 3.0f, 25.0f}, {1, 0.5f, 5.0f}, {1, 5.0f, 35.0f}, {1, 0.0f, 0.0f}, {1, 0.1f, 1.0f},
      {1, 2.0f, 20.0f}, {1, -1.0f, 0.0f},
      {2, 0.5f, 0.0f},  // the line through (1, 5) and (2, 20) falls below 0 there
      {3, 1.0f, 0.0f},  // no such set
  };
  for (const Case& c : cases)
    EXPECT_NEAR(x.TransposeConcToSignal(c.set, c.c), c.signal, 1e-5) << c.set << " " << c.c;
}

TEST_F(IsothermLoadingTest, SurfaceBindingHelpers) {
  dir.Write("surf.txt", "0.02 1 0.5\n0.04 1 0.6\n");
  ASSERT_TRUE(Load(ISOTHERM, "surf.txt"));
  x.xBaseline = 2;
  x.AddBaselineToPrettyFit();
  x.ScaleSurfaceConcsA();
  // For a plain isotherm both helpers change nothing: the baseline of 2 is not added and the
  // concentration stays at 0.04e-6 M.
  EXPECT_EQ(x.ppPrettyFit[1][5], 0.0f);
  EXPECT_FLOAT_EQ(x.ppCAData[1][2], 4e-8f);
  ASSERT_TRUE(Load(SURFBIND, "surf.txt"));
  x.xBaseline = 2;
  x.AddBaselineToPrettyFit();
  x.ScaleSurfaceConcsA();
  // The smooth fit starts at 0, so adding the baseline gives 2.
  EXPECT_FLOAT_EQ(x.ppPrettyFit[1][5], 2.0f);
  EXPECT_FLOAT_EQ(x.ppCAData[1][2], 0.02f);  // the local site concentration
}

TEST_F(IsothermLoadingTest, RefusedFilesLeaveTheExperimentAsItWas) {
  dir.Write("good.txt", "1 0.5\n2 0.6\n");
  dir.Write("bad.txt", "cA signal\n1 0.5\n");
  // The calibration signal falls from 10 to 5 while the concentration rises, which gets the file
  // refused.
  dir.Write("nonmono.sprsolc", "CALIBRATION\n1 10\n2 5\nCOMPETITION_DATA\n1 2 0.5\n");
  // A species count beyond int (it narrowed to 0 species, and no set was read).
  dir.Write("huge.txt", "partial concentration isotherm 1 4294967296\n1 10 0.1\n");
  // A fresh experiment stays empty.
  EXPECT_FALSE(Load(ISOTHERM, "bad.txt"));
  EXPECT_EQ(x.DataType, NODATA);
  EXPECT_FALSE(x.bIsLoaded);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
  EXPECT_EQ(boxes[0].text, dir.File("bad.txt"));

  ASSERT_TRUE(Load(ISOTHERM, "good.txt"));
  // Kept from the good load, to be compared after each refusal.
  const float extinction = x.xExtinctionCoeffA;
  // In the first list the good file is read before the bad one fails, so a refusal has to hold
  // back sets already read as well.
  for (const char* names : {"good.txt bad.txt", "nonmono.sprsolc", "missing.txt", "huge.txt"}) {
    SCOPED_TRACE(names);
    // Clears the box of the previous refusal, so that back() can only find one from this load.
    ui().ClearLog();
    // Calls LoadData directly with a type other than the current one. Load would set
    // ExperimentType itself beforehand, and the check that it stays ISOTHERM would prove nothing.
    EXPECT_FALSE(x.LoadData(nullptr, dir.path().string().c_str(), names, SPRSOLCOMP));
    EXPECT_EQ(ui().LogOf("messagebox").back().caption, "LOAD ERROR");
    EXPECT_TRUE(x.bIsLoaded);
    EXPECT_EQ(x.ExperimentType, ISOTHERM);
    EXPECT_EQ(x.DataType, SWISOTHERMDATA);
    EXPECT_EQ(x.NFILES, 1);
    EXPECT_STREQ(x.ppDataFileNames[1], "good.txt");
    EXPECT_FLOAT_EQ(x.xExtinctionCoeffA, extinction);
    // good.txt has no calibration, so a pointer here would be a remnant of the refused competition
    // file.
    EXPECT_EQ(x.ppCalibAnalyteConc[1], nullptr);
  }
}

}  // namespace
