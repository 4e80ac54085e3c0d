// Scan output of the Lamm solver. After every accepted time step the evolution calls
// CLEachIterationOutput: when the next scan's time is reached, the solution is copied (at once,
// or piece by piece while an absorbance scanner moves from the meniscus to the bottom), mapped
// linearly onto the scan's radii and written into the caller's row (overwrite mode) or the
// object's temporary row (adding mode, per-scan radii); the evolution's step control lands
// exactly on every scan and piece time, so no interpolation in time is needed. Also the progress
// text, the live curve of each scan written (live_curve.cpp), the serial list runner's progress
// line and the solver's debug file.
//
// The debug file and the second component's scans go to the program's temp folder and the
// configured folder through std::string paths (no fixed buffers, no fixed drive).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "experiment/scan_file.h"
#include "experiment/scan_writers.h"
#include "lamm/lamm_ideal.h"
#include "lamm/state.h"
#include "lamm/step_limits.h"
#include "lamm/text_format.h"
#include "numeric/constants.h"
#include "numeric/debug_check.h"
#include "numeric/messages.h"
#include "numeric/regrid.h"
#include "platform/types.h"
#include "plot/window_drawing.h"
#include "shell/state.h"

namespace {
constexpr double kPieceTimeTolerance = 1e-10;  // s
constexpr int kStepsPerKeyPoll = 256;           // time steps between two looks at the keyboard

// Live-curve colours by species number in a list (1..4; others black).
constexpr platform::Color kLiveCurveColours[] = {
    platform::Rgb(0, 0, 0), platform::Rgb(150, 0, 150), platform::Rgb(0, 255, 0),
    platform::Rgb(0, 0, 255), platform::Rgb(0, 150, 150)};
constexpr platform::Color kSecondComponentColour = platform::Rgb(0, 0, 255);

}  // namespace

float* CLammIdeal::CLTargetRow(int f) const {
  VELCARO_CHECK(f >= 1 && f <= CLNFILES);  // the scan counted against the data's times
  if (bCLWithVariableOutputGrid || bCLAddToSameOutputGrid)
    return CLpptmpOutputArray ? CLpptmpOutputArray[f] : nullptr;
  return CLppOutputArray ? CLppOutputArray[f] : nullptr;
}

const float* CLammIdeal::CLTargetRadii(int f) const {
  VELCARO_CHECK(f >= 1 && f <= CLNFILES);  // the scan counted against the data's times
  if (bCLWithVariableOutputGrid) return CLppVarOutputGrid ? CLppVarOutputGrid[f] : nullptr;
  return CLpOutputGrid;
}

int CLammIdeal::CLTargetCount(int f) const {
  VELCARO_CHECK(f >= 1 && f <= CLNFILES);  // the scan counted against the data's times
  if (bCLWithVariableOutputGrid) return CLpVarnout ? CLpVarnout[f] : 0;
  return CLpnout;
}

void CLammIdeal::CLAddTemporaryRows() {
  if (!CLpptmpOutputArray || !CLppOutputArray) return;
  if (!bCLWithVariableOutputGrid && !bCLAddToSameOutputGrid) return;
  for (int f = 1; f <= CLNFILES; ++f) {
    const int n = CLTargetCount(f);
    float* dst = CLppOutputArray[f];
    const float* src = CLpptmpOutputArray[f];
    for (int j = 1; j <= n; ++j) dst[j] += src[j];
  }
}

void CLammIdeal::CLDrawProgressText(double ri) {
  const int ys[] = {70, 90, 110, 130};
  const std::string texts[] = {
      PrintfText("dt = %f sec  ", CLdt), PrintfText("#it = %d   ", int(CLNumberOfIterations)),
      CLTESTRUN != 0 ? PrintfText("t = %.0f sec (M=%f) ", CLElapsedTime, CLMass)
                     : PrintfText("t = %.0f sec  ", CLElapsedTime),
      PrintfText("ri=%f  ", ri)};
  DrawTextsOnWindow(CLpExWind, 10, ys, texts, 4);
}

void CLammIdeal::CLSimInfoDisplay(int x, int y) {
  if (!CLpExWind || CLbInOptimization || CLbInContiOpt) return;
  const std::string text =
      PrintfText("solving Lamm equation #%d for s = %.3f S, D=%1.3e cm^2/sec [Thread %d]      ",
                 CLSimNumber, CLSedcoeff, CLDiffcoeff, CLThreadNumber);
  DrawTextsOnWindow(CLpExWind, x, &y, &text, 1);
}

void CLammIdeal::CLEachIterationOutput(double ri) {
  if (bCLDebugArrays) CLCheckArrays("CLEachIterationOutput in", bCLDebugArrays);
  const bool display = CLbSimulationOutput && CLpExWind && !CLbInOptimization && !CLbInContiOpt;
  if (display) CLDrawProgressText(ri);

  // The keyboard is looked at between the scans too: a small max dc/c makes many thousands of
  // steps per scan, and a stop waited for the next scan (minutes).
  if (++CLStepsSinceKeyPoll >= kStepsPerKeyPoll) {
    CLStepsSinceKeyPoll = 0;
    if (CLStopRequested()) {
      CLrunning = 0;
      CLINTERRUPT = true;
    }
  }

  if (CLElapsedTime < CLnextcurvetime) {  // no scan due
    CLiScanTimeGridIndexAccumulated = 0;
    CLScanTimeAccumulated = 0;
    CLiScanTimeUpdatesMade = 0;
  } else {
    if (CLWinKbHit()) {
      CLrunning = 0;
      CLINTERRUPT = true;
    }
    if (CLbMovingGrid) CLMapCurrentGrid();
    if (!CLSolutionIsSound()) return;  // a failed evolution: the retries take over
    const int N = CLnGridSize;
    const int f = FileOfPosition(CLnextcurve);
    const double U = CLNumberOfScanTimeUpdates;
    const bool piecewise =
        CLfAbsorbanceScanVelocity > 0 && CLbCorrectAbsorbanceTimeRes && U > 2;
    double delta = 0;
    if (!piecewise) {
      std::memcpy(CLCopyFree + 1, CLFree + 1, sizeof(double) * size_t(N));
      CLbAccuCopying = false;
    } else {
      const double v = CLfAbsorbanceScanVelocity / kSecondsPerMinute;  // cm/s
      CLTotalScanTimeNeeded = (CLBottom - CLMeniscus) / v;
      delta = CLTotalScanTimeNeeded / U;
      CLScanTimeAccuInterval = delta;
      CLAbsScannerEndPos = CLMeniscus + v * (CLiScanTimeUpdatesMade + 1) * delta;
      const bool pieceTimeReached =
          CLElapsedTime >= CLnextcurvetime + CLScanTimeAccumulated + delta - kPieceTimeTolerance;
      if (CLiScanTimeUpdatesMade == 0) {
        int count = 0;
        while (count < N && CLGrid[count + 1] < CLAbsScannerEndPos) ++count;
        for (int i = 1; i <= N; ++i) CLCopyFree[i] = i <= count ? CLFree[i] : 0;
        CLiScanTimeGridIndexAccumulated = count;
        CLScanTimeAccumulated = (CLElapsedTime - CLnextcurvetime) + delta;
        CLiScanTimeUpdatesMade = 1;
        CLbAccuCopying = true;
      } else if (CLiScanTimeUpdatesMade < U - 1) {
        if (pieceTimeReached) {
          int i = CLiScanTimeGridIndexAccumulated + 1;
          for (; i <= N && CLGrid[i] < CLAbsScannerEndPos; ++i) CLCopyFree[i] = CLFree[i];
          CLiScanTimeGridIndexInterval = i - 1 - CLiScanTimeGridIndexAccumulated;
          CLiScanTimeGridIndexAccumulated = i - 1;
          CLScanTimeAccumulated += delta;
          ++CLiScanTimeUpdatesMade;
        }
        CLbAccuCopying = true;
      } else if (pieceTimeReached) {
        for (int i = CLiScanTimeGridIndexAccumulated + 1; i <= N; ++i) CLCopyFree[i] = CLFree[i];
        CLiScanTimeGridIndexAccumulated = N;
        CLScanTimeAccumulated += delta;
        ++CLiScanTimeUpdatesMade;
        CLbAccuCopying = false;
      } else {
        CLbAccuCopying = true;
      }
    }

    if (!CLbAccuCopying) {
      if (CLbCorrectAbsorbanceRadialRes)
        CLLogConvoluteScan(N, double(CLfAbsorbanceScanRadialResolution), CLGrid, CLCopyFree);
      float* row = CLTargetRow(f);
      const float* radii = CLTargetRadii(f);
      const int n = CLTargetCount(f);
      if (row && radii) O1LinearMapToNewGrid(n, radii, row, N, CLGrid, CLCopyFree);
      const bool optimizing = CLbInOptimization || CLbInContiOpt;
      if (CLbSimulationOutput && CLpExWind && CLpDataPlot && !optimizing && row && radii) {
        const bool listed = CLSimNumber >= 1 && CLSimNumber <= 4;
        const platform::Color colour = kLiveCurveColours[listed ? CLSimNumber : 0];
        CLPlayLiveCurve(radii, row, n, colour);
      }
      if (CLSedimentSecondComponent && !optimizing && CLSimNumber == 1 && CLC2itervecalloc) {
        if (CLPlotSecondComponent && CLpDataPlot)
          CLPlayLiveCurve(CLC2Grid, CLC2Free, CLC2nGridSize, kSecondComponentColour);
        if (CLSaveSecondComponentInFile && !pcCLSaveComp2Path.empty() && pXLADataToSimulate)
          CLSaveSecondComponentScan(f);
      }
    }

    if (CLbAccuCopying) {
      CLbSwitchToNextCurve = false;
      CLtimert = CLnextcurvetime + CLScanTimeAccumulated + delta;
      CLtimeron = 1;
    } else if (CLnextcurve < CLNFILES) {
      CLbSwitchToNextCurve = true;
    } else {
      CLbSwitchToNextCurve = false;
      if (CLbRunToEquilibrium) {
        CLnextcurvetime = kRunToEquilibriumTime;
        CLtimeron = 0;
      } else {
        CLrunning = 0;
      }
    }
    if (CLbSwitchToNextCurve) {
      if (bCLDebugArrays) CLCheckArrays("CLEachIterationOutput scan done", bCLDebugArrays);
      ++CLnextcurve;
      CLnextcurvetime = ScanTimeOfPosition(CLnextcurve);
      CLtimeron = 1;
      CLtimert = CLnextcurvetime;
      CLiScanTimeGridIndexAccumulated = 0;
      CLScanTimeAccumulated = 0;
      CLiScanTimeUpdatesMade = 0;
    }
  }
  if (bCLDebugArrays) CLCheckArrays("CLEachIterationOutput out", bCLDebugArrays);
}

// The folder of the configured path (with "1" appended first, so that a path ending in a
// separator keeps its folder), file "comp2_<time-order position>.r00".
void CLammIdeal::CLSaveSecondComponentScan(int f) {
  const std::string probe = pcCLSaveComp2Path + "1";
  const size_t cut = probe.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string(".") : probe.substr(0, cut);
  const std::string path = folder + "/" + PrintfText("comp2_%d.r00", CLnextcurve);
  const int n = CLC2nGridSize;
  std::vector<float> r(size_t(n) + 1), c(size_t(n) + 1);
  for (int i = 1; i <= n; ++i) {
    r[size_t(i)] = float(CLC2Grid[i]);
    c[size_t(i)] = float(CLC2Free[i]);
  }
  const XLAPARAMETER& h = pXLADataToSimulate[f];
  SaveCurveInXLAFormat(path.c_str(), n, r.data(), c.data(), nullptr, "component 2",
                       h.bTimeCorrectionOK, &h);
}

void CLammIdeal::CLDebugFileWrite(const char* text) {
  if (!bCLAMMDEBUGFILEOUT) return;
  if (CLDebugFile.empty()) CLDebugFile = TempFolder() + PrintfText("debug_t%d.txt", CLThreadNumber);
  std::string line;
  const char* mode = "a";
  if (!bCLDebugFilesInitialized) {
    line = PrintfText("starting new debugging session for Lamm equation s = %.4f S, D = %.3f F",
                      CLSedcoeff, CLDiffcoeff * 1e7);
    mode = "w";
  } else if (text) {
    line = text;
  } else {
    return;
  }
  if (!WriteDebugLog(CLDebugFile, mode, line)) return;
  bCLDebugFilesInitialized = true;
}
