// Partial-concentration isotherm files: the two header tests and the species reader over the
// fixture files, with the abscissa, ranges and smooth curves each layout gives.
#include "experiment/pconc_isotherm_file.h"

#include <gtest/gtest.h>

#include <string>

#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

std::string Path(const char* file) { return testing_support::FixturePath(std::string("isotherm/") + file); }

struct PconcSpecies {
  int ok = 0, n = -1, np = -1;
  float *cA = nullptr, *cB = nullptr, *cC = nullptr, *y = nullptr;
  float *pA = nullptr, *pB = nullptr, *pC = nullptr, *up = nullptr, *down = nullptr;
  bool a = false, b = false, c = true;
  PconcSpecies(const char* file, int ncomp, int nspec, int species) {
    ok = LoadPConcIsothermFile(Path(file).c_str(), ncomp, nspec, species, &n, &cA, &cB, &cC, &y, &a,
                               &b, &c, &np, &pA, &pB, &pC, &up, &down);
  }
  PconcSpecies(const PconcSpecies&) = delete;
  PconcSpecies& operator=(const PconcSpecies&) = delete;
  ~PconcSpecies() {
    for (float* p : {cA, cB, cC, y, pA, pB, pC, up, down}) free_vector(p, 1, 1);
  }
};

class PConcIsothermFileTest : public testing_support::VelcaroTest {};

TEST_F(PConcIsothermFileTest, HeaderTests) {
  struct Case {
    const char* file;
    bool plain, gilbert;
    int components, species;
  };
  const Case cases[] = {
      {"pconc_plain.txt", true, false, 2, 3},  // lower-case header
      {"pconc_gilbert.txt", false, true, 2, 2},
      {"pconc_gilbert23.txt", false, false, 0, 0},  // Gilbert counts must be equal
      {"pconc_zero.txt", false, false, 0, 0},
      {"pconc_negative.txt", false, false, 0, 0},
      {"pconc_second_line.txt", false, false, 0, 0},  // the header must open the file
      {"iso_2col.txt", false, false, 0, 0},
      {"missing.txt", false, false, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    int nc = 7, ns = 7;
    EXPECT_EQ(IsPConcIsotherm(Path(k.file).c_str(), &nc, &ns), k.plain);
    if (k.plain) {
      EXPECT_EQ(nc, k.components);
      EXPECT_EQ(ns, k.species);
    }
    int gc = 7, gs = 7;
    EXPECT_EQ(IsPConcIsothermGilbert(Path(k.file).c_str(), &gc, &gs), k.gilbert);
    if (k.gilbert) {
      EXPECT_EQ(gc, k.components);
      EXPECT_EQ(gs, k.species);
    }
    if (!k.plain && !k.gilbert) {
      EXPECT_EQ(nc, 7);  // counts are written only on success
      EXPECT_EQ(gs, 7);
    }
  }
  EXPECT_TRUE(IsPConcIsotherm(Path("pconc_plain.txt").c_str(), nullptr, nullptr));
  EXPECT_FALSE(IsPConcIsotherm(nullptr, nullptr, nullptr));
}

TEST_F(PConcIsothermFileTest, SpeciesTable) {
  struct Case {
    const char* file;
    int ncomp, nspec, species;
    int ok, n;
    char abscissa;
    int ranges;
    bool limits;
    float y1;
  };
  const Case cases[] = {
      {"pconc_plain.txt", 2, 3, 2, 1, 3, 'A', 1, false, 0.2f},      // column 4
      {"pconc_plain.txt", 2, 3, 4, 0, -1, '-', 0, false, 0},        // species above nspecies
      {"pconc_plain.txt", 2, 2, 1, 0, -1, '-', 0, false, 0},        // counts that do not fit
      {"pconc_colmismatch.txt", 2, 3, 1, 0, -1, '-', 0, false, 0},  // one number too many
      {"pconc_gap.txt", 2, 3, 2, 1, 1, 'A', 1, false, 0.2f},        // a missing value ends the data
      {"pconc_gap.txt", 2, 3, 1, 1, 3, 'A', 1, false, 0.1f},        // ... unless that species is read
      {"pconc_conf.txt", 1, 2, 2, 1, 2, 'A', 1, true, 0.9f},
      {"pconc_conf_short.txt", 1, 2, 1, 1, 2, 'A', 1, false, 0.1f},
      {"pconc_titrations.txt", 2, 3, 3, 1, 8, 'A', 3, false, 3.0f},  // runs of equal B
      {"pconc_3comp_equal.txt", 3, 2, 2, 1, 3, 'A', 1, false, 0.2f},
      {"pconc_3comp_unequal.txt", 3, 2, 1, 1, 3, 'A', 3, false, 0.1f},  // every point a range
      {"pconc_1comp_falling.txt", 1, 2, 1, 1, 3, 'A', 1, false, 0.1f},
      {"pconc_firstzero.txt", 1, 1, 1, 1, 3, 'A', 1, false, 0.1f},  // zero abscissa accepted
      {"pconc_single.txt", 2, 1, 1, 1, 1, 'A', 1, false, 0.5f},
      {"pconc_ABchange.txt", 2, 1, 1, 1, 3, 'A', 3, false, 0.1f},  // equal changes: A
      {"missing.txt", 2, 3, 1, 0, -1, '-', 0, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.file) + " species " + std::to_string(k.species));
    PconcSpecies s(k.file, k.ncomp, k.nspec, k.species);
    ASSERT_EQ(s.ok, k.ok);
    EXPECT_EQ(s.n, k.n);
    if (!k.ok) {
      EXPECT_EQ(s.cA, nullptr);
      continue;
    }
    EXPECT_EQ(s.a ? 'A' : s.b ? 'B' : '-', k.abscissa);
    EXPECT_FALSE(s.c);
    EXPECT_EQ(s.np, 50 * k.ranges);
    EXPECT_EQ(s.up != nullptr, k.limits);
    EXPECT_FLOAT_EQ(s.y[1], k.y1);
  }
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(PConcIsothermFileTest, TotalsLimitsAndSmoothCurves) {
  PconcSpecies plain("pconc_plain.txt", 2, 3, 2);
  EXPECT_FLOAT_EQ(plain.cA[3], 4e-6f);
  EXPECT_FLOAT_EQ(plain.cB[1], 1e-5f);
  EXPECT_EQ(plain.cC[2], 0.0f);
  EXPECT_FLOAT_EQ(plain.y[3], 0.3f);
  EXPECT_FLOAT_EQ(plain.pB[33], 1e-5f);  // constant B interpolated

  // Every value column receives the same limits.
  for (int species : {1, 2}) {
    PconcSpecies conf("pconc_conf.txt", 1, 2, species);
    ASSERT_NE(conf.up, nullptr);
    EXPECT_FLOAT_EQ(conf.down[2], 0.15f);
    EXPECT_FLOAT_EQ(conf.up[2], 0.25f);
  }

  // Titrations at B = 5, 10, 20 µM: B held at each run's value.
  PconcSpecies runs("pconc_titrations.txt", 2, 3, 1);
  EXPECT_FLOAT_EQ(runs.pB[50], 5e-6f);
  EXPECT_FLOAT_EQ(runs.pB[51], 1e-5f);
  EXPECT_FLOAT_EQ(runs.pB[150], 2e-5f);
  EXPECT_NEAR(runs.pA[101], 1e-7, 1e-13);
  EXPECT_NEAR(runs.pA[150], 2e-5, 1e-11);

  // A = B = C: one range, smooth B and C equal to smooth A.
  PconcSpecies equal("pconc_3comp_equal.txt", 3, 2, 1);
  for (int k = 1; k <= equal.np; ++k) {
    ASSERT_EQ(equal.pB[k], equal.pA[k]);
    ASSERT_EQ(equal.pC[k], equal.pA[k]);
  }

  // Falling A: the grid runs from the last A / 10 to the first A x 10; B and C stay 0.
  PconcSpecies falling("pconc_1comp_falling.txt", 1, 2, 1);
  EXPECT_NEAR(falling.pA[1], 2e-7, 1e-13);
  EXPECT_NEAR(falling.pA[50], 8e-5, 1e-11);
  EXPECT_EQ(falling.pB[10], 0.0f);
  EXPECT_EQ(falling.pC[10], 0.0f);

  // A first total of 0: a linear grid from 0 to 10 x the last total.
  PconcSpecies zero("pconc_firstzero.txt", 1, 1, 1);
  EXPECT_EQ(zero.pA[1], 0.0f);
  EXPECT_NEAR(zero.pA[50], 2e-5, 1e-11);
  EXPECT_NEAR(zero.pA[25], 24.0 / 49.0 * 2e-5, 1e-12);

  // A single point: A from a tenth to ten times its total, B at its value.
  PconcSpecies single("pconc_single.txt", 2, 1, 1);
  EXPECT_NEAR(single.pA[1], 3e-7, 1e-13);
  EXPECT_NEAR(single.pA[50], 3e-5, 1e-11);
  EXPECT_FLOAT_EQ(single.pB[25], 7e-6f);
}

}  // namespace
