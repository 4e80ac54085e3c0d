#!/usr/bin/python3
"""Analysis 3: isothermal titration of B (syringe) into A (cell), A + B <-> AB, written as the
program's integrated-heat table.

Heats from the single-site closed form: the complex concentration is the smaller root of the
quadratic mass balance, the cell concentrations follow the unmixed-neck dilution scheme (the
scheme the program uses for such tables), and each heat counts the complex in the volume that
stays in the cell. Checks before writing: the complex from the quadratic equals SciPy's brentq
on the mass balance, and with a very large constant the first heat is 1000 dH (all titrant
binds) plus the offset. The noise seed is the first from 4303 on whose data a least-squares fit
of log Ka, dH, the incompetent fraction and the offset leaves a reduced chi-square near 1 and
every parameter within two standard errors (datagen.choose_seed); that fit is written to the truth file as the optimum to reproduce.

Run: /usr/bin/python3 generate.py
"""
import os
import sys

import numpy as np
from scipy.optimize import brentq

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
FIRST_SEED = 4303

LOG_KA = 6.0            # log10 of the association constant, 1/M
DH = -10.0              # kcal/mol
INCOMPETENT_A = 0.1     # fraction of A in the cell that cannot bind
OFFSET = 300.0          # cal/mol of injectant, added to every normalised heat
CELL_VOLUME = 1414.4    # uL: the volume the program gives every integrated-heat table
CELL_CONC = 10.0        # uM of A in the cell
SYRINGE_CONC = 100.0    # uM of B in the syringe
VOLUMES = [10.0] * 30   # uL
NOISE = 120.0           # cal/mol of injectant (0.12 ucal per injection)


def complex_by_root(a, b, k):
    """AB from the mass balance of A solved numerically: a - c = free A, c = k (a - c)(b - c)."""
    if a <= 0 or b <= 0:
        return 0.0
    return brentq(lambda c: c - k * (a - c) * (b - c), 0.0, min(a, b), xtol=1e-22, rtol=1e-15)


def heats(log_k=LOG_KA, dh=DH, incompetent=INCOMPETENT_A, offset=OFFSET,
          complex_of=datagen.complex_ab):
    return datagen.titration_heats(log_k, dh, incompetent, offset, CELL_VOLUME, CELL_CONC,
                                   SYRINGE_CONC, VOLUMES, complex_of)


def check():
    exact = np.array(heats())
    assert np.max(np.abs(exact - np.array(heats(complex_of=complex_by_root)))) < 1e-6
    tight = heats(log_k=14.0)
    assert abs(tight[0] - (1000 * DH + OFFSET)) < 1e-3, tight[0]


TRUE = [LOG_KA, DH, INCOMPETENT_A, OFFSET]
NAMES = ["logKa", "dH", "incompetent_A", "offset"]
UNITS = ["", "kcal/mol", "", "cal/mol"]
SCALE = [0.1, 0.5, 0.01, 100.0]


def main():
    check()
    seed, ndh, best, chi2, se = datagen.typical_data(FIRST_SEED, lambda p: heats(*p), TRUE, SCALE,
                                                     NOISE)
    cell, titrant = datagen.unmixed_neck(CELL_VOLUME, CELL_CONC, SYRINGE_CONC, VOLUMES)
    n = len(VOLUMES)
    with open(os.path.join(HERE, "titration.DAT"), "w", newline="") as f:
        f.write("DH\tINJV\tXt\tMt\tXMt\tNDH\n")
        for j in range(n):
            dh_ucal = ndh[j] * SYRINGE_CONC * VOLUMES[j] * 1e-6
            f.write("%1.6f\t%1.2f\t%1.6f\t%1.6f\t%1.6f\t%1.6f\n" % (
                dh_ucal, VOLUMES[j], titrant[j] / 1000, cell[j] / 1000,
                titrant[j + 1] / cell[j + 1], ndh[j]))
        f.write("-\t-\t%.5f\t%.5f\t-\t-" % (titrant[n] / 1000, cell[n] / 1000))
    write_truth(seed, se, best, chi2)


def write_truth(seed, se, best, chi2):
    rows = [
        ("logKa", LOG_KA, "log10 of the association constant of AB, 1/M"),
        ("dH", DH, "kcal/mol, enthalpy of AB formation"),
        ("incompetent_A", INCOMPETENT_A, "fraction of A (cell) that cannot bind; B fully active"),
        ("offset", OFFSET, "cal/mol of injectant added to every heat (0.3 kcal/mol)"),
        ("cell_volume", CELL_VOLUME, "uL (the program's volume for integrated-heat tables)"),
        ("cell_conc", CELL_CONC, "uM of A in the cell before the first injection"),
        ("syringe_conc", SYRINGE_CONC, "uM of B in the syringe (not in the file: enter it)"),
        ("injections", len(VOLUMES), "of 10 uL each"),
        ("direction", "B_into_A", "B titrated into A"),
        ("dilution", "unmixed_neck", "cell-volume scheme of the heats and of the Xt, Mt columns"),
        ("noise_sd", NOISE, "cal/mol of injectant, Gaussian per injection (ExperimentalNoise);"
                            " 0.12 ucal in the DH column"),
    ] + datagen.statistics_rows(FIRST_SEED, seed, NAMES, UNITS, se, best, chi2, len(VOLUMES),
                                "logKa, dH, incompetent_A and offset floating")
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 3: titration of B into A, A + B <-> AB (generate.py)",
        rows,
        ["NDH_i = [AB_after (1 + v/2V0) - AB_before (1 - v/2V0)] 1000 dH V0 / (X0 v 1e-6) + offset,",
         "AB from active A = (1 - incompetent_A) A_total; DH (ucal) = NDH X0 v 1e-6 in every row.",
         "Row j: Xt, Mt (mM) before injection j, XMt the molar ratio after it; the last row holds",
         "the concentrations after the last injection."])


if __name__ == "__main__":
    main()
