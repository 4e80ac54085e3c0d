#!/usr/bin/python3
"""Analysis 5: the titration of analysis 3 and the isotherm of analysis 4 fitted together with
one log Ka. No new data: this writes the truth file with the expected standard error of the
shared log Ka (linearised, each data set weighted by its true noise) and the least-squares
optimum of the two data files together.

Run: /usr/bin/python3 generate.py   (after the generators of analyses 3 and 4)
"""
import importlib.util
import os
import sys

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)


def load(folder):
    path = os.path.join(HERE, "..", folder, "generate.py")
    spec = importlib.util.spec_from_file_location(folder.replace("-", "_"), path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    itc, iso = load("3-titration"), load("4-isotherm")

    def both(p):
        heats = np.array(itc.heats(p[0], p[1], p[2], p[3])) / itc.NOISE
        sw = np.array(iso.sw(p[0], p[4], p[5], p[6])) / iso.NOISE
        return np.concatenate([heats, sw])

    truth = [itc.LOG_KA, itc.DH, itc.INCOMPETENT_A, itc.OFFSET, iso.S_A, iso.S_B, iso.S_AB]
    se = datagen.standard_errors(both, truth, 1.0)
    heats = np.loadtxt(os.path.join(HERE, "..", "3-titration", "titration.DAT"), skiprows=1,
                       max_rows=len(itc.VOLUMES), usecols=5)
    sw = np.loadtxt(os.path.join(HERE, "..", "4-isotherm", "sw.isotherm"), usecols=2)
    data = np.concatenate([heats / itc.NOISE, sw / iso.NOISE])
    best, chi2 = datagen.least_squares_fit(both, data, 1.0, truth, itc.SCALE + iso.SCALE[1:])
    assert datagen.CHI2_LOW - 0.02 <= chi2 <= datagen.CHI2_HIGH + 0.02, chi2
    alone_itc = datagen.standard_errors(lambda p: itc.heats(*p), truth[:4], itc.NOISE)[0]
    alone_iso = datagen.standard_errors(lambda p: iso.sw(p[0], *p[1:]),
                                        [truth[0]] + truth[4:], iso.NOISE)[0]
    assert se[0] < min(alone_itc, alone_iso)
    rows = [
        ("logKa", itc.LOG_KA, "log10 of the association constant of AB, 1/M: global, shared"),
        ("dH", itc.DH, "kcal/mol (titration)"),
        ("incompetent_A_titration", itc.INCOMPETENT_A,
         "local incompetent fraction of A in the titration cell; the isotherm has none"),
        ("offset", itc.OFFSET, "cal/mol of injectant (titration)"),
        ("sA", iso.S_A, "S (isotherm)"),
        ("sB", iso.S_B, "S (isotherm)"),
        ("sAB", iso.S_AB, "S (isotherm)"),
        ("noise_titration", itc.NOISE, "cal/mol of injectant (ExperimentalNoise of the titration)"),
        ("noise_isotherm", iso.NOISE, "S (ExperimentalNoise of the isotherm)"),
        ("se_logKa", round(se[0], 4), "expected standard error of the shared logKa"),
        ("se_logKa_titration_alone", round(alone_itc, 4), "as analysis 3"),
        ("se_logKa_isotherm_alone", round(alone_iso, 4), "as analysis 4"),
    ] + datagen.fit_rows(itc.NAMES[:2] + ["incompetent_A_titration"] + itc.NAMES[3:] +
                         iso.NAMES[1:], itc.UNITS + iso.UNITS[1:], best, chi2,
                         data.size, "both data sets together, all seven parameters floating")
    datagen.write_truth(
        os.path.join(HERE, "truth.txt"),
        "Analysis 5: titration (3-titration) and isotherm (4-isotherm) with one logKa (generate.py)",
        rows,
        ["Data: ../3-titration/titration.DAT and ../4-isotherm/sw.isotherm.  The incompetent",
         "fraction belongs to the titration alone (its local fraction of A); the global",
         "incompetent fractions stay 0, as the isotherm's samples have none."])


if __name__ == "__main__":
    main()
