// Normal equations of the hybrid distributions on a small experiment (9 species, 6 scans, 25
// grid points, unequal fitted ranges): each full builder against the dense least-squares
// design with its noise columns projected out, and against the continuous-distribution builder
// of the same kind; updates against full builds, serially and on worker threads; several
// experiments built together; the weights; the TI cap of the fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "evaluation/normal_equations.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "noise_fixture.h"

namespace hybrid_normal_equations_test {

constexpr int kM = 9, kS = 6, kN = 25;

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
    nMCDlist = nDistribSpecies = species_;
    EXPECT_TRUE(AllocateMCDLammFitData(x.get(), species_, species_, 0, 0, 0));
    EXPECT_TRUE(MCDAllocateNormalEquationData(x.get(), species_));
    EXPECT_TRUE(x->AllocateContiLammFitData(species_));
    EXPECT_TRUE(x->AllocateNormalEquationData(species_));
    for (int m = 1; m <= species_; ++m)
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
    for (int p = 1; p <= nMCDlist; ++p) {
      e.b.push_back(x.MCDpNormalEquationsInhomo[p]);
      for (int q = 1; q <= nMCDlist; ++q) e.A.push_back(x.MCDppNormalEquationsMatrix[p][q]);
    }
    e.Y = x.MCDNormalEquationSumSquareData;
    return e;
  }

  // Independent truth: the fitted points of the kind (per-scan ranges, or the common range
  // with TI) written out densely, the noise columns of the kind (one offset; one indicator per
  // grid point for TI; one per scan for RI) projected out of the species columns D and the data
  // y by Gram-Schmidt, and A = (PD)ᵀ(PD), b = (PD)ᵀ(Py), Y = |Py|².
  static Equations Dense(const CExperiment& x, Kind k) {
    const bool common = k == Kind::TI || k == Kind::TIRI;
    std::vector<std::pair<int, int>> points;
    for (int f = 1; f <= kS; ++f) {
      const int lo = common ? x.iCommonGridLeftLimInd : x.iCommonGridLeftLimIndVEC[f];
      const int hi = common ? x.iCommonGridRightLimInd : x.iCommonGridRightLimIndVEC[f];
      for (int i = lo; i <= hi; ++i) points.emplace_back(f, i);
    }
    const size_t n = points.size();
    using Column = std::vector<double>;
    auto dot = [n](const Column& u, const Column& v) {
      double s = 0;
      for (size_t j = 0; j < n; ++j) s += u[j] * v[j];
      return s;
    };
    std::vector<Column> basis;
    auto project = [&](Column u) {
      for (int pass = 0; pass < 2; ++pass)
        for (const Column& q : basis) {
          const double c = dot(q, u);
          for (size_t j = 0; j < n; ++j) u[j] -= c * q[j];
        }
      return u;
    };
    auto addNoiseColumn = [&](auto member) {
      Column z(n);
      for (size_t j = 0; j < n; ++j) z[j] = member(points[j]) ? 1.0 : 0.0;
      z = project(z);
      const double norm = std::sqrt(dot(z, z));
      if (norm < 1e-9) return;  // empty or dependent
      for (double& v : z) v /= norm;
      basis.push_back(z);
    };
    if (k == Kind::Baseline) addNoiseColumn([](std::pair<int, int>) { return true; });
    if (common)
      for (int i = 1; i <= kN; ++i) addNoiseColumn([i](std::pair<int, int> p) { return p.second == i; });
    if (k == Kind::RI || k == Kind::TIRI)
      for (int f = 1; f <= kS; ++f) addNoiseColumn([f](std::pair<int, int> p) { return p.first == f; });
    std::vector<Column> D;
    for (int m = 1; m <= kM; ++m) {
      Column c(n);
      for (size_t j = 0; j < n; ++j) c[j] = x.pppAMCDLammFitData[m][points[j].first][points[j].second];
      D.push_back(project(c));
    }
    Column y(n);
    for (size_t j = 0; j < n; ++j) y[j] = x.ppACommonGridAbs[points[j].first][points[j].second];
    y = project(y);
    Equations e;
    for (int p = 0; p < kM; ++p) {
      e.b.push_back(dot(D[p], y));
      for (int q = 0; q < kM; ++q) e.A.push_back(dot(D[p], D[q]));
    }
    e.Y = dot(y, y);
    return e;
  }

  std::vector<std::unique_ptr<CExperiment>> owned_;
  int species_ = kM;  // species of the experiments Make makes
};

const Kind kKinds[] = {Kind::None, Kind::Baseline, Kind::TI, Kind::RI, Kind::TIRI};

TEST_F(HybridNormalEquationsTest, FullBuildersEqualTheDenseProjectedDesign) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(static_cast<int>(k));
    CExperiment& x = Make();
    SetKind(x, k);
    MCDBuildNormalEquations(x, true);
    const Equations built = Of(x), dense = Dense(x, k);
    double scale = 0;
    for (double v : dense.A) scale = std::max(scale, std::fabs(v));
    for (size_t j = 0; j < dense.A.size(); ++j) EXPECT_NEAR(built.A[j], dense.A[j], 1e-10 * scale) << j;
    for (size_t j = 0; j < dense.b.size(); ++j) EXPECT_NEAR(built.b[j], dense.b[j], 1e-10 * scale) << j;
    EXPECT_NEAR(built.Y, dense.Y, 1e-10 * std::max(dense.Y, scale));
    // The same as the continuous distributions' builder of that kind.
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

// An update recomputes the flagged rows and columns to the full build's bits, whichever species
// are flagged (first, inner, last, several) and on any number of threads; with none flagged it
// changes nothing. The partial-boundary kinds (TI; TI and RI with their second matrix) too.
TEST_F(HybridNormalEquationsTest, UpdatesEqualFullBuilds) {
  struct Case {
    Kind kind;
    bool partial;
  };
  const Case cases[] = {{Kind::None, false}, {Kind::Baseline, false}, {Kind::TI, false},
                        {Kind::RI, false},   {Kind::TIRI, false},     {Kind::PBTI, true},
                        {Kind::TIRI, true}};
  const std::vector<std::vector<int>> flagSets = {{}, {2}, {1}, {kM}, {3, 7}, {1, 4, 5, 6, 8}};
  auto second = [](const CExperiment& x) {
    std::vector<double> A;
    for (int p = 1; p <= kM; ++p)
      for (int q = 1; q <= kM; ++q) A.push_back(x.MCDppNormalEquationsMatrix2[p][q]);
    return A;
  };
  for (const Case& c : cases)
    for (int threads : {1, 3}) {
      bWITHMULTITHREAD = threads > 1;
      iNUMBEROFLAMMTHREADS = threads;
      for (const std::vector<int>& flags : flagSets) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " partial "
                                        << c.partial << " threads " << threads << " flags "
                                        << flags.size());
        CExperiment& x = Make(c.partial);
        SetKind(x, c.kind);
        MCDBuildNormalEquations(x, true);
        const Equations before = Of(x);
        for (int m = 1; m <= kM; ++m) x.MCDupdate[m] = 0;
        for (int m : flags) {
          x.MCDupdate[m] = 1;
          for (int f = 1; f <= kS; ++f)
            for (int i = 1; i <= kN; ++i) x.pppAMCDLammFitData[m][f][i] = Boundary(m, f, i, 0.07);
        }
        MCDBuildNormalEquations(x, false);
        const Equations updated = Of(x);
        const std::vector<double> updated2 = second(x);
        EXPECT_EQ(updated.Y, before.Y);  // an update never touches Y
        if (flags.empty()) {
          EXPECT_EQ(updated.A, before.A);
          EXPECT_EQ(updated.b, before.b);
        }
        MCDBuildNormalEquations(x, true);
        EXPECT_EQ(updated.A, Of(x).A);
        EXPECT_EQ(updated.b, Of(x).b);
        EXPECT_EQ(updated2, second(x));
      }
    }
}

// Experiments of every noise kind built together on worker threads (full builds and one
// update, as the global run does) get the bits of their own serial builds; so do their fits made
// together.
TEST_F(HybridNormalEquationsTest, ExperimentsBuiltTogetherGetTheirOwnBits) {
  struct Case {
    Kind kind;
    bool partial, full;
  };
  const Case cases[] = {{Kind::None, false, true}, {Kind::Baseline, false, true},
                        {Kind::TI, false, true},   {Kind::RI, false, false},
                        {Kind::TIRI, false, true}, {Kind::PBTI, true, true},
                        {Kind::TIRI, true, true},  {Kind::TIRI, true, false}};
  struct Result {
    Equations e;
    std::vector<double> second, fit;
    double count = 0;
  };
  auto make = [this, &cases] {
    const int M = species_;
    std::vector<CExperiment*> xs;
    for (const Case& c : cases) {
      CExperiment& x = Make(c.partial);
      SetKind(x, c.kind);
      MCDBuildNormalEquations(x, true);
      for (int m = 1; m <= M; ++m) {
        x.MCDupdate[m] = m == 3 || m == M ? 1 : 0;
        x.MCDpNormalEquationsSolution[m] = 0.1 * m;
      }
      for (int f = 1; f <= kS; ++f)
        for (int i = 1; i <= kN; ++i) {
          x.pppAMCDLammFitData[3][f][i] = Boundary(3, f, i, 0.07);
          x.pppAMCDLammFitData[M][f][i] = Boundary(M, f, i, -0.05);
        }
      xs.push_back(&x);
    }
    return xs;
  };
  auto result = [](const CExperiment& x) {
    Result r{Of(x), {}, {}, x.MCDNEntot};
    for (int p = 1; p <= nMCDlist; ++p)
      for (int q = 1; q <= nMCDlist; ++q) r.second.push_back(x.MCDppNormalEquationsMatrix2[p][q]);
    for (int f = 1; f <= kS; ++f)
      for (int k = 1; k <= x.NDAT[f]; ++k) r.fit.push_back(x.ppAFit[f][k]);
    return r;
  };
  // 6, 7 and 9 species: the workers' blocks of neighbouring rows hold 1 to 4 rows.
  for (int M : {6, 7, 9}) {
    SCOPED_TRACE(M);
    species_ = M;
    bWITHMULTITHREAD = false;
    iNUMBEROFLAMMTHREADS = 1;
    std::vector<Result> alone;
    std::vector<CExperiment*> xs = make();
    for (size_t k = 0; k < xs.size(); ++k) {
      MCDBuildNormalEquations(*xs[k], cases[k].full);
      MCDCalculateppAFit(*xs[k]);
      alone.push_back(result(*xs[k]));
    }
    bWITHMULTITHREAD = true;
    iNUMBEROFLAMMTHREADS = 3;
    xs = make();
    std::vector<std::pair<CExperiment*, bool>> builds;
    for (size_t k = 0; k < xs.size(); ++k) builds.emplace_back(xs[k], cases[k].full);
    MCDBuildNormalEquations(builds);
    MCDCalculateppAFits(xs);
    for (size_t k = 0; k < xs.size(); ++k) {
      SCOPED_TRACE(k);
      const Result r = result(*xs[k]);
      EXPECT_EQ(r.e.A, alone[k].e.A);
      EXPECT_EQ(r.e.b, alone[k].e.b);
      EXPECT_EQ(r.e.Y, alone[k].e.Y);
      EXPECT_EQ(r.second, alone[k].second);
      EXPECT_EQ(r.count, alone[k].count);
      EXPECT_EQ(r.fit, alone[k].fit);
    }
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
