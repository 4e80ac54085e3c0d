#!/usr/bin/python3
"""Analysis 9: sedimentation velocity of two species with different chromophores, recorded at
three wavelengths.

Species A (2.8 S) carries chromophore 1, species B (5.5 S) chromophore 2; both have the
frictional ratio 1.25 (M and D from s and f/f0 of the anhydrous sphere). The signal at each
wavelength is the sum over the species of concentration x extinction of its chromophore x path
length x its unit-loading Lamm solution. One sample, three wavelengths: three experiments of the
same cell and the same scan times, each with its own time-invariant pattern, offsets and noise.

Lamm equation in the sector-shaped cell by vertex-centred finite volumes with exponentially
fitted (Scharfetter-Gummel) fluxes (datagen.lamm_operator) on 8000 cells and SciPy's BDF (rtol
1e-9); each species again on 4000 cells (convergence.txt).

Run: /usr/bin/python3 generate.py   (a few minutes; rewrites the files of this folder)
"""
import os
import sys

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
SEED = 9301

FF0 = 1.25
SPECIES = [  # s (S), concentration (M), chromophore
    (2.8, 6e-6, 1),
    (5.5, 4e-6, 2),
]
WAVELENGTHS = [280, 250, 230]           # nm; folders wl280, wl250, wl230
CHROMOPHORES = [                        # extinction (1/(M cm)) at the three wavelengths
    (40000.0, 15000.0, 60000.0),
    (20000.0, 50000.0, 30000.0),
]
PATH = 1.2                              # cm, optical path (the program's default)
RPM = 50000
MENISCUS, BOTTOM = 6.0, 7.2            # cm
TEMPERATURE = 20.0                      # degrees C
CELL = 1
SCANS = 30
INTERVAL = 300.0                        # s between scans; the first at 300 s
RADII = 6.02 + 0.003 * np.arange(371)   # cm, 6.0200 .. 7.1300
NOISE = 0.005                           # OD, Gaussian
TI_SD = 0.01                            # OD, time-invariant pattern per wavelength
RI_MEAN, RI_SD = 0.02, 0.01             # OD, offset per scan
CELLS, COARSE_CELLS = 8000, 4000
TIMES = INTERVAL * np.arange(1, SCANS + 1)


def at_radii(s, D, cells):
    nodes, y = datagen.unit_lamm(s, D, RPM, MENISCUS, BOTTOM, cells, TIMES)
    return np.array([np.interp(RADII, nodes, y[:, k]) for k in range(SCANS)])


def main():
    unit, worst = [], []
    for s, _, _ in SPECIES:
        D = datagen.mass_and_d(s, FF0)[1]
        fine = at_radii(s, D, CELLS)
        worst.append((s, np.max(np.abs(fine - at_radii(s, D, COARSE_CELLS)))))
        unit.append(fine)

    rng = np.random.default_rng(SEED)
    w2 = datagen.omega(RPM) ** 2
    chi2 = []
    for w, nm in enumerate(WAVELENGTHS):
        signal = sum(c * CHROMOPHORES[k - 1][w] * PATH * y
                     for (_, c, k), y in zip(SPECIES, unit))
        ti = rng.normal(0.0, TI_SD, RADII.size)
        ri = rng.normal(RI_MEAN, RI_SD, SCANS)
        noise = rng.normal(0.0, NOISE, (SCANS, RADII.size))
        data = signal + ti[None, :] + ri[:, None] + noise
        folder = os.path.join(HERE, "wl%d" % nm)
        os.makedirs(folder, exist_ok=True)
        for k in range(SCANS):
            datagen.write_scan(os.path.join(folder, "%05d.RA1" % (k + 1)),
                               "[T OK] species 2.8 S and 5.5 S of two chromophores at %d nm,"
                               " synthetic velocity run, cell 1" % nm,
                               CELL, TEMPERATURE, RPM, int(TIMES[k]),
                               datagen.round_sci(w2 * TIMES[k]), nm, RADII, data[k])
        chi2.append(datagen.two_way_noise_chi2(noise, NOISE))
    with open(os.path.join(HERE, "convergence.txt"), "w") as f:
        f.write("# largest difference of the unit-loading solution at the data radii between"
                " %d and %d cells\n# s (S)   difference (fraction of the loading)\n"
                % (CELLS, COARSE_CELLS))
        for s, d in worst:
            f.write("%.4f %.3e\n" % (s, d))
    write_truth(chi2)


def write_truth(chi2):
    rows = []
    for i, (s, c, k) in enumerate(SPECIES, start=1):
        M, D = datagen.mass_and_d(s, FF0)
        rows += [("s%d" % i, s, "S, species %d (s20,w = experimental value)" % i),
                 ("c%d" % i, c, "M, its concentration"),
                 ("chromophore%d" % i, k, "its chromophore"),
                 ("M%d" % i, round(M), "g/mol, from s and f/f0"),
                 ("D%d" % i, float("%.6g" % D), "cm^2/s, from s and f/f0")]
    for k, row in enumerate(CHROMOPHORES, start=1):
        for w, e in enumerate(row, start=1):
            rows.append(("ext_%d_%d" % (k, w), e, "1/(M cm), chromophore %d at wavelength %d (%d nm)"
                         % (k, w, WAVELENGTHS[w - 1])))
    rows += [
        ("ff0", FF0, "f/f0 of both species"),
        ("path", PATH, "cm, optical path"),
    ]
    rows += datagen.velocity_run_rows(MENISCUS, BOTTOM, RPM, TEMPERATURE, INTERVAL, RADII, 0.003,
                                      NOISE)
    rows += [
        ("scans", SCANS, "per wavelength: wl280/, wl250/, wl230/ 00001.RA1 .. 00030.RA1, cell 1"),
        ("ti_noise_sd", TI_SD, "OD, Gaussian per radius, one pattern per wavelength"),
        ("ri_noise_mean", RI_MEAN, "OD, offset per scan"),
        ("ri_noise_sd", RI_SD, "OD"),
        ("seed", SEED, "numpy.random.default_rng: per wavelength pattern, offsets, noise"),
        ("noise_chi2", round(float(np.mean(chi2)), 5), "reduced chi-square of the noise in"
                                                       " 6.026 .. 7.13 cm once a pattern and"
                                                       " offsets are solved for (mean of the"
                                                       " three wavelengths)"),
    ]
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 9: two species of two chromophores at three wavelengths (generate.py)", rows,
        ["signal_w(r, t) = sum_i c_i ext_{k_i, w} path X_i(r, t) + ti_w(r) + ri_w(t) + noise,",
         "X_i the Lamm solution of species i for a unit loading, k_i its chromophore."])


if __name__ == "__main__":
    main()
