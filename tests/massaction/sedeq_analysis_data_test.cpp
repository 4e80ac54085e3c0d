// The equilibrium data of analysis 2, made by an independent generator (monomer-dimer in a
// sector-shaped cell, loading conserved at three speeds): loaded as the load command does and
// evaluated with the true parameters, the reference monomer of every scan is the generator's
// and the data minus profile and baseline is the noise.
#include <cmath>

#include "analyses/analysis_data.h"
#include "evaluation/state.h"
#include "massaction/sedeq_profiles.h"
#include "model/state.h"

namespace {

using namespace analysis_data;

class SedEqAnalysisDataTest : public AnalysisDataTest {};

TEST_F(SedEqAnalysisDataTest, MonomerDimerDataOfTheTrueParameters) {
  CExperiment x;
  ASSERT_TRUE(Load(x, "2-equilibrium", ScanNames(1, 3), MULTISEDEQ));
  const Truth truth("2-equilibrium");
  ASSERT_TRUE(x.pLocalConcentrations && x.ppMultiLocalConcentrations && x.ppAFit);
  bAutoVaryConc = false;
  bSedEqMassConservation = true;
  ihomoassocn = 2;
  HomoAssocKa = static_cast<float>(truth["logK"]);
  AssocMassA = static_cast<float>(truth["monomer_mass"]);
  x.pLocalConcentrations[1] = static_cast<float>(truth["loading"]);
  SimMeniscus = x.Meniscus;
  SimBottom = x.Bottom;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= x.NDAT[i]; ++j) x.ppAFit[i][j] = 0;

  SedEqCalculateHomoAssoc(&x);

  const double noise = truth["noise_sd"];
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const double c1 = truth["monomer_at_bottom_" + std::to_string(i)];
    EXPECT_NEAR(x.ppMultiLocalConcentrations[i][1], c1, 1e-5 * c1);
    const double baseline = truth["baseline_" + std::to_string(i)];
    double sum = 0, squares = 0;
    const int n = x.NDAT[i];
    for (int j = 1; j <= n; ++j) {
      const double d = x.ppAData[i][j] - x.ppAFit[i][j] - baseline;
      sum += d;
      squares += d * d;
    }
    EXPECT_NEAR(sum / n, 0.0, 3 * noise / std::sqrt(n));
    EXPECT_NEAR(std::sqrt(squares / n), noise, 0.1 * noise);
  }
}

}  // namespace
