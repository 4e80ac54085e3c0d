#!/usr/bin/python3
"""Reference scans of constant-force sedimentation in a channel of unit width (the Mason-Weaver
equation c_t = D c_xx - v c_x on 0 <= x <= L with no flux at either end, c(x, 0) = 1), by its
eigenfunction series, independent of the finite-element solver.

With a = v/(2D) and c = exp(a x) u, u_t = D u_xx - D a^2 u with u_x = a u at both ends: the
modes u_0 = exp(a x) (rate 0, the equilibrium) and u_n = cos(k x) + (a/k) sin(k x), k = n pi/L,
rate D (k^2 + a^2), orthogonal with weight 1. The coefficients of u(x, 0) = exp(-a x) have
closed forms; 4000 modes are summed (the first scan's tail is below 1e-12).

    tools/mason_weaver_reference.py > tests/fixtures/globalsolver/mason_weaver_scans.txt

Case MW: x = r - 6.0 over 6.0 .. 7.2 cm, v = 1e-5 cm/s (s = 0.1 in the evolution's units of
1e-4 cm/s), D = 6e-7 cm^2/s, a scan every 3000 s (40 scans), output every 0.06 cm.
"""
import math

import numpy as np

L, V, D = 1.2, 1e-5, 6e-7
SCANS, INTERVAL, MODES = 40, 3000.0, 4000


def main():
    a = V / (2 * D)
    x = np.round(np.arange(0.0, L + 0.03, 0.06), 6)
    n = np.arange(1, MODES + 1)
    k = n * math.pi / L
    sign = (-1.0) ** n
    e = math.exp(-a * L)
    cos_int = (a - a * e * sign) / (a * a + k * k)
    sin_int = (k - k * e * sign) / (a * a + k * k)
    coef = (cos_int + (a / k) * sin_int) / (0.5 * L * (1 + (a / k) ** 2))
    c0 = L / ((math.exp(2 * a * L) - 1) / (2 * a))
    modes = np.cos(np.outer(x, k)) + (a / k) * np.sin(np.outer(x, k))
    print('# case MW: Mason-Weaver series, %d modes; L %.2f cm, v %g cm/s, D %g cm^2/s'
          % (MODES, L, V, D))
    for scan in range(1, SCANS + 1):
        t = INTERVAL * scan
        u = c0 * np.exp(a * x) + modes @ (coef * np.exp(-D * (k * k + a * a) * t))
        c = np.exp(a * x) * u
        for xi, ci in zip(x, c):
            print('MW %d %.3f %.7f' % (scan, 6.0 + xi, ci))


if __name__ == '__main__':
    main()
