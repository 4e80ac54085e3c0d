// Construction, destruction and the release helpers of the Lamm solver object.
#include "lamm/lamm_ideal.h"

#include <cstring>

#include "experiment/scan_file.h"
#include "lamm/state.h"
#include "numeric/curve.h"
#include "numeric/debug_check.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"

CLammIdeal::CLammIdeal() { bCLDebugArrays = bCLAMMDEBUG; }

CLammIdeal::~CLammIdeal() {
  CLDeallocateSpace();
  ReleaseTemporaryRows();
  ReleaseOwnTimeOrder();
  ReleaseNonidealCoefficients();
  ReleasePolyNonidVectors();
  ReleaseInitialProfile();
  ReleaseSolventCoefficients();
  ReleaseSolventVectors();
  ReleaseFluorescenceVectors();
  CLReleaseFluorophore();
  ReleaseSchedule();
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

void LammGrid::ReleaseDemoCurve() {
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
