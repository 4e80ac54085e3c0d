// Self-association isotherms: the worked monomer-dimer point, every scheme against the
// long-double mass-action reference (weighted averages and populations, with an incompetent
// oligomer), and the wrappers' weights.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "evaluation/state.h"
#include "isotherm/isotherm_experiment.h"
#include "isotherm/self_association_isotherms.h"
#include "isotherm/state.h"
#include "model/state.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

using isotherm_test::FillIsotherm;
using isotherm_test::Points;

// The tests here set model parameters in globals, fill a CExperiment with concentration points,
// call an isotherm function and read its result from ppAFit[data set][point], both counted from 1.
// The globals must be set before the call, and each call overwrites the earlier fit, so results
// needed later are copied or checked first. One test uses hand-worked numbers, one compares the
// cores with an independent solver, and one compares wrappers with direct core calls given
// explicit weights.
class SelfAssociationIsothermTest : public testing_support::VelcaroTest {
 protected:
  CExperiment x;
};

// With K = 1e5 and 1e-5 M total, free monomer m solves m + 2·K·m² = 1e-5, so m = 5e-6. Half the
// material is dimer, and the average s is 0.5·3 + 0.5·5 = 4.
TEST_F(SelfAssociationIsothermTest, WorkedMonomerDimerPoint) {
  ihomoassocn = 2;
  HomoAssocKa = 5;
  SimSedCoeffMo = 3;
  SimSedCoeffDi = 5;
  FillIsotherm(x, 3, {{1e-5, 0, 0}, {0, 0, 0}, {-1e-6, 0, 0}});
  x.bBufferCorrectionsMade = true;
  SwSigFractComplxIsothermCalculateHomoAssoc(&x);
  EXPECT_NEAR(x.ppAFit[1][1], 0.5, 1e-6);
  SwIsothermCalculateHomoAssoc(&x);
  EXPECT_NEAR(x.ppAFit[1][1], 4.0, 1e-5);
  PopIsothermCalculateHomoAssoc(&x);
  // Populations are in monomer units: the dimer set holds 2·K·m² = 5e-6, not the molar dimer
  // concentration 2.5e-6.
  EXPECT_NEAR(x.ppAFit[1][1], 5e-6, 1e-11);
  EXPECT_NEAR(x.ppAFit[2][1], 5e-6, 1e-11);
  // Monomer and dimer fill two sets; the third has no species and must read 0.
  EXPECT_EQ(x.ppAFit[3][1], 0.0f);
  // No material: 0 for every observable.
  for (auto w : {PopIsothermCalculateHomoAssoc, SwIsothermCalculateHomoAssoc,
                 SwComplexIsothermCalculateHomoAssoc, SwSigFractComplxIsothermCalculateHomoAssoc,
                 MwIsothermCalculateHomoAssoc}) {
    w(&x);
    EXPECT_EQ(x.ppAFit[1][2], 0.0f);
    EXPECT_EQ(x.ppAFit[1][3], 0.0f);
  }
}

struct Scheme {
  const char* name;
  std::function<void()> params;
  std::vector<int> stoich;                 // of the oligomers after the monomer
  // Evaluated only after params has run, because most entries read the globals it sets.
  std::function<std::vector<double>()> K;  // overall constants of the oligomers
  // The weights run monomer, oligomers, incompetent species; the last argument is the non-ideality
  // coefficient.
  std::function<void(CExperiment*, const std::vector<double>&, double)> core;
};

double SaP10(double v) { return std::pow(10.0, v); }

// Every scheme against the reference: weighted average with non-ideality and populations, with
// an incompetent species of the stoichiometry of an oligomer.
TEST_F(SelfAssociationIsothermTest, SchemesMatchTheReference) {
  const std::vector<Scheme> schemes = {
      {"monomer-trimer",
       [] { ihomoassocn = 3, HomoAssocKa = 10.5f; },
       {3},
       [] { return std::vector<double>{SaP10(HomoAssocKa)}; },
       [](CExperiment* e, const std::vector<double>& w, double c) {
         IsothermCalculateHomoAssoc(e, w[0], w[1], w[2], c);
       }},
      {"1-2-4",
       [] { logKaMoTe148 = 5.5f, logKaMoOct148 = 16, Vary148SecondStepDiff = 0; },
       {2, 4},
       [] {
         return std::vector<double>{SaP10(logKaMoTe148), SaP10(logKaMoOct148)};
       },
       [](CExperiment* e, const std::vector<double>& w, double c) {
         IsothermCalculateHomoAssocMoDiTe(e, w[0], w[1], w[2], w[3], c);
       }},
      {"1-2-4 step",
       [] { logKaMoTe148 = 5.5f, logKaMoOct148 = 5, Vary148SecondStepDiff = 1; },
       {2, 4},
       [] {
         // In step mode the second constant joins two dimers, so the overall log constant is 2·5.5
         // + 5 = 16, the same equilibrium as the scheme above.
         return std::vector<double>{SaP10(logKaMoTe148), SaP10(2.0 * logKaMoTe148 + 5)};
       },
       [](CExperiment* e, const std::vector<double>& w, double c) {
         IsothermCalculateHomoAssocMoDiTe(e, w[0], w[1], w[2], w[3], c);
       }},
      {"1-4-8 step",
       [] {
         MoMNassocM = 4, MoMNassocN = 8, logKaMoTe148 = 16, logKaMoOct148 = 10;
         Vary148SecondStepDiff = 1;
       },
       {4, 8},
       [] {
         return std::vector<double>{SaP10(16), SaP10(2.0 * 16 + 10)};
       },
       [](CExperiment* e, const std::vector<double>& w, double c) {
         IsothermCalculateHomoMN(e, w[0], w[1], w[2], w[3], c);
       }},
  };
  const Points pts{{1e-7, 0, 0}, {1e-6, 0, 0}, {1e-5, 0, 0}, {1e-4, 0, 0}};
  const double dinc = 0.2;
  for (const Scheme& s : schemes) {
    s.params();
    // The incompetent species is tried as a monomer and as the largest oligomer, so its signal
    // must move to a different population set.
    for (int incompetent : {1, s.stoich.back()}) {
      SCOPED_TRACE(testing::Message() << s.name << " incompetent " << incompetent);
      IncompetentFractA = float(dinc);
      ihomoassocincompn = float(incompetent);
      const int nsp = int(s.stoich.size()) + 1;
      std::vector<double> w{1.3};
      // Each species gets a different weight, such as 1.3, 2.2, 3.1 and 0.6, so swapped weights
      // would change the average.
      for (int i = 1; i < nsp; ++i) w.push_back(1.3 + 0.9 * i);
      w.push_back(0.6);
      // One set more than there are species, to check that the surplus set comes out as 0.
      FillIsotherm(x, nsp + 1, pts);
      x.xExtinctionCoeffA = 1.7f;
      std::vector<reference::Complex> cx;
      const std::vector<double> K = s.K();
      for (size_t i = 0; i < s.stoich.size(); ++i) cx.push_back({{s.stoich[i], 0, 0}, K[i], 1});
      const double cdf = 3e3;
      s.core(&x, w, cdf);
      // Copied now because the population run below overwrites data set 1.
      std::vector<float> weighted(pts.size());
      for (size_t j = 0; j < pts.size(); ++j) weighted[j] = x.ppAFit[1][j + 1];
      // Switches the core from one weighted average to one species per data set; it is cleared
      // again so that the next pass starts with an average.
      bPartialPop = true;
      s.core(&x, w, 0);
      bPartialPop = false;
      for (size_t j = 0; j < pts.size(); ++j) {
        const double t = pts[j][0];
        // Only the competent part takes part in the equilibrium: of 1e-4 M, 8e-5 M is passed to
        // the solver.
        const reference::Solution r = reference::Solve({(1 - dinc) * t, 0, 0}, {1, 1, 1}, cx);
        std::vector<long double> sig{w[0] * 1.7 * r.free[0]};
        for (size_t i = 0; i < s.stoich.size(); ++i)
          sig.push_back(w[i + 1] * 1.7 * s.stoich[i] * r.complexes[i]);
        const long double inc = w[nsp] * 1.7 * dinc * t;
        long double sum = inc;
        for (long double v : sig) sum += v;
        // The average is taken over all material, incompetent included, then divided by 1 + cdf·t,
        // which is 1.3 at 1e-4 M.
        EXPECT_NEAR(weighted[j], double(sum / (1.7 * t) / (1 + cdf * t)), 1e-6 * weighted[j]);
        for (int set = 1; set <= nsp; ++set) {
          const int size = set == 1 ? 1 : s.stoich[set - 2];
          // Incompetent material is counted in the set of the species with its size: set 1 when it
          // is a monomer, set 2 when it is a trimer in the monomer-trimer scheme.
          const double want = double(sig[set - 1] + (size == incompetent ? inc : 0));
          EXPECT_NEAR(x.ppAFit[set][j + 1], want, 1e-6 * want + 1e-30) << set;
        }
        EXPECT_EQ(x.ppAFit[nsp + 1][j + 1], 0.0f);
      }
    }
  }
}

TEST_F(SelfAssociationIsothermTest, WrapperWeights) {
  MoMNassocM = 3;
  MoMNassocN = 6;
  logKaMoTe148 = 10;
  logKaMoOct148 = 25;
  SimSedCoeffMo148 = 2;
  SimSedCoeffTe148 = 5;
  SimSedCoeffOct148 = 8;
  SimSedcoeff = 6.5;
  ihomoassocincompn = 3;
  IncompetentFractA = 0.1f;
  AssocMassA = 20000;
  const Points pts{{3e-6, 0, 0}, {4e-5, 0, 0}};
  struct Case {
    void (*wrapper)(CExperiment*);
    std::vector<double> w;
    bool complexOnly;
  };
  const double M = 20000;
  bWithEqNonIdeality = true;
  EqSecondVirialB = 2e-4;
  // Works out to 2 · 20000 · 0.001 · 2e-4 = 0.008.
  const double cdfM = 2 * M * 0.001 * 2e-4;
  const Case cases[] = {
      {SwIsothermCalculateHomoMN, {2, 5, 8, 6.5}, false},
      {SwComplexIsothermCalculateHomoMN, {0, 5, 8, 6.5}, true},
      {SwSigFractComplxIsothermCalculateHomoMN, {0, 1, 1, 0}, false},
      {MwIsothermCalculateHomoMN, {M, 3 * M, 6 * M, 3 * M}, false},
  };
  for (const Case& c : cases) {
    CExperiment a, b;
    FillIsotherm(a, 1, pts);
    FillIsotherm(b, 1, pts);
    a.bBufferCorrectionsMade = true;
    c.wrapper(&a);
    // Non-ideality is switched on for all cases, yet only the molar-mass wrapper is expected to
    // apply it; the others must match a core call with 0.
    IsothermCalculateHomoMN(&b, c.w[0], c.w[1], c.w[2], c.w[3],
                            c.wrapper == MwIsothermCalculateHomoMN ? cdfM : 0);
    for (int j = 1; j <= 2; ++j) EXPECT_FLOAT_EQ(a.ppAFit[1][j], b.ppAFit[1][j]);
  }
  // Monomer-n-mer: the complex-only s gives the incompetent species no weight.
  ihomoassocn = 2;
  HomoAssocKa = 5;
  SimSedCoeffMo = 3;
  SimSedCoeffDi = 5;
  // The incompetent fraction of 0.1 set above still applies, now as monomer.
  ihomoassocincompn = 1;
  CExperiment a, b;
  FillIsotherm(a, 1, pts);
  FillIsotherm(b, 1, pts);
  a.bBufferCorrectionsMade = true;
  SwComplexIsothermCalculateHomoAssoc(&a);
  IsothermCalculateHomoAssoc(&b, 0, 5, 0, 0);
  EXPECT_FLOAT_EQ(a.ppAFit[1][1], b.ppAFit[1][1]);
  EXPECT_FALSE(SimComplexOnlyVisible);
}

}  // namespace
