// Synthetic velocity and equilibrium experiments: the template keeps its cell, buffer and model
// settings; its scans become the current model's signal (ppAFit) plus Gaussian noise (ppARes),
// ppAData their sum, written as scan files that load like measured scans.
// Times of velocity scans: ω²t = 4π² rpm² t / 3600 at full speed; with a linear acceleration of
// a rpm/s up to the speed after t_acc = rpm / a, the integral over the ramp is one third of the
// full-speed value over t_acc.
// The experiment names the files written and is "not saved": keeping its template's experiment
// file with the data-file list "generated", saving all experiments would replace the user's
// file. No file of a loaded experiment is written over; a radial step too small to advance the
// radius generates nothing (the count would never end).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "distribution/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "experiment/set_tables.h"
#include "experiment/synthetic_output.h"
#include "explorer/synthetic_model.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/random.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "platform/app_window.h"
#include "shell/state.h"
#include "experiment/scan_writers.h"

using namespace experiment_storage;
using namespace synthetic_output;

namespace {

constexpr long double kFourPiSquared = 39.478417604357432L;
constexpr double kSyntheticEquilibriumTime = 100000;         // s
constexpr float kSyntheticWavelength = 100;                  // nm
constexpr int kMaxRadii = 10000000;

// The radii from the meniscus in steps of dens up to the bottom (step counted in single
// precision); empty when the step does not advance the radius.
std::vector<float> Radii(float meniscus, float bottom, float dens) {
  int n = 0;
  for (float r = meniscus; r <= bottom; ++n) {
    const float next = r + dens;
    if (!(next > r) || n >= kMaxRadii) return {};
    r = next;
  }
  std::vector<float> radii(static_cast<size_t>(n) + 1);
  for (int j = 1; j <= n; ++j) radii[static_cast<size_t>(j)] = meniscus + static_cast<float>(j - 1) * dens;
  return radii;
}

XLAPARAMETER SyntheticHeader(const CExperiment& x, float rpm, int points) {
  XLAPARAMETER h{};
  std::snprintf(h.commentline, sizeof h.commentline, "synthetic");
  h.ScanType = 'R';
  h.cell = 1;
  h.Temperature = x.fAverageTemperature;
  h.Omega = rpm;
  h.Wavelength = kSyntheticWavelength;
  h.nAverages = 1;
  h.Meniscus = x.Meniscus;
  h.nPoints = points;
  return h;
}

// Releases the data of the template, keeping its local concentration tables.
void ReleaseTemplateData(CExperiment& x) {
  float** local = x.ppMultiLocalConcentrations;
  float** extra = x.ppMultiLocalExtraConcs;
  float* ratios = x.ABCMolarRatios;
  x.ppMultiLocalConcentrations = x.ppMultiLocalExtraConcs = nullptr;
  x.ABCMolarRatios = nullptr;
  x.FreeIniData();
  x.FreeData();
  x.ppMultiLocalConcentrations = local;
  x.ppMultiLocalExtraConcs = extra;
  x.ABCMolarRatios = ratios;
}

// Scans 1 .. nsets on the radii, with zero data and reference, under the headers made by
// header(i).
void MakeScans(CExperiment& x, int nsets, const std::vector<float>& radii,
               const std::vector<std::string>& names,
               const std::function<XLAPARAMETER(int)>& header) {
  const int n = static_cast<int>(radii.size()) - 1;
  AllocateSetTables(x, nsets);
  for (int i = 1; i <= nsets; ++i) {
    x.ppDataFileNames[i] = new char[kFileNameChars]();
    std::snprintf(x.ppDataFileNames[i], kFileNameChars, "%s", names[static_cast<size_t>(i - 1)].c_str());
    x.NDAT[i] = n;
    x.ppRData[i] = vector(1, n);
    std::copy(radii.begin() + 1, radii.end(), x.ppRData[i] + 1);
    x.ppAData[i] = vector(1, n);
    x.ppADataRef[i] = vector(1, n);
    std::fill(x.ppAData[i] + 1, x.ppAData[i] + n + 1, 0.0f);
    std::fill(x.ppADataRef[i] + 1, x.ppADataRef[i] + n + 1, 0.0f);
    x.pAllParams[i] = header(i);
    x.CTIMEORDER[i] = i;
    FinishSetRows(x, i, true);
  }
}

void FillNoise(CExperiment& x, float no) {
  for (int i = 1; i <= x.NFILES; ++i)
    for (int j = 1; j <= x.NDAT[i]; ++j) {
      x.ppARes[i][j] = no > 0 ? gausdev(no) : 0.0f;
      x.ppAFit[i][j] = 0;
      x.ppAFittmp[i][j] = 0;
    }
}

void SetWholeScanLimits(CExperiment& x) {
  x.FitLeftLim = x.Meniscus;
  // The bottom, or the last radius of the scans where they end before it (the radii step from
  // the meniscus by the interval): a limit beyond the data would read as a scan cut short.
  x.FitRightLim = x.Bottom;
  for (int i = 1; i <= x.NFILES; ++i)
    if (x.NDAT[i] >= 1) x.FitRightLim = std::min(x.FitRightLim, x.ppRData[i][x.NDAT[i]]);
  for (int i = 1; i <= x.NFILES; ++i) {
    x.pFitLeftLimInd[i] = x.pStretchFitLeftLimInd[i] = x.iVelBoundMin[i] = 1;
    x.pFitRightLimInd[i] = x.pStretchFitRightLimInd[i] = x.iVelBoundMax[i] = x.NDAT[i];
  }
}

void StartGeneration(CExperiment& x) {
  x.bExperimentalInitial = false;
  x.bConstantInitial = true;
  bAutoVaryConc = false;
  x.blocalFitTimeIndepNoise = x.blocalFitRINoise = x.blocalAutoVaryBaseline = false;
}

}  // namespace

void synthetic_output::EvaluateSyntheticModel(CExperiment& x, platform::AppWindow* window) {
  x.xBaseline = 0;
  bSimulationOutput = true;
  if (!bContinuous) {
    const bool plain = NoAlgebOpt;
    NoAlgebOpt = true;
    x.RunSedimentation(window);
    NoAlgebOpt = plain;
    return;
  }
  bGenerateContiSed = true;
  const std::string path = TEMPPATH + "results.2ddat";
  platform::MessageBox("put synthetic distribution in " + path, "ATTENTION");
  RunGlobalDiscreteDistribution(window);
  bGenerateContiSed = false;
}

namespace {

// Data = model + noise, the scans in time order, the grid and limits, the files, the display.
void FinishScans(CExperiment& x, platform::AppWindow* window, EXPERIMENTTYPE type, float no,
                 const std::string& folder) {
  for (int i = 1; i <= x.NFILES; ++i)
    for (int j = 1; j <= x.NDAT[i]; ++j) x.ppAData[i][j] = x.ppAFit[i][j] + x.ppARes[i][j];
  x.ExperimentType = type;
  x.DataType = ABSORBANCE;

  int k = 1;
  while (k < x.NFILES) {
    if (x.pAllParams[x.CTIMEORDER[k]].ElapsedSeconds <= x.pAllParams[x.CTIMEORDER[k + 1]].ElapsedSeconds) {
      ++k;
    } else {
      std::swap(x.CTIMEORDER[k], x.CTIMEORDER[k + 1]);
      if (k > 1) --k;
    }
  }
  x.MakeCommonData();
  if (x.FitLeftLim != 0) x.SetFitLeftLimIndices();
  if (x.FitRightLim != 0) x.SetFitRightLimIndices();
  x.AllocateLammSimData();

  std::vector<std::string> names;
  for (int i = 1; i <= x.NFILES; ++i) {
    names.emplace_back(x.ppDataFileNames[i]);
    SaveCurveInXLAFormat((folder + names.back()).c_str(), x.NDAT[i], x.ppRData[i], x.ppAData[i],
                         nullptr, nullptr, true, &x.pAllParams[i]);
  }
  RecordWrittenFiles(x, folder, names);

  std::string status;
  if (no > 0) {
    x.CalculateLocalSSR();
    char text[80];
    std::snprintf(text, sizeof text, "mean dev = %f  ", x.locrmsd);
    status = text;
  }
  x.bPaintFit = false;
  x.MakePlot();
  x.UpdateDataMF(true);
  if (window) window->ExPaint();
  if (!status.empty()) DrawStatus(window, status);
}

}  // namespace

void CExperiment::GenerateSedVelData(platform::AppWindow* pTWindow, bool forgivendata, float dens, float ome,
                                     float no, float ti, float toffset, int nfil, float omaccel,
                                     const char* OutputFileName) {
  StartGeneration(*this);
  if (dens == 0 || Meniscus > Bottom || nfil < 1) return;
  const std::string folder = OutputFolder(OutputFileName);
  std::vector<std::string> names, paths;
  for (int i = 1; i <= nfil; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%05d.r00", i);
    names.emplace_back(name);
    paths.push_back(folder + name);
  }
  if (!MayWrite(*this, paths, pTWindow)) return;

  if (!forgivendata || NFILES < 1) {
    const std::vector<float> radii = Radii(Meniscus, Bottom, dens);
    if (radii.size() < 2) return;
    const int n = static_cast<int>(radii.size()) - 1;
    if (NFILES > 0) ReleaseTemplateData(*this);

    // Initial scan: the loading concentration of the first component present.
    float loading = 0;
    for (int c = 1; c <= NMAXCOMPONENTS; ++c)
      if (piComponentExist[c]) {
        loading = pfConcentration[c];
        break;
      }
    FreeIniData();
    NDATIni = n;
    pIniScanR = vector(1, n);
    pIniScanA = vector(1, n);
    pIniScanARef = vector(1, n);
    for (int j = 1; j <= n; ++j) {
      pIniScanR[j] = radii[static_cast<size_t>(j)];
      pIniScanA[j] = loading;
      pIniScanARef[j] = 0;
    }
    IniParam = XLAPARAMETER{};
    std::snprintf(IniParam.commentline, sizeof IniParam.commentline, "synthetic");
    IniParam.Omega = ome;
    IniParam.Wavelength = kSyntheticWavelength;
    IniParam.nAverages = 1;
    IniParam.Meniscus = Meniscus;
    IniParam.nPoints = n;

    MakeScans(*this, nfil, radii, names, [&](int i) {
      XLAPARAMETER h = SyntheticHeader(*this, ome, n);
      const double t = toffset == 0 ? static_cast<double>(i) * ti
                                    : static_cast<double>(i - 1) * ti + toffset;
      h.ElapsedSeconds = h.RealTime = t;
      const long double full = kFourPiSquared * static_cast<long double>(ome) * ome * t / kSecondsPerHour;
      h.OmegaSquareT = static_cast<double>(full);
      if (omaccel > 0) {
        h.Accelerationdwdt = omaccel;
        double tacc = static_cast<double>(ome) / omaccel;
        if (t < tacc) {
          tacc = t;
          const double reached = static_cast<double>(omaccel) * t;
          h.Omega = static_cast<float>(reached);
          h.OmegaSquareT = static_cast<double>(kFourPiSquared * reached * reached * t /
                                               (3 * kSecondsPerHour));
          h.AccelerationTime = reached / omaccel;
        } else {
          h.AccelerationTime = tacc;
          h.OmegaSquareT = static_cast<double>((t - tacc) / t * full +
                                               kFourPiSquared * static_cast<long double>(ome) * ome *
                                                   tacc / (3 * kSecondsPerHour));
        }
      }
      return h;
    });
  } else {
    for (int i = 1; i <= NFILES; ++i) {
      std::snprintf(ppDataFileNames[i], kFileNameChars, "%s", names[static_cast<size_t>(i - 1)].c_str());
    }
  }
  FillNoise(*this, no);
  SetWholeScanLimits(*this);

  const bool ramp = bRampOmega, fromWWT = bTimesFromWWT;
  bRampOmega = omaccel >= 0;
  bTimesFromWWT = !bRampOmega;
  EvaluateSyntheticModel(*this, pTWindow);
  bRampOmega = ramp;
  bTimesFromWWT = fromWWT;
  if (bTimesFromWWT) {
    for (int i = 1; i <= NFILES; ++i) {
      const float omega = static_cast<float>(kRpmToRadPerSec * pAllParams[i].Omega);
      pAllParams[i].ElapsedSeconds = pAllParams[i].OmegaSquareT / static_cast<double>(omega * omega);
    }
  }
  FinishScans(*this, pTWindow, SEDVELOCITY, no, folder);
}

void CExperiment::GenerateSedEqData(platform::AppWindow* pTWindow, bool forgivendata, float dens, float ome,
                                    float no, const char* OutputFileName) {
  StartGeneration(*this);
  const std::string folder = OutputFolder(OutputFileName);
  const PathParts out = SplitPath(OutputFileName ? OutputFileName : "");
  std::vector<std::string> names, paths;
  if (!forgivendata) {
    if (dens == 0 || Meniscus > Bottom) return;
    names.push_back(out.name + (out.ext.empty() ? std::string(".r00") : out.ext));
  } else {
    if (NFILES < 1) return;
    for (int i = 1; i <= NFILES; ++i) names.push_back(out.name + ".R" + std::to_string(i));
  }
  for (const std::string& name : names) paths.push_back(folder + name);
  if (!MayWrite(*this, paths, pTWindow)) return;

  if (!forgivendata) {
    const std::vector<float> radii = Radii(Meniscus, Bottom, dens);
    if (radii.size() < 2) return;
    const int n = static_cast<int>(radii.size()) - 1;
    if (NFILES > 0) ReleaseTemplateData(*this);
    MakeScans(*this, 1, radii, names, [&](int) {
      XLAPARAMETER h = SyntheticHeader(*this, ome, n);
      h.ElapsedSeconds = h.RealTime = kSyntheticEquilibriumTime;
      const float w = 2.0f * _PI_ / 60.0f;
      h.OmegaSquareT = static_cast<double>(w) * w * ome * ome * kSyntheticEquilibriumTime;
      return h;
    });
  } else {
    for (int i = 1; i <= NFILES; ++i)
      std::snprintf(ppDataFileNames[i], kFileNameChars, "%s", names[static_cast<size_t>(i - 1)].c_str());
  }
  FillNoise(*this, no);
  SetWholeScanLimits(*this);
  EvaluateSyntheticModel(*this, pTWindow);
  FitLeftLim = Meniscus;
  FitRightLim = Bottom;
  FinishScans(*this, pTWindow, SEDEQUILIBRIUM, no, folder);
}
