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
  // Band and synthetic-boundary loading.
  CLbBandAnalysis = t.CLbBandAnalysis;
  CLbandthickness = t.CLbandthickness;
  CLbInvertBand = t.CLbInvertBand;
  CLbSynthBoundStepAnalysis = t.CLbSynthBoundStepAnalysis;
  CLpresteppercent = t.CLpresteppercent;
  // Output destination (shared with the template) and scanner.
  CLpExWind = t.CLpExWind;
  CLpDataPlot = t.CLpDataPlot;
  pXLADataToSimulate = t.pXLADataToSimulate;
  CLppOutputArray = t.CLppOutputArray;
  CLpOutputGrid = t.CLpOutputGrid;
  CLpnout = t.CLpnout;
  bCLWithVariableOutputGrid = t.bCLWithVariableOutputGrid;
  bCLAddToSameOutputGrid = t.bCLAddToSameOutputGrid;
  CLppVarOutputGrid = t.CLppVarOutputGrid;
  CLpVarnout = t.CLpVarnout;
  CLbSimulationOutput = t.CLbSimulationOutput;
  ReleaseOwnTimeOrder();
  CLpCTIMEORDER = t.CLpCTIMEORDER;
  CLNFILES = t.CLNFILES;
  CLSimNumber = t.CLSimNumber;
  CLThreadNumber = t.CLThreadNumber;
  CLbInOptimization = t.CLbInOptimization;
  CLbInContiOpt = t.CLbInContiOpt;
  CLbCorrectAbsorbanceTimeRes = t.CLbCorrectAbsorbanceTimeRes;
  CLfAbsorbanceScanVelocity = t.CLfAbsorbanceScanVelocity;
  CLbCorrectAbsorbanceRadialRes = t.CLbCorrectAbsorbanceRadialRes;
  CLfAbsorbanceScanRadialResolution = t.CLfAbsorbanceScanRadialResolution;
  CLbIsAbsorbanceData = t.CLbIsAbsorbanceData;
  // Solvent.
  CLbInhomogeneousSolvent = t.CLbInhomogeneousSolvent;
  CLbUniformSolvent = t.CLbUniformSolvent;
  CLbCompressibleSolvent = t.CLbCompressibleSolvent;
  CLbLinearSolventGradient = t.CLbLinearSolventGradient;
  CLCOMPRESSIBILITY = t.CLCOMPRESSIBILITY;
  CLVBARPHI = t.CLVBARPHI;
  CLRELVISCOSITY = t.CLRELVISCOSITY;
  CLBUFFERDENSITY = t.CLBUFFERDENSITY;
  CLVBAR = t.CLVBAR;
  CLVBARRHO = t.CLVBARRHO;
  CLbufferdensity = t.CLbufferdensity;
  CLbufferviscosity = t.CLbufferviscosity;
  CLbufferrelviscosity = t.CLbufferrelviscosity;
  CLvbarrho = t.CLvbarrho;
  CLstartdens = t.CLstartdens;
  CLenddens = t.CLenddens;
  CLstartvisc = t.CLstartvisc;
  CLendvisc = t.CLendvisc;
  CLTEMPERATURE = t.CLTEMPERATURE;
  CLbDynamicGradient = t.CLbDynamicGradient;
  CLbDynamicGradientWithCompressibility = t.CLbDynamicGradientWithCompressibility;
  // Second component.
  CLC2Sedcoeff = t.CLC2Sedcoeff;
  CLC2Diffcoeff = t.CLC2Diffcoeff;
  CLSedimentSecondComponent = t.CLSedimentSecondComponent;
  CLC2nGridSize = t.CLC2nGridSize;
  CLC2BandAnalysis = t.CLC2BandAnalysis;
  CLbC2NonIdealSedimentation = t.CLbC2NonIdealSedimentation;
  CLC2IniConc = t.CLC2IniConc;
  CLSaveSecondComponentInFile = t.CLSaveSecondComponentInFile;
  CLPlotSecondComponent = t.CLPlotSecondComponent;
  // Numerical controls.
  CLnGridSizeLowerLimit = t.CLnGridSizeLowerLimit;
  CLnGridSizeUpperLimit = t.CLnGridSizeUpperLimit;
  CLfGridSizePPS = t.CLfGridSizePPS;
  CLbForceShutOffBackDiffusion = t.CLbForceShutOffBackDiffusion;
  CLSettingsBackDiffusionLimit = t.CLSettingsBackDiffusionLimit;
  CLbSettingsMayShutOffBackDiffusion = t.CLbSettingsMayShutOffBackDiffusion;
  CLbOptimizeClaverieGrid = t.CLbOptimizeClaverieGrid;
  CLbAutoDynamicGridSize = t.CLbAutoDynamicGridSize;
  CLff0 = t.CLff0;
  CLbRampOmega = t.CLbRampOmega;
  CLbCheckRotorAcceleration = t.CLbCheckRotorAcceleration;
  CLbFixedDt = t.CLbFixedDt;
  CLTESTRUN = t.CLTESTRUN;
  CLEquilibriumCond = t.CLEquilibriumCond;
  CLGridSedCoeff = t.CLGridSedCoeff;
  CLbAutoGridSed = t.CLbAutoGridSed;
  CLbRunToEquilibrium = t.CLbRunToEquilibrium;
  CLbAutoSimMethod = t.CLbAutoSimMethod;
  CLMaxRelativeIncrease = t.CLMaxRelativeIncrease;
  CLMinRelativeIncrease = t.CLMinRelativeIncrease;
  CLDesiredRelativeIncrease = t.CLDesiredRelativeIncrease;
  CLUserRelativeIncrease = t.CLUserRelativeIncrease;
  CLnDefaultGridSize = t.CLnDefaultGridSize;
  CLoldgridsize = t.CLoldgridsize;
  CLbMovingGrid = t.CLbMovingGrid;
  CLbClaverieCN = t.CLbClaverieCN;
  CLdepletionratio = t.CLdepletionratio;
  CLRELCUTOFFLIM = t.CLRELCUTOFFLIM;
  CLbWithLowLimCutOffIfPossible = t.CLbWithLowLimCutOffIfPossible;
  CLAdjustMixLinFactor = t.CLAdjustMixLinFactor;
  CLTimestepAdjustFactor = t.CLTimestepAdjustFactor;
  CLSCHANGEMETHOD = t.CLSCHANGEMETHOD;
  CLSCHANGEMETHODOPT = t.CLSCHANGEMETHODOPT;
  // Load flags, model and species.
  bCLLammDiscLoadOK = t.bCLLammDiscLoadOK;
  bCLGlobalModelLoadOK = t.bCLGlobalModelLoadOK;
  CLbLocalSandD = t.CLbLocalSandD;
  CLbNonInteract = t.CLbNonInteract;
  CLbMonoDimer = t.CLbMonoDimer;
  CLbMonoTetraOctamer = t.CLbMonoTetraOctamer;
  CLbMonoDimerKin = t.CLbMonoDimerKin;
  CLbMonoDimerTetramer = t.CLbMonoDimerTetramer;
  CLbSingleNonidealSpec = t.CLbSingleNonidealSpec;
  CLbMonoTrimer = t.CLbMonoTrimer;
  CLbContiDistribSNonideal1DiscM = t.CLbContiDistribSNonideal1DiscM;
  CLSedcoeff = t.CLSedcoeff;
  CLDiffcoeff = t.CLDiffcoeff;
  CLMeniscus = t.CLMeniscus;
  CLBottom = t.CLBottom;
  CLIniUniConc = t.CLIniUniConc;
  CLFitLeftLim = t.CLFitLeftLim;
  CLFitRightLim = t.CLFitRightLim;
  bCLSimParamsLoadOK = t.bCLSimParamsLoadOK;
  bCLSimParamsLoadMeniscusOK = t.bCLSimParamsLoadMeniscusOK;
  CLParamsLoadErrorType = t.CLParamsLoadErrorType;
  CLbDepletionStopped = t.CLbDepletionStopped;
  CLbC2isCsCl = t.CLbC2isCsCl;
  bCLDebugArrays = t.bCLDebugArrays;
  CLAbsOffsetTime = t.CLAbsOffsetTime;
  // Fluorescence.
  bCLwithFloMagGradient = t.bCLwithFloMagGradient;
  CLFloMagGradientDelta = t.CLFloMagGradientDelta;
  iFloWl = t.iFloWl;
  bCLwithFloMagDrift = t.bCLwithFloMagDrift;
  bFloMagDriftExponential = t.bFloMagDriftExponential;
  CLFloMagDriftExpFactorPerSec = t.CLFloMagDriftExpFactorPerSec;
  CLFloMagDriftExpMaxAmp = t.CLFloMagDriftExpMaxAmp;
  bFloMagDriftLinear = t.bFloMagDriftLinear;
  CLFloMagDriftLinearPerSec = t.CLFloMagDriftLinearPerSec;
  bCLwithFloConvolution = t.bCLwithFloConvolution;
  CLFloMagConvolution = t.CLFloMagConvolution;
  CLFloMagConvolutionDistFactor = t.CLFloMagConvolutionDistFactor;
  iCheckedDataEquidistant = t.iCheckedDataEquidistant;
  iConvolutionMen = t.iConvolutionMen;
  iConvolutionBot = t.iConvolutionBot;
  FloMagConvolutionVectorWidth = t.FloMagConvolutionVectorWidth;
  bCLWithFloMagShadow = t.bCLWithFloMagShadow;
  CLFloMagShadow = t.CLFloMagShadow;
  // Self-association and non-ideality.
  CLbNonIdealInteract = t.CLbNonIdealInteract;
  bCLSelfAssocLoadOK = t.bCLSelfAssocLoadOK;
  bCLNonidLoadOK = t.bCLNonidLoadOK;
  bPolyNonid = t.bPolyNonid;
  fCLmodicorrlevel = t.fCLmodicorrlevel;
  CLSedCoeffMo = t.CLSedCoeffMo;
  CLSedCoeffDi = t.CLSedCoeffDi;
  CLDiffcoeffMo = t.CLDiffcoeffMo;
  CLDiffcoeffDi = t.CLDiffcoeffDi;
  CLlogKaMoDi = t.CLlogKaMoDi;
  CLKaMoDi = t.CLKaMoDi;
  CLSedCoeffMo148 = t.CLSedCoeffMo148;
  CLSedCoeffTe148 = t.CLSedCoeffTe148;
  CLSedCoeffOct148 = t.CLSedCoeffOct148;
  CLDiffcoeffMo148 = t.CLDiffcoeffMo148;
  CLDiffcoeffTe148 = t.CLDiffcoeffTe148;
  CLDiffcoeffOct148 = t.CLDiffcoeffOct148;
  CLlogKaMoTe148 = t.CLlogKaMoTe148;
  CLlogKaMoOct148 = t.CLlogKaMoOct148;
  CLKaMoTe148 = t.CLKaMoTe148;
  CLKaMoOct148 = t.CLKaMoOct148;
  CLlogkcdeps = t.CLlogkcdeps;
  CLkcs = t.CLkcs;
  CLlogkcdepd = t.CLlogkcdepd;
  CLkcd = t.CLkcd;
  CLbRepulsiveCdepS = t.CLbRepulsiveCdepS;
  CLbRepulsiveCdepD = t.CLbRepulsiveCdepD;
  CLSignalPerMgMl = t.CLSignalPerMgMl;
  CLbHIexcludeONE = t.CLbHIexcludeONE;
  CLbSelfAssociation = t.CLbSelfAssociation;
  // Speed schedule and external step limit.
  CLVariableRotorSpeed = t.CLVariableRotorSpeed;
  CLCurrentSpeedStep = t.CLCurrentSpeedStep;
  CLCurrentSpeedStepReached = t.CLCurrentSpeedStepReached;
  CLFinalSpeedReached = t.CLFinalSpeedReached;
  CLbExternControlUpperlimitdt = t.CLbExternControlUpperlimitdt;
  ExternalUpperlimitdt = t.ExternalUpperlimitdt;

  // Deep copies.
  if (t.CLbSpatialNonuniformInitial) {
    ReleaseInitialProfile();
    CLnInitialConcentrationProfileGridN = t.CLnInitialConcentrationProfileGridN;
    CLdInitialConcentrationProfile =
        CopyDoubles(t.CLdInitialConcentrationProfile, CLnInitialConcentrationProfileGridN);
    CLdInitialConcentrationProfileGrid =
        CopyDoubles(t.CLdInitialConcentrationProfileGrid, CLnInitialConcentrationProfileGridN);
    CLbSpatialNonuniformInitial = CLdInitialConcentrationProfile != nullptr;
  }
  pcCLSaveComp2Path = t.pcCLSaveComp2Path;
  CLNONIDSFILE = t.CLNONIDSFILE;
  CLNONIDDFILE = t.CLNONIDDFILE;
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
