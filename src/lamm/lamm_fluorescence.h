// Fields of the Lamm solver: the fluorescence corrections of the written scans (magnification
// gradient and drift, convolution, shadow). The fluorophore copy is released by
// CLReleaseFluorophore.
#pragma once

#include "numeric/nrutil.h"

class CFluorophore;

struct LammFluorescence {
  bool bCLwithFloMagGradient = false;
  double CLFloMagGradientDelta = 0;  // relative signal change per cm from the meniscus
  CFluorophore* pFlo = nullptr;      // owned copy of the fluorophore of the drift
  int iFloWl = 0;                    // its wavelength index
  bool bCLwithFloMagDrift = false;
  bool bFloMagDriftExponential = false;
  double CLFloMagDriftExpFactorPerSec = 0;
  double CLFloMagDriftExpMaxAmp = 1;
  bool bFloMagDriftLinear = false;
  double CLFloMagDriftLinearPerSec = 0;
  double* tmpMagDriftFactorVec = nullptr;  // owned, 1..ntmpMagDriftFactorVec
  int ntmpMagDriftFactorVec = 0;
  bool tmpMagDriftFactorVecOK = false;
  bool bCLwithFloConvolution = false;
  double CLFloMagConvolution = 0;            // width, cm
  double CLFloMagConvolutionDistFactor = 2;  // reach in widths
  int iCheckedDataEquidistant = -1;          // -1 unchecked, 0 pending, 1 equidistant, 2 not
  int iConvolutionMen = 0;
  int iConvolutionBot = 0;
  float* pFloMagConvolutionVector = nullptr;  // owned kernel, 1..iFloMagConvolutionVector
  int iFloMagConvolutionVector = 0;
  float FloMagConvolutionVectorWidth = 0;
  bool bCLWithFloMagShadow = false;
  double CLFloMagShadow = 0;  // cone diameter, cm

  void ReleaseFluorescenceVectors() {
    free_dvector(tmpMagDriftFactorVec, 1, ntmpMagDriftFactorVec);
    tmpMagDriftFactorVec = nullptr;
    free_vector(pFloMagConvolutionVector, 1, iFloMagConvolutionVector);
    pFloMagConvolutionVector = nullptr;
  }
};
