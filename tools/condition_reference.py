#!/usr/bin/python3
"""Reference figures of the condition calculators (offline; the tests hold the printed values).

    tools/condition_reference.py

A boundary leaves the meniscus as r_b = m exp(k t), k = (2 pi rpm / 60)^2 s 1e-13, the bottom is at
7.15 cm, points are 0.002 cm apart and the plateau is diluted as exp(-2 k t). Printed:
1. the MSSV case (6.0 cm, 50000 rpm, 2.8 S, 50 scans 600 s apart): k, the time the boundary
   reaches the bottom, the scans before it and the effective number of points N;
2. an MCMC case (same rotor, 10 scans 300 s apart, s = 4 S): fluorophore 1 constant, fluorophore
   2 relaxing at 2 per hour to 0.3: weights, Gram matrix, eigenvalues, condition number, N with
   the mean relative signals, the propagated error and the minimal concentrations at noise 5."""
import numpy as np

BOTTOM, SPACING = 7.15, 0.002


def rate(rpm, s):
    w = rpm * 2 * np.pi / 60
    return w * w * s * 1e-13


def effective(times, men, k, a=None):
    a = np.ones_like(times) if a is None else a
    rb = men * np.exp(k * times)
    inside = rb < BOTTOM
    return np.sum(((BOTTOM - rb) * np.exp(-2 * k * times) * a / SPACING)[inside]), int(inside.sum())


k = rate(50000, 2.8)
times = 600.0 * np.arange(1, 51)
N, counted = effective(times, 6.0, k)
print("MSSV: k = %.6e /s, bottom at %.1f s, %d scans count, N = %.4f" %
      (k, np.log(BOTTOM / 6.0) / k, counted, N))
print("      relative error at condition number 1: %.6f %%" % (100 * 0.01 / np.sqrt(N)))

k = rate(50000, 4.0)
times = 300.0 * np.arange(1, 11)
rb = 6.0 * np.exp(k * times)
w = np.where(rb < BOTTOM, (BOTTOM - rb) * np.exp(-4 * k * times) / SPACING, 0.0)
T = np.vstack([np.ones_like(times), 0.3 + 0.7 * np.exp(-2.0 / 3600 * times)])
A = (T * w) @ T.T
eig = np.sort(np.linalg.eigvalsh(A))[::-1]
kappa = eig[0] / eig[-1]
a = np.mean(T / T[:, :1], axis=0)
N, counted = effective(times, 6.0, k, a)
e = 0.01 * kappa / np.sqrt(N)
print("MCMC: A = [[%.6e, %.6e], [%.6e, %.6e]]" % (A[0, 0], A[0, 1], A[1, 0], A[1, 1]))
print("      eigenvalues %.6e %.6e, condition number %.6e" % (eig[0], eig[1], kappa))
print("      N = %.4f (%d scans), error %.6f %%" % (N, counted, 100 * e))
for i in range(2):
    j = 1 - i
    print("      c_min(%d, %d) = %.6e" % (i + 1, j + 1,
          5.0 * np.sqrt(N * A[j, j] / (A[i, i] * A[j, j] - A[i, j] ** 2))))
