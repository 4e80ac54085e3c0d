// Exports of an experiment: names and ranges of the files, scans that load again under the
// header of the scan they come from, intensity scans as the format holds them, the boundary
// indices and the local rms report.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>

#include "experiment/export_names.h"
#include "experiment/scan_file.h"
#include "experiment_fixture.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "xp_fixture.h"

namespace {

namespace fs = std::filesystem;
using experiment_exports::ExportFileName;
using experiment_exports::ExportName;

// Loads one exported file through LoadXLAFile and keeps what it read for the checks. The vectors
// run from 1 to n, and the destructor frees them with those same bounds. The struct holds owning
// raw pointers, so a copy would free them twice; the tests build it in place.
struct Scan {
  XLAPARAMETER h{};
  int n = 0;
  float *r = nullptr, *a = nullptr, *third = nullptr;
  explicit Scan(const std::string& path) { ok = LoadXLAFile(path.c_str(), &h, &n, &r, &a, &third, nullptr, 0) != 0; }
  ~Scan() {
    free_vector(r, 1, n);
    free_vector(a, 1, n);
    free_vector(third, 1, n);
  }
  bool ok = false;
};

class ExportsTest : public xp_test::XpTest {};

// Each name takes its folder from the target and drops ".DAT". A fit joins stem, "_" and scan
// name; a limited raw or aligned export drops the stem and swaps the scan name's first character
// for "f" or "a"; a whole raw export joins stem and scan name and adds a second ".RA1".
TEST_F(ExportsTest, FileNames) {
  EXPECT_EQ(ExportFileName(ExportName::kFit, "/run/fit.DAT", "00012.RA1"), "/run/fit_00012.RA1");
  EXPECT_EQ(ExportFileName(ExportName::kRawLimited, "/run/fit.DAT", "00012.RA1"), "/run/f0012.RA1");
  EXPECT_EQ(ExportFileName(ExportName::kRawWhole, "/run/fit.DAT", "00012.RA1"), "/run/fit00012.RA1.RA1");
  EXPECT_EQ(ExportFileName(ExportName::kAligned, "/run/fit.DAT", "00012.IP1"), "/run/a0012.IP1");
}

// Writes fits, limited raw data, residuals and whole raw data from one loaded set, then reads
// every file back. A window of points 5 to 20 in scan 1 and none in scan 2 covers both ways of
// choosing the exported range.
TEST_F(ExportsTest, ScansReloadUnderTheirSourceHeaders) {
  auto x = Loaded(SEDVELOCITY);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= x->NDAT[i]; ++j) {
      x->ppAFit[i][j] = 0.9f * x->ppAData[i][j] + 0.01f;
      x->ppARes[i][j] = x->ppAData[i][j] - x->ppAFit[i][j];
    }
  x->pFitLeftLimInd[1] = 5;
  x->pFitRightLimInd[1] = 20;
  x->pFitLeftLimInd[2] = x->pFitRightLimInd[2] = 0;  // no limits: the whole scan
  fs::create_directories(dir.path() / "out");
  const std::string target = dir.File("out/fit.xyz");
  ASSERT_TRUE(x->SaveFits(target.c_str(), false));
  ASSERT_TRUE(x->SaveRawDataFilesLim(target.c_str(), false));
  ASSERT_TRUE(x->SaveResiduals(dir.File("out/res.xyz").c_str()));
  ASSERT_TRUE(x->SaveRawDataFiles(target.c_str()));
  // One expected export: the path prefix before the data file name, the 1-based rows it must hold,
  // the first and last point per scan (element 0 is unused) and the start of its comment line.
  struct Export {
    std::string file;
    float** rows;
    int first[3], last[3];
    const char* comment;
  };
  // The last row expects points 1 to 30 of scan 1 although its window is 5 to 20, because the
  // whole raw export ignores the fit limits.
  const Export exports[] = {
      {"out/fit_", x->ppAFit, {0, 5, 1}, {0, 20, 30}, "[T OK]fitted to "},
      {"out/", x->ppAData, {0, 5, 1}, {0, 20, 30}, "[T OK]fitted to "},
      {"out/res_", x->ppARes, {0, 5, 1}, {0, 20, 30}, "[T OK]residuals to "},
      {"out/fit", x->ppAData, {0, 1, 1}, {0, 30, 30}, "[T OK]"},
  };
  for (const Export& e : exports) {
    for (int i = 1; i <= 2; ++i) {
      // Rebuilds the name the exporter chose: limited raw files swap the first letter for "f",
      // whole raw files carry the second ".RA1".
      std::string name = x->ppDataFileNames[i];
      if (e.file == "out/") name = "f" + name.substr(1);
      else if (e.file == "out/fit") name += ".RA1";
      const Scan s(dir.File(e.file + name));
      SCOPED_TRACE(e.file + name);
      ASSERT_TRUE(s.ok);
      const XLAPARAMETER& src = x->pAllParams[i];
      EXPECT_EQ(s.h.ScanType, src.ScanType);
      EXPECT_EQ(s.h.cell, src.cell);
      EXPECT_EQ(s.h.Temperature, src.Temperature);
      EXPECT_EQ(s.h.Omega, src.Omega);
      EXPECT_EQ(s.h.RealTime, src.RealTime);
      // Compared relative to its size, unlike the neighbouring fields, because the header text
      // keeps few digits: a form like 1.0000e+10 is off by up to 5e-5 of the value.
      EXPECT_NEAR(s.h.OmegaSquareT, src.OmegaSquareT, 1e-4 * src.OmegaSquareT);
      EXPECT_EQ(s.h.Wavelength, src.Wavelength);
      EXPECT_EQ(s.h.nAverages, src.nAverages);
      // The bare "[T OK]" entry marks the whole raw export, whose comment line is not compared.
      if (std::string(e.comment) != "[T OK]") {
        EXPECT_EQ(std::string(s.h.commentline), e.comment + std::string(x->ppDataFileNames[i]));
      }
      ASSERT_EQ(s.n, e.last[i] - e.first[i] + 1);
      for (int j = 1; j <= s.n; ++j) {
        // Point 1 of the file is point first[i] of the scan, so with a window of 5 to 20 the file
        // holds 16 points and j = 16 maps to k = 20.
        const int k = e.first[i] + j - 1;
        // Half a unit of the fourth decimal for radii. The values below allow half a unit of the
        // sixth significant digit, and 1e-30 keeps that tolerance above zero for a value of 0.
        EXPECT_NEAR(s.r[j], x->ppRData[i][k], 5e-5);
        EXPECT_NEAR(s.a[j], e.rows[i][k], 5e-6 * std::fabs(e.rows[i][k]) + 1e-30);
      }
    }
  }
  // A scan whose right limit lies left of its left limit is not exported.
  x->pFitLeftLimInd[1] = 9;
  x->pFitRightLimInd[1] = 8;
  // A fresh folder, so that a file found there must come from the calls below and not from the
  // exports above.
  fs::create_directories(dir.path() / "skip");
  ASSERT_TRUE(x->SaveFits(dir.File("skip/fit.xyz").c_str(), false));
  EXPECT_FALSE(fs::exists(dir.File("skip/fit_s00001.RA1")));
  EXPECT_TRUE(fs::exists(dir.File("skip/fit_s00002.RA1")));
  // Under the boundary-slope model a fit covers the boundary only.
  bVelBoundSlope = true;
  // The window of 2 to 29 would give 28 points, while the boundary of 11 to 17 gives 7, so the
  // count tells which range was used.
  x->pFitLeftLimInd[2] = 2;
  x->pFitRightLimInd[2] = 29;
  x->iVelBoundMin[2] = 11;
  x->iVelBoundMax[2] = 17;
  ASSERT_TRUE(x->SaveFits(dir.File("skip/fit.xyz").c_str(), false));
  // The temporary lives until the end of the full expression, so n is read before the vectors are
  // freed. The same file held all 30 points after the previous save, which shows that it was
  // overwritten.
  EXPECT_EQ(Scan(dir.File("skip/fit_s00002.RA1")).n, 7);
}

// Intensity scans hold the reference in column 2 and the signal in column 3; exports keep it so.
TEST_F(ExportsTest, IntensityScansLoadBackAsTheyWere) {
  // Two scans of 20 points with a constant reference of 2.0 and a signal rising from 0.50 to 1.45,
  // so that swapped columns would show at once.
  for (int k = 1; k <= 2; ++k) {
    std::string text = "[T OK] intensity\nI 1 20.0 50000 " + std::to_string(1000 * k) + " 1.0000e+10 280 1\n";
    for (int j = 0; j < 20; ++j) {
      char line[128];
      std::snprintf(line, sizeof line, "   %1.4f  %1.5e   %1.5e \n", 6.0 + 0.01 * j, 2.0, 0.5 + 0.05 * j);
      text += line;
    }
    dir.Write("data/i0000" + std::to_string(k) + ".ri1", text);
  }
  CExperiment x;
  ASSERT_TRUE(x.LoadData(nullptr, Folder().c_str(), "i00001.ri1 i00002.ri1", SEDVELOCITY));
  ASSERT_EQ(x.DataType, INTENSITY);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= x.NDAT[i]; ++j) x.ppAFit[i][j] = 0.9f * x.ppAData[i][j];
  // With left limits of 0 the export is expected to hold all 20 points.
  x.pFitLeftLimInd[1] = x.pFitLeftLimInd[2] = 0;
  fs::create_directories(dir.path() / "out");
  ASSERT_TRUE(x.SaveFits(dir.File("out/fit.x").c_str(), false));
  CExperiment y;
  ASSERT_TRUE(y.LoadData(nullptr, dir.File("out").c_str(), "fit_i00001.ri1 fit_i00002.ri1", SEDVELOCITY));
  EXPECT_EQ(y.DataType, INTENSITY);
  for (int j = 1; j <= 20; ++j) {
    EXPECT_NEAR(y.ppAData[1][j], x.ppAFit[1][j], 1e-5);
    // The reference comes back as 2.0, not scaled by the 0.9 that was applied to the signal.
    EXPECT_NEAR(y.ppADataRef[1][j], 2.0, 1e-6);
  }
  // With true the fit is written as absorbance, log10(reference / fit), under scan type 'R'. The
  // first point is log10(2.0 / 0.45), about 0.648.
  ASSERT_TRUE(x.SaveFits(dir.File("out/abs.x").c_str(), true));
  const Scan a(dir.File("out/abs_i00001.ri1"));
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.h.ScanType, 'R');
  for (int j = 1; j <= 20; ++j) EXPECT_NEAR(a.a[j], std::log10(2.0 / x.ppAFit[1][j]), 1e-5);

  // As absorbance beside the scans: only lower-case "i" extensions; no light gives 10.
  x.ppAData[1][1] = 0;
  // Works from the measured signal, not from the fit: point 2 is 0.55, without the factor 0.9. The
  // zero set in point 1 has no finite logarithm and takes the fixed value 10.
  x.SaveIntensityAsAbsorbance();
  const Scan b(dir.File("data/i00001.ra1"));
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.h.ScanType, 'R');
  EXPECT_EQ(b.a[1], 10.0f);
  EXPECT_NEAR(b.a[2], std::log10(2.0 / 0.55), 1e-5);
  std::snprintf(x.ppDataFileNames[1], 256, "I00001.RI1");
  std::snprintf(x.ppDataFileNames[2], 256, "I00002.RI1");
  x.SaveIntensityAsAbsorbance();
  EXPECT_FALSE(fs::exists(dir.File("data/I00001.RA1")));
}

// Scan 1 climbs from 0.1 to 1.1. A fraction of 0.8 leaves a tenth of that span outside at either
// end, which puts the thresholds at 0.2 and 1.0.
TEST_F(ExportsTest, BoundaryIndices) {
  CExperiment x;
  // Element 0 is a filler, because points are counted from 1.
  const float steep[] = {0, 0.1f, 0.15f, 0.3f, 0.6f, 0.95f, 1.05f, 1.1f};
  experiment_test::FillScans(x, 2, 7, 6.0f, 0.01f, [&](int i, int j) { return i == 1 ? steep[j] : 0.5f; });
  VelBoundFraction = 0.8;
  for (int i = 1; i <= 2; ++i) {
    x.pFitLeftLimInd[i] = 1;
    x.pFitRightLimInd[i] = 7;
    // Starting values that differ from the 3 and 6 expected for scan 1, so an index that was not
    // recalculated would be noticed. The flat scan 2 has to keep them.
    x.iVelBoundMin[i] = 4;
    x.iVelBoundMax[i] = 5;
  }
  x.CalculateVelBoundIndices();
  EXPECT_EQ(x.iVelBoundMin[1], 3);  // first above 0.2
  EXPECT_EQ(x.iVelBoundMax[1], 6);  // first above 1.0
  EXPECT_NEAR(x.VelBoundSolventPlat[1], 0.1, 1e-7);
  EXPECT_NEAR(x.VelBoundSolutionPlat[1], 1.1, 1e-7);
  EXPECT_EQ(x.iVelBoundMin[2], 4);  // flat: kept
  EXPECT_EQ(x.iVelBoundMax[2], 5);
}

// The fit lies 0.01 below the data at every point, so the rms of both scans is 0.01 whatever part
// of the scan is used.
TEST_F(ExportsTest, LocalRmsReport) {
  CExperiment x;
  experiment_test::FillScans(x, 2, 100, 6.0f, 0.01f, [](int, int j) { return 0.01f * j; });
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 100; ++j) x.ppAFit[i][j] = x.ppAData[i][j] - 0.01f;
  x.ppDataFileNames[1] = new char[256]();
  x.ppDataFileNames[2] = new char[256]();
  std::snprintf(x.ppDataFileNames[1], 256, "a.RA1");
  std::snprintf(x.ppDataFileNames[2], 256, "b.RA1");
  // An arbitrary value that the report must leave as it found it.
  x.nlocres = 17;
  const std::string report = dir.File("localrmsd.txt");
  ASSERT_TRUE(x.MakeLocalRMSDFile(nullptr, report.c_str()));
  EXPECT_EQ(testing_support::ReadFile(report),
            "local rms error in individual data sets\na.RA1 - 0.010000\nb.RA1 - 0.010000\n");
  EXPECT_EQ(x.nlocres, 17);
  // The parent folder does not exist, so the file cannot be opened: the call returns false and
  // shows an error box.
  EXPECT_FALSE(x.MakeLocalRMSDFile(nullptr, dir.File("no/such/report.txt").c_str()));
  EXPECT_EQ(ui().LogOf("messagebox").back().caption, "ERROR");
}

// A third argument of 0 writes the fit as it stands; a nonzero one changes ppAFit itself, and the
// file holds the changed values.
TEST_F(ExportsTest, FitsOfEachType) {
  auto x = Loaded(SEDVELOCITY);
  for (int j = 1; j <= x->NDAT[1]; ++j) x->ppAFit[1][j] = x->ppAData[1][j];
  // A 0-based copy of the 1-based row: before[k - 1] belongs to ppAFit[1][k].
  const std::vector<float> before(x->ppAFit[1] + 1, x->ppAFit[1] + x->NDAT[1] + 1);
  fs::create_directories(dir.path() / "out");
  ASSERT_TRUE(x->SaveFit(nullptr, dir.File("out/n0.x").c_str(), 0));
  EXPECT_EQ(std::vector<float>(x->ppAFit[1] + 1, x->ppAFit[1] + x->NDAT[1] + 1), before);
  ASSERT_TRUE(x->SaveFit(nullptr, dir.File("out/n1.x").c_str(), 0.01f));
  const Scan s(dir.File("out/n1_s00001.RA1"));
  ASSERT_TRUE(s.ok);
  int changed = 0;
  for (int j = 1; j <= s.n; ++j) {
    const int k = x->pFitLeftLimInd[1] + j - 1;
    // six significant digits (half a unit: 5e-6 relative) read back into a float
    EXPECT_NEAR(s.a[j], x->ppAFit[1][k],
                (5e-6 + FLT_EPSILON) * std::fabs(x->ppAFit[1][k]) + 1e-9);
    changed += x->ppAFit[1][k] != before[static_cast<size_t>(k - 1)];
  }
  // Every exported point must have changed, not just some of them.
  EXPECT_EQ(changed, s.n);

  auto dls = Loaded(DLS);
  EXPECT_FALSE(dls->SaveFit(nullptr, dir.File("out/d.x").c_str(), 0));
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "saving this experiment type not yet implemented");
  auto itc = Loaded(ITC);
  ASSERT_TRUE(itc->SaveFit(nullptr, dir.File("out/t.x").c_str(), 0));  // the titration's writer
  // The titration is written under the target name itself, with no scan name added.
  EXPECT_TRUE(fs::exists(dir.File("out/t.x")));
}

// The exported noise is the sum of the current and the cumulative baseline. Grid points 3 to 12
// give 10 rows, the first being 0.5 + 0.003 = 0.503. The TI export replaces the target's extension
// with ".RA1", while the RI export keeps the name as given.
TEST_F(ExportsTest, NoiseExports) {
  auto x = Loaded(SEDVELOCITY);
  x->blocalFitTimeIndepNoise = x->blocalFitRINoise = true;
  for (int k = 1; k <= x->nCommonGrid; ++k) {
    x->pCommonTIBaseline[k] = 0.001f * k;
    x->pCumCommonTIBaseline[k] = 0.5f;
  }
  x->iCommonGridLeftLimInd = 3;
  x->iCommonGridRightLimInd = 12;
  // One scan has just the current part and the other just the cumulative part, so leaving out
  // either term would break a line of the report.
  x->pCommonRIBaseline[1] = 0.01f;
  x->pCumCommonRIBaseline[2] = -0.02f;
  fs::create_directories(dir.path() / "out");
  ASSERT_TRUE(x->SaveTimeIndependentNoise(dir.File("out/ti.txt").c_str()));
  const Scan ti(dir.File("out/ti.RA1"));
  ASSERT_TRUE(ti.ok);
  ASSERT_EQ(ti.n, 10);
  for (int j = 1; j <= 10; ++j) {
    EXPECT_NEAR(ti.r[j], x->pCommonDataGrid[j + 2], 5e-5);
    EXPECT_NEAR(ti.a[j], 0.5 + 0.001 * (j + 2), 1e-6);
  }
  ASSERT_TRUE(x->SaveRadialIndependentNoise(dir.File("out/ri.txt").c_str()));
  // One line a scan in time order: its time and its whole RI noise.
  char expected[200];
  // The times pass through float before printing because the text is compared exactly, and a
  // double could print other decimals.
  std::snprintf(expected, sizeof expected, "%f 0.010000\n%f -0.020000\n",
                static_cast<double>(static_cast<float>(x->pAllParams[1].ElapsedSeconds)),
                static_cast<double>(static_cast<float>(x->pAllParams[2].ElapsedSeconds)));
  EXPECT_EQ(testing_support::ReadFile(dir.File("out/ri.txt")), expected);
  EXPECT_NEAR(x->pAllParams[2].ElapsedSeconds, 2000, 0.05);
}

}  // namespace
