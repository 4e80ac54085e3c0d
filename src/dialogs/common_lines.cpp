// The lines every parameter text shares: progress, global chi-square, rms, file name and the
// method line (titration mode, chromophore discrimination or partial specific volume).
#include <cstring>
#include <string>

#include "dialogs/experiment_set_view.h"
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "shell/state.h"

namespace {

// Longest file-name text shown whole; a longer one is cut to a tail of kNameTail characters.
constexpr size_t kNameShownWhole = 35, kNameTail = 30;
// Underscore-separated leading pieces dropped from a cut name's tail.
constexpr int kNamePiecesDropped = 3;

// One minimizer mode and its text. Rows are tried from the top, so the earlier one wins when
// several flags are set.
struct ProgressRow {
  const bool* condition;  // null: the last row, always taken
  const char* fmt;
};

// The member pointers let one constant table be tested against whichever experiment is passed in.
// ratio and zeroRatioText belong together: both set or both null.
struct TitrationMode {
  bool ExperimentTitration::*flag;
  const char* text;
  // With a ratio: the text when the ratio is 0.
  float ExperimentTitration::*ratio;
  const char* zeroRatioText;
};

// The first row whose flag is set decides the text. With the B in AC flag set, a C to A ratio of
// 0.5 gives "titrate B in AC" and a ratio of 0 gives "titrate B in A".
constexpr TitrationMode kTitrationModes[] = {
    {&ExperimentTitration::bITCTitrateBintoA, "titrate B in A", nullptr, nullptr},
    {&ExperimentTitration::bITCTitrateAintoB, "titrate A in B", nullptr, nullptr},
    {&ExperimentTitration::bITCTitrateBCintoAC, "titrate BC in AC", nullptr, nullptr},
    {&ExperimentTitration::bITCTitrateBintoAC, "titrate B in AC",
     &ExperimentTitration::ITCTripleIniCtoARatio, "titrate B in A"},
    {&ExperimentTitration::bITCTitrateACintoB, "titrate AC in B",
     &ExperimentTitration::ITCTripleIniCtoARatio, "titrate A in B"},
    {&ExperimentTitration::bITCTitrateBCintoA, "titrate BC in A",
     &ExperimentTitration::ITCTripleIniCtoBRatio, "titrate B in A"},
    {&ExperimentTitration::bITCTitrateAintoBC, "titrate A in BC",
     &ExperimentTitration::ITCTripleIniCtoBRatio, "titrate A in B"},
    {&ExperimentTitration::bITCTitrateCintoAB, "titrate C in AB",
     &ExperimentTitration::ITCTripleIniBtoARatio, "titrate C in A"},
    {&ExperimentTitration::bITCTitrateABintoC, "titrate AB in C",
     &ExperimentTitration::ITCTripleIniBtoARatio, "titrate A in C"},
    {&ExperimentTitration::bITCTitrateCintoA, "titrate C in A", nullptr, nullptr},
    {&ExperimentTitration::bITCTitrateAintoC, "titrate A in C", nullptr, nullptr},
    {&ExperimentTitration::bITCTitrateBintoC, "titrate B in C", nullptr, nullptr},
    {&ExperimentTitration::bITCTitrateCintoB, "titrate C in B", nullptr, nullptr},
};
constexpr const char* kNoTitrationMode = "               ";  // 15 blanks
constexpr const char* kNoChromophores =
    "                                                                            ";  // 76 blanks
constexpr const char* kVbarLineEnd = ")              ";  // ")" and 14 blanks

// The file name without folder and extension.
std::string BaseName(const std::string& path) {
  // The folder is removed before the dot is looked for, so a dot in a folder name cannot cut the
  // result. Only the last extension goes: "data.old/run.1.xp2" becomes "run.1".
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

void ClearDisplayBuffers() { TheParameterTextState() = ParameterTextState{}; }

void MakeProgressLine() {
  const ProgressRow rows[] = {
      {&bInMLOptimConstr, "sim #%d, ML_ step #%d, step #%d   "},
      {&bInSimplexConstr, "sim #%d, simplex_ #%d, step #%d   "},
      {&bMarquardLevenbergMin, "sim #%d, ML step #%d, step #%d   "},
      {&bSimAnnealMin, "sim #%d, SA step #%d, step#%d, T=%.3f   "},
      {nullptr, "sim #%d, simplex #%d, step #%d   "},
  };
  // The last row has no condition, so the loop always writes a line. It must stay last, because
  // rows after it would not be reached.
  for (const ProgressRow& r : rows) {
    if (r.condition && !*r.condition) continue;
    // One argument list serves all rows. Only the SA format has a place for the fourth value, the
    // temperature.
    SetLine(nittext, r.fmt, {nOptiItTot, nsimpl, nOptiIt, SATemperature});
    return;
  }
}

void MakeGlobalChiSquareLine() {
  // The count is marked n* as soon as nglobresapp differs from nglobres, and it is then
  // nglobresapp that is shown.
  if (CExperiment::nglobres == CExperiment::nglobresapp)
    SetLine(globssrtext, "glob red chisq = %e (n = %d)",
            {CExperiment::globredchisq, CExperiment::nglobres});
  else
    SetLine(globssrtext, "glob red chisq = %e (n* = %d)",
            {CExperiment::globredchisq, CExperiment::nglobresapp});
  if (!bFitWithConstraints) return;
  if (bConstraintsActive)
    AppendLine(globssrtext, " -- CONSTRAINTS ACTIVE: %s",
               {ActiveConstraintsParameterNames.c_str()});
  else
    AppendLine(globssrtext, " -- CONSTRAINTS inactive ");
}

void MakeRmsLine(const CExperiment& x) {
  const bool weighted = x.bWeightWithDataConfidenceLimit;
  // Experiment 1 gets the plain count even with its flag set. For the others n* is the point count
  // divided by the extra weight factor: 1000 points with a factor of 2 show n=1000, n*= 500.
  if (x.iExperimentNumber != 1 && x.bMultiplyWeightSqrtNxN1) {
    const double effective = x.nlocres / x.flocextraweightfact;
    SetLine(ssrtext,
            weighted ? "weighted locrmsd=%f (n=%d, n*= %.0f)" : "locrmsd=%f (n=%d, n*= %.0f)",
            {x.locrmsd, x.nlocres, effective});
  } else {
    SetLine(ssrtext, weighted ? "weighted locrmsd=%f (n=%d)" : "locrmsd=%f (n=%d)",
            {x.locrmsd, x.nlocres});
  }
  if (x.bSomeIsothermDataPointsExcluded)
    AppendLine(ssrtext, " (%d excluded)", {x.nNumberExcludedIsothermDataPoints});
}

void MakeFileNameLine(const CExperiment& x) {
  // A null file name is treated as an empty one, and the line then starts with ".xp".
  const std::string path = x.ExperimentFileName ? x.ExperimentFileName : "";
  std::string name = BaseName(path);
  // BaseName has dropped the extension, and ".xp" is put back unless the path ends in a dot and
  // one character. "run.xp1" is shown as "run.xp", but "run.a" as "run".
  if (path.size() < 2 || path[path.size() - 2] != '.') name += ".xp";
  if (name.size() > kNameShownWhole) {
    std::string tail = name.substr(name.size() - kNameTail);
    for (int k = 0; k < kNamePiecesDropped; ++k) {
      // Each round drops the text up to and including the next underscore. The search starts at
      // index 1, so an underscore at the very front does not count as the end of a piece. A tail
      // "a_b_c_d.xp" leaves "d.xp", shown as "...d.xp"; with fewer underscores the rounds left
      // over change nothing.
      const size_t cut = tail.find('_', 1);
      if (cut != std::string::npos) tail.erase(0, cut + 1);
    }
    name = "..." + tail;
  }
  SetLine(MWtext, "%s", {name.c_str()});
  if (bMultiWLContiDisc)
    AppendLine(MWtext, " (set#%d, wl#%d)",
               {MultiWavelengthSet(x.iExperimentNumber), MultiWavelengthIndex(x.iExperimentNumber)});
  if (!x.bIsActive) AppendLine(MWtext, " - inactive");
}

const char* TitrationModeText(const CExperiment& x) {
  for (const TitrationMode& m : kTitrationModes) {
    if (!(x.*m.flag)) continue;
    // Tested only for rows that name a ratio, since reading through a null member pointer is
    // undefined. Just an exact 0 selects the shorter text.
    if (m.ratio && x.*m.ratio == 0) return m.zeroRatioText;
    return m.text;
  }
  return kNoTitrationMode;
}

void MakeMethodLine(const CExperiment& x) {
  // The order of the tests sets the priority: ITC wins over multiwavelength analysis, and the
  // partial specific volume is shown only when neither applies.
  if (x.ExperimentType == ITC) {
    SetLine(RUNStext, "%s", {TitrationModeText(x)});
    return;
  }
  if (bMultiWLContiDisc) {
    if (bChromophoresUsed)
      SetLine(RUNStext, "chromophore spectral discrimination: Dnorm = %.3e   ", {dMultiWLDNorm});
    else
      SetLine(RUNStext, "%s", {kNoChromophores});
    return;
  }
  // Opens a parenthesis that kVbarLineEnd closes at the end of the method. The steps between must
  // append to RUNStext; setting it anew would lose this start.
  SetLine(RUNStext, " (vbar20=%1.4f ", {VBAR20});
  if (ModelCanbVaryVBAR() && bInvariantParticleVBARoverwrite) {
    if (bVaryVBAR) AppendLine(RUNStext, " [fit]");
    AppendLine(RUNStext, ", invariant particle model between %.1f - %.1f S",
               {fVaryVBARSmin, fVaryVBARSmax});
    // Says which value holds outside the Smin to Smax range: the local vbar, or the global
    // vbar20alt marked [fit] or [fix] by whether it is varied.
    if (!bUseVBAR20alt)
      AppendLine(RUNStext, ", outside using local vbar");
    else if (bVaryVBAR20alt)
      AppendLine(RUNStext, ", outside using global vbar20alt (%.4f) [fit]", {VBAR20alt});
    else
      AppendLine(RUNStext, ", outside using global vbar20alt (%.4f) [fix]", {VBAR20alt});
  }
  if (NeedAnyHDExchange()) AppendLine(RUNStext, "; max H/D exchange k = %f", {HDExchangeMax});
  AppendLine(RUNStext, "%s", {kVbarLineEnd});
}
