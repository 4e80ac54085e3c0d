// Loading a Lamm solver object: the setters with their validation and load flags, and the
// frictional ratio. Setters show no messages; failures are kept in the load flags that
// CLRunSedimentation checks.
//
// - CLSetAbsOffsetTime converts the distance from the first data radius to the meniscus into
//   seconds with the scanner velocity in cm/min (as the scan output and the no-diffusion
//   solutions do); a plain division by cm/min would add minutes to seconds.
// - CLSetSimParams compares the single-precision fit limits with the meniscus and bottom rounded
//   to single precision: else limits set on the cell ends (the usual choice) would be refused
//   whenever the float of a radius lies just inside it (6.1f < 6.1, 7.15f > 7.15).
#include <cmath>
#include <utility>

#include "lamm/lamm_ideal.h"
#include "numeric/constants.h"
#include "numeric/nrutil.h"

namespace {
}

void CLammIdeal::CLSetGlobalModelNonIAIdeal() {
  CLbNonInteract = true;
  bCLGlobalModelLoadOK = true;
}

void CLammIdeal::CLSetSimParams(double s, double D, double meniscus, double bottom, double c0,
                                float fitLeftLim, float fitRightLim) {
  CLParamsLoadErrorType = 0;
  CLSedcoeff = s;
  CLDiffcoeff = D;
  CLMeniscus = meniscus;
  CLBottom = bottom;
  CLIniUniConc = c0;
  CLFitLeftLim = fitLeftLim;
  CLFitRightLim = fitRightLim;
  if (CLFitRightLim < CLFitLeftLim) std::swap(CLFitLeftLim, CLFitRightLim);
  const float m = float(meniscus), b = float(bottom);  // the fit limits' precision
  bool bad = bottom < meniscus || meniscus <= 0 || bottom <= 0 || CLFitRightLim < m ||
             b < CLFitRightLim || CLFitLeftLim < m || b < CLFitLeftLim || c0 < 0 || D < 0;
  bCLSimParamsLoadOK = !bad;
  bCLSimParamsLoadMeniscusOK = m <= CLFitRightLim && CLFitRightLim <= b;
  if (meniscus <= 0 || bottom <= 0) CLParamsLoadErrorType = 1;
  if (c0 < 0) CLParamsLoadErrorType = 2;
  if (D < 0) CLParamsLoadErrorType = 3;
}

void CLammIdeal::CLSetOutputParameters(platform::Window* window, CWINPlot* dataPlot,
                                       XLAPARAMETER* headers, float** outputRows,
                                       float* commonRadii, int nCommon, float** varRadii,
                                       int* varCounts, bool simulationOutput, int* timeOrder,
                                       int nfiles, int simNumber, bool inOptimization,
                                       bool inContiOpt, bool correctTime, float scanVelocity,
                                       bool correctRadial, float radialResolution,
                                       bool absorbanceData) {
  // 1. Window, plot and headers.
  CLpExWind = window;
  CLpDataPlot = dataPlot;
  pXLADataToSimulate = headers;
  bool ok = headers != nullptr && outputRows != nullptr;
  // 2. Rows and radii.
  CLppOutputArray = outputRows;
  CLpOutputGrid = commonRadii;
  CLpnout = nCommon;
  if (!commonRadii || nCommon == 0) bCLWithVariableOutputGrid = true;
  CLppVarOutputGrid = varRadii;
  CLpVarnout = varCounts;
  if (bCLWithVariableOutputGrid && (!varRadii || !varCounts)) ok = false;
  // 3. Display switch, time order and number of scans.
  CLbSimulationOutput = simulationOutput;
  if (bCLownctimeorder && CLpCTIMEORDER) free_ivector(CLpCTIMEORDER, 1, CLNFILES);
  CLpCTIMEORDER = timeOrder;
  CLNFILES = nfiles;
  if (nfiles < 1) ok = false;
  if (!timeOrder && nfiles >= 1) {
    CLpCTIMEORDER = ivector(1, nfiles);
    for (int i = 1; i <= nfiles; ++i) CLpCTIMEORDER[i] = i;
    bCLownctimeorder = true;
  } else {
    bCLownctimeorder = false;
  }
  // 4. Species number, optimisation flags, scanner.
  CLSimNumber = simNumber;
  CLbInOptimization = inOptimization;
  CLbInContiOpt = inContiOpt;
  CLbCorrectAbsorbanceTimeRes = correctTime;
  if (scanVelocity > 0) CLfAbsorbanceScanVelocity = scanVelocity;
  if (CLfAbsorbanceScanVelocity <= 0) CLbCorrectAbsorbanceTimeRes = false;
  CLbCorrectAbsorbanceRadialRes = correctRadial;
  if (radialResolution > 0) CLfAbsorbanceScanRadialResolution = radialResolution;
  if (CLfAbsorbanceScanRadialResolution <= 0) CLbCorrectAbsorbanceRadialRes = false;
  CLbIsAbsorbanceData = absorbanceData;
  if (!absorbanceData) {
    CLbCorrectAbsorbanceTimeRes = false;
    CLbCorrectAbsorbanceRadialRes = false;
  }
  // 5. Temporary rows.
  ReleaseTemporaryRows();
  if (ok) BuildTemporaryRows();
  // 6. Result; the convolution depends on the radii.
  bCLOutputParamsLoadOK = ok;
  if (bCLwithFloConvolution) {
    CheckAreDataEquidistant();
    SetUpConvolVector();
  }
}

void CLammIdeal::CLSetAddingMode(bool add) {
  if (bCLWithVariableOutputGrid) return;
  bCLAddToSameOutputGrid = add;
  if (add && !CLpptmpOutputArray) BuildTemporaryRows();
}

void CLammIdeal::CLSetLammDiscParams(const LammSettings& s, float ff0) {
  const LammSettings kept = *this;
  static_cast<LammSettings&>(*this) = s;
  if (s.CLnGridSizeLowerLimit <= 0) CLnGridSizeLowerLimit = kept.CLnGridSizeLowerLimit;
  if (s.CLnGridSizeUpperLimit <= 0) CLnGridSizeUpperLimit = kept.CLnGridSizeUpperLimit;
  if (!(s.CLfGridSizePPS > 0)) CLfGridSizePPS = kept.CLfGridSizePPS;
  if (!(s.CLSettingsBackDiffusionLimit > 0))
    CLSettingsBackDiffusionLimit = kept.CLSettingsBackDiffusionLimit;
  CLff0 = ff0;
  if (CLbMovingGrid && CLbClaverieCN) CLbMovingGrid = false;
  bCLLammDiscLoadOK = !(CLff0 <= 0 && CLDiffcoeff > 0);
}

// Svedberg relation for the molar mass, Stokes' law for the friction of the sphere of that mass
// and volume: f/f0 = (M (1 - vbar rho) / (N_A s)) / (6 pi eta r0). The constants are those the
// stored fits were made with.
void CLammIdeal::CLCalculateFF0(double temperature, double vbar, double density,
                                double relViscosity) {
  CLRELVISCOSITY = float(relViscosity);
  CLBUFFERDENSITY = float(density);
  CLVBAR = float(vbar);
  CLVBARRHO = float(vbar * density);
  CLTEMPERATURE = float(temperature);
  const double s = CLSedcoeff;
  const double D = CLDiffcoeff;
  constexpr double kInverseAvogadro = 1.6605392767355127e-24;   // mol
  constexpr double kOneOverFourPi = 0.07957747163687819;        // 1/(4 x 3.14159265)
  constexpr double kSixPiEtaWater = 0.0188872550118;            // 6 x 3.14159265 x 0.001002
  double M = 0;
  if (D > 0) M = (temperature + kKelvinAtZeroCelsius) * 8.31451 * 1e7 * kSvedberg * s / ((1 - vbar * density) * D);
  double f0 = 0;
  if (M > 0 && vbar > 0) {
    double V = kInverseAvogadro * M * vbar * 1e-6;  // m³
    double r0 = V > 0 ? std::exp(std::log(3 * kOneOverFourPi * V) * 0.333333333333333) : 0;
    f0 = kSixPiEtaWater * relViscosity * r0 * 1000.0;
  }
  if (f0 > 0 && s != 0)
    CLff0 = float((kInverseAvogadro * (1 - vbar * density) * M / (1e-13 * s)) / f0);
  else
    CLff0 = 0;
}

void CLammIdeal::CLSetAbsOffsetTime(float firstRadius) {
  CLAbsOffsetTime = 0;
  if (CLbIsAbsorbanceData && CLfAbsorbanceScanVelocity > 0 && CLbCorrectAbsorbanceTimeRes) {
    double seconds = (CLMeniscus - firstRadius) * kSecondsPerMinute / CLfAbsorbanceScanVelocity;
    CLAbsOffsetTime = seconds < 0 ? 0 : seconds;
  }
}

void CLammIdeal::CLSetBandAnalysisParams(bool band, float thickness, bool inverted) {
  CLbBandAnalysis = band;
  CLbandthickness = thickness;
  CLbInvertBand = inverted;
}

void CLammIdeal::CLSetSynthBoundStepAnalysisParams(float thickness, float prestepFraction) {
  CLbandthickness = thickness;
  CLpresteppercent = prestepFraction;
  CLbSynthBoundStepAnalysis = thickness > 0 && prestepFraction > 0;
  if (thickness > 0 && prestepFraction == 0) {
    CLbBandAnalysis = true;
    CLbInvertBand = true;
  }
}

void CLammIdeal::CLSetStaticBufferGradient(bool inhomogeneous, bool uniform, bool compressible,
                                           bool linear, double compressibility, float vbarPhi,
                                           float relViscosity, float density, float vbar,
                                           float vbarRho, float bufferDensity,
                                           float bufferViscosity, float bufferRelViscosity,
                                           float bufferVbarRho, double startDens,
                                           double endDens, double startVisc, double endVisc) {
  CLbInhomogeneousSolvent = inhomogeneous;
  CLbUniformSolvent = uniform;
  CLbCompressibleSolvent = compressible;
  CLbLinearSolventGradient = linear;
  CLCOMPRESSIBILITY = compressibility;
  CLVBARPHI = vbarPhi;
  CLRELVISCOSITY = relViscosity;
  CLBUFFERDENSITY = density;
  CLVBAR = vbar;
  CLVBARRHO = vbarRho;
  CLbufferdensity = bufferDensity;
  CLbufferviscosity = bufferViscosity;
  CLbufferrelviscosity = bufferRelViscosity;
  CLvbarrho = bufferVbarRho;
  CLstartdens = startDens;
  CLenddens = endDens;
  CLstartvisc = startVisc;
  CLendvisc = endVisc;
}

namespace {
// A new 1-based copy of src[1..n], or null for a missing or empty source.
double* CopyVector(const double* src, int n) {
  if (!src || n < 1) return nullptr;
  double* v = dvector(1, n);
  for (int i = 1; i <= n; ++i) v[i] = src[i];
  return v;
}

// Replaces the 1-based coefficients v[1..n] by a copy of src[1..srcN]; a missing or empty
// source keeps them.
void ReplaceCoefficients(double*& v, int& n, const double* src, int srcN) {
  if (!src || srcN < 1) return;
  free_dvector(v, 1, n);
  v = CopyVector(src, srcN);
  n = srcN;
}
}  // namespace

void CLammIdeal::CLSetSecondComponentParams(const SecondComponentOptions& o) {
  CLbInhomogeneousSolvent = o.inhomogeneous;
  CLbDynamicGradient = o.dynamicGradient;
  CLbDynamicGradientWithCompressibility = o.dynamicGradientWithCompressibility;
  CLC2Sedcoeff = o.s2;
  CLC2Diffcoeff = o.D2;
  CLSedimentSecondComponent = o.sediments;
  CLC2nGridSize = o.gridSize2;
  CLC2BandAnalysis = o.bandLoading;
  CLbC2NonIdealSedimentation = o.nonidealSedimentation;
  CLC2IniConc = o.c2;
  CLSaveSecondComponentInFile = o.saveInFile;
  CLPlotSecondComponent = o.plot;
  CLCOMPRESSIBILITY = o.compressibility;
  if (o.savePath && *o.savePath) pcCLSaveComp2Path = o.savePath;
  CLbC2isCsCl = o.csCl;
  if (o.sCoeffFile && *o.sCoeffFile) CLNONIDSFILE = o.sCoeffFile;
  if (o.dCoeffFile && *o.dCoeffFile) CLNONIDDFILE = o.dCoeffFile;
  if (o.nonidealSedimentation) CLSecondComponentLoadNonidCoeffs();
  ReplaceCoefficients(CLpViscosityCoefficients, CLnViscosityCoeffs, o.viscosityCoeffs,
                      o.nViscosityCoeffs);
  ReplaceCoefficients(CLpDensityCoefficients, CLnDensityCoeffs, o.densityCoeffs,
                      o.nDensityCoeffs);
}

// Which constants a model must supply: monomer-dimer and monomer-trimer read the monomer and
// oligomer s and D, the two table models (monomer-tetramer-octamer, monomer-dimer-tetramer) the
// three species of the 1-4-8 set; the monomer fields of the table models are taken from s1, D1.
void CLammIdeal::CLSetInstantSelfassModel(const InstantSelfassOptions& o) {
  CLbLocalSandD = o.localSandD;
  CLbNonInteract = o.nonInteract;
  CLbMonoDimer = o.monoDimer;
  CLbMonoTetraOctamer = o.monoTetraOctamer;
  CLbMonoDimerTetramer = o.monoDimerTetramer;
  CLbMonoTrimer = o.monoTrimer;
  CLbSelfAssociation =
      !o.nonInteract && (o.monoDimer || o.monoTrimer || o.monoTetraOctamer || o.monoDimerTetramer);
  CLSedCoeffMo = o.sMo;
  CLSedCoeffDi = o.sOligo;
  CLDiffcoeffMo = o.DMo;
  CLDiffcoeffDi = o.DOligo;
  CLlogKaMoDi = o.logK;
  CLIniUniConc = o.c0;
  CLSedCoeffMo148 = o.s1;
  CLSedCoeffTe148 = o.s4;
  CLSedCoeffOct148 = o.s8;
  CLDiffcoeffMo148 = o.D1;
  CLDiffcoeffTe148 = o.D4;
  CLDiffcoeffOct148 = o.D8;
  CLlogKaMoTe148 = o.logK4;
  CLlogKaMoOct148 = o.logK8;
  const bool tableModel = o.monoTetraOctamer || o.monoDimerTetramer;
  if (tableModel) {
    CLSedCoeffMo = o.s1;
    CLDiffcoeffMo = o.D1;
  }
  if (o.nonideal) {
    CLbNonIdealInteract = true;
    CLlogkcdeps = o.logkcdeps;
    CLlogkcdepd = o.logkcdepd;
    CLbRepulsiveCdepS = o.repulsiveS;
    CLbRepulsiveCdepD = o.repulsiveD;
    CLSignalPerMgMl = o.signalPerMgMl;
  } else {
    CLbNonIdealInteract = false;
  }
  bool ok = true;
  if ((o.monoDimer || o.monoTrimer) &&
      (o.sMo == 0 || o.sOligo == 0 || o.DMo == 0 || o.DOligo == 0 || o.c0 == 0))
    ok = false;
  if (tableModel &&
      (o.s1 == 0 || o.s4 == 0 || o.s8 == 0 || o.D1 == 0 || o.D4 == 0 || o.D8 == 0 || o.c0 == 0))
    ok = false;
  if (o.nonInteract || !o.localSandD) ok = false;
  bCLSelfAssocLoadOK = ok;
  if (CLbInhomogeneousSolvent) {
    bCLGlobalModelLoadOK = false;
    bCLSelfAssocLoadOK = false;
  }
  CLbAutoDynamicGridSize = false;
  CLbOptimizeClaverieGrid = false;
}

void CLammIdeal::CLSetNonidParams(bool nonInteract, bool singleNonideal, bool localSandD,
                                  bool contiDistribNonideal1DiscM, bool polyNonid, int nSpecies,
                                  const double* concs, const double* sArray,
                                  const double* dArray, const double* signalFactors,
                                  float logkcdeps, float logkcdepd, bool repulsiveS,
                                  bool repulsiveD, double signalPerMgMl, double s, double D,
                                  double c0) {
  bCLNonidLoadOK = false;
  CLbNonInteract = nonInteract;
  CLbSingleNonidealSpec = singleNonideal;
  CLbLocalSandD = localSandD;
  CLbContiDistribSNonideal1DiscM = contiDistribNonideal1DiscM;
  bPolyNonid = polyNonid;
  CLbNonIdealInteract = !nonInteract && (CLbSelfAssociation || singleNonideal ||
                                         contiDistribNonideal1DiscM || polyNonid);
  ReleasePolyNonidVectors();
  iCLPolyNonidConcLengh = nSpecies > 0 ? nSpecies : 0;
  if (iCLPolyNonidConcLengh > 0) {
    if (!concs || !sArray || !dArray) {
      iCLPolyNonidConcLengh = 0;  // no species vectors behind the count
      return;
    }
    while (iCLPolyNonidConcLengh > 0 && concs[iCLPolyNonidConcLengh] == 0) --iCLPolyNonidConcLengh;
    const int n = iCLPolyNonidConcLengh;
    dCLPolyNonidConcArray = CopyVector(concs, n);
    dCLPolyNonidSedArray = CopyVector(sArray, n);
    dCLPolyNonidDiffArray = CopyVector(dArray, n);
    if (n > 0) {
      dCLPolyNonidExtincArray = dvector(1, n);
      for (int i = 1; i <= n; ++i) dCLPolyNonidExtincArray[i] = signalFactors ? signalFactors[i] : 1;
    }
  }
  CLlogkcdeps = logkcdeps;
  CLlogkcdepd = logkcdepd;
  CLbRepulsiveCdepS = repulsiveS;
  CLbRepulsiveCdepD = repulsiveD;
  CLSignalPerMgMl = signalPerMgMl;
  CLSedcoeff = s;
  CLDiffcoeff = D;
  CLIniUniConc = c0;
  bool ok = true;
  for (int i = 1; i <= iCLPolyNonidConcLengh; ++i)
    if (dCLPolyNonidDiffArray[i] <= 0) ok = false;
  if (D == 0 || nonInteract || !localSandD) ok = false;
  if (polyNonid && iCLPolyNonidConcLengh == 0) ok = false;
  CLbNonIdealInteract = ok;
  bCLNonidLoadOK = ok;
  CLbAutoDynamicGridSize = false;
  CLbOptimizeClaverieGrid = false;
  if (polyNonid) CLbForceShutOffBackDiffusion = true;
}
