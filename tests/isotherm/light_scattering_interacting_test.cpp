// Correlation models of interacting systems against independent truth: the zero-lag sum rule,
// limits (no association, no binding), the long-double reference speciation with diffusion
// coefficients from the Svedberg relation written out here, the incompetent and
// non-participating parts, the record, and the calculators without a light-scattering form.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "evaluation/state.h"
#include "isotherm/dls_experiment.h"
#include "isotherm/light_scattering_interacting.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/state.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

using dls_test::DLSExperiment;
using Calculator = void (*)(CExperiment*);

// Decay of one species at log10 lag x (seconds), with D in cm²/s; the factor 1e-4 turns D into
// m²/s to match kQ2, which is per m². With kQ2 near 3.488e14, D = 6e-7 at x = -5 gives
// exp(-0.209), about 0.81.
double E(double D, double x) { return std::exp(-1e-4 * D * dls_test::kQ2 * std::pow(10.0, x)); }

class InteractingDLSTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    SimDiffcoeffMo = SimDiffcoeffMo148 = 6e-7f;
    SimDiffcoeffDi = SimDiffcoeffTe148 = 4e-7f;
    SimDiffcoeffOct148 = 3e-7f;
    SimNonPartiD = 2e-6;
  }
  // Counts the logged message boxes whose text is exactly the one given, so other messages do not
  // disturb the count.
  int Boxes(const std::string& text) {
    int n = 0;
    for (const auto& e : ui().LogOf("messagebox")) n += e.text == text;
    return n;
  }
  // An experiment of nsets data sets at the lags, loading concentrations cA, cB (M).
  static void Load(DLSExperiment& e, double cA, double cB) {
    // The array is 1-based: slot 1 holds A and slot 2 holds B. The totals are narrowed to float
    // here, so the double-precision expectations below are compared with tolerances.
    e.x().pLocalConcentrations[1] = static_cast<float>(cA);
    e.x().pLocalConcentrations[2] = static_cast<float>(cB);
  }
};

// A calculator together with the global parameters it needs. The globals outlive a loop pass, so
// select must run before each calc; otherwise a model could see constants left by an earlier
// entry.
struct ScatteringModel {
  const char* name;
  Calculator calc;
  std::function<void()> select;
};

// The hetero-association entries have an empty select and run on the parameters the fixture starts
// with. The two entries that use logKaMoTe148 and logKaMoOct148 each set both, since they need
// different values.
const ScatteringModel kComputing[] = {
    {"HomoAssoc", DLSCalculateHomoAssoc, [] { ihomoassocn = 2, HomoAssocKa = 6; }},
    {"HomoAssocMoDiTe", DLSCalculateHomoAssocMoDiTe,
     [] { logKaMoTe148 = 6, logKaMoOct148 = 12; }},
    {"HomoMN", DLSCalculateHomoMN,
     [] { MoMNassocM = 3, MoMNassocN = 6, logKaMoTe148 = 11, logKaMoOct148 = 28; }},
    {"ABC", DLSCalculateABC, [] {}},
    {"ABC2Site", DLSCalculateABC2Site, [] {}},
    {"ABTrimer", DLSCalculateABTrimer, [] {}},
    {"AABC2Site", DLSCalculateAABC2Site, [] {}},
};

// At a lag of 1 ps each exponential is still 1 to within the tolerance, so the first point must
// equal the amplitude whatever the species and their weights are. This checks the normalisation
// without knowing the speciation.
TEST_F(InteractingDLSTest, ZeroLagSumRuleAndItsSquareOnIntensityData) {
  for (const ScatteringModel& m : kComputing) {
    for (bool field : {true, false}) {
      SCOPED_TRACE(std::string(m.name) + (field ? " g1" : " g2-1"));
      m.select();
      DLSExperiment e(2, {-12, -5});
      Load(e, 2e-6, 1.5e-6);
      e.x().DLSCoherenceAreas = 0.8;
      // The field/intensity choice is held twice, for the experiment and in the header of a data
      // set, so both are switched together. Only header 1 is changed, yet both data sets are
      // expected to follow.
      e.x().bIsFieldACF = field;
      e.x().pAllDLSParams[1].IsFieldACF = field;
      m.calc(e.get());
      // On intensity data the finished curve is squared, sum and amplitude together: 0.8 becomes
      // 0.64.
      const double want = field ? 0.8 : 0.64;
      for (int s = 1; s <= 2; ++s) {
        EXPECT_NEAR(e.Fit(s)[0], want, 1e-6);
        EXPECT_LT(e.Fit(s)[1], want * 0.999);  // decayed at 10 µs
      }
      // Here the model is squared to meet the data, unlike DLSCalculate, which takes the root of
      // the data once.
      EXPECT_EQ(e.x().ppAData[1][1], 0.5f);  // the data are not converted
    }
  }
}

TEST_F(InteractingDLSTest, OneSpeciesSelfAssociationIsOneExponentialOfTheMonomer) {
  ihomoassocn = 1;
  HomoAssocKa = 0;  // 10^0 would be a constant of 1 were it used
  DLSExperiment e(1, {-6, -5, -4.5f, -4});
  Load(e, 1e-5, 0);
  e.x().DLSCoherenceAreas = 0.9;
  DLSCalculateHomoAssoc(e.get());
  const std::vector<float> lags{-6, -5, -4.5f, -4};
  for (size_t i = 0; i < lags.size(); ++i)
    EXPECT_NEAR(e.Fit(1)[i], 0.9 * E(SimDiffcoeffMo, lags[i]), 1e-6);
  // With no oligomer to form, the recorded monomer is the whole loading concentration.
  EXPECT_FLOAT_EQ(e.x().ppMultiLocalConcentrations[1][1], 1e-5f);
}

TEST_F(InteractingDLSTest, WithoutBindingTwoExponentialsWeightedByMassSquaredTimesConcentration) {
  // A constant of 1e-30 per M makes the complex negligible in the weights, so only free A and free
  // B scatter.
  logHetKa = -30;
  DLSExperiment e(1, {-6, -5, -4});
  Load(e, 2e-6, 3e-6);
  // At 20 °C and standard viscosity the temperature and viscosity corrections become 1, so D
  // follows from the s values directly.
  e.x().fAverageTemperature = 20;
  e.x().fBufferViscosity = STANDARDVISCOSITY;
  DLSCalculateABC(e.get());
  const double MA = AssocMassA, MB = AssocMassB;
  // Scattered intensity goes with molar mass times mass concentration, which is M² times the molar
  // concentration.
  const double wA = MA * MA * 2e-6, wB = MB * MB * 3e-6;
  // Svedberg relation D = sRT / (M(1 - vbar·rho)); s is given in units of 1e-13 s and 293.15 K is
  // the 20 °C set above.
  auto D = [](double s, double M) {
    return s * 1e-13 * double(_GASCONSTANT_) * 293.15 / (M * (1 - double(VBAR20) * STANDARDDENSITY));
  };
  const double DA = D(SHetA, MA), DB = D(SHetB, MB);
  const std::vector<float> lags{-6, -5, -4};
  for (size_t i = 0; i < lags.size(); ++i) {
    // Dividing by the sum of the weights makes the curve start at 1, the amplitude when
    // DLSCoherenceAreas is left at the fixture's value.
    const double want = (wA * E(DA, lags[i]) + wB * E(DB, lags[i])) / (wA + wB);
    EXPECT_NEAR(e.Fit(1)[i], want, 1e-5 * want);
  }
  EXPECT_FLOAT_EQ(e.x().ppMultiLocalConcentrations[1][3], 0.0f);
}

// Hetero-associations at log K 6 and totals of 1 µM: species from the reference solver, each D
// from the Svedberg relation at 25 °C and the buffer's viscosity.
TEST_F(InteractingDLSTest, HeteroAssociationsAgainstReferenceSpeciation) {
  using reference::Complex;
  // Numbers of A and B in the species, and a pointer to the model-state member holding its s. The
  // pointer lets the table name the parameter while its value is read only when the expectation is
  // computed.
  struct Species {
    int nA, nB;
    float GlobalModelState::*s;
  };
  using G = GlobalModelState;
  struct Case {
    const char* name;
    Calculator calc;
    std::vector<Species> species;  // in record order; complexes from the third on
    std::vector<long double> K;    // overall constants of the complexes
  };
  logHetKa = 6;
  const long double Ka = 1e6L;
  // The second-site constants are stored as log10 ratios to the first one, so each stepwise
  // constant is Ka times ten to its ratio.
  const long double Ka2 = Ka * std::pow(10.0L, (long double)logKa2Ka1ratio);
  const long double Ka2t = Ka * std::pow(10.0L, (long double)logKa2Ka1ratiotrimer);
  const long double Ka3t = Ka * std::pow(10.0L, (long double)logKa3Ka1ratio);
  const long double KAA = std::pow(10.0L, (long double)logHetKaAMoDi);
  // The literal 6 is logHetKa from above, and the 12 in the next constant is twice that. They have
  // to change together with logHetKa and Ka.
  const long double K21 = std::pow(10.0L, (long double)logHetKaA2 + 6 + logHetKaAMoDi);
  // Overall constant of AABB: dimerisation of A, then two B bindings at log K 6 + logHetKaA2 each,
  // the second shifted by logKa2Ka1ratio.
  const long double K22 =
      std::pow(10.0L, 2.0L * logHetKaA2 + logKa2Ka1ratio + 12 + logHetKaAMoDi);
  const Species A{1, 0, &G::SHetA}, B{0, 1, &G::SHetB}, AB{1, 1, &G::SHetAB},
      ABB{1, 2, &G::SHetABB};
  // K[k - 2] belongs to species[k], so both lists must keep the same order. The constants are
  // overall ones, from free components: ABB has Ka·Ka2, not Ka2 alone.
  const Case cases[] = {
      {"ABC", DLSCalculateABC, {A, B, AB}, {Ka}},
      {"ABC2Site", DLSCalculateABC2Site, {A, B, AB, ABB}, {Ka, Ka * Ka2}},
      {"ABTrimer", DLSCalculateABTrimer, {A, B, AB, ABB, {1, 3, &G::SHetABBB}},
       {Ka, Ka * Ka2t, Ka * Ka2t * Ka3t}},
      {"AABC2Site", DLSCalculateAABC2Site,
       {A, B, {2, 0, &G::SHetAA}, AB, {2, 1, &G::SHetAAB}, {2, 2, &G::SHetAABB}},
       {KAA, Ka, K21, K22}},
  };
  const std::vector<float> lags{-6, -5.3f, -4.6f, -4};
  // Both values differ from the standard conditions, so a calculator that skipped either
  // correction would fail.
  const double T = 25, eta = 0.00089;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Complex> cx;
    // The first two species are the free components, not complexes, so the list starts at the
    // third; the last stoichiometric number is 0 because there is no C.
    for (size_t k = 2; k < c.species.size(); ++k)
      cx.push_back({{c.species[k].nA, c.species[k].nB, 0}, c.K[k - 2], 1});
    const reference::Solution ref = reference::Solve({1e-6L, 1e-6L, 0}, {1, 1, 1}, cx);
    // Without convergence the reference values mean nothing, so the test stops here instead of
    // comparing against them.
    ASSERT_TRUE(ref.converged);

    DLSExperiment e(1, lags);
    Load(e, 1e-6, 1e-6);
    e.x().fAverageTemperature = T;
    e.x().fBufferViscosity = eta;
    e.x().DLSCoherenceAreas = 1.3;
    c.calc(e.get());

    const G& g = TheGlobalModelState();
    std::vector<double> w, D;
    double wsum = 0;
    for (size_t k = 0; k < c.species.size(); ++k) {
      const Species& sp = c.species[k];
      const double conc = double(k == 0 ? ref.free[0] : k == 1 ? ref.free[1] : ref.complexes[k - 2]);
      // The mass of a complex is the sum of its parts, for example 2·MA + MB for AAB.
      const double M = sp.nA * double(AssocMassA) + sp.nB * double(AssocMassB);
      const double d20 = double(g.*sp.s) * 1e-13 * double(_GASCONSTANT_) * 293.15 /
                         (M * (1 - double(VBAR20) * double(STANDARDDENSITY)));
      // D grows with absolute temperature and falls with viscosity: 298.15/293.15 ·
      // 0.001002/0.00089 is about 1.145.
      D.push_back(d20 * (T + 273.15) / 293.15 * (0.001002 / eta));
      w.push_back(M * M * conc);
      wsum += w.back();
      // The calculator's record is 1-based and in the order of the species table. The small
      // absolute term keeps the tolerance above zero for a species that is practically absent.
      EXPECT_NEAR(e.x().ppMultiLocalConcentrations[1][k + 1], conc, 1e-5 * conc + 1e-18)
          << "record " << k + 1;
    }
    for (size_t i = 0; i < lags.size(); ++i) {
      double want = 0;
      for (size_t k = 0; k < w.size(); ++k) want += w[k] * E(D[k], lags[i]);
      // An amplitude above 1 must scale the normalised curve and not be capped at 1.
      want *= 1.3 / wsum;
      EXPECT_NEAR(e.Fit(1)[i], want, 1e-5 * want) << "lag " << lags[i];
    }
  }
}

TEST_F(InteractingDLSTest, MmerNmerWithTwoAndFourEqualsMonomerDimerTetramer) {
  // With this setting logKaMoOct148 is the step from two dimers to a tetramer; the overall
  // constant is then 10^(2·5.5 + 6.2), as in the mass balance below.
  Vary148SecondStepDiff = 1;
  logKaMoTe148 = 5.5f;
  logKaMoOct148 = 6.2f;
  MoMNassocM = 2;
  MoMNassocN = 4;
  const std::vector<float> lags{-6, -5, -4.5f, -4};
  DLSExperiment mn(2, lags), mdt(2, lags);
  Load(mn, 3e-6, 0);
  Load(mdt, 3e-6, 0);
  DLSCalculateHomoMN(mn.get());
  DLSCalculateHomoAssocMoDiTe(mdt.get());
  for (int s = 1; s <= 2; ++s) {
    for (size_t i = 0; i < lags.size(); ++i) EXPECT_NEAR(mn.Fit(s)[i], mdt.Fit(s)[i], 1e-6);
    EXPECT_FLOAT_EQ(mn.x().ppMultiLocalConcentrations[s][1], mdt.x().ppMultiLocalConcentrations[s][1]);
  }
  // Monomer, dimer and tetramer actually share the material: c1 + 2 c2 + 4 c4 = c.
  const long double c1 = mdt.x().ppMultiLocalConcentrations[1][1];
  const long double K12 = std::pow(10.0L, 5.5L), K14 = std::pow(10.0L, 2 * 5.5L + 6.2L);
  // Mass balance in monomer units. At 3 µM the three species hold roughly 1.13, 0.81 and 1.05 µM,
  // so agreement of the two models is not just that of a pure monomer.
  EXPECT_NEAR(double(c1 + 2 * K12 * c1 * c1 + 4 * K14 * std::pow(c1, 4)), 3e-6, 3e-12);
}

TEST_F(InteractingDLSTest, IncompetentMaterialIsTakenFromTheSolverAndAddedToFreeA) {
  logHetKa = 6;
  IncompetentFractA = 0.2f;
  DLSExperiment e(1, {-5});
  Load(e, 2e-6, 1e-6);
  DLSCalculateABC(e.get());
  // Free A of A + B <-> AB for totals 0.8·2 µM and 1 µM, in closed form.
  const double A = 0.8 * 2e-6, B = 1e-6, K = 1e6;
  // Positive root of a² - s·a - A/K = 0. With A = 1.6 µM, B = 1 µM and 1/K = 1 µM, s is -0.4 µM,
  // free A about 1.08 µM and AB about 0.52 µM.
  const double s = A - B - 1 / K;
  const double a = (s + std::sqrt(s * s + 4 * A / K)) / 2;
  // The recorded free A includes the 0.4 µM of incompetent material, about 1.48 µM in all, while
  // AB comes from the competent part alone.
  EXPECT_NEAR(e.x().ppMultiLocalConcentrations[1][1], a + 0.2 * 2e-6, 1e-12);
  EXPECT_NEAR(e.x().ppMultiLocalConcentrations[1][3], A - a, 1e-12);
}

// Self-association with an incompetent fraction: the solver sees (1 - f)·c, the incompetent
// material scatters as n_inc-mers with the monomer's D; n_inc 0 counts as 1.
TEST_F(InteractingDLSTest, IncompetentSelfAssociationAndItsStoichiometry) {
  ihomoassocn = 2;
  HomoAssocKa = 6;
  IncompetentFractA = 0.2f;
  const double c = 1e-6, K = 1e6, MA = AssocMassA;
  const double cs = 0.8 * c;
  // Solves c1 + 2K·c1² = cs for the monomer: cs = 0.8 µM gives c1 of about 0.43 µM and c2 of about
  // 0.185 µM.
  const double c1 = (-1 + std::sqrt(1 + 8 * K * cs)) / (4 * K), c2 = K * c1 * c1;
  const std::vector<float> lags{-5.5f, -4.5f};
  for (float ninc : {1.0f, 0.0f, 2.0f}) {
    SCOPED_TRACE(ninc);
    ihomoassocincompn = ninc;
    const double n = ninc == 0 ? 1 : ninc;
    DLSExperiment e(1, lags);
    Load(e, c, 0);
    DLSCalculateHomoAssoc(e.get());
    // Unlike the A + B model, the record holds only the competent monomer, without the incompetent
    // part.
    EXPECT_NEAR(e.x().ppMultiLocalConcentrations[1][1], c1, 1e-13);
    // An n-mer weighs n·MA at a molar concentration of 0.2·c/n, so its scattering weight is
    // proportional to n: n = 2 counts twice as much as n = 1.
    const double w1 = MA * MA * c1, w2 = 4 * MA * MA * c2, wi = n * n * MA * MA * 0.2 * c / n;
    for (size_t i = 0; i < lags.size(); ++i) {
      const double want = ((w1 + wi) * E(SimDiffcoeffMo, lags[i]) + w2 * E(SimDiffcoeffDi, lags[i])) /
                          (w1 + w2 + wi);
      EXPECT_NEAR(e.Fit(1)[i], want, 1e-6);
    }
  }
}

TEST_F(InteractingDLSTest, IncompetentComplexMessageOncePerCall) {
  ihomoassocn = 2;
  HomoAssocKa = 6;
  ihomoassocincompn = 2;
  IncompetentFractA = 0;
  DLSExperiment e(3, {-5}), alone(3, {-5});
  Load(e, 1e-6, 0);
  Load(alone, 1e-6, 0);
  DLSCalculateHomoAssoc(e.get());
  // There are three data sets but one message, so it is tied to the call and not to the data set.
  // The next call shows it again.
  EXPECT_EQ(Boxes(kDLSIncompetentComplexText), 1);
  DLSCalculateHomoAssoc(e.get());
  EXPECT_EQ(Boxes(kDLSIncompetentComplexText), 2);
  DLSCalculateHomoMN(alone.get());
  EXPECT_EQ(Boxes(kDLSIncompetentComplexText), 3);
  // Without an incompetent fraction the incompetent species weighs nothing.
  ihomoassocincompn = 1;
  DLSExperiment ref(3, {-5});
  Load(ref, 1e-6, 0);
  DLSCalculateHomoAssoc(ref.get());
  // Two calls have added into e's fit and one into ref's, hence the factor 2. Equality also shows
  // that the n-mer number has no effect at fraction 0.
  EXPECT_FLOAT_EQ(e.Fit(1)[0], 2 * ref.Fit(1)[0]);
  EXPECT_EQ(Boxes(kDLSIncompetentComplexText), 3);
}

TEST_F(InteractingDLSTest, NonParticipatingSpeciesTakesItsOwnPartOfTheAmplitude) {
  bWithNonPartiSpec = true;
  const std::vector<float> lags{-6, -5, -4};
  // Its amplitude equal to the whole: only its decay is left.
  DLSExperiment all(1, lags);
  Load(all, 1e-6, 1e-6);
  // The associating species share DLSCoherenceAreas minus the extra amplitude, here 0.7 - 0.7 = 0.
  all.x().DLSCoherenceAreas = 0.7;
  all.x().ppMultiLocalExtraConcs[1][1] = 0.7f;
  DLSCalculateABC(all.get());
  for (size_t i = 0; i < lags.size(); ++i)
    EXPECT_NEAR(all.Fit(1)[i], 0.7 * E(SimNonPartiD, lags[i]), 1e-6);

  // Two experiments with their own amplitudes: both sum to the whole at zero lag; once the
  // non-participating species has decayed (at 10 µs) each keeps 1 - its own amplitude.
  SimNonPartiD = 1e-4;
  DLSExperiment one(1, {-12, -5}), two(1, {-12, -5});
  for (DLSExperiment* e : {&one, &two}) Load(*e, 1e-6, 1e-6);
  one.x().ppMultiLocalExtraConcs[1][1] = 0.1f;
  two.x().ppMultiLocalExtraConcs[1][1] = 0.4f;
  DLSCalculateABC(one.get());
  DLSCalculateABC(two.get());
  EXPECT_NEAR(one.Fit(1)[0], 1.0, 1e-5);  // the fast species has lost 3.5e-6 at 1 ps
  EXPECT_NEAR(two.Fit(1)[0], 1.0, 1e-5);
  // At D = 1e-4 the exponent at 10 µs is about -35. What remains is the same associating curve
  // times 0.9 and 0.6, so its own decay cancels in the ratio.
  EXPECT_NEAR(one.Fit(1)[1] / two.Fit(1)[1], 0.9 / 0.6, 1e-5);
}

TEST_F(InteractingDLSTest, ZeroLoadingLeavesOnlyTheNonParticipatingTerm) {
  for (bool nonParti : {false, true}) {
    // The extra amplitude of 0.3 is filled in on both passes, but it may count only while this
    // switch is on.
    bWithNonPartiSpec = nonParti;
    for (const ScatteringModel& m : kComputing) {
      SCOPED_TRACE(m.name);
      m.select();
      // No Load call follows: the totals stay at the fixture's zero. The weights then sum to zero,
      // and normalising by them must not produce NaN, which EXPECT_NEAR would reject.
      DLSExperiment e(1, {-6, -5});
      e.x().ppMultiLocalExtraConcs[1][1] = 0.3f;
      m.calc(e.get());
      for (int i = 0; i < 2; ++i) {
        const double want = nonParti ? 0.3 * E(SimNonPartiD, i == 0 ? -6 : -5) : 0.0;
        EXPECT_NEAR(e.Fit(1)[i], want, 1e-7);
      }
    }
  }
}

TEST_F(InteractingDLSTest, SelfAssociationReadsAndRecordsTheLinkedExperimentWhereItHasTheDataSet) {
  ihomoassocn = 2;
  HomoAssocKa = 6;
  DLSExperiment own(3, {-5}), linked(1, {-5}), alone(3, {-5});
  Load(own, 1e-7, 0);
  Load(linked, 4e-6, 0);
  Load(alone, 4e-6, 0);
  CExperiment* set[31] = {};
  set[own.x().iExperimentNumber] = own.get();
  // The table is indexed by experiment number, 1 to 30, with slot 0 unused. Each experiment is
  // first linked to itself, then own is redirected to linked.
  set[linked.x().iExperimentNumber] = linked.get();
  ppAllExperiments = set;
  iLINKCONCSA.assign(31, 0);
  for (int i = 1; i <= 30; ++i) iLINKCONCSA[i] = i;
  iLINKCONCSA[own.x().iExperimentNumber] = linked.x().iExperimentNumber;

  DLSCalculateHomoAssoc(own.get());
  DLSCalculateHomoAssoc(alone.get());
  // The table lives on this test's stack, so the global pointer is cleared before it goes out of
  // scope.
  ppAllExperiments = nullptr;
  for (int s = 1; s <= 3; ++s) {
    // Own data sets 2 and 3 also use the linked total of 4 µM, although the linked experiment has
    // just one data set. With its own 0.1 µM the curve would differ.
    EXPECT_EQ(own.Fit(s), alone.Fit(s));  // the linked experiment's total
    EXPECT_EQ(own.x().ppMultiLocalConcentrations[s][1], -1.0f);
  }
  // The linked experiment holds one data set: only that one is recorded.
  EXPECT_EQ(linked.x().ppMultiLocalConcentrations[1][1], alone.x().ppMultiLocalConcentrations[1][1]);
  // Linking writes a concentration record into the other experiment but adds nothing to its fit.
  EXPECT_EQ(linked.Fit(1)[0], 0.0f);
}

// These calculators must be harmless to call: no curve, no concentration record (the fixture's -1
// stays) and no message box.
TEST_F(InteractingDLSTest, ModelsWithoutLightScatteringFormLeaveTheFitAlone) {
  const Calculator empty[] = {
      DLSCalculateAABBCC2Site,   DLSCalculateAABBCCHomoHetero,   DLSCalculateHetABCTriple,
      DLSCalculateHetABBCTriple, DLSCalculateHetABBCCTriple,     DLSCalculateABC_comp,
      DLSCalculateABC2Site_comp, DLSCalculateABC2Site_compMACRO, DLSCalculateABC2Site_comp2,
      DLSCalculateABC2Site_indep};
  for (Calculator c : empty) {
    DLSExperiment e(2, {-6, -5});
    Load(e, 1e-6, 1e-6);
    c(e.get());
    for (int s = 1; s <= 2; ++s) EXPECT_EQ(e.Fit(s), std::vector<float>(2, 0.0f));
    EXPECT_EQ(e.x().ppMultiLocalConcentrations[1][1], -1.0f);
  }
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

}  // namespace
