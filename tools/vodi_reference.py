# Reference values of the VODI tests (tests/fit/vodi_*_test.cpp), computed independently with
# NumPy and SciPy: weighted linear least squares of y = a + b_s x in experiments s = 1..3
# (a shared, one slope per experiment), the subset and completion fits of the consistency
# matrix, the covariance-based information matrix and the scaled resolution of trial weights.
# Run with python3 (NumPy, SciPy); the printed values are pasted into the tests.
import numpy as np
from scipy import stats

N = [8, 10, 12]
NOISE = [0.1, 0.2, 0.05]
A_TRUE = [2.0, 2.1, 1.95]
B_TRUE = [0.5, 0.8, -0.3]


def data(s):
    # Rounded to 4 decimals and stored as float32, as the experiments hold them.
    x = np.arange(N[s], dtype=float)
    y = A_TRUE[s] + B_TRUE[s] * x + 0.05 * np.sin(1.7 * np.arange(1, N[s] + 1) + s + 1)
    return x, np.float32(np.round(y, 4)).astype(float)


XS = [data(s) for s in range(3)]


def design(exps, locals_):
    # Columns: a, then the slopes of locals_ (experiment indices); rows: points of exps.
    rows, ys, ws = [], [], []
    for s in exps:
        x, y = XS[s]
        for xi, yi in zip(x, y):
            row = [1.0] + [xi if s == l else 0.0 for l in locals_]
            rows.append(row)
            ys.append(yi)
            ws.append(1 / NOISE[s] ** 2)
    return np.array(rows), np.array(ys), np.array(ws)


def fit(exps, noise=None):
    J, y, w = design(exps, exps)
    if noise is not None:
        w = np.concatenate([np.full(N[s], 1 / noise[s] ** 2) for s in exps])
    W = np.diag(w)
    p = np.linalg.solve(J.T @ W @ J, J.T @ W @ y)
    return p  # a, slopes of exps in order


def chi(s, a, b, noise=NOISE):
    x, y = XS[s]
    r = y - (a + b * x)
    return np.sum(r * r / noise[s] ** 2) / N[s]


def chi_groups(groups, a, b):
    tot = sum(np.sum((XS[s][1] - a - b[s] * XS[s][0]) ** 2) / NOISE[s] ** 2 for s in groups)
    return tot / sum(N[s] for s in groups)


def complete(s, a):
    # Slope of s with a held.
    x, y = XS[s]
    return np.sum(x * (y - a)) / np.sum(x * x)


pall = fit([0, 1, 2])
a0, b0 = pall[0], dict(zip([0, 1, 2], pall[1:]))
print("best fit a, b1, b2, b3:", repr(list(pall)))
print("data:")
for s in range(3):
    print(s + 1, repr(list(XS[s][1])))

# ---- consistency matrix, one group per experiment ----
G = 3
A = [chi(e, a0, b0[e]) for e in range(G)]
R = [chi_groups([f for f in range(G) if f != e], a0, b0) for e in range(G)]
X, Y, NY, PY = [], [], [], []
for e in range(G):
    others = [f for f in range(G) if f != e]
    p = fit(others)
    a = p[0]
    b = dict(zip(others, p[1:]))
    b[e] = complete(e, a)
    X.append(chi(e, a, b[e]))
    Y.append(chi_groups(others, a, b))
    NY.append(sum(N[f] for f in others))
    PY.append(1 + len(others))
B = np.zeros((G, G))
C = np.zeros((G, G))
for f in range(G):
    p = fit([f])
    a, bf = p
    for e in range(G):
        if e == f:
            B[f][e] = C[f][e] = chi(f, a, bf)
            continue
        B[f][e] = chi(e, a, complete(e, a))
        pj = fit(sorted([e, f]))
        bj = dict(zip(sorted([e, f]), pj[1:]))
        C[f][e] = chi(e, pj[0], bj[e])


def pvalue(ratio, n, p):
    if ratio <= 1:
        return 0.0
    df1, df2 = p, n - p
    return 1 - stats.f.sf((ratio - 1) * df2 / df1, df1, df2)


print("A", repr(A))
print("R", repr(R))
print("X", repr(X))
print("Y", repr(Y))
print("NY", NY, "PY", PY)
print("B", repr(B.tolist()))
print("C", repr(C.tolist()))
Jstar = [(X[e] - A[e]) / A[e] for e in range(G)]
Cstar = [(R[e] - Y[e]) / Y[e] for e in range(G)]
P = [pvalue(R[e] / Y[e], NY[e], PY[e]) for e in range(G)]
Istar = [X[e] * Y[e] / (A[e] * R[e]) for e in range(G)]
Jm = [[(B[f][e] - C[f][e]) / C[f][e] for f in range(G)] for e in range(G)]  # Jm[e][f]
Q = [[C[f][e] / B[e][e] for e in range(G)] for f in range(G)]
QP = [[pvalue(Q[f][e], N[e], 2) for e in range(G)] for f in range(G)]
print("Jstar", repr(Jstar))
print("Cstar", repr(Cstar))
print("P", repr(P))
print("Istar", repr(Istar))
print("J[e][f]", repr(Jm))
print("Q[f][e]", repr(Q))
print("QP[f][e]", repr(QP))

# ---- information matrix ----
def cov(exps):
    J, y, w = design(exps, exps)
    return np.linalg.inv(J.T @ np.diag(w) @ J)


Call = cov([0, 1, 2])
sall = np.sqrt(np.diag(Call))
print("corr all", repr((Call / np.outer(sall, sall)).tolist()))
# groups as lists of experiments
for groups in ([[0], [1], [2]], [[0, 1], [2]]):
    I = []
    for g in groups:
        rest = [s for s in range(3) if s not in g]
        Cx = cov(rest)
        names = ["a"] + ["b%d" % (s + 1) for s in rest]
        row = []
        for p, name in enumerate(["a", "b1", "b2", "b3"]):
            if name in names:
                q = names.index(name)
                row.append(np.sqrt(Cx[q][q]) / sall[p] - 1)
            else:
                row.append(0.0)
        I.append(row)
    print("I for groups", groups, repr(I))
    for g in groups:
        Cg = cov(g)
        sg = np.sqrt(np.diag(Cg))
        print(" corr alone", g, repr((Cg / np.outer(sg, sg)).tolist()))

# ---- scaled resolution of trial weights (reference group 1, maximum 10) ----
def sigmas(noise):
    p = fit([0, 1, 2], noise)
    a, b = p[0], dict(zip([0, 1, 2], p[1:]))
    J, y, _ = design([0, 1, 2], [0, 1, 2])
    w = np.concatenate([np.full(N[s], 1 / noise[s] ** 2) for s in range(3)])
    Cabs = np.linalg.inv(J.T @ np.diag(w) @ J)
    crel = np.diag(Cabs) / p ** 2
    chi2 = sum(chi(s, a, b[s], noise) * N[s] for s in range(3)) / sum(N)
    return np.sqrt(chi2 * crel), p


s0, p0 = sigmas(NOISE)
for logs in ([0.7, 1.2], [3.0, -0.5]):
    b = [min(max(v, 0.0), np.log(10.0)) for v in logs]
    noise = [NOISE[0], NOISE[1] * np.exp(b[0]), NOISE[2] * np.exp(b[1])]
    sx, px = sigmas(noise)
    print("resolution at", logs, repr(float(np.sum((sx / s0) ** 2))), "params", repr(list(px)))

# ---- weight range: corners of factors (0.5..2, 1..3, 0.5..1) per experiment ----
lo, hi = [0.5, 1.0, 0.5], [2.0, 3.0, 1.0]
rows = []
for r in range(8):
    f = [hi[g] if (r >> (2 - g)) & 1 else lo[g] for g in range(3)]
    rows.append(fit([0, 1, 2], [NOISE[g] * f[g] for g in range(3)]))
rows = np.array(rows)
print("range rows", repr(rows.tolist()))
print("range mean", repr(rows.mean(axis=0).tolist()), "std ddof0", repr(rows.std(axis=0, ddof=0).tolist()))
