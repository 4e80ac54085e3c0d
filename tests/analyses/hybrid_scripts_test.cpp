// Analyses 8 (hybrid: a discrete species and a continuous segment) and 9 (multi-wavelength: two
// chromophores at three wavelengths) run by the program itself: velcaro --headless --script
// fit.script in a copy of the folder, then rerun.script on the saved configuration. Checked
// against the truth of the data (made offline by an independent program): fitted parameters
// within 3 standard errors of the covariance report, the integrals of the distribution plot
// within 3 % of the loadings, the reduced chi-square near 1, the rerun giving back every
// parameter, chi-square and integral to the printed digits, and the painted window showing data,
// fit, residuals and the distributions.
#include <cmath>
#include <string>
#include <vector>

#include "analysis_data.h"
#include "analysis_runs.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

struct HybridRuns {
  testing_support::ProgramRun fit, rerun;
  CovarianceReport fitReport, rerunReport;
  std::vector<DistributionIntegral> fitIntegrals, rerunIntegrals;
  std::string fitSvg, rerunSvg;
};

class HybridScriptTest : public testing_support::VelcaroTest {
 protected:
  HybridRuns Run(const std::string& folder) {
    HybridRuns r;
    const std::string report = "analysis_.velcaro_CovarianceMatrix_Results.txt";
    r.fit = RunScript(copy, folder, "fit.script");
    r.fitReport = ReadCovarianceReport(copy.File(folder, report));
    r.fitIntegrals = ReadIntegrals(r.fit.err);
    r.fitSvg = testing_support::ReadFile(copy.File(folder, "fit.svg"));
    r.rerun = RunScript(copy, folder, "rerun.script");
    r.rerunReport = ReadCovarianceReport(copy.File(folder, report));
    r.rerunIntegrals = ReadIntegrals(r.rerun.err);
    r.rerunSvg = testing_support::ReadFile(copy.File(folder, "rerun.svg"));
    return r;
  }

  // What both analyses check: the fit against expected.txt with the reduced chi-square over
  // `points`, and the rerun giving back parameters, chi-square, global parameter file and the
  // integrals as printed (those the rerun makes, which are the fit's first ones).
  void CheckFitAndRerun(const std::string& folder, const HybridRuns& r, int points) {
    ASSERT_TRUE(r.fit.started);
    EXPECT_EQ(r.fit.exitCode, 0) << r.fit.err;
    ExpectWithinThreeErrors(r.fitReport, ReadExpected(copy.File(folder, "expected.txt")));
    EXPECT_GE(r.fitReport.chiSquare / points, 0.9);
    EXPECT_LE(r.fitReport.chiSquare / points, 1.1);
    ExpectNoUnconvergedFit(r.fit.err);
    ExpectNoUnconvergedFit(r.rerun.err);

    EXPECT_EQ(r.rerun.exitCode, 0) << r.rerun.err;
    ExpectSameReport(r.rerunReport, r.fitReport);
    const std::string parameters = testing_support::ReadFile(copy.File(folder, "fit-parameters.txt"));
    ASSERT_FALSE(parameters.empty());
    EXPECT_EQ(testing_support::ReadFile(copy.File(folder, "rerun-parameters.txt")), parameters);
    ASSERT_FALSE(r.rerunIntegrals.empty()) << r.rerun.err;
    ASSERT_LE(r.rerunIntegrals.size(), r.fitIntegrals.size()) << r.fit.err;
    for (size_t k = 0; k < r.rerunIntegrals.size(); ++k)
      EXPECT_EQ(r.rerunIntegrals[k].text, r.fitIntegrals[k].text);
  }

  // The painted window: per experiment a data and a residual panel with the scans' points, fit
  // curves and residual curves, then the distribution plot with curves of its own.
  static void CheckPainted(const std::string& svg, int experiments, int scans, int points) {
    const auto [panels, distribution] = SplitAtPanel(svg, 2 * experiments);
    const PaintedCurves c = CountCurves(panels);
    EXPECT_EQ(c.frames, 2 * experiments);
    EXPECT_EQ(c.dataPoints, experiments * scans * points);
    EXPECT_EQ(c.fitCurves, experiments * scans);
    EXPECT_EQ(c.residualCurves, experiments * scans);
    EXPECT_NE(distribution.find(">sed coefficient [S]<"), std::string::npos);
    EXPECT_GT(ColouredSegments(distribution), 10);
  }

  AnalysesCopy copy;
};

// One discrete species (s and M fitted from 11 % and 22 % off) and a population of 6 .. 11 S as a
// segment of 36 points: s and M within 3 standard errors; the integral over the discrete
// species and over the segment within 3 % of their loadings, at their signal-weighted s.
TEST_F(HybridScriptTest, DiscreteSpeciesWithContinuousSegment) {
  const std::string folder = "8-hybrid";
  const HybridRuns r = Run(folder);
  CheckFitAndRerun(folder, r, 30 * 367);
  const analysis_data::Truth truth(folder);
  ASSERT_EQ(r.fitIntegrals.size(), 2u) << r.fit.err;
  const DistributionIntegral& discrete = r.fitIntegrals[0];
  const DistributionIntegral& segment = r.fitIntegrals[1];
  ASSERT_EQ(discrete.entries.size(), 1u);
  ASSERT_EQ(segment.entries.size(), 1u);
  EXPECT_NEAR(discrete.entries[0].amount, truth["c1"], 0.03 * truth["c1"]);
  EXPECT_NEAR(discrete.entries[0].averageS, r.fitReport.parameters.at("MCDglobS1").value, 1e-3);
  EXPECT_NEAR(segment.entries[0].amount, truth["segment_c"], 0.03 * truth["segment_c"]);
  EXPECT_NEAR(segment.entries[0].averageS, truth["segment_s_avg"], 0.1);
  CheckPainted(r.fitSvg, 1, 30, 371);
  CheckPainted(r.rerunSvg, 1, 30, 371);
}

// Two species of two chromophores at three wavelengths, one segment of 1 .. 8 S with a component
// per chromophore (f/f0 and two chromophore extinctions fitted): the parameters within 3
// standard errors; each chromophore's c(s) holds its species, within 3 % of its concentration
// and at its s, and next to nothing of the other. A pair of proportional chromophore spectra is
// refused with its message and leaves the analysis as it was.
using MultiWavelengthScriptTest = HybridScriptTest;  // a suite (a process) of its own
TEST_F(MultiWavelengthScriptTest, TwoChromophoresAtThreeWavelengths) {
  const std::string folder = "9-multi-wavelength";
  const HybridRuns r = Run(folder);
  CheckFitAndRerun(folder, r, 3 * 30 * 367);
  const analysis_data::Truth truth(folder);
  ASSERT_EQ(r.fitIntegrals.size(), 4u) << r.fit.err;
  // Integral k over the range of species k: entry c is chromophore c's distribution.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const DistributionIntegral& range = r.fitIntegrals[size_t(k)];
    ASSERT_EQ(range.entries.size(), 3u);
    const std::string own = "c" + std::to_string(k + 1), other = "c" + std::to_string(2 - k);
    EXPECT_EQ(range.entries[size_t(k)].name, std::to_string(k + 1));
    EXPECT_NEAR(range.entries[size_t(k)].amount, truth[own], 0.03 * truth[own]);
    EXPECT_NEAR(range.entries[size_t(k)].averageS, truth["s" + std::to_string(k + 1)], 0.05);
    EXPECT_LT(range.entries[size_t(1 - k)].amount, 0.03 * truth[other]);
    EXPECT_EQ(range.entries[2].amount, 0);  // no third component
  }
  EXPECT_EQ(LinesWith(r.fit.err, "[ATTENTION] invalid extinction data (0 or linearly "
                                 "dependent) -> ok").size(),
            1u)
      << r.fit.err;
  EXPECT_EQ(r.fitIntegrals[2].text, r.fitIntegrals[0].text);
  EXPECT_EQ(r.fitIntegrals[3].text, r.fitIntegrals[1].text);
  CheckPainted(r.fitSvg, 3, 30, 371);
  CheckPainted(r.rerunSvg, 3, 30, 371);
}

}  // namespace
