// Fields of the Lamm solver: the fluorescence corrections of the written scans (magnification
// gradient and drift, convolution, shadow). The fluorophore copy is released by
// CLReleaseFluorophore.
#pragma once

#include "numeric/nrutil.h"

class CFluorophore;

// Copied whole from a template (CopyCLammIdealParams).
struct LammFluorescenceSettings {
  bool bCLwithFloMagGradient = false;
  double CLFloMagGradientDelta = 0;  // relative signal change per cm from the meniscus
  int iFloWl = 0;                    // wavelength index of the fluorophore of the drift
  bool bCLwithFloMagDrift = false;
  bool bFloMagDriftExponential = false;
  double CLFloMagDriftExpFactorPerSec = 0;
  double CLFloMagDriftExpMaxAmp = 1;
  bool bFloMagDriftLinear = false;
  double CLFloMagDriftLinearPerSec = 0;
  bool bCLwithFloConvolution = false;
  double CLFloMagConvolution = 0;            // width, cm
  double CLFloMagConvolutionDistFactor = 2;  // reach in widths
  int iCheckedDataEquidistant = -1;          // -1 unchecked, 0 pending, 1 equidistant, 2 not
  int iConvolutionMen = 0;
  int iConvolutionBot = 0;
  float FloMagConvolutionVectorWidth = 0;
  bool bCLWithFloMagShadow = false;
  double CLFloMagShadow = 0;  // cone diameter, cm

  bool operator==(const LammFluorescenceSettings&) const = default;
};

// Per object: the fluorophore copy and the kernel, which the copy duplicates into storage of its
// own, and the drift factors of the current scan.
struct LammFluorescence : LammFluorescenceSettings {
  CFluorophore* pFlo = nullptr;  // owned copy of the fluorophore of the drift
  double* tmpMagDriftFactorVec = nullptr;  // owned, 1..ntmpMagDriftFactorVec
  int ntmpMagDriftFactorVec = 0;
  bool tmpMagDriftFactorVecOK = false;
  float* pFloMagConvolutionVector = nullptr;  // owned kernel, 1..iFloMagConvolutionVector
  int iFloMagConvolutionVector = 0;

  void ReleaseFluorescenceVectors() {
    free_dvector(tmpMagDriftFactorVec, 1, ntmpMagDriftFactorVec);
    tmpMagDriftFactorVec = nullptr;
    free_vector(pFloMagConvolutionVector, 1, iFloMagConvolutionVector);
    pFloMagConvolutionVector = nullptr;
  }
};
