// Reaction-boundary kernels and isotherms: the Gilbert-Jenkins kernel against an adaptive ODE
// integration of the same characteristic (SciPy, offline), its boundary files against a
// fixture written offline by an independent implementation of the path, conservation of the
// signal, the effective-particle kernels against the theory's boundaries, and the isotherm
// cores and wrappers around them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "fit/state.h"
#include "isotherm/ept_abc.h"
#include "isotherm/ept_multisite.h"
#include "isotherm/isotherm_experiment.h"
#include "isotherm/reaction_boundary_isotherms.h"
#include "isotherm/reaction_boundary_kernels.h"
#include "isotherm/state.h"
#include "model/state.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using isotherm_test::FillIsotherm;
using isotherm_test::Points;

class ReactionBoundaryTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;
  void SetUp() override {
    VelcaroTest::SetUp();
    TEMPPATH = dir.path().string() + "/";
  }
};

struct Result {
  double swslow = -1, swfast = -1, ampslow = -1, ampfast = -1;
};

Result Gilbert(double vA, double vB, double eA, double eB, double At, double Bt) {
  Result r;
  EXPECT_FALSE(CalculateGilbertABC(vA, vB, 9, 1e6, eA, eB, At, Bt, &r.swslow, &r.swfast, &r.ampslow,
                                   &r.ampfast));
  return r;
}

std::vector<std::string> BoundaryLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST_F(ReactionBoundaryTest, GilbertJenkinsAgainstAnAdaptiveIntegration) {
  bGilbertOutputToDisk = true;
  GilbertFilenameCount = 1;
  const Result early = Gilbert(6, 4, 1, 1, 1e-6, 2e-6);
  EXPECT_EQ(early.swslow, 4);  // A used up: the slow boundary is free B
  EXPECT_NEAR(early.swfast, 7.757814, 1e-5 * 7.757814);
  EXPECT_NEAR(early.ampslow + early.ampfast, 3e-6, 1e-15);
  GilbertFilenameCount = 2;
  const Result full = Gilbert(6, 4, 1, 1, 3e-6, 1e-6);
  EXPECT_EQ(full.swslow, 6);  // B used up: the slow boundary is free A
  EXPECT_NEAR(full.swfast, 7.477760, 1e-5 * 7.477760);
  EXPECT_NEAR(full.ampslow + full.ampfast, 4e-6, 1e-15);
  // Path points: the first, one per step, the closing lines and the two boundaries.
  EXPECT_LT(BoundaryLines(TEMPPATH + "Gilbert_1.dat").size(), 1004u);
  EXPECT_EQ(BoundaryLines(TEMPPATH + "Gilbert_2.dat").size(), 1004u);

  // Exchanging A and B (velocities, totals, weights) changes nothing.
  const Result swapped = Gilbert(4, 6, 1, 1, 2e-6, 1e-6);
  EXPECT_EQ(swapped.swslow, early.swslow);
  EXPECT_DOUBLE_EQ(swapped.swfast, early.swfast);
  EXPECT_DOUBLE_EQ(swapped.ampfast, early.ampfast);
  // Exchanging only the weights moves the amplitudes and the signal-weighted s.
  const Result weighted = Gilbert(6, 4, 2, 0.5, 3e-6, 1e-6);
  EXPECT_EQ(weighted.swslow, full.swslow);
  EXPECT_NEAR(weighted.ampslow + weighted.ampfast, 2 * 3e-6 + 0.5 * 1e-6, 1e-15);
  EXPECT_NE(weighted.swfast, full.swfast);
}

TEST_F(ReactionBoundaryTest, GilbertJenkinsBoundaryFilesMatchTheFixture) {
  bGilbertOutputToDisk = true;
  GilbertFilenameCount = 7;
  Gilbert(6, 4, 1.5, 0.5, 1e-7, 1e-5);
  for (const char* name : {"Gilbert_7.dat", "Gilbert_A_7.dat", "Gilbert_B_7.dat"}) {
    SCOPED_TRACE(name);
    const auto got = BoundaryLines(TEMPPATH + name);
    const auto want =
        BoundaryLines(testing_support::FixturePath(std::string("isotherm/gilbert/") + name));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].find("   "), want[i].find("   ")) << got[i];
      std::istringstream g(got[i]), w(want[i]);
      double g1, g2, w1, w2;
      g >> g1 >> g2;
      w >> w1 >> w2;
      EXPECT_NEAR(g1, w1, 2e-6) << i;
      EXPECT_NEAR(g2, w2, 2e-6 + 1e-4 * std::fabs(w2)) << i;
    }
  }
  // No totals, no path: plain boundaries and no files.
  GilbertFilenameCount = 8;
  const Result plain = Gilbert(6, 4, 1.5, 0.5, 0, 1e-5);
  EXPECT_EQ(plain.swslow, 4);
  EXPECT_EQ(plain.swfast, 6);
  EXPECT_EQ(plain.ampslow, 1e-5);
  EXPECT_EQ(plain.ampfast, 0);
  EXPECT_FALSE(std::ifstream(TEMPPATH + "Gilbert_8.dat").good());
}

TEST_F(ReactionBoundaryTest, GilbertJenkinsBoundaryFileThatCannotBeCreated) {
  // The results stand; each file's message shows once per command, in the program's messages.
  bGilbertOutputToDisk = true;
  GilbertFilenameCount = 3;
  const Result written = Gilbert(6, 4, 1, 1, 3e-6, 1e-6);
  TEMPPATH = dir.path().string() + "/missing/";
  const std::string text = "\n\aAttention: could not open " + TEMPPATH + "Gilbert_A_3.dat";
  auto boxes = [&] {
    int n = 0;
    for (const auto& e : ui().LogOf("messagebox")) n += e.text == text;
    return n;
  };
  for (int call = 0; call < 2; ++call) {
    const Result r = Gilbert(6, 4, 1, 1, 3e-6, 1e-6);
    EXPECT_EQ(r.swfast, written.swfast);
    EXPECT_EQ(r.ampslow, written.ampslow);
  }
  EXPECT_EQ(boxes(), 1);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 3u);  // one per boundary file
  ResetEffectiveParticleWarnings();  // the next command reports it again
  Gilbert(6, 4, 1, 1, 3e-6, 1e-6);
  EXPECT_EQ(boxes(), 2);
}

TEST_F(ReactionBoundaryTest, GilbertJenkinsTwoSites) {
  // A second site that hardly binds gives the 1:1 boundaries.
  Result one = Gilbert(6, 4, 1, 1, 3e-6, 1e-6), two;
  CalculateGilbertABC2Site(6, 4, 9, 11, 1e6, 1e-6, 1, 1, 3e-6, 1e-6, &two.swslow, &two.swfast,
                           &two.ampslow, &two.ampfast);
  EXPECT_EQ(two.swslow, one.swslow);
  EXPECT_NEAR(two.swfast, one.swfast, 1e-6 * one.swfast);
  EXPECT_NEAR(two.ampfast, one.ampfast, 1e-6 * one.ampfast);
  // With a strong second site the signal is still conserved.
  for (const double At : {1e-6, 4e-6}) {
    CalculateGilbertABC2Site(4, 6, 9, 11, 1e6, 5e5, 1.5, 0.5, At, 2e-6, &two.swslow, &two.swfast,
                             &two.ampslow, &two.ampfast);
    EXPECT_NEAR(two.ampslow + two.ampfast, 1.5 * At + 0.5 * 2e-6, 1e-14);
    EXPECT_GT(two.swfast, 6);
    EXPECT_LT(two.swfast, 11);
  }
}

TEST_F(ReactionBoundaryTest, EffectiveParticleKernelsWeighTheTheorysBoundaries) {
  double vs, vf, as, af, bs, bf, swslow, swfast, ampslow, ampfast;
  ASSERT_TRUE(EPT_ABC2Site(nullptr, {.vA = 6, .vB = 4, .vAB = 9, .vABB = 11, .K = 1e6,
                                     .K2seq = 2e5},
                           1e-6, 3e-6,
                           {.vslow = &vs, .vfast = &vf, .aslow = &as, .afast = &af, .bslow = &bs,
                            .bfast = &bf}));
  EXPECT_TRUE(CalculatePP_ABC2Site(6, 4, 9, 11, 1e6, 2e5, 2, 0.5, 1e-6, 3e-6, &swslow, &swfast,
                                   &ampslow, &ampfast));
  EXPECT_EQ(swslow, vs);
  EXPECT_EQ(swfast, vf);
  EXPECT_DOUBLE_EQ(ampslow, 2 * as + 0.5 * bs);
  EXPECT_DOUBLE_EQ(ampfast, 2 * af + 0.5 * bf);
  // A refused call: false and four zeros.
  EXPECT_FALSE(CalculatePP_ABTrimer(4, 6, 9, 11, 5, 1e6, 1e5, 1e5, 1, 1, 1e-6, 1e-6, &swslow,
                                    &swfast, &ampslow, &ampfast));
  EXPECT_EQ(swslow + swfast + ampslow + ampfast, 0.0);
}

class ReactionBoundaryIsothermTest : public ReactionBoundaryTest {
 protected:
  void SetUp() override {
    ReactionBoundaryTest::SetUp();
    logHetKa = 6;
    SHetA = 4;
    SHetB = 6;
    SHetAB = 9;
    SHetABB = 11;
    SHetABBB = 12;
    x.bBufferCorrectionsMade = true;
  }
  CExperiment x;
};

TEST_F(ReactionBoundaryIsothermTest, PointsAndIncompetentMaterial) {
  const Points pts{{1e-6, 3e-6, 0}, {0, 2e-6, 0}, {2e-6, 0, 0}};
  FillIsotherm(x, 3, pts);
  x.xExtinctionCoeffA = 2;
  GilbertSwIsothermCalculateABC(&x);
  double vs, vf, as, af, bs, bf;
  const EPTSystem sys{.vA = 4, .vB = 6, .vAB = 9, .K = 1e6};
  const EPTOutputs boundaries{.vslow = &vs, .vfast = &vf, .aslow = &as, .afast = &af,
                              .bslow = &bs, .bfast = &bf};
  ASSERT_TRUE(EPT_ABC(nullptr, sys, 1e-6, 3e-6, boundaries));
  EXPECT_FLOAT_EQ(x.ppAFit[1][1], float(vf));
  EXPECT_FLOAT_EQ(x.ppAFit[1][2], 6.0f);  // only B: the faster free component
  EXPECT_EQ(x.ppAFit[1][3], 0.0f);        // only A (the slower one): no material in it
  // Populations: slow and fast amplitudes, the absolute totals where a component is absent,
  // and 0 in a third data set.
  GilbertPopIsothermCalculateABC(&x);
  EXPECT_FALSE(bPartialPop);
  EXPECT_NEAR(x.ppAFit[1][1], 2 * as + bs, 1e-12);
  EXPECT_NEAR(x.ppAFit[2][1], 2 * af + bf, 1e-12);
  EXPECT_FLOAT_EQ(x.ppAFit[1][2], 0.0f);
  EXPECT_FLOAT_EQ(x.ppAFit[2][2], 2e-6f);
  EXPECT_FLOAT_EQ(x.ppAFit[1][3], 2e-6f);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(x.ppAFit[3][j], 0.0f);

  // Incompetent B (a negative fraction acts as its absolute value) adds to the fast boundary's
  // signal-weighted s, since the slow boundary is free A.
  FillIsotherm(x, 1, {{3e-6, 1e-6, 0}});
  x.xExtinctionCoeffA = 2;
  IncompetentFractB = -0.2f;
  GilbertSwIsothermCalculateABC(&x);
  ASSERT_TRUE(EPT_ABC(nullptr, sys, 3e-6, 0.8 * 1e-6, boundaries));
  ASSERT_EQ(vs, 4);
  const double ampfast = 2 * af + bf, incB = 0.2 * 1e-6;
  EXPECT_NEAR(x.ppAFit[1][1], (incB * 6 + ampfast * vf) / (ampfast + incB), 1e-5);
}

TEST_F(ReactionBoundaryIsothermTest, WrappersTheoryAndSmoothCurve) {
  const Points pts{{1e-6, 3e-6, 0}, {3e-6, 1e-6, 0}};
  FillIsotherm(x, 2, pts);
  // The trimer is computed by effective particle theory whatever the switch says.
  GilbertSwIsothermCalculateABTrimer(&x);
  const float trimer = x.ppAFit[1][1];
  bPseudoParticleIsotherm = false;
  GilbertSwIsothermCalculateABTrimer(&x);
  EXPECT_EQ(x.ppAFit[1][1], trimer);
  // Gilbert-Jenkins for A + B, with boundary files for the data points only, numbered by point.
  bIntermediateSpeciesOutput = true;
  GilbertSwIsothermCalculateABC(&x);
  Result r;
  CalculateGilbertABC(4, 6, 9, 1e6, 1, 1, 3e-6, 1e-6, &r.swslow, &r.swfast, &r.ampslow, &r.ampfast);
  EXPECT_NEAR(x.ppAFit[1][2], r.swfast, 1e-5);
  EXPECT_FALSE(bGilbertOutputToDisk);
  EXPECT_TRUE(std::ifstream(TEMPPATH + "Gilbert_2.dat").good());
  EXPECT_FALSE(std::ifstream(TEMPPATH + "Gilbert_3.dat").good());
  bPseudoParticleIsotherm = true;
  // Microscopic models only with one s for the singly bound complexes.
  SHetAB2AB = 0.9f;
  x.ppAFit[1][1] = -5;
  GilbertSwIsothermCalculateABC2Site_indepINDISTING(&x);
  GilbertPopIsothermCalculateABC2Site_compAllCZero(&x);
  EXPECT_EQ(x.ppAFit[1][1], -5.0f);
  GilbertSwIsothermCalculateABC2Site_compMACROAllCZero(&x);
  EXPECT_NE(x.ppAFit[1][1], -5.0f);
  // During an optimisation the smooth curve keeps its content.
  x.ppPrettyFit[1][1] = -5;
  bInOptimization = true;
  GilbertPopIsothermCalculateABC2Site(&x);
  EXPECT_EQ(x.ppPrettyFit[1][1], -5.0f);
  EXPECT_FALSE(bPartialPop);
}

}  // namespace
