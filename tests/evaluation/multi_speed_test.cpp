// Multi-speed equilibrium eliminations (S = 4) against dense least squares with per-scan
// amplitudes, plain and in the rotor-stretch frame with sigma = (0, 1, 2, 3) grid points; the
// stretch variants without stretch; the common range ending fewer than sigma_max points before
// the grid's end.
#include <cmath>

#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "noise_fixture.h"

namespace noise_test {
namespace {

using Op = void (CExperiment::*)();

// One elimination and what to check after it. The name is the trace label and also part of the
// keys in the reference file, so it has to match the file's spelling.
struct MultiCase {
  const char* name;
  Op op;
  // Set when the elimination also fits the amplitudes of each scan, which are then compared with
  // the "amp" lines.
  bool amplitudes;
  // Set when the elimination fits the common offset, which is then compared with the "beta" line.
  bool beta;
  // Selects the experiment with the file's stretch; the other cases get the same data with every
  // shift at zero.
  bool stretch;
};

const MultiCase kMultiCases[] = {
    {"MultiEqOptimizeBaseline", &CExperiment::MultiEqOptimizeBaseline, false, true, false},
    {"MultiEqOptimizeConcs", &CExperiment::MultiEqOptimizeConcs, true, false, false},
    {"MultiEqOptimizeBaselineAndConcs", &CExperiment::MultiEqOptimizeBaselineAndConcs, true, true,
     false},
    {"MultiEQOptimizeRIDNoise", &CExperiment::MultiEQOptimizeRIDNoise, false, false, false},
    {"MultiEqOptimizeRIDNoiseAndConcs", &CExperiment::MultiEqOptimizeRIDNoiseAndConcs, true, false,
     false},
    {"MultiEQOptimizeTimeIDNoise", &CExperiment::MultiEQOptimizeTimeIDNoise, false, false, false},
    {"MultiEQOptimizeTimeIDRIDNoise", &CExperiment::MultiEQOptimizeTimeIDRIDNoise, false, false,
     false},
    {"MultiEQOptimizeTimeIDNoiseAndConcs", &CExperiment::MultiEQOptimizeTimeIDNoiseAndConcs, true,
     false, false},
    {"MultiEQOptimizeTimeIDRIDNoiseAndConcs", &CExperiment::MultiEQOptimizeTimeIDRIDNoiseAndConcs,
     true, false, false},
    {"MultiEQStretchOptimizeTimeIDNoise", &CExperiment::MultiEQStretchOptimizeTimeIDNoise, false,
     false, true},
    {"MultiEQStretchOptimizeTimeIDRIDNoise", &CExperiment::MultiEQStretchOptimizeTimeIDRIDNoise,
     false, false, true},
    {"MultiEQStretchOptimizeTimeIDNoiseAndConcs",
     &CExperiment::MultiEQStretchOptimizeTimeIDNoiseAndConcs, true, false, true},
    {"MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs",
     &CExperiment::MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs, true, false, true},
};

// The multi-speed experiment of the reference file, its fit the model as evaluated; without
// stretch unless withStretch.
void BuildMulti(CExperiment& x, const Table& t, bool withStretch) {
  Layout l = FromTable(t, MULTISEDEQ);
  // The vector is filled with zeros and not emptied, because Build allocates piStretch only for a
  // layout that has a stretch entry.
  if (!withStretch) l.stretch.assign(l.S, 0);
  Build(x, l);
  // Set after Build, like the fit and offset below, which need the arrays that Build allocates and
  // fills.
  x.bCorrectRotorStretchTI = withStretch;
  for (int f = 1; f <= x.NFILES; ++f)
    for (int j = 1; j <= x.NDAT[f]; ++j)
      x.ppAFit[f][j] = x.pppACommonLammFitData[1][f][j] + x.pppACommonLammFitData[2][f][j];
  // The offset starts at the file's value; eliminations that fit it replace it.
  x.xBaseline = static_cast<float>(t.Value("beta"));
}

TEST_F(NoiseTest, MultiSpeedEliminationsEqualDenseLeastSquares) {
  const Table t("multi_speed.txt");
  for (const MultiCase& c : kMultiCases) {
    SCOPED_TRACE(c.name);
    // An elimination overwrites the fit and the amplitudes, so each case starts from reset program
    // state and a newly built experiment.
    ResetEvaluationState();
    CExperiment x;
    BuildMulti(x, t, c.stretch);
    (x.*c.op)();
    // The tolerance scales with the spread of the data, so it means the same for signals of any
    // size.
    EXPECT_LT(FitError(x, t, c.name), 1e-5 * DataRange(x));
    if (c.beta) {
      EXPECT_NEAR(x.xBaseline, t.Value(std::string("beta ") + c.name), 1e-5 * DataRange(x));
    }
    if (!c.amplitudes) continue;
    // Per scan in C1-fraction form: the total in component 1, the share of component 2.
    for (int f = 1; f <= x.NFILES; ++f) {
      // For example "amp MultiEqOptimizeConcs 2 3" holds the amplitude of component 2 in scan 3.
      const std::string key = std::string("amp ") + c.name + " ";
      // The file has separate amplitudes while the experiment stores total and share: 0.3 and 0.1
      // would be compared as 0.4 and 0.25. The total has a relative tolerance, the share an
      // absolute one.
      const double a1 = t.Value(key + "1 " + std::to_string(f));
      const double a2 = t.Value(key + "2 " + std::to_string(f));
      EXPECT_NEAR(x.ppMultiLocalConcentrations[f][1], a1 + a2, 1e-5 * (a1 + a2)) << f;
      EXPECT_NEAR(x.ppMultiLocalConcentrations[f][2], a2 / (a1 + a2), 1e-5) << f;
    }
  }
}

TEST_F(NoiseTest, AddBaselineAddsTheOffsetToTheFitAsItStands) {
  const Table t("multi_speed.txt");
  CExperiment x;
  BuildMulti(x, t, false);
  // The offset is added in place, so the old value has to be read before the call. One point of
  // scan 2 is compared exactly.
  const float before = x.ppAFit[2][7];
  x.MultiEqAddBaseline();
  EXPECT_EQ(x.ppAFit[2][7], before + x.xBaseline);
}

// Both members of a pair work on the same data. The fixed profile, the scan offsets, the
// amplitudes and the fit must agree within a small tolerance, the common offset exactly.
TEST_F(NoiseTest, StretchVariantsWithoutStretchEqualTheirPlainOnes) {
  const Table t("multi_speed.txt");
  const std::pair<Op, Op> kPairs[] = {
      {&CExperiment::MultiEQStretchOptimizeTimeIDNoise, &CExperiment::MultiEQOptimizeTimeIDNoise},
      {&CExperiment::MultiEQStretchOptimizeTimeIDRIDNoise,
       &CExperiment::MultiEQOptimizeTimeIDRIDNoise},
      {&CExperiment::MultiEQStretchOptimizeTimeIDNoiseAndConcs,
       &CExperiment::MultiEQOptimizeTimeIDNoiseAndConcs},
      {&CExperiment::MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs,
       &CExperiment::MultiEQOptimizeTimeIDRIDNoiseAndConcs},
  };
  for (const auto& [stretchOp, plainOp] : kPairs) {
    CExperiment s, p;
    BuildMulti(s, t, true);
    // The largest shift is stored separately and does not follow piStretch, so both have to be
    // cleared.
    for (int f = 1; f <= s.NFILES; ++f) s.piStretch[f] = 0;
    s.imaxStretch = 0;
    BuildMulti(p, t, false);
    (s.*stretchOp)();
    (p.*plainOp)();
    const float tol = 1e-6f * static_cast<float>(DataRange(p));
    for (int i = 1; i <= p.nCommonGrid; ++i) EXPECT_NEAR(s.pCommonTIBaseline[i], p.pCommonTIBaseline[i], tol);
    for (int f = 1; f <= p.NFILES; ++f) {
      EXPECT_NEAR(s.pCommonRIBaseline[f], p.pCommonRIBaseline[f], tol);
      for (int c = 1; c <= 2; ++c)
        EXPECT_NEAR(s.ppMultiLocalConcentrations[f][c], p.ppMultiLocalConcentrations[f][c], 1e-6);
      for (int j = 1; j <= p.NDAT[f]; ++j) EXPECT_NEAR(s.ppAFit[f][j], p.ppAFit[f][j], tol);
    }
    EXPECT_EQ(s.xBaseline, p.xBaseline);
  }
}

}  // namespace
}  // namespace noise_test

namespace noise_test {
namespace {

// The common range ends 1 point before the grid's end while the stretch reaches 3 points: the
// fitted reference points end at N - 3, so no shifted range leaves the grid (the sanitizer
// build checks the reads), and the result is that of a common range ending there.
TEST_F(NoiseTest, StretchRangesStayOnTheGrid) {
  const Table t("multi_speed.txt");
  const Op kOps[] = {&CExperiment::MultiEQStretchOptimizeTimeIDNoise,
                     &CExperiment::MultiEQStretchOptimizeTimeIDRIDNoise,
                     &CExperiment::MultiEQStretchOptimizeTimeIDNoiseAndConcs,
                     &CExperiment::MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs};
  for (Op op : kOps) {
    CExperiment far, cut;
    BuildMulti(far, t, true);
    BuildMulti(cut, t, true);
    const int N = far.nCommonGrid;
    // The cut at N - 3 below is the equivalent range only while the largest shift is 3, so other
    // fixture data must stop the test here.
    ASSERT_EQ(far.imaxStretch, 3);
    for (CExperiment* x : {&far, &cut}) {
      // Reference point u is read at u + 3 in the scan with the largest shift. Going up to N - 1
      // would therefore read N + 2, whereas stopping at N - 3 reads N at most. Both experiments
      // must end up with that same set of points.
      x->iCommonGridRightLimInd = x == &far ? N - 1 : N - 3;
      // The limits exist per scan as well as for the common range, and the two have to agree.
      for (int f = 1; f <= x->NFILES; ++f) x->iCommonGridRightLimIndVEC[f] = x->iCommonGridRightLimInd;
      // Build formed the averages with the old limits, so they are computed again before the
      // eliminations use them.
      x->MakeCommonDataAvgs();
    }
    (far.*op)();
    (cut.*op)();
    // The comparison is exact, since both runs should add up the same points.
    for (int f = 1; f <= N && f <= far.NFILES; ++f) {
      EXPECT_EQ(far.pCommonRIBaseline[f], cut.pCommonRIBaseline[f]);
      EXPECT_EQ(far.ppMultiLocalConcentrations[f][1], cut.ppMultiLocalConcentrations[f][1]);
    }
    for (int i = 1; i <= N; ++i) EXPECT_EQ(far.pCommonTIBaseline[i], cut.pCommonTIBaseline[i]);
  }
}

TEST_F(NoiseTest, StretchFrameAveragesShiftAllButTheLastPoints) {
  const Table t("multi_speed.txt");
  CExperiment x;
  BuildMulti(x, t, true);
  x.StretchMakeCommonDataAvgs();
  const int N = x.nCommonGrid;  // sigma = 0, 1, 2, 3
  // Mean of the four scans at reference point u. Shifted, scan f is read at u + f - 1, so u = 5
  // takes points 5, 6, 7 and 8 of scans 1 to 4.
  auto mean = [&](int u, bool shifted) {
    double s = 0;
    for (int f = 1; f <= 4; ++f) s += x.ppACommonGridAbs[f][u + (shifted ? f - 1 : 0)];
    return s / 4;
  };
  EXPECT_NEAR(x.pCommonAvgData[5], mean(5, true), 1e-6);
  // This is the last reference point whose shifted reads stay on the grid: scan 4 is read at N.
  EXPECT_NEAR(x.pCommonAvgData[N - 3], mean(N - 3, true), 1e-6);
  // From N - 2 on, scan 4 would be read beyond N, so these points are averaged without a shift.
  for (int u = N - 2; u <= N; ++u) EXPECT_NEAR(x.pCommonAvgData[u], mean(u, false), 1e-6) << u;
}

}  // namespace
}  // namespace noise_test
