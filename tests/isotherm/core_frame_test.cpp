// The isotherm core frame: closed forms (the worked point of A + B <-> AB, independent
// equivalent sites), conservation of the population signal, reductions of the larger models
// to the smaller ones, and the frame's switches and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "evaluation/state.h"
#include "fit/state.h"
#include "isotherm/isotherm_cores.h"
#include "isotherm/isotherm_experiment.h"
#include "isotherm/state.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

using isotherm_test::FillIsotherm;
using isotherm_test::Points;

class CoreFrameTest : public testing_support::VelcaroTest {};

const Points kPoint{{1e-6, 1e-6, 0}};

TEST_F(CoreFrameTest, WorkedPointOfAPlusB) {
  logHetKa = 6;
  CExperiment x;
  FillIsotherm(x, 3, kPoint);
  IsothermCalculateABC(&x, 3.5, 5, 6.5, 3.5, 5, 0, 0);
  EXPECT_NEAR(x.ppAFit[1][1], 5.1094, 5e-5);
  IsothermCalculateABC(&x, 0, 0, 1, 0, 0, 0, 0);
  EXPECT_NEAR(x.ppAFit[1][1], 0.38197, 5e-6);
  SimSwAInvisible = true;
  IsothermCalculateABC(&x, 3.5, 5, 6.5, 3.5, 5, 0, 0);
  EXPECT_NEAR(x.ppAFit[1][1], 5.5729, 5e-5);
  // The A-invisible average involves no signal scale, and decides over complex-only.
  x.xExtinctionCoeffA = 7;
  x.Pathlength = 3;
  SimComplexOnlyVisible = true;
  IsothermCalculateABC(&x, 3.5, 5, 6.5, 3.5, 5, 0, 0);
  EXPECT_NEAR(x.ppAFit[1][1], 5.5729, 5e-5);
  SimSwAInvisible = SimComplexOnlyVisible = false;
  // Populations: free A, free B and AB; a fourth data set would get 0.
  bPartialPop = true;
  x.xExtinctionCoeffA = 1;
  x.Pathlength = 1;
  IsothermCalculateABC(&x, 1, 1, 1, 1, 1, 0, 0);
  EXPECT_NEAR(x.ppAFit[1][1], 6.1803e-7, 1e-11);
  EXPECT_NEAR(x.ppAFit[2][1], 6.1803e-7, 1e-11);
  EXPECT_NEAR(x.ppAFit[3][1], 2 * 3.8197e-7, 1e-11);  // AB carries the signal of A and B
}

// n equivalent independent sites of constant k: stepwise constants n·k, (n−1)/2·k, ... give a
// free fraction of A of 1/(1 + k·b)^n.
TEST_F(CoreFrameTest, EquivalentIndependentSites) {
  const Points pts{{1e-6, 1e-7, 0}, {1e-6, 2e-6, 0}, {3e-6, 1e-5, 0}, {1e-5, 1e-5, 0}};
  logHetKa = 6;
  bPartialPop = true;
  for (int n : {2, 3}) {
    SCOPED_TRACE(n);
    CExperiment x;
    FillIsotherm(x, 2, pts);
    if (n == 2) {
      logKa2Ka1ratio = static_cast<float>(std::log10(0.25));
      IsothermCalculateABC2Site(&x, 1, 1, 1, 1, 1, 1, 0, 0);
    } else {
      logKa2Ka1ratiotrimer = static_cast<float>(std::log10(1.0 / 3));
      logKa3Ka1ratio = static_cast<float>(std::log10(1.0 / 9));
      IsothermCalculateABTrimer(&x, 1, 1, 1, 1, 1, 1, 1, 0, 0);
    }
    const double k = 1e6 / n;
    for (size_t j = 0; j < pts.size(); ++j) {
      const double b = x.ppAFit[2][j + 1];
      EXPECT_NEAR(x.ppAFit[1][j + 1] / pts[j][0], std::pow(1 + k * b, -n), 2e-6);
    }
  }
}

// With unit weights the population data sets hold all of the signal between them.
TEST_F(CoreFrameTest, PopulationsAddUpToTheTotalSignal) {
  const Points pts{{1e-6, 3e-6, 2e-6}, {1e-5, 1e-7, 0}, {2e-7, 1e-5, 1e-6}, {1e-6, 0, 4e-6}};
  logHetKa = 6.3f;
  logHetKAC = 5.7f;
  IncompetentFractA = 0.1f;
  IncompetentFractC = 0.3f;
  bPartialPop = true;
  struct Case {
    const char* name;
    int nsets;
    std::function<void(CExperiment*)> core;
  };
  const Case cases[] = {
      {"ABC", 3, [](CExperiment* x) { IsothermCalculateABC(x, 1, 1, 1, 1, 1, 0, 0); }},
      {"ABC2Site", 4, [](CExperiment* x) { IsothermCalculateABC2Site(x, 1, 1, 1, 1, 1, 1, 0, 0); }},
      {"ABC2Site_indep", 5,
       [](CExperiment* x) { IsothermCalculateABC2Site_indep(x, 1, 1, 1, 1, 1, 1, 1, 0, 0); }},
      {"ABTrimer", 5,
       [](CExperiment* x) { IsothermCalculateABTrimer(x, 1, 1, 1, 1, 1, 1, 1, 0, 0); }},
      {"HetABCTriple", 6,
       [](CExperiment* x) { IsothermCalculateHetABCTriple(x, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0); }},
      {"HetABCTriple_comp", 5,
       [](CExperiment* x) { IsothermCalculateHetABCTriple_comp(x, 1, 1, 1, 1, 1, 1, 1, 1, 0); }},
      {"HetABC2Site_comp2", 11, [](CExperiment* x) {
         IsothermCalculateHetABC2Site_comp2(x, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CExperiment x;
    FillIsotherm(x, c.nsets, pts);
    x.xExtinctionCoeffA = 2;
    x.xExtinctionCoeffB = 0.5f;
    x.xExtinctionCoeffC = 3;
    x.Pathlength = 1.2f;
    const bool three = c.nsets == 6 || c.nsets == 11 || std::string(c.name) == "HetABCTriple_comp";
    c.core(&x);
    for (size_t j = 0; j < pts.size(); ++j) {
      double sum = 0;
      for (int f = 1; f <= c.nsets; ++f) sum += x.ppAFit[f][j + 1];
      const double total = 1.2 * (2 * pts[j][0] + 0.5 * pts[j][1] + (three ? 3 * pts[j][2] : 0));
      EXPECT_NEAR(sum, total, 1e-5 * total) << "point " << j;
    }
  }
}

// Sw weights by species name, for comparing models over the species they share.
double Weight(const std::string& species) {
  static const std::map<std::string, double> s{
      {"A", 3.5},   {"B", 5},     {"C", 2.5},    {"AB", 6.5}, {"BA", 6.5},
      {"ABB", 7.8}, {"BAB", 7.8}, {"incA", 3.5}, {"incB", 5}, {"incC", 2.5}};
  const auto it = s.find(species);
  return it == s.end() ? 11.0 : it->second;  // species that vanish in the reduction
}

using Core = std::function<void(CExperiment*)>;
#define W(name) Weight(#name)

// A larger model whose extra species cannot form gives the smaller model's values: three
// components with C = 0, or an extra constant of 10^-30.
TEST_F(CoreFrameTest, LargerModelsReduceToSmallerOnes) {
  const Points pts{{1e-6, 1e-6, 0}, {1e-5, 2e-6, 0}, {3e-7, 1e-5, 0}, {1e-6, 0, 0}};
  auto setLogs = [] {
    logHetKa = 6.2f;
    logKa2Ka1ratio = -0.4f;
    logHetKab2Kab = -0.2f;
    logCoopAB12 = 0.3f;
    logHetKAC = 5.5f;
    logHetKBC = 5.1f;
    logHetABCcoop = 0.3f;
    IncompetentFractA = 0.05f;
  };
  const Core abc = [](CExperiment* x) {
    IsothermCalculateABC(x, W(A), W(B), W(AB), W(incA), W(incB), 0, 0);
  };
  const Core indep = [](CExperiment* x) {
    IsothermCalculateABC2Site_indep(x, W(A), W(B), W(AB), W(BA), W(BAB), W(incA), W(incB), 0, 0);
  };
  const Core twoSite = [](CExperiment* x) {
    IsothermCalculateABC2Site(x, W(A), W(B), W(AB), W(ABB), W(incA), W(incB), 0, 0);
  };
  struct Case {
    const char* name;
    std::function<void()> params;  // after setLogs
    Core larger, smaller;
  };
  const Case cases[] = {
      {"triple, C = 0", [] {},
       [](CExperiment* x) {
         IsothermCalculateHetABCTriple(x, W(A), W(B), W(C), W(AB), W(AC), W(ABC), W(incA), W(incB),
                                       W(incC), 0);
       },
       abc},
      {"competition for one site, C = 0", [] {},
       [](CExperiment* x) {
         IsothermCalculateHetABCTriple_comp(x, W(A), W(B), W(C), W(AB), W(AC), W(incA), W(incB),
                                            W(incC), 0);
       },
       abc},
      {"two B sites and a C site, C = 0", [] {},
       [](CExperiment* x) {
         IsothermCalculateHetABBCTriple(x, W(A), W(B), W(C), W(AB), W(BA), W(BAB), W(AC), W(ABC),
                                        W(BAC), W(BABC), W(incA), W(incB), W(incC), 0);
       },
       indep},
      {"C binding B, C = 0", [] {},
       [](CExperiment* x) {
         IsothermCalculateHetABBCCTriple(x, W(A), W(B), W(C), W(AB), W(BA), W(BAB), W(BC), W(ABC),
                                         W(BAC), W(BABC), W(CBAB), W(CBABC), W(incA), W(incB),
                                         W(incC), 0);
       },
       indep},
      {"A and C with two sites, C = 0", [] {},
       [](CExperiment* x) {
         IsothermCalculateHetABC2Site_comp(x, W(A), W(B), W(C), W(AB), W(BA), W(BAB), W(CB), W(BC),
                                           W(BCB), W(incA), W(incB), W(incC), 0);
       },
       indep},
      {"B and C for two sites, C = 0", [] {},
       [](CExperiment* x) {
         IsothermCalculateHetABC2Site_comp2(x, W(A), W(B), W(C), W(AB), W(BA), W(BAB), W(AC), W(CA),
                                            W(CAC), W(BAC), W(CAB), W(incA), W(incB), W(incC), 0);
       },
       indep},
      {"macroscopic competition, C = 0", [] { logKa2Ka1ratio = logCoopAB12; },
       [](CExperiment* x) {
         IsothermCalculateHetABC2Site_compMACRO(x, W(A), W(B), W(C), W(AB), W(ABB), W(CB), W(BCB),
                                                W(incA), W(incB), W(incC), 0);
       },
       twoSite},
      {"two sites, second at 1e-30", [] { logKa2Ka1ratio = -36; }, twoSite, abc},
      {"three sites, further at 1e-30",
       [] {
         logKa2Ka1ratiotrimer = -36;
         logKa3Ka1ratio = -36;
       },
       [](CExperiment* x) {
         IsothermCalculateABTrimer(x, W(A), W(B), W(AB), W(ABB), W(ABBB), W(incA), W(incB), 0, 0);
       },
       abc},
      {"distinct sites, second and pair at 1e-30",
       [] {
         logHetKab2Kab = -36;
         logCoopAB12 = 30;  // the pair constant stays at 10^(2·6.2 − 36 + 30) ≈ 1e-30 below AB²
       },
       indep, abc},
      {"dimerising A at 1e-30", [] { logHetKaAMoDi = -30; },
       [](CExperiment* x) {
         IsothermCalculateAABC2Site(x, W(A), W(AA), W(B), W(AB), W(AAB), W(AABB), W(incA), W(incB),
                                    0, 0);
       },
       abc},
      {"homodimers and their dimer at 1e-30",
       [] {
         logHetKaAMoDi = logHetKaBMoDi = -30;
         logKa2Ka1ratio = -30;
       },
       [](CExperiment* x) {
         IsothermCalculateAABBCCHomoHetero(x, W(A), W(AA), W(B), W(BB), W(AB), W(AABB), W(incA),
                                           W(incB), 0, 0);
       },
       abc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setLogs();
    c.params();
    CExperiment big, small;
    FillIsotherm(big, 1, pts);
    FillIsotherm(small, 1, pts);
    c.larger(&big);
    c.smaller(&small);
    for (size_t j = 1; j <= pts.size(); ++j)
      EXPECT_NEAR(big.ppAFit[1][j], small.ppAFit[1][j], 1e-6 * small.ppAFit[1][j]) << j;
  }
}

TEST_F(CoreFrameTest, SwitchesCorrectionsAndSmoothCurve) {
  const Points pts{{1e-6, 2e-6, 0}, {2e-6, 1e-6, 0}};
  const Points pretty{{2e-6, 1e-6, 0}, {5e-6, 1e-6, 0}, {1e-6, 2e-6, 0}};
  logHetKa = 6;
  CExperiment x;
  FillIsotherm(x, 1, pts, &pretty);
  auto sw = [&] { IsothermCalculateABC(&x, 3.5, 5, 6.5, 3.5, 5, 0, 0); };
  sw();
  const float first = x.ppAFit[1][1];
  // Smooth-curve points follow the same function as data points.
  EXPECT_EQ(x.ppPrettyFit[1][1], x.ppAFit[1][2]);
  EXPECT_EQ(x.ppPrettyFit[1][3], first);
  // The correction factor acts only when the experiment allows it.
  CtotHetACorrection = 2;
  sw();
  EXPECT_EQ(x.ppAFit[1][1], first);
  x.bConcCorrectionLocalAllowed = true;
  sw();
  x.bConcCorrectionLocalAllowed = false;
  CExperiment doubled;
  FillIsotherm(doubled, 1, {{2e-6, 2e-6, 0}});
  CtotHetACorrection = 1;
  IsothermCalculateABC(&doubled, 3.5, 5, 6.5, 3.5, 5, 0, 0);
  EXPECT_NEAR(x.ppAFit[1][1], doubled.ppAFit[1][1], 1e-6);
  // During an optimisation the smooth curve keeps its content.
  x.ppPrettyFit[1][2] = -3;
  bInOptimization = true;
  sw();
  EXPECT_EQ(x.ppPrettyFit[1][2], -3.0f);
  bInOptimization = false;
  // Complex-only with weight w on AB: w divided by the non-ideality term.
  SimComplexOnlyVisible = true;
  IsothermCalculateABC(&x, 0, 0, 6.5, 0, 0, 1e4, 2e4);
  EXPECT_NEAR(x.ppAFit[1][1], 6.5 / (1 + 1e4 * 1e-6 + 2e4 * 2e-6), 1e-6);
  SimComplexOnlyVisible = false;
}

// Points whose averages have no denominator get 0, every other point a finite value.
TEST_F(CoreFrameTest, PointsWithoutSignalOrMaterialAreFinite) {
  const Points pts{{0, 0, 0}, {1e-6, 0, 0}, {0, 1e-6, 0}, {-1e-6, 1e-6, 0}, {1e-6, 1e-6, 0}};
  CExperiment x;
  FillIsotherm(x, 1, pts);
  IsothermCalculateABC(&x, 3.5, 5, 6.5, 3.5, 5, 0, 0);
  EXPECT_EQ(x.ppAFit[1][1], 0.0f);
  EXPECT_FLOAT_EQ(x.ppAFit[1][2], 3.5f);  // A alone
  EXPECT_FLOAT_EQ(x.ppAFit[1][3], 5.0f);  // B alone
  for (int j = 1; j <= 5; ++j) EXPECT_TRUE(std::isfinite(x.ppAFit[1][j])) << j;
  // A-invisible without B or complex, and a zero signal scale.
  SimSwAInvisible = true;
  IsothermCalculateABC(&x, 3.5, 5, 6.5, 3.5, 5, 0, 0);
  EXPECT_EQ(x.ppAFit[1][2], 0.0f);
  SimSwAInvisible = false;
  x.xExtinctionCoeffA = x.xExtinctionCoeffB = 0;
  IsothermCalculateABC(&x, 3.5, 5, 6.5, 3.5, 5, 0, 0);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(x.ppAFit[1][j], 0.0f) << j;
}

}  // namespace
