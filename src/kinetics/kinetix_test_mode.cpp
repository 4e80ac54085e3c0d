// Test mode of the reacting-system solver object (CKXSRTESTING): after every step the cell
// average of each component is set against its loading total, and the total signal amount of
// the sector is kept. Nothing leaves a cell whose bottom is not closed, so a flag raised there
// (CKXsrdebug) marks a step that lost or made material.
#include <cmath>

#include "kinetics/csed_kinetix.h"

namespace {
// Relative deviation of a component's average from its loading total that raises the flag.
constexpr double kMassBalanceTolerance = 1e-6;
// Components whose signal (signal coefficient × loading total) is at most this are not tested.
constexpr double kLeastTestedSignal = 0.001;
// The sector whose signal amount CKXMass holds: 1.2 cm high, 2 degrees wide.
constexpr double kSectorHeight = 1.2;      // cm
constexpr double kSectorAngle = M_PI / 90;  // rad
}  // namespace

void CSedKinetix::CheckMassBalance() {
  ComponentAverages(st, st.c, CKXTotalMassComponents);
  for (int c = 1; c <= st.nComponents; ++c) {
    const double total = st.loading[c];
    if (!(st.signal[c] * total > kLeastTestedSignal)) continue;
    if (std::fabs(CKXTotalMassComponents[c] - total) / total > kMassBalanceTolerance)
      CKXsrdebug = true;
  }
}

double CSedKinetix::CalculateMass() {
  ComponentAverages(st, st.c, CKXTotalMassComponents);
  double amount = 0;
  for (int j = 1; j <= st.n; ++j) amount += CellWeight(st, j) * CKXFree[static_cast<size_t>(j)];
  return kSectorHeight * kSectorAngle * amount;
}
