// Element integrals of linear hat functions on Grid for cells that are channels of relative
// width w(r) instead of sectors: linear (w = 1), constant force (w = 1, a driving force that
// does not grow with r), the external-loading cell (a narrowing near the bottom, an oil layer
// below the column) and a test geometry (w = 1, integrated numerically). Indices are 1-based
// over nGridSize nodes; the slope is always on the second index:
//   B(i, k) = ∫ w φi φk dr, A1(i, k) = ∫ w φi' φk' dr, A2(i, k) = ∫ w r φi φk' dr (constant
//   force: ∫ w φi φk' dr), M(i) = ∫ w φi dr.
// Numerical elements use the Romberg routine (globalsolver/qromb.h); the hat nodes and the
// width function are program-wide (globalsolver/state.h), so one integration at a time.
// The numerical elements integrate piecewise between the hat nodes and the start of the
// narrowing, each piece sampled inside its ends (one Romberg run over the kinks and jumps, with
// the slope's node value in the sums, would stop on a false convergence test 6e-4 away from
// the exact value); without a selected width function they take w = 1; the closed forms LinBkj
// and LinMass give 0 for indices outside the grid.
#pragma once

// Width functions.
double LammLinearFun(double r);
double TestGeometryFun(double r);
// 1 before ExtLoadOilCutR, then narrowing linearly by ExtLoadConstriction over ExtLoadCutDR.
double ExternalLoadFun(double r);

// Selects pChannelWidthFun by the geometry flags (linear or constant force, external load,
// test geometry); with none set it stays as it was.
void InitializeSpecGeomFun();
// Oil height and the radius where the narrowing starts, from the oil volume and Grid[N].
void ExtLoadInitializeGeometry();

// Hats: value and slope at r of the hat of the first (i) and second (k) index.
double Pi(double r);
double Pk(double r);
double dPidr(double r);
double dPkdr(double r);

// Entry points of the current geometry.
double SpecGeomBik(int i, int k);
double SpecGeomA1ik(int i, int k);
double SpecGeomA2ik(int i, int k);
double SpecGeomMassi(int i);

// External-loading cell: closed forms where both hats end before the narrowing.
double ExtLoadBkj(int i, int k);
double ExtLoadA1kj(int i, int k);
double ExtLoadA2kj(int i, int k);
double ExtLoadMass(int i);
// Numerical elements with the current width function.
double ExtLoadNumIntegrateBkj(int i, int k);
double ExtLoadNumIntegrateA1kj(int i, int k);
double ExtLoadNumIntegrateA2kj(int i, int k);
double ExtLoadNumIntegrateMass(int i);

// Closed forms for w = 1 (equidistant spacing DZ for LinA1kj).
double LinBkj(int i, int k);
double LinA1kj(int i, int k);
double LinA2kj(int i, int k);
double LinConstForceA2kj(int i, int k);
double LinMass(int i);
