#!/usr/bin/python3
"""Exact element integrals of linear hat functions on a moving-hat reference grid.

Every integral is computed in rational arithmetic (fractions.Fraction) as the sum over the
elements of the exact integral of a polynomial in r, independently of the C++ closed forms.
The grid radii are dyadic rationals, so the doubles the tests read are exactly these grids.
Offline only: tests/fixtures/globalsolver/mh_element_table.txt holds the output of

    tools/mh_element_table.py > tests/fixtures/globalsolver/mh_element_table.txt

Lines: "name k j i value" (two-index routines have i = 0, MHMass has j = i = 0); name with the
suffix "out" is the value under bottom outflow. Values are the correctly rounded doubles.
"""
from fractions import Fraction as F
import random

N = 7
random.seed(58)
GRID = [None, F(6)]
for _ in range(N - 1):
    GRID.append(GRID[-1] + F(random.randint(40, 300), 1024))
# Equidistant grid for the Claverie-grid routine A3kji: 6.0 .. 7.5 cm.
EQ_M, EQ_B = F(6), F(15, 2)
EQ = [None] + [EQ_M + (EQ_B - EQ_M) * (k - 1) / (N - 1) for k in range(1, N + 1)]


def pmul(a, b):
    out = [F(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            out[i + j] += x * y
    return out


def pint(p, lo, hi):
    return sum(c * (hi ** (k + 1) - lo ** (k + 1)) / (k + 1) for k, c in enumerate(p))


def hat(r, n, node, e):
    """phi_node on element [r_e, r_e+1] as a polynomial in r, or None when zero there."""
    a, c = r[e], r[e + 1]
    if node == e:
        return [c / (c - a), F(-1) / (c - a)]
    if node == e + 1:
        return [-a / (c - a), F(1) / (c - a)]
    return None


def slope(r, n, node, e):
    a, c = r[e], r[e + 1]
    if node == e:
        return [F(-1) / (c - a)]
    if node == e + 1:
        return [F(1) / (c - a)]
    return None


def velocity(r, n, e):
    a, c = r[e], r[e + 1]
    va = F(0) if e == 1 else a
    vc = F(0) if e + 1 == n else c
    return [va - (vc - va) / (c - a) * a, (vc - va) / (c - a)]


def integral(r, n, power, factors):
    """Sum over elements of int r^power * prod(factors) dr; factors: ('h'|'s', node) or ('w',)."""
    idx = [f[1] for f in factors if f[0] != 'w']
    if any(i < 1 or i > n for i in idx):
        return F(0)
    total = F(0)
    for e in range(1, n):
        p = [F(0)] * power + [F(1)]
        ok = True
        for f in factors:
            q = velocity(r, n, e) if f[0] == 'w' else (hat if f[0] == 'h' else slope)(r, n, f[1], e)
            if q is None:
                ok = False
                break
            p = pmul(p, q)
        if ok:
            total += pint(p, r[e], r[e + 1])
    return total


def out(name, k, j, i, v):
    print('%s %d %d %d %r' % (name, k, j, i, float(v)))


def main():
    r, n = GRID, N
    print('# exact hat integrals (rational arithmetic), made by tools/mh_element_table.py')
    print('# grid ' + ' '.join(repr(float(x)) for x in r[1:]))
    print('# equidistant grid %r .. %r' % (float(EQ_M), float(EQ_B)))
    rng = range(0, n + 2)
    for i in rng:
        out('MHMass', i, 0, 0, integral(r, n, 1, [('h', i)]))
        for j in rng:
            b = integral(r, n, 1, [('h', i), ('h', j)])
            a1 = integral(r, n, 1, [('s', i), ('s', j)])
            a2 = integral(r, n, 2, [('s', i), ('h', j)])
            a3 = -integral(r, n, 1, [('w',), ('h', i), ('s', j)])
            out('MHB', i, j, 0, b)
            out('MHA1', i, j, 0, a1)
            out('MHA2', i, j, 0, a2)
            out('MHA3', i, j, 0, a3)
            out('MHA4', i, j, 0, a3 - a2)
            # Bottom outflow: the boundary fluxes at r_N join the bottom row.
            if i == n and j in (n - 1, n):
                f = r[n] / (r[n] - r[n - 1])
                a1o = a1 + (f if j == n - 1 else -f)
                a2o = a2 - (r[n] * r[n] if j == n else 0)
            else:
                a1o, a2o = a1, a2
            out('MHA1out', i, j, 0, a1o)
            out('MHA2out', i, j, 0, a2o)
            out('MHA4out', i, j, 0, a3 - a2o)
            for k in rng:
                out('Ukji', k, j, i, integral(r, n, 2, [('s', k), ('h', j), ('h', i)]))
                out('Wkji', k, j, i, integral(r, n, 1, [('s', k), ('s', j), ('h', i)]))
                out('Tkji', k, j, i, integral(r, n, 1, [('h', k), ('h', j), ('h', i)]))
                out('Ykji', k, j, i, -integral(r, n, 1, [('w',), ('h', k), ('h', j), ('s', i)]))
                out('A3kji', k, j, i, integral(EQ, n, 1, [('h', k), ('h', j), ('h', i)]))


if __name__ == '__main__':
    main()
