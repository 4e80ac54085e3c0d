#!/usr/bin/python3
"""Reference scans of a generated velocity experiment of A + B <-> AB, computed independently of
the program: the method of tools/reacting_reference.py (finite volumes per species, sector
geometry, Scharfetter-Gummel fluxes, no flux through meniscus and bottom, mass-action reaction
terms, SciPy's BDF with an exact sparse Jacobian, Richardson extrapolation of two resolutions),
with the rotor accelerating at a constant rate from rest to its speed. With --omega2t the rotor
runs at its speed from the start and each scan is taken at the time its omega-square-t gives at
that speed (t - 2 t_a / 3 after an acceleration lasting t_a), as the program times its scans when
"ramp rotor speed" is off.

The run is the one tests/shell/generate_velocity_reference_test.cpp generates: 12 scans 300 s
apart at 50000 rpm reached at 200 rpm/s, meniscus 6.0 cm, bottom 7.2 cm, 20 C, buffer density
1.005 g/ml and the viscosity of water, v-bar 0.73 ml/g; the model's defaults s20,w 3.5, 5 and
6.5 S, M 30000 and 45000 g/mol, log10 K_A 6, log10 koff -1; the loading totals the plane hands
back at its point (-6, -6). s at the buffer from s20,w (density and viscosity), D = s R T /
(M (1 - v-bar rho)).

Offline only: the test reads the committed table and never runs this script.

    tools/generated_velocity_reference.py [CELLS] > tests/fixtures/kinetics/generated_velocity_AB.txt
    tools/generated_velocity_reference.py --omega2t [CELLS] > \
        tests/fixtures/kinetics/generated_velocity_AB_omega2t.txt
"""
import math
import sys

import numpy as np
from scipy import sparse
from scipy.integrate import solve_ivp

from reacting_reference import cell_grid, speciate, transport_matrix

RPM, RATE = 50000.0, 200.0  # rpm, rpm/s
MENISCUS, BOTTOM = 6.0, 7.2
TIMES = [300.0 * k for k in range(1, 13)]
RADII = np.round(np.arange(6.0, 7.0 + 0.005, 0.01), 4)
# Single-precision inputs as the program holds them.
F = np.float32
RHO, VBAR, T = float(F(1.005)), float(F(0.73)), 20.0
R = 8.314472e7
RT = float(F((T + 273.15) * R))
WATER_RHO = 0.99823
S20W = [3.5, 5.0, 6.5]
MASS = [30000.0, 45000.0, 75000.0]
KD_UM = 1.0  # 10^-6 M
KOFF = 0.1
TOTALS_UM = [0.989095724435, 1.00595980257]  # the handed-back totals (uM)

BUOYANCY = 1 - VBAR * RHO
S = [s * BUOYANCY / (1 - VBAR * WATER_RHO) for s in S20W]
D = [s * 1e-13 * RT / (m * BUOYANCY) for s, m in zip(S, MASS)]
CONTENT = [[1, 0], [0, 1], [1, 1]]


def omega2(t):
    rpm = min(RATE * t, RPM)
    return (2 * math.pi * rpm / 60) ** 2


def solve(cells, constant, rtol=1e-9, atol=1e-12):
    ns = 3
    r, h, face, vol = cell_grid(MENISCUS, BOTTOM, cells)
    n = cells + 1
    node = np.arange(n)

    def transport(w2):
        return transport_matrix(S, D, w2 * 1e-13, h, face, vol)

    def rates(c):
        q = KOFF * (c[:, 0] * c[:, 1] / KD_UM - c[:, 2])
        out = np.zeros_like(c)
        out[:, 2] += q
        out[:, 0] -= q
        out[:, 1] -= q
        return out

    def reaction_jacobian(y):
        c = y.reshape(n, ns)
        jr, jc, jv = [], [], []
        grads = [(2, -KOFF * np.ones(n)), (0, KOFF / KD_UM * c[:, 1]), (1, KOFF / KD_UM * c[:, 0])]
        for target, weight in [(2, 1.0), (0, -1.0), (1, -1.0)]:
            for source, d in grads:
                jr.append(node * ns + target)
                jc.append(node * ns + source)
                jv.append(weight * d)
        return sparse.csr_matrix((np.concatenate(jv), (np.concatenate(jr), np.concatenate(jc))),
                                 shape=(n * ns, n * ns))

    steady = transport(omega2(TIMES[-1]))

    def matrix(t):
        return steady if constant or RATE * t >= RPM else transport(omega2(t))

    def rhs(t, y):
        return matrix(t) @ y + rates(y.reshape(n, ns)).ravel()

    def jac(t, y):
        return (matrix(t) + reaction_jacobian(y)).tocsc()

    complexes = [([1, 1], KD_UM)]
    start = np.array([float(x) for x in speciate(TOTALS_UM, complexes)])
    ramp = RPM / RATE
    if constant:
        times = [t - 2 * ramp / 3 for t in TIMES]
        sol = solve_ivp(rhs, (0, times[-1]), np.tile(start, n), method='BDF', t_eval=times,
                        rtol=rtol, atol=atol, jac=jac)
    else:
        first = solve_ivp(rhs, (0, ramp), np.tile(start, n), method='BDF', rtol=rtol, atol=atol,
                          jac=jac)
        if not first.success:
            raise RuntimeError(first.message)
        sol = solve_ivp(rhs, (ramp, TIMES[-1]), first.y[:, -1], method='BDF', t_eval=TIMES,
                        rtol=rtol, atol=atol, jac=jac)
    if not sol.success:
        raise RuntimeError(sol.message)
    content = np.array(CONTENT, dtype=float)
    scans = []
    for k in range(len(TIMES)):
        c = sol.y[:, k].reshape(n, ns)
        totals = content.T @ c.T  # components x nodes
        scans.append(np.array([np.interp(RADII, r, totals[j]) for j in range(2)]))
    return scans


def main():
    args = sys.argv[1:]
    constant = '--omega2t' in args
    args = [a for a in args if a != '--omega2t']
    cells = int(args[0]) if args else 8000
    c4 = solve(cells // 4, constant)
    c2 = solve(cells // 2, constant)
    c1 = solve(cells, constant)
    coarse = [(4 * y - x) / 3 for x, y in zip(c4, c2)]
    fine = [(4 * y - x) / 3 for x, y in zip(c2, c1)]
    change = max(float(np.max(np.abs(x - y))) for x, y in zip(coarse, fine))
    rotor = ('the rotor at %g rpm from the start, each scan at the time of its omega-square-t '
             'after an acceleration at %g rpm/s (t - %g s)' % (RPM, RATE, 2 * RPM / RATE / 3)
             if constant else 'the rotor accelerating at %g rpm/s to %g rpm' % (RATE, RPM))
    print('# Generated velocity reference, A + B <-> AB: finite volumes per species with '
          'mass-action reaction terms, BDF (rtol 1e-9, atol 1e-12 uM), %s; Richardson '
          'extrapolation of %d and %d cells, which moves by at most %.2g uM from that of %d and '
          '%d cells.' % (rotor, cells // 2, cells, change, cells // 4, cells // 2))
    print('# Made by "tools/generated_velocity_reference.py %s%d". s (S) %s, D (cm2/s) %s, K_D '
          '%g uM, koff %g /s, totals (uM) %s.' % ('--omega2t ' if constant else '', cells,
                                                  ' '.join('%.9g' % x for x in S),
                                                  ' '.join('%.9g' % x for x in D), KD_UM, KOFF,
                                                  ' '.join('%r' % x for x in TOTALS_UM)))
    print('# Lines "t r A B": time (s), radius (cm), total A and total B (uM).')
    for t, c in zip(TIMES, fine):
        for j, x in enumerate(RADII):
            print('%g %.2f %.9g %.9g' % (t, x, c[0][j], c[1][j]))


if __name__ == '__main__':
    main()
