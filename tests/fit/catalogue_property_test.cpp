// Properties of the fit parameter catalogue over every model command and a range of data sets,
// with nothing or everything floating and with or without links: the count agrees with the
// gather, the names are distinct, the randomisation and the derivative steps cover exactly the
// slots, a gather, scatter, gather round trip returns the vector, and every closed bound of a
// slot's domain (what Marquardt-Levenberg keeps its steps inside) is where the scatter clamps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "distribution/state.h"
#include "fit/concentration_scale.h"
#include "fit/fit_problem.h"
#include "fit/parameter_catalogue.h"
#include "fit/simplex_randomisation.h"
#include "itc/state.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "catalogue_fixture.h"

namespace catalogue_test {
namespace {

struct DataSet {
  const char* name;
  std::vector<XpSpec> experiments;
};

const DataSet kDataSets[] = {
    {"velocity", {{SEDVELOCITY, ABSORBANCE, 5}}},
    {"two-file equilibrium", {{SEDEQUILIBRIUM, ABSORBANCE, 2}}},
    {"multi-speed", {{MULTISEDEQ, INTERFERENCE, 3}}},
    {"titration", {{ITC, TITRATION, 1}}},
    {"sw isotherm", {{ISOTHERM, SWISOTHERMDATA, 1}}},
    {"light scattering", {{DLS, AUTOCORRELATIONFCT, 3}}},
    {"anisotropy with fluorescence",
     {{ANISOTROPY, ANISOTROPISOTHERM, 1}, {FLUORESCENCEBIND, FLUORQUENCHISOTHERM, 1}}},
    {"velocity with titration", {{SEDVELOCITY, INTERFERENCE, 4}, {ITC, TITRATION, 1}}},
};

class CataloguePropertyTest : public CatalogueTest {
 protected:
  // The start of every case: species and hybrid lists filled, a fluorophore set of two.
  void Prepare() {
    Fresh();
    for (int c = 1; c <= NMAXCOMPONENTS; ++c) {
      piComponentExist[c] = 1;
      pfConcentration[c] = 0.1f * c;
      pfDiffCoeff[c] = 20000.0f * c;
      pfSed[c] = 2.0f * c;
    }
    pfConcentration[4] = 0.05f;  // fractions 2..4 leave room: the mass balance changes nothing
    nMCDspecies1 = 5;
    for (int s = 1; s <= 3; ++s) {
      MCDSpecExistArray[s] = 1;
      MCDglobM[s] = 10000.0f * s;
      MCDglobS[s] = 3.0f * s;
    }
    bWithNonPartiSpec = bUseVBAR20alt = bIsoConcCorrectionUsed = true;
    pFLUOROPHORES = fluorophores_ = new CAllFluorophores();  // the lamm state's reset frees it
    fluorophores_->Allocate(2);
    for (int i = 1; i <= 2; ++i) {
      fluorophores_->IsActive[static_cast<size_t>(i)] = true;
      fluorophores_->pFLO[static_cast<size_t>(i)].pRateConstantsOn[1] = 0.2f * i;
    }
  }
  void SetUp() override {
    CatalogueTest::SetUp();
    Prepare();
  }

  void FloatAll() {
    FloatEverything();
    bIsoConcCorrectionFitA = bIsoConcCorrectionFitB = bIsoConcCorrectionFitC = true;
    VaryGlobalITCCellConcCorrection = VaryGlobalITCSyringConcCorrection = 1;
    for (int s = 1; s <= 3; ++s) MCDfitM[s] = MCDfitS[s] = 1;
    bFitChromo1WL1 = bFitChromo2WL3 = bFitChromo3WL2 = true;
    for (int i = 1; i <= 2; ++i)
      fluorophores_->pFLO[static_cast<size_t>(i)].bFitRateConstants = true;
    fluorophores_->bFitLaserConeDiameter = true;
    for (int e = 1; e <= iMaxExp; ++e) {
      CExperiment* x = ppAllExperiments[e];
      if (!x) continue;
      x->blocalVaryMeniscus = x->blocalVaryBottom = true;
      x->bVaryExtinctionCoeffA = x->bVaryExtinctionCoeffB = x->bVaryExtinctionCoeffC = true;
      x->bFitDLSCoherenceAreas = x->VaryITCBaseline = true;
      x->VarydeltaHapplocal = x->FitITCBaselineSlope = 1;
      x->bITCLocalIncompA = x->bITCLocalIncompB = x->bITCLocalIncompC = true;
      x->FitITCLocalIncompA = x->FitITCLocalIncompB = x->FitITCLocalIncompC = 1;
      x->bFitITCCellConcCorrLocal = x->bFitITCSyringConcCorrLocal = true;
      for (int j = 1; x->piFitSpectralChanges && j <= NMAXSpectralChanges; ++j)
        x->piFitSpectralChanges[j] = 1;
    }
  }

  // Slot 2 takes every linked quantity from slot 1.
  static void LinkSecondToFirst() {
    for (std::vector<int>* v : {&iLINKCONCSA, &iLINKCONCSB, &iLINKCONCSC, &iLINKMENBOTS,
                                &iLINKEXTCOEFFA, &iLINKEXTCOEFFB, &iLINKEXTCOEFFC})
      (*v)[2] = 1;
    for (int j = 1; j <= NMAXSpectralChanges; ++j)
      ppiLINKSPECCHANGES[2][static_cast<size_t>(j)] = 1;
  }

  // The properties in the current state.
  void CheckProperties() {
    const int n = Count();
    std::vector<float> v(static_cast<size_t>(n) + 1, 0.0f);
    EXPECT_EQ(SimValuesToOptiPars(n, v.data()), n);

    const std::vector<std::string> names = Names();
    ASSERT_EQ(static_cast<int>(names.size()), n);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& s : names) EXPECT_FALSE(s.empty());

    // Randomisation and derivative steps write exactly columns 1..n.
    constexpr float kUnwritten = std::numeric_limits<float>::quiet_NaN();
    float** p = matrix(1, 3, 1, n + 1);
    for (int j = 1; j <= n + 1; ++j) {
      p[1][j] = j <= n ? v[static_cast<size_t>(j)] : 0.0f;
      p[2][j] = p[3][j] = kUnwritten;
    }
    RandomizePoints(3, p);
    for (int j = 1; j <= n; ++j) EXPECT_FALSE(std::isnan(p[2][j]) || std::isnan(p[3][j])) << j;
    EXPECT_TRUE(std::isnan(p[2][n + 1]) && std::isnan(p[3][n + 1]));
    free_matrix(p, 1, 3, 1, n + 1);
    std::vector<double> mult(static_cast<size_t>(n) + 2, -1.0);
    CatalogueStepMultipliers(n, mult.data());
    for (int k = 1; k <= n; ++k) {
      const double m = mult[static_cast<size_t>(k)];
      EXPECT_TRUE(m == 5 || m == 10 || m == 50 || m == 100) << names[static_cast<size_t>(k - 1)];
    }
    EXPECT_EQ(mult[static_cast<size_t>(n) + 1], -1.0);

    // Gather, scatter, gather: in-range values come back, and the scatter leaves the vector.
    std::vector<float> written = v;
    OptiParsToSimValues(written.data());
    EXPECT_EQ(written, v);
    EXPECT_EQ(Gathered(), v);

    // Each closed bound of a slot's domain is what the scatter makes of a value beyond it.
    std::vector<ParameterDomain> domains(static_cast<size_t>(n) + 1);
    CatalogueDomains(n, domains.data());
    for (int k = 1; k <= n; ++k) {
      const ParameterDomain& d = domains[static_cast<size_t>(k)];
      const std::pair<double, double> ends[] = {{d.lowerOpen ? NAN : d.lower, -1},
                                                {d.upperOpen ? NAN : d.upper, 1}};
      for (const auto& [bound, side] : ends) {
        if (!std::isfinite(bound)) continue;
        std::vector<float> beyond = v;
        beyond[static_cast<size_t>(k)] = static_cast<float>(bound + side * (1 + std::fabs(bound)));
        OptiParsToSimValues(beyond.data());
        EXPECT_NEAR(Gathered()[static_cast<size_t>(k)], bound, 1e-6 * (1 + std::fabs(bound)))
            << names[static_cast<size_t>(k - 1)] << (side < 0 ? " below " : " above ") << bound;
        std::vector<float> back = v;
        OptiParsToSimValues(back.data());
      }
    }

    // The same with the concentrations scaled: back within rounding.
    SimplexScaleConcs(true);
    std::vector<float> scaled = Gathered();
    OptiParsToSimValues(scaled.data());
    const std::vector<float> again = Gathered();
    SimplexScaleConcs(false);
    ASSERT_EQ(again.size(), scaled.size());
    for (size_t k = 1; k < scaled.size(); ++k)
      EXPECT_NEAR(again[k], scaled[k], 1e-6 * std::fabs(scaled[k])) << names[k - 1];
    const std::vector<float> unscaled = Gathered();
    for (size_t k = 1; k < v.size(); ++k)
      EXPECT_NEAR(unscaled[k], v[k], 2e-6 * std::fabs(v[k])) << names[k - 1];
  }

  CAllFluorophores* fluorophores_ = nullptr;
};

TEST_F(CataloguePropertyTest, EveryModelAndDataSet) {
  for (const DataSet& set : kDataSets) {
    for (const ModelCommand& model : ModelCommands()) {
      for (bool everything : {false, true}) {
        for (bool linked : {false, true}) {
          SCOPED_TRACE(std::string(set.name) + " / model command " + std::to_string(model.id) +
                       (everything ? " / all floating" : " / nothing floating") +
                       (linked ? " / linked" : ""));
          Prepare();
          Select(TheGlobalModelState().*model.flag);
          int e = 1;
          for (const XpSpec& spec : set.experiments) Add(e++, spec);
          Add(e, set.experiments.front());  // a second of the first kind for the links
          if (everything) FloatAll();
          if (linked) LinkSecondToFirst();
          CheckProperties();
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST_F(CataloguePropertyTest, NothingFloatingTakesNoSlot) {
  Select(bSpeciesAnalysis);
  for (int c = 1; c <= NMAXCOMPONENTS; ++c) piVaryDiffCoeff[c] = piVarySed[c] = piVaryConc[c] = 0;
  Add(1, {SEDVELOCITY, ABSORBANCE, 5});
  EXPECT_EQ(Count(), 0);
  OptiParsToSimValues(nullptr);  // a null vector changes nothing
  EXPECT_EQ(Count(), 0);
}

}  // namespace
}  // namespace catalogue_test
