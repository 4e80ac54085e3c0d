// Velocity fits under the concentration-dependent models through the program's fit path, at its
// default grid and step control: the data are independent reference scans (finite volumes with
// s(c), D(c), tests/fixtures/globalsolver/fit_scans.txt) plus Gaussian noise of 0.005, fitted by
// Marquardt-Levenberg from start values above and below the truth; every fitted parameter must
// lie within 3 standard errors (covariance report) of the truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "experiment/experiment.h"
#include "fit/chi_square.h"
#include "fit/covariance_report.h"
#include "fit/optimize.h"
#include "fit/parameter_names.h"
#include "fit/state.h"
#include "lamm/step_hold.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/hydrodynamics.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "evolution_rig.h"
#include "support/normal_deviates.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

constexpr int kFitScans = 40, kFitRadii = 61;  // every 600 s; every 0.02 cm from 6.0 to 7.2 cm
constexpr double kFitNoise = 0.005;

// A fitted parameter: its name in the fit, where its value lives, the truth.
struct Fitted {
  const char* name;
  float* value;
  float truth;
};

class ConcentrationDependentFitTest : public EvaluationTest {
 protected:
  // The experiment of the reference `tag` with noise, in water at 20 °C (the reference's s and
  // D are those at the run's conditions).
  void Experiment(const std::string& tag, float rpm = 25000, double interval = 600) {
    const auto ref = evolution_test::Reference("globalsolver/fit_scans.txt", tag, 0.02, kFitRadii);
    ASSERT_EQ(ref.size(), size_t(kFitScans + 1));
    ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, kFitScans, rpm, interval, kFitRadii);
    l.fitLeft = 6.05f;
    l.fitRight = 7.15f;
    testing_support::NormalDeviates noise(20261215);
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
    x_ = AddScanExperiment(1, l, [&](int f, int j) {
      return float(ref[size_t(f)][size_t(j - 1)] + kFitNoise * noise.Next());
    });
    x_->MAXMENISCUS = 6.01f;
    x_->MINBOTTOM = 7.19f;
    x_->fBufferViscosity = STANDARDVISCOSITY;
    x_->fBufferDensity = STANDARDDENSITY;
    x_->VBAR = VBAR20;
    x_->Pathlength = 1;
    x_->xExtinctionCoeffA = 2;
    x_->ExperimentalNoise = float(kFitNoise);
    x_->blocalAutoVaryBaseline = x_->blocalFitTimeIndepNoise = x_->blocalFitRINoise = false;
    CheckXpTypes();
    bMarquardLevenbergMin = true;
    bSimAnnealMin = false;
    bOptiTmpSave = false;
  }

  // Largest difference of the evaluation at the current parameters from the data (noise
  // included) over the fitted points.
  double LargestResidual() {
    RunAllActiveExperiments(nullptr, false);
    double e = 0;
    for (int f = 1; f <= x_->NFILES; ++f)
      for (int j = 1; j <= x_->NDAT[f]; ++j)
        if (x_->ppRData[f][j] >= 6.05f && x_->ppRData[f][j] <= 7.15f)
          e = std::max(e, double(std::fabs(x_->ppAFit[f][j] - x_->ppAData[f][j])));
    return e;
  }

  // The evaluation's scans over the fitted points, scan after scan.
  std::vector<double> Scans() {
    RunAllActiveExperiments(nullptr, false);
    std::vector<double> v;
    for (int f = 1; f <= x_->NFILES; ++f)
      for (int j = 1; j <= x_->NDAT[f]; ++j)
        if (x_->ppRData[f][j] >= 6.05f && x_->ppRData[f][j] <= 7.15f) v.push_back(x_->ppAFit[f][j]);
    return v;
  }

  int Slot(const std::string& name) {
    int slot = 0;
    std::string all;
    ForEachSlotName([&](int k, const char* n) {
      all += std::string(" '") + n + "'";
      if (name == n) slot = k;
    });
    EXPECT_GT(slot, 0) << name << " not among" << all;
    return slot;
  }

  // Fits from truth x factor for each parameter, then checks the fit quality and each
  // parameter against the truth within 3 standard errors.
  void FitFrom(const std::vector<Fitted>& params, const std::vector<float>& start) {
    for (size_t i = 0; i < params.size(); ++i) *params[i].value = start[i];
    EXPECT_TRUE(Optimize(nullptr));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    const double chi2 = CalculateReducedChiSquare();
    EXPECT_GE(chi2, 0.9);
    EXPECT_LE(chi2, 1.1);
    constexpr int kMax = 10;
    double** covariance = dmatrix(1, kMax, 1, kMax);
    int dim = kMax;
    ASSERT_TRUE(MLCovarianceMatrix(nullptr, covariance, &dim));
    EXPECT_EQ(dim, int(params.size()));
    for (const Fitted& p : params) {
      SCOPED_TRACE(p.name);
      const int k = Slot(p.name);
      if (k <= 0) continue;
      ASSERT_GT(covariance[k][k], 0);
      // The covariance is relative to the values at which it was taken.
      const double se = std::fabs(*p.value) * std::sqrt(covariance[k][k]);
      EXPECT_LE(std::fabs(*p.value - p.truth), 3 * se) << *p.value << " +- " << se;
    }
    free_dmatrix(covariance, 1, kMax, 1, kMax);
  }

  CExperiment* x_ = nullptr;
};

// s 4 and 6 S; M for D = 7e-7 cm²/s at 4 S; a molar log K of 0.3 with ε = 2 is 10^0.3 per
// unit of the signal; loading 0.5 of signal 1.
std::vector<Fitted> MonomerDimerTruth(CExperiment& x) {
  ClearModelFlags();
  bNonInteract = bSpeciesAnalysis = false;
  bMonoDimer = true;
  bSedEqMassConservation = true;
  logHetkoff = 3;  // instantaneous reaction
  VarySedMo = VarySedDi = VaryMassA = VarylogKaMoDi = VaryCtotHetA = 1;
  std::vector<Fitted> params = {{"s1", &SedCoeffMo, 4},
                                {"s2", &SedCoeffDi, 6},
                                {"molar mass A", &AssocMassA, SvedbergEqS20D20toM(4, 7)},
                                {"log10(Ka12)", &logKaMoDi, 0.3f},
                                {"ctot A (xp 1)", &x.pLocalConcentrations[1], 0.5f}};
  for (const Fitted& p : params) *p.value = p.truth;
  return params;
}

// s 5 S, D 6e-7 cm²/s, ks 10^-1.5 and kd 10^-2 per unit of the loading 1.
std::vector<Fitted> NonIdealTruth(CExperiment& x) {
  ClearModelFlags();
  bNonInteract = bSpeciesAnalysis = false;
  bNonIdealSedimentation = true;
  bRepulsiveCdep = true;
  VarykcdepSedcoeff = VarykcdepDiffcoeff = Varykcdeps = Varykcdepd = VarykcdepConcs = 1;
  std::vector<Fitted> params = {{"s", &kcdepSedcoeff, 5},
                                {"D", &kcdepDiffcoeff, 6},
                                {"ks", &kcdeps, -1.5f},
                                {"kd", &kcdepd, -2},
                                {"ctot (xp1)", &x.pLocalConcentrations[1], 1}};
  for (const Fitted& p : params) *p.value = p.truth;
  return params;
}

// The evaluation at the truth, at the default grid (500 nodes) and step control, against the
// noiseless reference over the fitted range (up to 0.05 cm from the bottom): within the data's
// noise (the 2e-3 of the evolution tests needs 1000 nodes; 500 give 4.4e-3 for the
// monomer-dimer system near the meniscus).
TEST_F(ConcentrationDependentFitTest, EvaluationAtTheTruthFollowsTheReference) {
  const struct {
    const char* tag;
    std::vector<Fitted> (*truth)(CExperiment&);
  } cases[] = {{"MDF", MonomerDimerTruth}, {"NHF", NonIdealTruth}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    Experiment(c.tag);
    c.truth(*x_);
    const auto ref = evolution_test::Reference("globalsolver/fit_scans.txt", c.tag, 0.02, kFitRadii);
    RunAllActiveExperiments(nullptr, false);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    double e = 0;
    for (int f = 1; f <= kFitScans; ++f)
      for (int j = 1; j <= kFitRadii; ++j)
        if (x_->ppRData[f][j] <= 7.15f)
          e = std::max(e, std::fabs(x_->ppAFit[f][j] - ref[size_t(f)][size_t(j - 1)]));
    EXPECT_LE(e, kFitNoise);
    EXPECT_GT(e, 0);  // the run wrote the scans
  }
}

// The loading is the model's own parameter (molar, ε = 2 here): the evaluation's amplitude
// solve of the default settings leaves it, so that a second run gives the same scans.
TEST_F(ConcentrationDependentFitTest, RunsKeepTheLoading) {
  Experiment("MDF");
  MonomerDimerTruth(*x_);
  ASSERT_TRUE(bAutoVaryConc);
  RunAllActiveExperiments(nullptr, false);
  EXPECT_EQ(x_->pLocalConcentrations[1], 0.5f);
  const std::vector<float> first(x_->ppAFit[20] + 1, x_->ppAFit[20] + kFitRadii + 1);
  RunAllActiveExperiments(nullptr, false);
  EXPECT_EQ(x_->pLocalConcentrations[1], 0.5f);
  EXPECT_EQ(std::vector<float>(x_->ppAFit[20] + 1, x_->ppAFit[20] + kFitRadii + 1), first);
}

// The fits hold the evolution's steps (globalsolver/held_evolution.h): without the hold the sum
// of squares jumped with the adaptive steps and Marquardt-Levenberg stalled ("not converged", or
// from above another valley for the monomer-dimer system).
TEST_F(ConcentrationDependentFitTest, MonomerDimerFromBothSides) {
  Experiment("MDF");
  const std::vector<Fitted> params = MonomerDimerTruth(*x_);
  const float M = params[2].truth;
  // The model at the truth lies within the noise of the data at the default grid.
  EXPECT_LT(LargestResidual(), 5 * kFitNoise);
  {
    SCOPED_TRACE("from above");
    FitFrom(params, {4.4f, 6.6f, 1.1f * M, 0.6f, 0.55f});
  }
  {
    SCOPED_TRACE("from below");
    FitFrom(params, {3.6f, 5.4f, 0.9f * M, 0.0f, 0.45f});
  }
}

TEST_F(ConcentrationDependentFitTest, NonIdealSpeciesFromBothSides) {
  Experiment("NHF");
  const std::vector<Fitted> params = NonIdealTruth(*x_);
  EXPECT_LT(LargestResidual(), 5 * kFitNoise);
  {
    SCOPED_TRACE("from above");
    FitFrom(params, {5.5f, 6.6f, -1.2f, -1.7f, 1.1f});
  }
  {
    SCOPED_TRACE("from below");
    FitFrom(params, {4.5f, 5.4f, -1.8f, -2.3f, 0.9f});
  }
}

// Within a fit's hold the scans are one smooth function of the parameters: along a line of s
// across a lattice cell edge (4.088 S) the second differences of the scans stay small against
// the first (the unheld runs jump by as much as a first difference), and a hold that reaches
// the last point first gives it bit for bit (a cell's steps do not depend on the order of the
// runs).
TEST_F(ConcentrationDependentFitTest, HeldRunsAreOneSmoothFunctionOfTheParameters) {
  const struct {
    const char* tag;
    std::vector<Fitted> (*truth)(CExperiment&);
    float* s;
  } cases[] = {{"MDF", MonomerDimerTruth, &SedCoeffMo}, {"NHF", NonIdealTruth, &kcdepSedcoeff}};
  const double edge = std::exp2(32.5 / 16);
  constexpr int kPoints = 13;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    Experiment(c.tag);
    c.truth(*x_);
    std::vector<std::vector<double>> F;
    {
      ScopedLammHold hold(true);
      for (int k = 0; k < kPoints; ++k) {
        *c.s = float(edge * (1 + (k - kPoints / 2) * 1e-3));
        F.push_back(Scans());
      }
    }
    double first = 0, second = 0;
    for (int k = 1; k + 1 < kPoints; ++k)
      for (size_t i = 0; i < F[size_t(k)].size(); ++i) {
        first = std::max(first, std::fabs(F[size_t(k) + 1][i] - F[size_t(k)][i]));
        second = std::max(second, std::fabs(F[size_t(k) + 1][i] - 2 * F[size_t(k)][i] +
                                            F[size_t(k) - 1][i]));
      }
    EXPECT_GT(first, 1e-4);
    EXPECT_LT(second, 0.1 * first);
    ScopedLammHold hold(true);
    EXPECT_EQ(Scans(), F.back());
  }
}

// At 50000 rpm the monomer's 4 S lie above the method threshold, so the evaluation runs the
// moving-grid evolution (data MDV: the MDF system at that speed, a scan every 300 s).
TEST_F(ConcentrationDependentFitTest, MonomerDimerOnTheMovingGridFromBothSides) {
  Experiment("MDV", 50000, 300);
  const std::vector<Fitted> params = MonomerDimerTruth(*x_);
  const float M = params[2].truth;
  EXPECT_LT(LargestResidual(), 5 * kFitNoise);
  EXPECT_TRUE(bMovingGrid);
  {
    SCOPED_TRACE("from above");
    FitFrom(params, {4.4f, 6.6f, 1.1f * M, 0.6f, 0.55f});
  }
  {
    SCOPED_TRACE("from below");
    FitFrom(params, {3.6f, 5.4f, 0.9f * M, 0.0f, 0.45f});
  }
}

}  // namespace
