#!/usr/bin/python3
"""Analysis 10: sedimentation velocity of a reacting monomer-dimer self-association, absorbance
scans at two loadings, once with a finite dissociation rate and once in instantaneous equilibrium.

Finite rate: monomer A and dimer A2 each by vertex-centred finite volumes with Scharfetter-
Gummel fluxes (datagen.lamm_operator), coupled on every node by the mass-action reaction
2 A <-> A2 at the rate q = kon A^2 - koff A2 (kon = K koff): A gains -2 q, A2 gains q.
Instantaneous equilibrium: one unknown per node, the total w in monomer units; the monomer is
the root of w = A + 2 K A^2 and the transport is the sum of the two species' fluxes. Both are
integrated by SciPy's BDF (rtol 1e-9) with their exact sparse Jacobians from a uniform cell in
chemical equilibrium; the amount of each run is checked. convergence.txt holds the grid-halving
table (the largest difference at the data radii between successive grids) and the fast-rate
limit: the finite-rate scheme at koff 10 /s against the instantaneous one.

Run: /usr/bin/python3 generate.py   (a few minutes; rewrites the data of this folder)
"""
import math
import os
import sys

import numpy as np
import scipy.sparse as sparse
from scipy.integrate import solve_ivp

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
SEED = 6110

LOG_K = 5.5                       # log10 of the dimerisation constant, 1/M
KOFF = 1e-3                       # 1/s, dimer dissociation (finite-rate data)
FAST_KOFF = 10.0                  # 1/s, the fast-rate limit checked against instantaneous
MASS = 50000.0                    # g/mol, monomer
S1, S2 = 3.5, 5.5                 # S, monomer and dimer (s20,w)
LOADINGS = [(4.0, 1), (20.0, 2)]  # uM in monomer units, cell number
EXTINCTION = 50000.0              # 1/(M cm) per monomer
PATHLENGTH = 1.2                  # cm
RPM = 50000
MENISCUS, BOTTOM = 6.0, 7.2       # cm
TEMPERATURE = 20.0                # degrees C
WAVELENGTH = 280                  # nm
SCANS = 20
INTERVAL = 500.0                  # s between scans; the first at 500 s
RADII = 6.02 + 0.005 * np.arange(207)   # cm, 6.020 .. 7.050 (0.15 cm short of the bottom)
NOISE = 0.005                     # OD, Gaussian
CELLS = [2000, 4000, 8000]        # grids of the halving table; the data from the last
SETS = [("kinetic", KOFF), ("instant", None)]


def diffusion(s, mass):
    """D (cm^2/s) of s (S) and M (g/mol) by the Svedberg equation at 20 C in water."""
    return s * 1e-13 * datagen.GAS_CONSTANT * (TEMPERATURE + datagen.ABSOLUTE_ZERO) / (
        mass * (1 - datagen.VBAR * datagen.STANDARD_DENSITY))


D1, D2 = diffusion(S1, MASS), diffusion(S2, 2 * MASS)
K_UM = 10 ** LOG_K * 1e-6         # 1/uM


def monomer(w):
    """Free monomer (uM) in equilibrium with the total w (uM, monomer units): the root of
    w = a + 2 K a^2 in the form without cancellation."""
    return 2 * w / (1 + np.sqrt(1 + 8 * K_UM * w))


def solve_kinetic(total, koff, cells, times):
    """Signal-free solution: total concentration in monomer units (uM) at the nodes per time,
    and the largest relative drift of the amount."""
    nodes, volume, A1 = datagen.lamm_operator(S1, D1, RPM, MENISCUS, BOTTOM, cells)
    _, _, A2 = datagen.lamm_operator(S2, D2, RPM, MENISCUS, BOTTOM, cells)
    n = cells + 1
    kon = koff * K_UM
    a0 = monomer(total)
    y0 = np.concatenate([np.full(n, a0), np.full(n, (total - a0) / 2)])
    transport = sparse.block_diag([A1, A2], format="csc")

    def rhs(t, y):
        a, d = y[:n], y[n:]
        q = kon * a * a - koff * d
        return transport @ y + np.concatenate([-2 * q, q])

    def jac(t, y):
        a = y[:n]
        dqa = sparse.diags(2 * kon * a)
        dqd = sparse.identity(n) * (-koff)
        return (transport + sparse.bmat([[-2 * dqa, -2 * dqd], [dqa, dqd]])).tocsc()

    sol = solve_ivp(rhs, (0.0, times[-1]), y0, method="BDF", jac=jac, t_eval=times, rtol=1e-9,
                    atol=1e-12)
    assert sol.success, sol.message
    w = sol.y[:n] + 2 * sol.y[n:]
    return nodes, w, drift(volume, w, total)


def solve_instant(total, cells, times):
    """As solve_kinetic, in instantaneous local equilibrium."""
    nodes, volume, A1 = datagen.lamm_operator(S1, D1, RPM, MENISCUS, BOTTOM, cells)
    _, _, A2 = datagen.lamm_operator(S2, D2, RPM, MENISCUS, BOTTOM, cells)

    def rhs(t, w):
        a = monomer(w)
        return A1 @ a + A2 @ (w - a)

    def jac(t, w):
        da = 1 / (1 + 4 * K_UM * monomer(w))
        return (A1 @ sparse.diags(da) + A2 @ sparse.diags(1 - da)).tocsc()

    sol = solve_ivp(rhs, (0.0, times[-1]), np.full(cells + 1, total), method="BDF", jac=jac,
                    t_eval=times, rtol=1e-9, atol=1e-12)
    assert sol.success, sol.message
    return nodes, sol.y, drift(volume, sol.y, total)


def drift(volume, w, total):
    amount0 = total * np.sum(volume)
    return float(np.max(np.abs(volume @ w / amount0 - 1)))


def at_radii(nodes, w):
    return np.array([np.interp(RADII, nodes, w[:, k]) for k in range(w.shape[1])])


def signal(w_um):
    return EXTINCTION * PATHLENGTH * 1e-6 * w_um


def run(koff, total, cells, times):
    if koff is None:
        nodes, w, d = solve_instant(total, cells, times)
    else:
        nodes, w, d = solve_kinetic(total, koff, cells, times)
    assert d < 1e-7, "amount not conserved: %g" % d
    return signal(at_radii(nodes, w)), d


def main():
    times = INTERVAL * np.arange(1, SCANS + 1)
    w2 = datagen.omega(RPM) ** 2
    omega2t = [datagen.round_sci(w2 * t) for t in times]
    rng = np.random.default_rng(SEED)
    table = []        # (set, loading, cells, coarse cells, largest difference OD, drift)
    limit = []        # (loading, largest difference OD fast-rate vs instantaneous)
    chi2 = {}
    for name, koff in SETS:
        squares, points = 0.0, 0
        for total, cell in LOADINGS:
            previous = None
            for cells in CELLS:
                exact, d = run(koff, total, cells, times)
                if previous is not None:
                    table.append((name, total, cells, cells // 2,
                                  float(np.max(np.abs(exact - previous))), d))
                previous = exact
            if koff is None:
                fast, _ = run(FAST_KOFF, total, CELLS[-1], times)
                limit.append((total, float(np.max(np.abs(fast - exact)))))
            noise = rng.normal(0.0, NOISE, exact.shape)
            squares += float(np.sum(noise ** 2)) / NOISE ** 2
            points += noise.size
            folder = os.path.join(HERE, "%s-%guM" % (name, total))
            os.makedirs(folder, exist_ok=True)
            what = ("koff %g /s" % koff) if koff else "instantaneous equilibrium"
            for k in range(SCANS):
                datagen.write_scan(
                    os.path.join(folder, "%05d.RA1" % (k + 1)),
                    "[T OK] monomer-dimer log K %g, %s, %g uM, synthetic velocity run, cell %d"
                    % (LOG_K, what, total, cell),
                    cell, TEMPERATURE, RPM, int(times[k]), omega2t[k], WAVELENGTH, RADII,
                    exact[k] + noise[k])
        chi2[name] = squares / points
    write_convergence(table, limit)
    write_truth(chi2)


def write_convergence(table, limit):
    with open(os.path.join(HERE, "convergence.txt"), "w") as f:
        f.write("# grid halving: data set, loading (uM), cells, against cells, largest difference"
                " (OD) at the data radii over all scans, largest relative drift of the amount\n")
        for name, total, cells, coarse, diff, d in table:
            f.write("%-8s %5g %6d %6d %.3e %.1e\n" % (name, total, cells, coarse, diff, d))
        f.write("# fast-rate limit: loading (uM), largest difference (OD) between the finite-rate"
                " scheme at koff %g /s and the instantaneous one, %d cells\n"
                % (FAST_KOFF, CELLS[-1]))
        for total, diff in limit:
            f.write("limit    %5g %.3e\n" % (total, diff))


def write_truth(chi2):
    rows = [
        ("logK", LOG_K, "log10 of the dimerisation constant K = [A2]/[A]^2, 1/M"),
        ("koff", KOFF, "1/s, dimer dissociation rate of the kinetic-* data"),
        ("log_koff", math.log10(KOFF), "log10 of koff (the program's log(k-))"),
        ("M1", MASS, "g/mol, monomer (the dimer 2 M1)"),
        ("s1", S1, "S, monomer (s20,w = experimental value)"),
        ("s2", S2, "S, dimer"),
        ("D1", float("%.6g" % D1), "cm^2/s, monomer, Svedberg equation"),
        ("D2", float("%.6g" % D2), "cm^2/s, dimer, Svedberg equation"),
        ("c_low", LOADINGS[0][0] * 1e-6, "M in monomer units, cell 1 (the *-4uM folders)"),
        ("c_high", LOADINGS[1][0] * 1e-6, "M in monomer units, cell 2 (the *-20uM folders)"),
        ("extinction", EXTINCTION, "1/(M cm) per monomer (the dimer twice)"),
        ("pathlength", PATHLENGTH, "cm"),
        ("meniscus", MENISCUS, "cm"),
        ("bottom", BOTTOM, "cm"),
        ("rotor_speed", RPM, "rpm, full speed from t = 0 (no acceleration phase)"),
        ("temperature", TEMPERATURE, "degrees C"),
        ("vbar", datagen.VBAR, "mL/g"),
        ("density", datagen.STANDARD_DENSITY, "g/mL (water at 20 C: the program's default)"),
        ("scans", SCANS, "per folder, 00001.RA1 .. 00020.RA1, 280 nm, one average"),
        ("first_scan_time", INTERVAL, "s; then every 500 s"),
        ("radius_first", RADII[0], "cm"),
        ("radius_last", RADII[-1], "cm"),
        ("radius_step", 0.005, "cm (207 points per scan)"),
        ("noise_sd", NOISE, "OD, Gaussian, independent per point"),
        ("seed", SEED, "numpy.random.default_rng, in the order kinetic 4, 20 uM, instant 4, 20 uM"),
        ("noise_chi2_kinetic", round(chi2["kinetic"], 5),
         "sum of squared noise / noise_sd^2 / points, both kinetic folders"),
        ("noise_chi2_instant", round(chi2["instant"], 5), "likewise, both instant folders"),
    ]
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 10: reacting monomer-dimer in sedimentation velocity (generate.py)",
        rows,
        ["signal(r, t) = extinction pathlength (A + 2 A2) + noise; the cell loaded uniform in",
         "chemical equilibrium. kinetic-*: 2 A <-> A2 with kon = K koff; instant-*: local",
         "equilibrium everywhere. The scan times are the elapsed times (500 s .. 10000 s); the",
         "w2t column is w^2 t to five digits."])


if __name__ == "__main__":
    main()
