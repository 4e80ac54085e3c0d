// Fields of the Lamm solver: the solvent model and its parameters, the solvent gradient and the
// vectors over the solvent grid, and the viscosity and density coefficients of a dense
// cosolvent.
#pragma once

#include "lamm/work_block.h"
#include "numeric/nrutil.h"

// Copied whole from a template (CopyCLammIdealParams).
struct LammSolventSettings {
  // Solvent model.
  bool CLbInhomogeneousSolvent = false;
  bool CLbUniformSolvent = true;
  bool CLbCompressibleSolvent = false;
  bool CLbLinearSolventGradient = false;
  bool CLbDynamicGradient = false;
  bool CLbDynamicGradientWithCompressibility = false;

  // Solvent parameters.
  double CLCOMPRESSIBILITY = 0;
  float CLVBARPHI = 0.73f;
  float CLTEMPERATURE = 20;  // °C
  float CLRELVISCOSITY = 1;
  float CLBUFFERDENSITY = 1;
  float CLVBAR = 0.73f;
  float CLVBARRHO = 0.73f;
  float CLbufferdensity = 0.99823f;
  float CLbufferviscosity = 0.001002f;
  float CLbufferrelviscosity = 1;
  float CLvbarrho = 0.728708f;

  // Solvent gradient between meniscus and bottom.
  double CLstartdens = 1;
  double CLenddens = 1;
  double CLstartvisc = 1;
  double CLendvisc = 1;

  bool operator==(const LammSolventSettings&) const = default;
};

// Per object: the vectors over the solvent grid, and the coefficient vectors, which the copy
// duplicates into storage of its own.
struct LammSolvent : LammSolventSettings {
  // Solvent gradient.
  int CLnGridSolvent = 0;
  double* CLrelvisc = nullptr;  // owned, 1..CLnGridSolvent
  double* CLrelbuoy = nullptr;  // owned, 1..CLnGridSolvent
  double* CLC2inMacroGrid = nullptr;         // owned, 1..CLnGridSolvent
  double* CLlocalpressuredensity = nullptr;  // owned, 1..CLnGridSolvent
  float CLpressuredensinc = 0;
  LammBlock CLhInhomSolventMem;  // solvent vectors of the inhomogeneous solvent

  // Viscosity and density coefficients of a dense cosolvent (owned).
  double* CLpViscosityCoefficients = nullptr;
  int CLnViscosityCoeffs = 0;
  double* CLpDensityCoefficients = nullptr;
  int CLnDensityCoeffs = 0;

  // Releases the vectors over the solvent grid.
  void ReleaseSolventVectors() {
    free_dvector(CLrelvisc, 1, CLnGridSolvent);
    free_dvector(CLrelbuoy, 1, CLnGridSolvent);
    free_dvector(CLlocalpressuredensity, 1, CLnGridSolvent);
    free_dvector(CLC2inMacroGrid, 1, CLnGridSolvent);
    CLrelvisc = CLrelbuoy = CLlocalpressuredensity = CLC2inMacroGrid = nullptr;
  }
  void ReleaseSolventCoefficients() {
    free_dvector(CLpViscosityCoefficients, 1, CLnViscosityCoeffs);
    free_dvector(CLpDensityCoefficients, 1, CLnDensityCoeffs);
    CLpViscosityCoefficients = CLpDensityCoefficients = nullptr;
  }
};
