#!/usr/bin/python3
"""Reference scans of single-species sedimentation, computed independently of the C++ solver.

Method: vertex-centred finite volumes on a uniform radial grid (sector geometry, volumes and
fluxes weighted by r), exponentially fitted (Scharfetter-Gummel) fluxes, zero flux through
meniscus and bottom, and the method of lines with SciPy's BDF integrator and a sparse
tridiagonal Jacobian. The fluxes keep the discrete amount exactly and the concentrations
non-negative, so the scheme stays sound at any Peclet number (thin bottom layers included).
Values at the output radii are interpolated linearly between the nodes, and the table holds
the Richardson extrapolation (4 c(h/2) - c(h)) / 3 of two resolutions (the scheme is of second
order in h); the header states how far it moves when all resolutions are halved.

Offline only: the tests read the committed table and never run this script.

    tools/lamm_reference.py CASE [CELLS] > table   # extrapolated from CELLS/2 and CELLS cells

corner_scans.txt holds "tools/lamm_reference.py S 200000" and "tools/lamm_reference.py L 40000";
concentration_dependent_scans.txt holds "tools/lamm_reference.py MD 16000" and
"tools/lamm_reference.py NI 16000" (s and D depending on the local concentration, RULES);
tests/fixtures/globalsolver/nonideal_scans.txt holds "tools/lamm_reference.py NH 16000";
tests/fixtures/globalsolver/sharp_dependent_scans.txt holds "tools/lamm_reference.py MDC 16000"
and "tools/lamm_reference.py NHC 16000" (sharp boundaries at 30000 rpm, RULES);
solvent_scans.txt holds "tools/lamm_reference.py LG 16000" and "tools/lamm_reference.py LGF
16000" (s and D depending on the radius through a static solvent gradient) and
"tools/lamm_reference.py C 48000" (a second component);
tests/fixtures/evaluation/second_species_scans.txt holds "tools/lamm_reference.py E 48000";
tests/fixtures/globalsolver/fit_scans.txt holds "tools/lamm_reference.py MDF 8000" and
"tools/lamm_reference.py NHF 8000" (the data of the concentration-dependent velocity fits) and
"tools/lamm_reference.py MDV 16000" (the monomer-dimer fit on the moving grid).
"""
import math
import sys

import numpy as np
from scipy import sparse
from scipy.integrate import solve_ivp

# name: s (S), D (cm^2/s), rpm, meniscus, bottom (cm), scans, interval (s), radii (first, last,
# step in cm), every how many scans a scan is written (from the first). At full speed from
# t = 0, loading 1.
CASES = {
    # The standard case A of tests/lamm (cross-check against reference_scans.txt).
    'A': (5, 6e-7, 50000, 6.0, 7.2, 40, 300, (6.0, 7.2, 0.06), 1),
    # Case A's cell, speed and scans with a smaller species: the second species of the
    # evaluation tests (tests/fixtures/evaluation/second_species_scans.txt).
    'E': (2, 8e-7, 50000, 6.0, 7.2, 40, 300, (6.0, 7.2, 0.06), 1),
    # Sharp boundary: a large, slowly diffusing species at moderate speed.
    'S': (100, 1e-8, 20000, 6.2, 7.2, 40, 30, (6.2, 7.15, 0.005), 2),
    # Bottom layer: the boundary reaches the bottom and a thin layer piles up there.
    'L': (12, 3e-7, 45000, 6.1, 7.2, 40, 300, (6.1, 7.15, 0.02), 1),
    # A second component alone: a small, fast-diffusing solute in case A's cell.
    'C': (0.5, 1e-5, 50000, 6.0, 7.2, 40, 300, (6.0, 7.2, 0.06), 1),
    # The velocity fits of the concentration-dependent models (s and D from RULES): case A's
    # cell at 25000 rpm, slow enough for the Claverie grid, 40 scans every 600 s, every 0.02 cm.
    'MDF': (0, 0, 25000, 6.0, 7.2, 40, 600, (6.0, 7.2, 0.02), 1),
    'NHF': (0, 0, 25000, 6.0, 7.2, 40, 600, (6.0, 7.2, 0.02), 1),
    # MDF's system at 50000 rpm, fast enough for the moving grid: 40 scans every 300 s.
    'MDV': (0, 0, 50000, 6.0, 7.2, 40, 300, (6.0, 7.2, 0.02), 1),
    # The static solvent gradient of LG with a species fast enough for the moving grid at the
    # default method choice: case A's cell at 50000 rpm, 40 scans every 60 s.
    'LGF': (0, 0, 50000, 6.0, 7.2, 40, 60, (6.0, 7.2, 0.06), 1),
}


def bernoulli(x):
    """x / (exp(x) - 1), with its limit 1 at x = 0."""
    out = np.ones_like(x)
    big = np.abs(x) > 1e-8
    out[big] = x[big] / np.expm1(x[big])
    small = ~big
    out[small] = 1 - x[small] / 2
    return out


def solve(case, cells):
    s, D, rpm, m, b, _, _, _, _ = CASES[case]
    w2s = (2 * math.pi * rpm / 60) ** 2 * s * 1e-13  # 1/s
    r = np.linspace(m, b, cells + 1)
    h = r[1] - r[0]
    face = 0.5 * (r[:-1] + r[1:])
    edges = np.concatenate(([m], face, [b]))
    vol = 0.5 * (edges[1:] ** 2 - edges[:-1] ** 2)
    pe = w2s * face * h / D
    # Flux r J at each inner face: a * c_i - g * c_(i+1).
    a = face * D / h * bernoulli(-pe)
    g = face * D / h * bernoulli(pe)
    n = cells + 1
    # d(vol c)/dt = F_(i-1/2) - F_(i+1/2): a tridiagonal operator.
    main = np.zeros(n)
    main[:-1] -= a
    main[1:] -= g
    upper = g.copy()   # row i, column i+1
    lower = a.copy()   # row i+1, column i
    op = sparse.diags([lower / vol[1:], main / vol, upper / vol[:-1]], [-1, 0, 1], format='csc')
    return integrate(case, r, vol, lambda t, c: op @ c, dict(jac=op))


def integrate(case, r, vol, rhs, jacobian):
    """BDF from the uniform loading; the scans at the output radii and the largest amount drift."""
    _, _, _, _, _, nscans, interval, (r0, r1, dr), _ = CASES[case]
    times = interval * np.arange(1, nscans + 1)
    sol = solve_ivp(rhs, (0, times[-1]), np.ones(len(r)), method='BDF', t_eval=times,
                    rtol=1e-9, atol=1e-12, **jacobian)
    if not sol.success:
        raise RuntimeError(sol.message)
    radii = np.round(np.arange(r0, r1 + dr / 2, dr), 6)
    scans = [np.interp(radii, r, sol.y[:, k]) for k in range(nscans)]
    amount = [float(vol @ sol.y[:, k]) / float(vol.sum()) - 1 for k in range(nscans)]
    return radii, scans, max(abs(x) for x in amount)


# Cases with local coefficients on case A's cell, speed and scans: name -> (s, D) in S and cm^2/s
# of the local total concentration c and the radius r (loading 1).
def _monomer_dimer(c, r, s=(4.0, 6.0), d=(7e-7, 5.5e-7), logk=0.3):
    k = 10.0 ** logk
    x = 2 * k * np.maximum(c, 0) / (np.sqrt(1 + 4 * k * np.maximum(c, 0)) + 1)
    return (s[0] + x * s[1]) / (1 + x), (d[0] + 2 * x * d[1]) / (1 + 2 * x)


def _single_nonideal(c, r, s=5.0, d=6e-7, logks=-1.5, logkd=-2.0, per_mg_ml=3.3):
    ks, kd = 10.0 ** logks / per_mg_ml, 10.0 ** logkd / per_mg_ml
    return (1 - ks * c) * s, (1 + kd * c) * d


def _single_nonideal_hyperbolic(c, r, s=5.0, d=6e-7, logks=-1.5, logkd=-2.0):
    # The global-state evolution's non-ideal rule: s falls as 1/(1 + ks c), D grows linearly.
    ks, kd = 10.0 ** logks, 10.0 ** logkd
    return s / (1 + ks * c), (1 + kd * c) * d


def _linear_gradient(c, r, s=5.0, d=6e-7, vbar=0.73, rho=(1.0, 1.1), eta=(1.0, 1.5)):
    # Static solvent gradient over case A's cell: density and viscosity (relative to water at
    # 20 C) linear in r; s scales with the viscosity and the buoyancy, D with the viscosity.
    x = (r - 6.0) / 1.2
    fv = 1 / (eta[0] + (eta[1] - eta[0]) * x)
    fb = (1 - vbar * (rho[0] + (rho[1] - rho[0]) * x)) / (1 - vbar * 0.99823)
    return s * fv * fb * np.ones_like(c), d * fv * np.ones_like(c)


def _linear_gradient_fast(c, r):
    return _linear_gradient(c, r, s=25.0, d=4e-7)


def _monomer_dimer_svedberg(c, r):
    # The dimer's D from the Svedberg relation: twice the monomer's mass, D = 7e-7 * 6 / (2 * 4).
    return _monomer_dimer(c, r, d=(7e-7, 5.25e-7))


def _monomer_dimer_sharp(c, r):
    return _monomer_dimer(c, r, s=(20.0, 30.0), d=(1e-7, 8e-8), logk=0.3)


def _single_nonideal_sharp(c, r):
    return _single_nonideal_hyperbolic(c, r, s=25.0, d=1e-7)


# Sharp boundaries (case C's speed) for the moving-hat evolution: 30000 rpm, a scan every 150 s.
SHARP = (0, 0, 30000, 6.0, 7.2, 40, 150, (6.0, 7.2, 0.06), 1)

RULES = {
    'MDC': _monomer_dimer_sharp,
    'NHC': _single_nonideal_sharp,
    'MD': _monomer_dimer,
    'MDF': _monomer_dimer_svedberg,
    'MDV': _monomer_dimer_svedberg,
    'NHF': _single_nonideal_hyperbolic,
    'NI': _single_nonideal,
    'NH': _single_nonideal_hyperbolic,
    'LG': _linear_gradient,
    'LGF': _linear_gradient_fast,
}


def solve_dependent(case, cells):
    """The same finite volumes with s and D of each face taken at the face's mean concentration."""
    rule = RULES[case]
    _, _, rpm, m, b, _, _, _, _ = CASES[case]
    w2 = (2 * math.pi * rpm / 60) ** 2 * 1e-13
    r = np.linspace(m, b, cells + 1)
    h = r[1] - r[0]
    face = 0.5 * (r[:-1] + r[1:])
    edges = np.concatenate(([m], face, [b]))
    vol = 0.5 * (edges[1:] ** 2 - edges[:-1] ** 2)

    def rhs(t, c):
        sf, df = rule(0.5 * (c[:-1] + c[1:]), face)
        pe = w2 * sf * face * h / df
        flux = face * df / h * (bernoulli(-pe) * c[:-1] - bernoulli(pe) * c[1:])
        out = np.zeros_like(c)
        out[:-1] -= flux
        out[1:] += flux
        return out / vol

    n = cells + 1
    pattern = sparse.diags([np.ones(n - 1), np.ones(n), np.ones(n - 1)], [-1, 0, 1], format='csc')
    return integrate(case, r, vol, rhs, dict(jac_sparsity=pattern))


def main():
    case = sys.argv[1]
    if case in RULES:
        global solve
        solve = lambda name, cells: solve_dependent(name, cells)  # noqa: E731
        CASES.setdefault(case, SHARP if case in ('MDC', 'NHC') else CASES['A'])
    cells = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    radii, c4, _ = solve(case, cells // 4)
    _, c2, _ = solve(case, cells // 2)
    _, c1, drift = solve(case, cells)
    coarse = [(4 * y - x) / 3 for x, y in zip(c4, c2)]
    fine = [(4 * y - x) / 3 for x, y in zip(c2, c1)]
    change = max(np.max(np.abs(x - y)) for x, y in zip(coarse, fine))
    plain = max(np.max(np.abs(x - y)) for x, y in zip(fine, c1))
    where = max(((float(np.max(np.abs(x - y))), k) for k, (x, y) in enumerate(zip(coarse, fine), 1)))
    print('# case %s: Richardson extrapolation of %d and %d cells; it moves by at most %.2g '
          '(scan %d) from that of %d and %d cells; unextrapolated %d cells differ by %.2g; '
          'largest relative amount drift %.2g'
          % (case, cells // 2, cells, change, where[1], cells // 4, cells // 2, cells, plain, drift))
    every = CASES[case][-1]
    for k, values in enumerate(fine, 1):
        if (k - 1) % every:
            continue
        for x, v in zip(radii, values):
            print('%s %d %.3f %.7f' % (case, k, x, v if abs(v) >= 5e-8 else 0.0))


if __name__ == '__main__':
    main()
