#!/usr/bin/python3
"""Analysis 7: two-dimensional size-and-shape distribution, absorbance scans.

Two species of equal s (4.5 S) and frictional ratios 1.2 and 1.8 (D from s and f/f0 by
datagen.sphere_species), each the Lamm equation of a unit loading in the sector-shaped cell by
vertex-centred finite volumes with exponentially fitted fluxes and SciPy's BDF
(datagen.lamm_scans) on 16000 cells; 8000 cells check the grid (convergence.txt). The scans add
a time-invariant radial pattern, a radially invariant offset per scan and Gaussian noise from
one seeded generator.

Run: /usr/bin/python3 generate.py   (a few minutes; rewrites the files of this folder)
"""
import os
import sys
from multiprocessing import Pool

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
SEED = 4701

SPECIES = [(4.5, 1.2, 0.3), (4.5, 1.8, 0.5)]   # s (S), f/f0, loading signal (OD)
RPM = 50000
MENISCUS, BOTTOM = 6.0, 7.2             # cm
TEMPERATURE = 20.0                      # degrees C
WAVELENGTH = 280                        # nm
CELL = 1
SCANS = 40
INTERVAL = 300.0                        # s between scans; the first at 300 s
RADII = 6.02 + 0.004 * np.arange(281)   # cm, 6.020 .. 7.140
NOISE = 0.005                           # OD, Gaussian
TI_SD = 0.01                            # OD, time-invariant pattern, Gaussian per radius
RI_MEAN, RI_SD = 0.02, 0.01             # OD, radially invariant offset per scan
CELLS, COARSE_CELLS = 16000, 8000
TIMES = INTERVAL * np.arange(1, SCANS + 1)


def solve(job):
    s, ff0, cells = job
    _, D = datagen.sphere_species(s, ff0)
    return datagen.lamm_scans(s, D, RPM, MENISCUS, BOTTOM, cells, TIMES, RADII)


def main():
    jobs = [(s, f, n) for n in (CELLS, COARSE_CELLS) for s, f, _ in SPECIES]
    with Pool(2) as pool:
        out = pool.map(solve, jobs)
    fine = sum(c * out[i] for i, (_, _, c) in enumerate(SPECIES))
    coarse = sum(c * out[len(SPECIES) + i] for i, (_, _, c) in enumerate(SPECIES))

    datagen.write_noisy_scans(HERE, "[T OK] 4.5 S at f/f0 1.2 and 1.8, synthetic, cell 1",
                              CELL, TEMPERATURE, RPM, TIMES, WAVELENGTH, RADII, fine, SEED, TI_SD,
                              RI_MEAN, RI_SD, NOISE)
    with open(os.path.join(HERE, "convergence.txt"), "w") as f:
        f.write("# largest difference (OD) at the data radii between %d and %d cells\n"
                % (CELLS, COARSE_CELLS))
        f.write("%.3e\n" % float(np.max(np.abs(fine - coarse))))
    write_truth()
    write_expected()


def write_expected():
    """expected.txt: over each window of f/f0 (split halfway between the two species) the
    signal-average f/f0 within 0.1 and s within 0.1 S of the species' and the area within 5 %."""
    windows = [(1.0, 1.5), (1.5, 2.5)]
    rows = []
    for (lo, hi), (s, ff0, c) in zip(windows, SPECIES):
        rows += [("ff0 %g-%g" % (lo, hi), ff0, 0.1), ("s %g-%g" % (lo, hi), s, 0.1),
                 ("area %g-%g" % (lo, hi), c, 0.05 * c)]
    with open(os.path.join(HERE, "expected.txt"), "w") as out:
        out.write("# Expected results of fit.script (generate.py): quantity | true value | tolerance.\n"
                  "# ff0 LO-HI, s LO-HI, area LO-HI: signal-average f/f0, s (S) and area (OD) of the\n"
                  "# distribution over LO <= f/f0 < HI.\n")
        for name, value, tol in rows:
            out.write("%s | %s | %s\n" % (name, datagen.fmt(value), datagen.fmt(tol)))


def write_truth():
    rows = []
    for i, (s, ff0, c) in enumerate(SPECIES, start=1):
        M, D = datagen.sphere_species(s, ff0)
        rows += [("s%d" % i, s, "S (s20,w = experimental value)"),
                 ("ff0_%d" % i, ff0, "frictional ratio (anhydrous sphere of vbar 0.73)"),
                 ("c%d" % i, c, "OD (loading signal)"),
                 ("M%d" % i, round(M), "g/mol (from s and f/f0)"),
                 ("D%d" % i, float("%.5g" % D), "cm^2/s (from s and f/f0)")]
    rows += datagen.velocity_run_rows_with_noise(
        MENISCUS, BOTTOM, RPM, TEMPERATURE, SCANS, INTERVAL, RADII,
        NOISE, TI_SD, RI_MEAN, RI_SD, SEED)
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 7: two-dimensional size-and-shape distribution (generate.py)",
        rows,
        ["signal(r, t) = c1 X(s1, ff0_1) + c2 X(s2, ff0_2) + ti(r) + ri(t) + noise, X the Lamm",
         "solution of a unit loading."])


if __name__ == "__main__":
    main()
