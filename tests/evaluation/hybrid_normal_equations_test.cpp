// Normal equations of the hybrid distributions on a small experiment (4 species, 6 scans, 25
// grid points, unequal fitted ranges): each full builder equals the continuous-distribution
// builder of the same kind on the same signals (that one is checked against the dense centred
// products in normal_equations_test.cpp); updates against full builds; the weights; the TI cap
// of the fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "evaluation/normal_equations.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "noise_fixture.h"

namespace hybrid_normal_equations_test {

constexpr int kM = 4, kS = 6, kN = 25;

float Boundary(int m, int f, int i, double shift) {
  const double r = 6.0 + 0.04 * i;
  const double centre = 6.1 + 0.05 * m * f + shift;
  return static_cast<float>(0.5 * (1 + std::erf((r - centre) / (0.05 + 0.02 * m))) +
                            0.01 * std::sin(0.7 * i + m));
}
float Data(int f, int i) {
  double y = 0.02 * std::cos(0.9 * i) + 0.01 * f + 0.003 * std::sin(1.3 * f * i + 0.4);
  for (int m = 1; m <= kM; ++m) y += (0.2 + 0.15 * m) * Boundary(m, f, i, 0);
  return static_cast<float>(y);
}

enum class Kind { None, Baseline, TI, RI, TIRI, PBTI };

class HybridNormalEquationsTest : public noise_test::NoiseTest {
 protected:
  CExperiment& Make(bool partialBoundary = false, int slot = 0) {
    auto x = std::make_unique<CExperiment>();
    noise_test::Layout l;
    l.S = kS;
    l.N = kN;
    for (int i = 1; i <= kN; ++i) l.radius.push_back(static_cast<float>(6.0 + 0.04 * i));
    if (partialBoundary)
      l.ranges = {{2, 24}, {5, 24}, {8, 24}, {11, 24}, {14, 24}, {17, 24}};
    else
      l.ranges = {{3, 22}, {5, 24}, {2, 20}, {7, 21}, {4, 23}, {6, 21}};
    l.partialBoundary = partialBoundary;
    l.data = Data;
    noise_test::Build(*x, l);
    if (!partialBoundary)
      for (int i = 1; i <= kN; ++i) {
        x->iCommonGridScanMinIndVEC[i] = 1;
        x->iCommonGridScanMaxIndVEC[i] = kS;
      }
    x->bPartialBoundaryFit = partialBoundary;
    nMCDlist = nDistribSpecies = kM;
    EXPECT_TRUE(AllocateMCDLammFitData(x.get(), kM, kM, 0, 0, 0));
    EXPECT_TRUE(MCDAllocateNormalEquationData(x.get(), kM));
    EXPECT_TRUE(x->AllocateContiLammFitData(kM));
    EXPECT_TRUE(x->AllocateNormalEquationData(kM));
    for (int m = 1; m <= kM; ++m)
      for (int f = 1; f <= kS; ++f)
        for (int i = 1; i <= kN; ++i)
          x->pppAMCDLammFitData[m][f][i] = x->pppAContiLammFitData[m][f][i] = Boundary(m, f, i, 0);
    if (slot > 0) {
      ppAllExperiments[slot] = x.release();
      ppAllExperiments[slot]->bIsActive = true;
      return *ppAllExperiments[slot];
    }
    owned_.push_back(std::move(x));
    return *owned_.back();
  }

  static void SetKind(CExperiment& x, Kind k) {
    x.blocalFitTimeIndepNoise = k == Kind::TI || k == Kind::PBTI || k == Kind::TIRI;
    x.blocalFitRINoise = k == Kind::RI || k == Kind::TIRI;
    x.blocalAutoVaryBaseline = k == Kind::Baseline;
  }
  static void Conti(CExperiment& x, Kind k) {
    switch (k) {
      case Kind::None: return x.MakeNormalEquations();
      case Kind::Baseline: return x.MakeNormalEquationsWithBaseline();
      case Kind::TI: case Kind::PBTI: return x.MakeNormalEquationWithTI();
      case Kind::RI: return x.MakeNormalEquationWithRI();
      case Kind::TIRI: return x.MakeNormalEquationWithTIRI();
    }
  }

  struct Equations {
    std::vector<double> A, b;
    double Y = 0;
  };
  static Equations Of(const CExperiment& x) {
    Equations e;
    for (int p = 1; p <= kM; ++p) {
      e.b.push_back(x.MCDpNormalEquationsInhomo[p]);
      for (int q = 1; q <= kM; ++q) e.A.push_back(x.MCDppNormalEquationsMatrix[p][q]);
    }
    e.Y = x.MCDNormalEquationSumSquareData;
    return e;
  }

  std::vector<std::unique_ptr<CExperiment>> owned_;
};

const Kind kKinds[] = {Kind::None, Kind::Baseline, Kind::TI, Kind::RI, Kind::TIRI};

TEST_F(HybridNormalEquationsTest, FullBuildersEqualTheCheckedContinuousBuilders) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(static_cast<int>(k));
    CExperiment& x = Make();
    SetKind(x, k);
    MCDBuildNormalEquations(x, true);
    Conti(x, k);
    for (int p = 1; p <= kM; ++p) {
      for (int q = 1; q <= kM; ++q)
        EXPECT_DOUBLE_EQ(x.MCDppNormalEquationsMatrix[p][q], x.ppNormalEquationsMatrix[p][q]);
      EXPECT_DOUBLE_EQ(x.MCDpNormalEquationsInhomo[p], x.pNormalEquationsInhomo[p]);
    }
    EXPECT_DOUBLE_EQ(x.MCDNormalEquationSumSquareData, x.NormalEquationSumSquareData);
    // Points counted: the per-scan ranges, S·n_c with TI and RI.
    const double V = 20 + 20 + 19 + 15 + 20 + 16;
    EXPECT_EQ(x.MCDNEntot, k == Kind::TIRI ? kS * (20 - 7 + 1) : V);
  }
}

TEST_F(HybridNormalEquationsTest, UpdatesRebuildExactlyTheFlaggedRowsAndColumns) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(static_cast<int>(k));
    CExperiment& x = Make();
    SetKind(x, k);
    MCDBuildNormalEquations(x, true);
    const Equations full = Of(x);
    // No species flagged: nothing changes.
    for (int m = 1; m <= kM; ++m) x.MCDupdate[m] = 0;
    MCDBuildNormalEquations(x, false);
    EXPECT_EQ(Of(x).A, full.A);
    EXPECT_EQ(Of(x).b, full.b);
    // Species 2 moves: the update of its row and column equals a new full build.
    for (int f = 1; f <= kS; ++f)
      for (int i = 1; i <= kN; ++i) x.pppAMCDLammFitData[2][f][i] = Boundary(2, f, i, 0.07);
    x.MCDupdate[2] = 1;
    MCDBuildNormalEquations(x, false);
    const Equations updated = Of(x);
    EXPECT_EQ(updated.Y, full.Y);  // an update never touches Y
    MCDBuildNormalEquations(x, true);
    const Equations rebuilt = Of(x);
    for (size_t j = 0; j < rebuilt.A.size(); ++j)
      EXPECT_NEAR(updated.A[j], rebuilt.A[j], 1e-12 * std::fabs(rebuilt.A[j]) + 1e-14) << j;
    for (size_t j = 0; j < rebuilt.b.size(); ++j)
      EXPECT_NEAR(updated.b[j], rebuilt.b[j], 1e-12 * std::fabs(rebuilt.b[j]) + 1e-14) << j;
    // Every species flagged: the update is the full build.
    for (int m = 1; m <= kM; ++m) x.MCDupdate[m] = 1;
    MCDBuildNormalEquations(x, false);
    for (size_t j = 0; j < rebuilt.A.size(); ++j) EXPECT_NEAR(Of(x).A[j], rebuilt.A[j], 1e-12 * std::fabs(rebuilt.A[j]) + 1e-14);
  }
}

TEST_F(HybridNormalEquationsTest, BaselineUpdateWithoutCountDoesTheFullBuild) {
  CExperiment& x = Make();
  SetKind(x, Kind::Baseline);
  for (int m = 1; m <= kM; ++m) x.MCDupdate[m] = 0;
  x.MCDNEntot = 0;
  MCDUpdateNormalEquationsWithBaseline(x);
  const Equations e = Of(x);
  MCDMakeNormalEquationsWithBaseline(x);
  EXPECT_EQ(Of(x).A, e.A);
  EXPECT_EQ(Of(x).Y, e.Y);
}

TEST_F(HybridNormalEquationsTest, WeightsOfTheGlobalModel) {
  AllocateExperimentArray();
  CExperiment& first = Make(false, 1);
  CExperiment& second = Make(false, 2);
  first.nlocres = 100;
  second.nlocres = 200;
  second.bMultiplyWeightSqrtNxN1 = true;
  // σ ≤ 0 and W = 0: 1, divided by 200/100 for the option.
  MCDCalculateAllWeights();
  EXPECT_TRUE(first.bMCDNormalEquationWeighted);
  EXPECT_DOUBLE_EQ(first.dMCDNEWeightSquare, 1.0);
  EXPECT_DOUBLE_EQ(second.dMCDNEWeightSquare, 0.5);
  // A weighted build is w times the unweighted one; the partial-boundary kind stays unweighted.
  SetKind(second, Kind::RI);
  MCDBuildNormalEquations(second, true);
  const Equations weighted = Of(second);
  MCDSwitchOffAllWeights();
  EXPECT_FALSE(second.bMCDNormalEquationWeighted);
  MCDBuildNormalEquations(second, true);
  const Equations plain = Of(second);
  for (size_t j = 0; j < plain.A.size(); ++j) EXPECT_DOUBLE_EQ(weighted.A[j], 0.5 * plain.A[j]);
  EXPECT_DOUBLE_EQ(weighted.Y, 0.5 * plain.Y);
  // No counted points: a finite weight.
  first.nlocres = 0;
  first.WeightExperiment = 3;
  second.nlocres = 0;
  MCDCalculateAllWeights();
  EXPECT_TRUE(std::isfinite(first.dMCDNEWeightSquare));
  EXPECT_TRUE(std::isfinite(second.dMCDNEWeightSquare));
  MCDSwitchOffAllWeights();
  FreeExperimentArray();
}

TEST_F(HybridNormalEquationsTest, TimeInvariantNoiseAboveTheCapEntersTheFitAsTheCap) {
  for (bool partial : {false, true}) {
    SCOPED_TRACE(partial);
    CExperiment& x = Make(partial);
    SetKind(x, Kind::TIRI);
    x.bPartialBoundaryFit = partial;
    for (int m = 1; m <= kM; ++m) x.MCDpNormalEquationsSolution[m] = 0;
    // Data far above the cap at grid point 10 of every scan.
    for (int f = 1; f <= kS; ++f) x.ppACommonGridAbs[f][10] = 300000.0f;
    MCDBuildNormalEquations(x, true);
    if (partial) {
      x.pCommonTIBaseline[10] = 250000.0f;  // as the partial-boundary steps may leave it
      for (int f = 1; f <= kS; ++f) x.pCommonRIBaseline[f] = 0;
    }
    MCDCalculateppAFit(x);
    EXPECT_GT(x.pCommonTIBaseline[10], 100000.0f);  // stored as computed
    const float expected = partial ? 250000.0f : 100000.0f + x.pCommonRIBaseline[3];
    EXPECT_NEAR(x.ppAFit[3][10], expected, 1.0);
  }
}

}  // namespace hybrid_normal_equations_test
