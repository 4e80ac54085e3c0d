// Consistency matrix of three experiments sharing the intercept a with one slope each (the
// linear test model): every chi-square of the subset and completion fits and every derived value
// equal a NumPy and SciPy computation of the same fits (tools/vodi_reference.py).
#include <gtest/gtest.h>

#include <cstdlib>

#include "fit/experiment_groups.h"
#include "fit/state.h"
#include "fit/vodi_consistency.h"
#include "vodi_problem.h"

namespace vodi_test {
namespace {

using platform::Answer;

// These arrays count experiments from 0, while the vectors of VodiConsistency count from 1 with an
// unused entry 0, so kA[0] belongs to r.A[1].
const double kA[] = {0.14747387624194452, 0.15574867243373353, 0.5532558056616425};
const double kR[] = {0.3725707451035017, 0.39094303389376306, 0.1520709852373827};
const double kX[] = {0.15864995915673477, 0.16758065247079149, 1.0589084856108923};
const double kY[] = {0.37069616004818645, 0.3880505942983041, 0.098922974260013};
const double kB[3][3] = {{0.11678185797146513, 0.10167488379806686, 0.7610608841710209},
                         {0.42166590897623446, 0.028128292546920265, 2.929359026718231},
                         {0.1768019841228839, 0.18141741628058491, 0.5348980899772661}};
// First index f, second index e, as in kB. The diagonals of both tables agree, and J[e][f] is
// kB[f][e] / kC[f][e] - 1: for e = 1, f = 2 that is 0.42167 / 0.13315 - 1 = 2.167.
const double kC[3][3] = {{0.11678185797146513, 0.07154439041251881, 0.5400089498229866},
                         {0.13314620406938096, 0.028128292546920265, 0.5410400680222975},
                         {0.16011306101128064, 0.1662834704792521, 0.5348980899772661}};
// J* is X / A - 1; for experiment 1, 0.15865 / 0.14747 - 1 = 0.0758.
const double kJstar[] = {0.07578347568795744, 0.07596841663027414, 0.9139581993984435};
// C* is R / Y - 1; for experiment 1, 0.37257 / 0.37070 - 1 = 0.0051.
const double kCstar[] = {0.005056931410003171, 0.0074537692712190375, 0.5372666094498271};
const double kP[] = {0.007960155002810998, 0.011973127900715252, 0.9161300868164118};
// I* is (1 + J*) / (1 + C*); for experiment 1, 1.07578 / 1.00506 = 1.0704.
const double kIstar[] = {1.0703706845528953, 1.0680077334055913, 1.2450398568686996};
// J[e][f] (e evaluated, f fitted); Q[f][e] and its P-value.
const double kJ[3][3] = {{0.0, 2.1669390195796283, 0.10423211576991488},
                         {0.4211440367556172, 0.0, 0.0910129296538897},
                         {0.4093486495371872, 4.414310695002916, 0.0}};
// Q[f][e] is kC[f][e] / kC[e][e], hence the ones on the diagonal; Q[1][2] = 0.07154 / 0.02813 =
// 2.54.
const double kQ[3][3] = {{1.0, 2.543502784364781, 1.0095548291188285},
                         {1.1401274682743474, 1.0, 1.0114825200540396},
                         {1.371043960016488, 5.9116091103602475, 1.0}};
const double kQP[3][3] = {{0.0, 0.9761069753887458, 0.04643468135122619},
                          {0.3252548475283984, 0.0, 0.05548667233189475},
                          {0.6119873717275828, 0.9991812012688498, 0.0}};

// Allows 0.3 % for the iterative fits; the constant term keeps the tolerance above zero where the
// expected value is 0.
double Rel(double want) { return 3e-3 * std::fabs(want) + 1e-5; }
// strtod skips leading blanks and ignores what follows the number, but a cell without a number
// also reads as 0.
double Number(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }

class VodiConsistencyTest : public VodiTest {};

TEST_F(VodiConsistencyTest, SubsetAndCompletionFitsMatchTheClosedForms) {
  ui().PushButton(Answer::No);  // simplex before Marquardt-Levenberg?
  ui().PushButton(Answer::No);  // group experiments?
  // The exact comparison further down can hold because Install stores the values rounded to float,
  // so a gather and scatter through float returns them unchanged.
  const std::vector<double> before = problem.Values();
  VodiConsistency r;
  ASSERT_TRUE(VODIConsistencyMatrix(window.get(), r));
  ASSERT_EQ(r.G, 3);
  for (int e = 1; e <= 3; ++e) {
    const size_t u = static_cast<size_t>(e);
    EXPECT_NEAR(r.A[u], kA[e - 1], Rel(kA[e - 1])) << e;
    EXPECT_NEAR(r.R[u], kR[e - 1], Rel(kR[e - 1])) << e;
    EXPECT_NEAR(r.X[u], kX[e - 1], Rel(kX[e - 1])) << e;
    EXPECT_NEAR(r.Y[u], kY[e - 1], Rel(kY[e - 1])) << e;
    // Leaving one experiment out keeps a and two slopes, 3 parameters; one experiment alone has a
    // and its own slope, 2.
    EXPECT_EQ(r.PY[u], 3);
    EXPECT_EQ(r.P1[u], 2);
    for (int f = 1; f <= 3; ++f) {
      EXPECT_NEAR(r.B[static_cast<size_t>(f)][u], kB[f - 1][e - 1], Rel(kB[f - 1][e - 1])) << f << e;
      EXPECT_NEAR(r.C[static_cast<size_t>(f)][u], kC[f - 1][e - 1], Rel(kC[f - 1][e - 1])) << f << e;
    }
  }
  // Points of the other two experiments: with 8, 10 and 12 points, leaving out the first gives 10
  // + 12 = 22.
  EXPECT_EQ(r.NY, (std::vector<int>{0, 22, 20, 18}));
  EXPECT_EQ(r.N1, (std::vector<int>{0, 8, 10, 12}));
  // Afterwards the parameters and active experiments are those before.
  EXPECT_EQ(problem.Values(), before);
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(ppAllExperiments[s]->bIsActive);
  EXPECT_EQ(nStartingParameters, 0);
  EXPECT_EQ(nConstrainedParameters, 0);
  EXPECT_FALSE(bAUTOCONSTRAINEDFITWITHSIMPLEX);

  // Every derived value of the report.
  const std::string text = VODIConsistencyReport(r);
  // Each row is split at tabs, so cell 0 is the label and the values start at cell 1. The matrices
  // need a skip to pass the lines between their header and the first row.
  const auto jstar = Rows(text, "(high value means", 0, 3);
  const auto cstar = Rows(text, "  C*[e](global) =", 0, 3);
  const auto p = Rows(text, "(P-value is the confidence limit", 0, 3);
  const auto istar = Rows(text, "new information of xp e:", 0, 3);
  const auto j = Rows(text, "if J[e][f] and J[f][e] are large", 1, 3);
  const auto ratios = Rows(text, "(they may still have that at small ratio)", 1, 3);
  const auto q = Rows(text, "Ratio local chisquare{e,fit e and f}/chisq(e,fit e)", 1, 3);
  const auto qp = Rows(text, "P-value from ratio local chisquare", 2, 3);
  ASSERT_EQ(qp.size(), 3u);
  for (int e = 1; e <= 3; ++e) {
    const size_t k = static_cast<size_t>(e - 1);
    // Subtracting 1 from a ratio near 1 turns its relative error into an absolute one, so the
    // small J* and C* need a fixed allowance besides the relative one.
    EXPECT_NEAR(Number(jstar[k][1]), kJstar[e - 1], Rel(kJstar[e - 1]) + 2e-3) << jstar[k][1];
    EXPECT_NEAR(Number(cstar[k][1]), kCstar[e - 1], 5e-3 * kCstar[e - 1] + 2e-4) << cstar[k][1];
    EXPECT_NEAR(Number(p[k][1]), kP[e - 1], 2e-3) << p[k][1];
    EXPECT_NEAR(Number(istar[k][1]), kIstar[e - 1], Rel(kIstar[e - 1])) << istar[k][1];
    for (int f = 1; f <= 3; ++f) {
      const size_t c = static_cast<size_t>(e);  // cell of column e in row f
      const size_t row = static_cast<size_t>(f - 1);
      // The report puts f in the rows and e in the columns. kJ is stored as [e][f] and so is read
      // transposed here, while kQ and kQP already have the order of the report.
      EXPECT_NEAR(Number(j[row][c]), kJ[e - 1][f - 1], Rel(kJ[e - 1][f - 1]) + 1e-3) << f << e;
      EXPECT_NEAR(Number(q[row][c]), kQ[f - 1][e - 1], Rel(kQ[f - 1][e - 1])) << f << e;
      EXPECT_NEAR(Number(qp[row][c]), kQP[f - 1][e - 1], 3e-3) << f << e;
      // Each pair is printed once, where e < f: row 2, column 1 holds J[1][2] / J[2][1] = 2.1669 /
      // 0.4211 = 5.15. The diagonal would be 0 / 0.
      if (e >= f)
        EXPECT_EQ(ratios[row][c], "  -        ");
      else
        EXPECT_NEAR(Number(ratios[row][c]), kJ[e - 1][f - 1] / kJ[f - 1][e - 1],
                    0.01 * kJ[e - 1][f - 1] / kJ[f - 1][e - 1]);
    }
    // Compared as text, so that even a tiny nonzero value on the diagonal fails.
    EXPECT_EQ(j[k][static_cast<size_t>(e)], "0.000000e+00");  // J[e][e]
    EXPECT_EQ(qp[k][static_cast<size_t>(e)], "0.000000e+00");  // a ratio of 1 gives 0
  }
  EXPECT_EQ(j[0][0], "xp 1 -SV-AUC         ");
}

// A parameter switched off for good by a subset fit: the reference vector no longer lines up
// with the parameters, so the command stops with a message and writes nothing.
TEST_F(VodiConsistencyTest, ParametersThatNoLongerLineUpStopTheAnalysis) {
  // Once experiment 3 is inactive during an evaluation, its slope stays out for good: with all
  // three active again, Count() gives 3 instead of 4.
  problem.dropSlot = 3;
  ui().PushButton(Answer::No);
  ui().PushButton(Answer::No);
  window->Find(585);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "the adjustable parameters changed during the analysis and cannot be restored - "
            "consistency matrix abandoned");
  EXPECT_TRUE(ui().LogOf("editor").empty());
  // The active flags must come back even when the analysis is abandoned.
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(ppAllExperiments[s]->bIsActive);
}

// Zero denominators print "n.d." instead of a division by zero.
TEST_F(VodiConsistencyTest, ZeroDenominatorsAreNotDetermined) {
  // No analysis runs here to settle the grouping, so it is reset first; the expected labels are
  // those of single experiments.
  window->CmGMMMUngroupExperiments();
  VodiConsistency r;
  r.G = 2;
  // Entry 0 is filler, so two groups need three entries. All chi-squares are zero, and the equal
  // counts below make points minus parameters zero as well.
  r.A = r.R = r.X = r.Y = {0, 0, 0};
  r.NY = r.PY = r.P1 = r.N1 = {0, 10, 10};
  r.B = r.C = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  const std::string text = VODIConsistencyReport(r);
  EXPECT_NE(text.find("xp 1 -SV-AUC         \tn.d.    (chisq{e,fit all except e} = 0.000000;"),
            std::string::npos);
  EXPECT_NE(text.find("xp 2 -SV-AUC \tn.d.\t\n"), std::string::npos);
  EXPECT_NE(text.find("xp 1 -SV-AUC         \t  n.d.     \t  n.d.     \t \n"), std::string::npos);
  // A floating-point 0 / 0 prints as "nan", so this also covers the parts of the report that the
  // exact strings above do not.
  EXPECT_EQ(text.find("nan"), std::string::npos);
}

}  // namespace
}  // namespace vodi_test
