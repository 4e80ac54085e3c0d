// Two-site competition: reductions to the two-site solvers, the macroscopic form's zero first
// constant, and the failure dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "massaction/multisite.h"
#include "massaction/state.h"
#include "massaction/two_site_competition.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

using CompetitionTest = testing_support::VelcaroTest;

constexpr double kCompetitionSigma = 8.998345e-5, kCompetitionR0 = 7.0, kCompetitionMen = 6.8,
                 kCompetitionBot = 7.2;
constexpr double kCompetitionMa = 2700, kCompetitionMb = 1500, kCompetitionMc = 800;

// A with two B sites, microscopic constants: a, b, AB, BA, BAB.
struct Indep {
  double x[5], n[5];
  bool ok;
};

Indep SolveIndep(double A, double B, double Kab, double Kba, double Kbab, double MA, double MB,
                 CENTERPIECETYPE cp = DOUBLESECTOR) {
  Indep r{};
  r.ok = MassConservationABBIndep(
      {cp, A, B, Kab, Kba, Kbab, kCompetitionSigma, MA, MB, kCompetitionR0, kCompetitionMen,
       kCompetitionBot},
      {&r.x[0], &r.x[1], &r.x[2], &r.x[3], &r.x[4], &r.n[0], &r.n[1], &r.n[2], &r.n[3], &r.n[4]});
  return r;
}

// The competition solvers' problem in the test cell.
constexpr double kCompetitionMasses[3] = {kCompetitionMa, kCompetitionMb, kCompetitionMc};
SpeciationProblem Problem(CENTERPIECETYPE cp, const double* totals, const double* K) {
  return {cp,        totals, K, kCompetitionSigma, kCompetitionMasses, kCompetitionR0,
          kCompetitionMen, kCompetitionBot};
}

// B and C competing for A: a, b, c, AB, BA, BAB, AC, CA, CAC, BAC, CAB.
struct Comp2 {
  double x[11], n[11];
  bool ok;
};

Comp2 SolveComp2(double A, double B, double C, const double (&K)[8],
                 CENTERPIECETYPE cp = DOUBLESECTOR) {
  Comp2 r{};
  double* x = r.x;
  double* n = r.n;
  const double totals[3] = {A, B, C};
  r.ok = MassConservationTernABC2Sitecomp2(DefaultMassActionContext(), Problem(cp, totals, K),
                                           {x, n});
  return r;
}

// A and C each with two B sites: a, b, c, AB, BA, BAB, CB, BC, BCB.
struct Comp {
  double x[9], n[9];
  bool ok;
};

Comp SolveComp(double A, double B, double C, const double (&K)[6],
               CENTERPIECETYPE cp = DOUBLESECTOR) {
  Comp r{};
  double* x = r.x;
  double* n = r.n;
  const double totals[3] = {A, B, C};
  r.ok = MassConservationTernABC2Sitecomp(DefaultMassActionContext(), Problem(cp, totals, K),
                                          {x, n});
  return r;
}

// Macroscopic form: a, b, c, AB, BAB, CB, BCB.
struct Macro {
  double x[7], n[7];
  bool ok;
};

Macro SolveMacro(double A, double B, double C, const double (&K)[4],
                 CENTERPIECETYPE cp = DOUBLESECTOR) {
  Macro r{};
  double* x = r.x;
  double* n = r.n;
  const double totals[3] = {A, B, C};
  r.ok = MassConservationTernABC2SitecompMACRO(DefaultMassActionContext(),
                                               Problem(cp, totals, K), {x, n});
  return r;
}

TEST_F(CompetitionTest, IndependentSitesWithoutConstantsAreFree) {
  const Indep r = SolveIndep(1e-6, 2e-6, 0, 0, 0, kCompetitionMa, kCompetitionMb);
  EXPECT_TRUE(r.ok);
  EXPECT_DOUBLE_EQ(r.x[0], 1e-6 / r.n[0]);
  EXPECT_DOUBLE_EQ(r.x[1], 2e-6 / r.n[1]);
  EXPECT_EQ(r.x[2] + r.x[3] + r.x[4], 0.0);
}

TEST_F(CompetitionTest, BAndCCompetitionReducesToOnePartner) {
  // No C: the two-site A + B solution and c = 0.
  const double K[8] = {1e6, 3e5, 3e11, 2e5, 4e5, 8e10, 6e10, 2e11};
  Comp2 r = SolveComp2(1e-6, 2e-6, 0.0, K);
  Indep ab = SolveIndep(1e-6, 2e-6, K[0], K[1], K[2], kCompetitionMa, kCompetitionMb);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.x[2], 0.0);
  EXPECT_EQ(r.x[0], ab.x[0]);
  EXPECT_EQ(r.x[1], ab.x[1]);
  EXPECT_EQ(r.x[5], ab.x[4]);
  EXPECT_EQ(r.x[6] + r.x[7] + r.x[8] + r.x[9] + r.x[10], 0.0);

  // B binds nothing: free B over its factor, A and C the two-site A + C solution.
  const double noB[8] = {0, 0, 0, 2e5, 4e5, 8e10, 0, 0};
  r = SolveComp2(1e-6, 2e-6, 3e-6, noB);
  Indep ac = SolveIndep(1e-6, 3e-6, noB[3], noB[4], noB[5], kCompetitionMa, kCompetitionMc);
  EXPECT_TRUE(r.ok);
  EXPECT_DOUBLE_EQ(r.x[1], 2e-6 / r.n[1]);
  EXPECT_EQ(r.x[0], ac.x[0]);
  EXPECT_EQ(r.x[2], ac.x[1]);
  EXPECT_EQ(r.x[8], ac.x[4]);
}

TEST_F(CompetitionTest, BAndCCompetitionMatchesTheReference) {
  const double K[8] = {1e6, 3e5, 3e11, 2e5, 4e5, 8e10, 6e10, 2e11};
  const Comp2 r = SolveComp2(1e-6, 2e-6, 3e-6, K, NOCENTERPIECE);
  EXPECT_TRUE(r.ok);
  const reference::Solution ref = reference::Solve(
      {1e-6L, 2e-6L, 3e-6L}, {1, 1, 1},
      {{{1, 1, 0}, K[0]}, {{1, 1, 0}, K[1]}, {{1, 2, 0}, K[2]}, {{1, 0, 1}, K[3]},
       {{1, 0, 1}, K[4]}, {{1, 0, 2}, K[5]}, {{1, 1, 1}, K[6]}, {{1, 1, 1}, K[7]}});
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.x[j], (double)ref.free[j], 1e-9 * r.x[j]);
  for (int s = 0; s < 8; ++s)
    EXPECT_NEAR(r.x[3 + s], (double)ref.complexes[s], 1e-9 * r.x[3 + s]);
}

TEST_F(CompetitionTest, AAndCCompetitionReductions) {
  // C binds no B: free C over its factor, A and B the two-site solution.
  const double noC[6] = {1e6, 3e5, 3e11, 0, 0, 0};
  Comp r = SolveComp(1e-6, 2e-6, 3e-6, noC);
  const Indep ab = SolveIndep(1e-6, 2e-6, 1e6, 3e5, 3e11, kCompetitionMa, kCompetitionMb);
  EXPECT_TRUE(r.ok);
  EXPECT_DOUBLE_EQ(r.x[2], 3e-6 / r.n[2]);
  EXPECT_EQ(r.x[0], ab.x[0]);
  EXPECT_EQ(r.x[5], ab.x[4]);
  // A binds no B: C takes A's place in the two-site solution.
  const double noA[6] = {0, 0, 0, 2e5, 4e5, 8e10};
  r = SolveComp(1e-6, 2e-6, 3e-6, noA);
  const Indep cb = SolveIndep(3e-6, 2e-6, 2e5, 4e5, 8e10, kCompetitionMc, kCompetitionMb);
  EXPECT_TRUE(r.ok);
  EXPECT_DOUBLE_EQ(r.x[0], 1e-6 / r.n[0]);
  EXPECT_EQ(r.x[2], cb.x[0]);
  EXPECT_EQ(r.x[8], cb.x[4]);
  // No B at all.
  const double K[6] = {1e6, 3e5, 3e11, 2e5, 4e5, 8e10};
  r = SolveComp(1e-6, 0.0, 3e-6, K);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.x[1], 0.0);
  EXPECT_DOUBLE_EQ(r.x[0], 1e-6 / r.n[0]);
}

TEST_F(CompetitionTest, MacroscopicFormWithZeroFirstConstantBindsNoBOnA) {
  const double K[4] = {0.0, 5e5, 2e6, 2.5e5};
  const Macro r = SolveMacro(1e-6, 2e-6, 3e-6, K);
  EXPECT_TRUE(r.ok);
  EXPECT_DOUBLE_EQ(r.x[0], 1e-6 / r.n[0]);
  EXPECT_EQ(r.x[3] + r.x[4], 0.0);
  // B and C then follow the two-site solution of C.
  double c, b, cb, bcb, n[4];
  MassConservationABB({.centerpiece = DOUBLESECTOR, .ctota = 3e-6, .ctotb = 2e-6, .Ka = 2e6,
                       .Ka2 = 2.5e5, .eqsigma = kCompetitionSigma, .buoyMa = kCompetitionMc,
                       .buoyMb = kCompetitionMb, .refradius = kCompetitionR0,
                       .meniscus = kCompetitionMen, .bottom = kCompetitionBot},
                      {.ca = &c, .cb = &b, .cab = &cb, .cabb = &bcb, .na = &n[0], .nb = &n[1],
                       .nc = &n[2], .nabb = &n[3]});
  EXPECT_NEAR(r.x[1], b, 1e-12 * b);
  EXPECT_NEAR(r.x[6], bcb, 1e-12 * bcb);
}

TEST_F(CompetitionTest, MicroscopicAndMacroscopicFormsAgree) {
  // Equivalent sites: microscopic k on each; macroscopic 2k and k/2.
  const double micro[6] = {1e6, 1e6, 1e12, 3e5, 3e5, 9e10};
  const double macro[4] = {2e6, 5e5, 6e5, 1.5e5};
  const Comp m = SolveComp(1e-6, 2e-6, 3e-6, micro);
  const Macro M = SolveMacro(1e-6, 2e-6, 3e-6, macro);
  EXPECT_TRUE(m.ok);
  EXPECT_TRUE(M.ok);
  EXPECT_NEAR(m.x[1], M.x[1], 1e-12 * M.x[1]);
  EXPECT_NEAR(m.x[3] + m.x[4], M.x[3], 1e-12 * M.x[3]);
  EXPECT_NEAR(m.x[8], M.x[6], 1e-12 * M.x[6]);
}

std::vector<std::string> CompetitionLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(CompetitionTest, FailedSolvesWriteTheirDumps) {
  testing_support::TempDir temp;
  MassActionTempPath = temp.path().string() + "/";
  const double inf = std::numeric_limits<double>::infinity();
  const double K2[8] = {inf, 3e5, 3e11, 2e5, 4e5, 8e10, 6e10, 2e11};
  EXPECT_FALSE(SolveComp2(1e-6, 2e-6, 3e-6, K2).ok);
  auto lines = CompetitionLines(testing_support::ReadFile(temp.File("ternabb2sitecomp2.dat")));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[3], "Kab = inf");
  EXPECT_EQ(lines[10], "Kcab = 2.000000000000e+11");

  const double K[6] = {inf, 3e5, 3e11, 2e5, 4e5, 8e10};
  EXPECT_FALSE(SolveComp(1e-6, 2e-6, 3e-6, K).ok);
  lines = CompetitionLines(testing_support::ReadFile(temp.File("ternabb2sitecomp.dat")));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[8], "Kbcb = 8.000000000000e+10");

  const double M[4] = {inf, 5e5, 2e6, 2.5e5};
  EXPECT_FALSE(SolveMacro(1e-6, 2e-6, 3e-6, M).ok);
  lines = CompetitionLines(testing_support::ReadFile(temp.File("ternabb2sitecompMACRO.dat")));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[4], "Kab2 = 5.000000000000e+05");
  EXPECT_EQ(lines[7].rfind("testfreea = ", 0), 0u);
}

}  // namespace
