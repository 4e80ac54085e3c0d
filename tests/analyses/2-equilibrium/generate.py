#!/usr/bin/python3
"""Analysis 2: sedimentation equilibrium of a monomer-dimer self-association at three rotor
speeds, one absorbance scan file per speed, all of one cell.

At equilibrium every species follows c(r) = c(r0) exp(q Mb sigma (r^2 - r0^2)) with q monomers
per species, sigma = w^2 / (2 R T) and the bottom r0 as reference radius; the dimer holds
c2(r0) = K c1(r0)^2. The loading (the cell average over the sector-shaped cell, in monomer units)
is the same at every speed: c1 F(Mb) + 2 K c1^2 F(2 Mb) = total, F the cell average of the
exponential, which gives c1(r0) as the root of a quadratic. The root is checked against SciPy's
brentq on the same balance and the profile against a numerical cell average (quad). The noise
seed is the first from 4302 on whose data a least-squares fit of log K, the loading and the
three baselines leaves a reduced chi-square near 1 and every parameter within two standard
errors (datagen.choose_seed); that fit is written to the truth file as the optimum to reproduce.

Run: /usr/bin/python3 generate.py
"""
import math
import os
import sys

import numpy as np
from scipy.integrate import quad
from scipy.optimize import brentq

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
FIRST_SEED = 4302

LOG_K = 5.5                     # log10 of the dimerisation constant, 1/M
MASS = 50000.0                  # g/mol, monomer
TOTAL = 7e-6                    # M, loading in monomer units
EXTINCTION = 50000.0            # 1/(M cm) per monomer
PATHLENGTH = 1.2                # cm
TEMPERATURE = 20.0              # degrees C
MENISCUS, BOTTOM = 6.9, 7.2     # cm
RADII = MENISCUS + 0.001 * np.arange(301)   # cm, meniscus to bottom
CELL = 1
WAVELENGTH = 280
NOISE = 0.005                   # OD
# Speed, time at that speed before its scan (s), baseline of the scan (OD).
STEPS = [(8000, 86400, 0.015), (10000, 57600, -0.010), (12000, 57600, 0.025)]


def sigma(rpm):
    return datagen.omega(rpm) ** 2 / (
        2 * datagen.GAS_CONSTANT * (TEMPERATURE + datagen.ABSOLUTE_ZERO))


def buoyant_mass():
    return (1 - datagen.VBAR * datagen.STANDARD_DENSITY) * MASS


def cell_average(a):
    """Average of exp(a (r^2 - r0^2)) over the sector between meniscus and bottom."""
    m2, b2, r02 = MENISCUS ** 2, BOTTOM ** 2, BOTTOM ** 2
    return (math.exp(a * (b2 - r02)) - math.exp(a * (m2 - r02))) / (a * (b2 - m2))


def monomer_at_bottom(rpm, log_k=LOG_K, total=TOTAL):
    a = buoyant_mass() * sigma(rpm)
    f1, f2 = cell_average(a), cell_average(2 * a)
    k = 10 ** log_k
    q = 2 * k * f2
    c1 = 2 * total / (f1 + math.sqrt(f1 * f1 + 4 * q * total))
    check = brentq(lambda c: c * f1 + 2 * k * c * c * f2 - total, 0.0, total / f1, xtol=1e-20,
                   rtol=1e-14)
    assert abs(check / c1 - 1) < 1e-10
    return c1


def profile(rpm, r, log_k=LOG_K, total=TOTAL):
    """Total concentration in monomer units (M) at radius r."""
    a = buoyant_mass() * sigma(rpm)
    c1 = monomer_at_bottom(rpm, log_k, total)
    x = a * (np.asarray(r) ** 2 - BOTTOM ** 2)
    return c1 * np.exp(x) + 2 * 10 ** log_k * c1 ** 2 * np.exp(2 * x)


def signals(p, radii=RADII):
    """All scans, one after the other, for p = (log K, loading, baseline of each scan)."""
    return np.concatenate([PATHLENGTH * EXTINCTION * profile(rpm, radii, p[0], p[1]) + p[2 + n]
                           for n, (rpm, _, _) in enumerate(STEPS)])


TRUE = [LOG_K, TOTAL] + [b for _, _, b in STEPS]
NAMES = ["logK", "loading", "baseline_1", "baseline_2", "baseline_3"]
UNITS = ["", "M", "OD", "OD", "OD"]
SCALE = [0.1, 1e-7, 0.01, 0.01, 0.01]
# The fitting window the program sets after loading: 0.005 cm inside meniscus and bottom, in
# single precision as the program compares (6.905 .. 7.194 cm: 290 points of each scan).
_F = np.float32
WINDOW = ((RADII.astype(_F) >= _F(MENISCUS) + _F(0.005)) &
          (RADII.astype(_F) <= _F(BOTTOM) - _F(0.005)))


def main():
    seed, data, best, chi2, se = datagen.typical_data(
        FIRST_SEED, signals, TRUE, SCALE, NOISE, lambda p: signals(p, RADII[WINDOW]),
        np.tile(WINDOW, len(STEPS)))
    seconds, omega2t = 0.0, 0.0
    rows = []
    for n, (rpm, duration, baseline) in enumerate(STEPS, start=1):
        seconds += duration
        omega2t += datagen.omega(rpm) ** 2 * duration
        # The loading is conserved: the cell average of the profile is the total.
        amount = quad(lambda r: float(profile(rpm, r)) * r, MENISCUS, BOTTOM, epsabs=0,
                      epsrel=1e-12)[0]
        assert abs(amount / ((BOTTOM ** 2 - MENISCUS ** 2) / 2) / TOTAL - 1) < 1e-10
        datagen.write_scan(os.path.join(HERE, "%05d.RA1" % n),
                           "[T OK] monomer-dimer equilibrium at %d rpm, cell 1" % rpm, CELL,
                           TEMPERATURE, rpm, int(seconds), omega2t, WAVELENGTH, RADII,
                           data[(n - 1) * RADII.size:n * RADII.size])
        rows += [("baseline_%d" % n, baseline, "OD, scan %05d.RA1 (%d rpm)" % (n, rpm)),
                 ("monomer_at_bottom_%d" % n, float("%.6g" % monomer_at_bottom(rpm)),
                  "M, free monomer at the bottom (reference radius) at %d rpm" % rpm)]
    rows += [
        ("noise_sd", NOISE, "OD, Gaussian, independent per point (ExperimentalNoise)"),
    ] + datagen.statistics_rows(FIRST_SEED, seed, NAMES, UNITS, se, best, chi2,
                                3 * int(WINDOW.sum()), "logK, loading and the three baselines"
                                " floating in 6.905 .. 7.194 cm")
    write_truth(rows)


def write_truth(scan_rows):
    rows = [
        ("logK", LOG_K, "log10 of the dimerisation constant [A2]/[A]^2 in 1/M (molar "
                        "concentrations of monomer and dimer)"),
        ("monomer_mass", MASS, "g/mol"),
        ("vbar", datagen.VBAR, "mL/g"),
        ("density", datagen.STANDARD_DENSITY, "g/mL (the program's default buffer)"),
        ("buoyant_mass", round(buoyant_mass(), 2), "g/mol, (1 - vbar density) monomer_mass"),
        ("temperature", TEMPERATURE, "degrees C (20.0 in every type line)"),
        ("loading", TOTAL, "M, cell average in monomer units (7 uM)"),
        ("extinction", EXTINCTION, "1/(M cm) per monomer; a dimer absorbs twice"),
        ("pathlength", PATHLENGTH, "cm"),
        ("loading_signal", PATHLENGTH * EXTINCTION * TOTAL, "OD"),
        ("meniscus", MENISCUS, "cm (first radius of every scan)"),
        ("bottom", BOTTOM, "cm (last radius; the reference radius)"),
        ("centerpiece", "sector", "double-sector cell: averages weighted by r"),
        ("radius_step", 0.001, "cm (301 points per scan)"),
    ] + scan_rows
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 2: sedimentation equilibrium, monomer-dimer, three speeds (generate.py)",
        rows,
        ["signal(r) = pathlength extinction (c1(r) + 2 c2(r)) + baseline + noise, with",
         "c1(r) = c1(r0) exp(Mb sigma (r^2 - r0^2)), c2 = K c1^2, sigma = w^2/(2 R T), r0 = bottom.",
         "Rotor speeds 8000, 10000, 12000 rpm (files 00001.RA1 .. 00003.RA1); rotor stretch none."])


if __name__ == "__main__":
    main()
