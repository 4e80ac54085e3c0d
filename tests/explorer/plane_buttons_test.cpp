// The concentration plane's buttons and map export: the label table, the reference and
// difference buttons, the trajectory button, and the three map files read back.
#include <cmath>
#include <fstream>
#include <sstream>

#include "experiment/experiment.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/headless.h"
#include "plot/screen_button.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

// A test builds a plane from a template experiment, draws it and then presses buttons by their
// number through ISOPButtonActions. Effects are read from the plane's public fields, the recorded
// messages and the files in the temporary folder.
class PlaneButtonsTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    TEMPPATH = temp.path().string() + "/";
    ClearModelFlags();
    bHetABC = true;
    // Flags outside the model choice could still steer the plane into another branch, so they are
    // switched off explicitly.
    bNonInteract = bIASingleSpec = bConfChangeKin = bSimForDistribution = false;
  }
  // The experiment lives just for this call, so later steps of a test must not rely on its
  // address. Extinction coefficients and cell volume are filled in so that one template serves
  // optical and titration planes.
  void Template(EXPERIMENTTYPE type, DATATYPE data) {
    CExperiment t;
    t.ExperimentType = type;
    t.DataType = data;
    t.bBufferCorrectionsMade = true;
    t.xExtinctionCoeffA = 40000;
    t.xExtinctionCoeffB = 25000;
    t.ITCcellvolume = 1400;
    plane.SetupXConcPlaneIsothermGivenData(nullptr, &t, false);
  }
  // Buttons are counted from 1. Returning a std::string makes the comparison one of text and not
  // of pointers.
  std::string Label(int i) const { return plane.ppISOPButtons[i]->ButtonText; }
  std::string OnLabel(int i) const { return plane.ppISOPButtons[i]->ButtonOnText; }
  testing_support::TempDir temp;
  CXConcPlaneIsotherm plane;
};

TEST_F(PlaneButtonsTest, LabelsStatesAndFramesFollowTheTable) {
  Template(ISOTHERM, SWISOTHERMDATA);
  // Points per axis, set after the template so that the setup cannot replace it; 4 keeps the map
  // at 16 points.
  plane.npp1dIso = 4;
  plane.MakeISOPPlot(nullptr);
  ASSERT_EQ(plane.nISOPButtons, 10);
  const char* off[] = {"switch to signal", "switch to species fraction", "change plotted range",
                       "crop to limits", "pick trajectory", "new parameters",
                       "export plot data to file", "exit", "reference", "difference"};
  // The list of labels is 0-based and the buttons 1-based, hence i - 1.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(Label(i), off[i - 1]) << i;
  EXPECT_EQ(OnLabel(5), "showing trajectory (switch off)");
  EXPECT_EQ(OnLabel(10), "showing difference");
  EXPECT_TRUE(plane.ppISOPButtons[1]->bonstate);  // the signal view
  EXPECT_FALSE(plane.ppISOPButtons[2]->bonstate);
  // Free plane: column 30 .. 220, rows 25 high; 9 and 10 share the row at 215.
  EXPECT_EQ(plane.ppISOPButtons[1]->yupper, 50);
  EXPECT_EQ(plane.ppISOPButtons[8]->yupper, 275);
  // Rows 275 to 299 inclusive are 25 high, and the lower edge of 300 is the first row below the
  // last button.
  EXPECT_EQ(plane.ppISOPButtons[8]->ylower, 299);
  EXPECT_EQ(plane.ppISOPButtons[9]->xupper - plane.ppISOPButtons[9]->xlower, 124 - 30);
  EXPECT_EQ(plane.ppISOPButtons[10]->yupper, 215);
  EXPECT_EQ(plane.loweredgeofISOPButtons, 300);

  // A titration plane names the directions; an experiment's plane stacks by its frame.
  CXConcPlaneIsotherm titration;
  // Direction 1 is A into B, which is why button 2 is expected to be on. It is set before the
  // setup and the buttons read it.
  SimITCtype = 1;
  CExperiment t;
  t.ExperimentType = ITC;
  t.DataType = TITRATION;
  titration.SetupXConcPlaneIsothermGivenData(nullptr, &t, false);
  // With this flag the column is placed relative to the experiment's frame and no longer at the
  // fixed position of a free plane.
  titration.bWithGivenExpData = true;
  titration.AssociatedXPNumber = 2;
  titration.AssociatedXPFrameTop = 100;
  titration.AssociatedXPFrameLeft = 400;
  titration.buttonheight = 20;
  titration.ISOPSetupButtons(nullptr);
  EXPECT_EQ(std::string(titration.ppISOPButtons[1]->ButtonText), "titrate B into A");
  EXPECT_EQ(std::string(titration.ppISOPButtons[2]->ButtonOnText), "showing titration of A into B");
  EXPECT_TRUE(titration.ppISOPButtons[2]->bonstate);
  EXPECT_EQ(std::string(titration.ppISOPButtons[8]->ButtonText), "simulate");
  // Button i starts at 125 + 20·i, so button 7 is at 265. The lower edge, 305, leaves room for
  // button 8 at 285.
  EXPECT_EQ(titration.ppISOPButtons[7]->yupper, 100 + 25 + 7 * 20);
  EXPECT_EQ(titration.ppISOPButtons[3]->xlower, 400 - 95);
  EXPECT_EQ(titration.loweredgeofISOPButtons, 100 + 25 + 9 * 20);
}

TEST_F(PlaneButtonsTest, ReferenceDifferenceAndTrajectoryButtons) {
  Template(ISOTHERM, SWISOTHERMDATA);
  plane.npp1dIso = 8;
  plane.MakeISOPPlot(nullptr);
  // Pressed before any reference exists, the difference button has to refuse with a message.
  plane.ISOPButtonActions(10, nullptr);
  EXPECT_EQ(Messages().back(), "reference not set");

  plane.ISOPButtonActions(9, nullptr);  // reference of the map as it is
  ASSERT_TRUE(plane.bISOPReferenceAvailable);
  // The signal is 1-based, so one element more is copied and index k means the same point in the
  // copy and in the plane.
  const std::vector<float> reference(plane.pIsoSignal, plane.pIsoSignal + plane.npptheoIso + 1);
  // A centre of 10 uM is -5 in log10 molar, and one decade to either side puts the lower limit at
  // -6.
  ui().PushText("10");  // centre 10 uM
  ui().PushText("1");   // one decade
  plane.ISOPButtonActions(3, nullptr);
  EXPECT_FLOAT_EQ(plane.IsoPAmin, -6);
  // Taken before the difference is switched on, because that replaces pIsoSignal with the
  // difference values.
  const std::vector<float> moved(plane.pIsoSignal, plane.pIsoSignal + plane.npptheoIso + 1);
  plane.ISOPButtonActions(10, nullptr);
  ASSERT_TRUE(plane.bISOPShowDifference);
  // Points are paired by index and not by concentration: the axes have moved since the reference
  // was stored, and the absolute difference is still taken element by element.
  for (int k = 1; k <= plane.npptheoIso; ++k)
    EXPECT_FLOAT_EQ(plane.pIsoSignal[k], std::fabs(moved[k] - reference[k])) << k;

  // A trajectory, switched off and brought back by "show previous?".
  bPPUserMouseXStart = -7;
  bPPUserMouseYStart = -6;
  bPPUserMouseXEnd = -5;
  bPPUserMouseYEnd = -5;
  plane.bISOPUserMouseTraj = true;
  plane.MakeISOPPlot(nullptr);
  ASSERT_TRUE(plane.ppISOPButtons[5]->bonstate);
  const float lastA = plane.pAIsoTraj[plane.ntrIsoPoints];
  plane.ISOPButtonActions(5, nullptr);
  EXPECT_FALSE(plane.bISOPUserMouseTraj);
  EXPECT_FALSE(plane.ppISOPButtons[5]->bonstate);
  // The answer is queued first because the question is asked, and answered, inside the button
  // call.
  ui().PushButton(platform::Answer::Yes);
  plane.ISOPButtonActions(5, nullptr);
  EXPECT_EQ(Messages().back(), "show previous?");
  ASSERT_TRUE(plane.bISOPUserMouseTraj);
  // Exact equality is wanted, since the old trajectory should come back unchanged.
  EXPECT_EQ(plane.pAIsoTraj[plane.ntrIsoPoints], lastA);
}

TEST_F(PlaneButtonsTest, MapExportReadsBackWithinThePrintedPrecision) {
  Template(ISOTHERM, SWISOTHERMDATA);
  plane.npp1dIso = 100;
  plane.MakeISOPPlot(nullptr);
  // A known ramp replaces the computed signal after drawing. It runs from -4.63 to 3695 and so
  // covers both signs and several orders of magnitude.
  for (int k = 1; k <= plane.npptheoIso; ++k) plane.pIsoSignal[k] = 0.37f * k - 5;
  plane.ISOPButtonActions(7, nullptr);
  EXPECT_EQ(Messages().back(), "saved in " + TEMPPATH + "ParamSpace_Sig.txt");
  // The power flag marks the axes, which the plane holds as log10 but the files list as plain
  // concentrations.
  struct File {
    const char* name;
    const float* values;
    bool power;
  };
  for (const File f : {File{"ParamSpace_A", plane.pAiIso, true},
                       File{"ParamSpace_B", plane.pBiIso, true},
                       File{"ParamSpace_Sig", plane.pIsoSignal, false}}) {
    SCOPED_TRACE(f.name);
    std::ifstream in(TEMPPATH + f.name + ".txt");
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
      ++lines;
      ASSERT_FALSE(line.empty());
      // A tab follows the last value of a line too.
      EXPECT_EQ(line.back(), '\t');
      std::istringstream values(line);
      int j = 0;
      for (double v; values >> v;) {
        ++j;
        const float g = f.values[(lines - 1) * 100 + j];
        if (f.power) {
          const double truth = std::pow(10.0, double(g));
          // The tolerance is relative, half a unit in the sixth decimal of the mantissa; the
          // signal below is printed with fixed decimals and needs an absolute one.
          EXPECT_NEAR(v, truth, 5e-7 * truth);
        } else {
          EXPECT_NEAR(v, g, 5e-7 + 1e-6 * std::fabs(g));  // %f, and the float's own rounding
        }
      }
      // Without the two counts a short line or a cut file would pass, as the loops check just what
      // they find.
      EXPECT_EQ(j, 100);
    }
    EXPECT_EQ(lines, 100);
  }

  TEMPPATH = temp.path().string() + "/gone/";  // not writable: reported, the map stays
  const float kept = plane.pIsoSignal[17];
  // The message names ParamSpace_A, the first file, and the checks after it make sure that a
  // failed export leaves the map shown and its values as they were.
  plane.ISOPSaveDataToFile(nullptr);
  EXPECT_NE(Messages().back().find("Attention: could not open " + TEMPPATH + "ParamSpace_A.txt"),
            std::string::npos);
  EXPECT_TRUE(plane.bShowISOPPlot);
  EXPECT_EQ(plane.pIsoSignal[17], kept);
}

}  // namespace
