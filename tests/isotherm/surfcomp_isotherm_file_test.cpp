// Surface-competition isotherm files: recognition, the reader over the fixture files (messages,
// calibration and competition layouts), and the smooth curves of its range rules.
#include "experiment/surfcomp_isotherm_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

std::string SurfcompPath(const char* file) {
  return testing_support::FixturePath(std::string("isotherm/") + file);
}

struct Competition {
  int ok = 0, n = -1, np = -1, ncal = -1;
  float *cA = nullptr, *cB = nullptr, *cC = nullptr, *y = nullptr;
  float *pA = nullptr, *pB = nullptr, *pC = nullptr, *K = nullptr, *S = nullptr;
  bool a = false, b = false, c = false;
  explicit Competition(const std::string& path) {
    ok = LoadSPRSurfCompIsothermFile(path.c_str(), &n, &cA, &cB, &cC, &y, &a, &b, &c, &np, &pA, &pB,
                                     &pC, &K, &S, &ncal);
  }
  Competition(const Competition&) = delete;
  Competition& operator=(const Competition&) = delete;
  ~Competition() {
    for (float* p : {cA, cB, cC, y, pA, pB, pC, K, S}) free_vector(p, 1, 1);
  }
};

class SurfCompIsothermFileTest : public testing_support::VelcaroTest {};

TEST_F(SurfCompIsothermFileTest, Recognition) {
  testing_support::TempDir dir;
  EXPECT_TRUE(IsSPRSurfCompIsothermFile(SurfcompPath("surf_basic.sprsolc").c_str()));
  EXPECT_TRUE(
      IsSPRSurfCompIsothermFile(SurfcompPath("surf_calcium.sprsolc").c_str()));  // inside a word
  EXPECT_FALSE(
      IsSPRSurfCompIsothermFile(SurfcompPath("surf_cal_at_end.txt").c_str()));  // the last three
  EXPECT_FALSE(
      IsSPRSurfCompIsothermFile(SurfcompPath("surf_nocal.sprsolc").c_str()));  // lower case
  EXPECT_FALSE(IsSPRSurfCompIsothermFile(dir.Write("short.txt", "CAL").c_str()));
  EXPECT_FALSE(IsSPRSurfCompIsothermFile(dir.File("missing.txt").c_str()));
  EXPECT_FALSE(IsSPRSurfCompIsothermFile(nullptr));
}

TEST_F(SurfCompIsothermFileTest, FileTable) {
  struct Case {
    const char* file;
    const char* message;  // null: read
    int n, ncal;
    char abscissa;
    int ranges;
  };
  const Case cases[] = {
      {"surf_basic.sprsolc", nullptr, 3, 3, 'A', 1},
      {"surf_calcium.sprsolc", "wrong number of columns in CALIBRATION section", 0, 0, '-', 0},
      {"surf_emptyline.sprsolc", nullptr, 2, 2, 'A', 1},  // an empty line ends the calibration
      {"surf_calib3.sprsolc", "wrong number of columns in CALIBRATION section", 0, 0, '-', 0},
      {"surf_calib1.sprsolc", "wrong number of columns in CALIBRATION section", 0, 0, '-', 0},
      {"surf_later3.sprsolc", nullptr, 2, 3, 'A', 1},  // later lines read by their first two
      {"surf_nonmono.sprsolc", "data in CALIBRATION section is not monotonically increasing", 0, 0, '-', 0},
      {"surf_noata.sprsolc", "did not find COMPETITION_DATA header", 0, 0, '-', 0},
      {"surf_endheader.sprsolc", "did not find COMPETITION_DATA header", 0, 0, '-', 0},
      {"surf_nocal.sprsolc", "did not find CALIBRATION header", 0, 0, '-', 0},
      {"surf_2col.sprsolc", nullptr, 3, 2, 'A', 1},          // a trailing text line adds nothing
      {"surf_4col_allchange.sprsolc", nullptr, 3, 2, 'C', 3},  // cC spans most
      {"surf_decreasing.sprsolc", nullptr, 3, 2, 'A', 3},    // kept in order, zero accepted
      {"surf_4col_rising.sprsolc", nullptr, 3, 2, 'A', 3},   // rising: still a range per point
      {"surf_4col_equal.sprsolc", nullptr, 3, 2, 'A', 1},
      {"surf_5col.sprsolc", "wrong number of columns in COMPETITION_DATA section", 0, 0, '-', 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    ui().ClearLog();
    Competition s(SurfcompPath(k.file));
    auto boxes = ui().LogOf("messagebox");
    if (k.message) {
      EXPECT_EQ(s.ok, 0);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, k.message);
      // Nothing is stored, not even the calibration of a non-monotonic table.
      EXPECT_EQ(s.K, nullptr);
      EXPECT_EQ(s.ncal, -1);
      EXPECT_EQ(s.cA, nullptr);
      continue;
    }
    ASSERT_EQ(s.ok, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(s.n, k.n);
    EXPECT_EQ(s.ncal, k.ncal);
    EXPECT_EQ(s.a ? 'A' : s.b ? 'B' : s.c ? 'C' : '-', k.abscissa);
    EXPECT_EQ(s.np, 50 * k.ranges);
  }
  testing_support::TempDir dir;
  Competition empty(dir.Write("empty.sprsolc", ""));
  EXPECT_EQ(empty.ok, 0);
  Competition missing(dir.File("missing.sprsolc"));
  EXPECT_EQ(missing.ok, 0);
}

TEST_F(SurfCompIsothermFileTest, UnitsAndSmoothCurves) {
  Competition basic(SurfcompPath("surf_basic.sprsolc"));
  ASSERT_EQ(basic.ok, 1);
  // The calibration as written; the competition concentrations in M.
  EXPECT_FLOAT_EQ(basic.K[3], 4.0f);
  EXPECT_FLOAT_EQ(basic.S[3], 30.0f);
  EXPECT_FLOAT_EQ(basic.cA[3], 4e-6f);
  EXPECT_FLOAT_EQ(basic.cB[1], 2e-6f);
  EXPECT_EQ(basic.cC[2], 0.0f);
  EXPECT_FLOAT_EQ(basic.y[2], 0.6f);

  Competition later(SurfcompPath("surf_later3.sprsolc"));
  EXPECT_FLOAT_EQ(later.K[2], 2.0f);  // equal neighbours are accepted
  EXPECT_FLOAT_EQ(later.S[2], 20.0f);

  Competition two(SurfcompPath("surf_2col.sprsolc"));
  EXPECT_EQ(two.cB[3], 0.0f);
  EXPECT_EQ(two.cC[3], 0.0f);
  EXPECT_NEAR(two.pA[1], 1e-7, 1e-13);
  EXPECT_NEAR(two.pA[50], 4e-5, 1e-11);

  // Falling data keep their order; the range of the zero point has an all-zero grid.
  Competition falling(SurfcompPath("surf_decreasing.sprsolc"));
  EXPECT_FLOAT_EQ(falling.cA[1], 4e-6f);
  EXPECT_EQ(falling.cA[3], 0.0f);
  EXPECT_EQ(falling.pA[101], 0.0f);
  EXPECT_EQ(falling.pA[150], 0.0f);

  // Rising columns, one range per point: around point 2, cA from 2e-7 to 2e-5, cB and cC
  // interpolated (here extrapolated below the first point: cB = 5 µM + (t - 1 µM)).
  Competition rising(SurfcompPath("surf_4col_rising.sprsolc"));
  EXPECT_NEAR(rising.pA[51], 2e-7, 1e-13);
  EXPECT_NEAR(rising.pA[100], 2e-5, 1e-11);
  const double t = 2e-7 * std::pow(100.0, 9.0 / 49.0);
  EXPECT_NEAR(rising.pA[60], t, 1e-13);
  EXPECT_NEAR(rising.pB[60], 4e-6 + t, 1e-12);
  EXPECT_NEAR(rising.pC[60], 6e-6 + t, 1e-12);

  // A = B = C: one range; only the first shortcut applies: B follows the grid, C keeps its first
  // value.
  Competition equal(SurfcompPath("surf_4col_equal.sprsolc"));
  for (int k : {1, 20, 50}) {
    EXPECT_EQ(equal.pB[k], equal.pA[k]);
    EXPECT_FLOAT_EQ(equal.pC[k], 1e-6f);
  }
}

}  // namespace
