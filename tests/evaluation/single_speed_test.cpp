// Single-speed eliminations against dense least squares (numpy lstsq of the full design, made
// offline: tests/fixtures/evaluation/make_noise_references.py), and the closed cases.
#include <cmath>

#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "noise_fixture.h"

namespace noise_test {
namespace {

using Op = void (CExperiment::*)();

struct DenseCase {
  const char* name;
  Op op;
  bool amplitudes;  // solves the component amplitudes
  bool beta;        // solves the offset
};

// Every single-speed elimination with its reference.
const DenseCase kSingleSpeedCases[] = {
    {"OptimizeBaseline", &CExperiment::OptimizeBaseline, false, true},
    {"OptimizeConcs", &CExperiment::OptimizeConcs, true, false},
    {"OptimizeBaselineAndConcs", &CExperiment::OptimizeBaselineAndConcs, true, true},
    {"OptimizeRINoise", &CExperiment::OptimizeRINoise, false, false},
    {"OptimizeRIDNoiseAndConcs", &CExperiment::OptimizeRIDNoiseAndConcs, true, false},
    {"OptimizeTimeIDNoise", &CExperiment::OptimizeTimeIDNoise, false, false},
    {"OptimizeTimeIDNoiseAndConcs", &CExperiment::OptimizeTimeIDNoiseAndConcs, true, false},
    {"OptimizeTimeIDRIDNoise", &CExperiment::OptimizeTimeIDRIDNoise, false, false},
    {"OptimizeTimeIDRIDNoiseAndConcs", &CExperiment::OptimizeTimeIDRIDNoiseAndConcs, true, false},
};

// The model as the evaluation wrote it, on the data radii, as the fit.
void FitFromSignals(CExperiment& x) {
  for (int f = 1; f <= x.NFILES; ++f)
    for (int j = 1; j <= x.NDAT[f]; ++j) {
      x.ppAFit[f][j] = 0;
      for (int c = 1; c <= kNoiseComponents; ++c)
        if (piComponentExist[c]) x.ppAFit[f][j] += x.pppACommonLammFitData[c][f][j];
    }
}

void ExpectAmplitudes(const CExperiment& x, const Table& t, const std::string& name,
                      const std::vector<int>& comps) {
  double total = 0;
  for (int c : comps) {
    const double ref = t.Value("amp " + name + " " + std::to_string(c));
    total += ref;
    EXPECT_NEAR(fSimCompoConcentrations[c], ref, 1e-5 * std::max(std::fabs(ref), 0.1))
        << name << " component " << c;
  }
  // Stored in C1-fraction form: the total in the first, the share of the second.
  EXPECT_NEAR(x.pLocalConcentrations[comps[0]], total, 1e-5 * total) << name;
  EXPECT_NEAR(x.pLocalConcentrations[comps[1]],
              t.Value("amp " + name + " " + std::to_string(comps[1])) / total, 1e-5)
      << name;
  EXPECT_EQ(firstexistcompo, comps[0]);
}

TEST_F(NoiseTest, SingleSpeedEliminationsEqualDenseLeastSquares) {
  const Table t("single_speed.txt");
  for (const DenseCase& c : kSingleSpeedCases) {
    SCOPED_TRACE(c.name);
    ResetEvaluationState();
    CExperiment x;
    const Layout l = FromTable(t, SEDVELOCITY);
    Build(x, l);
    FitFromSignals(x);
    x.xBaseline = static_cast<float>(t.Value("beta"));
    (x.*c.op)();
    EXPECT_LT(FitError(x, t, c.name), 1e-5 * DataRange(x));
    if (c.amplitudes) ExpectAmplitudes(x, t, c.name, l.components);
    if (c.beta) {
      EXPECT_NEAR(x.xBaseline, t.Value(std::string("beta ") + c.name), 1e-5 * DataRange(x));
    }
  }
}

TEST_F(NoiseTest, NegativeAmplitudeIsZeroAndTheOthersFitAlone) {
  const Table t("single_speed.txt");
  for (const DenseCase& c : kSingleSpeedCases) {
    if (!c.amplitudes) continue;
    SCOPED_TRACE(c.name);
    ResetEvaluationState();
    CExperiment x;
    const Layout l = FromTable(t, SEDVELOCITY, "negative ");
    Build(x, l);
    x.xBaseline = static_cast<float>(t.Value("beta"));
    (x.*c.op)();
    const std::string name = std::string("negative") + c.name;
    EXPECT_EQ(fSimCompoConcentrations[l.components[1]], 0.0f);
    const double ref = t.Value("amp " + name + " " + std::to_string(l.components[0]));
    EXPECT_NEAR(fSimCompoConcentrations[l.components[0]], ref, 1e-5 * ref);
    EXPECT_LT(FitError(x, t, name), 1e-5 * DataRange(x));
  }
}

}  // namespace
}  // namespace noise_test
