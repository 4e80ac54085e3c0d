// Plain isotherm data files: the fixture files as a table (columns, abscissa, ranges, limits),
// then the values, the confidence section, the reversed series and the smooth curve, with the
// expected smooth-curve values worked out by hand from the grid and interpolation formulas.
#include "experiment/isotherm_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/nrutil.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

struct Isotherm {
  bool ok = false;
  int n = -1, np = -1;
  float *cA = nullptr, *cB = nullptr, *cC = nullptr, *y = nullptr;
  float *pA = nullptr, *pB = nullptr, *pC = nullptr, *up = nullptr, *down = nullptr;
  bool a = false, b = false, c = false;
  Isotherm() = default;
  Isotherm(const Isotherm&) = delete;
  Isotherm& operator=(const Isotherm&) = delete;
  ~Isotherm() {
    for (float* p : {cA, cB, cC, y, pA, pB, pC, up, down}) free_vector(p, 1, 1);
  }
  explicit Isotherm(const char* file) {
    const std::string path = testing_support::FixturePath(std::string("isotherm/") + file);
    ok = LoadIsothermFile(path.c_str(), &n, &cA, &cB, &cC, &y, &a, &b, &c, &np, &pA, &pB, &pC, &up,
                          &down);
  }
  char Abscissa() const { return a ? 'A' : b ? 'B' : c ? 'C' : '-'; }
};

// Geometric grid point k of NPRETTY from lo to hi.
double Geometric(double lo, double hi, int k, int npretty = 50) {
  return lo * std::pow(hi / lo, double(k - 1) / (npretty - 1));
}

class IsothermFileTest : public testing_support::VelcaroTest {};

TEST_F(IsothermFileTest, FixtureTable) {
  struct Case {
    const char* file;
    bool ok;
    int n;
    char abscissa;
    int ranges;
    bool limits;
  };
  const Case cases[] = {
      {"iso_2col.txt", true, 3, 'A', 1, false},
      {"iso_header.txt", false, -1, '-', 0, false},         // a title line rejects the file
      {"iso_5col.txt", false, -1, '-', 0, false},           // five numbers
      {"iso_3col_text.txt", true, 1, 'B', 1, false},        // a text line ends the data
      {"iso_4col_five.txt", true, 2, 'A', 1, false},        // a fifth number is ignored
      {"iso_3col_short.txt", true, 1, 'B', 1, false},       // two numbers end a 3-column block
      {"iso_conf_lower.txt", true, 3, 'A', 1, true},        // "confidence" in lower case
      {"iso_conf_short.txt", true, 3, 'A', 1, false},       // one limit line short
      {"iso_conf_long.txt", true, 3, 'A', 1, false},        // one limit line too many
      {"iso_conf_three.txt", true, 3, 'A', 1, false},       // three numbers on the first line
      {"iso_constB.txt", true, 3, 'A', 1, false},           // constant cB, rising cA
      {"iso_dilution.txt", true, 4, 'B', 4, false},         // B into A with dilution of A
      {"iso_4col_ratio.txt", true, 3, 'C', 1, false},       // cC spans most
      {"iso_4col_constA.txt", true, 3, 'A', 1, false},      // cA constant: A
      {"iso_decreasing.txt", true, 3, 'A', 1, true},        // turned round
      {"iso_twoseries.txt", true, 6, 'A', 2, false},        // two series at constant cB
      {"iso_4col_notmono.txt", true, 3, 'A', 3, false},     // one range per point
      {"iso_equimolar.txt", true, 3, 'B', 1, false},        // equal spreads give B
      {"iso_job.txt", true, 4, 'A', 1, false},              // continuous variation
      {"iso_single4.txt", true, 1, 'A', 1, false},
      {"iso_single3.txt", true, 1, 'B', 1, false},
      {"iso_zero_abscissa.txt", false, -1, '-', 0, false},
      {"iso_zero_secondary.txt", true, 2, 'A', 1, false},
      {"iso_log.txt", true, 3, 'A', 1, false},
      {"missing.txt", false, -1, '-', 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    Isotherm iso(k.file);
    ASSERT_EQ(iso.ok, k.ok);
    EXPECT_EQ(iso.n, k.n);
    if (!k.ok) {
      EXPECT_EQ(iso.cA, nullptr);
      EXPECT_EQ(iso.pA, nullptr);
      continue;
    }
    EXPECT_EQ(iso.Abscissa(), k.abscissa);
    EXPECT_EQ(iso.np, 50 * k.ranges);
    EXPECT_EQ(iso.up != nullptr, k.limits);
    EXPECT_EQ(iso.down != nullptr, k.limits);
  }
}

TEST_F(IsothermFileTest, ValuesLimitsAndUnits) {
  Isotherm iso("iso_conf_lower.txt");
  ASSERT_TRUE(iso.ok);
  EXPECT_FLOAT_EQ(iso.cA[1], 1e-6f);  // µM -> M
  EXPECT_FLOAT_EQ(iso.cA[3], 4e-6f);
  EXPECT_FLOAT_EQ(iso.cB[3], 2e-6f);
  EXPECT_EQ(iso.cC[2], 0.0f);  // a column the file lacks
  EXPECT_FLOAT_EQ(iso.y[2], 0.7f);
  EXPECT_FLOAT_EQ(iso.down[1], 0.4f);
  EXPECT_FLOAT_EQ(iso.up[1], 0.6f);
  EXPECT_FLOAT_EQ(iso.up[3], 1.0f);

  // A falling series is turned round, limits with it.
  Isotherm falling("iso_decreasing.txt");
  ASSERT_TRUE(falling.ok);
  const float cA[] = {1e-6f, 2e-6f, 4e-6f}, y[] = {0.3f, 0.2f, 0.1f}, lo[] = {0.2f, 0.1f, 0.0f},
              hi[] = {0.4f, 0.3f, 0.2f};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_FLOAT_EQ(falling.cA[j], cA[j - 1]);
    EXPECT_FLOAT_EQ(falling.y[j], y[j - 1]);
    EXPECT_FLOAT_EQ(falling.down[j], lo[j - 1]);
    EXPECT_FLOAT_EQ(falling.up[j], hi[j - 1]);
  }
}

TEST_F(IsothermFileTest, ZeroInTheAbscissaIsReported) {
  Isotherm iso("iso_zero_abscissa.txt");
  EXPECT_FALSE(iso.ok);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "please replace 0 value in isotherm (dominant column) with very low concentration");
  ui().ClearLog();
  Isotherm secondary("iso_zero_secondary.txt");
  EXPECT_TRUE(secondary.ok);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(IsothermFileTest, SmoothCurveGridsAndSecondaryColumns) {
  // One range from 1/10 of the smallest to 10 times the largest cA, geometric.
  Isotherm two("iso_2col.txt");
  ASSERT_TRUE(two.ok);
  for (int k : {1, 17, 50}) EXPECT_NEAR(two.pA[k], Geometric(1e-7, 4e-5, k), 1e-6 * two.pA[k]);
  EXPECT_EQ(two.pB[30], 0.0f);
  EXPECT_EQ(two.pC[30], 0.0f);

  // Constant cB interpolates to itself.
  Isotherm constB("iso_constB.txt");
  for (int k : {1, 25, 50}) EXPECT_FLOAT_EQ(constB.pB[k], 5e-6f);

  // Two series at constant cB: two ranges, each holding its own cB.
  Isotherm series("iso_twoseries.txt");
  ASSERT_EQ(series.np, 100);
  EXPECT_FLOAT_EQ(series.pB[50], 5e-6f);
  EXPECT_FLOAT_EQ(series.pB[51], 1e-5f);
  EXPECT_NEAR(series.pA[51], 1e-7, 1e-13);
  EXPECT_NEAR(series.pA[100], 4e-5, 1e-11);

  // One range per point: around point 2, cA from 2e-7 to 2e-5 with cB and cC of that point.
  Isotherm perPoint("iso_4col_notmono.txt");
  EXPECT_NEAR(perPoint.pA[51], 2e-7, 1e-13);
  EXPECT_NEAR(perPoint.pA[100], 2e-5, 1e-11);
  EXPECT_FLOAT_EQ(perPoint.pB[75], 3e-6f);
  EXPECT_FLOAT_EQ(perPoint.pC[75], 8e-6f);

  // Equimolar series: smooth cA = smooth cB everywhere.
  Isotherm equimolar("iso_equimolar.txt");
  for (int k = 1; k <= equimolar.np; ++k) ASSERT_EQ(equimolar.pA[k], equimolar.pB[k]);

  // Continuous variation: cB = 10 µM total - cA, negative beyond the total.
  Isotherm job("iso_job.txt");
  for (int k : {1, 30, 50}) EXPECT_NEAR(job.pB[k], 1e-5 - job.pA[k], 1e-11);
  EXPECT_NEAR(job.pB[50], -7e-5, 1e-11);

  // A single 4-column point: its cB and cC at every grid point.
  Isotherm single("iso_single4.txt");
  EXPECT_NEAR(single.pA[1], 2e-7, 1e-13);
  EXPECT_NEAR(single.pA[50], 2e-5, 1e-11);
  EXPECT_FLOAT_EQ(single.pB[20], 3e-6f);
  EXPECT_FLOAT_EQ(single.pC[20], 4e-6f);

  // Logarithmic interpolation (cB spans a factor 50): at grid point 40, t = 9.540955e-4 M, between
  // the points at 1e-5 and 1e-3 M.
  Isotherm log("iso_log.txt");
  EXPECT_NEAR(log.pA[40], 9.540954763e-4, 1e-10);
  EXPECT_NEAR(log.pB[40], 4.88389055e-5, 1e-11);
  EXPECT_NEAR(log.pC[40], 3.98827509e-6, 1e-12);
}

TEST_F(IsothermFileTest, SingleCurveSettingInterpolatesAndExtrapolates) {
  bSHOWISOTHERMSINGLEPRETTYCURVE = true;
  Isotherm iso("iso_4col_notmono.txt");
  ASSERT_TRUE(iso.ok);
  ASSERT_EQ(iso.np, 50);
  // Point 25: t = 1.881388e-6 M between the points at 1 and 2 µM (linear: cB and cC start
  // below a tenfold spread).
  EXPECT_NEAR(iso.pA[25], 1.8813879716e-6, 1e-13);
  EXPECT_NEAR(iso.pB[25], 3.2372240568e-6, 1e-12);
  EXPECT_NEAR(iso.pC[25], 7.8813879716e-6, 1e-12);
  // Beyond the last point the last two points extrapolate: at 40 µM, cB = 3 + 3 x 19 µM.
  EXPECT_NEAR(iso.pB[50], 6e-5, 1e-11);
  EXPECT_NEAR(iso.pC[50], 2.7e-5, 1e-11);
}

TEST_F(IsothermFileTest, GridSettings) {
  NPRETTY = 10;
  PRETTYDIST = 2;
  Isotherm iso("iso_2col.txt");
  ASSERT_TRUE(iso.ok);
  ASSERT_EQ(iso.np, 10);
  EXPECT_NEAR(iso.pA[1], 0.5e-6, 1e-13);
  EXPECT_NEAR(iso.pA[10], 8e-6, 1e-12);
  NPRETTY = 1;
  Isotherm one("iso_2col.txt");
  ASSERT_EQ(one.np, 1);
  EXPECT_NEAR(one.pA[1], 0.5e-6, 1e-13);
}

}  // namespace
