// The five analyses run by the program itself, as a person runs them: velcaro --headless
// --script fit.script in (a copy of) the analysis folder, then rerun.script, which opens the saved
// configuration, runs it once and saves the global parameters again. Checked against the true
// parameters of the data (computed offline by an independent program): every fitted parameter
// within 3 standard errors of the program's own covariance report, the reduced chi-square with
// the true noise between 0.9 and 1.1, the reloaded configuration giving back the fit, the bad
// entries on the way refused with a message, and the painted window showing data, fit and
// residuals.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "analysis_data.h"
#include "analysis_runs.h"
#include "support/testing.h"

namespace {
using namespace analysis_runs;

// What one analysis shows: its folder, the fitted points (the reduced chi-square is the report's
// weighted sum of squares over them), and the painted window after the fit.
struct AnalysisCase {
  const char* folder;
  int experiments, points;
  int dataPoints, residualPoints, fitCurves, residualCurves;
};

constexpr AnalysisCase kVelocity{"1-velocity", 1, 30 * 369, 30 * 371, 0, 30, 30};
// The data range fits y to the fitting window's extremes +- 0.01: the six points of the fastest
// scan beyond 7.194 cm lie above it (1.3215 .. 1.3958 > 1.3140) and are not painted.
constexpr AnalysisCase kEquilibrium{"2-equilibrium", 1, 870, 3 * 301 - 6, 0, 3, 3};
constexpr AnalysisCase kTitration{"3-titration", 1, 30, 30, 30, 1, 0};
constexpr AnalysisCase kIsotherm{"4-isotherm", 1, 22, 22, 22, 2, 0};
constexpr AnalysisCase kJoint{"5-titration-isotherm", 2, 52, 52, 52, 3, 0};

// Both runs of one analysis and what they leave.
struct AnalysisRun {
  testing_support::ProgramRun fit, rerun;
  CovarianceReport fitReport, rerunReport;
  std::string fitParameters, rerunParameters, fitSvg, rerunSvg;
};

class AnalysisScriptTest : public testing_support::VelcaroTest {
 protected:
  AnalysisRun Run(const AnalysisCase& a) {
    AnalysisRun r;
    const std::string report = "analysis_.velcaro_CovarianceMatrix_Results.txt";
    r.fit = RunScript(copy, a.folder, "fit.script");
    r.fitReport = ReadCovarianceReport(copy.File(a.folder, report));
    r.fitParameters = testing_support::ReadFile(copy.File(a.folder, "fit-parameters.txt"));
    r.fitSvg = testing_support::ReadFile(copy.File(a.folder, "fit.svg"));
    r.rerun = RunScript(copy, a.folder, "rerun.script");
    r.rerunReport = ReadCovarianceReport(copy.File(a.folder, report));
    r.rerunParameters = testing_support::ReadFile(copy.File(a.folder, "rerun-parameters.txt"));
    r.rerunSvg = testing_support::ReadFile(copy.File(a.folder, "rerun.svg"));
    Done()[a.folder] = r;
    return r;
  }

  // The runs of this process by folder: the joint analysis is compared with the two alone,
  // which their own tests have run when the suite runs whole (the same program, data and
  // scripts give the same result).
  static std::map<std::string, AnalysisRun>& Done() {
    static std::map<std::string, AnalysisRun> done;
    return done;
  }
  AnalysisRun RunOnce(const AnalysisCase& a) {
    const auto it = Done().find(a.folder);
    return it != Done().end() ? it->second : Run(a);
  }

  // The checks every analysis passes.
  void CheckAnalysis(const AnalysisCase& a, const AnalysisRun& r) {
    SCOPED_TRACE(a.folder);
    ASSERT_TRUE(r.fit.started);
    EXPECT_EQ(r.fit.exitCode, 0) << r.fit.err;
    ExpectWithinThreeErrors(r.fitReport, ReadExpected(copy.File(a.folder, "expected.txt")));
    const double reduced = r.fitReport.chiSquare / a.points;
    EXPECT_GE(reduced, 0.9);
    EXPECT_LE(reduced, 1.1);
    // The least-squares optimum of the data, found offline, is reached (to 1e-4 and the printed
    // digits), and no fit says it did not converge.
    const analysis_data::Truth truth(a.folder);
    if (truth.Has("fit_chi2")) {
      EXPECT_LE(reduced, truth["fit_chi2"] * (1 + 1e-4) + 5e-6);
    }
    ExpectNoUnconvergedFit(r.fit.err);
    ExpectNoUnconvergedFit(r.rerun.err);
    // Every speciation search holds its root (the monomer-dimer fit of analysis 2 tries
    // constants whose complexes are negligible: the bound is the root there).
    EXPECT_TRUE(LinesWith(r.fit.err + r.rerun.err, "Root must be bracketed").empty()) << r.fit.err;

    // The bad entries: each refused with a message, the dialog left by Cancel.
    EXPECT_EQ(LinesWith(r.fit.err, "[Input Error] Invalid Entry").size(), 2u) << r.fit.err;
    EXPECT_EQ(LinesWith(r.fit.err, "=abc -> rejected").size(), 1u);
    EXPECT_EQ(LinesWith(r.fit.err, "=nan -> rejected").size(), 1u);

    const PaintedCurves painted = CountCurves(r.fitSvg);
    EXPECT_EQ(painted.frames, 2 * a.experiments);
    EXPECT_EQ(painted.dataPoints, a.dataPoints);
    EXPECT_EQ(painted.residualPoints, a.residualPoints);
    EXPECT_EQ(painted.fitCurves, a.fitCurves);
    EXPECT_EQ(painted.residualCurves, a.residualCurves);

    // Second run: the saved configuration gives back the fitted parameters and the chi-square
    // to the printed digits; a configuration naming a missing experiment file, read over it and
    // declined at its question, is abandoned with a message and changes nothing (the run after
    // it is checked here).
    EXPECT_EQ(r.rerun.exitCode, 0) << r.rerun.err;
    EXPECT_EQ(LinesWith(r.rerun.err, "could not find ").size(), 1u) << r.rerun.err;
    EXPECT_EQ(LinesWith(r.rerun.err, "not read: not all of its experiments could be loaded - "
                                     "the analysis is unchanged -> ok")
                  .size(),
              1u)
        << r.rerun.err;
    ASSERT_FALSE(r.fitParameters.empty());
    EXPECT_EQ(r.rerunParameters, r.fitParameters);
    ASSERT_TRUE(r.rerunReport.read);
    EXPECT_EQ(r.rerunReport.order, r.fitReport.order);
    for (const std::string& name : r.fitReport.order)
      EXPECT_EQ(r.rerunReport.parameters.at(name).value, r.fitReport.parameters.at(name).value)
          << name;
    EXPECT_EQ(r.rerunReport.chiSquare, r.fitReport.chiSquare);
    EXPECT_EQ(CountCurves(r.rerunSvg).fitCurves, a.fitCurves);
  }

  AnalysesCopy copy;
};

// The two sedimentation analyses and the three binding analyses are suites of their own (a
// process each under CTest): the joint analysis reuses the titration and the isotherm run in
// its own suite.
using SedimentationScriptTest = AnalysisScriptTest;

// Velocity: Marquardt-Levenberg and then the simplex from the same start; the rerun begins with
// a scan file cut inside a data line, which loads up to its last whole line with a message.
TEST_F(SedimentationScriptTest, SedimentationVelocityOfTwoSpecies) {
  const AnalysisRun r = Run(kVelocity);
  CheckAnalysis(kVelocity, r);
  const CovarianceReport simplex =
      ReadCovarianceReport(copy.File(kVelocity.folder, "simplex_.velcaro_CovarianceMatrix_Results.txt"));
  ExpectWithinThreeErrors(simplex, ReadExpected(copy.File(kVelocity.folder, "expected.txt")));
  EXPECT_EQ(LinesWith(r.rerun.err, "or its file was cut short").size(), 1u) << r.rerun.err;
}

TEST_F(SedimentationScriptTest, EquilibriumMonomerDimerAtThreeSpeeds) {
  CheckAnalysis(kEquilibrium, Run(kEquilibrium));
}

// The titration's script ends with Show Last Fit Info Again: its table (the parameter texts)
// on standard error, and in the picture painted next.
TEST_F(AnalysisScriptTest, TitrationOfBIntoA) {
  const AnalysisRun r = Run(kTitration);
  CheckAnalysis(kTitration, r);
  const std::string err = r.fit.err;
  const size_t table = err.find("velcaro: shown text [Show Last Fit Info Again]\n");
  ASSERT_NE(table, std::string::npos) << err;
  const std::string lines = err.substr(table);
  for (const char* text : {"  glob red chisq = ", "  log10(Ka) = "}) {
    SCOPED_TRACE(text);
    const size_t at = lines.find(text);
    ASSERT_NE(at, std::string::npos) << lines;
    const std::string line = lines.substr(at + 2, lines.find('\n', at) - at - 2);
    EXPECT_NE(r.fitSvg.find(">" + line + "</text>"), std::string::npos) << line;
  }
}

TEST_F(AnalysisScriptTest, SedimentationIsothermAlone) { CheckAnalysis(kIsotherm, Run(kIsotherm)); }

// The titration and the isotherm together: one log Ka, between the two alone and better known
// than by either.
TEST_F(AnalysisScriptTest, TitrationAndIsothermShareOneLogKa) {
  const AnalysisRun joint = Run(kJoint);
  CheckAnalysis(kJoint, joint);
  const AnalysisRun titration = RunOnce(kTitration);
  const AnalysisRun isotherm = RunOnce(kIsotherm);
  const std::string k = "log10(KAB)";
  ASSERT_TRUE(joint.fitReport.parameters.count(k) && titration.fitReport.parameters.count(k) &&
              isotherm.fitReport.parameters.count(k));
  const Estimate j = joint.fitReport.parameters.at(k);
  const Estimate t = titration.fitReport.parameters.at(k);
  const Estimate i = isotherm.fitReport.parameters.at(k);
  EXPECT_LE(std::fabs(j.value - t.value), std::hypot(j.error, t.error));
  EXPECT_LT(j.error, t.error);
  EXPECT_LT(j.error, i.error);
}

}  // namespace
