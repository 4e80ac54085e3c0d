// Fields of the Lamm solver: the fluorescence corrections of the written scans (magnification
// gradient and drift, convolution, shadow). The fluorophore copy is released by
// CLReleaseFluorophore.
#pragma once

#include "numeric/nrutil.h"

class CFluorophore;

// Copied whole from a template (CopyCLammIdealParams).
struct LammFluorescenceSettings {
  bool bCLwithFloMagGradient = false;        // radial magnification gradient on
  double CLFloMagGradientDelta = 0;          // relative signal change per cm from the meniscus
  int iFloWl = 0;                            // wavelength index of the fluorophore of the drift
  bool bCLwithFloMagDrift = false;           // temporal signal drift on
  bool bFloMagDriftExponential = false;      // exponential drift model
  double CLFloMagDriftExpFactorPerSec = 0;   // its rate, 1/s
  double CLFloMagDriftExpMaxAmp = 1;         // its plateau (relative signal)
  bool bFloMagDriftLinear = false;           // linear drift model
  double CLFloMagDriftLinearPerSec = 0;      // its slope, relative signal per s
  bool bCLwithFloConvolution = false;        // radial convolution on
  double CLFloMagConvolution = 0;            // width, cm
  double CLFloMagConvolutionDistFactor = 2;  // reach in widths
  int iCheckedDataEquidistant = -1;          // -1 unchecked, 0 pending, 1 equidistant, 2 not
  int iConvolutionMen = 0;                   // output index of the meniscus
  int iConvolutionBot = 0;                   // output index of the bottom
  float FloMagConvolutionVectorWidth = 0;    // kernel width, cm
  bool bCLWithFloMagShadow = false;          // bottom shadow of the excitation cone on
  double CLFloMagShadow = 0;                 // cone diameter, cm

  bool operator==(const LammFluorescenceSettings&) const = default;
};

// Per object: the fluorophore copy and the kernel, which the copy duplicates into storage of its
// own, and the drift factors of the current scan.
struct LammFluorescence : LammFluorescenceSettings {
  CFluorophore* pFlo = nullptr;               // owned copy of the fluorophore of the drift
  double* tmpMagDriftFactorVec = nullptr;     // owned, 1..ntmpMagDriftFactorVec
  int ntmpMagDriftFactorVec = 0;              // drift factors of the current scan's radii: length
  bool tmpMagDriftFactorVecOK = false;        // the drift factors are valid
  float* pFloMagConvolutionVector = nullptr;  // owned kernel, 1..iFloMagConvolutionVector
  int iFloMagConvolutionVector = 0;           // kernel length

  void ReleaseFluorescenceVectors() {
    free_dvector(tmpMagDriftFactorVec, 1, ntmpMagDriftFactorVec);
    tmpMagDriftFactorVec = nullptr;
    free_vector(pFloMagConvolutionVector, 1, iFloMagConvolutionVector);
    pFloMagConvolutionVector = nullptr;
  }
};
