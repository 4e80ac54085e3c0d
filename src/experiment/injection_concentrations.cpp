// Injection concentrations by volume displacement.
// Unmixed neck: after a cumulative injected volume S the cell holds M0 (1 - S/2V0)/(1 + S/2V0)
// of the cell component and X/(1 + S/2V0) of the titrant, X the undiluted titrant sum
// X0 v_i/V0. Sequential dilution: the cell component is diluted by (1 - v_i/Vt) (the volume
// that leaves the cell), the titrant mixed into the grown volume Vt + v_i.
#include "experiment/injection_concentrations.h"

void ITCCalculateConcentrations(bool bunmixedneck, float cellvol, float inicellconc,
                                float syringeconc, const float* injvolumes, int ninj,
                                double* usecellconcs, double* useinjconcs) {
  const double v0 = cellvol, m0 = inicellconc, x0 = syringeconc;
  usecellconcs[1] = m0;
  useinjconcs[1] = 0;
  if (bunmixedneck) {
    double injected = 0, titrant = 0;
    for (int i = 1; i <= ninj; ++i) {
      injected += injvolumes[i];
      const double half = injected / (2.0 * v0);
      usecellconcs[i + 1] = m0 * (1.0 - half) / (1.0 + half);
      titrant += x0 * injvolumes[i] / v0;
      useinjconcs[i + 1] = titrant / (1.0 + half);
    }
    return;
  }
  double vt = v0;
  for (int i = 1; i <= ninj; ++i) {
    const double v = injvolumes[i];
    usecellconcs[i + 1] = (1.0 - v / vt) * usecellconcs[i];
    useinjconcs[i + 1] = useinjconcs[i] * vt / (vt + v) + x0 * v / (vt + v);
    vt += v;
  }
}
