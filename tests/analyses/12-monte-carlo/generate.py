"""Analysis 12: the spread of fitted parameters over independent noisy data sets, the truth that
a Monte-Carlo error analysis of the program estimates from one data set (not part of the build;
tests never run it). Run in this folder: /usr/bin/python3 generate.py

For the titration of analysis 3 and the isotherm of analysis 4, REPEATS data sets are made from
the true parameters with fresh Gaussian noise of the analysis' noise, each is fitted by SciPy's
least squares (all parameters of the analysis' fit floating, started at the truth), and the
standard deviation of each fitted parameter over the sets is written to truth.txt (sd_...),
beside the linearised standard error at the truth (se_...)."""
import importlib.util
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import datagen  # noqa: E402

HERE = datagen.here(__file__)
REPEATS = 200
SEED = 12000


def analysis(folder):
    spec = importlib.util.spec_from_file_location(folder, os.path.join(HERE, "..", folder,
                                                                       "generate.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def spread(model, truth, scale, sigma, rng):
    exact = np.asarray(model(truth), float)
    fits = []
    for _ in range(REPEATS):
        data = exact + rng.normal(0.0, sigma, exact.size)
        fits.append(datagen.least_squares_fit(model, data, sigma, truth, scale)[0])
    return np.std(np.array(fits), axis=0, ddof=1), datagen.standard_errors(model, truth, sigma)


def main():
    rng = np.random.default_rng(SEED)
    rows = [("repeats", REPEATS, "independent noisy data sets per analysis, each fitted by "
                                 "scipy.optimize.least_squares from the truth"),
            ("seed", SEED, "numpy.random.default_rng, titration sets first, then isotherm sets")]
    for folder, prefix in (("3-titration", "titration"), ("4-isotherm", "isotherm")):
        a = analysis(folder)
        model = (lambda p: a.heats(*p)) if prefix == "titration" else (lambda p: a.sw(*p))
        sd, se = spread(model, a.TRUE, a.SCALE, a.NOISE, rng)
        for name, unit, s, e in zip(a.NAMES, a.UNITS, sd, se):
            rows.append(("sd_%s_%s" % (prefix, name), float("%.4g" % s),
                         "%s%s: standard deviation of the fitted values (%s)" %
                         (unit + ", " if unit else "", folder, "all of " + ", ".join(a.NAMES) +
                          " floating")))
            rows.append(("se_%s_%s" % (prefix, name), float("%.4g" % e),
                         "linearised standard error at the truth, for comparison"))
    datagen.write_truth(os.path.join(HERE, "truth.txt"),
                        "Analysis 12: spread of the least-squares parameters over noisy data sets "
                        "(generate.py)", rows)


if __name__ == "__main__":
    main()
