// The initial scan of a velocity experiment (the loading concentration profile the solver may
// start from), and the temperature and time of a scan by its place in time.
#include <cmath>
#include <cstdio>
#include <string>

#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "experiment/state.h"
#include "numeric/constants.h"
#include "numeric/sounds.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/app_window.h"

bool CExperiment::LoadIniData(platform::AppWindow* pTWindow, const char* filename) {
  if (ExperimentType != SEDVELOCITY) return false;
  if (NFILES == 0) {
    platform::MessageBox("please load data files first", "", platform::Buttons::Ok,
                         platform::Icon::None, pTWindow);
    return false;
  }
  FreeIniData();
  std::string path = filename ? filename : "";
  const bool found = pTWindow ? pTWindow->ValidatePath(path, bValidatePathFix) : !path.empty();
  bool timeOK = false;
  std::string why, note;
  if (!found || !LoadXLAFile(path.c_str(), &IniParam, &NDATIni, &pIniScanR, &pIniScanA,
                             &pIniScanARef, &timeOK, 0.0f, &why, &note)) {
    // Under the path, what the reader found in a file it could read.
    const std::string text = found && platform::FileExists(path) && !why.empty() ? path + "\n" + why
                                                                                 : path;
    platform::MessageBox(text, "LOAD ERROR", platform::Buttons::Ok, platform::Icon::None, pTWindow);
    NDATIni = 0;
    return false;
  }
  // The scan's data ended at a damaged line: the points before it are the scan, and the user told.
  if (!note.empty()) experiment_loading::ShowDataNote(pTWindow, note);
  if (bAlwaysCheckFileTimestamp && pAllParams && timeOK != pAllParams[1].bTimeCorrectionOK) {
    PlaySoundError();
    platform::MessageBox(path + "\n time stamp correction discrepancy with previous data!",
                         "LOAD ERROR", platform::Buttons::Ok, platform::Icon::None, pTWindow);
    StopSoundFun();
  }
  if (bTimesFromWWT) {
    // As the scan loader derives the times of the scans.
    const float omega = static_cast<float>((1.0 / 60.0) * 2.0 * _PI_ * IniParam.Omega);
    const float omega2 = omega * omega;
    IniParam.ElapsedSeconds = IniParam.OmegaSquareT / static_cast<double>(omega2);
  }
  const int first = CTIMEORDER[1];
  bFirstIsIni = pAllParams && IniParam.ElapsedSeconds == pAllParams[first].ElapsedSeconds;
  if (bFirstIsIni && ppAFit && ppAFit[first])
    for (int j = 1; j <= NDAT[first]; ++j) ppAFit[first][j] = ppAData[first][j];
  if (FitLeftLim != 0) SetFitLeftLimIndices();
  if (FitRightLim != 0) SetFitRightLimIndices();
  return true;
}

void CExperiment::FreeIniData() { ReleaseInitialScan(); }

namespace {
bool IsTimelessKind(EXPERIMENTTYPE t) {
  return t == ISOTHERM || t == SURFBIND || t == SPRSOLCOMP || t == ANISOTROPY ||
         t == FLUORESCENCEBIND || t == ITC;
}
}  // namespace

float CExperiment::GetTemperature(int ordernb) {
  if (ordernb < 1 || ordernb > NFILES) return fAverageTemperature;
  const int i = CTIMEORDER[ordernb];
  if (DataType == AUTOCORRELATIONFCT && pAllDLSParams) return pAllDLSParams[i].Temperature;
  if (IsTimelessKind(ExperimentType) || !pAllParams) return fAverageTemperature;
  return pAllParams[i].Temperature;
}

double CExperiment::GetTime(int ordernb) {
  if (ordernb < 1 || ordernb > NFILES) return 0;
  const int i = CTIMEORDER[ordernb];
  if (DataType == AUTOCORRELATIONFCT && pAllDLSParams) return pAllDLSParams[i].ElapsedSeconds;
  if (IsTimelessKind(ExperimentType) || !pAllParams) return 0;
  return pAllParams[i].ElapsedSeconds;
}
