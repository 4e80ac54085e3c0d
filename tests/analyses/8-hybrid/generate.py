#!/usr/bin/python3
"""Analysis 8: sedimentation velocity of one discrete species and a broad continuous population.

The discrete species has s 3.6 S and molar mass 45000 g/mol (D by the Svedberg equation); the
continuous population is a raised cosine in s from 6 to 11 S whose every s has the frictional
ratio 1.3 (D from s and f/f0 of the anhydrous sphere). The population is summed over 40 s
values at the midpoints of 0.125 S intervals, each weighted by the cosine's integral over its
interval, so its loading signal is exactly the sum of the weights.

Lamm equation in the sector-shaped cell by vertex-centred finite volumes with exponentially
fitted (Scharfetter-Gummel) fluxes (datagen.lamm_operator) on 8000 cells and SciPy's BDF (rtol
1e-9); the discrete species and the population's first, middle and last s are solved again on
4000 cells (convergence.txt). The scans add a time-invariant radial pattern, a radially invariant
offset per scan and Gaussian noise, all from one seeded generator.

Run: /usr/bin/python3 generate.py   (several minutes; rewrites the files of this folder)
"""
import math
import os
import sys
from multiprocessing import Pool

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
SEED = 8301

DISCRETE_S, DISCRETE_M, DISCRETE_C = 3.6, 45000.0, 0.4    # S, g/mol, OD
SEGMENT_FROM, SEGMENT_TO, SEGMENT_FF0 = 6.0, 11.0, 1.3     # S, S, f/f0
SEGMENT_C = 0.3                                            # OD, the whole population
SEGMENT_NODES = 40
RPM = 50000
MENISCUS, BOTTOM = 6.0, 7.2            # cm
TEMPERATURE = 20.0                      # degrees C
WAVELENGTH = 280                        # nm
CELL = 1
SCANS = 30
INTERVAL = 300.0                        # s between scans; the first at 300 s
RADII = 6.02 + 0.003 * np.arange(371)   # cm, 6.0200 .. 7.1300
NOISE = 0.005                           # OD, Gaussian
TI_SD = 0.01                            # OD, time-invariant pattern
RI_MEAN, RI_SD = 0.02, 0.01             # OD, offset per scan
CELLS, COARSE_CELLS = 8000, 4000
TIMES = INTERVAL * np.arange(1, SCANS + 1)


def segment():
    """The population's s values (S), weights (OD) and D values (cm^2/s)."""
    width = (SEGMENT_TO - SEGMENT_FROM) / SEGMENT_NODES
    edges = SEGMENT_FROM + width * np.arange(SEGMENT_NODES + 1)
    # Integral of 1 - cos(2 pi (s - from) / span) over each interval, scaled to SEGMENT_C.
    span = SEGMENT_TO - SEGMENT_FROM
    primitive = edges - span / (2 * math.pi) * np.sin(2 * math.pi * (edges - SEGMENT_FROM) / span)
    weights = np.diff(primitive)
    weights *= SEGMENT_C / weights.sum()
    s = 0.5 * (edges[1:] + edges[:-1])
    D = np.array([datagen.mass_and_d(x, SEGMENT_FF0)[1] for x in s])
    return s, weights, D


def discrete_d():
    T = TEMPERATURE + datagen.ABSOLUTE_ZERO
    return DISCRETE_S * 1e-13 * datagen.GAS_CONSTANT * T / (
        DISCRETE_M * (1 - datagen.VBAR * datagen.STANDARD_DENSITY))


def at_radii(args):
    """Unit-loading solution of (s, D) on `cells` cells at the data radii (scan x radius)."""
    s, D, cells = args
    nodes, y = datagen.unit_lamm(s, D, RPM, MENISCUS, BOTTOM, cells, TIMES)
    return np.array([np.interp(RADII, nodes, y[:, k]) for k in range(SCANS)])


def main():
    seg_s, seg_w, seg_d = segment()
    species = [(DISCRETE_S, discrete_d(), DISCRETE_C)] + list(zip(seg_s, seg_d, seg_w))
    with Pool(2) as pool:
        fine = pool.map(at_radii, [(s, D, CELLS) for s, D, _ in species])
        checked = [0, 1, SEGMENT_NODES // 2, SEGMENT_NODES]
        coarse = pool.map(at_radii, [(species[i][0], species[i][1], COARSE_CELLS)
                                     for i in checked])
    total = sum(c * y for (_, _, c), y in zip(species, fine))
    differences = [(species[i][0], np.max(np.abs(fine[i] - y))) for i, y in zip(checked, coarse)]

    rng = np.random.default_rng(SEED)
    ti = rng.normal(0.0, TI_SD, RADII.size)
    ri = rng.normal(RI_MEAN, RI_SD, SCANS)
    noise = rng.normal(0.0, NOISE, (SCANS, RADII.size))
    data = total + ti[None, :] + ri[:, None] + noise

    w2 = datagen.omega(RPM) ** 2
    for k in range(SCANS):
        datagen.write_scan(os.path.join(HERE, "%05d.RA1" % (k + 1)),
                           "[T OK] one species 3.6 S and a population 6-11 S, synthetic velocity"
                           " run, cell 1", CELL, TEMPERATURE, RPM, int(TIMES[k]),
                           datagen.round_sci(w2 * TIMES[k]), WAVELENGTH, RADII, data[k])
    with open(os.path.join(HERE, "convergence.txt"), "w") as f:
        f.write("# largest difference of the unit-loading solution at the data radii between"
                " %d and %d cells\n# s (S)   difference (fraction of the loading)\n"
                % (CELLS, COARSE_CELLS))
        for s, d in differences:
            f.write("%.4f %.3e\n" % (s, d))
    write_truth(seg_s, seg_w, datagen.two_way_noise_chi2(noise, NOISE))


def write_truth(seg_s, seg_w, chi2):
    seg_avg = float(np.sum(seg_s * seg_w) / np.sum(seg_w))
    rows = [
        ("s1", DISCRETE_S, "S, the discrete species (s20,w = experimental value)"),
        ("M1", DISCRETE_M, "g/mol, the discrete species"),
        ("D1", float("%.6g" % discrete_d()), "cm^2/s, from s and M by the Svedberg equation"),
        ("c1", DISCRETE_C, "OD, loading signal of the discrete species"),
        ("segment_from", SEGMENT_FROM, "S, the population: c(s) ~ 1 - cos(2 pi (s - 6) / 5)"),
        ("segment_to", SEGMENT_TO, "S"),
        ("segment_ff0", SEGMENT_FF0, "f/f0 of every s of the population"),
        ("segment_c", SEGMENT_C, "OD, loading signal of the population"),
        ("segment_s_avg", round(seg_avg, 6), "S, its signal-weighted average s"),
        ("segment_nodes", SEGMENT_NODES, "s values summed: midpoints of 0.125 S intervals"),
    ]
    rows += datagen.velocity_run_rows(MENISCUS, BOTTOM, RPM, TEMPERATURE, INTERVAL, RADII, 0.003,
                                      NOISE)
    rows += [
        ("scans", SCANS, "files 00001.RA1 .. 00030.RA1, cell 1, 280 nm"),
        ("ti_noise_sd", TI_SD, "OD, Gaussian per radius, the same in every scan"),
        ("ri_noise_mean", RI_MEAN, "OD, offset per scan"),
        ("ri_noise_sd", RI_SD, "OD"),
        ("seed", SEED, "numpy.random.default_rng: pattern, offsets, then noise"),
        ("noise_chi2", round(chi2, 5), "reduced chi-square of the noise in 6.026 .. 7.13 cm once"
                                       " a pattern and offsets are solved for"),
    ]
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 8: one discrete species and a continuous population (generate.py)", rows,
        ["signal(r, t) = c1 X1(r, t) + sum_k w_k Y_k(r, t) + ti(r) + ri(t) + noise, X1 and Y_k",
         "the Lamm solutions for a unit loading of the discrete species and of the population's",
         "s values; the weights w_k sum to segment_c."])


if __name__ == "__main__":
    main()
