// The fit of a titration written as an integrated-heat table and read back by the program's own
// reader: concentrations of every state, molar ratios over the cell concentration before each
// injection (recomputed) or the experiment's own abscissae (stored), the fitted heats; to the
// six decimals of the file (concentrations in mM, so 5e-4 µM).
#include <cmath>

#include "experiment/itc_file.h"
#include "numeric/nrutil.h"
#include "titration_fixture.h"

namespace {

using namespace itc_test;

constexpr double kFileResolution = 6e-4;     // µM: rows hold six decimals of mM
constexpr double kClosingResolution = 6e-3;  // µM: the closing line five

struct Table {
  int n = 0;
  float *x = nullptr, *y = nullptr, *v = nullptr, *Xt = nullptr, *Mt = nullptr, *q = nullptr;
  float V0 = 0;
  ~Table() {
    for (float* p : {x, y, v, Xt, Mt, q})
      if (p) free_vector(p, 1, 1);
  }
};

class TitrationExportTest : public TitrationTest {
 protected:
  void SetUp() override {
    TitrationTest::SetUp();
    Schedule s;
    s.v[0] = 2;
    MakeTitration(x, s);
    x.ITCCellConcCorrFactor = 0.9f;
    x.ITCSyringConcCorrFactor = 1.1f;
    for (int i = 1; i <= 30; ++i) x.ppAFit[1][i] = -100.0f * i;
  }
  testing_support::TempDir dir;
  CExperiment x;
};

TEST_F(TitrationExportTest, RecomputedConcentrationsAndRatiosBeforeEachInjection) {
  const std::string path = dir.File("fit.dat");
  ASSERT_TRUE(x.SaveITC(path.c_str()));
  Table t;
  std::string note = "-";
  ASSERT_EQ(
      LoadVPITCFileAll(path.c_str(), &t.n, &t.x, &t.y, &t.v, &t.Xt, &t.Mt, &t.V0, &t.q, &note), 1);
  EXPECT_EQ(note, "");  // the program's own file reads without a note
  ASSERT_EQ(t.n, 30);
  // Unmixed neck of the corrected loadings; entry 1 is the loading as entered.
  const double V0 = 1400, M0 = 0.9 * 10, X0 = 1.1 * 100;
  auto cell = [&](double S) { return M0 * (1 - S / (2 * V0)) / (1 + S / (2 * V0)); };
  auto titrant = [&](double S) { return X0 * S / V0 / (1 + S / (2 * V0)); };
  double S = 0;
  for (int i = 1; i <= 30; ++i) {
    SCOPED_TRACE(i);
    const double before = S;
    S += x.ITCinjvol[i];
    EXPECT_FLOAT_EQ(t.v[i], x.ITCinjvol[i]);
    EXPECT_FLOAT_EQ(t.y[i], -100.0f * i);
    EXPECT_NEAR(t.x[i], titrant(S) / cell(before), 6e-7);
    if (i == 1) {
      EXPECT_NEAR(t.Mt[1], 10.0, kFileResolution);
      EXPECT_EQ(t.Xt[1], 0.0f);
    } else {
      EXPECT_NEAR(t.Mt[i], cell(before), kFileResolution);
      EXPECT_NEAR(t.Xt[i], titrant(before), kFileResolution);
    }
  }
  EXPECT_NEAR(t.Mt[31], cell(S), kClosingResolution);
  EXPECT_NEAR(t.Xt[31], titrant(S), kClosingResolution);
}

TEST_F(TitrationExportTest, StoredConcentrationsKeepTheExperimentsAbscissae) {
  x.bITCRecalcConcs = false;
  const std::string path = dir.File("fit.dat");
  ASSERT_TRUE(x.SaveITC(path.c_str()));
  Table t;
  std::string note = "-";
  ASSERT_EQ(
      LoadVPITCFileAll(path.c_str(), &t.n, &t.x, &t.y, &t.v, &t.Xt, &t.Mt, &t.V0, &t.q, &note), 1);
  EXPECT_EQ(note, "");  // the program's own file reads without a note
  for (int i = 1; i <= 30; ++i) {
    EXPECT_FLOAT_EQ(t.x[i], x.ppRData[1][i]);
    const double resolution = i == 30 ? kClosingResolution : kFileResolution;
    EXPECT_NEAR(t.Mt[i + 1], x.ITCcellconc[i + 1], resolution);
    EXPECT_NEAR(t.Xt[i + 1], x.ITCinjconc[i + 1], resolution);
  }
}

TEST_F(TitrationExportTest, UnwritableFileIsReported) {
  EXPECT_FALSE(x.SaveITC(dir.File("missing/fit.dat").c_str()));
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
}

}  // namespace
