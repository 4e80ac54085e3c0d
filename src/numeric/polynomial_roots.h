// All zeros of a real polynomial (Jenkins-Traub, real-coefficient form) and the real roots of a
// polynomial of degree at most three.
#pragma once

// op[0..degree]: coefficients, highest power first. Writes the zeros found into zeror[0..] and
// zeroi[0..] (real and imaginary parts; room for degree values) and returns their number: degree
// on success, fewer when the iteration failed to converge; -1 when op[0] is 0, degree < 0 or a
// coefficient is not finite. Zeros at the origin come first, as 0 + 0i.
int rpoly(const double* op, int degree, double* zeror, double* zeroi);

// Real roots of a0 + a1 x + a2 x^2 + a3 x^3: leading zero coefficients lower the degree; the
// zeros with an imaginary part below 1e-12 in magnitude are kept in res[1..*nres] (res needs room
// for index 3) in rpoly's order. Returns *nres; returns 0 without touching *nres when
// a1 = a2 = a3 = 0.
int realcubroot(double a0, double a1, double a2, double a3, double* res, int* nres);
