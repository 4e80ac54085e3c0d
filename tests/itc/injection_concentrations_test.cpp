// Concentrations in the cell under the two cell-volume schemes: one injection of the whole cell
// volume, and a schedule of 30 unequal injections against each scheme's own closed form (the
// unmixed neck in the cumulative volume; sequential dilution: the titrant is X0 S/(V0 + S), all
// titrant mixed into the grown volume, the cell species diluted by 1 − v/Vt each time).
#include <gtest/gtest.h>

#include <vector>

#include "experiment/injection_concentrations.h"

namespace {

TEST(InjectionConcentrations, OneInjectionOfTheCellVolume) {
  const float v[] = {0, 1400};
  double cell[3], inj[3];
  ITCCalculateConcentrations(true, 1400, 9, 120, v, 1, cell, inj);
  EXPECT_DOUBLE_EQ(cell[1], 9);
  EXPECT_DOUBLE_EQ(inj[1], 0);
  EXPECT_DOUBLE_EQ(cell[2], 9.0 / 3);
  EXPECT_DOUBLE_EQ(inj[2], 120 / 1.5);
  ITCCalculateConcentrations(false, 1400, 9, 120, v, 1, cell, inj);
  EXPECT_DOUBLE_EQ(cell[2], 0);
  EXPECT_DOUBLE_EQ(inj[2], 120 / 2.0);
}

TEST(InjectionConcentrations, ThirtyInjectionsFollowTheClosedForms) {
  const int n = 30;
  const double V0 = 1414.4f, M0 = 12.5, X0 = 180;  // V0 as the float the function takes
  std::vector<float> v(n + 1);
  for (int i = 1; i <= n; ++i) v[i] = i == 1 ? 2.0f : 5.0f + 0.25f * static_cast<float>(i % 7);
  std::vector<double> cell(n + 2), inj(n + 2);

  ITCCalculateConcentrations(true, float(V0), float(M0), float(X0), v.data(), n, cell.data(),
                             inj.data());
  double S = 0;
  for (int i = 1; i <= n; ++i) {
    S += v[i];
    const double f = 1 + S / (2 * V0);
    EXPECT_NEAR(cell[i + 1], M0 * (1 - S / (2 * V0)) / f, 1e-12 * M0) << i;
    EXPECT_NEAR(inj[i + 1], X0 * S / V0 / f, 1e-12 * X0) << i;
  }

  ITCCalculateConcentrations(false, float(V0), float(M0), float(X0), v.data(), n, cell.data(),
                             inj.data());
  S = 0;
  double remaining = M0;
  for (int i = 1; i <= n; ++i) {
    remaining *= 1 - v[i] / (V0 + S);
    S += v[i];
    EXPECT_NEAR(cell[i + 1], remaining, 1e-12 * M0) << i;
    EXPECT_NEAR(inj[i + 1], X0 * S / (V0 + S), 1e-12 * X0) << i;
  }
}

// Ten 10 µL shots of 100 µM into 1400 µL of 10 µM: the molar ratio after the last one.
TEST(InjectionConcentrations, MolarRatioAfterTenShots) {
  std::vector<float> v(11, 10.0f);
  std::vector<double> cell(12), inj(12);
  ITCCalculateConcentrations(true, 1400, 10, 100, v.data(), 10, cell.data(), inj.data());
  EXPECT_NEAR(inj[11] / cell[11], 0.740741, 5e-7);
  ITCCalculateConcentrations(false, 1400, 10, 100, v.data(), 10, cell.data(), inj.data());
  EXPECT_NEAR(inj[11] / cell[11], 0.714628, 5e-7);
}

}  // namespace
