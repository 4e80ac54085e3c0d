"""Helpers shared by the generators of the analysis data (not part of the build; tests never
run them): the ultracentrifuge scan file as the instrument writes it, the truth file, and the
constants the program uses for standard conditions.

Every generator is deterministic: its noise comes from numpy's default generator with a fixed
seed, and running it again rewrites the same files byte for byte.
"""
import math
import os

# Constants as the program holds them (cgs units).
GAS_CONSTANT = 8.314472e7          # erg/(mol K)
ABSOLUTE_ZERO = 273.15             # K at 0 degrees C
AVOGADRO = 6.02214e23              # 1/mol
BOLTZMANN = 1.38065e-16            # erg/K
STANDARD_DENSITY = 0.99823         # g/mL, water at 20 degrees C
STANDARD_VISCOSITY = 0.001002      # Pa s, water at 20 degrees C
VBAR = 0.73                        # mL/g


def omega(rpm):
    """Angular velocity in rad/s."""
    return 2.0 * math.pi * rpm / 60.0


def instrument_sci(value):
    """A number in the five-digit exponent form of the instrument's type line (9.8696E+10)."""
    return "%.4E" % value


def round_sci(value):
    """The value the instrument's exponent form keeps."""
    return float(instrument_sci(value))


def write_scan(path, comment, cell, temperature, rpm, seconds, omega2t, wavelength, radii,
               values):
    """One radial absorbance scan: comment line, type line, one line per point (radius, value,
    a third column of zeros: one average, no deviations), CR LF line ends as the instrument's
    software writes them."""
    lines = [comment,
             "R %d %.1f %d %d %s %d 1" % (cell, temperature, rpm, seconds,
                                          instrument_sci(omega2t), wavelength)]
    for r, a in zip(radii, values):
        lines.append("%.4f %.5f %.5f" % (r, a, 0.0))
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def write_truth(path, title, rows, notes=()):
    """The truth file: '#' comment lines, then one line per quantity: name, value, and its unit
    and meaning after the value."""
    with open(path, "w") as f:
        f.write("# %s\n" % title)
        for n in notes:
            f.write("# %s\n" % n)
        width = max(len(r[0]) for r in rows)
        for name, value, text in rows:
            f.write("%-*s %-14s %s\n" % (width, name, fmt(value), text))


def fmt(value):
    if isinstance(value, str):
        return value
    if isinstance(value, int):
        return "%d" % value
    return "%.8g" % value


def write_table(path, header, rows, formats):
    """A small text table with a '#' header line."""
    with open(path, "w") as f:
        f.write("# %s\n" % header)
        for row in rows:
            f.write(" ".join(fm % v for fm, v in zip(formats, row)) + "\n")


def here(script):
    return os.path.dirname(os.path.abspath(script))


# ---- A + B <-> AB ----

def complex_ab(a, b, k):
    """Concentration of AB (M) from the totals a, b (M) and the association constant k (1/M):
    the smaller root of c^2 - (a + b + 1/k) c + a b = 0, in the form without cancellation."""
    if a <= 0 or b <= 0:
        return 0.0
    p = a + b + 1.0 / k
    return 2.0 * a * b / (p + math.sqrt(p * p - 4.0 * a * b))


def unmixed_neck(cell_volume, cell_conc, syringe_conc, volumes):
    """Total concentrations in the cell before the first and after each injection (same unit as
    the loadings): the cell component diluted as M0 (1 - S/2V0)/(1 + S/2V0) and the titrant as
    (sum of X0 v/V0)/(1 + S/2V0), S the volume injected so far."""
    cell, titrant = [cell_conc], [0.0]
    injected, x = 0.0, 0.0
    for v in volumes:
        injected += v
        x += syringe_conc * v / cell_volume
        cell.append(cell_conc * (1 - injected / (2 * cell_volume)) / (1 + injected / (2 * cell_volume)))
        titrant.append(x / (1 + injected / (2 * cell_volume)))
    return cell, titrant


def titration_heats(log_k, dh, incompetent_a, offset, cell_volume, cell_conc, syringe_conc,
                    volumes, complex_of=complex_ab):
    """Heat per mole of injected titrant (cal/mol) of each injection of B (syringe) into A (cell):
    the complex formed, counted over the volume that stays in the cell (the displaced volume
    leaves half mixed), plus the offset. Concentrations in uM, volumes in uL, dh in kcal/mol."""
    k = 10.0 ** log_k
    cell, titrant = unmixed_neck(cell_volume, cell_conc, syringe_conc, volumes)
    active = 1.0 - abs(incompetent_a)
    heats = []
    for i, v in enumerate(volumes):
        before = complex_of(active * 1e-6 * cell[i], 1e-6 * titrant[i], k)
        after = complex_of(active * 1e-6 * cell[i + 1], 1e-6 * titrant[i + 1], k)
        q = (after * (1 + 0.5 * v / cell_volume) - before * (1 - 0.5 * v / cell_volume)) * dh * 1000
        heats.append(q * cell_volume / (syringe_conc * v * 1e-6) + offset)
    return heats


def sw_isotherm(log_k, s_a, s_b, s_ab, ext_a, ext_b, conc_a, conc_b):
    """Signal-weighted average s (S) of A + B <-> AB at total concentrations conc_a, conc_b (uM):
    each species weighted by its absorbance (AB absorbs as A plus B)."""
    k = 10.0 ** log_k
    out = []
    for a, b in zip(conc_a, conc_b):
        a, b = a * 1e-6, b * 1e-6
        c = complex_ab(a, b, k)
        num = ext_a * (a - c) * s_a + ext_b * (b - c) * s_b + (ext_a + ext_b) * c * s_ab
        out.append(num / (ext_a * a + ext_b * b))
    return out


def standard_errors(model, params, sigma):
    """Standard errors of the parameters of a least-squares fit with the true noise sigma, from
    the Jacobian (central differences) at params: sqrt(diag((J^T J)^-1)) sigma."""
    import numpy as np
    p = np.asarray(params, float)
    cols = []
    for i in range(p.size):
        h = 1e-5 * (abs(p[i]) or 1.0)
        up, down = p.copy(), p.copy()
        up[i] += h
        down[i] -= h
        cols.append((np.asarray(model(up)) - np.asarray(model(down))) / (2 * h))
    J = np.array(cols).T / sigma
    return np.sqrt(np.diag(np.linalg.inv(J.T @ J)))


def least_squares_fit(model, data, sigma, start, scale):
    """Least-squares optimum of model(p) against data with the noise sigma, started at start:
    (parameters, reduced chi-square as the program defines it: sum of squares / points)."""
    import numpy as np
    from scipy.optimize import least_squares
    y = np.asarray(data, float)
    r = least_squares(lambda p: (np.asarray(model(p)) - y) / sigma, np.asarray(start, float),
                      x_scale=scale, xtol=1e-14, ftol=1e-14, gtol=1e-14)
    assert r.success, r.message
    return r.x, 2 * r.cost / y.size


# Reduced chi-square window a seed must meet (see choose_seed).
CHI2_LOW, CHI2_HIGH = 0.97, 1.03


# Largest distance of a least-squares parameter from its true value, in standard errors.
MAX_DEVIATION = 2.0


def choose_seed(first, noisy_fit, truth, se):
    """The first seed from `first` on whose data give a least-squares reduced chi-square within
    CHI2_LOW .. CHI2_HIGH and every parameter within MAX_DEVIATION standard errors of the truth;
    noisy_fit(seed) returns (data, parameters, chi-square). Small data sets scatter widely (the
    reduced chi-square of 30 points by +-0.26), so a typical realisation is chosen on purpose."""
    seed = first
    while True:
        data, params, chi2 = noisy_fit(seed)
        deviation = max(abs(p - t) / e for p, t, e in zip(params, truth, se))
        if CHI2_LOW <= chi2 <= CHI2_HIGH and deviation <= MAX_DEVIATION:
            return seed, data, params, chi2
        seed += 1


def typical_data(first_seed, model, truth, scale, sigma, fit_model=None, select=slice(None)):
    """Noisy data of model(truth) from the seed choose_seed picks, fitted by fit_model (model
    when None) on data[select]: (seed, data, least-squares parameters, chi-square, expected
    standard errors)."""
    import numpy as np
    fit_model = fit_model or model
    exact = np.asarray(model(truth), float)
    se = standard_errors(fit_model, truth, sigma)

    def noisy_fit(seed):
        data = exact + np.random.default_rng(seed).normal(0.0, sigma, exact.size)
        return (data,) + least_squares_fit(fit_model, data[select], sigma, truth, scale)

    seed, data, best, chi2 = choose_seed(first_seed, noisy_fit, truth, se)
    return seed, data, best, chi2, se


def statistics_rows(first_seed, seed, names, units, se, best, chi2, points, floating):
    """Truth rows of the seed, the expected standard errors (se_<name>) and the least-squares
    optimum (fit_<name>, fit_chi2) of `points` data points; floating says what floated."""
    return ([("seed", seed, "numpy.random.default_rng (first from %d with a least-squares reduced"
                            " chi-square within %g .. %g and every parameter within %g standard"
                            " errors)" % (first_seed, CHI2_LOW, CHI2_HIGH, MAX_DEVIATION))] +
            se_rows(names, units, se, floating + " (linearised, true noise)") +
            fit_rows(names, units, best, chi2, points, "these data, " + floating))


def se_rows(names, units, se, what):
    """Truth rows se_<name> of expected standard errors; what says how they were found."""
    rows = [("se_" + n, float("%.4g" % e), (u + ", " if u else "") + "likewise")
            for n, u, e in zip(names, units, se)]
    rows[0] = (rows[0][0], rows[0][1], "expected standard error, " + what)
    return rows


def fit_rows(names, units, best, chi2, points, what):
    """Truth rows fit_<name> of a least-squares optimum and fit_chi2; what names the data and the
    floating parameters."""
    rows = [("fit_" + n, float("%.6g" % v), (u + ", " if u else "") + "least-squares optimum")
            for n, u, v in zip(names, units, best)]
    rows[0] = (rows[0][0], rows[0][1], "least-squares optimum of " + what)
    rows.append(("fit_chi2", round(chi2, 5), "reduced chi-square at the optimum: squared residuals"
                                             " over noise_sd^2, summed, / %d points" % points))
    return rows


def lamm_operator(s, D, rpm, meniscus, bottom, cells):
    """The Lamm equation in the sector-shaped cell by vertex-centred finite volumes with
    exponentially fitted (Scharfetter-Gummel) fluxes on a uniform grid of `cells` cells: the
    nodes, the volume (integral of r dr) of each node and the sparse matrix A of dc/dt = A c."""
    import numpy as np
    import scipy.sparse as sparse

    def bernoulli(x):
        """x / (exp(x) - 1), 1 at 0."""
        out = 1.0 - 0.5 * x
        big = np.abs(x) > 1e-8
        out[big] = x[big] / np.expm1(x[big])
        return out

    h = (bottom - meniscus) / cells
    nodes = meniscus + h * np.arange(cells + 1)
    faces = meniscus + h * (np.arange(cells) + 0.5)
    peclet = s * 1e-13 * omega(rpm) ** 2 * faces * h / D
    # Flux r*J across face i+1/2 = up[i] c[i] - down[i] c[i+1].
    up = faces * D / h * bernoulli(-peclet)
    down = faces * D / h * bernoulli(peclet)
    volume = np.empty(cells + 1)
    volume[0] = (faces[0] ** 2 - meniscus ** 2) / 2
    volume[1:cells] = (faces[1:] ** 2 - faces[:-1] ** 2) / 2
    volume[cells] = (bottom ** 2 - faces[-1] ** 2) / 2
    diag = np.zeros(cells + 1)
    diag[:cells] -= up
    diag[1:] -= down
    A = sparse.diags([diag / volume, down / volume[:cells], up / volume[1:]], [0, 1, -1],
                     format="csc")
    return nodes, volume, A


# ---- hydrodynamics at standard conditions (water, 20 C) ----

def svedberg_mass(s, D):
    """Molar mass (g/mol) of s (S) and D (cm^2/s) by the Svedberg equation at 20 C."""
    T = 20.0 + ABSOLUTE_ZERO
    return s * 1e-13 * GAS_CONSTANT * T / (D * (1 - VBAR * STANDARD_DENSITY))


def sphere_friction(M):
    """f0 (g/s) of the anhydrous sphere of mass M (g/mol) and vbar VBAR in water at 20 C."""
    volume = M / AVOGADRO * VBAR * 1e-6                               # m^3
    radius = (3 * volume / (4 * math.pi)) ** (1 / 3)                  # m
    return 6 * math.pi * STANDARD_VISCOSITY * radius * 1000


def mass_and_d(s, ff0):
    """Molar mass (g/mol) and D (cm^2/s) of a particle of s (S) and frictional ratio ff0:
    s = M (1 - vbar rho) / (NA ff0 f0(M)) with f0 proportional to M^(1/3), solved for M."""
    buoyancy = 1 - VBAR * STANDARD_DENSITY
    f0_per_cube_root = sphere_friction(1.0)
    m23 = s * 1e-13 * AVOGADRO * ff0 * f0_per_cube_root / buoyancy
    M = m23 ** 1.5
    D = BOLTZMANN * (20.0 + ABSOLUTE_ZERO) / (ff0 * sphere_friction(M))
    return M, D


def unit_lamm(s, D, rpm, meniscus, bottom, cells, times, rtol=1e-9):
    """Unit-loading Lamm solution (nodes, node x time) at `times` (s), full speed from t = 0, by
    the finite volumes of lamm_operator and SciPy's BDF; checks that the amount is conserved."""
    import numpy as np
    from scipy.integrate import solve_ivp
    nodes, volume, A = lamm_operator(s, D, rpm, meniscus, bottom, cells)
    sol = solve_ivp(lambda t, c: A @ c, (0.0, times[-1]), np.ones(cells + 1), method="BDF",
                    jac=A, t_eval=times, rtol=rtol, atol=rtol * 1e-3)
    assert sol.success, sol.message
    amount0 = (bottom ** 2 - meniscus ** 2) / 2
    assert np.max(np.abs(volume @ sol.y / amount0 - 1)) < 1e-8, "amount not conserved"
    return nodes, sol.y


def velocity_run_rows(meniscus, bottom, rpm, temperature, interval, radii, step, noise):
    """Truth rows of a velocity run at full speed from t = 0 with evenly spaced scans and radii."""
    return [
        ("meniscus", meniscus, "cm"),
        ("bottom", bottom, "cm"),
        ("rotor_speed", rpm, "rpm, full speed from t = 0"),
        ("temperature", temperature, "degrees C"),
        ("vbar", VBAR, "mL/g"),
        ("first_scan_time", interval, "s; then every %g s" % interval),
        ("radius_first", radii[0], "cm"),
        ("radius_last", radii[-1], "cm"),
        ("radius_step", step, "cm (%d points per scan)" % len(radii)),
        ("noise_sd", noise, "OD, Gaussian, independent per point"),
    ]


def two_way_noise_chi2(noise, sd, first=2):
    """Reduced chi-square of noise (scan x radius) from radius index `first` on, once an offset
    per scan and a pattern per radius are solved for (the noise without its row and column
    means): what a fit at the true parameters leaves."""
    window = noise[:, first:]
    resid = (window - window.mean(axis=0)[None, :] - window.mean(axis=1)[:, None] + window.mean())
    return float((resid ** 2).sum() / sd ** 2 / window.size)


# ---- Species of given s and frictional ratio ----

def sphere_species(s, ff0, temperature=20.0):
    """Molar mass (g/mol) and diffusion coefficient (cm^2/s) of a species of sedimentation
    coefficient s (S, standard conditions) and frictional ratio ff0 relative to the anhydrous
    sphere of its mass and VBAR in water at 20 C: s = M (1 - vbar rho) / (NA f) with
    f = ff0 6 pi eta (3 M vbar / (4 pi NA))^(1/3), then D = k T / f."""
    eta = STANDARD_VISCOSITY * 10.0                                   # poise, g/(cm s)
    k = 6 * math.pi * eta * (3 * VBAR / (4 * math.pi * AVOGADRO)) ** (1 / 3)
    buoyancy = 1 - VBAR * STANDARD_DENSITY
    M = (s * 1e-13 * AVOGADRO * ff0 * k / buoyancy) ** 1.5
    D = BOLTZMANN * (temperature + ABSOLUTE_ZERO) / (ff0 * k * M ** (1 / 3))
    return M, D


def lamm_scans(s, D, rpm, meniscus, bottom, cells, times, radii, rtol=1e-9):
    """Unit-loading Lamm solution of one species at the given radii (scan x radius) for every
    time, by lamm_operator and SciPy's BDF; asserts that the amount in the cell is conserved."""
    import numpy as np
    from scipy.integrate import solve_ivp
    nodes, volume, A = lamm_operator(s, D, rpm, meniscus, bottom, cells)
    sol = solve_ivp(lambda t, c: A @ c, (0.0, times[-1]), np.ones(cells + 1), method="BDF",
                    jac=A, t_eval=times, rtol=rtol, atol=rtol * 1e-3)
    assert sol.success, sol.message
    amount = volume @ sol.y
    amount0 = (bottom ** 2 - meniscus ** 2) / 2
    assert np.max(np.abs(amount / amount0 - 1)) < 1e-7, "amount not conserved"
    return np.array([np.interp(radii, nodes, sol.y[:, k]) for k in range(len(times))])


def velocity_run_rows_with_noise(meniscus, bottom, rpm, temperature, scans, interval, radii, noise, ti_sd,
                      ri_mean, ri_sd, seed):
    """Truth rows of a velocity run of absorbance scans: cell, rotor, scan times and radii,
    the noise and its seed."""
    step = float("%.6g" % (radii[1] - radii[0]))
    rows = velocity_run_rows(meniscus, bottom, rpm, temperature, interval, radii, step, noise)
    rows.insert(5, ("scans", scans, "files 00001.RA1 .. %05d.RA1, cell 1, 280 nm, one average" % scans))
    return rows + [
        ("ti_noise_sd", ti_sd, "OD, Gaussian per radius, the same in every scan"),
        ("ri_noise_mean", ri_mean, "OD, offset per scan"),
        ("ri_noise_sd", ri_sd, "OD"),
        ("seed", seed, "numpy.random.default_rng: time-invariant pattern, offsets, then noise"),
    ]


def write_noisy_scans(folder, comment, cell, temperature, rpm, times, wavelength, radii, signal,
                      seed, ti_sd, ri_mean, ri_sd, noise):
    """Scans 00001.RA1 ... of signal[scan, radius] plus a time-invariant pattern per radius,
    an offset per scan and Gaussian noise per point, drawn in that order from seed."""
    import numpy as np
    w2 = omega(rpm) ** 2
    omega2t = [round_sci(w2 * t) for t in times]
    rng = np.random.default_rng(seed)
    scans = len(times)
    ti = rng.normal(0.0, ti_sd, radii.size)
    ri = rng.normal(ri_mean, ri_sd, scans)
    data = signal + ti[None, :] + ri[:, None] + rng.normal(0.0, noise, (scans, radii.size))
    for k in range(scans):
        write_scan(os.path.join(folder, "%05d.RA1" % (k + 1)), comment, cell, temperature, rpm,
                   int(times[k]), omega2t[k], wavelength, radii, data[k])
