#!/usr/bin/python3
"""Reference scans of reacting systems in sedimentation velocity, computed independently of the
C++ solver, and reference speciations of the mass-conservation solvers.

Scans: the method of tools/lamm_reference.py (vertex-centred finite volumes on a uniform radial
grid in sector geometry, Scharfetter-Gummel fluxes, zero flux through meniscus and bottom, the
method of lines with SciPy's BDF integrator and a sparse Jacobian) for every species at once,
coupled on each node by mass-action reaction terms. A reaction forming the complex P from its
parts X_j (n_j of each) runs at the rate
    q = koff (prod X_j^n_j / K - P),        kon = koff / K,
P gains q and each X_j loses n_j q. The cell starts uniform at the chemical equilibrium of the
loading totals (nested bisection below). Values at the output radii are interpolated linearly
between the nodes and extrapolated as (4 c(h/2) - c(h)) / 3; the header states how far that
moves when all resolutions are halved, the largest drift of each component's amount on the
grid (the fluxes conserve it exactly, so this is the integrator's tolerance), and the largest
departure of the amount that the written table itself gives (Simpson's rule over its radii).

Speciations: for each member speciation solver, its species as complexes of the free
components, each complex = beta * prod(free^content), solved by nested bisection in 40-digit
decimal arithmetic (the free concentration of each component in turn, the later ones solved
inside; the total of a component grows with its free concentration when the others' totals are
held, so each level has one sign change).

Offline only: the tests read the committed tables and never run this script.

    tools/reacting_reference.py CASE [CELLS] > tests/fixtures/kinetics/reacting_scans_CASE.txt
    tools/reacting_reference.py speciation > tests/fixtures/kinetics/speciation_references.txt
    tools/reacting_reference.py ladder > tests/fixtures/kinetics/ladder_references.txt
    tools/reacting_reference.py selfcheck   # koff 0 and equal s, D against lamm_reference.py
"""
import math
import sys
from decimal import Decimal, getcontext

import numpy as np
from scipy import sparse
from scipy.integrate import solve_ivp

from lamm_reference import CASES, bernoulli

getcontext().prec = 40

# Case A's speed, cell and scans (tools/lamm_reference.py). Output every 0.02 cm to 7.12 cm, then
# every 0.001 cm to 7.19 cm and every 0.0002 cm to the bottom, where the bottom layer piles up:
# uniform blocks of an even number of intervals each, so that Simpson's rule over the table
# holds each component's amount (a model may give blocks of its own). Every output radius is a
# node of the finest two grids.
_, _, RPM, MENISCUS, BOTTOM, NSCANS, INTERVAL, _, _ = CASES['A']
BLOCKS = ((MENISCUS, 7.12, 0.02), (7.12, 7.19, 0.001), (7.19, BOTTOM, 0.0002))


def output_radii(blocks=BLOCKS):
    return np.unique(np.concatenate([np.round(np.arange(a, b + h / 2, h), 6)
                                     for a, b, h in blocks]))


def simpson(radii, f, blocks=BLOCKS):
    """Simpson's rule over the uniform blocks of the output radii."""
    total = 0.0
    for a, b, h in blocks:
        sel = (radii >= a - 1e-9) & (radii <= b + 1e-9)
        y = f[..., sel]
        total = total + h / 3 * (y[..., 0] + 4 * y[..., 1:-1:2].sum(axis=-1)
                                 + 2 * y[..., 2:-1:2].sum(axis=-1) + y[..., -1])
    return total


# A model: species names, components, content [species][component], s (S), D (cm^2/s), K of each
# species' formation from its free components (overall, in uM powers; 0 for a free component),
# koff per species (1/s), reactions (complex, [(part, count)], K, koff), loading totals (uM).
def _ab(koff):
    return dict(
        model='bHetABC', species=['A', 'B', 'AB'], components=['A', 'B'],
        content=[[1, 0], [0, 1], [1, 1]], s=[4, 3, 6], D=[7e-7, 8e-7, 5e-7],
        K=[0, 0, 1.0], koff=[0, 0, koff],
        reactions=[(2, [(0, 1), (1, 1)], 1.0, koff)], totals=[1.0, 1.0])


# Monomer-dimer: K_D of the dimer 1 uM (K_A 1e6 / M), koff 1e-3 / s.
MONOMER_DIMER = dict(
    model='bMonoDimer', species=['A', 'A2'], components=['A'], content=[[1], [2]],
    s=[4, 6], D=[7e-7, 5.5e-7], K=[0, 1.0], koff=[0, 1e-3],
    reactions=[(1, [(0, 2)], 1.0, 1e-3)], totals=[2.0])

# Conformational change A <-> B with the equilibrium ratio A : B = K_A = 3 and the relaxation
# rate koff: dB/dt = koff ((A + B) / (1 + K_A) - B), that is mass action with the rate
# koff K_A / (1 + K_A) and K = K_A (B = A / K_A at equilibrium).
CONF_KA, CONF_KOFF = 3.0, 2e-3
CONFORMATIONAL = dict(
    model='bConfChangeKin', species=['A', 'B'], components=['A'], content=[[1], [1]],
    s=[4, 5.5], D=[7e-7, 6e-7], K=[0, CONF_KA], koff=[0, CONF_KOFF],
    reactions=[(1, [(0, 1)], CONF_KA, CONF_KOFF * CONF_KA / (1 + CONF_KA))], totals=[1.0])

# Monomer-dimer-tetramer (m = 2, n = 4): dimer K_D 1 uM, tetramer from two dimers K_D 0.5 uM
# (overall 0.5 uM^3 from four monomers), koff 1e-3 and 5e-4 / s.
ONE_TWO_FOUR = dict(
    model='bMonoDimerTetramer', species=['A', 'A2', 'A4'], components=['A'],
    content=[[1], [2], [4]], s=[4, 6, 9], D=[7e-7, 5.5e-7, 4.5e-7], K=[0, 1.0, 0.5],
    koff=[0, 1e-3, 5e-4],
    reactions=[(1, [(0, 2)], 1.0, 1e-3), (2, [(1, 2)], 0.5, 5e-4)], totals=[2.0])

# A + B + C with AB, AC and ABC: K_D 1 uM (AB), 2 uM (AC), ABC overall 1 uM^2 (cooperativity
# 2 over 1 x 2); ABC leaves by AC + B (K = 1 uM^2 / 2 uM, koff 1e-3) and by AB + C
# (K = 1 uM^2 / 1 uM, koff 5e-4, the entry after the last species).
TRIPLE = dict(
    model='bHetABCTriple', species=['A', 'B', 'C', 'AB', 'AC', 'ABC'],
    components=['A', 'B', 'C'],
    content=[[1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 0], [1, 0, 1], [1, 1, 1]],
    s=[4, 3, 2, 6, 5, 7.5], D=[7e-7, 8e-7, 9e-7, 5e-7, 5.5e-7, 4.5e-7],
    K=[0, 0, 0, 1.0, 2.0, 1.0], koff=[0, 0, 0, 1e-3, 2e-3, 1e-3, 5e-4],
    reactions=[(3, [(0, 1), (1, 1)], 1.0, 1e-3), (4, [(0, 1), (2, 1)], 2.0, 2e-3),
               (5, [(4, 1), (1, 1)], 0.5, 1e-3), (5, [(3, 1), (2, 1)], 1.0, 5e-4)],
    totals=[1.0, 1.0, 1.0])

# The monomer-dimer with slowly diffusing species: the boundaries stay sharp and a bottom layer
# thinner than 1e-3 cm piles up (D 1e-7 and 8e-8 cm^2/s). Its table has radii every 0.004 cm up
# to 7.12 cm, so that Simpson's rule over it follows the boundaries (8e-3 cm wide at 300 s).
SHARP_MONOMER_DIMER = dict(MONOMER_DIMER, D=[1e-7, 8e-8],
                           blocks=((MENISCUS, 7.12, 0.004),) + BLOCKS[1:])

MODELS = {
    'AB_1e-4': _ab(1e-4),
    'AB_1e-2': _ab(1e-2),
    # A rate the solvers take as instantaneous (koff above 0.1 / s): the reference relaxes within
    # a second, close to local equilibrium everywhere.
    'AB_1e0': _ab(1.0),
    'MD': MONOMER_DIMER,
    'MD_1e-7': SHARP_MONOMER_DIMER,
    'CONF': CONFORMATIONAL,
    'M124': ONE_TWO_FOUR,
    'ABC': TRIPLE,
}


# ---- speciation by nested bisection -------------------------------------------------------

def _bisect(f, hi, tol):
    """The root of the increasing f on [0, hi]: bisection until the bracket is below tol."""
    lo = Decimal(0)
    while hi - lo > tol:
        mid = (lo + hi) / 2
        if f(mid) > 0:
            hi = mid
        else:
            lo = mid
    return (lo + hi) / 2


def speciate(totals, complexes):
    """Free concentrations of the components and the complexes [(content, beta)] at totals."""
    totals = [Decimal(repr(float(t))) for t in totals]
    complexes = [([int(n) for n in content], Decimal(repr(float(beta))))
                 for content, beta in complexes]
    nc = len(totals)

    def species(free):
        out = list(free)
        for content, beta in complexes:
            x = beta
            for c, n in enumerate(content):
                if n:
                    x *= free[c] ** n
            out.append(x)
        return out

    def amounts(free):
        out = list(free)
        for (content, _), x in zip(complexes, species(free)[nc:]):
            for c, n in enumerate(content):
                out[c] += n * x
        return out

    def solve_from(level, free):
        """Frees of components level.. with those before held; returns the whole free list."""
        if level == nc:
            return free
        tot = totals[level]
        if tot == 0:
            return solve_from(level + 1, free + [Decimal(0)])
        tol = tot * Decimal('1e-28')

        def residual(x):
            inner = solve_from(level + 1, free + [x])
            return amounts(inner)[level] - tot
        x = _bisect(residual, tot, tol)
        return solve_from(level + 1, free + [x])

    return species(solve_from(0, []))


def model_complexes(model):
    """(content, beta) of the model's complexes from the overall K of each species."""
    nc = len(model['components'])
    return [(model['content'][i], 1 / model['K'][i]) for i in range(nc, len(model['species']))]


# ---- the reacting finite volumes ----------------------------------------------------------

def cell_grid(meniscus, bottom, cells):
    """Nodes r, their spacing h, the faces between them and each node's volume per radian."""
    r = np.linspace(meniscus, bottom, cells + 1)
    h = r[1] - r[0]
    face = 0.5 * (r[:-1] + r[1:])
    edges = np.concatenate(([meniscus], face, [bottom]))
    vol = 0.5 * (edges[1:] ** 2 - edges[:-1] ** 2)
    return r, h, face, vol


def transport_matrix(s, D, w2, h, face, vol):
    """Sedimentation and diffusion of every species (s in S, D in cm^2/s, w2 the square of the
    angular velocity times 1e-13) on the node-major unknowns y[i * ns + k]."""
    ns, n = len(s), len(vol)
    node = np.arange(n)
    rows, cols, vals = [], [], []
    for k in range(ns):
        pe = w2 * s[k] * face * h / D[k]
        a = face * D[k] / h * bernoulli(-pe)
        g = face * D[k] / h * bernoulli(pe)
        main = np.zeros(n)
        main[:-1] -= a
        main[1:] -= g
        idx = node * ns + k
        rows += [idx, idx[:-1], idx[1:]]
        cols += [idx, idx[1:], idx[:-1]]
        vals += [main / vol, g / vol[:-1], a / vol[1:]]
    return sparse.csr_matrix((np.concatenate(vals), (np.concatenate(rows),
                                                     np.concatenate(cols))),
                             shape=(n * ns, n * ns))


def solve(model, cells, rtol=1e-9, atol=1e-12):
    ns = len(model['species'])
    w2 = (2 * math.pi * RPM / 60) ** 2 * 1e-13
    r, h, face, vol = cell_grid(MENISCUS, BOTTOM, cells)
    n = cells + 1
    node = np.arange(n)
    transport = transport_matrix(model['s'], model['D'], w2, h, face, vol)
    reactions = model['reactions']

    def rates(c):
        out = np.zeros_like(c)
        for p, parts, K, koff in reactions:
            prod = np.ones(n)
            for j, m in parts:
                prod = prod * c[:, j] ** m
            q = koff * (prod / K - c[:, p])
            out[:, p] += q
            for j, m in parts:
                out[:, j] -= m * q
        return out

    def rhs(t, y):
        return transport @ y + rates(y.reshape(n, ns)).ravel()

    def jac(t, y):
        c = y.reshape(n, ns)
        jr, jc, jv = [], [], []
        for p, parts, K, koff in reactions:
            # dq / d(species): the parts' powers and -koff for the complex.
            grads = [(p, -koff * np.ones(n))]
            for j, m in parts:
                d = koff / K * m * c[:, j] ** (m - 1)
                for j2, m2 in parts:
                    if j2 != j:
                        d = d * c[:, j2] ** m2
                grads.append((j, d))
            changes = [(p, 1.0)] + [(j, -float(m)) for j, m in parts]
            for target, weight in changes:
                for source, d in grads:
                    jr.append(node * ns + target)
                    jc.append(node * ns + source)
                    jv.append(weight * d)
        if not jv:
            return transport.tocsc()
        react = sparse.csr_matrix((np.concatenate(jv), (np.concatenate(jr), np.concatenate(jc))),
                                  shape=(n * ns, n * ns))
        return (transport + react).tocsc()

    start = np.array([float(x) for x in speciate(model['totals'], model_complexes(model))])
    times = INTERVAL * np.arange(1, NSCANS + 1)
    sol = solve_ivp(rhs, (0, times[-1]), np.tile(start, n), method='BDF', t_eval=times,
                    rtol=rtol, atol=atol, jac=jac)
    if not sol.success:
        raise RuntimeError(sol.message)
    content = np.array(model['content'], dtype=float)
    radii = output_radii(model.get('blocks', BLOCKS))
    scans, drift = [], 0.0
    loaded = content.T @ start * vol.sum()
    for k in range(NSCANS):
        c = sol.y[:, k].reshape(n, ns)
        scans.append(np.array([np.interp(radii, r, c[:, s]) for s in range(ns)]))
        amount = content.T @ (vol @ c)
        drift = max(drift, float(np.max(np.abs(amount / loaded - 1))))
    return radii, start, scans, drift


def table_amount_error(model, radii, scans):
    """Largest relative departure of each component's amount by Simpson's rule over the table."""
    content = np.array(model['content'], dtype=float)
    loaded = np.array(model['totals']) * 0.5 * (BOTTOM ** 2 - MENISCUS ** 2)
    worst = 0.0
    for c in scans:
        totals = content.T @ c
        amount = simpson(radii, totals * radii, model.get('blocks', BLOCKS))
        worst = max(worst, float(np.max(np.abs(amount / loaded - 1))))
    return worst


def scans_main(name, cells):
    model = MODELS[name]
    radii, start, c4, _ = solve(model, cells // 4)
    _, _, c2, _ = solve(model, cells // 2)
    _, _, c1, drift = solve(model, cells)
    coarse = [(4 * y - x) / 3 for x, y in zip(c4, c2)]
    fine = [(4 * y - x) / 3 for x, y in zip(c2, c1)]
    inner = radii <= BOTTOM - 0.05 + 1e-9
    change = max(np.max(np.abs(x - y)[:, inner]) for x, y in zip(coarse, fine))
    plain = max(np.max(np.abs(x - y)[:, inner]) for x, y in zip(fine, c1))
    change_all = max(np.max(np.abs(x - y)) for x, y in zip(coarse, fine))
    peak = max(np.max(x) for x in fine)
    quadrature = table_amount_error(model, radii, fine)
    ns, nc = len(model['species']), len(model['components'])
    content = np.array(model['content'], dtype=float)
    print('# Reacting-system reference %s: finite volumes per species with mass-action reaction '
          'terms, BDF (rtol 1e-9, atol 1e-12 uM), Richardson extrapolation of %d and %d cells; '
          'at r <= bottom - 0.05 cm it moves by at most %.2g uM from that of %d and %d cells and '
          'unextrapolated %d cells differ by %.2g uM; in the bottom layer (up to %.4g uM) it '
          'moves by %.2g uM.' % (name, cells // 2, cells, change, cells // 4, cells // 2,
                                 cells, plain, peak, change_all))
    print('# Amount of each component on the grid: largest relative drift %.2g; by Simpson\'s '
          'rule over the uniform blocks of radii of this table: within %.2g of the '
          'loading.' % (drift, quadrature))
    print('# Made by "tools/reacting_reference.py %s %d". Concentrations in uM; K of each species '
          'is its overall dissociation constant from the free components (uM to the number of '
          'parts less one), koff its dissociation rate (1/s).' % (name, cells))
    print('# Lines "scan k r c_1 .. c_N t_1 .. t_M": scan k at time times[k], radius r (cm), '
          'the N species and the M component totals (sum of content times species).')
    print('case %s' % name)
    print('model %s' % model['model'])
    print('rpm %d' % RPM)
    print('meniscus %.1f' % MENISCUS)
    print('bottom %.1f' % BOTTOM)
    print('components %s' % ' '.join(model['components']))
    print('totals %s' % ' '.join('%r' % float(t) for t in model['totals']))
    print('# species name s D K koff content')
    for i in range(ns):
        print('species %s %r %r %r %r %s' % (
            model['species'][i], float(model['s'][i]), float(model['D'][i]),
            float(model['K'][i]), float(model['koff'][i]),
            ' '.join('%d' % x for x in model['content'][i])))
    for extra in model['koff'][ns:]:
        print('koff_extra %r' % float(extra))
    print('start %s' % ' '.join('%.12e' % x for x in start))
    print('times %s' % ' '.join('%d' % (INTERVAL * k) for k in range(1, NSCANS + 1)))
    print('radii %d %s' % (len(radii), ' '.join('%.4f' % x for x in radii)))
    for k, c in enumerate(fine, 1):
        totals = content.T @ c
        for j, x in enumerate(radii):
            values = list(c[:, j]) + list(totals[:, j])
            print('scan %d %.4f %s' % (k, x, ' '.join('%.8g' % (v if abs(v) >= 1e-12 else 0.0)
                                                     for v in values)))


# ---- member speciation solvers -------------------------------------------------------------

def _two(kab):
    return [((1, 1), kab)]


# name: inputs, species names, (totals, complexes [(content, beta)]) from the inputs.
SOLVERS = {
    'ABC': (('Atot', 'Btot', 'K'), ('A', 'B', 'AB'),
            lambda a, b, k: ((a, b), [((1, 1), k)])),
    'ABB': (('Atot', 'Btot', 'K1', 'K2'), ('A', 'B', 'AB', 'ABB'),
            lambda a, b, k1, k2: ((a, b), [((1, 1), k1), ((1, 2), k1 * k2)])),
    'ABTrimer': (('Atot', 'Btot', 'K1', 'K2', 'K3'), ('A', 'B', 'AB', 'ABB', 'ABBB'),
                 lambda a, b, k1, k2, k3: ((a, b), [((1, 1), k1), ((1, 2), k1 * k2),
                                                    ((1, 3), k1 * k2 * k3)])),
    'AB1B2': (('Atot', 'Btot', 'K1', 'K2', 'K12'), ('A', 'B', 'AB1', 'AB2', 'B1AB2'),
              lambda a, b, k1, k2, k12: ((a, b), [((1, 1), k1), ((1, 1), k2), ((1, 2), k12)])),
    'AABC2Site': (('Atot', 'Btot', 'KAA', 'KAB', 'KAAB', 'KAABB'),
                  ('A', 'B', 'AA', 'AB', 'AAB', 'AABB'),
                  lambda a, b, kaa, kab, kaab, kaabb: (
                      (a, b), [((2, 0), kaa), ((1, 1), kab), ((2, 1), kaab), ((2, 2), kaabb)])),
    'AAn': (('Ctot', 'K', 'n'), ('A', 'An'),
            lambda c, k, n: ((c,), [((int(n),), k)])),
    'Amn': (('Ctot', 'Km', 'Kn', 'm', 'n'), ('A', 'Am', 'An'),
            lambda c, km, kn, m, n: ((c,), [((int(m),), km), ((int(n),), kn)])),
    'A124': (('Ctot', 'K2', 'K4'), ('A', 'A2', 'A4'),
             lambda c, k2, k4: ((c,), [((2,), k2), ((4,), k4)])),
    'TernABC': (('Atot', 'Btot', 'Ctot', 'Kab', 'Kac', 'Kabc'), ('A', 'B', 'C', 'AB', 'AC', 'ABC'),
                lambda a, b, c, kab, kac, kabc: (
                    (a, b, c), [((1, 1, 0), kab), ((1, 0, 1), kac), ((1, 1, 1), kabc)])),
    'TernABBC': (('Atot', 'Btot', 'Ctot', 'Kab', 'Kba', 'Kbab', 'Kac', 'Kabc', 'Kbac', 'Kbabc'),
                 ('A', 'B', 'C', 'AB', 'BA', 'BAB', 'AC', 'ABC', 'BAC', 'BABC'),
                 lambda a, b, c, kab, kba, kbab, kac, kabc, kbac, kbabc: (
                     (a, b, c), [((1, 1, 0), kab), ((1, 1, 0), kba), ((1, 2, 0), kbab),
                                 ((1, 0, 1), kac), ((1, 1, 1), kabc), ((1, 1, 1), kbac),
                                 ((1, 2, 1), kbabc)])),
    'TernABBCC': (('Atot', 'Btot', 'Ctot', 'Kab', 'Kba', 'Kbab', 'Kbc', 'Kabc', 'Kbac', 'Kbabc',
                   'Kcbab', 'Kcbabc'),
                  ('A', 'B', 'C', 'AB', 'BA', 'BAB', 'BC', 'ABC', 'BAC', 'BABC', 'CBAB', 'CBABC'),
                  lambda a, b, c, kab, kba, kbab, kbc, kabc, kbac, kbabc, kcbab, kcbabc: (
                      (a, b, c), [((1, 1, 0), kab), ((1, 1, 0), kba), ((1, 2, 0), kbab),
                                  ((0, 1, 1), kbc), ((1, 1, 1), kabc), ((1, 1, 1), kbac),
                                  ((1, 2, 1), kbabc), ((1, 2, 1), kcbab), ((1, 2, 2), kcbabc)])),
}

# A handful of inputs per solver: moderate, strong and weak binding, one component in excess.
SPECIATION_CASES = {
    'ABC': [(1, 2, 3), (1, 2, 0), (1, 1, 1), (1e-6, 2e-6, 1e6), (5, 1e-3, 10), (1e-3, 5, 1e4),
            (1, 1, 1e8), (1, 1e-4, 10)],
    'ABB': [(1, 2, 3, 0.5), (1, 1, 1, 1), (0.1, 3, 10, 2), (2, 0.5, 0.3, 5), (1, 1, 1e4, 1e-2)],
    'ABTrimer': [(1, 3, 2, 1, 0.5), (0.5, 1, 1, 1, 1), (1, 10, 0.2, 0.5, 3), (2, 0.3, 5, 5, 5)],
    'AB1B2': [(1, 2, 3, 1, 2), (1, 1, 0.5, 2, 4), (0.2, 5, 1, 1, 0.1), (3, 1, 10, 0.1, 1)],
    'AABC2Site': [(1, 1, 1, 1, 1, 1), (2, 1, 0.5, 3, 1, 2), (1, 4, 0.1, 1, 0.5, 0.3),
                  (0.5, 0.1, 5, 10, 20, 50)],
    'AAn': [(1, 1, 2), (2, 0.5, 3), (1, 100, 4), (1, 1e-3, 2), (3, 2, 6)],
    'Amn': [(1, 1, 1, 2, 4), (2, 0.5, 0.3, 2, 3), (1, 10, 50, 4, 8), (0.5, 2, 0.1, 3, 6)],
    'A124': [(1, 1, 1), (2, 0.5, 0.2), (0.5, 10, 100), (1, 1e-2, 1e-4)],
    'TernABC': [(1, 1, 1, 1, 2, 4), (1, 2, 3, 1, 1, 1), (1, 0.5, 0.5, 10, 5, 100),
                (0.5, 2, 1, 0.3, 3, 0.1), (2, 1, 1, 1, 1, 0), (1, 1e-7, 1, 1, 2, 1)],
    'TernABBC': [(1, 1, 1, 1, 1, 1, 1, 1, 1, 1), (1, 2, 1, 2, 0.5, 1, 1, 2, 0.5, 0.5),
                 (0.5, 3, 2, 1, 1, 0.3, 0.2, 0.5, 0.5, 0.1), (2, 1, 0.5, 5, 1, 4, 3, 10, 2, 8)],
    'TernABBCC': [(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
                  (1, 2, 1, 2, 0.5, 1, 1, 2, 0.5, 0.5, 0.3, 0.2),
                  (0.5, 3, 2, 1, 1, 0.3, 0.2, 0.5, 0.5, 0.1, 0.1, 0.05),
                  (2, 1, 0.5, 5, 1, 4, 3, 10, 2, 8, 5, 10),
                  (1, 2, 1, 2, 0.5, 1, 0, 0, 0, 0, 0, 0)],
}


def speciation_main():
    print('# Speciation references of the member mass-conservation solvers: free components and '
          'complexes, each complex = beta * prod(free^content) (the constants as each solver '
          'takes them: overall, but stepwise in ABB (ABB = K1 K2 A B^2) and ABTrimer).')
    print('# Solved by nested bisection in 40-digit decimal arithmetic (brackets below 1e-28 of '
          'the total); made by "tools/reacting_reference.py speciation".')
    print('# Lines "SOLVER NIN in_1 .. in_NIN NOUT out_1 .. out_NOUT": the solver name without '
          'its prefix, its inputs in argument order and its outputs in output order:')
    for name, (inputs, outputs, _) in SOLVERS.items():
        print('#   %s (%s) -> (%s)' % (name, ', '.join(inputs), ', '.join(outputs)))
    a = (-4 + math.sqrt(28)) / 6  # ABC at totals 1, 2, K 3: 3 A^2 + 4 A - 1 = 0
    print('# Check: ABC at totals 1 and 2 with K 3 has free A = (sqrt(28) - 4) / 6 = %.12f.' % a)
    for name, cases in SPECIATION_CASES.items():
        inputs, outputs, build = SOLVERS[name]
        for args in cases:
            totals, complexes = build(*args)
            out = speciate(totals, complexes)
            if name == 'ABC' and args == (1, 2, 3):
                assert abs(float(out[0]) - a) < 1e-15 and abs(float(out[0]) - 0.215250437) < 1e-9
            print('%s %d %s %d %s' % (name, len(args), ' '.join('%r' % float(x) for x in args),
                                      len(out), ' '.join('%.17e' % x for x in out)))


# Inputs at the thresholds of the instantaneous local equilibrium: a component absent (1e-13), one
# in large excess (ratios 5e-4, and 5e-5 and 2e-4 around the three-site model's 1e-4), binding
# negligible, strong binding, the ternary term large and small, and nothing loaded.
LADDER_CASES = {
    'ABB': [(1, 5e-13, 2, 3), (1, 5e-4, 2, 3), (1, 5e-4, 10, 100), (5e-4, 1, 2, 3),
            (5e-4, 1, 10, 100), (1, 2, 3, 0.5), (1, 1, 1e-7, 1e-7), (0, 0, 2, 3)],
    'ABTrimer': [(1e-13, 1, 2, 1, 0.5), (5e-5, 1, 2, 1, 0.5), (5e-5, 2, 10, 5, 3),
                 (2e-4, 1, 2, 1, 0.5), (1, 1e-4, 2, 1, 0.5), (1, 3, 2, 1, 0.5),
                 (0, 0, 2, 1, 0.5)],
    'AABC2Site': [(1e-13, 1, 1, 2, 1, 0.5), (1, 1e-13, 2, 1, 1, 1), (1e-4, 1e-4, 1e-3, 1e-3, 1e-3, 1e-3),
                  (1, 5e-4, 1, 2, 1, 0.5), (5e-4, 1, 1, 2, 1, 0.5), (1, 1, 1, 1, 1, 1),
                  (0, 0, 1, 1, 1, 1)],
    'TernABC': [(1e-13, 1, 1, 1, 2, 4), (1, 1e-13, 1e-13, 1, 2, 4), (1, 1e-13, 1, 1, 2, 4),
                (1, 1, 1e-13, 1, 2, 4), (1, 1e-7, 1e-7, 1, 1, 1), (1, 5e-4, 5e-4, 1, 2, 10),
                (1, 5e-4, 5e-4, 1, 2, 0.01), (5e-4, 1, 5e-4, 1, 2, 4), (1, 1e-7, 1, 1, 2, 1),
                (5e-9, 1, 5e-4, 1, 1, 1e4), (5e-4, 5e-4, 1, 1, 2, 4), (1, 1, 1, 1, 2, 4),
                (0, 0, 0, 1, 2, 4)],
    'TernABBC': [(1e-13, 1, 1, 1, 1, 1, 1, 1, 1, 1), (1, 2, 1, 2, 0.5, 1, 1, 2, 0.5, 0.5),
                 (1, 2, 1e-13, 2, 0.5, 1, 1, 2, 0.5, 0.5), (5e-4, 1, 1e-13, 2, 0.5, 1, 1, 2, 0.5, 0.5),
                 (1, 5e-4, 1e-13, 2, 0.5, 1, 1, 2, 0.5, 0.5),
                 (1, 1, 1e-13, 1e-7, 1e-7, 1e-14, 1, 1, 1, 1),
                 (1, 1e-13, 1, 2, 0.5, 1, 3, 2, 0.5, 0.5), (0, 0, 0, 1, 1, 1, 1, 1, 1, 1)],
    'TernABBCC': [(1, 1e-13, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
                  (1e-13, 1, 1, 2, 0.5, 1, 2, 2, 0.5, 0.5, 0.3, 0.2),
                  (1, 2, 1e-13, 2, 0.5, 1, 1, 2, 0.5, 0.5, 0.3, 0.2),
                  (5e-4, 1, 1e-13, 2, 0.5, 1, 1, 2, 0.5, 0.5, 0.3, 0.2),
                  (1, 5e-4, 1e-13, 2, 0.5, 1, 1, 2, 0.5, 0.5, 0.3, 0.2),
                  (1, 2, 1, 2, 0.5, 1, 1, 2, 0.5, 0.5, 0.3, 0.2),
                  (0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1)],
}


def ladder_main():
    print('# Speciation references at the thresholds of the instantaneous local equilibrium, in '
          'the layout of speciation_references.txt (its header lists each solver\'s inputs and '
          'outputs); nested bisection in 40-digit decimal arithmetic; made by '
          '"tools/reacting_reference.py ladder".')
    for name, cases in LADDER_CASES.items():
        _, _, build = SOLVERS[name]
        for args in cases:
            totals, complexes = build(*args)
            out = speciate(totals, complexes)
            print('%s %d %s %d %s' % (name, len(args), ' '.join('%r' % float(x) for x in args),
                                      len(out), ' '.join('%.17e' % x for x in out)))


def selfcheck(cells=3000):
    """Limits against tools/lamm_reference.py's single-species solver on the same cells: with
    koff 0 each species of A + B <-> AB sediments alone from its share of the loading, and with
    equal s and D for all species the component totals sediment as one species."""
    import lamm_reference
    radii = output_radii()
    inner = radii <= BOTTOM - 0.05 + 1e-9
    frozen = _ab(0.0)
    _, start, scans, _ = solve(frozen, cells)
    for k, name in enumerate(frozen['species']):
        lamm_reference.CASES['X'] = (frozen['s'][k], frozen['D'][k], RPM, MENISCUS, BOTTOM,
                                     NSCANS, INTERVAL, (MENISCUS, BOTTOM, 0.001), 1)
        r, alone, _ = lamm_reference.solve('X', cells)
        worst = max(np.max(np.abs(np.interp(radii[inner], r, start[k] * a) - c[k][inner]))
                    for a, c in zip(alone, scans))
        print('koff 0, %s alone: largest difference %.2g uM' % (name, worst))
    equal = dict(_ab(1e-3), s=[5, 5, 5], D=[6e-7] * 3)
    _, _, scans, _ = solve(equal, cells)
    lamm_reference.CASES['X'] = (5, 6e-7, RPM, MENISCUS, BOTTOM, NSCANS, INTERVAL,
                                 (MENISCUS, BOTTOM, 0.001), 1)
    r, alone, _ = lamm_reference.solve('X', cells)
    content = np.array(equal['content'], dtype=float)
    worst = max(np.max(np.abs(np.interp(radii[inner], r, a) - (content.T @ c)[:, inner]))
                for a, c in zip(alone, scans))
    print('equal s and D, component totals as one species: largest difference %.2g uM' % worst)


def main():
    if sys.argv[1] == 'speciation':
        speciation_main()
        return
    if sys.argv[1] == 'ladder':
        ladder_main()
        return
    if sys.argv[1] == 'selfcheck':
        selfcheck()
        return
    cells = int(sys.argv[2]) if len(sys.argv) > 2 else 12000
    scans_main(sys.argv[1], cells)


if __name__ == '__main__':
    main()
