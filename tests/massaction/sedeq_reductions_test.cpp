// Limits in which one profile becomes another: a vanishing step or an absent component reduces a
// model to a smaller one, and the testing extinctions at their proposed values change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "massaction/sedeq_profiles.h"
#include "model/state.h"
#include "sedeq_experiment.h"
#include "sedeq_members.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using sedeq_test::EqExperiment;
using Profile = std::function<void(CExperiment*)>;

// Compares pairs of equilibrium profiles that must give the same fit in some limit. Table supplies
// each pair with the global parameters that reach the limit. The table test resets all state,
// applies a base set-up and then the row's, builds a new experiment and runs one profile, then
// repeats this for the other, so the two passes share nothing. The profiles read the parameters
// from globals, so these must be in place before the call. A second test uses visualisation rows
// to look at single complexes that the summed fit would hide.
class SedEqReductionsTest : public testing_support::VelcaroTest {};

// Indexed A, B, C. The values differ, so a signal credited to the wrong component changes the fit.
constexpr float kExt[] = {41000, 23000, 17000};

// A fresh three-speed experiment with the loading totals and extinctions of these tests.
std::unique_ptr<EqExperiment> MakeExperiment(float totalC) {
  auto xp = std::make_unique<EqExperiment>(std::vector<sedeq_test::ScanSpec>{{8000}, {14000}, {20000}}, 15);
  (*xp)->pLocalConcentrations[1] = 1e-6f;
  (*xp)->pLocalConcentrations[2] = 1.7e-6f;
  (*xp)->pLocalConcentrations[3] = totalC;
  (*xp)->xExtinctionCoeffA = kExt[0];
  (*xp)->xExtinctionCoeffB = kExt[1];
  (*xp)->xExtinctionCoeffC = kExt[2];
  (*xp)->Pathlength = 1.2f;
  (*xp)->xConcentrationFactor = 0.9f;
  return xp;
}

// Signal-unit loading of a component for SedEqCalculate.
double Loading(CExperiment* xp, double molar, float ext) {
  // Reads the path length and factor from the experiment, so it needs one MakeExperiment has
  // filled. For A at 1e-6 M: 1e-6 · 41000 · 1.2 · 0.9 = 0.04428.
  return molar * ext * xp->Pathlength * xp->xConcentrationFactor;
}

// Linear in M, which lets the rows below write a dimer as twice the value of its monomer.
double Buoyant(CExperiment* xp, float M) {
  return (1.0 - (double)xp->VBAR * xp->fBufferDensity) * M;
}

// One row. The set-up runs before each of the two profiles. The reduced side may be a lambda that
// changes more globals or adds up several ideal species, and totalC = 0 takes component C out.
struct Reduction {
  std::string name;
  std::function<void()> setup;
  Profile full, reduced;
  float totalC = 0.6e-6f;
};

// Building the table changes no global: the assignments sit in lambdas and take effect when a row
// is run, after the reset and the base set-up.
std::vector<Reduction> Table() {
  // The ratios are decimal logarithms, so -30 scales a step by 1e-30. With K = 1e6 and 1e-6 M that
  // step's K·c is about 1e-30, far below the comparison tolerance.
  std::vector<Reduction> t = {
      {"stepwise ratio -30: two sites are one", [] { logKa2Ka1ratio = -30; },
       SedEqCalculateABC2Site, SedEqCalculateABC},
      {"third-step ratio -30: three sites are two",
       [] {
         logKa3Ka1ratio = -30;
         // The trimer and two-site profiles read their second step from different globals; copying
         // the value makes those steps agree.
         logKa2Ka1ratio = logKa2Ka1ratiotrimer;
       },
       SedEqCalculateABTrimer, SedEqCalculateABC2Site},
      {"no A dimer: dimerising A binding B is A + B", [] { logHetKaAMoDi = -30; },
       SedEqCalculateAABC2Site, SedEqCalculateABC},
      {"no C: triple complex is A + B", [] {}, SedEqCalculateHetABCTriple, SedEqCalculateABC, 0},
      {"no C: A+B+B+C is two B sites", [] {}, SedEqCalculateHetABBCTriple,
       SedEqCalculateABC2Site_indep, 0},
      {"no C: A+B+B+C+C is two B sites", [] {}, SedEqCalculateHetABBCCTriple,
       SedEqCalculateABC2Site_indep, 0},
      {"no C: two-site competition is two B sites", [] {}, SedEqCalculateABC2Site_comp,
       SedEqCalculateABC2Site_indep, 0},
      {"no C: competition for two A sites is two B sites", [] {}, SedEqCalculateABC2Site_comp2,
       SedEqCalculateABC2Site_indep, 0},
      {"no C: macroscopic competition is two stepwise sites",
       [] { logKa2Ka1ratio = logCoopAB12; }, SedEqCalculateABC2Site_compMACRO,
       SedEqCalculateABC2Site, 0},
      {"two equal independent sites are two stepwise sites with statistical factors",
       [] {
         logHetKab2Kab = 0;
         logCoopAB12 = 0;
       },
       SedEqCalculateABC2Site_indep,
       [](CExperiment* xp) {
         // For a site constant K the first step can fill either site (2K) and the second can empty
         // either (K/2), a ratio of 1/4. With K = 1e6 the steps are 2e6 and 5e5, whose product is
         // again K² = 1e12.
         logHetKa += std::log10(2.0f);
         logKa2Ka1ratio = -std::log10(4.0f);
         SedEqCalculateABC2Site(xp);
       }},
      {"monomer-2-mer-4-mer is monomer-dimer-tetramer",
       [] {
         MoMNassocM = 2;
         MoMNassocN = 4;
         logKaMoTe148 = 6;
         logKaMoOct148 = 5.5f;
         // Takes the second constant as a separate step on top of the first: the tetramer's
         // overall log K is 2 · 6 + 5.5 = 17.5 in both profiles.
         Vary148SecondStepDiff = 1;
       },
       SedEqCalculateHomoMN, SedEqCalculateHomoAssocMoDiTe},
      {"monomer-1-mer is one species",
       [] {
         // A 1-mer has the monomer's mass and exponential, so however K splits the fixed total,
         // the signal is that of one species.
         ihomoassocn = 1;
         HomoAssocKa = 6;
       },
       SedEqCalculateHomoAssoc,
       [](CExperiment* xp) {
         SedEqCalculate(xp, Buoyant(xp, AssocMassA), Loading(xp, 1e-6, kExt[0]));
       }},
      {"isodesmic without growth is monomer-dimer",
       [] {
         IsodeFirstStepN = 2;
         IsodeAddN = 1;
         logIsodeKStep1 = 6;
         logIsodeKStep2 = 30;
       },
       SedEqCalculate2StepIsodesmic,
       [](CExperiment* xp) {
         ihomoassocn = 2;
         HomoAssocKa = 6;
         SedEqCalculateHomoAssoc(xp);
       }},
      {"all A incompetent: A and B are two ideal species", [] { IncompetentFractA = 1; },
       SedEqCalculateABC,
       [](CExperiment* xp) {
         // The two calls add to the same fit. Their molar amounts repeat the totals in
         // MakeExperiment and must change with them.
         SedEqCalculate(xp, Buoyant(xp, AssocMassA), Loading(xp, 1e-6, kExt[0]));
         SedEqCalculate(xp, Buoyant(xp, AssocMassB), Loading(xp, 1.7e-6, kExt[1]));
       }},
      {"an incompetent 20 % of stoichiometry 2 holds 20 % of the total",
       [] {
         ihomoassocn = 2;
         HomoAssocKa = -30;
         IncompetentFractA = 0.2f;
         ihomoassocincompn = 2;
       },
       SedEqCalculateHomoAssoc,
       [](CExperiment* xp) {
         SedEqCalculate(xp, Buoyant(xp, AssocMassA), Loading(xp, 0.8e-6, kExt[0]));
         // Twice the mass, but the loading stays in monomer units: 0.1e-6 M of dimer at 2 · 41000
         // gives the same signal as 0.2e-6 M at 41000.
         SedEqCalculate(xp, 2 * Buoyant(xp, AssocMassA), Loading(xp, 0.2e-6, kExt[0]));
       }},
      {"isodesmic: an incompetent 20 % of stoichiometry 2 holds 20 % of the total",
       [] {
         IsodeFirstStepN = 2;
         IsodeAddN = 1;
         logIsodeKStep1 = -30;
         logIsodeKStep2 = 0;
         IncompetentFractA = 0.2f;
         ihomoassocincompn = 2;
       },
       SedEqCalculate2StepIsodesmic,
       [](CExperiment* xp) {
         SedEqCalculate(xp, Buoyant(xp, AssocMassA), Loading(xp, 0.8e-6, kExt[0]));
         SedEqCalculate(xp, 2 * Buoyant(xp, AssocMassA), Loading(xp, 0.2e-6, kExt[0]));
       }},
  };
  // The testing extinctions, at the sums they propose, change nothing.
  const auto testing = [](Profile p, std::function<void()> proposals) {
    // Captured by value because the wrapper outlives this call's parameters.
    return Profile([p, proposals](CExperiment* xp) {
      proposals();
      SRTESTING = true;
      p(xp);
    });
  };
  const auto hetero = [] {
    // 64000, 87000 and 110000, the sums for complexes with one, two and three B.
    testExt1 = kExt[0] + kExt[1];
    testExt2 = kExt[0] + 2 * kExt[1];
    testExt3 = kExt[0] + 3 * kExt[1];
  };
  for (Profile p : {Profile(SedEqCalculateABC), Profile(SedEqCalculateABC2Site),
                    Profile(SedEqCalculateABTrimer)})
    t.push_back({"testing extinctions, hetero", [] {}, testing(p, hetero), p});
  t.push_back({"testing extinctions, 1-2-4",
               [] { Vary148SecondStepDiff = 1; },
               testing(SedEqCalculateHomoAssocMoDiTe,
                       [] {
                         testExt1 = 2 * kExt[0];
                         testExt2 = 4 * kExt[0];
                       }),
               SedEqCalculateHomoAssocMoDiTe});
  return t;
}

TEST_F(SedEqReductionsTest, ProfilesReduceToTheSmallerModel) {
  for (const Reduction& row : Table())
    for (bool conserve : {true, false}) {
      SCOPED_TRACE(row.name + (conserve ? " (mass conservation)" : " (local)"));
      // The incompetent and single-species rows only hold under mass conservation.
      const bool needsConservation = row.name.find("incompetent") != std::string::npos ||
                                     row.name.find("one species") != std::string::npos;
      // The filter goes by words in the row's name, so renaming a row can change whether it runs
      // without conservation.
      if (needsConservation && !conserve) continue;
      std::vector<std::vector<float>> fits[2];
      for (int which = 0; which < 2; ++which) {
        testing_support::ResetAllState();
        sedeq_test::SetComponentMasses();
        sedeq_test::Members()[0].setup(6.0);
        bAutoVaryConc = false;
        bSedEqMassConservation = conserve;
        // Must follow the base set-up, whose values it overrides.
        row.setup();
        auto xp = MakeExperiment(row.totalC);
        for (int s = 1; s <= 3; ++s) {
          (*xp)->ppMultiLocalConcentrations[s][1] = 0.4e-6f * s;
          (*xp)->ppMultiLocalConcentrations[s][2] = 0.9e-6f;
          (*xp)->ppMultiLocalConcentrations[s][3] = row.totalC;
        }
        (which == 0 ? row.full : row.reduced)(xp->get());
        for (int s = 1; s <= 3; ++s) fits[which].push_back(xp->Fit(s));
      }
      for (int s = 0; s < 3; ++s)
        for (size_t i = 0; i < fits[0][s].size(); ++i)
          EXPECT_NEAR(fits[0][s][i], fits[1][s][i], 1e-6 * std::fabs(fits[1][s][i]))
              << "scan " << s + 1 << " point " << i;
    }
}

TEST_F(SedEqReductionsTest, EqualIndependentSitesGiveEqualSingleComplexes) {
  sedeq_test::SetComponentMasses();
  sedeq_test::Members()[0].setup(6.0);
  logHetKab2Kab = 0;
  logCoopAB12 = 0;
  bAutoVaryConc = false;
  bVisualizeFreeComplex = true;
  bSedEqMassConservation = true;
  auto xp = MakeExperiment(0);
  xp->MakeVisualization(9);
  std::vector<float> rows[2];
  // Member pointers let the loop switch on one complex at a time, so each row holds a single term.
  bool CExperiment::*flags[2] = {&CExperiment::VisualizeAB, &CExperiment::VisualizeBA};
  for (int k = 0; k < 2; ++k) {
    (*xp)->VisualizeAB = (*xp)->VisualizeBA = false;
    (*xp).get()->*flags[k] = true;
    SedEqCalculateABC2Site_indep(xp->get());
    rows[k] = xp->VisualizationRow(2);
  }
  for (int j = 0; j < 9; ++j) EXPECT_FLOAT_EQ(rows[0][j], rows[1][j]);
  // Guards against two all-zero rows, which would also compare equal.
  EXPECT_GT(rows[0][8], 0.0f);

  // Without mass conservation BAB = K²·A·B² from the scan's free A and B.
  bSedEqMassConservation = false;
  (*xp)->ppMultiLocalConcentrations[2][1] = 0.3e-6f;
  (*xp)->ppMultiLocalConcentrations[2][2] = 0.5e-6f;
  (*xp)->VisualizeAB = (*xp)->VisualizeBA = false;
  (*xp)->VisualizeBAB = true;
  SedEqCalculateABC2Site_indep(xp->get());
  const long double K = std::pow(10.0L, (long double)logHetKa);
  // With K = 1e6 this is 1e12 · 0.3e-6 · (0.5e-6)² = 7.5e-8 M; times 87000 · 1.2 · 0.9 the
  // expected signal is about 0.00705.
  const long double bab = K * K * 0.3e-6f * (long double)0.5e-6f * 0.5e-6f;
  // At the reference radius (the last visualisation radius, the bottom) the term is its amplitude.
  const long double want = bab * (kExt[0] + 2 * (long double)kExt[1]) * 1.2f * 0.9f;
  EXPECT_NEAR(xp->VisualizationRow(2)[8], want, 1e-6 * want);
}

}  // namespace
