// The two-step isodesmic model: its series and monomer search, oligomer s and D, texts, the
// equilibrium profile against the closed forms of the plain isodesmic case (n = 2, m = 1, equal
// steps), and the weight-average isotherms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "evaluation/state.h"
#include "experiment/ragged_arrays.h"
#include "fit/state.h"
#include "isotherm/state.h"
#include "massaction/isodesmic.h"
#include "massaction/sedeq_profiles.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "sedeq_experiment.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using sedeq_test::EqExperiment;
using sedeq_test::ScanSpec;
using sedeq_test::Sigma;

class IsodesmicTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    bAutoVaryConc = false;
    Plain(5);
  }
  // n = 2, m = 1 with both steps log K.
  static void Plain(float logK) {
    IsodeFirstStepN = 2;
    IsodeAddN = 1;
    logIsodeKStep1 = logK;
    logIsodeKStep2 = 0;
  }
};

TEST_F(IsodesmicTest, SeriesAndMonomerSearch) {
  EXPECT_NEAR(IsodesC1ToCtot(5e-6), 2e-5, 1e-15);
  EXPECT_NEAR(IsodesCtotToC1(2e-5), 5e-6, 5e-6 * 1e-6);
  EXPECT_EQ(IsodesC1ToCtot(0), 0.0);
  EXPECT_EQ(IsodesCtotToC1(-1e-6), 0.0);
  // n = 3, m = 2 by the series itself.
  IsodeFirstStepN = 3;
  IsodeAddN = 2;
  logIsodeKStep1 = 10;
  logIsodeKStep2 = 10.5f;
  const double c1 = 3e-6;
  long double want = c1, c = 1e10L * c1 * c1 * c1;
  for (int size = 3; c * size > 1e-30L; size += 2, c *= std::pow(10.0L, 10.5L) * c1 * c1)
    want += size * c;
  // The series stops where the next oligomer's molar concentration falls below 1e-8 of the
  // total, unweighted by its size.
  EXPECT_NEAR(IsodesC1ToCtot(c1), want, 1e-6 * want);
  EXPECT_NEAR(IsodesCtotToC1((double)want), c1, 1e-6 * c1);
  // n = m = 2: KD1 = 1e-5 M, KD2 = 1e-4 M, KA2 = KA1/KD2.
  IsodeAddN = 2;
  IsodeFirstStepN = 2;
  logIsodeKStep1 = 5;
  logIsodeKStep2 = 1;
  IsodeSetBindingConstants();
  EXPECT_NEAR(tmpIsoKD1, 1e-5, 1e-18);
  EXPECT_NEAR(tmpIsoKD2, 1e-4, 1e-17);
  EXPECT_NEAR(tmpIsoKA2, 1e9, 1e-3);
  // A first oligomer below 2 leaves the monomer alone.
  IsodeFirstStepN = 1;
  EXPECT_EQ(IsodesC1ToCtot(3e-6), 3e-6);
  EXPECT_EQ(IsodesCtotToC1(3e-6), 3e-6);
  EXPECT_EQ(IsodesSpeciesListLength(1e-3), 1);
}

TEST_F(IsodesmicTest, SpeciesConcentrationsAndListLengths) {
  float conc[11];
  IsodesPartialProtomerConcs(2e-5f, 10, conc);
  EXPECT_NEAR(conc[1], 5e-6, 1e-11);
  EXPECT_NEAR(conc[2], 2 * 1e5 * 25e-12, 1e-11);
  double sum = 0;
  for (int k = 1; k <= 10; ++k) sum += conc[k];
  EXPECT_NEAR(sum, 2e-5, 2e-5 * 1e-3 + 2e-5 * std::pow(0.5, 10) * 12);
  // The list holds the monomer, the n-mer and every oligomer the series counted, also when it
  // counted none or one (n = 3, m = 2 is summed by the series, which counts).
  IsodeFirstStepN = 3;
  IsodeAddN = 2;
  logIsodeKStep1 = 10;
  logIsodeKStep2 = 10.5f;
  std::set<int> counts;
  for (double c1 = 1e-12; c1 < 3e-6; c1 *= 1.3) {
    IsodesC1ToCtot(c1);
    const int count = IsodesNeedTerms;
    counts.insert(count);
    EXPECT_EQ(IsodesSpeciesListLength(c1), std::max(2 * count, count + 2)) << c1;
  }
  EXPECT_TRUE(counts.count(0) && counts.count(1) && counts.count(3));
}

TEST_F(IsodesmicTest, OligomerSedimentationAndDiffusion) {
  SimIsodeSedcoeff1 = 1.0f;
  SimIsodeSedcoeff2 = 2.0f;
  EXPECT_NEAR(IsodesGetOligomerSedcoeff(4), 3.17479, 5e-6);
  EXPECT_EQ(IsodesGetOligomerSedcoeff(2), 2.0);
  EXPECT_NEAR(IsodesGetOligomerDiffcoeff(1, 10000), 2.43739, 5e-6);
  EXPECT_EQ(IsodesGetOligomerDiffcoeff(0, 10000), 0.0);
  // The series with every value passed in: beyond the limit, at zero, and dilute (the monomer).
  EXPECT_EQ(IsodesCtotFromC1(2e-5, 2, 1, 1, 2, 0.66666f, 10000, 5, 0), 1e10);
  EXPECT_EQ(IsodesSWFromC1(0, 2, 1, 1, 2, 0.66666f, 10000, 5, 0), 0.0);
  EXPECT_NEAR(IsodesSWFromC1(1e-14, 2, 1, 1, 2, 0.66666f, 10000, 5, 0), 1.0, 1e-6);
  EXPECT_NEAR(IsodesDgradFromC1(1e-14, 2, 1, 1, 2, 0.66666f, 10000, 5, 0), 2.43739, 5e-6);
  // Plain isodesmic: s_w = Σ s_k k² c1 x^(k−1) / Σ k c1 x^(k−1), x = K·c1.
  const double x = 0.3;
  long double num = 0, den = 0;
  for (int k = 1; k < 400; ++k) {
    const long double s = k == 1 ? 1.0L : 2.0L * std::pow(k / 2.0L, (long double)0.66666f);
    num += s * k * std::pow((long double)x, k - 1);
    den += k * std::pow((long double)x, k - 1);
  }
  // (relative cut-off 1e-6 of the molar concentration, unweighted by size and s)
  EXPECT_NEAR(IsodesSWFromC1(x * 1e-5, 2, 1, 1, 2, 0.66666f, 10000, 5, 0), num / den,
              1e-4 * num / den);
}

TEST_F(IsodesmicTest, RootSearchMessagesOncePerCommandAndRun) {
  double (*unbracketed)(double) = [](double v) { return v + 1.0; };
  Isodeszbrenthiprec(unbracketed, 0, 1, 1e-12);
  Isodeszbrenthiprec(unbracketed, 0, 1, 1e-12);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
  ResetMassActionWarnings();  // the next command
  Isodeszbrenthiprec(unbracketed, 0, 1, 1e-12);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 2u);
  // A step that never converges exhausts the iterations; its message is shown once per run.
  double (*step)(double) = [](double v) { return v < 0.3 ? -1.0 : 1.0; };
  ui().ClearLog();
  Isodeszbrenthiprec(step, 0, 1, 0);
  ResetMassActionWarnings();
  Isodeszbrenthiprec(step, 0, 1, 0);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text,
            "Maximum number of iterations exceeded in zbrenthiprec");
}

TEST_F(IsodesmicTest, ReportAndDisplayTexts) {
  std::string report;
  GetIsodesmicInfoThermoText(report);
  EXPECT_EQ(report,
            "step 1: 1 - 2 oligomerization, then isodesmic addition of 1\n"
            "first step Ka12 = 1.000e+05 M^-1, (Kd12 = 1.000e-05 M)\t deltaG12 = -6.707 kcal/Mol\n"
            "isodesmic: Kiso = 1.000e+05 M^-1 (Kdiso = 1.000e-05 M),\t deltaGiso = -6.707 kcal/Mol\n");
  std::string D, S;
  IsodesMakeKdandMDisplayInfo(D, S);
  EXPECT_EQ(D, "n = 2, log10(Ka1n) = 5.000, iso increment m = 1, log10(Kdiso/Kd1n) = 0.000 "
               "[Kd1n = 10.000 uM, Kdiso = 10.000 uM]");
  EXPECT_EQ(S, "M(1) = 30000");
  // m = n: the isodesmic step is one n-mer added with 1/KD2.
  IsodeAddN = 2;
  logIsodeKStep2 = 1;
  report.clear();
  GetIsodesmicInfoThermoText(report);
  EXPECT_NE(report.find("isodesmic: Kiso = 1.000e+04 M^-1 (Kdiso = 1.000e-04 M),\t deltaGiso = "
                        "-5.366 kcal/Mol\n"),
            std::string::npos);
  // m ≠ n: no dissociation constant of the step.
  IsodeAddN = 3;
  logIsodeKStep2 = 12;
  bWithEqNonIdeality = bNonidealSelfAssoc = true;
  EqSecondVirialB = 1.5f;
  bXpContainSVEL = true;
  report.clear();
  GetIsodesmicInfoThermoText(report);
  EXPECT_NE(report.find("isodesmic constants indistinguishable from oligomer formation 1-3: total "
                        "K13*Kiso = 1.000e+12 M^-1,\t deltaG13 + deltaGiso = -16.097 kcal/Mol\n"),
            std::string::npos);
  IsodesMakeKdandMDisplayInfo(D, S);
  EXPECT_EQ(D, "n = 2, log10(Ka1n) = 5.000, iso increment m = 3, log10(Ki*K1m) = 12.000, "
               "B [ml/g] = 1.50, log10(ks) = -2.046");
  EXPECT_EQ(S, "M(1) = 30000, s(1) = 1.00, s(2) = 2.00, exponent = 0.667");
  bWithEqNonIdeality = false;
  IsodesMakeKdandMDisplayInfo(D, S);
  EXPECT_EQ(D, "n = 2, log10(Ka1n) = 5.000, iso increment m = 3, log10(Ki*K1m) = 12.000, "
               "log10(ks) = -2.046 [Kd1n = 10.000 uM, Kdiso = 0.000 uM]");
}

// ---- The equilibrium profile ----

struct PlainColumn {
  long double K, a, r0sq;  // a = MbA·σ
  // Monomer units at r² for the reference monomer c1.
  long double Total(long double c1, long double rsq) const {
    const long double u = c1 * std::exp(a * (rsq - r0sq));
    return u / ((1 - K * u) * (1 - K * u));
  }
  // The r-weighted mean between m and b of the profile of c1.
  long double Mean(long double c1, long double m, long double b) const {
    const long double um = c1 * std::exp(a * (m * m - r0sq)), ub = c1 * std::exp(a * (b * b - r0sq));
    return (1 / (1 - K * ub) - 1 / (1 - K * um)) / (a * K * (b * b - m * m));
  }
  // The reference monomer whose mean is total (bisection on y = K·c1 at the bottom).
  long double Monomer(long double total, long double m, long double b) const {
    long double lo = 0, hi = 1 / K / std::exp(a * (b * b - r0sq));
    for (int i = 0; i < 300; ++i) {
      const long double mid = (lo + hi) / 2;
      (Mean(mid, m, b) < total ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  }
};

// A profile experiment of this test: VBAR 0.73 and density 1 make MbA 0.27 × AssocMassA.
void Prepare(EqExperiment& xp) {
  xp->VBAR = 0.73f;
  xp->fBufferDensity = 1.0f;
  xp->xExtinctionCoeffA = 1.0f;
  AssocMassA = 10000;
}

long double MbA() { return (1.0L - (long double)0.73f) * 10000; }

TEST_F(IsodesmicTest, ProfileFromTheScansMonomer) {
  EqExperiment xp({{30000}, {30000}, {30000}, {30000}}, 25, 6.5f, 7.2f);
  Prepare(xp);
  const float c1ref[] = {1e-12f, 1e-7f, 5e-6f, 0.9e-5f};
  for (int s = 1; s <= 4; ++s) xp->ppMultiLocalConcentrations[s][1] = c1ref[s - 1];
  SedEqCalculate2StepIsodesmic(xp.get());
  const PlainColumn col{1e5L, MbA() * Sigma(30000, 20), (long double)7.2f * 7.2f};
  for (int s = 1; s <= 4; ++s) {
    const std::vector<float> r = xp.Radii(s), fit = xp.Fit(s);
    for (size_t i = 0; i < r.size(); ++i) {
      const long double want = col.Total(c1ref[s - 1], (long double)r[i] * r[i]);
      EXPECT_NEAR(fit[i], want, 1e-6 * want) << "scan " << s << " radius " << r[i];
    }
    EXPECT_EQ(xp->ppMultiLocalConcentrations[s][1], c1ref[s - 1]);  // nothing written back
  }
}

TEST_F(IsodesmicTest, ProfileWithMassConservationMeetsTheClosedForm) {
  // 30000 rpm, 6.5–7.2 cm, MbA 2700, total 1e-5 M (values from an independent program).
  bSedEqMassConservation = true;
  bMCForIsotherm = true;  // left set by someone: the profile averages over the cell all the same
  EqExperiment xp({{30000}}, 2, 6.5f, 7.2f);
  Prepare(xp);
  xp.SetRadii(1, {6.5f, 7.2f});
  for (int i = 1; i <= 2; ++i) xp->ppAFit[1][i] = 1e-4f;  // the profile adds to the fit
  xp->pLocalConcentrations[1] = 1e-5f;
  SedEqCalculate2StepIsodesmic(xp.get());
  EXPECT_NEAR(xp->ppMultiLocalConcentrations[1][1], 8.3991876e-6, 8.4e-6 * 1e-6);
  EXPECT_NEAR(xp.Fit(1)[1] - 1e-4f, 3.2776032e-4, 3.28e-4 * 2e-6);

  // Across constants, totals, speeds and stretch, against the closed form of the mean.
  for (float logK : {4.0f, 5.0f, 6.0f})
    for (float total : {1e-7f, 1e-6f, 1e-5f}) {
      SCOPED_TRACE("log K " + std::to_string(logK) + " total " + std::to_string(total));
      Plain(logK);
      const std::vector<ScanSpec> scans = {{8000, 20, 0}, {14000, 4, 0.003f}, {20000, 20, 0.006f}};
      EqExperiment tab(scans, 20);
      Prepare(tab);
      tab->pLocalConcentrations[1] = total;
      SedEqCalculate2StepIsodesmic(tab.get());
      for (int s = 1; s <= 3; ++s) {
        const ScanSpec& sc = scans[s - 1];
        const long double m = (long double)6.8f + sc.stretch, b = (long double)7.2f + sc.stretch;
        const PlainColumn col{std::pow(10.0L, (long double)logK), MbA() * Sigma(sc.rpm, sc.tempC),
                              (long double)7.2f * 7.2f};
        const long double c1 = col.Monomer(total, m, b);
        EXPECT_NEAR(tab->ppMultiLocalConcentrations[s][1], c1, 1e-6 * c1);
        const std::vector<float> r = tab.Radii(s), fit = tab.Fit(s);
        for (size_t i = 0; i < r.size(); ++i) {
          const long double want = col.Total(c1, (long double)r[i] * r[i]);
          EXPECT_NEAR(fit[i], want, 1e-6 * want) << "scan " << s << " radius " << r[i];
        }
      }
    }
}

TEST_F(IsodesmicTest, VisualizedSpeciesSumToTheProfile) {
  bVisualizeFreeComplex = true;
  EqExperiment xp({{30000}}, 2, 6.5f, 7.2f);
  Prepare(xp);
  xp->ppMultiLocalConcentrations[1][1] = 6e-6f;
  xp.MakeVisualization(11);
  std::vector<float> rows[3];
  bool CExperiment::*flags[3] = {&CExperiment::VisualizeA, &CExperiment::VisualizeAA,
                                 &CExperiment::VisualizeAAAA};
  for (int k = 0; k < 3; ++k) {
    xp->VisualizeA = xp->VisualizeAA = xp->VisualizeAAAA = false;
    xp.get()->*flags[k] = true;
    SedEqCalculate2StepIsodesmic(xp.get());
    rows[k] = xp.VisualizationRow(1);
  }
  const PlainColumn col{1e5L, MbA() * Sigma(30000, 20), (long double)7.2f * 7.2f};
  for (int j = 0; j < 11; ++j) {
    const long double rsq = (long double)xp->ppRVisualize[1][j + 1] * xp->ppRVisualize[1][j + 1];
    const long double u = 6e-6f * std::exp(col.a * (rsq - col.r0sq));
    EXPECT_NEAR(rows[0][j], u, 1e-6 * u);
    EXPECT_NEAR(rows[1][j], 2 * 1e5L * u * u, 1e-6 * 2e5 * u * u);
    const long double total = col.Total(6e-6f, rsq);
    EXPECT_NEAR(rows[0][j] + rows[1][j] + rows[2][j], total, 1e-6 * total);
  }
}

// ---- Isotherms ----

// An isotherm experiment: one data set of the given totals and its smooth curve.
struct IsothermExperiment {
  CExperiment xp;
  explicit IsothermExperiment(const std::vector<float>& totals) {
    using namespace experiment_storage;
    const int n = static_cast<int>(totals.size());
    xp.ExperimentType = ISOTHERM;
    xp.DataType = MWISOTHERMDATA;
    xp.NFILES = 1;
    xp.NDAT = ivector(1, 1);
    xp.NDAT[1] = n;
    xp.PrettyNDAT = ivector(1, 1);
    xp.PrettyNDAT[1] = n;
    xp.ppCAData = NewTable<float>(1);
    xp.ppAFit = NewTable<float>(1);
    xp.ppPrettyCAData = NewTable<float>(1);
    xp.ppPrettyFit = NewTable<float>(1);
    xp.ppCAData[1] = vector(1, n);
    xp.ppAFit[1] = vector(1, n);
    xp.ppPrettyCAData[1] = vector(1, n);
    xp.ppPrettyFit[1] = vector(1, n);
    for (int i = 1; i <= n; ++i) {
      xp.ppCAData[1][i] = xp.ppPrettyCAData[1][i] = totals[i - 1];
      xp.ppAFit[1][i] = xp.ppPrettyFit[1][i] = -1.0f;
    }
    xp.bBufferCorrectionsMade = true;  // conversion factors 1
  }
};

TEST_F(IsodesmicTest, MassIsotherm) {
  const std::vector<float> totals = {0.0f, 1e-7f, 3e-6f, 2e-5f, 1e-4f};
  IsothermExperiment iso(totals);
  MwIsothermCalculate2StepIsodesmic(&iso.xp);
  for (size_t i = 0; i < totals.size(); ++i) {
    // y/(1 − y)² = K·ctot for y = K·c1; M_w = M1·(1 + y)/(1 − y); M1 at zero total.
    const long double Kc = 1e5L * totals[i];
    const long double y = Kc == 0 ? 0 : (2 * Kc + 1 - std::sqrt(4 * Kc + 1)) / (2 * Kc);
    const long double want = 30000 * (1 + y) / (1 - y);
    // (the monomer search sums the series to 1e-8 of the total, unweighted by size)
    EXPECT_NEAR(iso.xp.ppAFit[1][i + 1], want, 1e-5 * want) << totals[i];
    EXPECT_EQ(iso.xp.ppPrettyFit[1][i + 1], iso.xp.ppAFit[1][i + 1]);
  }
  // During a fit the smooth curve is left; with partial populations nothing is computed.
  IsothermExperiment fit(totals);
  bInOptimization = true;
  MwIsothermCalculate2StepIsodesmic(&fit.xp);
  EXPECT_EQ(fit.xp.ppPrettyFit[1][3], -1.0f);
  EXPECT_NE(fit.xp.ppAFit[1][3], -1.0f);
  IsothermExperiment partial(totals);
  bPartialPop = true;
  MwIsothermCalculate2StepIsodesmic(&partial.xp);
  SwIsothermCalculate2StepIsodesmic(&partial.xp);
  EXPECT_EQ(partial.xp.ppAFit[1][3], -1.0f);
  // With an incompetent part of stoichiometry 2, zero total is its share of the mass.
  bPartialPop = false;
  IncompetentFractA = 0.3f;
  ihomoassocincompn = 2;
  MwIsothermCalculate2StepIsodesmic(&partial.xp);
  EXPECT_NEAR(partial.xp.ppAFit[1][1], 30000 * (0.7 + 0.3 * 2), 1e-2);
}

TEST_F(IsodesmicTest, SedimentationIsothermOfIncompetentMaterial) {
  IsothermExperiment iso({0.0f, 1e-6f, 1e-5f, 1e-4f});
  IncompetentFractA = 1;
  SimSedcoeff = 4.0;
  bNonidealSelfAssoc = true;
  logkcdepsmgml = -2;
  SwIsothermCalculate2StepIsodesmic(&iso.xp);
  const double ks = 0.01 * 30000;
  for (int i = 1; i <= 4; ++i) {
    const double c = iso.xp.ppCAData[1][i];
    EXPECT_NEAR(iso.xp.ppAFit[1][i], 4.0 / (1 + ks * c), 1e-6) << c;
  }
  // An experiment without an extinction coefficient keeps its isotherm.
  iso.xp.xExtinctionCoeffA = 0;
  SwIsothermCalculate2StepIsodesmic(&iso.xp);
  EXPECT_NEAR(iso.xp.ppAFit[1][4], 4.0 / (1 + ks * 1e-4), 1e-6);
}

}  // namespace
