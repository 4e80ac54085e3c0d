#!/usr/bin/python3
"""Analysis 1: sedimentation velocity of two non-interacting species, absorbance scans.

Lamm equation in the sector-shaped cell, solved by vertex-centred finite volumes with
exponentially fitted (Scharfetter-Gummel) fluxes and the method of lines (SciPy's BDF, rtol
1e-10, atol 1e-13) on a uniform grid of 48000 cells; the same on 24000 cells checks the grid
(the largest difference at the data radii is written to convergence.txt). Each species is solved
for a unit loading and scaled by its loading signal; the scans add a time-invariant radial
pattern, a radially invariant offset per scan and Gaussian noise, all from one seeded generator.

Run: /usr/bin/python3 generate.py   (about a minute; rewrites the files of this folder)
"""
import math
import os
import sys

import numpy as np
from scipy.integrate import solve_ivp

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
SEED = 4301

SPECIES = [  # s (S), D (cm^2/s), loading signal (OD)
    (4.0, 7e-7, 0.3),
    (8.0, 5e-7, 0.5),
]
RPM = 50000
MENISCUS, BOTTOM = 6.0, 7.2            # cm
TEMPERATURE = 20.0                      # degrees C
WAVELENGTH = 280                        # nm
CELL = 1
SCANS = 30
INTERVAL = 300.0                        # s between scans; the first at 300 s
RADII = 6.02 + 0.003 * np.arange(371)   # cm, 6.0200 .. 7.1300
NOISE = 0.005                           # OD, Gaussian
TI_SD = 0.01                            # OD, time-invariant pattern, Gaussian per radius
RI_MEAN, RI_SD = 0.02, 0.01             # OD, radially invariant offset per scan
CELLS, COARSE_CELLS = 48000, 24000


def lamm(s, D, cells, times):
    """Unit-loading solution at the grid nodes for every time; returns nodes, solution (node x
    time) and the amount in the cell (integral of c r dr) at each time."""
    nodes, volume, A = datagen.lamm_operator(s, D, RPM, MENISCUS, BOTTOM, cells)
    sol = solve_ivp(lambda t, c: A @ c, (0.0, times[-1]), np.ones(cells + 1), method="BDF",
                    jac=A, t_eval=times, rtol=1e-10, atol=1e-13)
    assert sol.success, sol.message
    return nodes, sol.y, volume @ sol.y


def at_radii(nodes, y):
    return np.array([np.interp(RADII, nodes, y[:, k]) for k in range(y.shape[1])])


def main():
    times = INTERVAL * np.arange(1, SCANS + 1)
    w2 = datagen.omega(RPM) ** 2
    # Full speed from t = 0: the instrument's w2t is w^2 t, written to five digits.
    omega2t = [datagen.round_sci(w2 * t) for t in times]

    total = np.zeros((SCANS, RADII.size))
    worst = 0.0
    amount0 = (BOTTOM ** 2 - MENISCUS ** 2) / 2
    for s, D, c0 in SPECIES:
        nodes, y, amount = lamm(s, D, CELLS, times)
        assert np.max(np.abs(amount / amount0 - 1)) < 1e-9, "amount not conserved"
        fine = at_radii(nodes, y)
        cnodes, cy, _ = lamm(s, D, COARSE_CELLS, times)
        worst = max(worst, c0 * np.max(np.abs(fine - at_radii(cnodes, cy))))
        total += c0 * fine

    rng = np.random.default_rng(SEED)
    ti = rng.normal(0.0, TI_SD, RADII.size)
    ri = rng.normal(RI_MEAN, RI_SD, SCANS)
    noise = rng.normal(0.0, NOISE, (SCANS, RADII.size))
    data = total + ti[None, :] + ri[:, None] + noise

    for k in range(SCANS):
        datagen.write_scan(os.path.join(HERE, "%05d.RA1" % (k + 1)),
                           "[T OK] two species 4 S and 8 S, synthetic velocity run, cell 1",
                           CELL, TEMPERATURE, RPM, int(times[k]), omega2t[k], WAVELENGTH,
                           RADII, data[k])
    write_cut_copy()

    datagen.write_table(os.path.join(HERE, "ti_noise.txt"),
                        "radius (cm), time-invariant noise (OD)",
                        zip(RADII, ti), ["%.4f", "%.6f"])
    datagen.write_table(os.path.join(HERE, "ri_noise.txt"),
                        "scan file, elapsed time (s), radially invariant offset (OD)",
                        [("%05d.RA1" % (k + 1), times[k], ri[k]) for k in range(SCANS)],
                        ["%s", "%.0f", "%.6f"])
    # The reduced chi-square a fit at the true s, D and loadings leaves once the pattern and the
    # offsets are solved for: the noise without its row and column means (two-way layout).
    window = noise[:, 2:]                      # the program's window starts at point 3 (6.026 cm)
    resid = (window - window.mean(axis=0)[None, :] - window.mean(axis=1)[:, None] + window.mean())
    chi2 = float(np.sum(resid ** 2) / NOISE ** 2 / window.size)
    with open(os.path.join(HERE, "convergence.txt"), "w") as f:
        f.write("# largest difference (OD) at the data radii between %d and %d cells\n"
                % (CELLS, COARSE_CELLS))
        f.write("%.3e\n" % worst)
    write_truth(chi2)


def write_cut_copy():
    """cut/: copies of the first two scans, the second cut in the middle of a data line."""
    folder = os.path.join(HERE, "cut")
    os.makedirs(folder, exist_ok=True)
    for name in ("00001.RA1", "00002.RA1"):
        with open(os.path.join(HERE, name), "rb") as f:
            text = f.read()
        if name == "00002.RA1":
            text = text[:len(text) // 2]
            text = text[:text.rfind(b" ") + 3]   # end inside the value of a data line
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text)


def write_truth(chi2):
    rows = []
    for i, (s, D, c0) in enumerate(SPECIES, start=1):
        M = s * 1e-13 * datagen.GAS_CONSTANT * (TEMPERATURE + datagen.ABSOLUTE_ZERO) / (
            D * (1 - datagen.VBAR * datagen.STANDARD_DENSITY))
        rows += [("s%d" % i, s, "S (sedimentation coefficient; s20,w = experimental value)"),
                 ("D%d" % i, D, "cm^2/s (diffusion coefficient; D20,w = experimental value)"),
                 ("c%d" % i, c0, "OD (loading signal)"),
                 ("M%d" % i, round(M), "g/mol (from s and D by the Svedberg equation)"),
                 ("ff0_%d" % i, round(frictional_ratio(M, D), 4),
                  "(f/f0 of the anhydrous sphere of mass M and vbar 0.73)")]
    rows += [
        ("meniscus", MENISCUS, "cm"),
        ("bottom", BOTTOM, "cm"),
        ("rotor_speed", RPM, "rpm, full speed from t = 0 (no acceleration phase)"),
        ("temperature", TEMPERATURE, "degrees C"),
        ("vbar", datagen.VBAR, "mL/g"),
        ("density", datagen.STANDARD_DENSITY, "g/mL (water at 20 C: the program's default buffer)"),
        ("viscosity", datagen.STANDARD_VISCOSITY, "Pa s (water at 20 C: the program's default buffer)"),
        ("scans", SCANS, "files 00001.RA1 .. 00030.RA1, cell 1, 280 nm, one average"),
        ("first_scan_time", INTERVAL, "s; then every 300 s (elapsed time column of the type line)"),
        ("radius_first", RADII[0], "cm"),
        ("radius_last", RADII[-1], "cm"),
        ("radius_step", 0.003, "cm (371 points per scan)"),
        ("noise_sd", NOISE, "OD, Gaussian, independent per point (ExperimentalNoise)"),
        ("ti_noise_sd", TI_SD, "OD, Gaussian per radius, the same in every scan: ti_noise.txt"),
        ("ri_noise_mean", RI_MEAN, "OD, offset per scan: ri_noise.txt"),
        ("ri_noise_sd", RI_SD, "OD"),
        ("seed", SEED, "numpy.random.default_rng: time-invariant pattern, offsets, then noise"),
        ("noise_chi2", round(chi2, 5), "reduced chi-square (sum of squares / noise_sd^2 / points)"
                                       " of the noise in 6.026 .. 7.13 cm once a pattern and"
                                       " offsets are solved for: what a fit at the true"
                                       " parameters leaves"),
    ]
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 1: sedimentation velocity, two non-interacting species (generate.py)",
        rows,
        ["signal(r, t) = c1 X1(r, t) + c2 X2(r, t) + ti(r) + ri(t) + noise, Xi the Lamm solution",
         "of species i for a unit loading.  Only ti(r) + ri(t) is defined by the data: a constant",
         "moved from the offsets into the pattern (or into a baseline) changes nothing.",
         "The scan times are the elapsed times written (300 s .. 9000 s); the w2t column is",
         "w^2 t to five digits, as the instrument writes it."])


def frictional_ratio(M, D):
    """f/f0 with the program's anhydrous sphere: f0 = 6 pi eta20 r (r from M and vbar)."""
    T = 20.0 + datagen.ABSOLUTE_ZERO
    f = datagen.BOLTZMANN * T / D                                     # g/s
    volume = M / datagen.AVOGADRO * datagen.VBAR * 1e-6               # m^3
    radius = (3 * volume / (4 * math.pi)) ** (1 / 3)                  # m
    f0 = 6 * math.pi * datagen.STANDARD_VISCOSITY * radius * 1000     # g/s
    return f / f0


if __name__ == "__main__":
    main()
