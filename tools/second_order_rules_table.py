#!/usr/bin/python3
"""Reference values of the correction-level-3 coefficient rules of the concentration-dependent
evolutions (tests/globalsolver/second_order_rules_test.cpp), from the physics of each family
rather than the solver's closed forms: the monomer concentration c1 is found by root search of
the mass balance (SciPy brentq), and s, D are the weight-average s and gradient-average D of the
species in equilibrium at c1 (signal of an i-mer a_i = K_i c1^i, s = sum a_i s_i / sum a_i,
D = sum i a_i D_i / sum i a_i).

Rules at an old value O and a predicted value T of the total concentration (signal units):
  monomer-dimer, monomer-trimer  s = (s0(O) + s0(T))/2 / (1 + ks T), D = (D0(O) + D0(T))/2 (1 + kd T)
  non-ideal species              s = s1 (1/(1 + ks O) + 1/(1 + ks T))/2, D = D1 (1 + kd (O + T)/2)
  table (monomer-dimer-tetramer) s = (s0(O) + s0(T))/2 / (1 + ks M), D = (D0(O) + D0(T))/2 (1 + kd M)
with M = (O + T)/2 and the self-association factors (ks, kd) 0 when they are off.

    tools/second_order_rules_table.py > table   # rows "family factors O T s D"

Offline only: the test holds the printed table.
"""
import numpy as np
from scipy.optimize import brentq

f32 = lambda x: float(np.float32(x))  # the solver's single-precision inputs

# Inputs of the test (each exactly as the test sets them).
S_MO, S_DI = 4.0, 6.0
D_MO, D_DI = f32(7e-7), f32(5.5e-7)
K_MD = 0.5        # monomer-dimer, per signal unit
K_MT = 0.25       # monomer-trimer, per signal unit squared
KS_SA, KD_SA = 0.125, 0.0625  # self-association non-ideality, per signal unit
S_NI, D_NI = 5.0, f32(6e-7)
KS_NI, KD_NI = 0.03125, 0.0078125  # non-ideal species
# Monomer-dimer-tetramer table: a2 = K2 c1^2, a4 = K4 c1^4.
K2, K4 = 0.5, 0.25
S148 = (3.0, 5.0, 8.0)
D148 = (f32(8e-7), f32(6e-7), f32(4.5e-7))

PAIRS = [(0.0, 0.01), (0.05, 0.06), (0.7, 0.55), (2.5, 3.1), (12.0, 9.0)]


def averages(c, terms):
    """terms: (size i, K_i, s_i, D_i) with a_i = K_i c1^i; c1 from sum a_i = c."""
    if c <= 0:
        c1 = 0.0
    else:
        c1 = brentq(lambda x: sum(k * x ** i for i, k, _, _ in terms) - c, 0, c, xtol=1e-300,
                    rtol=4 * np.finfo(float).eps, maxiter=500)
    if c1 == 0:
        return terms[0][2], terms[0][3]
    a = [(i, k * c1 ** i, s, d) for i, k, s, d in terms]
    sw = sum(x * s for _, x, s, _ in a) / sum(x for _, x, _, _ in a)
    dg = sum(i * x * d for i, x, _, d in a) / sum(i * x for i, x, _, _ in a)
    return sw, dg


FAMILIES = {
    'MD': [(1, 1.0, S_MO, D_MO), (2, K_MD, S_DI, D_DI)],
    'MT': [(1, 1.0, S_MO, D_MO), (3, K_MT, S_DI, D_DI)],
    'LU': [(1, 1.0, S148[0], D148[0]), (2, K2, S148[1], D148[1]), (4, K4, S148[2], D148[2])],
}


def main():
    for fam in ('MD', 'MT', 'LU'):
        for factors in (0, 1):
            ks, kd = (KS_SA, KD_SA) if factors else (0.0, 0.0)
            for o, t in PAIRS:
                so, do = averages(o, FAMILIES[fam])
                st, dt = averages(t, FAMILIES[fam])
                at = t if fam in ('MD', 'MT') else 0.5 * (o + t)
                s = 0.5 * (so + st) / (1 + ks * at)
                d = 0.5 * (do + dt) * (1 + kd * at)
                print('%s %d %.17g %.17g %.17g %.17g' % (fam, factors, o, t, s, d))
    for o, t in PAIRS:
        s = S_NI * (1 / (1 + KS_NI * o) + 1 / (1 + KS_NI * t)) / 2
        d = D_NI * (1 + KD_NI * (o + t) / 2)
        print('NI 0 %.17g %.17g %.17g %.17g' % (o, t, s, d))


if __name__ == '__main__':
    main()
