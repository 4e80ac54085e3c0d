// Fields of the Lamm solver: the radial grid (size, spacing, swaps, non-equidistant Claverie
// grids and their back-diffusion adjustment) and the live curve of a moving-hat test run. Per
// object: a copy from a template starts with the constructor's values.
#pragma once

class CCurve;
class CVector;

struct LammGrid {
  // Grid bookkeeping.
  int CLitervecalloc = 0;  // 1 while the main vectors exist
  int CLnGridSize = 0;     // N
  // Moving-hat grid geometry and swap timing.
  double CLBotMenRatio = 0;
  double CLLastSwapTime = 0;
  double CLSwapRFact = 0;
  double CLSwapdt = 0;
  bool CLbShutOffBackDiffusion = false;        // no back diffusion from the bottom
  double CLCBPri = 0;                          // radius while the dynamic grid is built
  double CLCBPdr = 0;                          // spacing while the dynamic grid is built
  bool CLbClaverieGridNonEquiDistant = false;  // the Claverie grid is non-equidistant
  bool CLbClaverieMakeDecreasingGrid = false;  // request consumed by the next allocation
  double CLClaverieDecreasingGridRCrit = 0;    // radius where coarsening starts
  double CLClaverieDecreasingGridDR0 = 0;      // base spacing
  CCurve* CLpDemoCurve = nullptr;              // owned live curve of a moving-hat test run
  CVector* CLpCGrid = nullptr;                 // its radii, owned
  CVector* CLpCFree = nullptr;                 // its values, owned
  double CLDZ = 0;                             // equidistant spacing of the element integrals, cm

  // Grid sizes found by the automatic sizing.
  float CLfMinMovingHatGridSize = 0;
  float CLfMinClaverieGridSize = 0;
  float CLfMinClaverieMinr = 0;

  // Back-diffusion adjustment of a non-equidistant grid.
  double CLacnebackdiffR = 0;
  double CLacnebackdiffRcrit = 0;
  int CLacnebackdiffi = 0;
  double CLacnebackdiffDR = 0;
  double CLacnebottdiff = 0;
  double CLacnebottdiffFACT = 1;
  double CLacneeqsig = 0;

  // Deletes the live curve of a test run and its vectors (lamm_ideal.cpp).
  void ReleaseDemoCurve();

  bool operator==(const LammGrid&) const = default;
};
