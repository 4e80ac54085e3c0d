#!/usr/bin/python3
"""Analysis 6: continuous sedimentation coefficient distribution, absorbance scans.

Two discrete species and a broad aggregate, all of frictional ratio 1.25 (D from s and f/f0 by
datagen.sphere_species). Each species is the Lamm equation of a unit loading in the
sector-shaped cell, by vertex-centred finite volumes with exponentially fitted fluxes and SciPy's
BDF (datagen.lamm_scans) on 16000 cells; the aggregate, uniform in s from 9 to 12 S, is the
12-point Gauss-Legendre quadrature over s of such solutions. 8000 cells and a 6-point rule check
the grid and the quadrature (convergence.txt). The scans add a time-invariant radial pattern, a
radially invariant offset per scan and Gaussian noise from one seeded generator.

Run: /usr/bin/python3 generate.py   (several minutes; rewrites the files of this folder)
"""
import os
import sys
from multiprocessing import Pool

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
SEED = 4601

FF0 = 1.25
DISCRETE = [(2.5, 0.35), (6.0, 0.45)]   # s (S), loading signal (OD)
AGGREGATE = (9.0, 12.0, 0.1)            # s range (S) of a uniform c(s), total loading (OD)
RPM = 50000
MENISCUS, BOTTOM = 6.0, 7.2             # cm
TEMPERATURE = 20.0                      # degrees C
WAVELENGTH = 280                        # nm
CELL = 1
SCANS = 40
INTERVAL = 400.0                        # s between scans; the first at 400 s
RADII = 6.02 + 0.004 * np.arange(281)   # cm, 6.020 .. 7.140
NOISE = 0.005                           # OD, Gaussian
TI_SD = 0.01                            # OD, time-invariant pattern, Gaussian per radius
RI_MEAN, RI_SD = 0.02, 0.01             # OD, radially invariant offset per scan
CELLS, COARSE_CELLS = 16000, 8000
NODES, COARSE_NODES = 12, 6             # Gauss-Legendre nodes over the aggregate
TIMES = INTERVAL * np.arange(1, SCANS + 1)


def solve(job):
    s, cells = job
    _, D = datagen.sphere_species(s, FF0)
    return datagen.lamm_scans(s, D, RPM, MENISCUS, BOTTOM, cells, TIMES, RADII)


def aggregate_nodes(n):
    """Nodes (S) and weights (OD) of the n-point Gauss-Legendre rule over the aggregate."""
    lo, hi, total = AGGREGATE
    x, w = np.polynomial.legendre.leggauss(n)
    return lo + (hi - lo) * (x + 1) / 2, w / 2 * total


def main():
    s_agg, w_agg = aggregate_nodes(NODES)
    s_coarse_rule, w_coarse_rule = aggregate_nodes(COARSE_NODES)
    jobs = ([(s, CELLS) for s, _ in DISCRETE] + [(s, COARSE_CELLS) for s, _ in DISCRETE] +
            [(s, CELLS) for s in s_agg] + [(s, COARSE_CELLS) for s in s_agg] +
            [(s, CELLS) for s in s_coarse_rule])
    with Pool(2) as pool:
        out = pool.map(solve, jobs)
    nd, na = len(DISCRETE), len(s_agg)
    fine = sum(c * out[i] for i, (_, c) in enumerate(DISCRETE))
    coarse = sum(c * out[nd + i] for i, (_, c) in enumerate(DISCRETE))
    aggregate = sum(w * out[2 * nd + i] for i, w in enumerate(w_agg))
    fine = fine + aggregate
    coarse = coarse + sum(w * out[2 * nd + na + i] for i, w in enumerate(w_agg))
    rule6 = sum(w * out[2 * nd + 2 * na + i] for i, w in enumerate(w_coarse_rule))
    grid_diff = float(np.max(np.abs(fine - coarse)))
    rule_diff = float(np.max(np.abs(aggregate - rule6)))

    datagen.write_noisy_scans(HERE, "[T OK] c(s) 2.5 S, 6 S and a 9-12 S aggregate, synthetic, cell 1",
                              CELL, TEMPERATURE, RPM, TIMES, WAVELENGTH, RADII, fine, SEED, TI_SD,
                              RI_MEAN, RI_SD, NOISE)
    with open(os.path.join(HERE, "convergence.txt"), "w") as f:
        f.write("# largest difference (OD) at the data radii of the noise-free signal\n")
        f.write("# cells %d against %d (aggregate by %d nodes)\n%.3e\n"
                % (CELLS, COARSE_CELLS, NODES, grid_diff))
        f.write("# aggregate alone: %d against %d Gauss-Legendre nodes over s (%d cells)\n%.3e\n"
                % (NODES, COARSE_NODES, CELLS, rule_diff))
    write_truth()
    write_expected()
    write_cut_prior()


# The checks of fit.script's tables: windows of s (S) over which each peak is integrated.
PEAK_WINDOWS = [(1.5, 4.0), (4.0, 8.0), (8.0, 14.0)]
GRID_POINTS = 100                        # the c(s) grid of fit.script
FIT_POINTS = SCANS * 277                 # data points in the fitting window (6.028 .. 7.132 cm)
P_LEVEL, P_PRECISION = 0.68, 0.02        # the confidence level and the search's tolerance on it


def write_expected():
    """expected.txt: each peak's signal-average s within 0.05 S of the truth and its area within
    2 % (the aggregate's within 10 %), the meniscus within 0.002 cm, and the largest ratio of the
    regularised to the unregularised chi-square of the data points that the F-statistics accept
    at P + its tolerance (1 + p / (N - p) F^-1(P; p, N - p), p the grid points, N the points)."""
    from scipy.stats import f
    p, n = GRID_POINTS, FIT_POINTS
    ratio = 1 + p / (n - p) * f.ppf(P_LEVEL + P_PRECISION, p, n - p)
    (lo1, hi1), (lo2, hi2), (lo3, hi3) = PEAK_WINDOWS
    (s1, c1), (s2, c2) = DISCRETE
    rows = [("s %g-%g" % (lo1, hi1), s1, 0.05), ("area %g-%g" % (lo1, hi1), c1, 0.02 * c1),
            ("s %g-%g" % (lo2, hi2), s2, 0.05), ("area %g-%g" % (lo2, hi2), c2, 0.02 * c2),
            ("area %g-%g" % (lo3, hi3), AGGREGATE[2], 0.1 * AGGREGATE[2]),
            ("meniscus (xp1)", MENISCUS, 0.002),
            ("chi-square ratio at most", float("%.7f" % ratio), 0)]
    with open(os.path.join(HERE, "expected.txt"), "w") as out:
        out.write("# Expected results of fit.script (generate.py): quantity | true value | tolerance.\n"
                  "# s LO-HI, area LO-HI: signal-average s (S) and area (OD) of the distribution over\n"
                  "# LO <= s < HI S in the maximum-entropy and the Tikhonov-Phillips tables; the meniscus\n"
                  "# (cm) of the covariance report; the largest accepted ratio of the regularised to the\n"
                  "# unregularised sum of squared residuals (F-statistics at P %.2f + %.2f, %d grid\n"
                  "# points, %d data points).\n" % (P_LEVEL, P_PRECISION, p, n))
        for name, value, tol in rows:
            out.write("%s | %s | %s\n" % (name, datagen.fmt(value), datagen.fmt(tol)))


def write_cut_prior():
    """cut.velcaro_PRIOR: a prior file without peaks (120 lines of three values), cut in the
    middle of a line."""
    text = "\t0.000000\t-1.000000\t0.000000\n" * 120
    text = text[:len(text) // 2]
    with open(os.path.join(HERE, "cut.velcaro_PRIOR"), "w") as out:
        out.write(text[:text.rfind("\t") + 3])


def write_truth():
    rows = []
    for i, (s, c) in enumerate(DISCRETE, start=1):
        M, D = datagen.sphere_species(s, FF0)
        rows += [("s%d" % i, s, "S (s20,w = experimental value)"),
                 ("c%d" % i, c, "OD (loading signal)"),
                 ("M%d" % i, round(M), "g/mol (from s and f/f0)"),
                 ("D%d" % i, float("%.5g" % D), "cm^2/s (from s and f/f0)")]
    lo, hi, total = AGGREGATE
    rows += [
        ("aggregate_smin", lo, "S; the aggregate is uniform in s from aggregate_smin to aggregate_smax"),
        ("aggregate_smax", hi, "S"),
        ("aggregate_c", total, "OD (its total loading signal)"),
        ("aggregate_s", (lo + hi) / 2, "S (its signal-average s)"),
        ("ff0", FF0, "frictional ratio of every species (anhydrous sphere of vbar 0.73)"),
    ]
    rows += datagen.velocity_run_rows_with_noise(
        MENISCUS, BOTTOM, RPM, TEMPERATURE, SCANS, INTERVAL, RADII,
        NOISE, TI_SD, RI_MEAN, RI_SD, SEED)
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 6: continuous distribution c(s) (generate.py)",
        rows,
        ["signal(r, t) = c1 X(s1) + c2 X(s2) + integral over 9..12 S of (aggregate_c / 3) X(s) ds",
         "+ ti(r) + ri(t) + noise, X(s) the Lamm solution of a unit loading of s and f/f0 1.25."])


if __name__ == "__main__":
    main()
