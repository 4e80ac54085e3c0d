// Copy of a loaded template into a fresh solver object (the list runners give every species its
// own object) and the reload of species and output of such a copy.
#include <cstring>

#include "lamm/lamm_ideal.h"
#include "numeric/nrutil.h"

namespace {
double* CopyDoubles(const double* src, int n) {
  if (!src || n < 1) return nullptr;
  double* v = dvector(1, n);
  std::memcpy(v + 1, src + 1, sizeof(double) * size_t(n));
  return v;
}
float* CopyFloats(const float* src, int n) {
  if (!src || n < 1) return nullptr;
  float* v = vector(1, n);
  std::memcpy(v + 1, src + 1, sizeof(float) * size_t(n));
  return v;
}
}  // namespace

void CLammIdeal::SetNewSimParamsandOuputArray(double s, double D, float** outputRows,
                                              float* commonRadii, int nCommon, float** varRadii,
                                              int* varCounts) {
  CLSedcoeff = s;
  CLDiffcoeff = D;
  ReleaseTemporaryRows();
  CLppOutputArray = outputRows;
  bool ok = outputRows != nullptr;
  CLpOutputGrid = commonRadii;
  CLpnout = nCommon;
  bCLWithVariableOutputGrid = !commonRadii || nCommon == 0;
  CLppVarOutputGrid = varRadii;
  CLpVarnout = varCounts;
  if (bCLWithVariableOutputGrid && (!varRadii || !varCounts)) ok = false;
  if (ok) BuildTemporaryRows();
  bCLOutputParamsLoadOK = ok;
  if (bCLwithFloConvolution) {
    CheckAreDataEquidistant();
    SetUpConvolVector();
  }
}

void CLammIdeal::CopyCLammIdealParams(const CLammIdeal& t) {
  // The settings of every field group, each group whole: a field added to a settings struct is
  // copied without a line here. The copy shares the template's time order and never owns it.
  ReleaseOwnTimeOrder();
  static_cast<LammSpeciesSettings&>(*this) = t;
  static_cast<LammSettings&>(*this) = t;
  static_cast<LammSolventSettings&>(*this) = t;
  static_cast<LammRotorSettings&>(*this) = t;
  static_cast<LammOutputSettings&>(*this) = t;
  static_cast<LammFluorescenceSettings&>(*this) = t;
  static_cast<LammSecondComponentSettings&>(*this) = t;
  static_cast<LammConcentrationDependenceSettings&>(*this) = t;
  static_cast<LammDebugSettings&>(*this) = t;
  // The one value of the evolution state a copy takes.
  CLbDepletionStopped = t.CLbDepletionStopped;

  // Owned storage: deep copies into storage of the copy's own.
  if (t.CLbSpatialNonuniformInitial) {
    ReleaseInitialProfile();
    CLnInitialConcentrationProfileGridN = t.CLnInitialConcentrationProfileGridN;
    CLdInitialConcentrationProfile =
        CopyDoubles(t.CLdInitialConcentrationProfile, CLnInitialConcentrationProfileGridN);
    CLdInitialConcentrationProfileGrid =
        CopyDoubles(t.CLdInitialConcentrationProfileGrid, CLnInitialConcentrationProfileGridN);
    CLbSpatialNonuniformInitial = CLdInitialConcentrationProfile != nullptr;
  }
  ReleaseNonidealCoefficients();
  CLnNonIdS = t.CLNonIdCoeffS ? t.CLnNonIdS : 0;
  CLnNonIdD = t.CLNonIdCoeffD ? t.CLnNonIdD : 0;
  CLNonIdCoeffS = CopyDoubles(t.CLNonIdCoeffS, CLnNonIdS);
  CLNonIdCoeffD = CopyDoubles(t.CLNonIdCoeffD, CLnNonIdD);
  ReleaseSolventCoefficients();
  CLnViscosityCoeffs = t.CLpViscosityCoefficients ? t.CLnViscosityCoeffs : 0;
  CLnDensityCoeffs = t.CLpDensityCoefficients ? t.CLnDensityCoeffs : 0;
  CLpViscosityCoefficients = CopyDoubles(t.CLpViscosityCoefficients, CLnViscosityCoeffs);
  CLpDensityCoefficients = CopyDoubles(t.CLpDensityCoefficients, CLnDensityCoeffs);
  CLCopyFluorophoreFrom(t.pFlo);
  free_vector(pFloMagConvolutionVector, 1, iFloMagConvolutionVector);
  iFloMagConvolutionVector = t.pFloMagConvolutionVector ? t.iFloMagConvolutionVector : 0;
  pFloMagConvolutionVector = CopyFloats(t.pFloMagConvolutionVector, iFloMagConvolutionVector);
  if (t.dCLPolyNonidConcArray) {
    ReleasePolyNonidVectors();
    iCLPolyNonidConcLengh = t.iCLPolyNonidConcLengh;
    dCLPolyNonidConcArray = CopyDoubles(t.dCLPolyNonidConcArray, iCLPolyNonidConcLengh);
    dCLPolyNonidSedArray = CopyDoubles(t.dCLPolyNonidSedArray, iCLPolyNonidConcLengh);
    dCLPolyNonidDiffArray = CopyDoubles(t.dCLPolyNonidDiffArray, iCLPolyNonidConcLengh);
    dCLPolyNonidExtincArray = CopyDoubles(t.dCLPolyNonidExtincArray, iCLPolyNonidConcLengh);
  }
  ReleaseSchedule();
  if (t.CLnspeeds >= 1 && t.CLnewspeeds) {
    CLnspeeds = t.CLnspeeds;
    CLspeedchangetimes = CopyDoubles(t.CLspeedchangetimes, CLnspeeds);
    CLendspeedchangetimes = CopyDoubles(t.CLendspeedchangetimes, CLnspeeds);
    CLnewspeeds = CopyDoubles(t.CLnewspeeds, CLnspeeds);
    CLspeedchangeaccel = CopyDoubles(t.CLspeedchangeaccel, CLnspeeds);
  } else {
    CLnspeeds = 0;
  }

  // The copy's own temporary rows.
  ReleaseTemporaryRows();
  BuildTemporaryRows();
}
