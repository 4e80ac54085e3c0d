// Construction, destruction and the release helpers of the Lamm solver object.
#include "lamm/lamm_ideal.h"

#include <cstring>

#include "experiment/scan_file.h"
#include "lamm/state.h"
#include "numeric/curve.h"
#include "numeric/debug_check.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"

CLammIdeal::CLammIdeal() : bCLDebugArrays(bCLAMMDEBUG) {}

CLammIdeal::~CLammIdeal() {
  CLDeallocateSpace();
  ReleaseTemporaryRows();
  if (bCLownctimeorder && CLpCTIMEORDER) free_ivector(CLpCTIMEORDER, 1, CLNFILES);
  CLpCTIMEORDER = nullptr;
  bCLownctimeorder = false;
  free_dvector(CLNonIdCoeffS, 1, CLnNonIdS);
  free_dvector(CLNonIdCoeffD, 1, CLnNonIdD);
  CLNonIdCoeffS = CLNonIdCoeffD = nullptr;
  ReleasePolyNonidVectors();
  ReleaseInitialProfile();
  free_dvector(CLpViscosityCoefficients, 1, CLnViscosityCoeffs);
  free_dvector(CLpDensityCoefficients, 1, CLnDensityCoeffs);
  CLpViscosityCoefficients = CLpDensityCoefficients = nullptr;
  ReleaseSolventVectors();
  free_vector(pFloMagConvolutionVector, 1, iFloMagConvolutionVector);
  pFloMagConvolutionVector = nullptr;
  CLReleaseFluorophore();
  free_dvector(tmpMagDriftFactorVec, 1, ntmpMagDriftFactorVec);
  tmpMagDriftFactorVec = nullptr;
  ReleaseSchedule();
}

void CLammIdeal::ReleaseTemporaryRows() {
  if (CLpptmpOutputArray)
    free_matrix(CLpptmpOutputArray, 1, CLnrowstmpOutputArray, 1, CLlengthtmpOutputArray);
  CLpptmpOutputArray = nullptr;
  CLlengthtmpOutputArray = 0;
  CLnrowstmpOutputArray = 0;
}

// Temporary rows of the adding and per-scan modes (none may exist yet): rows 1..CLNFILES, as
// long as the longest scan (per-scan radii) or the common count (adding mode), all zero.
void CLammIdeal::BuildTemporaryRows() {
  if (CLNFILES < 1 || CLpptmpOutputArray) return;
  int length = 0;
  if (bCLWithVariableOutputGrid) {
    if (!CLpVarnout) return;
    length = CLpVarnout[1];
    for (int f = 2; f <= CLNFILES; ++f)
      if (CLpVarnout[f] > length) length = CLpVarnout[f];
  } else if (bCLAddToSameOutputGrid) {
    length = CLpnout;
  }
  if (length < 1) return;
  CLpptmpOutputArray = matrix(1, CLNFILES, 1, length);
  std::memset(&CLpptmpOutputArray[1][1], 0, sizeof(float) * size_t(CLNFILES) * size_t(length));
  CLlengthtmpOutputArray = length;
  CLnrowstmpOutputArray = CLNFILES;
}

void CLammIdeal::ReleaseSchedule() {
  free_dvector(CLspeedchangetimes, 1, CLnspeeds);
  free_dvector(CLendspeedchangetimes, 1, CLnspeeds);
  free_dvector(CLnewspeeds, 1, CLnspeeds);
  free_dvector(CLspeedchangeaccel, 1, CLnspeeds);
  CLspeedchangetimes = CLendspeedchangetimes = CLnewspeeds = CLspeedchangeaccel = nullptr;
}

void CLammIdeal::ReleasePolyNonidVectors() {
  free_dvector(dCLPolyNonidConcArray, 1, iCLPolyNonidConcLengh);
  free_dvector(dCLPolyNonidSedArray, 1, iCLPolyNonidConcLengh);
  free_dvector(dCLPolyNonidDiffArray, 1, iCLPolyNonidConcLengh);
  free_dvector(dCLPolyNonidExtincArray, 1, iCLPolyNonidConcLengh);
  dCLPolyNonidConcArray = dCLPolyNonidSedArray = nullptr;
  dCLPolyNonidDiffArray = dCLPolyNonidExtincArray = nullptr;
}

void CLammIdeal::ReleaseInitialProfile() {
  free_dvector(CLdInitialConcentrationProfile, 1, CLnInitialConcentrationProfileGridN);
  free_dvector(CLdInitialConcentrationProfileGrid, 1, CLnInitialConcentrationProfileGridN);
  CLdInitialConcentrationProfile = CLdInitialConcentrationProfileGrid = nullptr;
}

void CLammIdeal::ReleaseSolventVectors() {
  free_dvector(CLrelvisc, 1, CLnGridSolvent);
  free_dvector(CLrelbuoy, 1, CLnGridSolvent);
  free_dvector(CLlocalpressuredensity, 1, CLnGridSolvent);
  free_dvector(CLC2inMacroGrid, 1, CLnGridSolvent);
  CLrelvisc = CLrelbuoy = CLlocalpressuredensity = CLC2inMacroGrid = nullptr;
}

void CLammIdeal::ReleaseDemoCurve() {
  delete CLpDemoCurve;
  delete CLpCGrid;
  delete CLpCFree;
  CLpDemoCurve = nullptr;
  CLpCGrid = CLpCFree = nullptr;
}

int CLammIdeal::FileOfPosition(int pos) const {
  VELCARO_CHECK(pos >= 1 && pos <= CLNFILES);
  const int file = CLpCTIMEORDER ? CLpCTIMEORDER[pos] : pos;
  VELCARO_CHECK(file >= 1 && file <= CLNFILES);  // the time order comes from the data
  return file;
}

double CLammIdeal::ScanTimeOfPosition(int pos) const {
  const XLAPARAMETER& h = pXLADataToSimulate[FileOfPosition(pos)];
  if (CLbRampOmega || CLVariableRotorSpeed) return CLAbsOffsetTime + h.RealTime;
  return CLAbsOffsetTime + h.ElapsedSeconds;
}
