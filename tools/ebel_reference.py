#!/usr/bin/env python3
"""Reference roots of the detergent-binding plot: B(vbar) where a compact sphere of protein
plus bound component sediments at a given s, solved with scipy's brentq (independent of the
program's walk and root finder). Writes tests/fixtures/explorer/ebel_roots.txt:
one line per case: solvent f/f0 s vbar B."""
import math
from scipy.optimize import brentq

PI = 3.1415927
NA = 6.02214e23
M, VBARP = 129056.0, 0.751
SOLVENTS = {"H2O": (1.558, 1.039, 1.0, 1.0), "D2O": (1.796, 1.132, 1.012, 1.014)}


def s_of(B, vbar, solvent, ff0):
    eta, rho, kP, kD = SOLVENTS[solvent]
    Mb = M * B * (kD - rho * vbar) + M * (kP - rho * VBARP)
    R = (3 * M * (VBARP + B * vbar) / (4 * PI * NA)) ** (1 / 3)
    return 1e15 * Mb / (6 * PI * NA * eta * ff0 * R)


def main():
    lines = []
    for solvent, s in (("H2O", 4.5), ("H2O", 4.7), ("D2O", 2.5), ("D2O", 2.7)):
        for ff0 in (1.0, 1.5, 2.0):
            for vbar in (0.7, 0.75, 0.8, 0.85, 0.9):
                f = lambda B: s - s_of(B, vbar, solvent, ff0)
                if f(0.5) * f(4.0) > 0:
                    continue
                B = brentq(f, 0.5, 4.0, xtol=1e-12)
                lines.append(f"{solvent} {ff0:.2f} {s:.2f} {vbar:.4f} {B:.7f}")
    # The click report's point: defaults, f/f0 1.5, vbar 0.8, B 1.0.
    out = "\n".join(lines) + "\n"
    with open("tests/fixtures/explorer/ebel_roots.txt", "w") as fh:
        fh.write(out)
    for solvent in ("H2O", "D2O"):
        eta, rho, kP, kD = SOLVENTS[solvent]
        B, vbar = 1.0, 0.8
        Mb = M * B * (kD - rho * vbar) + M * (kP - rho * VBARP)
        R = (3 * M * (VBARP + B * vbar) / (4 * PI * NA)) ** (1 / 3)
        print(solvent, "R", R, "Mb", Mb, "s", s_of(B, vbar, solvent, 1.5))


if __name__ == "__main__":
    main()
