// Cell average of the equilibrium exponential: the double-sector closed form and the
// six-channel integration against values computed offline (mpmath quad, 30 digits), the
// plain-mass-action switch, and the refusal of geometries without an average.
#include <gtest/gtest.h>

#include <cmath>

#include "globalsolver/qromb.h"
#include "globalsolver/state.h"
#include "massaction/abc.h"
#include "massaction/cell_average.h"
#include "massaction/state.h"
#include "support/testing.h"

namespace {

using CellAverageTest = testing_support::VelcaroTest;

constexpr double kSigma = 8.998345e-5;  // 20000 rpm at 20 °C
constexpr double kMeniscus = 6.8, kBottom = 7.2;

double Average(CENTERPIECETYPE cp, double M, double amplitude = 1.0) {
  return AvConcSedEqExponential(cp, amplitude, kSigma, M, kBottom, kMeniscus, kBottom);
}

int CenterpieceBoxes(platform::HeadlessBackend& ui) {
  int n = 0;
  for (const auto& e : ui.LogOf("messagebox"))
    if (e.text == "centerpiece type not implemented" && e.caption == "ERROR") ++n;
  return n;
}

TEST_F(CellAverageTest, DoubleSectorMatchesTheIntegral) {
  // (1/V)·∫ exp(Mσ(r² − b²)) r dr over [6.8, 7.2], V = (7.2² − 6.8²)/2.
  EXPECT_NEAR(Average(DOUBLESECTOR, 1e4), 0.19716328967607979, 1e-15);
  EXPECT_NEAR(Average(DOUBLESECTOR, 5e4), 0.039689838202333584, 1e-16);
  EXPECT_NEAR(Average(DOUBLESECTOR, 1e4, 3.0), 3.0 * 0.19716328967607979, 3e-15);
  EXPECT_EQ(Average(DOUBLESECTOR, 0.0, 2.5), 2.5);
  // Tiny masses keep full precision (no difference of nearly equal exponentials).
  EXPECT_NEAR(Average(DOUBLESECTOR, 1e-6), 1.0 - 1e-6 * kSigma * (kBottom * kBottom - 0.5 *
              (kBottom * kBottom + kMeniscus * kMeniscus)), 3e-16);
  // eqsigma = 0 gives the limit, not 0/0.
  EXPECT_EQ(AvConcSedEqExponential(DOUBLESECTOR, 1.0, 0.0, 1e4, 7.0, kMeniscus, kBottom), 1.0);
}

TEST_F(CellAverageTest, SixChannelMatchesTheIntegral) {
  EXPECT_NEAR(Average(SIXCHANNEL, 1e4), 0.18397904342510643, 3e-6 * 0.184);
  EXPECT_NEAR(Average(SIXCHANNEL, 0.0, 1.7), 1.7, 1e-12);
  EXPECT_DOUBLE_EQ(ExtLoadOilCutR, kBottom - ExtLoadCutDR);
  // The width-weighted length of the cell: (rc − meniscus) + d·(1 − constriction/2).
  const double volume = qromb(ExternalLoadFunseq, kMeniscus, ExtLoadOilCutR) +
                        qromb(ExternalLoadFunseq, ExtLoadOilCutR, kBottom);
  EXPECT_NEAR(volume, 0.39419985, 1e-8);
  EXPECT_NEAR(ExternalLoadFunseq(kBottom), 1.0 - ExtLoadConstriction, 1e-14);
}

TEST_F(CellAverageTest, PlainMassActionReturnsTheAmplitude) {
  bMCForIsotherm = true;
  for (CENTERPIECETYPE cp : {NOCENTERPIECE, SINGLESECTOR, DOUBLESECTOR, EXTERNALLOADING,
                             SHORTCOLUMN, DOUBLESECTOROIL, SIXCHANNEL})
    EXPECT_EQ(Average(cp, 1e4, 0.7), 0.7);
  bMCForIsotherm = false;
  EXPECT_EQ(Average(NOCENTERPIECE, 1e4, 0.7), 0.7);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(CellAverageTest, UnsupportedGeometryIsRefusedOncePerCommand) {
  MassActionContext& ctx = DefaultMassActionContext();
  for (CENTERPIECETYPE cp : {SINGLESECTOR, EXTERNALLOADING, SHORTCOLUMN, DOUBLESECTOROIL,
                             static_cast<CENTERPIECETYPE>(17)})
    EXPECT_EQ(Average(cp, 1e4, 0.7), 0.7);
  EXPECT_TRUE(ctx.bCenterpieceRefused);
  EXPECT_EQ(CenterpieceBoxes(ui()), 1);
  ResetMassActionWarnings();
  Average(SINGLESECTOR, 1e4);
  EXPECT_EQ(CenterpieceBoxes(ui()), 2);

  // A solver on such a cell falls back to plain mass action and reports failure.
  double a, b, ab, na, nb, nab;
  EXPECT_FALSE(MassConservationABC({.centerpiece = SINGLESECTOR, .ctota = 1e-6, .ctotb = 1e-6,
                                    .Ka = 1e6, .eqsigma = kSigma, .buoyMa = 2700, .buoyMb = 1500,
                                    .refradius = 7.0, .meniscus = kMeniscus, .bottom = kBottom},
                                   {.ca = &a, .cb = &b, .cab = &ab, .na = &na, .nb = &nb,
                                    .nc = &nab}));
  EXPECT_EQ(na, 1.0);
  EXPECT_NEAR(a, 6.180339887498948e-7, 1e-20);
}

}  // namespace
