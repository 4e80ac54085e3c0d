#!/usr/bin/python3
"""Accepted variance ratios of the multi-wavelength regularisation and weight search, computed
independently with SciPy: R = 1 + p/(points - p) * F^-1(P; p, points - p), where p is the number
of unknowns n, or 1 when points <= n, and P the level in single precision. Writes tests/fixtures/mwl_f_ratio.txt (one case a line:
P, points, n, R)."""
import os
import numpy as np
from scipy.stats import f

CASES = [
    (0.7, 200, 10), (0.7, 200, 20), (0.7, 500, 50), (0.7, 1000, 102), (0.7, 60, 20), (0.7, 4000, 202),
    (0.9, 300, 30), (0.95, 150, 12), (0.7, 8, 8), (0.7, 5, 9),
]

def ratio(P, points, n):
    P = float(np.float32(P))  # the level as the program holds it (single precision)
    p = 1 if points <= n else n
    return 1 + p / (points - p) * f.ppf(P, p, points - p)

out = os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "mwl_f_ratio.txt")
with open(out, "w") as fh:
    fh.write("# P points n R  (tools/mwl_f_ratio_table.py)\n")
    for P, points, n in CASES:
        fh.write("%.3f %d %d %.12f\n" % (P, points, n, ratio(P, points, n)))
