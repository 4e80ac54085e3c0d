"""Analysis 12: the spread of fitted parameters over independent noisy data sets, the truth that
a Monte-Carlo error analysis of the program estimates from one data set (not part of the build;
tests never run it). Run in this folder: /usr/bin/python3 generate.py

For the titration of analysis 3 and the isotherm of analysis 4, REPEATS data sets are made from
the true parameters with fresh Gaussian noise of the analysis' noise, each is fitted by SciPy's
least squares (all parameters of the analysis' fit floating, started at the truth), and the
standard deviation of each fitted parameter over the sets is written to truth.txt (sd_...),
beside the linearised standard error at the truth (se_...).

A small velocity run of one species (velocity/00001.RA1 ... 00008.RA1: 8 scans, 106 radii, no
systematic noise) gets the same: REPEATS noisy sets of its true scans, each fitted by SciPy's
least squares in s and M with the loading solved linearly for each (the least-squares optimum in
all three), the standard deviation of s and M over the sets (sd_velocity_...), beside the
linearised standard errors at the truth (se_velocity_...). Its fits run in parallel processes,
each set drawn from its own child of V_SPREAD_SEED, so the figures do not depend on their
order."""
import importlib.util
import multiprocessing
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


# The velocity run: one species at full speed from t = 0, meniscus and bottom fixed.
V_S, V_M, V_C = 4.0, 51339.0, 0.5          # S, g/mol, OD
V_RPM, V_MENISCUS, V_BOTTOM = 50000, 6.0, 7.2
V_TIMES = [600.0 * k for k in range(1, 9)]  # s
V_RADII = np.round(np.arange(6.05, 7.1 + 1e-9, 0.01), 4)
V_NOISE = 0.01                             # OD
V_CELLS = 4000
V_SEED = 12001
V_SPREAD_SEED = 12002


def d_of(s, m):
    """D (cm^2/s) of a species of s (S) and M (g/mol) by the Svedberg equation at 20 C in water."""
    t = 20.0 + datagen.ABSOLUTE_ZERO
    return s * 1e-13 * datagen.GAS_CONSTANT * t / (m * (1 - datagen.VBAR * datagen.STANDARD_DENSITY))


def velocity_signal(p, cells=V_CELLS):
    s, m, c = p
    return c * datagen.lamm_scans(s, d_of(s, m), V_RPM, V_MENISCUS, V_BOTTOM, cells,
                                  np.array(V_TIMES), V_RADII)


def velocity_fit(seed):
    """Fitted s and M of one noisy set of the true scans (drawn from seed): least squares in s
    and M from the truth, the loading solved linearly at every evaluation."""
    from scipy.optimize import least_squares
    exact = velocity_signal([V_S, V_M, V_C]).ravel()
    data = exact + np.random.default_rng(seed).normal(0.0, V_NOISE, exact.size)

    def residuals(p):
        unit = velocity_signal([p[0], p[1], 1.0]).ravel()
        return (unit * (unit @ data) / (unit @ unit) - data) / V_NOISE

    r = least_squares(residuals, [V_S, V_M], x_scale=[0.01, 1000.0], diff_step=1e-6,
                      xtol=1e-10, ftol=1e-12, gtol=1e-12)
    assert r.success, r.message
    return r.x


def velocity_spread():
    """Standard deviations of s and M over REPEATS independent fits (see the module text)."""
    seeds = np.random.SeedSequence(V_SPREAD_SEED).spawn(REPEATS)
    with multiprocessing.Pool() as pool:
        fits = pool.map(velocity_fit, seeds)
    return np.std(np.array(fits), axis=0, ddof=1)


def velocity(rows):
    truth = [V_S, V_M, V_C]
    exact = velocity_signal(truth)
    coarse = velocity_signal(truth, V_CELLS // 2)
    folder = os.path.join(HERE, "velocity")
    os.makedirs(folder, exist_ok=True)
    datagen.write_noisy_scans(folder, "[T OK] one species 4 S, 51339 g/mol, synthetic velocity run, cell 1", 1, 20.0,
                              V_RPM, V_TIMES, 280, V_RADII, exact, V_SEED, 0.0, 0.0, 0.0, V_NOISE)
    se = datagen.standard_errors(lambda p: velocity_signal(p).ravel(), truth, V_NOISE)
    rows += [("velocity_s", V_S, "S, the species of velocity/ (s20,w)"),
             ("velocity_M", V_M, "g/mol (D %.4g cm^2/s by the Svedberg equation)" % d_of(V_S, V_M)),
             ("velocity_c", V_C, "OD, loading signal"),
             ("velocity_noise", V_NOISE, "OD, Gaussian per point, seed %d (numpy.random."
                                         "default_rng); no time- or radially-invariant noise"
                                         % V_SEED),
             ("velocity_grid", float("%.2g" % np.max(np.abs(exact - coarse))),
              "OD, largest difference at the data radii between %d and %d cells"
              % (V_CELLS, V_CELLS // 2))]
    sd = velocity_spread()
    for name, unit, spread_sd in zip(["s", "M"], ["S", "g/mol"], sd):
        rows.append(("sd_velocity_" + name, float("%.4g" % spread_sd),
                     unit + ", standard deviation of the fitted values of %d sets (s, M and "
                     "loading floating; seed %d)" % (REPEATS, V_SPREAD_SEED)))
    for name, unit, e in zip(["s", "M", "c"], ["S", "g/mol", "OD"], se):
        rows.append(("se_velocity_" + name, float("%.4g" % e),
                     unit + ", linearised standard error at the truth, s, M and loading floating"))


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
    velocity(rows)
    datagen.write_truth(os.path.join(HERE, "truth.txt"),
                        "Analysis 12: spread of the least-squares parameters over noisy data sets "
                        "(generate.py)", rows)


if __name__ == "__main__":
    main()
