// Concentrations in a titration cell by volume displacement, against the closed forms of the two
// cell-volume schemes and the conservation of the injected titrant.
#include "itc/injection_concentrations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kCell = 1400, kCellConc = 10, kSyringe = 100;  // µL, µM, µM

TEST(InjectionConcentrationsTest, TenEqualShotsInBothSchemes) {
  std::vector<float> v(11, 10.0f);  // µL, entries 1 .. 10
  std::vector<double> cell(12), titrant(12);

  // Unmixed neck: closed form in the cumulative volume S = 10 i.
  ITCCalculateConcentrations(true, kCell, kCellConc, kSyringe, v.data(), 10, cell.data(), titrant.data());
  EXPECT_EQ(cell[1], kCellConc);
  EXPECT_EQ(titrant[1], 0);
  for (int i = 1; i <= 10; ++i) {
    const double half = 10.0 * i / (2 * kCell);
    EXPECT_NEAR(cell[i + 1], kCellConc * (1 - half) / (1 + half), 1e-12);
    EXPECT_NEAR(titrant[i + 1], kSyringe * 10.0 * i / kCell / (1 + half), 1e-12);
  }
  EXPECT_NEAR(titrant[11] / cell[11], 0.740741, 5e-7);

  // Sequential dilution: the titrant injected stays in the grown volume; the cell component
  // loses the fraction v / Vt of each shot.
  ITCCalculateConcentrations(false, kCell, kCellConc, kSyringe, v.data(), 10, cell.data(), titrant.data());
  double volume = kCell, remaining = kCellConc;
  for (int i = 1; i <= 10; ++i) {
    remaining *= 1 - 10.0 / volume;
    volume += 10;
    EXPECT_NEAR(cell[i + 1], remaining, 1e-12);
    EXPECT_NEAR(titrant[i + 1] * volume, kSyringe * 10.0 * i, 1e-9);
  }
  EXPECT_NEAR(titrant[11] / cell[11], 0.714628, 5e-7);
}

}  // namespace
