// The randomised start points: the distribution each rule gives over many rows (closed-form
// means, widths and the share of rows on a bound), the order of the draws, replayed with the
// rules' formulas typed here, and the bounded rule's guards.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "catalogue_fixture.h"
#include "fit/simplex_randomisation.h"
#include "numeric/random.h"
#include "numeric/state.h"

namespace catalogue_test {
namespace {

constexpr XpSpec kSimplexVelocity{SEDVELOCITY, ABSORBANCE, 5};

double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }
double NormalPdf(double z) { return std::exp(-0.5 * z * z) / std::sqrt(2 * M_PI); }

// A 1-based points matrix of n rows; row 1 the gathered start vector.
class Points {
 public:
  explicit Points(int n) : n_(n), cols_(std::max(CatalogueTest::Count(), 1)) {
    p_ = matrix(1, n, 1, cols_);
    const std::vector<float> v = CatalogueTest::Gathered();
    for (int k = 1; k <= n; ++k)
      for (int j = 1; j <= cols_; ++j)
        p_[k][j] = j < static_cast<int>(v.size()) ? v[static_cast<size_t>(j)] : 0;
  }
  ~Points() { free_matrix(p_, 1, n_, 1, cols_); }
  float** get() { return p_; }

 private:
  int n_, cols_;
  float** p_;
};

void Seed(std::uint32_t seed) {
  gausdevGenerator = Ranlim32(seed);
  gausdevSeeded = true;
  gausdevPending = false;
}

class SimplexRandomisationTest : public CatalogueTest {
 protected:
  // A+B <-> AB with a velocity experiment: slots of most rules with chosen start values.
  void HeteroState() {
    Select(bHetABC);
    CExperiment& x = Add(1, kSimplexVelocity);
    VarylogHetkoff = VarylogHetkoff2 = VaryEqSecondVirialB = VarySHetA = 1;
    VarylogHetKa = VaryIncompetentFractA = VaryCtotHetA = VaryCtotHetB = 1;
    x.blocalVaryMeniscus = x.blocalVaryBottom = x.bVaryExtinctionCoeffA = true;
    logHetkoff = -4;
    logHetkoff2 = 3.5f;   // above its upper bound 3
    EqSecondVirialB = 0;  // at its lower bound 0
    SHetA = 3.5f;
    logHetKa = 6;
    IncompetentFractA = 0;
    x.pLocalConcentrations[1] = 2;
    x.pLocalConcentrations[2] = 0;  // below the detection limit
  }
};

TEST_F(SimplexRandomisationTest, EachRuleGivesItsDistribution) {
  HeteroState();
  const int rows = 20001;
  struct Expect {
    const char* slot;
    double mean, sd;     // of the rows
    double atBound = 0;  // share of rows on the bound (0: none expected)
    double bound = 0;
  };
  const double s = 0.01;                          // INIRAND
  const double folded = 1 / std::sqrt(2 * M_PI);  // E[min(Z, 0)] = -1/sqrt(2 pi)
  const Expect expectations[] = {
      {"logHetkoff", -4, 4 * s},                            // relative inside [-8, -1]
      {"logHetkoff2", 3 - 0.01 * folded, 0, 0.5, 3},        // above: 3 + N(0, 0.01), capped
      {"EqSecondVirialB", 0.01 * folded, 0, 0.5, 0},        // at 0: 0 + N(0, 0.01), floored
      {"sA", 3.5, 3.5 * s},                                 // bounded at 0, far inside
      {"log10(KAB)", 6, 6 * s},                             // relative
      {"incomp A fraction", 0, 0.05},                       // from exactly 0: N(0, 0.05)
      {"ctot A (xp 1)", 2, 2 * s},                          // above the detection limit
      {"ctot B (xp 1)", 10 * 0.001 * folded, 0, 0.5, 0},    // N(0, 10 limit), negatives 0
      {"meniscus (xp 1)", kMeniscus, 0.1 * s * kMeniscus},  // 0.1 INIRAND, inside its limits
      {"extinction coefficient A (xp 1)", 50000, 50000 * s},
  };
  Points p(rows);
  const std::vector<float> start = Gathered();
  Seed(1021);
  RandomizePoints(rows, p.get());
  for (const Expect& e : expectations) {
    SCOPED_TRACE(e.slot);
    const int k = SlotOf(e.slot);
    ASSERT_GT(k, 0);
    EXPECT_EQ(p.get()[1][k], start[static_cast<size_t>(k)]);  // row 1 is only read
    double sum = 0, sum2 = 0;
    int onBound = 0;
    const int m = rows - 1;
    for (int r = 2; r <= rows; ++r) {
      const double x = p.get()[r][k];
      sum += x;
      sum2 += x * x;
      onBound += (e.atBound > 0 && x == static_cast<float>(e.bound)) ? 1 : 0;
    }
    const double mean = sum / m, sd = std::sqrt(std::max(0.0, sum2 / m - mean * mean));
    if (e.atBound > 0) {
      EXPECT_NEAR(static_cast<double>(onBound) / m, e.atBound, 4 * std::sqrt(0.25 / m));
      EXPECT_NEAR(mean, e.mean, 4 * sd / std::sqrt(m));
    } else {
      EXPECT_NEAR(mean, e.mean, 4 * e.sd / std::sqrt(m));
      EXPECT_NEAR(sd, e.sd, 4 * e.sd / std::sqrt(2.0 * m));
    }
  }
}

TEST_F(SimplexRandomisationTest, DiffusionRuleFromZeroReplacesTheNonPositiveHalf) {
  Select(bNonIdealSedimentation);
  Add(1, kSimplexVelocity);
  VarykcdepDiffcoeff = VarykcdepSedcoeff = 1;
  kcdepDiffcoeff = 0;
  kcdepSedcoeff = 3;
  const int rows = 20001, m = rows - 1;
  Points p(rows);
  Seed(2203);
  RandomizePoints(rows, p.get());
  // D: X = 0.01 + N(0, 0.1); X <= 0 becomes 0.01.
  const double mu = 0.01, sigma = 0.1;
  const double replaced = NormalCdf(-mu / sigma);
  const double mean = mu * NormalCdf(mu / sigma) + sigma * NormalPdf(mu / sigma) + 0.01 * replaced;
  double sum = 0;
  int atReplacement = 0;
  for (int r = 2; r <= rows; ++r) {
    const float x = p.get()[r][1];
    EXPECT_GT(x, 0.0f);
    sum += x;
    atReplacement += x == 0.01f;
  }
  EXPECT_NEAR(static_cast<double>(atReplacement) / m, replaced,
              4 * std::sqrt(replaced * (1 - replaced) / m));
  EXPECT_NEAR(sum / m, mean, 4 * sigma / std::sqrt(m));
  // ks from 3: relative, sd 0.03.
  double s2 = 0, s1 = 0;
  for (int r = 2; r <= rows; ++r) {
    s1 += p.get()[r][2];
    s2 += static_cast<double>(p.get()[r][2]) * p.get()[r][2];
  }
  EXPECT_NEAR(s1 / m, 3, 4 * 0.03 / std::sqrt(m));
  EXPECT_NEAR(std::sqrt(s2 / m - (s1 / m) * (s1 / m)), 0.03, 4 * 0.03 / std::sqrt(2.0 * m));
}

TEST_F(SimplexRandomisationTest, DrawsSlotBySlotThenRowByRow) {
  HeteroState();
  INIRAND = 0.05f;  // the Monte-Carlo random start
  const int rows = 4;
  // The slots in catalogue order with the rules typed from their kinds.
  using Rule = std::function<float(float)>;
  auto g = [](double sigma) { return gausdev(static_cast<float>(sigma)); };
  auto bounded = [&](float width, bool hasL, float lo, bool hasU, float hi) -> Rule {
    return [=](float p1) {
      float pk;
      if (hasL && p1 <= lo)
        pk = lo + g(width);
      else if (hasU && p1 >= hi)
        pk = hi + g(width);
      else
        pk = p1 * (1 + g(INIRAND));
      if (hasL && pk < lo) pk = lo;
      if (hasU && pk > hi) pk = hi;
      return pk;
    };
  };
  auto relative = [&](float z) -> Rule {
    return [=](float p1) { return p1 == 0 ? g(z) : p1 + g(INIRAND * p1); };
  };
  const Rule concentration = [&](float p1) {
    const float pk = p1 >= concdetectionlimit ? p1 + g(INIRAND * p1) : g(10 * concdetectionlimit);
    return pk < 0 ? 0.0f : pk;
  };
  const Rule meniscus = [&](float p1) {
    float pk = p1 + g(0.1 * INIRAND * p1);
    if (pk > kLeftLimit) pk = kLeftLimit;
    if (pk > kMaxMeniscus) pk = kMaxMeniscus;
    if (pk < kMinMeniscus) pk = kMinMeniscus;
    return pk;
  };
  const Rule bottom = [&](float p1) {
    float pk = p1 + g(0.1 * INIRAND * p1);
    if (pk < kRightLimit) pk = kRightLimit;
    if (pk > kMaxBottom) pk = kMaxBottom;
    if (pk < kMinBottom) pk = kMinBottom;
    return pk;
  };
  const Rule extinction = [&](float p1) {
    const float pk = p1 + g(INIRAND * p1);
    return pk < 0 ? 0.0f : pk;
  };
  const std::vector<std::pair<std::string, Rule>> slots = {
      {"logHetkoff", bounded(0.01f, true, -8, true, -1)},
      {"logHetkoff2", bounded(0.01f, true, -3, true, 3)},
      {"EqSecondVirialB", bounded(0.01f, true, 0, false, 0)},
      {"sA", bounded(0.01f, true, 0, false, 0)},
      {"log10(KAB)", relative(0.01f)},
      {"incomp A fraction", relative(0.05f)},
      {"ctot A (xp 1)", concentration},
      {"ctot B (xp 1)", concentration},
      {"meniscus (xp 1)", meniscus},
      {"bottom (xp 1)", bottom},
      {"extinction coefficient A (xp 1)", extinction},
  };
  ASSERT_EQ(Names().size(), slots.size());
  for (size_t j = 0; j < slots.size(); ++j) ASSERT_EQ(Names()[j], slots[j].first);

  Points p(rows);
  Seed(20240607);
  RandomizePoints(rows, p.get());
  Seed(20240607);
  for (size_t j = 0; j < slots.size(); ++j) {
    const int col = static_cast<int>(j) + 1;
    for (int r = 2; r <= rows; ++r)
      EXPECT_FLOAT_EQ(p.get()[r][col], slots[j].second(p.get()[1][col])) << slots[j].first << r;
  }
}

TEST_F(SimplexRandomisationTest, BoundedRuleGuardsAndRowCounts) {
  float** p = matrix(1, 3, 1, 6);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 6; ++c) p[r][c] = 10.0f * r + c;
  RandomizeLine(nullptr, 1, 3, 0.1f, 0.1f, false, 0, false, 0);
  RandomizeLine(p, 0, 3, 0.1f, 0.1f, false, 0, false, 0);
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(p[2][c], 20.0f + c);
  // Two rows: only row 2 changes, also in a column beyond the row count.
  RandomizeLine(p, 5, 2, 0.1f, 0.5f, false, 0, false, 0);
  EXPECT_NE(p[2][5], 25.0f);
  EXPECT_EQ(p[3][5], 35.0f);
  EXPECT_EQ(p[1][5], 15.0f);
  // Fewer than two rows: nothing.
  RandomizePoints(1, p);
  free_matrix(p, 1, 3, 1, 6);
}

}  // namespace
}  // namespace catalogue_test
