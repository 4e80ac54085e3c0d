// The titration of analysis 3 (tests/analyses/3-titration), loaded as a user loads it and
// evaluated by ITCCalcABC: at the least-squares optimum that SciPy found offline the reduced
// chi-square is the one recorded with it, and the true parameters fit no better.
#include "analyses/analysis_data.h"
#include "itc/heat_calculators.h"
#include "model/state.h"

namespace {

using namespace analysis_data;

const char* const kAnalysis = "3-titration";

class AnalysisTitrationTest : public AnalysisDataTest {
 protected:
  // Reduced chi-square of the loaded titration for log Ka, ΔH, the incompetent fraction of A
  // and the offset: squared residuals over the noise variance, per injection.
  double ChiSquare(double logKa, double dH, double incompetentA, double offset) {
    CExperiment x;
    EXPECT_TRUE(Load(x, kAnalysis, "titration.DAT", ITC));
    x.ITCsyringconc = static_cast<float>(truth["syringe_conc"]);
    x.bITCLocalIncompA = true;
    x.ITCLocalIncompA = static_cast<float>(incompetentA);
    x.ITCBaseline = static_cast<float>(offset);
    logHetKa = static_cast<float>(logKa);
    HetEnthalpyAB = static_cast<float>(dH);
    ITCCalcABC(&x);
    double sum = 0;
    for (int i = 1; i <= x.NDAT[1]; ++i) {
      const double r = (x.ppAData[1][i] - x.ppAFit[1][i]) / truth["noise_sd"];
      sum += r * r;
    }
    return sum / x.NDAT[1];
  }
  Truth truth{kAnalysis};
};

TEST_F(AnalysisTitrationTest, OptimumReproducesItsChiSquare) {
  const double optimum = ChiSquare(truth["fit_logKa"], truth["fit_dH"],
                                   truth["fit_incompetent_A"], truth["fit_offset"]);
  EXPECT_NEAR(optimum, truth["fit_chi2"], 0.005);
  const double atTruth =
      ChiSquare(truth["logKa"], truth["dH"], truth["incompetent_A"], truth["offset"]);
  EXPECT_GT(atTruth, optimum);
  EXPECT_LT(atTruth, optimum + 0.5);
}

}  // namespace
