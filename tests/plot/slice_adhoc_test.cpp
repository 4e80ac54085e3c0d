/*
 * Checks who owns pictures and arrays in plots, and where a plot puts its corner buttons. For
 * slices, AllocateAllMetaFiles makes the slots, and MakeMetaFile(n) then records the plot's curves
 * and moves the picture into slot n. Slots, the arrays from vector(1, 4) and the buttons are
 * indexed from 1. Deletions that no assertion can see are left to the sanitizer build.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"
#include "plot/adhoc_plot.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "plot_test_util.h"
#include "support/testing.h"

namespace {

using plot_test::MakeCurve;
using SliceAdHocTest = testing_support::VelcaroTest;

TEST_F(SliceAdHocTest, SlicePlotKeepsOneMetafilePerSlice) {
  CWINPlot3d plot;
  EXPECT_EQ(plot.GetHMetaFile3d(1), nullptr);  // no table
  plot.SetFrame(100, 100, 900, 900);
  ASSERT_TRUE(plot.AllocateAllMetaFiles(3));
  EXPECT_EQ(plot.GetHMetaFile3d(1), nullptr);  // no slice made yet
  EXPECT_TRUE(plot.MakeMetaFile(2));           // without curves the slot stays empty
  EXPECT_EQ(plot.GetHMetaFile3d(2), nullptr);

  auto curve = MakeCurve({0, 1}, {0, 1});
  plot.AddCurve(curve.get());
  ASSERT_TRUE(plot.MakeMetaFile(1));
  EXPECT_NE(plot.GetHMetaFile3d(1), nullptr);
  EXPECT_EQ(plot.GetHMetaFile(), nullptr);  // moved into the slot
  // The slot now holds the picture, so the plot must not delete it as its own as well.
  EXPECT_FALSE(plot.OwnMetaFile);
  curve->Y->pData[1] = 5;
  plot.Rescale();
  ASSERT_TRUE(plot.MakeMetaFile(2));
  ASSERT_TRUE(plot.MakeMetaFile(2));  // replaces (and deletes) the first picture of slice 2
  EXPECT_NE(plot.GetHMetaFile3d(2), plot.GetHMetaFile3d(1));
  EXPECT_EQ(plot.GetHMetaFile3d(0), nullptr);
  EXPECT_EQ(plot.GetHMetaFile3d(4), nullptr);
  EXPECT_FALSE(plot.MakeMetaFile(4));
  ASSERT_TRUE(plot.AllocateAllMetaFiles(2));  // the old slices go
  EXPECT_EQ(plot.GetHMetaFile3d(1), nullptr);
  plot.MakeMetaFile(1);
  plot.DeleteAllMetaFiles();
  EXPECT_EQ(plot.GetHMetaFile3d(1), nullptr);
  EXPECT_TRUE(plot.MakeMetaFile());  // the plot's own metafile, as for any plot
  EXPECT_TRUE(plot.OwnMetaFile);
  plot.AllocateAllMetaFiles(1);
  plot.MakeMetaFile(1);  // the destructor deletes it (checked by the sanitizer build)
}

TEST_F(SliceAdHocTest, AdHocPlotTakesOverItsArrays) {
  auto* adhoc = new CAdHocPlot();
  pCAdHocPlot = adhoc;
  pAdHocPlot = adhoc->pCPlot;
  pAdHocPlot->SetSymbolSize(2);
  for (int k = 0; k < 3; ++k) {
    // The plot object frees these arrays when it is destroyed, so they come from the heap and the
    // test does not free them. Valid indices are 1 to 4.
    float* x = vector(1, 4);
    float* y = vector(1, 4);
    for (int i = 1; i <= 4; ++i) {
      x[i] = float(i);
      y[i] = float(i * (k + 1));
    }
    EXPECT_EQ(adhoc->AddNRCPlot(4, x, y), k);
  }
  EXPECT_EQ(pAdHocPlot->GetCurveColor(0), 0x0000FFu);
  EXPECT_EQ(pAdHocPlot->GetCurveColor(1), 0x0000FFu);
  EXPECT_EQ(pAdHocPlot->GetCurveColor(2), 0x00FFFFu);
  pAdHocPlot->SetFrame(100, 100, 900, 900);
  EXPECT_TRUE(pAdHocPlot->MakeMetaFile());
  EXPECT_FLOAT_EQ(pAdHocPlot->GetODMax(), 12.55f);  // 1..12 and 5 % of 11
  // Destroying the object frees the arrays (the sanitizer build reports leaks or double frees).
  delete adhoc;
  // Both globals led to the deleted object; clearing them keeps later code from following a stale
  // pointer.
  pCAdHocPlot = nullptr;
  pAdHocPlot = nullptr;
}

TEST_F(SliceAdHocTest, AdHocPlotRefusesABeyondCapacityCurve) {
  CAdHocPlot adhoc;
  std::vector<float> x(3, 1.0f), y(3, 2.0f);
  // A nonzero point count makes a slot count as taken. No arrays stand behind these slots, so they
  // are marked as not to be deleted.
  for (int k = 1; k <= CAdHocPlot::ncurvesmax; ++k) {
    adhoc.pPoints[k] = 2;  // taken slots
    adhoc.deletecurves[k] = false;
  }
  // A refused curve stays with the caller: the storage belongs to the two vectors, which free it
  // themselves.
  EXPECT_EQ(adhoc.AddNRCPlot(2, x.data(), y.data()), -1);
  // Emptying the slots again before the destructor runs keeps it from meeting curves that were
  // never added.
  for (int k = 1; k <= CAdHocPlot::ncurvesmax; ++k) adhoc.pPoints[k] = 0;
}

TEST_F(SliceAdHocTest, CornerButtons) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  plot.SetupTRButton_i(7);
  ASSERT_EQ(plot.nButtons, 5);
  ASSERT_EQ(plot.ppButtons.size(), 6u);
  EXPECT_STREQ(plot.ppButtons[1]->ButtonText, "7");
  EXPECT_STREQ(plot.ppButtons[2]->ButtonText, "X");
  EXPECT_STREQ(plot.ppButtons[5]->ButtonText, "s");
  EXPECT_EQ(plot.ppButtons[3]->ButtonBackgroundColor, 0x4BFF7Du);
  EXPECT_EQ(plot.ppButtons[5]->ButtonBackgroundColorON, 0x70C8FFu);
  EXPECT_EQ(plot.ppButtons[1]->nstates, 1);
  EXPECT_TRUE(plot.ppButtons[1]->bTextCloseToLowerBound);
  EXPECT_TRUE(plot.ppButtons[4]->bTextAtLowerBound);
  // Frames (left, right, top, bottom) at XRMax = 1259 and T = YODMax + 1 = 101.
  const int frames[6][4] = {{0, 0, 0, 0},           {1239, 1259, 101, 121},
                            {1260, 1270, 111, 121}, {1260, 1270, 101, 111},
                            {1250, 1259, 121, 131}, {1239, 1249, 121, 131}};
  // Button 1 is a 20-unit square ending at XRMax. Buttons 3 and 2 stand to its right, one above
  // the other, from XRMax + 1 = 1260; buttons 5 and 4 lie below it, from 121.
  for (int b = 1; b <= 5; ++b) {
    const CScreenButton* button = plot.ppButtons[size_t(b)];
    EXPECT_EQ(button->xlower, frames[b][0]) << b;
    EXPECT_EQ(button->xupper, frames[b][1]) << b;
    EXPECT_EQ(button->yupper, frames[b][2]) << b;
    EXPECT_EQ(button->ylower, frames[b][3]) << b;
    EXPECT_NE(button->hMetaFile, nullptr);
  }
  CScreenButton* first = plot.ppButtons[1];
  plot.SetupTRButton_i(12);  // renumbers the first button only
  EXPECT_EQ(plot.ppButtons[1], first);
  EXPECT_STREQ(plot.ppButtons[1]->ButtonText, "12");
  plot.SetFrame(200, 100, 900, 800);  // the buttons follow the frame
  // The top edge 200 plus 1 gives 201. The right edge 800 gives 1119, which is 140 less than the
  // 1259 for 900.
  EXPECT_EQ(plot.ppButtons[1]->yupper, 201);
  EXPECT_EQ(plot.ppButtons[1]->xupper, 1119);
}

}  // namespace
