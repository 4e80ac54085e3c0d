// Moving-hat element integrals on the global reference grid (see the header). The closed forms
// are shared with the Lamm solver object (lamm/hat_integrals.h); only the bottom outflow row,
// switched by the global back-diffusion flags, is added here.
#include "globalsolver/mh_elements.h"

#include <cmath>

#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "lamm/element_integrals.h"
#include "lamm/hat_integrals.h"

namespace {
int MHN() { return nGridSize; }
bool MHInside(int i) { return i >= 1 && i <= nGridSize; }
}  // namespace

bool MHBottomOutflow() {
  return bForceShutOffBackDiffusion || (bShutOffBackDiffusion && bTmpShutOffBackDiffusion);
}

double MHB(int i, int j) { return hat_integrals::BMatrix(mhr, i, j, MHN()); }
double MHMass(int i) { return hat_integrals::Mass(mhr, i, MHN()); }

double MHA1(int i, int j) {
  const int n = MHN();
  // Under outflow the bottom row's sums −(a + b)/(2h) + b/h and (a + b)/(2h) − b/h are ±1/2;
  // written so, they keep no cancellation error.
  if (i == n && (j == n || j == n - 1) && n >= 2 && MHBottomOutflow()) return j == n ? -0.5 : 0.5;
  return hat_integrals::A1Matrix(mhr, i, j, n);
}

double MHA2(int i, int j) {
  const int n = MHN();
  double v = hat_integrals::A2Matrix(mhr, i, j, n);
  if (i == n && j == n && n >= 2 && MHBottomOutflow()) v -= mhr[n] * mhr[n];
  return v;
}

double MHA3(int i, int j) { return hat_integrals::MovingA3(mhr, MHN(), i, j); }
double MHA4(int i, int j) { return MHA3(i, j) - MHA2(i, j); }

double Ukji(int k, int j, int i) { return hat_integrals::Sedimentation(mhr, MHN(), k, j, i); }
double Wkji(int k, int j, int i) { return hat_integrals::Diffusion(mhr, MHN(), k, j, i); }

double Bmat(int i, int j) { return MHB(i, j); }
double A1(int i, int j) { return hat_integrals::A1Matrix(mhr, i, j, MHN()); }
double A2(int i, int j) { return hat_integrals::A2Matrix(mhr, i, j, MHN()); }
double A3(int i, int j) { return MHA3(i, j); }
double mhrMass(int i) { return MHMass(i); }
double Tkji(int k, int j, int i) { return hat_integrals::Triple(mhr, MHN(), k, j, i); }
double Ykji(int k, int j, int i) { return hat_integrals::MovingY(mhr, MHN(), k, j, i); }

double Ybarkji(int k, int j, int i) {
  return j == i ? Ykji(k, i, i) : Ykji(k, j, i) + Ykji(k, i, j);
}

double Wbarkji(int k, int j, int i) { return j == i ? Wkji(k, i, i) : 0.0; }

double A3kji(int k, int j, int i) {
  const int n = MHN();
  DZ = (double(SimBottom) - double(SimMeniscus)) / (n - 1);
  if (!MHInside(k) || !MHInside(j) || !MHInside(i)) return 0;
  return claverie_elements::A3kji(Grid, n, DZ, k, j, i);
}

double MHalpha(double tau) { return std::exp(omomSG * tau); }

void TempUpdateMHGrid(double tau) {
  MovingHatGridState& M = TheGlobalSolverState().mh;
  M.distfac = MHalpha(tau);
  mhr[1] = double(SimMeniscus) / M.distfac;
  mhr[nGridSize] = double(SimBottom) / M.distfac;
}

void MapCurrentGrid() {
  if (!mhr || !Grid || itervecalloc == 0) return;
  const double a = std::exp((ElapsedTime - LastSwapTime) * omomSG);
  for (int k = 2; k < nGridSize; ++k) Grid[k] = a * mhr[k];
}
