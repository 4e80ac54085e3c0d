// Subtraction of a reference titration from a sample titration of the same injection schedule
// (command 598): the corrected heats, with their confidence limits added in quadrature, become
// a new integrated-heat file beside the sample's ("_corr"), its confidence-limit companion and a
// new experiment file, which replaces sample and reference in the set.
// Rules of the subtraction, with their reasons:
// - The same experiment as sample and reference is refused (its heats would be 0, and the two
//   removals would take a third experiment).
// - The corrected titration is computed beside the sample: the sample changes in memory only
//   while its files are written, and returns to what it was when a file cannot be written; the
//   set changes only after the data file, its companion and the experiment file are written.
// - The corrected table keeps each injection's heat in the DH column and marks the injections
//   the fit leaves out, so that reading it back keeps them out (written unmarked with DH 0,
//   they would become data points of zero heat).
#include "itcanalysis/reference_subtraction.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/files.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "platform/app_window.h"

namespace {

constexpr const char* kCaption = "SUBTRACT ITC REFERENCE";
constexpr const char* kCompanionExtension = "error-dat";
constexpr const char* kCorrected = "_corr";

// A loaded titration with its data in the slot.
bool IsTitration(int slot) {
  if (slot < 1 || slot > iMaxExp || !ppAllExperiments || !ppAllExperiments[slot]) return false;
  const CExperiment& x = *ppAllExperiments[slot];
  return x.ExperimentType == ITC && x.NFILES >= 1 && x.NDAT && x.ppAData && x.ppAData[1] &&
         x.ppAFit && x.ppAFit[1] && x.ITCinjvol && x.ppDataFileNames && x.ppDataFileNames[1];
}

int TitrationCount() {
  int n = 0;
  for (int i = 1; i <= iMaxExp; ++i) n += IsTitration(i) ? 1 : 0;
  return n;
}

// The slot the user names at a prompt: the whole part of the number entered; 0 when cancelled
// or when it names no loaded titration.
int AskSlot(platform::AppWindow* w, const char* prompt) {
  float value = 0;
  if (!GetFloat(w, &value, 0, true, prompt, kCaption)) return 0;
  const double whole = std::floor(static_cast<double>(value));
  if (!(whole >= 1 && whole <= iMaxExp)) return 0;
  const int slot = static_cast<int>(whole);
  return IsTitration(slot) ? slot : 0;
}

// The first mismatch of the injection schedules, or null.
const char* ScheduleMismatch(const CExperiment& s, const CExperiment& r) {
  if (s.NDAT[1] != r.NDAT[1]) return "error: # of injections must be equal";
  if (s.ITCcellvolume != r.ITCcellvolume) return "error: cell volume must be equal";
  for (int i = 1; i <= s.NDAT[1]; ++i)
    if (s.ITCinjvol[i] != r.ITCinjvol[i]) return "error: injection schedule must be same";
  return nullptr;
}

// The folder of a data-file locator: the text between its first two quote marks.
std::string LocatorFolder(const char* locator) {
  const std::string s = locator ? locator : "";
  const size_t open = s.find('"');
  const size_t close = open == std::string::npos ? open : s.find('"', open + 1);
  return close == std::string::npos ? std::string() : s.substr(open + 1, close - open - 1);
}

bool HasLimits(const CExperiment& x) {
  return x.ppADataConfidenceLimitUp && x.ppADataConfidenceLimitDown &&
         x.ppADataConfidenceLimitUp[1] && x.ppADataConfidenceLimitDown[1];
}

// The corrected titration: heats and confidence limits.
struct Corrected {
  std::vector<float> heat, up, down;  // 1-based
};

Corrected Subtract(const CExperiment& s, const CExperiment& r) {
  const int n = s.NDAT[1];
  Corrected c;
  c.heat.assign(static_cast<size_t>(n) + 1, 0.0f);
  const bool limits = HasLimits(s);
  if (limits) {
    c.up.assign(s.ppADataConfidenceLimitUp[1], s.ppADataConfidenceLimitUp[1] + n + 1);
    c.down.assign(s.ppADataConfidenceLimitDown[1], s.ppADataConfidenceLimitDown[1] + n + 1);
  }
  const bool quadrature = limits && HasLimits(r) && s.bWeightWithDataConfidenceLimit &&
                          r.bWeightWithDataConfidenceLimit;
  for (int i = 1; i <= n; ++i) {
    const double S = s.ppAData[1][i], R = r.ppAData[1][i];
    c.heat[i] = static_cast<float>(S - R);
    if (!quadrature) continue;
    const double SU = s.ppADataConfidenceLimitUp[1][i], SD = s.ppADataConfidenceLimitDown[1][i];
    const double RU = r.ppADataConfidenceLimitUp[1][i], RD = r.ppADataConfidenceLimitDown[1][i];
    c.up[i] = static_cast<float>((S - R) + std::hypot(SU - S, RU - R));
    c.down[i] = static_cast<float>((S - R) - std::hypot(SD - S, RD - R));
  }
  return c;
}

bool WriteCompanion(const std::string& path, const Corrected& c) {
  platform::SafeFile f(path);
  if (f) {
    for (size_t i = 1; i < c.up.size(); ++i)
      std::fprintf(f.get(), "%1.6f\t%1.6f\n", c.up[i], c.down[i]);
    if (f.Commit()) return true;
  }
  ErrorMessage("\n\aAttention: could not open " + path, 0);
  return false;
}

// The sample's fields that writing its corrected files changes, kept to be put back.
struct SampleFields {
  std::vector<float> fit;
  std::string dataName, locator, xpName;
  bool recalc = false;

  explicit SampleFields(const CExperiment& x)
      : fit(x.ppAFit[1], x.ppAFit[1] + x.NDAT[1] + 1),
        dataName(x.ppDataFileNames[1]),
        locator(x.LoadFilenamesString ? x.LoadFilenamesString : ""),
        xpName(x.ExperimentFileName ? x.ExperimentFileName : ""),
        recalc(x.bITCRecalcConcs) {}

  void Restore(CExperiment& x) const {
    std::copy(fit.begin(), fit.end(), x.ppAFit[1]);
    std::snprintf(x.ppDataFileNames[1], experiment_storage::kFileNameChars, "%s", dataName.c_str());
    if (x.LoadFilenamesString)
      std::snprintf(x.LoadFilenamesString, experiment_storage::kLoadNamesChars, "%s",
                    locator.c_str());
    if (x.ExperimentFileName)
      std::snprintf(x.ExperimentFileName, experiment_storage::kPathChars, "%s", xpName.c_str());
    x.bITCRecalcConcs = recalc;
  }
};

// Writes the corrected data file, its companion and the experiment file of the corrected
// titration; the path of the experiment file, or "" (the sample as it was) after a failure.
std::string WriteCorrectedTitration(platform::AppWindow* w, CExperiment& s, const Corrected& c) {
  const std::string folder = LocatorFolder(s.LoadFilenamesString);
  const PathParts data = SplitPath(JoinPath("", folder, s.ppDataFileNames[1], ""));
  const std::string corrName = data.name + kCorrected;
  const std::string dataPath = JoinPath(data.drive, data.dir, corrName, data.ext);
  const PathParts xp = SplitPath(s.ExperimentFileName ? s.ExperimentFileName : "");
  const std::string xpPath = JoinPath(xp.drive, xp.dir, xp.name + kCorrected, xp.ext);

  const SampleFields kept(s);
  // The stored concentrations and the experiment's own molar ratios go with the heats.
  std::copy(c.heat.begin() + 1, c.heat.end(), s.ppAFit[1] + 1);
  s.bITCRecalcConcs = false;
  bool ok = s.SaveITC(dataPath.c_str(), true);
  kept.Restore(s);
  if (ok && !c.up.empty())
    ok = WriteCompanion(JoinPath(data.drive, data.dir, corrName, kCompanionExtension), c);
  if (!ok) return std::string();

  std::snprintf(s.ppDataFileNames[1], experiment_storage::kFileNameChars, "%s",
                (corrName + data.ext).c_str());
  if (s.LoadFilenamesString)
    std::snprintf(s.LoadFilenamesString, experiment_storage::kLoadNamesChars, "\"%s\" \"\"%s\"",
                  folder.c_str(), s.ppDataFileNames[1]);
  ok = s.SaveExperiment(w, xpPath.c_str());
  kept.Restore(s);
  return ok ? xpPath : std::string();
}

}  // namespace

void SubtractRefITCCommand(platform::AppWindow* w) {
  if (platform::MessageBox(
          "You need to have both sample and reference titration loaded as regular xps - proceed?",
          kCaption, platform::Buttons::YesNo, platform::Icon::Question, w) !=
      platform::Answer::Yes)
    return;
  if (!bXpContainITC || TitrationCount() < 2) return;
  const int sample = AskSlot(w, "which one is sample?(#)");
  if (sample == 0) return;
  const int reference = AskSlot(w, "which one is reference?(#)");
  if (reference == 0) return;
  if (sample == reference) {
    ErrorMessage("error: sample and reference must be two different experiments", 0);
    return;
  }
  CExperiment& s = *ppAllExperiments[sample];
  const CExperiment& r = *ppAllExperiments[reference];
  if (const char* mismatch = ScheduleMismatch(s, r)) {
    ErrorMessage(mismatch, 0);
    return;
  }
  const std::string xpPath = WriteCorrectedTitration(w, s, Subtract(s, r));
  if (xpPath.empty()) return;
  RemoveExperiment(w, sample);
  RemoveExperiment(w, reference > sample ? reference - 1 : reference);
  AddExperiment(w, xpPath.c_str());
}
