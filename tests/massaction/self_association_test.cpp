// Self-association solvers: the monomer–dimer closed form, the reductions between the three
// ideal models, trivial totals, the incompetent factor, and the non-ideal cell search.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "massaction/cell_average.h"
#include "massaction/nonideal_self_association.h"
#include "massaction/self_association.h"
#include "massaction/state.h"
#include "support/testing.h"

namespace {

using SelfAssociationTest = testing_support::VelcaroTest;

// Checks the mass-conservation solvers for one self-associating component: against a closed form,
// against each other where one model contains another, and on totals or options with no solution
// to search for. The ideal solvers hand back concentrations at the reference radius and
// cell-average factors through pointers. The non-ideal one fills a radial profile on the fixture's
// grid, which the tests then average or put back into its own equation. These constants are the
// cell and particle used wherever the geometry matters.
constexpr double kSelfSigma = 8.998345e-5, kSelfR0 = 7.0, kSelfMen = 6.8, kSelfBot = 7.2,
                 kSelfMa = 2700;

TEST_F(SelfAssociationTest, MonomerDimerClosedForm) {
  // A + 2·K·A² = 1e-6 with K = 1e6: A = 5e-7, A2 = 2.5e-7.
  double a, a2, na, n2;
  // No geometry is given, so the averages drop out and the total is a plain quadratic: 5e-7 + 2 ·
  // 1e6 · (5e-7)² = 1e-6.
  EXPECT_TRUE(MassConservationAAn({.ctota = 1e-6, .Ka = 1e6, .stoichiometrie = 2},
                                  {.ca = &a, .ccomplex = &a2, .na = &na, .ncomplex = &n2}));
  EXPECT_NEAR(a, 5e-7, 1e-18);
  EXPECT_NEAR(a2, 2.5e-7, 1e-18);
}

TEST_F(SelfAssociationTest, SmallerModelsAreSpecialCases) {
  for (CENTERPIECETYPE cp : {NOCENTERPIECE, DOUBLESECTOR}) {
    double a, a2, na, n2;
    MassConservationAAn({.centerpiece = cp, .ctota = 3e-6, .Ka = 2e6, .eqsigma = kSelfSigma,
                         .buoyMa = kSelfMa, .stoichiometrie = 2, .refradius = kSelfR0,
                         .meniscus = kSelfMen, .bottom = kSelfBot},
                        {.ca = &a, .ccomplex = &a2, .na = &na, .ncomplex = &n2});
    double c1, c2, c4, n1, nn2, n4;
    // A zero tetramer constant leaves monomer and dimer, so the result must match the two-species
    // solver above. These outputs are overwritten by the next call, so they are compared first.
    EXPECT_TRUE(MassConservationA124({cp, 3e-6, 2e6, 0.0, kSelfSigma, kSelfMa, 2 * kSelfMa,
                                      4 * kSelfMa, 0, kSelfR0, kSelfMen, kSelfBot},
                                     {&c1, &c2, &c4, &n1, &nn2, &n4}));
    EXPECT_NEAR(c1, a, 1e-13 * a);
    EXPECT_NEAR(c2, a2, 1e-13 * a2);
    EXPECT_EQ(c4, 0.0);
    // Monomer–m-mer–n-mer with m = 2, n = 4 is the monomer–dimer–tetramer model.
    MassConservationA124({cp, 3e-6, 2e6, 5e17, kSelfSigma, kSelfMa, 2 * kSelfMa, 4 * kSelfMa, 0,
                          kSelfR0, kSelfMen, kSelfBot},
                         {&c1, &c2, &c4, &n1, &nn2, &n4});
    double m1, mm, mn, f1, fm, fn;
    EXPECT_TRUE(MassConservationAmn({cp, 3e-6, 2e6, 5e17, 2, 4, kSelfSigma, kSelfMa, 2 * kSelfMa,
                                     4 * kSelfMa, 0, kSelfR0, kSelfMen, kSelfBot},
                                    {&m1, &mm, &mn, &f1, &fm, &fn}));
    EXPECT_NEAR(m1, c1, 1e-13 * c1);
    // An oligomer goes with a power of the monomer, so a relative error of 1e-13 there grows to
    // about 4e-13 in the tetramer; hence the wider tolerance.
    EXPECT_NEAR(mm, c2, 1e-12 * c2);
    EXPECT_NEAR(mn, c4, 1e-12 * c4);
  }
}

TEST_F(SelfAssociationTest, TrivialTotalsAndConstants) {
  // Starting at 1 shows that the solver itself writes the zeros.
  double a = 1, a2 = 1, na, n2;
  // A zero total has no tolerance to meet: zeros and false.
  EXPECT_FALSE(MassConservationAAn({.centerpiece = DOUBLESECTOR, .Ka = 1e6, .eqsigma = kSelfSigma,
                                    .buoyMa = kSelfMa, .stoichiometrie = 2, .refradius = kSelfR0,
                                    .meniscus = kSelfMen, .bottom = kSelfBot},
                                   {.ca = &a, .ccomplex = &a2, .na = &na, .ncomplex = &n2}));
  EXPECT_EQ(a + a2, 0.0);
  // No constant: all monomer, its total over its factor.
  EXPECT_TRUE(MassConservationAAn({.centerpiece = DOUBLESECTOR, .ctota = 2e-6,
                                   .eqsigma = kSelfSigma, .buoyMa = kSelfMa, .stoichiometrie = 2,
                                   .refradius = kSelfR0, .meniscus = kSelfMen, .bottom = kSelfBot},
                                  {.ca = &a, .ccomplex = &a2, .na = &na, .ncomplex = &n2}));
  EXPECT_DOUBLE_EQ(a, 2e-6 / na);
  // Makes the line above meaningful: with a factor of 1 the division by it would go untested.
  EXPECT_NE(na, 1.0);
  double c1 = 1, cm = 1, cn = 1, n1, nm, nn;
  EXPECT_FALSE(
      MassConservationAmn({.ctota = -1e-6, .KM = 1e6, .KN = 1e12, .stoichM = 2, .stoichN = 3},
                          {&c1, &cm, &cn, &n1, &nm, &nn}));
  EXPECT_EQ(c1 + cm + cn, 0.0);
  // A negative total is no bracket to search: zeros, false, no message.
  EXPECT_FALSE(MassConservationAAn({.ctota = -1e-6, .Ka = 1e6, .stoichiometrie = 2},
                                   {.ca = &a, .ccomplex = &a2, .na = &na, .ncomplex = &n2}));
  EXPECT_EQ(a + a2, 0.0);
  // Read last, so it covers the four solver calls of this test.
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(SelfAssociationTest, IncompetentFactorIsThatOfItsMass) {
  // The -1 is no possible average of an exponential, so a factor left unwritten would show.
  double a, a3, na, n3, ninc = -1;
  MassConservationAAn({.centerpiece = DOUBLESECTOR, .ctota = 1e-6, .Ka = 1e12,
                       .eqsigma = kSelfSigma, .buoyMa = kSelfMa, .stoichiometrie = 3,
                       .incompstoichiometrie = 2, .refradius = kSelfR0, .meniscus = kSelfMen,
                       .bottom = kSelfBot},
                      {.ca = &a, .ccomplex = &a3, .na = &na, .ncomplex = &n3, .nincompc = &ninc});
  // The factor is the cell average of a unit concentration with the species' own mass, here 2 ·
  // 2700 = 5400, whatever the size of the associating oligomer (3 · 2700 = 8100, checked next).
  EXPECT_DOUBLE_EQ(ninc, AvConcSedEqExponential(DOUBLESECTOR, 1.0, kSelfSigma, 2 * kSelfMa, kSelfR0,
                                                kSelfMen, kSelfBot));
  EXPECT_DOUBLE_EQ(n3, AvConcSedEqExponential(DOUBLESECTOR, 1.0, kSelfSigma, 3 * kSelfMa, kSelfR0,
                                              kSelfMen, kSelfBot));
  double c1, c2, c4, n1, n2, n4;
  // Same rule in the 1-2-4 solver, with an incompetent trimer that is none of the model's own
  // species.
  MassConservationA124({SIXCHANNEL, 1e-6, 1e6, 1e18, kSelfSigma, kSelfMa, 2 * kSelfMa, 4 * kSelfMa,
                        3, kSelfR0, kSelfMen, kSelfBot},
                       {&c1, &c2, &c4, &n1, &n2, &n4, &ninc});
  EXPECT_NEAR(
      ninc,
      AvConcSedEqExponential(SIXCHANNEL, 1.0, kSelfSigma, 3 * kSelfMa, kSelfR0, kSelfMen, kSelfBot),
      1e-14);
}

// The non-ideal search on a 0.001 cm grid from meniscus to bottom.
class NonidealTest : public SelfAssociationTest {
 protected:
  void SetUp() override {
    SelfAssociationTest::SetUp();
    n = 401;
    // The grid counts from 1, so element 0 is unused and the vectors hold n + 1 values.
    r.assign(n + 1, 0.0);
    // A negative concentration marks points the search has not written.
    c.assign(n + 1, -1.0);
    // 401 points at 0.001 cm run from 6.8 to 6.8 + 400 · 0.001 = 7.2, so both ends of the cell are
    // on the grid.
    for (int k = 1; k <= n; ++k) r[k] = kSelfMen + 0.001 * (k - 1);
  }
  // Weights each point by its radius, as a sector's volume grows with r. Only for DOUBLESECTOR:
  // other geometries leave both sums at zero, and 0/0 is not a number.
  double GridAverage(CENTERPIECETYPE cp) const {
    double mass = 0, vol = 0;
    if (cp == DOUBLESECTOR) {
      for (int k = 1; k <= n; ++k) mass += c[k] * r[k], vol += r[k];
    }
    return mass / vol;
  }
  int n;
  std::vector<double> r, c;
};

TEST_F(NonidealTest, IdealLimitReproducesTheExponentials) {
  double caref = 0;
  EXPECT_TRUE(MassConservedSedEqNonidealTwoStepHomoAssoc(
      r.data(), c.data(), n, kSelfBot, kSelfMen, kSelfBot, DOUBLESECTOR, 2e-6, &caref, 0.0, 1.0,
      0.0, 1e6, 1e12, kSelfSigma, kSelfMa, 2.0, 4.0));
  // The profile is the ideal one for caref, and its grid average is the total.
  for (int k = 1; k <= n; k += 50) {
    // Zero at the bottom, which is the reference radius here, and about -1.36 at the meniscus;
    // caref is therefore the monomer at the bottom.
    const double x = kSelfMa * kSelfSigma * (r[k] * r[k] - kSelfBot * kSelfBot);
    // No factors 2 and 4 as in the molar balance: the oligomer terms already count in the units of
    // the total.
    const double ideal = caref * std::exp(x) + 1e6 * caref * caref * std::exp(2 * x) +
                         1e12 * std::pow(caref, 4) * std::exp(4 * x);
    EXPECT_NEAR(c[k], ideal, 1e-6 * ideal);
  }
  EXPECT_NEAR(GridAverage(DOUBLESECTOR), 2e-6, 1e-6 * 2e-6);
}

TEST_F(NonidealTest, NonidealProfileIsSelfConsistent) {
  double caref = 0;
  const double B = 2e4;  // 2·B·c shifts the exponent by up to a few percent
  EXPECT_TRUE(MassConservedSedEqNonidealTwoStepHomoAssoc(
      r.data(), c.data(), n, kSelfBot, kSelfMen, kSelfBot, DOUBLESECTOR, 1e-6, &caref, 0.0, 1.0, B,
      1e6, 0.0, kSelfSigma, kSelfMa, 2.0, 4.0));
  // Must come before the six-channel call, which reuses the same profile array.
  EXPECT_NEAR(GridAverage(DOUBLESECTOR), 1e-6, 1e-12);
  const double errortol = 1e-6 * (caref + 1e6 * caref * caref);
  for (int k = 1; k <= n; k += 40) {
    // The computed c goes back into its own exponent, so this holds only at the fixed point. At c
    // = 1e-6 the shift is 2 · 2e4 · 1e-6 = 0.04, and the dimer takes it twice.
    const double x = kSelfMa * kSelfSigma * (r[k] * r[k] - kSelfBot * kSelfBot) - 2 * B * c[k];
    EXPECT_NEAR(c[k], caref * std::exp(x) + 1e6 * caref * caref * std::exp(2 * x), 4 * errortol);
  }
  // Six-channel weighting gives another reference concentration for the same total.
  double six = 0;
  EXPECT_TRUE(MassConservedSedEqNonidealTwoStepHomoAssoc(
      r.data(), c.data(), n, kSelfBot, kSelfMen, kSelfBot, SIXCHANNEL, 1e-6, &six, 0.0, 1.0, B, 1e6,
      0.0, kSelfSigma, kSelfMa, 2.0, 4.0));
  // A gap a hundred times the 1e-6 relative tolerance used above, so it comes from the geometry
  // and not from the search.
  EXPECT_GT(std::fabs(six - caref), 1e-4 * caref);
}

TEST_F(NonidealTest, TrivialAndRefusedCases) {
  double caref = 5.0;
  EXPECT_TRUE(MassConservedSedEqNonidealTwoStepHomoAssoc(
      r.data(), c.data(), n, kSelfBot, kSelfMen, kSelfBot, DOUBLESECTOR, 0.0, &caref, 0.0, 1.0, 0,
      1e6, 0, kSelfSigma, kSelfMa, 2, 4));
  // Here a zero total succeeds and sets the reference to zero, whereas MassConservationAAn returns
  // false for one.
  EXPECT_EQ(caref, 0.0);
  EXPECT_EQ(c[1], -1.0);  // no profile computed

  caref = 5.0;
  // Both calls are refused, but the log below holds one message: the second refusal is silent.
  for (int i = 0; i < 2; ++i)
    EXPECT_FALSE(MassConservedSedEqNonidealTwoStepHomoAssoc(
        r.data(), c.data(), n, kSelfBot, kSelfMen, kSelfBot, DOUBLESECTOR, 1e-6, &caref, 0.1, 1.0,
        0, 1e6, 0, kSelfSigma, kSelfMa, 2, 4));
  // A refusal leaves the caller's value alone.
  EXPECT_EQ(caref, 5.0);
  const auto boxes = ui().LogOf("messagebox");
  // ASSERT stops the test here if the log is empty, before boxes[0] is read.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "mass conservation with nonideality AND incompetent species not implemented");
  EXPECT_EQ(boxes[0].caption, "ERROR");

  // No grid average for other geometries: refused, not searched on a bracket without a root.
  EXPECT_FALSE(MassConservedSedEqNonidealTwoStepHomoAssoc(
      r.data(), c.data(), n, kSelfBot, kSelfMen, kSelfBot, SINGLESECTOR, 1e-6, &caref, 0.0, 1.0, 0,
      1e6, 0, kSelfSigma, kSelfMa, 2, 4));
  EXPECT_EQ(caref, 5.0);
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "centerpiece type not implemented");
  EXPECT_FALSE(zbrenthiprecbracketwarned);
}

}  // namespace
