// Total concentrations in a titration cell before and after each injection.
#pragma once

// Fills usecellconcs[1 .. ninj + 1] (the component loaded in the cell) and useinjconcs[1 ..
// ninj + 1] (the component coming from the syringe), both in the unit of the concentrations
// given (µM): entry 1 before the first injection (inicellconc and 0), entry i + 1 after injection
// i. cellvol and injvolumes[1 .. ninj] are volumes in one unit (µL). bunmixedneck chooses the
// cell-volume scheme: an unmixed neck displaced by each injection (true) or sequential dilution
// of a growing volume (false). Nothing is written for a negative ninj beyond entry 1.
void ITCCalculateConcentrations(bool bunmixedneck, float cellvol, float inicellconc,
                                float syringeconc, const float* injvolumes, int ninj,
                                double* usecellconcs, double* useinjconcs);

// The molar ratio of a titration point: the syringe component's total over the cell
// component's, or the syringe component's total alone when the cell holds none.
inline float TitrationMolarRatio(double cell, double injected) {
  return static_cast<float>(cell > 0 ? injected / cell : injected);
}
