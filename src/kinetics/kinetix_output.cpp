// Output of the reacting-system solver object: the progress texts of every step; the snapshot of
// the total signal when a scan's time is reached (assembled from partial snapshots under the
// scan-speed model of the absorbance scanner, convolved for its radial resolution), interpolated
// onto the scan's radii and drawn over the experiment's data; the soundness check of each
// written scan; the species profiles as scan files.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "experiment/scan_file.h"
#include "experiment/scan_writers.h"
#include "kinetics/csed_kinetix.h"
#include "lamm/absorbance_resolution.h"
#include "numeric/keypoll.h"
#include "numeric/printf_text.h"
#include "numeric/regrid.h"
#include "platform/app_window.h"
#include "plot/window_drawing.h"

namespace {
constexpr platform::Color kLiveCurveColour = platform::Rgb(150, 0, 150);
constexpr int kProgressLineSpacing = 20;  // client pixels between the progress texts
}  // namespace

float* CSedKinetix::OutputRow(int scan) {
  if (!tmpOutput.empty()) return tmpOutput[static_cast<size_t>(scan)].data();
  return CKXppOutputArray ? CKXppOutputArray[scan] : nullptr;
}

int CSedKinetix::OutputPoints(int scan) const {
  return bCKXWithVariableOutputGrid ? CKXpVarnout[scan] : CKXpnout;
}

float* CSedKinetix::OutputRadii(int scan) const {
  return bCKXWithVariableOutputGrid ? CKXppVarOutputGrid[scan] : CKXpOutputGrid;
}

void CSedKinetix::WriteSnapshot(int scan) {
  if (!CKXbAccuCopying) std::copy(CKXFree.begin(), CKXFree.end(), CKXCopyFree.begin());
  if (CKXbCorrectAbsorbanceRadialRes)
    LogConvoluteScan(st.n, CKXfAbsorbanceScanRadialResolution, st.r.data(), CKXCopyFree.data());
  float* row = OutputRow(scan);
  const int np = OutputPoints(scan);
  if (row && np > 0)
    O1LinearMapToNewGrid(np, OutputRadii(scan), row, st.n, st.r.data(), CKXCopyFree.data());
}

void CSedKinetix::DrawProgress(double relinc) {
  const int ys[] = {CKXTextOutY, CKXTextOutY + kProgressLineSpacing,
                    CKXTextOutY + 2 * kProgressLineSpacing, CKXTextOutY + 3 * kProgressLineSpacing};
  const std::string texts[] = {
      PrintfText("dt = %f sec  ", CKXdt), PrintfText("#it = %d   ", int(CKXNumberOfIterations)),
      CKXTESTRUN != 0 ? PrintfText("t = %.0f  ", CKXElapsedTime)
                      : PrintfText("t = %.0f sec  ", CKXElapsedTime),
      PrintfText("CKXri=%f  ", relinc)};
  DrawTextsOnWindow(CKXpExWind, CKXTextOutX, ys, texts, 4);
}

void CSedKinetix::EachIterationOutput(double relinc) {
  const bool display = CKXbSimulationOutput && CKXpExWind && !CKXbInOptimization;
  if (display) DrawProgress(relinc);
  if (CKXElapsedTime < CKXnextcurvetime) {
    CKXiScanTimeGridIndexAccumulated = 0;
    CKXScanTimeAccumulated = 0;
    CKXiScanTimeUpdatesMade = 0;
    return;
  }
  if (!CKXINOWNTHREAD && WinKbHit()) {
    CKXrunning = false;
    CKXINTERRUPT = true;
  }
  const int scan = CKXpCTIMEORDER[CKXnextcurve];

  const int N = static_cast<int>(CKXNumberOfScanTimeUpdates);
  const double v = CKXfAbsorbanceScanVelocity;
  bool complete = true;
  if (v > 0 && CKXbCorrectAbsorbanceTimeRes && N > 2) {
    // The scanner moves from the meniscus to the bottom while the cell keeps sedimenting: the
    // scan is assembled from N snapshots at t0, t0 + 2Δ, t0 + 3Δ, ..., each taking the points
    // the scanner passed since the previous one.
    const double T = (CKXSimBottom - CKXSimMeniscus) / (v / 60), delta = T / N;
    int& k = CKXiScanTimeUpdatesMade;
    int& p = CKXiScanTimeGridIndexAccumulated;
    const double e = CKXSimMeniscus + (v / 60) * (k + 1) * delta;
    auto take = [&](bool all) {
      while (p < st.n && (all || st.r[static_cast<size_t>(p + 1)] < e)) {
        ++p;
        CKXCopyFree[static_cast<size_t>(p)] = CKXFree[static_cast<size_t>(p)];
      }
    };
    const bool due =
        CKXElapsedTime >= CKXnextcurvetime + CKXScanTimeAccumulated + delta - 1e-10;
    complete = false;
    if (k == 0) {
      std::fill(CKXCopyFree.begin(), CKXCopyFree.end(), 0.0);
      p = 0;
      take(false);
      CKXScanTimeAccumulated = (CKXElapsedTime - CKXnextcurvetime) + delta;
      k = 1;
    } else if (k < N - 1) {
      if (due) {
        take(false);
        CKXScanTimeAccumulated += delta;
        ++k;
      }
    } else if (due) {
      take(true);
      CKXScanTimeAccumulated += delta;
      ++k;
      complete = true;
    }
    CKXbAccuCopying = !complete;
    if (!complete) {
      CKXtimeron = true;
      CKXtimert = CKXnextcurvetime + CKXScanTimeAccumulated + delta;
      return;
    }
    CKXbAccuCopying = true;  // the snapshot is assembled: write it as it stands
  }
  WriteSnapshot(scan);
  CKXbAccuCopying = false;
  if (!SoundAtScan()) {
    st.discretizationError = true;
    CKXrunning = false;
    return;
  }
  if (display && CKXpDataPlot)
    DrawPlotCurveOnWindow(CKXpExWind, CKXpDataPlot, OutputRadii(scan), OutputRow(scan),
                          OutputPoints(scan), kLiveCurveColour);
  if (CKXnextcurve < CKXNFILES) {
    ++CKXnextcurve;
    CKXnextcurvetime = CKXAbsOffsetTime + ScanTime(CKXnextcurve);
    CKXtimeron = true;
    CKXtimert = CKXnextcurvetime;
    CKXiScanTimeGridIndexAccumulated = 0;
    CKXScanTimeAccumulated = 0;
    CKXiScanTimeUpdatesMade = 0;
  } else {
    CKXrunning = false;
  }
}

void CSedKinetix::OutputSedReactSpecies(int nb, const char* folder) {
  SaveSpeciesScans(st, CKXFree.data(), nb, folder, CKXOmega, CKXElapsedTime);
}
