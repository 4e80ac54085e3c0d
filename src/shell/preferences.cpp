// The preference file (one number per line, lines 0..10) with its reader and writers, and the
// option commands. The lines are a table: each names how it is written and how it is applied.
// A thread count above kMaxThreads (a map would otherwise start a thread per point) or below 1
// is refused at the prompt; from the file it is lowered to kMaxThreads. The file is written under
// the lock of the program folder, which several programs may share.
#include "shell/preferences.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "experiment/experiment.h"
#include "experiment/scan_state.h"
#include "experiment/state.h"
#include "experiment/timestamps.h"
#include "fit/chi_square.h"
#include "fit/constrained_parameters.h"
#include "fit/parameter_catalogue.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "numeric/decimal_text.h"
#include "numeric/fstatistics.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "numeric/sounds.h"
#include "numeric/state.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

constexpr const char* kSetPreference = "SET PREFERENCE";
constexpr const char* kReserved = "1";  // the reserved line 0

// Optimiser codes of line 3 and their menu items.
constexpr int kSimplex = 1, kAnnealing = 2, kMarquardt = 3;
constexpr int kSimplexItem = 959, kAnnealingItem = 958, kMarquardtItem = 818;

int CurrentOptimiser() {
  if (bSimAnnealMin) return kAnnealing;
  if (bMarquardLevenbergMin) return kMarquardt;
  return kSimplex;
}

void Check(int id, bool on) {
  if (pMainWindow) pMainWindow->CheckMenuItem(id, on);
}

// One line of the file: its value as WriteIniParams writes it, and how a read value applies.
struct PreferenceLine {
  int (*write)();
  void (*apply)(double v);
};

const PreferenceLine kLines[kPreferenceLines] = {
    /* 0 reserved */ {[] { return 1; }, [](double) {}},
    /* 1 threads */
    {[] { return bWITHMULTITHREAD ? iNUMBEROFTHREADS : 0; },
     [](double v) {
       bWITHMULTITHREAD = v > 0;
       // A count below one thread is raised to one, one above the most lowered to it.
       iNUMBEROFTHREADS = v > 0 ? std::clamp(TruncToInt(v), 1, kMaxThreads) : 1;
       iNUMBEROFLAMMTHREADS = iNUMBEROFTHREADS;
       Check(130, bWITHMULTITHREAD);
     }},
    /* 2 sounds */
    {[] { return bSwitchOnSounds ? 1 : 0; },
     [](double v) {
       bSwitchOnSounds = v > 0;
       Check(131, bSwitchOnSounds);
     }},
    /* 3 optimiser (applied by LoadIniParams, which also rewrites the file on a change) */
    {[] { return CurrentOptimiser(); }, [](double) {}},
    /* 4 concentration entry */
    {[] { return bAlwaysConcLinkButtonEntry ? 1 : 0; },
     [](double v) { bAlwaysConcLinkButtonEntry = v > 0; }},
    /* 5 every 4th IF scan */
    {[] { return bShowOnly3rdIFPoint ? 1 : 0; },
     [](double v) {
       bShowOnly3rdIFPoint = v > 0;
       Check(343, bShowOnly3rdIFPoint);
     }},
    /* 6 single smooth isotherm */
    {[] { return bSHOWISOTHERMSINGLEPRETTYCURVE ? 1 : 0; },
     [](double v) {
       bSHOWISOTHERMSINGLEPRETTYCURVE = v > 0;
       Check(498, bSHOWISOTHERMSINGLEPRETTYCURVE);
     }},
    /* 7 points of smooth curves */
    {[] { return NPRETTY; },
     [](double v) {
       if (v > 0) NPRETTY = std::clamp(FloorToInt(v), 1, kMaxPrettyPoints);
     }},
    /* 8 distance factor */
    {[] { return FloorToInt(PRETTYDIST); },
     [](double v) {
       if (v > 0) PRETTYDIST = std::max(1.0f, ToFloat(std::floor(v)));
     }},
    /* 9 F-statistics */
    {[] { return bAlternateFStatistics ? 1 : 0; },
     [](double v) {
       bAlternateFStatistics = v > 0;
       Check(591, bAlternateFStatistics);
     }},
    /* 10 time-stamp check */
    {[] { return TimestampPreferenceValue(bAlwaysCheckFileTimestamp, TIMESTAMPTHRESHOLD); },
     [](double v) {
       bAlwaysCheckFileTimestamp = v > 0;
       TIMESTAMPTHRESHOLD = v > 0 ? 1.0 + 0.00001 * v : 1.0 - 0.00001 * v;
       Check(600, bAlwaysCheckFileTimestamp);
     }},
};

// The leading number of each line, up to the first line that does not begin with one. A number
// too large for a double counts as none, so that no infinity is applied or written back.
bool ReadValues(std::vector<double>* values) {
  std::ifstream in(INIPARAMSFILE);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const char* p = line.c_str();
    double v = 0;
    if (!ScanDecimal(p, p + line.size(), &v) || !std::isfinite(v)) break;
    values->push_back(v);
  }
  return true;
}

// The lock of the folder that holds the preference file (the program folder), exclusive while
// it lives; the lock the configuration saves of that folder take, too.
class PreferenceFileLock {
 public:
  PreferenceFileLock() {
    const std::string folder = std::filesystem::path(INIPARAMSFILE).parent_path().string();
    if (!folder.empty()) lock_.emplace(folder, true);
  }

 private:
  std::optional<platform::FolderLock> lock_;
};

bool AskSaveAsDefault() {
  return platform::MessageBox("save as default setting?", kSetPreference, platform::Buttons::YesNo,
                              platform::Icon::Question, pMainWindow) == platform::Answer::Yes;
}

// The save question of a one-line preference, then the acknowledge sound.
void OfferToSave(int line, int value) {
  if (AskSaveAsDefault()) ChangeIniParams(line, value);
  PlaySoundAcknowledge();
}

bool AskYesNo(const char* text) {
  return platform::MessageBox(text, kSetPreference, platform::Buttons::YesNo,
                              platform::Icon::Question, pMainWindow) == platform::Answer::Yes;
}

void ReloadNotice() {
  platform::MessageBox("please reload data for this setting to take effect", kSetPreference,
                       platform::Buttons::Ok, platform::Icon::None, pMainWindow);
}

}  // namespace

bool LoadIniParams() {
  std::vector<double> v;
  if (!ReadValues(&v)) {
    bFirstTimeStartUp = true;
    return false;
  }
  bFirstTimeStartUp = false;
  if (static_cast<int>(v.size()) < kPreferenceLines) return false;
  bool optimiserChanged = false;
  for (int line = 1; line < kPreferenceLines; ++line) {
    if (line != 3) {
      kLines[line].apply(v[static_cast<size_t>(line)]);
      continue;
    }
    // Only the exact codes select an optimiser (compared before any conversion).
    if (v[3] != kSimplex && v[3] != kAnnealing && v[3] != kMarquardt) continue;
    const int code = static_cast<int>(v[3]);
    optimiserChanged = code != CurrentOptimiser();
    bSimAnnealMin = code == kAnnealing;
    bMarquardLevenbergMin = code == kMarquardt;
    Check(kSimplexItem, false);
    Check(kAnnealingItem, false);
    Check(kMarquardtItem, false);
    Check(code == kSimplex ? kSimplexItem : code == kAnnealing ? kAnnealingItem : kMarquardtItem,
          true);
  }
  if (optimiserChanged) {
    PlaySoundAcknowledge();
    WriteIniParams();
  }
  return true;
}

bool WriteIniParams() {
  PreferenceFileLock lock;
  platform::SafeFile f(INIPARAMSFILE);
  bool ok = static_cast<bool>(f);
  if (ok) {
    std::fprintf(f.get(), "%s\n", kReserved);
    for (int line = 1; line < kPreferenceLines; ++line)
      std::fprintf(f.get(), "%d\n", kLines[line].write());
    ok = f.Commit();
  }
  if (!ok) {
    char text[1200];
    std::snprintf(text, sizeof text, "could not write to disk in file %s \nPlease make write-accessible",
                  INIPARAMSFILE.c_str());
    platform::MessageBox(text, "ERROR", platform::Buttons::Ok, platform::Icon::Error, pMainWindow);
  }
  return ok;
}

bool ChangeIniParams(int line, int value) {
  // Read, changed and written under the program folder's lock: programs sharing the folder that
  // save a preference at the same moment each keep their change.
  PreferenceFileLock lock;
  std::vector<double> v;
  // A preference file the first start could not write (a read-only program folder), or one cut
  // short, has no line to change: the save fails, and says so.
  if (!ReadValues(&v) || static_cast<int>(v.size()) < kPreferenceLines) {
    ErrorMessage("the preference was not saved: " + INIPARAMSFILE +
                     " is missing or incomplete (is the program folder write-accessible?)",
                 0);
    return false;
  }
  if (line < 0 || static_cast<int>(v.size()) < line + 1) return false;
  v[static_cast<size_t>(line)] = value;
  platform::SafeFile f(INIPARAMSFILE);
  bool ok = static_cast<bool>(f);
  if (ok) {
    for (double x : v) std::fprintf(f.get(), "%f\n", x);
    ok = f.Commit();
  }
  if (!ok) ErrorMessage(("Attention: could not open " + INIPARAMSFILE).c_str(), 0);
  return ok;
}

int PreferenceLineValue(int line) {
  return line >= 0 && line < kPreferenceLines ? kLines[line].write() : 0;
}

// ---- Option commands ----

void TXLAWindow::CmThreadPreferences() {
  if (AskYesNo("Use Multiple Threads?")) {
    float n = static_cast<float>(iNUMBEROFTHREADS);
    if (GetCount(this, &n, static_cast<float>(iNUMBEROFTHREADS), true, "number of threads",
                 kSetPreference)) {
      // Refused, every setting as it was: more threads than a run takes, or fewer than one once
      // the count is rounded down.
      const std::string refusal =
          n > kMaxThreads
              ? PrintfText("Invalid Entry: the number of threads must not exceed %d", kMaxThreads)
          : !(n >= 1) ? std::string("Invalid Entry: the number of threads must be at least 1")
                      : std::string();
      if (!refusal.empty()) {
        platform::MessageBox(refusal, "Input Error", platform::Buttons::Ok, platform::Icon::Error,
                             this);
        return;
      }
      bWITHMULTITHREAD = true;
      iNUMBEROFTHREADS = FloorToInt(n);
    } else {
      bWITHMULTITHREAD = false;
    }
  } else {
    bWITHMULTITHREAD = false;
    iNUMBEROFTHREADS = 1;
  }
  iNUMBEROFLAMMTHREADS = iNUMBEROFTHREADS;
  CheckMenuItem(130, bWITHMULTITHREAD);
  OfferToSave(1, PreferenceLineValue(1));
}

void TXLAWindow::CmSound() {
  bSwitchOnSounds = AskYesNo("Play Sounds?");
  CheckMenuItem(131, bSwitchOnSounds);
  OfferToSave(2, PreferenceLineValue(2));
}

void TXLAWindow::CmExtraSound() { PlaySoundBeer(); }

void TXLAWindow::CmSavePreferences() { WriteIniParams(); }

void TXLAWindow::CmDisplayOnly3rdIFPoint() {
  bShowOnly3rdIFPoint = AskYesNo("Display only every 4th IF data point?");
  CheckMenuItem(343, bShowOnly3rdIFPoint);
  OfferToSave(5, PreferenceLineValue(5));
  ChangeAllDisplayNth();
  ExPaint();
}

void TXLAWindow::CmPrettyCurvesForce1() {
  bSHOWISOTHERMSINGLEPRETTYCURVE = AskYesNo("force single interpolated pretty isotherm?");
  CheckMenuItem(498, bSHOWISOTHERMSINGLEPRETTYCURVE);
  OfferToSave(6, PreferenceLineValue(6));
  ReloadNotice();
}

void TXLAWindow::CmPrettyCurvesNbPoints() {
  float v = static_cast<float>(NPRETTY);
  if (!GetCount(this, &v, static_cast<float>(NPRETTY), true, "number of points in pretty curves",
                kSetPreference))
    return;
  NPRETTY = std::clamp(FloorToInt(v), 1, kMaxPrettyPoints);
  OfferToSave(7, PreferenceLineValue(7));
  ReloadNotice();
}

void TXLAWindow::CmPrettyCurvesDistFact() {
  float v = PRETTYDIST;
  if (!GetFloat(this, &v, PRETTYDIST, true, "distance factor for extrapolation", kSetPreference))
    return;
  PRETTYDIST = std::max(1.0f, std::floor(v));
  OfferToSave(8, PreferenceLineValue(8));
  ReloadNotice();
}

void TXLAWindow::CmFStatisticsPreference() {
  bAlternateFStatistics = AskYesNo(
      "Yes: chisq(threshold)/chisq(best-fit) = 1 + p/(n-p) F(1-prob/100; p; n-p) "
      "(Bates & Watts, Nonlinear Regression Analysis, 1988)\n"
      "No: chisq(threshold)/chisq(best-fit) = ((n-p+1)/(n-p)) F(1-prob/100; n-p+1; n-p) "
      "(Johnson, Methods Enzymol. 210, 1992)");
  CheckMenuItem(591, bAlternateFStatistics);
  OfferToSave(9, PreferenceLineValue(9));
}

void TXLAWindow::CmCriticalChisqure() {
  constexpr const char* kCaption = "CALCULATE CRITICAL RED. CHI-SQUARE";
  double chisq = 1.0;
  float n = 100.0f, p = 10.0f, confidence = 0.683f;
  if (GetNExpAllocated() > 0) {
    chisq = CalculateReducedChiSquare();
    n = static_cast<float>(CExperiment::nglobresapp);
    p = static_cast<float>(SimValuesToOptiPars(0, nullptr) +
                           GetNumberOfFloatingLinearBaselineParameters());
  }
  if (!GetFloat(this, &confidence, confidence, true, "enter desired confidence level", kCaption))
    return;
  if (!GetCount(this, &n, n, true, "# of points", kCaption)) return;
  if (!GetCount(this, &p, p, true, "# of fitted parameters", kCaption)) return;
  double factor = AcceptableVarianceAltFlexPointsParams(confidence, n, p);
  double critical = chisq * factor;
  int degf1 = bAlternateFStatistics ? TruncToInt(p) : TruncToInt(n - p + 1);
  int degf2 = TruncToInt(n - p);
  char text[600];
  std::snprintf(text, sizeof text,
                "estimated critical red. chi-square at a %2.1f%% confidence level is %f \n(factor "
                "%f, with degf1=%d, degf2=%d, n=%d, p=%d) ",
                confidence * 100.0, critical, factor, degf1, degf2, TruncToInt(n), TruncToInt(p));
  platform::MessageBox(text, kCaption, platform::Buttons::Ok, platform::Icon::None, this);
}

void TXLAWindow::CmRegbySecondDeriv() {
  if (bTikhonovRegularization) return;
  bTikhonovRegularization = true;
  bMaxEntRegularization = false;
  CheckMenuItem(294, true);
  CheckMenuItem(295, false);
  CheckMenuItem(542, false);
}

void TXLAWindow::CmRegbyMaxEnt() {
  if (bMaxEntRegularization) return;
  bMaxEntRegularization = true;
  bTikhonovRegularization = false;
  CheckMenuItem(295, true);
  CheckMenuItem(294, false);
  CheckMenuItem(542, false);
}

void TXLAWindow::CmNoReg() {
  if (!bTikhonovRegularization && !bMaxEntRegularization) return;
  bTikhonovRegularization = bMaxEntRegularization = false;
  CheckMenuItem(542, true);
  CheckMenuItem(295, false);
  CheckMenuItem(294, false);
}

void TXLAWindow::CmSetnCols() {
  if (!bSetnCols) {
    float v = static_cast<float>(iConstrainNCols);
    if (GetCount(this, &v, static_cast<float>(iConstrainNCols), true,
                 "enter number of columns in data file (r|A|?...)", "SET N COLUMNS")) {
      iConstrainNCols = TruncToInt(v);
      bSetnCols = true;
    }
  } else {
    bSetnCols = false;
  }
  CheckMenuItem(265, bSetnCols);
}

void TXLAWindow::CmGenerateSimulationDefaults() {
  bXPSimStandardParams = !bXPSimStandardParams;
  CheckMenuItem(1019, bXPSimStandardParams);
}
