// The velocity data of analysis 1: the scans load as the instrument's files with their times,
// speeds and radii, the plateau of every early scan follows the radial dilution law of the two
// species, the cleared region near the meniscus holds only the systematic noise written beside
// the data, and the cut copy is cut.
#include <cmath>
#include <string>
#include <vector>

#include "analysis_data.h"
#include "experiment/scan_file.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {
using namespace analysis_data;

const char* const kVelocityAnalysis = "1-velocity";
constexpr int kScans = 30;
constexpr int kVelocityPoints = 371;
constexpr double kRadiusFirst = 6.02, kRadiusStep = 0.003;  // cm

int PointAt(double radius) { return int(std::lround((radius - kRadiusFirst) / kRadiusStep)) + 1; }

class VelocityDataTest : public AnalysisDataTest {
 protected:
  void SetUp() override {
    AnalysisDataTest::SetUp();
    ASSERT_TRUE(Load(x, kVelocityAnalysis, ScanNames(1, kScans), SEDVELOCITY));
    ti = LastColumn(Folder(kVelocityAnalysis) + "/ti_noise.txt");
    ri = LastColumn(Folder(kVelocityAnalysis) + "/ri_noise.txt");
    ASSERT_EQ(ti.size(), size_t(kVelocityPoints));
    ASSERT_EQ(ri.size(), size_t(kScans));
  }
  // Data of scan i at point j without the time-invariant pattern and the scan's offset.
  double Clean(int i, int j) const { return x.ppAData[i][j] - ti[size_t(j - 1)] - ri[size_t(i - 1)]; }

  CExperiment x;
  Truth truth{kVelocityAnalysis};
  std::vector<double> ti, ri;
};

TEST_F(VelocityDataTest, ScansLoadWithTheirTimesSpeedsAndRadii) {
  EXPECT_EQ(x.DataType, ABSORBANCE);
  ASSERT_EQ(x.NFILES, kScans);
  for (int i = 1; i <= kScans; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(x.CTIMEORDER[i], i);
    ASSERT_EQ(x.NDAT[i], kVelocityPoints);
    const XLAPARAMETER& h = x.pAllParams[i];
    EXPECT_EQ(h.Omega, float(truth["rotor_speed"]));
    EXPECT_EQ(h.Temperature, float(truth["temperature"]));
    EXPECT_EQ(h.RealTime, truth["first_scan_time"] * i);
    // Full speed from the start: w2t / w2 is the elapsed time to the five digits of w2t.
    EXPECT_NEAR(h.ElapsedSeconds, h.RealTime, 6e-5 * h.RealTime);
    EXPECT_FLOAT_EQ(x.ppRData[i][1], float(truth["radius_first"]));
    EXPECT_FLOAT_EQ(x.ppRData[i][kVelocityPoints], float(truth["radius_last"]));
  }
  // The scans carry the time marker: no question about time stamps.
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

// Beyond both boundaries and far from the bottom the signal of each species is its loading
// times exp(-2 s w^2 t); the mean over 6.80 .. 6.95 cm (51 points) has a noise of 7e-4.
TEST_F(VelocityDataTest, PlateausFollowTheRadialDilutionOfBothSpecies) {
  const double w2 = OmegaSquared(truth["rotor_speed"]);
  for (int i = 1; i <= 10; ++i) {
    const double t = x.pAllParams[i].RealTime;
    double expected = 0;
    for (const char* k : {"1", "2"})
      expected += truth[std::string("c") + k] *
                  std::exp(-2 * truth[std::string("s") + k] * 1e-13 * w2 * t);
    double sum = 0;
    int n = 0;
    for (int j = PointAt(6.80); j <= PointAt(6.95); ++j, ++n) sum += Clean(i, j);
    EXPECT_NEAR(sum / n, expected, 2.5e-3) << "scan " << i;
  }
}

// In the last three scans both species have left 6.02 .. 6.20 cm: what remains there is the
// noise alone once the pattern and the offsets are taken off (with the pattern left in, the
// spread would be twice as large).
TEST_F(VelocityDataTest, ClearedRegionHoldsOnlyTheNoise) {
  double sum = 0, squares = 0;
  int n = 0;
  for (int i = kScans - 2; i <= kScans; ++i)
    for (int j = 1; j <= PointAt(6.20); ++j, ++n) {
      sum += Clean(i, j);
      squares += Clean(i, j) * Clean(i, j);
    }
  const double noise = truth["noise_sd"];
  EXPECT_NEAR(sum / n, 0.0, 3 * noise / std::sqrt(n));
  EXPECT_NEAR(std::sqrt(squares / n), noise, 0.15 * noise);
}

TEST_F(VelocityDataTest, CutCopyEndsInsideADataLine) {
  const std::string cut = Folder(kVelocityAnalysis) + "/cut/00002.RA1";
  const std::string text = testing_support::ReadFile(cut);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  XLAPARAMETER h;
  int n = 0;
  float *r = nullptr, *a = nullptr;
  ASSERT_EQ(LoadXLAFile(cut.c_str(), &h, &n, &r, &a, nullptr, nullptr, 0.0f), 1);
  EXPECT_GT(n, 100);
  EXPECT_LT(n, kVelocityPoints - 100);
  for (int j = 1; j <= n; ++j) {
    EXPECT_EQ(r[j], x.ppRData[2][j]);
    EXPECT_EQ(a[j], x.ppAData[2][j]);
  }
  free_vector(r, 1, n);
  free_vector(a, 1, n);
}

}  // namespace
