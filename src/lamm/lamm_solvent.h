// Fields of the Lamm solver: the solvent model and its parameters, the solvent gradient and the
// vectors over the solvent grid, and the viscosity and density coefficients of a dense
// cosolvent.
#pragma once

#include "lamm/work_block.h"
#include "numeric/nrutil.h"

// Copied whole from a template (CopyCLammIdealParams).
struct LammSolventSettings {
  // Solvent model.
  bool CLbInhomogeneousSolvent = false;                // density and viscosity vary with radius
  bool CLbUniformSolvent = true;                       // uniform solvent
  bool CLbCompressibleSolvent = false;                 // compressible solvent
  bool CLbLinearSolventGradient = false;               // linear static gradient
  bool CLbDynamicGradient = false;                     // gradient of a sedimenting cosolvent
  bool CLbDynamicGradientWithCompressibility = false;  // the same, with compressibility

  // Solvent parameters.
  double CLCOMPRESSIBILITY = 0;         // solvent compressibility
  float CLVBARPHI = 0.73f;              // partial specific volume used with it
  float CLTEMPERATURE = 20;             // temperature, °C
  float CLRELVISCOSITY = 1;             // relative viscosity
  float CLBUFFERDENSITY = 1;            // density, g/ml
  float CLVBAR = 0.73f;                 // partial specific volume, ml/g
  float CLVBARRHO = 0.73f;              // vbar x density
  float CLbufferdensity = 0.99823f;     // buffer density, g/ml
  float CLbufferviscosity = 0.001002f;  // buffer viscosity, Pa s
  float CLbufferrelviscosity = 1;       // buffer relative viscosity
  float CLvbarrho = 0.728708f;          // vbar x density of the solvent model

  // Solvent gradient between meniscus and bottom.
  double CLstartdens = 1;  // density at the meniscus
  double CLenddens = 1;    // density at the bottom
  double CLstartvisc = 1;  // viscosity at the meniscus
  double CLendvisc = 1;    // viscosity at the bottom

  bool operator==(const LammSolventSettings&) const = default;
};

// Per object: the vectors over the solvent grid, and the coefficient vectors, which the copy
// duplicates into storage of its own.
struct LammSolvent : LammSolventSettings {
  // Solvent gradient.
  int CLnGridSolvent = 0;                    // nodes of the solvent vectors
  double* CLrelvisc = nullptr;               // relative viscosity per node, owned
  double* CLrelbuoy = nullptr;               // relative buoyancy per node, owned
  double* CLC2inMacroGrid = nullptr;         // second-component concentration per node, owned
  double* CLlocalpressuredensity = nullptr;  // density under pressure per node, owned
  float CLpressuredensinc = 0;               // its increment
  LammBlock CLhInhomSolventMem;              // solvent vectors of the inhomogeneous solvent

  // Viscosity and density coefficients of a dense cosolvent (owned).
  double* CLpViscosityCoefficients = nullptr;  // viscosity polynomial, 1..CLnViscosityCoeffs
  int CLnViscosityCoeffs = 0;
  double* CLpDensityCoefficients = nullptr;  // density polynomial, 1..CLnDensityCoeffs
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
