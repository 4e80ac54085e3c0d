// Synthetic light-scattering curves: the template's lag times keep, the model's field
// correlation g1 plus Gaussian noise becomes the data, written as correlation files.
// The files hold g2 - 1 = g1 |g1| under "A", the letter of g2 - 1, so that they reload as the
// g1 in memory (a written (g1)² + 1 would reload as √1.25 for 0.5); curves whose files share an
// extension get distinct names, so that none replaces another; the experiment names the files
// written and is "not saved"; no data file of a loaded experiment is written over.
#include <cmath>
#include <string>
#include <vector>

#include "experiment/dls_file.h"
#include "experiment/experiment.h"
#include "experiment/synthetic_output.h"
#include "explorer/synthetic_model.h"
#include "model/state.h"
#include "numeric/random.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "platform/app_window.h"

using namespace synthetic_output;

namespace {
// Poise (the files) per unit of the buffer viscosity.
constexpr float kPoisePerViscosityUnit = 10.0f;
}  // namespace

void CExperiment::GenerateDLSData(platform::AppWindow* pTWindow, bool, float no, const char* OutputFileName) {
  bAutoVaryConc = false;
  blocalFitTimeIndepNoise = blocalFitRINoise = blocalAutoVaryBaseline = false;
  if (ExperimentType != DLS || !pAllDLSParams || NFILES < 1) {
    platform::MessageBox("incompatible DLS data as template", "ERROR", platform::Buttons::Ok,
                         platform::Icon::None, pTWindow);
    return;
  }

  // File names: the chosen name with each curve's extension, numbered where extensions repeat.
  const std::string folder = OutputFolder(OutputFileName);
  const PathParts out = SplitPath(OutputFileName ? OutputFileName : "");
  std::vector<std::string> names, paths;
  for (int i = 1; i <= NFILES; ++i) {
    const std::string ext = SplitPath(ppDataFileNames[i]).ext;
    std::string name = out.name + ext;
    for (const std::string& earlier : names)
      if (earlier == name) name = out.name + "_" + std::to_string(i) + ext;
    names.push_back(name);
    paths.push_back(folder + name);
  }
  if (!MayWrite(*this, paths, pTWindow)) return;

  for (int i = 1; i <= NFILES; ++i)
    for (int j = 1; j <= NDAT[i]; ++j) {
      ppARes[i][j] = no > 0 ? gausdev(no) : 0.0f;
      ppAFit[i][j] = 0;
      ppAFittmp[i][j] = 0;
    }
  EvaluateSyntheticModel(*this, pTWindow);
  for (int i = 1; i <= NFILES; ++i)
    for (int j = 1; j <= NDAT[i]; ++j) ppAData[i][j] = ppAFit[i][j] + ppARes[i][j];
  MakeCommonData();
  if (FitLeftLim != 0) SetFitLeftLimIndices();
  if (FitRightLim != 0) SetFitRightLimIndices();

  pAllDLSParams[1].Temperature = fAverageTemperature;
  pAllDLSParams[1].SolventViscosity = kPoisePerViscosityUnit * fBufferViscosity;
  for (int i = 1; i <= NFILES; ++i) {
    std::vector<float> g2(static_cast<size_t>(NDAT[i]) + 1);
    for (int j = 1; j <= NDAT[i]; ++j) g2[static_cast<size_t>(j)] = ppAData[i][j] * std::fabs(ppAData[i][j]);
    SaveCurveInDLSFormat(paths[static_cast<size_t>(i - 1)].c_str(), NDAT[i], ppRData[i], g2.data(),
                         nullptr, &pAllDLSParams[i]);
    std::snprintf(ppDataFileNames[i], experiment_storage::kFileNameChars, "%s",
                  names[static_cast<size_t>(i - 1)].c_str());
  }
  RecordWrittenFiles(*this, folder, names);
  UpdateDataMF(true);
  if (pTWindow) pTWindow->ExPaint();
}
