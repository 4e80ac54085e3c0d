// Command 582: one parameter's confidence interval (projection search of the fit engine) at
// every configuration of a titration series, with the same floating parameters and search
// settings as chosen on the first configuration.
// Display names with "/" or "\" give "_" in file names; a configuration that cannot be read ends
// the series with the results so far.
#include "itcanalysis/serial_analysis.h"

#include <cmath>
#include <cstdio>

#include "config/config_paths.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "fit/confidence_search.h"
#include "fit/constrained_parameters.h"
#include "fit/float_store.h"
#include "fit/state.h"
#include "itcanalysis/series_list.h"
#include "itc/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

// Runs the confidence interval search of one parameter over every configuration of a series. The
// first configuration serves to choose the floating parameters, the constrained parameter, the
// level and the search range; the loop then reads each configuration, restores that choice,
// simulates, searches and writes a report. Each finished configuration also adds a row to the
// shared results table, from which the results file and the map are redrawn. The series itself
// lives in globals filled by the list functions, so a series must be chosen before anything else
// runs.
constexpr const char* kSerialSearchCaption = "Confidence Search";
// Stands in the results table for a limit the search did not find, as -1e10 or 1e10, so that every
// row still has two numbers and an open interval gives a very large width.
constexpr float kLimitNotFound = 1e10f;

void SerialBox(platform::AppWindow* pWind, const std::string& text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, pWind);
}

// Silences the read and then puts back the previous setting, not plain false, so that a caller
// which had silenced it already keeps its state. A configuration becomes current only after a
// successful read.
bool ReadAndMakeCurrent(platform::AppWindow* pWind, const std::string& path) {
  bool& silenced = bAddExperimentSILENCED;
  const bool before = silenced;
  silenced = true;
  const bool read = Commands(pWind)->ReadConfigFromFile(path.c_str());
  silenced = before;
  if (read) Commands(pWind)->MakeConfigCurrent(path);
  return read;
}

// The series to analyse: the list in memory, or one the user opens; false ends the command.
bool ChooseSeries(platform::AppWindow* pWind) {
  // A list built in memory carries no result count of its own: the map needs nMaxResults for its
  // number of points and the extremes for its axes.
  if (nConfigFileNames > 0) {
    nMaxResults = nConfigFileNames;
    ComputeSeriesExtremes();
    return true;
  }
  platform::FileDialogSpec spec;
  spec.title = "enter table of config series names";
  spec.initialName = "confignamelist.dat";
  spec.filters = {{"series list (*.dat)", "*.dat"}, {"All Files (*.*)", "*.*"}};
  std::vector<std::string> files;
  if (!platform::OpenFilesDialog(spec, files, pWind) || files.empty()) return false;
  float kind = 2;
  // The kind must be set before the list is loaded, because it decides whether simparam2.dat is
  // read. An answer other than 1 or 2 ends the command.
  if (!GetCount(pWind, &kind, 2, true, "1-dim or 2-dim?", "serial analysis")) return false;
  if (kind == 1)
    SetSeriesKind(1);
  else if (kind == 2)
    SetSeriesKind(2);
  else
    return false;
  return PopulateConfigNames(files[0]) > 0;
}

}  // namespace

// With b = 5 a "log10(K" name gives 3 to 7 in steps of 0.01. For other names the step takes the
// sign of b (b = -10 gives -0.1) and is 0 for b = 0; the command handles both cases after its
// prompts.
SerialSearchRange DefaultSerialSearchRange(const std::string& name, float b) {
  if (name.find("log10(K") != std::string::npos) return {b + 2, b - 2, 0.01f};
  return {b, b, 0.01f * b};
}

// Takes the level from REPORTP1, so 0.95 prints as 95.0%. An interrupted search reports the best
// fit only, since its limits are not final.
std::string SerialConfigurationReport(float best, bool interrupted, bool lowerFound, float lower,
                                      bool upperFound, float upper) {
  char line[160];
  std::string text;
  std::snprintf(line, sizeof line, "best-fit: %f\n", double(best));
  text = line;
  const double level = 100.0 * REPORTP1;
  if (interrupted) {
    std::snprintf(line, sizeof line, "%.1f%% level confidence interval search interrupted\n",
                  level);
    return text + line;
  }
  std::snprintf(line, sizeof line, "%.1f%% level confidence interval:\n", level);
  text += line;
  if (lowerFound) {
    std::snprintf(line, sizeof line, "%e\n", double(lower));
    text += line;
  } else {
    text += "lower limit not found\n";
  }
  if (upperFound) {
    std::snprintf(line, sizeof line, "%e\n", double(upper));
    text += line;
  } else {
    text += "upper limit not found\n";
  }
  return text;
}

void SerialAnalysisSimulatedITCConfigsCommand(platform::AppWindow* w) {
  if (!ChooseSeries(w)) return;
  if (!ReadAndMakeCurrent(w, ppConfigFileNames[1])) {
    SerialBox(w, "could not open " + ppConfigFileNames[1], "ERROR");
    return;
  }
  Commands(w)->CmSimulate();
  Commands(w)->CmFitParams();

  // Cleared before the series starts, since this flag is read after each search to tell an
  // interrupted one from a finished one.
  bSTOPSUBDIMSEARCH = false;
  // Raised only around the parameter choice and lowered on both ways out.
  bSearchConfidenceInterval = true;
  if (!GetConstrainedParameters(w)) {
    bSearchConfidenceInterval = false;
    return;
  }
  bSearchConfidenceInterval = false;
  if (nConstrainedParameters != 1) {
    CleanupConstrainedParameters();
    SerialBox(w, "sorry, only 1-dimensional confidence intervals are implemented",
              kSerialSearchCaption);
    return;
  }
  // One element more than the parameters, for indices from 1.
  pCurrentBestFitParameterStore.assign(static_cast<size_t>(nStartingParameters) + 1, 0.0f);
  pCurrentTESTFitParameterStore.assign(static_cast<size_t>(nStartingParameters) + 1, 0.0f);
  // For the exits between here and the loop: the constrained parameter is given up and screen
  // refresh comes back on.
  auto abandon = [&] {
    CleanupConstrainedParameters();
    bDontRefreshScreen2 = false;
  };
  // The prompt works on a copy, so a cancel leaves the global level as it was.
  float level = REPORTP1;
  if (!GetFloat(w, &level, REPORTP1, true, "please enter P (or factor if > 1)", kSerialSearchCaption))
    return abandon();
  REPORTP1 = level;
  REPORTNPARS = static_cast<float>(nStartingParameters);
  REPORTNPOINTS = static_cast<float>(CExperiment::nglobres);

  const std::string name = ppConstrainedParameterNames[1];
  const float b = pConstrainedParameterStore[1];
  const SerialSearchRange defaults = DefaultSerialSearchRange(name, b);
  float maximum = defaults.maximum, minimum = defaults.minimum, step = defaults.step;
  bDontRefreshScreen2 = true;
  char prompt[512];
  std::snprintf(prompt, sizeof prompt, "search step-size: (best-fit %s=%.4f)", name.c_str(),
                double(b));
  // The first cancelled prompt skips the ones after it.
  bool cancelled =
      !GetFloat(w, &maximum, maximum, true, "please enter maximum value for search",
                kSerialSearchCaption) ||
      !GetFloat(w, &minimum, minimum, true, "please enter minimum value for search",
                kSerialSearchCaption) ||
      !GetFloat(w, &step, defaults.step, true, prompt, kSerialSearchCaption);
  // A step of 0 would never advance. It is asked for once more, and a second 0 counts as a cancel;
  // accepting the defaults with b = 0 leads here.
  if (!cancelled && step == 0) {
    step = defaults.step;
    cancelled = !GetFloat(w, &step, defaults.step, true, prompt, kSerialSearchCaption) || step == 0;
  }
  if (!cancelled && LimitSearchStep(maximum, minimum, &step)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "# of steps between min and max could exceed %d - reducing stepsize to %f",
                  NMAXSEARCHTRIALS, double(step));
    SerialBox(w, text, kSerialSearchCaption);
  }
  // Brings the range into ascending order with a positive step: maximum 3, minimum 7 and step -0.1
  // become 3 to 7 by 0.1.
  if (maximum < minimum) std::swap(maximum, minimum);
  step = std::fabs(step);
  if (cancelled) return abandon();
  bAUTOCONSTRAINEDFITWITHSIMPLEX =
      platform::MessageBox("add Simplex before Marquardt-Levenberg at each step?", kSerialSearchCaption,
                           platform::Buttons::YesNo, platform::Icon::None,
                           w) == platform::Answer::Yes;
  if (bAUTOCONSTRAINEDFITWITHSIMPLEX)
    bAUTOCONSTRAINEDFITALTERNATE =
        platform::MessageBox("alternate Simplex and Marquardt-Levenberg until converged?",
                             "Error Surface Projection", platform::Buttons::YesNo,
                             platform::Icon::None, w) == platform::Answer::Yes;

  // The reset comes first because the plot takes its title from the parameter name stored here and
  // its starting values from the empty table.
  ResetConfigResults(name.c_str());
  SetupSerialAnalyisPlot(w);
  // A search set in SerialSearch takes the place of the fit engine's own.
  const SerialConfidenceSearch search = SerialSearch ? SerialSearch : SearchConfidenceInterval;
  for (int i = 1; i <= nConfigFileNames; ++i) {
    const std::string config = ppConfigFileNames[static_cast<size_t>(i)];
    if (!ReadAndMakeCurrent(w, config)) {
      SerialBox(w, "could not open " + config, "ERROR");
      break;
    }
    // Repeated after every read, so that all configurations are fitted with the floating
    // parameters chosen on the first.
    RestoreWhatToFloat();
    Commands(w)->CmSimulate();
    float best = pConstrainedParameterStore.size() > 1 ? pConstrainedParameterStore[1] : 0.0f;
    float upper = 0, lower = 0;
    bool upperFound = false, lowerFound = false;
    bDontRefreshScreen2 = false;
    platform::SetCursor(platform::CursorShape::Wait);
    // The range is passed by address and lives outside the loop, so a change made to it by the
    // search carries over to the next configuration.
    search(w, step, &maximum, &minimum, &best, &upper, &upperFound, &lower, &lowerFound);
    platform::SetCursor(platform::CursorShape::Arrow);
    bDontRefreshScreen2 = true;
    // Only the numbers are replaced; the found flags still go to the report, which prints "not
    // found" instead of 1e10.
    if (!lowerFound) lower = -kLimitNotFound;
    if (!upperFound) upper = kLimitNotFound;
    // This report lies in the configuration's own folder, the results file of the same name one
    // folder higher.
    const std::string file = FolderOf(config) + ParameterFileName(name) + ".dat";
    const float fitted =
        pConstrainedParameterStore.size() > 1 ? pConstrainedParameterStore[1] : best;
    const bool interrupted = bSTOPSUBDIMSEARCH;
    if (!platform::WriteFileAtomically(file, SerialConfigurationReport(fitted, interrupted,
                                                                       lowerFound, lower,
                                                                       upperFound, upper))) {
      SerialBox(w, "could not open " + file, "ERROR");
      break;
    }
    // The report of an interrupted search is kept, but it adds no row to the table and ends the
    // series.
    if (interrupted) break;
    // The row must be in the table before the next two calls, which write and draw the whole
    // table.
    AddConfigResult(lower, upper);
    WriteResultsToFile(config, name);
    UpdateSerialAnalysisPlot(w);
  }
  // Reached after a break as well, so the screen refresh always comes back.
  bDontRefreshScreen2 = false;
}
