// Single-speed eliminations against dense least squares (numpy lstsq of the full design, made
// offline: tests/fixtures/evaluation/make_noise_references.py), and the closed cases.
#include <cmath>
#include <functional>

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
    {"AddBaseline", &CExperiment::AddBaseline, false, false},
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

namespace noise_test {
namespace {

float Unit(int f, int i) { return 1.0f / (1.0f + std::exp(-(static_cast<float>(i) - 3.0f * f) / 2.0f)); }
float Pattern(int i) { return 0.05f * std::sin(0.9f * static_cast<float>(i)); }
float Offset(int f) { return 0.1f * static_cast<float>(f) - 0.2f; }

// One component (1) of unit signal u(f, i) at evaluation amplitude 3 over S = 4 scans of 12
// points; data y(f, i); ranges as given (partial boundary) or the whole grid.
Layout OneComponent(std::function<float(int, int)> y,
                    std::vector<std::pair<int, int>> ranges = {}) {
  Layout l;
  l.S = 4;
  l.N = 12;
  for (int i = 1; i <= l.N; ++i) l.radius.push_back(6.5f + 0.02f * static_cast<float>(i - 1));
  l.components = {1};
  l.partialBoundary = !ranges.empty();
  l.ranges = ranges.empty() ? std::vector<std::pair<int, int>>(l.S, {1, l.N}) : ranges;
  l.data = std::move(y);
  l.unit = [](int, int f, int i) { return Unit(f, i); };
  l.amplitude = [](int, int) { return 3.0f; };
  return l;
}

TEST_F(NoiseTest, ClosedCasesOfTheSingleSpeedEliminations) {
  {
    SCOPED_TRACE("y = 2 L + 0.5, one offset");
    CExperiment x;
    Build(x, OneComponent([](int f, int i) { return 2 * Unit(f, i) + 0.5f; }));
    x.OptimizeBaselineAndConcs();
    EXPECT_NEAR(fSimCompoConcentrations[1], 2.0f, 2e-6);
    EXPECT_NEAR(x.xBaseline, 0.5f, 1e-6);
    EXPECT_NEAR(x.ppAFit[3][7], x.ppAData[3][7], 1e-6);
  }
  {
    SCOPED_TRACE("y = 2 L + 0.5, RI");
    CExperiment x;
    Build(x, OneComponent([](int f, int i) { return 2 * Unit(f, i) + 0.5f; }));
    x.OptimizeRIDNoiseAndConcs();
    EXPECT_NEAR(fSimCompoConcentrations[1], 2.0f, 2e-6);
    for (int f = 1; f <= 4; ++f) EXPECT_NEAR(x.pCommonRIBaseline[f], 0.5f, 1e-6) << f;
    EXPECT_EQ(x.xBaseline, 0.0f);
  }
  {
    SCOPED_TRACE("y = L + p(i), TI");
    CExperiment x;
    Build(x, OneComponent([](int f, int i) { return Unit(f, i) + Pattern(i); }));
    for (int f = 1; f <= 4; ++f) x.pCommonRIBaseline[f] = 5;
    x.OptimizeTimeIDNoiseAndConcs();
    EXPECT_NEAR(fSimCompoConcentrations[1], 1.0f, 2e-6);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(x.pCommonTIBaseline[i], Pattern(i), 1e-6) << i;
    // RI is neither solved nor part of the fit.
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(x.pCommonRIBaseline[f], 5.0f);
    EXPECT_NEAR(x.ppAFit[2][9], Unit(2, 9) + Pattern(9), 1e-6);
  }
  {
    SCOPED_TRACE("TI and RI at the evaluated amplitudes");
    CExperiment x;
    Build(x, OneComponent([](int f, int i) { return 3 * Unit(f, i) + Pattern(i) + Offset(f); }));
    x.pLocalConcentrations[1] = 0.25f;
    x.OptimizeTimeIDRIDNoise();
    EXPECT_EQ(x.pLocalConcentrations[1], 0.25f);
    EXPECT_EQ(fSimCompoConcentrations[1], 3.0f);
    EXPECT_NEAR(x.pppACommonLammFitData[1][4][6], 3 * Unit(4, 6), 1e-6);
    // TI and RI share a constant: compare through the fit.
    for (int f = 1; f <= 4; ++f)
      for (int j = 1; j <= 12; ++j) EXPECT_NEAR(x.ppAFit[f][j], x.ppAData[f][j], 2e-6) << f << j;
  }
}

TEST_F(NoiseTest, PartialBoundaryAlternationStopsAtOnceOnScanOffsets) {
  // Data = the model + q(f): the start with RI first fits them exactly and the alternation
  // stops as converged (a perfect fit: no relative test on a previous rms of 0).
  CExperiment x;
  Build(x, OneComponent([](int f, int i) { return 3 * Unit(f, i) + Offset(f); },
                        {{1, 6}, {3, 8}, {5, 10}, {7, 12}}));
  x.bPartialBoundaryFit = true;
  x.PBOptimizeTimeIDRIDNoise();
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  for (int f = 1; f <= 4; ++f) EXPECT_NEAR(x.pCommonRIBaseline[f], Offset(f), 1e-6) << f;
  for (int i = 1; i <= 12; ++i) EXPECT_NEAR(x.pCommonTIBaseline[i], 0.0f, 1e-6) << i;
  EXPECT_LT(x.PBIterCalculateSSR(), 1e-6f);
}

}  // namespace
}  // namespace noise_test
