#!/usr/bin/python3
"""Analysis 4: weight-average sedimentation coefficient isotherm of A + B <-> AB, the system of
analysis 3, as a plain isotherm file (cA, cB in uM, sw in S).

Two series at constant B (2 uM and 10 uM) with A rising from 0.2 to 20 uM. Each point is the
absorbance-weighted average of the s-values of free A, free B and AB, the complex from the
closed form of the quadratic mass balance (checked against SciPy's brentq). The noise seed is
the first from 4304 on whose data a least-squares fit of log Ka, sA, sB and sAB leaves a reduced
chi-square near 1 and every parameter within two standard errors (datagen.choose_seed); that
fit is written to the truth file as the optimum to reproduce.

Run: /usr/bin/python3 generate.py
"""
import os
import sys

from scipy.optimize import brentq

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
FIRST_SEED = 4304

LOG_KA = 6.0                  # log10 of the association constant, 1/M (as analysis 3)
S_A, S_B, S_AB = 3.5, 5.0, 6.5  # S, at standard conditions (20 C, water)
EXTINCTION = 50000.0          # 1/(M cm), A and B alike (the program's default)
A_SERIES = [0.2, 0.3, 0.5, 0.8, 1.2, 2.0, 3.0, 5.0, 8.0, 12.0, 20.0]  # uM
B_LEVELS = [2.0, 10.0]        # uM
NOISE = 0.03                  # S


def concentrations():
    conc_a = [a for _ in B_LEVELS for a in A_SERIES]
    conc_b = [b for b in B_LEVELS for _ in A_SERIES]
    return conc_a, conc_b


def sw(log_k=LOG_KA, s_a=S_A, s_b=S_B, s_ab=S_AB):
    conc_a, conc_b = concentrations()
    return datagen.sw_isotherm(log_k, s_a, s_b, s_ab, EXTINCTION, EXTINCTION, conc_a, conc_b)


def check():
    k = 10 ** LOG_KA
    for a, b in zip(*concentrations()):
        a, b = a * 1e-6, b * 1e-6
        root = brentq(lambda c: c - k * (a - c) * (b - c), 0.0, min(a, b), xtol=1e-22, rtol=1e-15)
        assert abs(root / datagen.complex_ab(a, b, k) - 1) < 1e-10


TRUE = [LOG_KA, S_A, S_B, S_AB]
NAMES = ["logKa", "sA", "sB", "sAB"]
UNITS = ["", "S", "S", "S"]
SCALE = [0.1, 0.1, 0.1, 0.1]


def main():
    check()
    seed, values, best, chi2, se = datagen.typical_data(FIRST_SEED, lambda p: sw(*p), TRUE, SCALE,
                                                        NOISE)
    conc_a, conc_b = concentrations()
    with open(os.path.join(HERE, "sw.isotherm"), "w") as f:
        for a, b, s in zip(conc_a, conc_b, values):
            f.write("%g\t%g\t%.4f\n" % (a, b, s))
    rows = [
        ("logKa", LOG_KA, "log10 of the association constant of AB, 1/M"),
        ("sA", S_A, "S (s20,w; the experiment is at 20 C in water)"),
        ("sB", S_B, "S"),
        ("sAB", S_AB, "S"),
        ("extinction_A", EXTINCTION, "1/(M cm)"),
        ("extinction_B", EXTINCTION, "1/(M cm); AB absorbs as A plus B"),
        ("incompetent_A", 0.0, "no incompetent A or B in these samples"),
        ("points", len(values), "two series: B 2 uM, then B 10 uM, A 0.2 .. 20 uM in each"),
        ("noise_sd", NOISE, "S, Gaussian per point (ExperimentalNoise)"),
    ] + datagen.statistics_rows(FIRST_SEED, seed, NAMES, UNITS, se, best, chi2, len(values),
                                "logKa, sA, sB and sAB floating")
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 4: weight-average s isotherm of A + B <-> AB (generate.py)",
        rows,
        ["sw = (eA A sA + eB B sB + (eA + eB) AB sAB) / (eA A_total + eB B_total), A and B free,",
         "AB from the quadratic mass balance; file columns cA (uM), cB (uM), sw (S)."])


if __name__ == "__main__":
    main()
