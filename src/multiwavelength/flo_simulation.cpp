// Simulation mode of a fluorescence set.
//
// The experiment's normal equations are marked for a full rebuild, since its data changed under
// them; before files of the chosen folder are replaced the user is asked once "overwrite existing
// files?" (No writes nothing); every file goes through the scan writer, which writes a temporary
// file and renames it into place.
#include "multiwavelength/flo_simulation.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "experiment/scan_writers.h"
#include "multiwavelength/mwl_set.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "numeric/random.h"
#include "platform/app_window.h"
#include "platform/services.h"

namespace {

constexpr const char* kCaption = "SIMULATE";
constexpr float kDefaultNoise = 2.0f;  // signal units
constexpr int kPathChars = 1000;       // 999 characters and the end

bool AskNumber(platform::AppWindow* window, float* value, float defaultValue, const char* prompt) {
  return window ? GetFloat(window, value, defaultValue, true, prompt, kCaption)
                : GetFloat(value, defaultValue, true, prompt, kCaption);
}

// The folder chosen in the save dialog ("" when cancelled), with its separator.
std::string AskFolder(platform::AppWindow* window) {
  std::string chosen;
  if (window) {
    char buffer[kPathChars] = {};
    if (!window->GetASavePath(buffer, kPathChars, "save generated data in", "")) return "";
    chosen = buffer;
  } else {
    platform::FileDialogSpec spec;
    spec.title = "save generated data in";
    if (!platform::SaveFileDialog(spec, chosen) || chosen.empty()) return "";
  }
  const std::filesystem::path folder = std::filesystem::path(chosen).parent_path();
  return folder.empty() ? std::string("./") : folder.string() + "/";
}

}  // namespace

void SimulateFloSet(CmwlXSet& set, CExperiment& e, platform::AppWindow* window) {
  const int scans = e.NFILES, points = e.nCommonGrid;
  if (!e.ppACommonGridAbs || !e.pCommonDataGrid || !e.pppAMCDLammFitData) return;
  for (int k = 1; k <= set.nMultiWLlistalloc; ++k) set.MultiWLpNormalEquationsSolution[k] = 0;
  for (int f = 1; f <= scans; ++f)
    for (int i = 1; i <= points; ++i) e.ppACommonGridAbs[f][i] = 0;
  float previous = 0;
  for (int a = 1; a <= MCDnactivedisc && a <= e.MCDLammFitnmws; ++a) {
    float c = previous;
    AskNumber(window, &c, previous, PrintfText("conc #%d:", a).c_str());
    previous = c;
    if (a <= set.nMultiWLlistalloc) set.MultiWLpNormalEquationsSolution[a] = c;
    float** unit = e.pppAMCDLammFitData[a];
    for (int f = 1; f <= scans; ++f)
      for (int i = 1; i <= points; ++i) e.ppACommonGridAbs[f][i] += c * unit[f][i];
  }
  // The data changed: the next analysis builds its normal equations afresh.
  e.MCDNormalEquationsNeedRecalc = true;
  float noise = kDefaultNoise;
  AskNumber(window, &noise, kDefaultNoise, "noise");
  if (noise > 0)
    for (int f = 1; f <= scans; ++f)
      for (int i = 1; i <= points; ++i) e.ppACommonGridAbs[f][i] += gausdev(noise);

  const std::string folder = AskFolder(window);
  if (folder.empty()) return;
  std::vector<std::string> names;
  bool exists = false;
  for (int f = 1; f <= scans; ++f) {
    names.push_back(PrintfText("%s%05d.F00", folder.c_str(), f));
    std::error_code ec;
    exists = exists || std::filesystem::exists(names.back(), ec);
  }
  if (exists && platform::MessageBox("overwrite existing files?", kCaption, platform::Buttons::YesNo,
                                     platform::Icon::Question, window) != platform::Answer::Yes)
    return;
  for (int f = 1; f <= scans; ++f) {
    e.pAllParams[f].ScanType = 'F';
    if (!SaveCurveInXLAFormat(names[static_cast<size_t>(f - 1)].c_str(), points, e.pCommonDataGrid,
                              e.ppACommonGridAbs[f], nullptr, nullptr, true, &e.pAllParams[f]))
      return;
  }
}
