// Corrections of raw data: the systematic noise moved between fit and data (against linear
// interpolation computed with numpy), fringe offsets, jumps and jitter of interference scans,
// blank scans, the initial scan, and the temperature and time of a scan.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "dialogs/state.h"
#include "experiment/scan_file.h"
#include "experiment/set_tables.h"
#include "experiment_fixture.h"
#include "numeric/nrutil.h"
#include "xp_fixture.h"

namespace {

using experiment_storage::AllocateSetTables;
using experiment_storage::FinishSetRows;

// Scans i = 1, 2 of 12 points at radii r0 + dr (j - 1) as the numpy reference has them.
constexpr double kR0[] = {0, 6.0, 6.0021};
constexpr double kDr[] = {0, 0.0137, 0.0113};

float Data(int i, int j) { return static_cast<float>(0.5 + 0.1 * std::sin(0.3 * j + i)); }

void TwoScans(CExperiment& x, DATATYPE kind) {
  x.ExperimentType = SEDVELOCITY;
  x.DataType = kind;
  AllocateSetTables(x, 2);
  for (int i = 1; i <= 2; ++i) {
    x.NDAT[i] = 12;
    x.ppRData[i] = vector(1, 12);
    x.ppAData[i] = vector(1, 12);
    for (int j = 1; j <= 12; ++j) {
      x.ppRData[i][j] = kind == INTERFERENCE ? static_cast<float>(6.0 + 0.01 * (j - 1))
                                             : static_cast<float>(kR0[i] + kDr[i] * (j - 1));
      x.ppAData[i][j] = Data(i, j);
    }
    FinishSetRows(x, i, false);
    for (int j = 1; j <= 12; ++j) x.ppAFit[i][j] = 0.9f * x.ppAData[i][j];
    x.pAllParams[i].ElapsedSeconds = 1000.0 * i;
  }
  x.bIsLoaded = true;
  x.MakeCommonData();
  x.blocalFitTimeIndepNoise = x.blocalFitRINoise = true;
}

using Rows = std::vector<std::vector<float>>;
Rows Copy(float** rows) {
  Rows out(3);
  for (int i = 1; i <= 2; ++i) out[i].assign(rows[i] + 1, rows[i] + 13);
  return out;
}

class RawDataCorrectionsTest : public xp_test::XpTest {};

TEST_F(RawDataCorrectionsTest, NoiseMovesBetweenFitAndData) {
  CExperiment x;
  TwoScans(x, ABSORBANCE);
  ASSERT_TRUE(x.bNewCommonData);
  ASSERT_GE(x.nCommonGrid, 110);  // the reference grid's points up to 6.155 cm
  for (int k = 1; k <= x.nCommonGrid; ++k) {
    x.pCommonDataGrid[k] = static_cast<float>(5.99 + 0.0015 * (k - 1));
    x.pCommonTIBaseline[k] = static_cast<float>(0.01 * std::sin(40.0 * x.pCommonDataGrid[k]));
  }
  const std::vector<float> ti(x.pCommonTIBaseline + 1, x.pCommonTIBaseline + x.nCommonGrid + 1);
  const float ri[] = {0, 0.003f, -0.002f};
  x.pCommonRIBaseline[1] = ri[1];
  x.pCommonRIBaseline[2] = ri[2];
  const Rows raw = Copy(x.ppAData), fit = Copy(x.ppAFit);

  x.SubtractTIRIfromRawData();
  EXPECT_FALSE(x.bDataIsOriginal);
  // Raw data = data + the subtracted noise, the TI part as numpy interpolates it.
  std::ifstream reference(testing_support::FixturePath("experiment/ti_interpolation.txt"));
  int i = 0, j = 0, points = 0;
  double r = 0, expected = 0;
  while (reference >> i >> j >> r >> expected) {
    ASSERT_NEAR(x.ppRData[i][j], r, 1e-6);
    EXPECT_NEAR(raw[i][j - 1] - x.ppAData[i][j] - x.pCumCommonRIBaseline[i], expected, 2e-7)
        << i << " " << j;
    EXPECT_NEAR(fit[i][j - 1] - x.ppAFit[i][j], expected + ri[i], 2e-7);
    ++points;
  }
  EXPECT_EQ(points, 24);
  for (int k = 1; k <= x.nCommonGrid; ++k) {
    EXPECT_EQ(x.pCommonTIBaseline[k], 0.0f);
    EXPECT_EQ(x.pCumCommonTIBaseline[k], ti[k - 1]);
  }
  EXPECT_EQ(x.pCumCommonRIBaseline[2], ri[2]);

  // Once more: nothing left to subtract.
  const Rows once = Copy(x.ppAData);
  x.SubtractTIRIfromRawData();
  EXPECT_EQ(Copy(x.ppAData), once);
  EXPECT_EQ(x.pCumCommonRIBaseline[2], ri[2]);

  // Restored: the data as they were, the whole noise current again.
  x.pCommonTIBaseline[7] = 0.004f;  // a noise found since
  x.RestoreTIRIToRawData();
  EXPECT_TRUE(x.bDataIsOriginal);
  for (int s = 1; s <= 2; ++s)
    for (int p = 1; p <= 12; ++p) {
      EXPECT_NEAR(x.ppAData[s][p], raw[s][p - 1], 5e-3);
      EXPECT_NEAR(x.ppAFit[s][p], fit[s][p - 1], 5e-3);
    }
  EXPECT_FLOAT_EQ(x.pCommonTIBaseline[7], 0.004f + ti[6]);
  EXPECT_EQ(x.pCumCommonTIBaseline[7], 0.0f);
  EXPECT_FLOAT_EQ(x.pCommonRIBaseline[1], ri[1]);
}

TEST_F(RawDataCorrectionsTest, SubtractThenRestoreGivesTheDataBack) {
  CExperiment x;
  TwoScans(x, ABSORBANCE);
  for (int k = 1; k <= x.nCommonGrid; ++k) x.pCommonTIBaseline[k] = 0.002f * std::cos(0.1f * k);
  x.pCommonRIBaseline[1] = 0.01f;
  x.pCommonRIBaseline[2] = -0.03f;
  const Rows raw = Copy(x.ppAData), fit = Copy(x.ppAFit);
  x.SubtractTIRIfromRawData();
  x.RestoreTIRIToRawData();
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 12; ++j) {
      EXPECT_NEAR(x.ppAData[i][j], raw[i][j - 1], 1e-7);
      EXPECT_NEAR(x.ppAFit[i][j], fit[i][j - 1], 1e-7);
    }
  EXPECT_FLOAT_EQ(x.pCommonRIBaseline[2], -0.03f);

  // RI noise not fitted: the fitted values are discarded first, in both directions.
  x.blocalFitRINoise = false;
  x.SubtractTIRIfromRawData();
  EXPECT_EQ(x.pCumCommonRIBaseline[2], 0.0f);
  x.pCommonRIBaseline[2] = 0.5f;
  x.RestoreTIRIToRawData();
  EXPECT_EQ(x.pCommonRIBaseline[2], 0.0f);
  for (int j = 1; j <= 12; ++j) EXPECT_NEAR(x.ppAData[2][j], raw[2][j - 1], 1e-7);
}

// Interference scans on one grid: the common-grid data are the scans' own arrays, corrected once.
TEST_F(RawDataCorrectionsTest, OneGridIsCorrectedOnce) {
  CExperiment x;
  TwoScans(x, INTERFERENCE);
  ASSERT_FALSE(x.bNewCommonData);
  ASSERT_EQ(x.ppACommonGridAbs[2], x.ppAData[2]);
  for (int k = 1; k <= x.nCommonGrid; ++k) x.pCommonTIBaseline[k] = 0.25f;
  x.pCommonRIBaseline[2] = 1.0f;
  x.SubtractTIRIfromRawData();
  for (int j = 1; j <= 12; ++j) EXPECT_NEAR(x.ppAData[2][j], Data(2, j) - 1.25f, 1e-6);
}

TEST_F(RawDataCorrectionsTest, InterferenceFringes) {
  CExperiment x;
  const float at[] = {0, 1.0f, 3.4f, -0.6f, 1.5f};  // values at 6.05 cm
  experiment_test::FillScans(x, 4, 12, 6.0f, 0.01f, [&](int i, int j) { return at[i] + 0.01f * (j - 6); },
                             INTERFERENCE);
  x.MakeCommonData();
  x.SortInterferenceOffset(0.25f, 6.05f);
  const float shifts[] = {0, 0, 2, -2, 0};
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(x.ppAData[i][6], at[i] - shifts[i] + 0.25f, 1e-6) << i;
  // A radius beyond the scans finds nothing: only the offset.
  x.SortInterferenceOffset(1.0f, 9.0f);
  EXPECT_NEAR(x.ppAData[2][6], at[2] - 2 + 1.25f, 1e-6);

  // Jumps of one and of two fringes inside the fitting window are taken out (a pass takes one
  // fringe off each jump and passes repeat while the shift at the end of a pass is a fringe).
  CExperiment y;
  experiment_test::FillScans(y, 1, 40, 6.0f, 0.01f, [](int, int j) {
    return 0.02f * j + (j >= 10 ? 1.0f : 0.0f) + (j >= 25 ? 2.0f : 0.0f);
  }, INTERFERENCE);
  y.MakeCommonData();
  y.FitLeftLim = 6.0f;
  y.FitRightLim = 6.39f;
  y.pFitLeftLimInd[1] = 1;
  y.pFitRightLimInd[1] = 40;
  y.RemoveFringeJumps();
  for (int j = 1; j <= 40; ++j) EXPECT_NEAR(y.ppAData[1][j], 0.02f * j, 1e-5) << j;

  // Jitter: each later scan's mean over the window is brought to the first scan's.
  CExperiment z;
  const float offsets[] = {0, 0, 0.3f, -0.2f};
  experiment_test::FillScans(z, 3, 12, 6.0f, 0.01f, [&](int i, int j) { return 0.1f * j + offsets[i]; },
                             INTERFERENCE);
  z.MakeCommonData();
  z.EliminateJitter(6.02f, 6.08f);
  for (int i = 2; i <= 3; ++i) {
    EXPECT_NEAR(z.pCommonRIBaseline[i], offsets[i], 1e-6);
    for (int j = 1; j <= 12; ++j) EXPECT_NEAR(z.ppAData[i][j], 0.1f * j, 1e-5);
  }
  z.EliminateJitter(7.0f, 7.5f);  // beyond the grid: nothing
  EXPECT_NEAR(z.pCommonRIBaseline[2], offsets[2], 1e-6);
}

TEST_F(RawDataCorrectionsTest, BlankInitialScanAndAccessors) {
  auto x = Loaded(SEDVELOCITY);
  std::string blank = "blank\nR 1 20.0 50000 100 1.0000e+08 280 1\n";
  for (int j = 0; j < 60; ++j) blank += "   " + std::to_string(5.9 + 0.01 * j) + "  1.00000e-01   0.00000e+00 \n";
  dir.Write("data/blank.RA1", blank);
  const float before = x->ppAData[2][7];
  x->SubtractBlankScan(dir.File("data/blank.RA1").c_str());
  EXPECT_NEAR(x->ppAData[2][7], before - 0.1f, 1e-6);
  x->SubtractBlankScan(dir.File("data/none.RA1").c_str());
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "LOAD ERROR");

  EXPECT_TRUE(x->LoadIniData(nullptr, (Folder() + "/s00001.RA1").c_str()));
  EXPECT_EQ(x->NDATIni, 30);
  EXPECT_FALSE(x->bFirstIsIni);  // the scans' times come from their ω²t, the file's time is 1000
  bTimesFromWWT = true;
  EXPECT_TRUE(x->LoadIniData(nullptr, (Folder() + "/s00001.RA1").c_str()));
  EXPECT_TRUE(x->bFirstIsIni);
  EXPECT_EQ(x->ppAFit[1][5], x->ppAData[1][5]);
  EXPECT_NEAR(x->GetTime(2), 2000, 0.05);
  EXPECT_FLOAT_EQ(x->GetTemperature(1), 20.0f);

  auto eq = Loaded(SEDEQUILIBRIUM);
  ui().ClearLog();
  EXPECT_FALSE(eq->LoadIniData(nullptr, (Folder() + "/e00001.RA1").c_str()));
  EXPECT_TRUE(ui().Log().empty());
  CExperiment empty;
  empty.ExperimentType = SEDVELOCITY;
  EXPECT_FALSE(empty.LoadIniData(nullptr, (Folder() + "/s00001.RA1").c_str()));
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "please load data files first");

  auto dls = Loaded(DLS);
  EXPECT_FLOAT_EQ(dls->GetTemperature(1), 20.0f);
  EXPECT_EQ(dls->GetTime(1), 100);
  auto iso = Loaded(ISOTHERM);
  iso->fAverageTemperature = 25;
  EXPECT_EQ(iso->GetTemperature(1), 25.0f);
  EXPECT_EQ(iso->GetTime(1), 0);
}

// The initial and the blank scan say where a damaged line ended their data, and name what a
// refused file holds, as the scans of a set do.
TEST_F(RawDataCorrectionsTest, DamagedInitialAndBlankScansAreNamed) {
  auto x = Loaded(SEDVELOCITY);
  std::string scan = "blank\nR 1 20.0 50000 1000 1.0000e+10 280 1\n";
  for (int j = 0; j < 30; ++j)
    scan += "   " + std::to_string(5.9 + 0.01 * j) + "  1.00000e-01   0.00000e+00 \n";
  const size_t cut = scan.find("   6.0");  // the 11th data line (line 13)
  const std::string damaged = scan.substr(0, cut) + "   6.0 abc\n" + scan.substr(scan.find('\n', cut) + 1);
  const std::string path = dir.Write("data/damaged.RA1", damaged);
  ui().ClearLog();
  ASSERT_TRUE(x->LoadIniData(nullptr, path.c_str()));
  EXPECT_EQ(x->NDATIni, 10);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD FILES");
  EXPECT_EQ(boxes[0].text.rfind(path + "\nline 13 is not a data line", 0), 0u) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("10 points loaded"), std::string::npos) << boxes[0].text;

  ui().ClearLog();
  x->SubtractBlankScan(path.c_str());
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD FILES");

  const std::string big = dir.Write("data/big.RA1", scan.substr(0, cut) + "   6.0 1e400 0\n");
  ui().ClearLog();
  EXPECT_FALSE(x->LoadIniData(nullptr, big.c_str()));
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "LOAD ERROR");
  EXPECT_NE(boxes[0].text.find("the number 1e400 lies beyond single precision"), std::string::npos)
      << boxes[0].text;
}

// A corrected copy of an intensity scan is an absorbance scan; points outside the fitting limits
// change by the offset only.
TEST_F(RawDataCorrectionsTest, CorrectedCopyOfAnIntensityScan) {
  std::string text = "[T OK] intensity\nI 1 20.0 50000 1000 1.0000e+10 280 1\n";
  for (int j = 0; j < 30; ++j) {
    char line[128];
    std::snprintf(line, sizeof line, "   %1.4f  %1.5e   %1.5e \n", 6.0 + 0.01 * j, 2.0, 1.0 + 0.02 * j);
    text += line;
  }
  dir.Write("data/i1.ri1", text);
  dir.Write("data/i2.ri1", text);
  CExperiment x;
  ASSERT_TRUE(x.LoadData(nullptr, Folder().c_str(), "i1.ri1 i2.ri1", SEDVELOCITY));
  x.blocalFitTimeIndepNoise = true;
  for (int k = 1; k <= x.nCommonGrid; ++k) x.pCommonTIBaseline[k] = 0.05f;
  x.FitLeftLim = 6.1f;
  x.FitRightLim = 6.2f;
  const std::string out = dir.File("data/corrected.ra1");
  x.SubtractOffsetAndTINoiseFromFile(nullptr, dir.File("data/i1.ri1").c_str(), out.c_str(), 0.01f);
  XLAPARAMETER h{};
  int n = 0;
  float *r = nullptr, *a = nullptr;
  ASSERT_TRUE(LoadXLAFile(out.c_str(), &h, &n, &r, &a, nullptr, nullptr, 0));
  EXPECT_EQ(h.ScanType, 'R');
  for (int j = 1; j <= n; ++j) {
    const double scale = std::log10((1.0 + 0.02 * (j - 1)) / 2.0);
    const bool inside = r[j] >= 6.1f && r[j] <= 6.2f;
    EXPECT_NEAR(a[j], scale - 0.01 - (inside ? 0.05 : 0.0), 2e-5) << r[j];
  }
  free_vector(r, 1, n);
  free_vector(a, 1, n);
}

}  // namespace
