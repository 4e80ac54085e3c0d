// Two B sites on A with a C site (BABC) or with C binding B (CBABC): the cases that reduce and
// the cases that must not, checked against the reference; and the failure dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "massaction/abc.h"
#include "massaction/state.h"
#include "massaction/ternary_two_b_sites.h"
#include "support/reference_mass_action.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using TwoBSitesTest = testing_support::VelcaroTest;

// BABC model, plain mass action: species a, b, c, AB, BA, BAB, AC, ABC, BAC, BABC.
struct Babc {
  double x[10];
  double n[10];
  bool ok;
};

Babc SolveBabc(double A, double B, double C, const double (&K)[7]) {
  Babc r{};
  const double totals[3] = {A, B, C};
  r.ok = MassConservationTernABBC(DefaultMassActionContext(), {NOCENTERPIECE, totals, K},
                                  {r.x, r.n});
  return r;
}

// CBABC model: a, b, c, AB, BA, BAB, BC, ABC, BAC, BABC, CBAB, CBABC.
struct Cbabc {
  double x[12];
  double n[12];
  bool ok;
};

Cbabc SolveCbabc(double A, double B, double C, const double (&K)[9]) {
  Cbabc r{};
  const double totals[3] = {A, B, C};
  r.ok = MassConservationTernABBCC(DefaultMassActionContext(), {NOCENTERPIECE, totals, K},
                                   {r.x, r.n});
  return r;
}

// Compares free and complex concentrations with the reference for the given complexes.
void ExpectReference(const double* x, double A, double B, double C,
                     const std::vector<reference::Complex>& cx, double tolerance = 1e-9) {
  const reference::Solution ref = reference::Solve({A, B, C}, {1, 1, 1}, cx);
  ASSERT_TRUE(ref.converged);
  for (int j = 0; j < 3; ++j)
    EXPECT_NEAR(x[j], (double)ref.free[j], tolerance * (double)ref.free[j]);
  for (size_t s = 0; s < cx.size(); ++s)
    EXPECT_NEAR(x[3 + s], (double)ref.complexes[s], tolerance * (double)ref.complexes[s]) << s;
}

std::vector<reference::Complex> BabcComplexes(const double (&K)[7]) {
  return {{{1, 1, 0}, K[0]}, {{1, 1, 0}, K[1]}, {{1, 2, 0}, K[2]}, {{1, 0, 1}, K[3]},
          {{1, 1, 1}, K[4]}, {{1, 1, 1}, K[5]}, {{1, 2, 1}, K[6]}};
}

std::vector<reference::Complex> CbabcComplexes(const double (&K)[9]) {
  return {{{1, 1, 0}, K[0]}, {{1, 1, 0}, K[1]}, {{1, 2, 0}, K[2]},
          {{0, 1, 1}, K[3]}, {{1, 1, 1}, K[4]}, {{1, 1, 1}, K[5]},
          {{1, 2, 1}, K[6]}, {{1, 2, 1}, K[7]}, {{1, 2, 2}, K[8]}};
}

TEST_F(TwoBSitesTest, BabcCasesThatDoNotReduce) {
  const double noC[7] = {1e6, 3e5, 2e11, 5e5, 4e11, 1e11, 3e16};
  Babc r = SolveBabc(1e-6, 2e-6, 0.0, noC);  // no C: two-site A + B with c = 0 throughout
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.x[2], 0.0);
  ExpectReference(r.x, 1e-6, 2e-6, 0.0, BabcComplexes(noC));

  const double secondSiteOnly[7] = {0.0, 3e5, 0.0, 5e5, 0.0, 1e11, 0.0};
  r = SolveBabc(1e-6, 2e-6, 3e-6, secondSiteOnly);
  EXPECT_TRUE(r.ok);
  EXPECT_GT(r.x[4], 0.0);
  ExpectReference(r.x, 1e-6, 2e-6, 3e-6, BabcComplexes(secondSiteOnly));

  const double cOnlyWithB[7] = {1e6, 3e5, 2e11, 0.0, 4e11, 1e11, 3e16};
  r = SolveBabc(1e-6, 2e-6, 3e-6, cOnlyWithB);
  EXPECT_TRUE(r.ok);
  EXPECT_GT(r.x[7], 0.0);
  ExpectReference(r.x, 1e-6, 2e-6, 3e-6, BabcComplexes(cOnlyWithB));
}

TEST_F(TwoBSitesTest, BabcTraceOfBIsBoundByFreeAAndC) {
  // Every binding product of B's total is below 1e-6, yet free A near 1/KAB binds about half
  // of the labelled B: A + C stands, and B is spread over its species at their free A and C.
  const double K[7] = {1e5, 5e4, 1e10, 1e5, 1e9, 5e8, 1e14};
  Babc r = SolveBabc(1e-5, 1e-12, 1e-5, K);
  EXPECT_TRUE(r.ok);
  EXPECT_LT(r.x[1], 0.6e-12);
  ExpectReference(r.x, 1e-5, 1e-12, 1e-5, BabcComplexes(K), 1e-6);

  // The same products small, but at tA·tB·KABC = 0.1 ABC holds about 5 % of C: the full
  // search runs.
  const double heldC[7] = {10.0, 0, 0, 1e3, 1e10, 0, 0};
  r = SolveBabc(1e-3, 1e-8, 1e-9, heldC);
  EXPECT_TRUE(r.ok);
  EXPECT_GT(r.x[7], 0.04e-9);
  ExpectReference(r.x, 1e-3, 1e-8, 1e-9, BabcComplexes(heldC));
}

TEST_F(TwoBSitesTest, CbabcReductions) {
  // A binds nothing: free A is its total, B and C follow A + B... here B + C.
  const double noA[9] = {0, 0, 0, 2e6, 0, 0, 0, 0, 0};
  Cbabc r = SolveCbabc(1e-6, 2e-6, 3e-6, noA);
  double b, c, bc, nb, nc, nbc;
  MassConservationABC({.ctota = 2e-6, .ctotb = 3e-6, .Ka = 2e6},
                      {.ca = &b, .cb = &c, .cab = &bc, .na = &nb, .nb = &nc, .nc = &nbc});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.x[0], 1e-6);
  EXPECT_EQ(r.x[1], b);
  EXPECT_EQ(r.x[6], bc);

  // C binds nothing: free C is its total, A and B follow the BABC model without C.
  const double noC[9] = {1e6, 3e5, 2e11, 0, 0, 0, 0, 0, 0};
  r = SolveCbabc(1e-6, 2e-6, 3e-6, noC);
  const double babcK[7] = {1e6, 3e5, 2e11, 0, 0, 0, 0};
  const Babc p = SolveBabc(1e-6, 2e-6, 0.0, babcK);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.x[2], 3e-6);
  EXPECT_EQ(r.x[0], p.x[0]);
  EXPECT_EQ(r.x[1], p.x[1]);
  EXPECT_EQ(r.x[5], p.x[5]);
}

TEST_F(TwoBSitesTest, CbabcFullModelAndComplexesWithoutABinding) {
  const double full[9] = {1e6, 3e5, 2e11, 5e5, 4e11, 1e11, 3e16, 1e16, 2e21};
  Cbabc r = SolveCbabc(1e-6, 2e-6, 3e-6, full);
  EXPECT_TRUE(r.ok);
  ExpectReference(r.x, 1e-6, 2e-6, 3e-6, CbabcComplexes(full));
  // AB, BA and BAB without constants, yet ABC and its kin with: not a B + C problem.
  const double tripleOnly[9] = {0, 0, 0, 5e5, 4e11, 1e11, 3e16, 1e16, 2e21};
  r = SolveCbabc(1e-6, 2e-6, 3e-6, tripleOnly);
  EXPECT_TRUE(r.ok);
  EXPECT_GT(r.x[7], 0.0);
  ExpectReference(r.x, 1e-6, 2e-6, 3e-6, CbabcComplexes(tripleOnly));
}

TEST_F(TwoBSitesTest, ExternalControlOfTheBabcSearch) {
  const double K[7] = {1e6, 3e5, 2e11, 5e5, 4e11, 1e11, 3e16};
  const Babc plain = SolveBabc(1e-6, 2e-6, 3e-6, K);
  bMCTernABCExtControl = true;
  MCTernABBCInitial = 1.7 * plain.x[1];
  const Babc r = SolveBabc(1e-6, 2e-6, 3e-6, K);
  bMCTernABCExtControl = false;
  EXPECT_TRUE(r.ok);
  EXPECT_NEAR(r.x[1], plain.x[1], 1e-12 * plain.x[1]);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(TwoBSitesTest, FailedSolvesReplaceTheirDumps) {
  testing_support::TempDir temp;
  MassActionTempPath = temp.path().string() + "/";
  temp.Write("ternabbc.dat", "older\nfile\n");
  const double inf = std::numeric_limits<double>::infinity();
  const double bad[7] = {inf, 3e5, 2e11, 5e5, 4e11, 1e11, 3e16};
  EXPECT_FALSE(SolveBabc(1e-6, 2e-6, 3e-6, bad).ok);
  const std::vector<std::string> babc = Lines(testing_support::ReadFile(temp.File("ternabbc.dat")));
  ASSERT_EQ(babc.size(), 13u);
  EXPECT_EQ(babc[0], "Atot = 1.000000000000e-06");
  EXPECT_EQ(babc[2], "Ctot = 3.000000000000e-06");
  EXPECT_EQ(babc[4], "Kba = 3.000000000000e+05");
  EXPECT_EQ(babc[9], "Kbabc = 3.000000000000e+16");
  EXPECT_EQ(babc[10].rfind("testfreea = ", 0), 0u);
  EXPECT_EQ(babc[12].rfind("testfreec = ", 0), 0u);

  const double badC[9] = {inf, 3e5, 2e11, 5e5, 4e11, 1e11, 3e16, 1e16, 2e21};
  EXPECT_FALSE(SolveCbabc(1e-6, 2e-6, 3e-6, badC).ok);
  const std::vector<std::string> cbabc =
      Lines(testing_support::ReadFile(temp.File("ternabbcc.dat")));
  ASSERT_EQ(cbabc.size(), 15u);
  EXPECT_EQ(cbabc[1], "Btot = 2.000000000000e-06");
  EXPECT_EQ(cbabc[6], "Kbc = 5.000000000000e+05");
  EXPECT_EQ(cbabc[11], "Kcbabc = 2.000000000000e+21");

  // Without a folder of their own the dumps go to the program's temp folder.
  testing_support::TempDir programTemp;
  MassActionTempPath.clear();
  TEMPPATH = programTemp.path().string() + "/";
  EXPECT_FALSE(SolveBabc(1e-6, 2e-6, 3e-6, bad).ok);
  EXPECT_EQ(Lines(testing_support::ReadFile(programTemp.File("ternabbc.dat"))).size(), 13u);
}

}  // namespace
