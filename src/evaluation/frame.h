// The reference frame of multi-speed TI: reference grid point u is read in scan f at grid point
// u + sigma_f (the rotor stretch of scan f in grid points) for u <= N - sigma_max, and at u
// itself for the last sigma_max points. Without stretch every sigma_f is 0. Internal to
// src/evaluation/.
#pragma once

#include <algorithm>

#include "evaluation/noise_support.h"

namespace noise {

struct Frame {
  const CExperiment* x = nullptr;
  bool stretch = false;
  int sigmaMax = 0;

  int Shift(int f) const {
    if (!stretch || !x->piStretch) return 0;
    return std::clamp(x->piStretch[f], 0, x->nCommonGrid);
  }
  // Grid point at which scan f shows reference point u.
  int ReadIndex(int f, int u) const { return u <= x->nCommonGrid - sigmaMax ? u + Shift(f) : u; }
  // The fitted reference points: the common range, ending where every scan's shifted range
  // still lies on the grid.
  Range Reference() const {
    const Range c = CommonRange(*x);
    return {c.lo, std::min(c.hi, x->nCommonGrid - sigmaMax)};
  }
  // The fitted grid points of scan f: the reference points shifted by sigma_f.
  Range Shifted(int f) const {
    const Range r = Reference();
    return {r.lo + Shift(f), r.hi + Shift(f)};
  }
};

inline Frame PlainFrame(const CExperiment& x) { return Frame{&x, false, 0}; }
inline Frame StretchFrame(const CExperiment& x) {
  Frame fr{&x, true, 0};
  int m = std::max(x.imaxStretch, 0);
  for (int f = 1; f <= x.NFILES; ++f) m = std::max(m, fr.Shift(f));
  fr.sigmaMax = std::min(m, x.nCommonGrid);
  return fr;
}

// Amplitudes of the mapped components by scan: amp(f, k) for position k.
using ScanAmplitudes = float**;

// TI(u), u = 1 .. N: the mean over all scans of the residual y - sum_k a[f][k] L_c_k, read at
// the frame's grid point of each scan, both scan-centred (by the stored scan averages) when
// scanCentred is set.
void FrameResidualToTI(CExperiment& x, const Frame& fr, int nc, const int* cindx,
                       ScanAmplitudes a, bool scanCentred);
// ppTIBaselines[f][j] = TI(j) for j <= sigma_f and TI(j - sigma_f) beyond.
void MakePerScanTI(CExperiment& x, const Frame& fr);

// Scan averages of the mapped signals and the data over each scan's shifted range.
void MakeShiftedScanAverages(CExperiment& x, const Frame& fr, int nc, const int* cindx);

// How the joint system removes the noise term it eliminates.
enum class JointCentring {
  Baseline,       // one offset shared by all scans
  TimeInvariant,  // TI shared by all scans at each reference point
};

// The joint least-squares amplitudes of every mapped component in every scan (S x n unknowns,
// component-major), non-negative: data and signals over the frame's reference points, scan-
// centred first when scanCentred is set, with the column centring of the eliminated term.
// a[f][k] receives the amplitudes.
void SolveJointAmplitudes(CExperiment& x, const Frame& fr, int nc, const int* cindx,
                          JointCentring centring, bool scanCentred, ScanAmplitudes a);

// A matrix of amplitudes 1 .. S x 1 .. 4 for one operation (xptmpconcs), all value; released
// by ReleaseScanAmplitudes.
ScanAmplitudes MakeScanAmplitudes(CExperiment& x, float value);
void ReleaseScanAmplitudes(CExperiment& x);

}  // namespace noise
