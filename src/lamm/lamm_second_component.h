// Fields of the Lamm solver: a second sedimenting component (its grid, iteration vectors and
// non-ideal vectors, parameters, output) and its non-ideality coefficients.
#pragma once

#include <string>

#include "lamm/work_block.h"
#include "numeric/nrutil.h"

// Copied whole from a template (CopyCLammIdealParams); the file names are texts of their own.
struct LammSecondComponentSettings {
  bool CLSedimentSecondComponent = false;   // the second component sediments
  bool CLC2BandAnalysis = false;            // it is loaded as a band
  bool CLbC2NonIdealSedimentation = false;  // its s and D depend on its concentration
  int CLC2nGridSize = 0;                    // nodes of its grid
  bool CLSaveSecondComponentInFile = true;  // write its scans to files
  std::string pcCLSaveComp2Path;            // where its scans are saved
  bool CLPlotSecondComponent = true;        // plot it
  double CLC2Sedcoeff = 0;                  // its s, S
  double CLC2Diffcoeff = 0;                 // its D, cm²/s
  double CLC2IniConc = 0;                   // its loading concentration
  bool CLbC2isCsCl = false;                 // it is caesium chloride
  std::string CLNONIDSFILE;                 // file of its s coefficients
  std::string CLNONIDDFILE;                 // file of its D coefficients

  bool operator==(const LammSecondComponentSettings&) const = default;
};

// What CLSetSecondComponentParams sets: the second component and the solvent it makes. A null or
// empty text or a null coefficient list leaves the solver's own unchanged.
struct SecondComponentOptions {
  bool inhomogeneous = false;    // density and viscosity vary with radius
  bool dynamicGradient = false;  // the gradient evolves with the sedimenting component
  bool dynamicGradientWithCompressibility = false;
  double s2 = 0;                 // its s, S
  double D2 = 0;                 // its D, cm²/s
  bool sediments = false;        // it sediments
  int gridSize2 = 0;             // nodes of its grid
  bool bandLoading = false;      // it is loaded as a band
  bool nonidealSedimentation = false;  // its s and D depend on its concentration (coefficient
                                       // files sCoeffFile, dCoeffFile)
  double c2 = 0;                 // its loading concentration
  bool saveInFile = false;       // write its scans to files, in savePath
  bool plot = false;             // plot it
  double compressibility = 0;    // solvent compressibility
  const char* savePath = nullptr;
  bool csCl = false;             // it is caesium chloride
  const char* sCoeffFile = nullptr;
  const char* dCoeffFile = nullptr;
  const double* viscosityCoeffs = nullptr;  // viscosity polynomial, 1..nViscosityCoeffs
  int nViscosityCoeffs = 0;
  const double* densityCoeffs = nullptr;  // density polynomial, 1..nDensityCoeffs
  int nDensityCoeffs = 0;
};

// Per object: the grid and iteration vectors of the second component, and the non-ideality
// coefficient vectors, which the copy duplicates into storage of its own.
struct LammSecondComponent : LammSecondComponentSettings {
  // Second sedimenting component: grid, vectors, state.
  int CLC2itervecalloc = 0;
  int CLAllocatedC2nGridSize = 0;
  double* CLC2Grid = nullptr;
  double* CLC2Free = nullptr;
  double* CLC2TestFree = nullptr;
  double* CLC2OldFree = nullptr;
  double* CLC2tmpvec1 = nullptr;
  double* CLC2tmpvec2 = nullptr;
  double* CLC2vol = nullptr;
  double* CLC2gam = nullptr;
  double* CLC2Esub = nullptr;
  double* CLC2Ediag = nullptr;
  double* CLC2Eup = nullptr;
  double* CLC2Ediagadd1 = nullptr;
  double* CLC2Ediagminus1 = nullptr;
  double* CLC2phiup = nullptr;
  double* CLC2phidiag = nullptr;
  double* CLC2phisub = nullptr;
  double* CLC2betspeed = nullptr;
  double* CLC2bsub = nullptr;
  double* CLC2bdiag = nullptr;
  double* CLC2bup = nullptr;
  double* CLC2sloc = nullptr;
  double* CLC2Dloc = nullptr;
  LammBlock CLhSecondComponentMem;  // the 22 vectors above
  // Second sedimenting component: grid, vectors, state.
  double* CLC2aonesubim = nullptr;
  double* CLC2aonediagim = nullptr;
  double* CLC2aonesub = nullptr;
  double* CLC2aonediag = nullptr;
  double* CLC2aoneup = nullptr;
  double* CLC2aonediagip = nullptr;
  double* CLC2aoneupip = nullptr;
  double* CLC2atwosubim = nullptr;
  double* CLC2atwodiagim = nullptr;
  double* CLC2atwosub = nullptr;
  double* CLC2atwodiag = nullptr;
  double* CLC2atwoup = nullptr;
  double* CLC2atwodiagip = nullptr;
  double* CLC2atwoupip = nullptr;
  double CLC2DZ = 0;
  double CLC2oldtimeinc = 0;
  int CLC2newdiffmat = 1;
  double CLC2tinc = 0;
  LammBlock CLbSecondComponentNonidealMem;  // the 14 non-ideal vectors above
  double CLC2PredictorDt = 0;               // second-component predictor step, s
  long CLC2Factorisations = 0;              // factorisations of its constant-coefficient scheme

  // Second-component non-ideality (owned vectors).
  double* CLNonIdCoeffS = nullptr;  // coefficients of s, 1..CLnNonIdS
  double* CLNonIdCoeffD = nullptr;  // coefficients of D, 1..CLnNonIdD
  int CLnNonIdS = 0;
  int CLnNonIdD = 0;

  // Releases the iteration vectors; none is allocated.
  void ReleaseSecondComponentVectors() {
    if (!CLC2itervecalloc) return;
    CLhSecondComponentMem.Release();
    CLbSecondComponentNonidealMem.Release();
    CLC2Grid = CLC2Free = CLC2TestFree = CLC2bup = CLC2OldFree = CLC2tmpvec1 = nullptr;
    CLC2tmpvec2 = CLC2vol = CLC2gam = CLC2Esub = CLC2Ediag = CLC2Eup = nullptr;
    CLC2Ediagadd1 = CLC2Ediagminus1 = CLC2phiup = CLC2phidiag = CLC2phisub = nullptr;
    CLC2betspeed = CLC2bsub = CLC2bdiag = CLC2sloc = CLC2Dloc = nullptr;
    CLC2aonesubim = CLC2aonediagim = CLC2aonesub = CLC2aonediag = CLC2aoneup = nullptr;
    CLC2aonediagip = CLC2aoneupip = CLC2atwosubim = CLC2atwodiagim = CLC2atwosub = nullptr;
    CLC2atwodiag = CLC2atwoup = CLC2atwodiagip = CLC2atwoupip = nullptr;
    CLC2itervecalloc = 0;
    CLAllocatedC2nGridSize = 0;
  }
  void ReleaseNonidealCoefficients() {
    free_dvector(CLNonIdCoeffS, 1, CLnNonIdS);
    free_dvector(CLNonIdCoeffD, 1, CLnNonIdD);
    CLNonIdCoeffS = CLNonIdCoeffD = nullptr;
  }
};
