// Element integrals of special cell geometries (see the header).
#include "globalsolver/special_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/qromb.h"
#include "globalsolver/state.h"
#include "model/state.h"

namespace {

// The overhang does not enter the elements, since those of the end nodes are integrated only
// between the two outermost grid nodes.
constexpr double kEndHatOverhang = 0.1;  // cm: the end hats' outer node beyond the grid
constexpr double kPieceInset = 1e-12;    // relative: samples this far inside a piece's ends

bool Outside(int i) { return i < 1 || i > nGridSize; }

// Node triple (left, centre, right) of the hat of node m.
void HatNodes(int m, double& left, double& centre, double& right) {
  const int n = nGridSize;
  centre = Grid[m];
  left = m > 1 ? Grid[m - 1] : Grid[1] - kEndHatOverhang;
  right = m < n ? Grid[m + 1] : Grid[n] + kEndHatOverhang;
}

// Puts both hats into the shared Pir and Pkr variables that Pi, Pk and their slopes read. It has
// to run before an integrand is sampled, and the next element overwrites them.
void SetHats(int i, int k) {
  HatNodes(i, Pirleft, Pircenter, Pirright);
  HatNodes(k, Pkrleft, Pkrcenter, Pkrright);
}

double Hat(double r, double left, double centre, double right) {
  if (r <= left || r >= right) return 0;
  if (r < centre) return 1 - (centre - r) / (centre - left);
  if (r > centre) return 1 - (r - centre) / (right - centre);
  return 1;
}

// Exactly on a node the slope has no single value and 0 is returned, so an integration must not
// sample the nodes themselves.
double HatSlope(double r, double left, double centre, double right) {
  if (r <= left || r >= right) return 0;
  if (r < centre) return 1 / (centre - left);
  if (r > centre) return -1 / (right - centre);
  return 0;
}

double Width(double r) { return pChannelWidthFun ? pChannelWidthFun(r) : 1.0; }

double SpecGeomBikFun(double r) { return Width(r) * Pi(r) * Pk(r); }
double SpecGeomA1ikFun(double r) { return Width(r) * dPidr(r) * dPkdr(r); }
// The slope is taken from hat k and the value from hat i, so unlike the two integrands above this
// one changes when i and k are swapped.
double SpecGeomA2ikFun(double r) {
  return Width(r) * (bConstantForceLamm ? 1.0 : r) * Pi(r) * dPkdr(r);
}
double SpecGeomMassiFun(double r) { return Width(r) * Pi(r); }

// Romberg integration of f over [a, b] in pieces between the points where the integrand has
// a kink or a jump (hat nodes, the start of the narrowing), each piece sampled just inside its
// ends so that a slope is taken from the piece's own side.
double PiecewiseIntegral(double (*f)(double), double a, double b) {
  // Callers pass at most two neighbouring grid intervals, so at most five entries are used: both
  // ends, the centre node twice when i equals k, and the start of the narrowing. A range enclosing
  // all six hat nodes would need a larger array.
  double cuts[8];
  int n = 0;
  cuts[n++] = a;
  for (double p : {Pirleft, Pircenter, Pirright, Pkrleft, Pkrcenter, Pkrright})
    if (p > a && p < b) cuts[n++] = p;
  // Only ExternalLoadFun has a kink at this radius; the other width functions need no cut there.
  if (pChannelWidthFun == ExternalLoadFun && ExtLoadOilCutR > a && ExtLoadOilCutR < b)
    cuts[n++] = ExtLoadOilCutR;
  cuts[n++] = b;
  std::sort(cuts, cuts + n);
  double sum = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const double lo = cuts[i], hi = cuts[i + 1];
    // Drops the empty piece between equal cuts, such as the centre node entered once for each hat.
    if (!(hi > lo)) continue;
    const double inset = kPieceInset * (hi - lo);
    sum += qromb([f, lo, hi, inset](double r) { return f(std::clamp(r, lo + inset, hi - inset)); },
                 lo, hi);
  }
  return sum;
}

// The numerical element of integrand f over the overlap of the two hats.
double NumericElement(int i, int k, double (*f)(double)) {
  if (Outside(i) || Outside(k)) return 0;
  const int n = nGridSize;
  SetHats(i, k);
  // The end nodes come first because their hats reach beyond the grid. For a distant partner, such
  // as i = 1 and k = 5, the integrand is 0 on this interval and so is the result.
  if (i == 1 || k == 1) return PiecewiseIntegral(f, Grid[1], Grid[2]);
  if (i == n || k == n) return PiecewiseIntegral(f, Grid[n - 1], Grid[n]);
  if (k == i) return PiecewiseIntegral(f, Pkrleft, Pkrright);
  // The overlap runs from node k to node i: for i = 5 and k = 4, from Grid[4] to Grid[5].
  if (k == i - 1) return PiecewiseIntegral(f, Pkrcenter, Pkrright);
  if (k == i + 1) return PiecewiseIntegral(f, Pkrleft, Pkrcenter);
  return 0;
}

// Both hats end before the narrowing (or the narrowing lies in the oil).
bool ClearOfNarrowing(int i, int k) {
  if (ExtLoadOilVolume > ExtLoadCutVolume) return true;
  const int n = nGridSize;
  // The last node never passes this test, which also keeps the reads of Grid[i + 1] and Grid[k +
  // 1] inside the grid.
  return i < n && k < n && Grid[i + 1] < ExtLoadOilCutR && Grid[k + 1] < ExtLoadOilCutR;
}

// Assumes equidistant nodes and at least two of them, and refreshes the shared DZ on the way.
double LinSpacing() {
  DZ = (double(SimBottom) - double(SimMeniscus)) / (nGridSize - 1);
  return DZ;
}

}  // namespace

double LammLinearFun(double) { return 1.0; }
double TestGeometryFun(double) { return 1.0; }

double ExternalLoadFun(double r) {
  if (r < ExtLoadOilCutR) return 1.0;
  // The relative width falls linearly from 1 to 1 − ExtLoadConstriction over the length
  // ExtLoadCutDR. With 0.2 and 0.5 cm, it is 0.9 at 0.25 cm past the start.
  return 1.0 - (ExtLoadConstriction / ExtLoadCutDR) * (r - ExtLoadOilCutR);
}

void ExtLoadInitializeGeometry() {
  const double c = ExtLoadConstriction, L = ExtLoadCutDR;
  const double W = ExtLoadCellWidth, H = ExtLoadCellHeight;
  oilvolume = ExtLoadOilVolume;
  // Within the narrowing, oil of height h fills W·H·((1 − c)·h + c·h²/(2L)), and the root solves
  // this for h. With c = 0.5, L = 1 and W·H = 1, a volume of 0.3125 gives h = 0.5.
  if (ExtLoadOilVolume <= 0) ExtLoadOilHeight = 0;
  else if (ExtLoadOilVolume < ExtLoadCutVolume)
    ExtLoadOilHeight = (std::sqrt((1 - c) * (1 - c) + 2 * c * oilvolume / (L * W * H)) + c - 1) * L / c;
  else
    ExtLoadOilHeight = (oilvolume - ExtLoadCutVolume) / (W * H);
  // The last grid node stands for the oil surface, so only the part of the narrowing above the oil
  // lies inside the grid. Grid must therefore be filled before this call.
  ExtLoadOilCutR = Grid[nGridSize] - (L - ExtLoadOilHeight);
}

// The first flag that is set wins, and with none set the pointer keeps its former value. Call it
// again when the grid or the oil volume changes, as the start of the narrowing depends on both.
void InitializeSpecGeomFun() {
  if (bLammLinear || bConstantForceLamm) {
    pChannelWidthFun = LammLinearFun;
  } else if (bExternalLoad) {
    ExtLoadInitializeGeometry();
    pChannelWidthFun = ExternalLoadFun;
  } else if (bTestGeometry) {
    pChannelWidthFun = TestGeometryFun;
  }
}

double Pi(double r) { return Hat(r, Pirleft, Pircenter, Pirright); }
double Pk(double r) { return Hat(r, Pkrleft, Pkrcenter, Pkrright); }
double dPidr(double r) { return HatSlope(r, Pirleft, Pircenter, Pirright); }
double dPkdr(double r) { return HatSlope(r, Pkrleft, Pkrcenter, Pkrright); }

double ExtLoadNumIntegrateBkj(int i, int k) { return NumericElement(i, k, SpecGeomBikFun); }
double ExtLoadNumIntegrateA1kj(int i, int k) { return NumericElement(i, k, SpecGeomA1ikFun); }
double ExtLoadNumIntegrateA2kj(int i, int k) { return NumericElement(i, k, SpecGeomA2ikFun); }

double ExtLoadNumIntegrateMass(int i) {
  if (Outside(i)) return 0;
  const int n = nGridSize;
  SetHats(i, i);
  if (i == 1) return PiecewiseIntegral(SpecGeomMassiFun, Grid[1], Grid[2]);
  if (i == n) return PiecewiseIntegral(SpecGeomMassiFun, Grid[n - 1], Grid[n]);
  return PiecewiseIntegral(SpecGeomMassiFun, Grid[i - 1], Grid[i + 1]);
}

// For a spacing of 0.3 an inner row is 0.05, 0.2, 0.05; its sum 0.3 equals LinMass, because the
// hats add up to 1 at every radius of the grid.
double LinBkj(int i, int k) {
  const int n = nGridSize;
  LinSpacing();
  if (Outside(i) || Outside(k)) return 0;
  // The end nodes must be handled before the general diagonal, which would read Grid[0] or Grid[n
  // + 1].
  if (i == 1 && k == 1) return (Grid[2] - SimMeniscus) / 3;
  if (i == n && k == n) return (SimBottom - Grid[n - 1]) / 3;
  if (i == k - 1) return (Grid[k] - Grid[k - 1]) / 6;
  if (i == k) return (Grid[k + 1] - Grid[k - 1]) / 3;
  if (i == k + 1) return (Grid[k + 1] - Grid[k]) / 6;
  return 0;
}

// Each row sums to 0, so a uniform concentration causes no diffusion. Unlike LinBkj, this form
// takes one spacing for the whole grid.
double LinA1kj(int i, int k) {
  const int n = nGridSize;
  const double h = LinSpacing();
  if (Outside(i) || Outside(k)) return 0;
  if (i == k) return (k == 1 || k == n) ? 1 / h : 2 / h;
  if (std::abs(i - k) == 1) return -1 / h;
  return 0;
}

// The spacing cancels between the slope and the hat's area, so uneven nodes are allowed. With
// nodes 6.0, 6.1 and 6.2 and k in the middle, i = k − 1, k, k + 1 give about 3.017, −0.033 and
// −3.083.
double LinA2kj(int i, int k) {
  const int n = nGridSize;
  if (Outside(i) || Outside(k)) return 0;
  if (i == 1 && k == 1) return -Grid[1] / 3 - Grid[2] / 6;
  if (i == n && k == n) return Grid[n] / 3 + Grid[n - 1] / 6;
  if (i == k - 1) return Grid[k] / 6 + Grid[k - 1] / 3;
  if (i == k) return (Grid[k - 1] - Grid[k + 1]) / 6;
  if (i == k + 1) return -Grid[k] / 6 - Grid[k + 1] / 3;
  return 0;
}

// With the factor r replaced by 1, a slope of ±1/h times the half-hat area h/2 leaves ±0.5. On an
// inner diagonal the two halves cancel; an end node has only one.
double LinConstForceA2kj(int i, int k) {
  const int n = nGridSize;
  if (Outside(i) || Outside(k)) return 0;
  if (i == 1 && k == 1) return -0.5;
  if (i == n && k == n) return 0.5;
  if (i == k - 1) return 0.5;
  if (i == k) return 0;
  if (i == k + 1) return -0.5;
  return 0;
}

// These are trapezoid weights, so over all nodes they add up to the length of the grid.
double LinMass(int i) {
  const int n = nGridSize;
  if (Outside(i)) return 0;
  if (i == 1) return (Grid[2] - Grid[1]) / 2;
  if (i == n) return (Grid[n] - Grid[n - 1]) / 2;
  return (Grid[i + 1] - Grid[i - 1]) / 2;
}

// The closed forms hold for a width of 1, so they serve only where neither hat touches the
// narrowing; other pairs are integrated numerically.
double ExtLoadBkj(int i, int k) {
  return ClearOfNarrowing(i, k) ? LinBkj(i, k) : ExtLoadNumIntegrateBkj(i, k);
}
double ExtLoadA1kj(int i, int k) {
  return ClearOfNarrowing(i, k) ? LinA1kj(i, k) : ExtLoadNumIntegrateA1kj(i, k);
}
double ExtLoadA2kj(int i, int k) {
  return ClearOfNarrowing(i, k) ? LinA2kj(i, k) : ExtLoadNumIntegrateA2kj(i, k);
}
double ExtLoadMass(int i) {
  return ClearOfNarrowing(i, i) ? LinMass(i) : ExtLoadNumIntegrateMass(i);
}

// The flags are tested in the same order as in InitializeSpecGeomFun, so the formula matches the
// width function chosen there.
double SpecGeomBik(int i, int k) {
  if (Outside(i) || Outside(k)) return 0;
  if (bLammLinear || bConstantForceLamm) return LinBkj(i, k);
  if (bExternalLoad) return ExtLoadBkj(i, k);
  return ExtLoadNumIntegrateBkj(i, k);
}

double SpecGeomA1ik(int i, int k) {
  if (Outside(i) || Outside(k)) return 0;
  if (bLammLinear || bConstantForceLamm) return LinA1kj(i, k);
  if (bExternalLoad) return ExtLoadA1kj(i, k);
  return ExtLoadNumIntegrateA1kj(i, k);
}

double SpecGeomA2ik(int i, int k) {
  if (Outside(i) || Outside(k)) return 0;
  if (bLammLinear) return LinA2kj(i, k);
  // Constant force needs its own form here, as this is the only element whose integrand contains
  // r.
  if (bConstantForceLamm) return LinConstForceA2kj(i, k);
  if (bExternalLoad) return ExtLoadA2kj(i, k);
  return ExtLoadNumIntegrateA2kj(i, k);
}

double SpecGeomMassi(int i) {
  if (Outside(i)) return 0;
  if (bLammLinear || bConstantForceLamm) return LinMass(i);
  if (bExternalLoad) return ExtLoadMass(i);
  return ExtLoadNumIntegrateMass(i);
}
