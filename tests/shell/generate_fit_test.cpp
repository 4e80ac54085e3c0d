// Generated experiments with noise fitted back, as a user would: Global Parameters started 20 %
// below and then 20 % above the generating values, Marquardt-Levenberg (as README advises), the
// global fit and the covariance report. Every generating value lies within 3 reported standard
// errors, and the experiment's rms deviation within 10 % of the noise it was made with. The
// series are long enough (500 points or more) that 10 % is three times the spread of an rms
// deviation of pure noise (1/sqrt(2N)).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analyses/analysis_runs.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "model/state.h"
#include "generate_fixture.h"

namespace {

namespace fs = std::filesystem;

// A global parameter floated in the fit: its name in the covariance report, its check box and
// edit in the model's Global Parameters dialog, and the value the data were generated with.
struct Floated {
  const char* report;
  int box;
  int edit;
  double truth;
};

class GenerateFitTest : public GenerateTest {
 protected:
  std::string Folder() const { return TEMPPATH + "simconfig1.velcaro/"; }

  // Fits the generated experiment (slot 1) twice, from below and from above.
  void FitFromBothSides(const std::vector<Floated>& floated, double noise) {
    const std::string report = Folder() + "simconfig1_.velcaro_CovarianceMatrix_Results.txt";
    for (const double side : {0.8, 1.2}) {
      SCOPED_TRACE("start at " + std::to_string(side) + " x the generating values");
      std::string dialog = "answer dialog";
      for (const Floated& p : floated) {
        char start[40];
        std::snprintf(start, sizeof start, "%g", side * p.truth);
        dialog += " " + std::to_string(p.box) + "=1 " + std::to_string(p.edit) + "=" + start;
      }
      std::error_code ec;
      fs::remove(report, ec);
      // Global Parameters, Marquardt-Levenberg, Global Fit, Covariance matrix (its note: OK).
      Run(dialog + " ok\ncommand 212\ncommand 818\ncommand 215\nanswer ok\ncommand 541\n");
      const analysis_runs::CovarianceReport r = analysis_runs::ReadCovarianceReport(report);
      std::vector<analysis_runs::Expected> expected;
      for (const Floated& p : floated) expected.push_back({p.report, p.truth});
      analysis_runs::ExpectWithinThreeErrors(r, expected);
      ASSERT_EQ(GetNExpAllocated(), 1);
      EXPECT_NEAR(ExperimentInSlot(1)->locrmsd, noise, 0.1 * noise);
    }
  }
};

// 500 injections of A into B, heats with the default noise of 100 cal/mol; log K and ΔH float
// (the baseline floats as the generator leaves it).
TEST_F(GenerateFitTest, TitrationFitsBack) {
  Run("command 1019\n"  // simulation defaults off: the syringe volume and injections are asked
      "answer text " + Folder() + "SimITC_1.xp\n"
      "answer dialog ok\n"
      "answer text 350\nanswer text 500\n"
      "command 579\n");
  ASSERT_TRUE(GenerationPending());
  ASSERT_EQ(SimITCnInjections, 500);
  Run(Drag(-7, -5.5f, -5, -5.5f, ""));
  Run("click " + Button(8) + "\n");
  ASSERT_FALSE(GenerationPending());
  ASSERT_EQ(ExperimentInSlot(1)->NDAT[1], 500);
  FitFromBothSides({{"log10(KAB)", 425, 428, logHetKa}, {"Enthalpy A-B", 909, 908, HetEnthalpyAB}},
                   100);
}

}  // namespace
