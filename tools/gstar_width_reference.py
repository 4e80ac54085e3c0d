#!/usr/bin/env python3
"""Reference width of the g*(s,t) boundary of one species (the distribution plot's overlay).

A boundary of sedimentation coefficient s reaches the right fit limit b after
t_b = ln(b / m) / (omega^2 s); it is drawn at min(t_b, t_last). Diffusion D spreads it in s by
sigma^2 = 2 D / (omega^4 t m^2). Prints t_b (s) and sigma (S) for the case of the tests:
50000 rpm, meniscus 6.0 cm, right limit 7.15 cm, last scan 6000 s, s = 5 S, D = 6e-7 cm^2/s.
"""
from mpmath import mp, mpf, log, pi, sqrt

mp.dps = 30
rpm, m, b, t_last = mpf(50000), mpf('6.0'), mpf('7.15'), mpf(6000)
s, D = mpf(5) * mpf('1e-13'), mpf('6e-7')
omega = rpm * 2 * pi / 60
t_b = log(b / m) / (omega ** 2 * s)
t = min(t_b, t_last)
sigma = sqrt(2 * D / (omega ** 4 * t * m ** 2)) / mpf('1e-13')
print(f"boundary time {mp.nstr(t_b, 8)} s, sigma {mp.nstr(sigma, 8)} S")
