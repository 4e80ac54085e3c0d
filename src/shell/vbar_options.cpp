// Options that relate sedimentation to molar mass: the global partial specific volume and its
// invariant-particle mode (one fitted value replaces the experiments' own inside an s range),
// solvent compressibility, and whether the species are given by molar mass and s or by D and s.
#include <cstdio>
#include <string>

#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/hydrodynamics.h"
#include "numeric/messages.h"
#include "numeric/physical_ranges.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

constexpr const char* kFitCaption = "FIT VBAR20";
constexpr const char* kSetCaption = "SET VBAR20";
constexpr int kFitVbarItem = 526;
constexpr int kCompressibilityItem = 817;
constexpr int kFitMandSItem = 217;
constexpr float kCompressibilityRpm = 40000;  // rpm proposed every time

// Anything but Yes counts as No. The default button is 1 for Yes and 2 for No.
bool AskYesNo(TXLAWindow* w, const std::string& text, const char* caption, int defaultButton = 1) {
  return platform::MessageBox(text, caption, platform::Buttons::YesNo, platform::Icon::None, w,
                              defaultButton) == platform::Answer::Yes;
}

// The current value is also the proposed one. GetFloat's result is dropped, so callers cannot tell
// a cancelled prompt from an accepted one and go on with *value as it then stands.
void Prompt(TXLAWindow* w, float* value, const char* text, const char* caption) {
  GetFloat(w, value, *value, true, text, caption);
}

// The alternative value outside the s range and the H/D exchange factor (steps shared by "Set
// VBAR20" and "Fit VBAR20").
void OutsideRangeSettings(TXLAWindow* w, const char* statusCaption) {
  char status[200];
  // The status describes the settings as they are before the questions below change them.
  if (!bUseVBAR20alt)
    std::snprintf(status, sizeof status, "outside this range, currently using local vbar values");
  else
    std::snprintf(status, sizeof status, "outside this range, currently using global vbar20alt (%.4f), %s",
                  VBAR20alt, bVaryVBAR20alt ? "fitted" : "fix");
  if (AskYesNo(w, std::string(status) + " - change any of this?", statusCaption)) {
    if (AskYesNo(w, "outside this range, use alternatve global vbar20? (if no, we use local vbar)",
                 kFitCaption)) {
      bUseVBAR20alt = true;
    } else {
      // Fitting goes off together with use, so no fit is left on for a value that is not applied.
      bUseVBAR20alt = bVaryVBAR20alt = false;
    }
    if (bUseVBAR20alt) {
      // Asked even when the alternative was already in use, so its value and fit setting can be
      // changed without switching it off first.
      Prompt(w, &VBAR20alt, "alternate global vbar20", kFitCaption);
      bVaryVBAR20alt = AskYesNo(w, "fit for alternative vbar20?", kFitCaption);
    }
  }
  // Stands outside the block above, so the H/D factor is asked for even when the user wants no
  // change to the outside range.
  if (NeedAnyHDExchange())
    Prompt(w, &HDExchangeMax, "maximum H/D exchange mass-ratio factor k=", kFitCaption);
}

// Tells, for every active experiment whose own vbar differs from VBAR20, where it still counts.
void NoticeOwnVbars(TXLAWindow* w) {
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s) {
    const CExperiment* x = ppAllExperiments[s];
    // The comparison is exact, so 0.7301 against 0.7300 already brings up a notice.
    if (!x || !x->bIsActive || x->VBAR == VBAR20) continue;
    char text[200];
    // Without the alternative, an experiment's own vbar still counts outside the s range. With it,
    // VBAR20 covers the inside and VBAR20alt the outside, so the own value is used nowhere.
    if (!bUseVBAR20alt)
      std::snprintf(text, sizeof text,
                    "vbar(xp) is different from VBAR20 in xp #%.d - this will be effective only "
                    "outside %.1f - %.1f S",
                    s, fVaryVBARSmin, fVaryVBARSmax);
    else
      std::snprintf(text, sizeof text,
                    "vbar(xp) is different from VBAR20 in xp #%.d - this will not be effective.", s);
    platform::MessageBox(text, "ATTENTION", platform::Buttons::Ok, platform::Icon::None, w);
  }
}

// Some active experiment's buffer density differs from that of the experiment in slot 1.
bool DensityContrast() {
  // Slot 1 is the reference even if that experiment is inactive; when the slot is empty the answer
  // is false whatever the others hold.
  const CExperiment* first = ppAllExperiments ? ppAllExperiments[1] : nullptr;
  if (!first) return false;
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ppAllExperiments[s];
    // Slot 1 compared with itself gives 0, so one experiment alone has no contrast. Densities of
    // 1.000 and 1.010 differ by 0.01 and count.
    if (x && x->bIsActive && std::abs(x->fBufferDensity - first->fBufferDensity) > 1e-8f)
      return true;
  }
  return false;
}

}  // namespace

void TXLAWindow::CmEnterVBar() {
  if (rOZUROVIVU != 0) return;
  const CExperiment* first = ppAllExperiments ? ppAllExperiments[1] : nullptr;
  char text[100];
  std::snprintf(text, sizeof text, "global vbar at 20C (in xp1 vbar = %.3f)",
                first ? first->VBAR : VBAR20);
  // Edited in a local copy, so a value that fails the range check never reaches VBAR20.
  float vbar = VBAR20;
  Prompt(this, &vbar, text, "MACROMOLECULAR PARAMETERS at 20C");
  const std::string why = VbarRangeError("global vbar", vbar);
  if (!why.empty()) {  // refused: VBAR20 and the invariant-particle settings stay
    platform::MessageBox(why, "Input Error", platform::Buttons::Ok, platform::Icon::Error, this);
    return;
  }
  VBAR20 = vbar;
  if (ModelCanbVaryVBAR()) {
    // The current mode picks the default button, so confirming the box without choosing keeps the
    // mode as it is.
    const bool now = bInvariantParticleVBARoverwrite;
    bInvariantParticleVBARoverwrite = AskYesNo(
        this,
        now ? "use invariant particle model and overwrite local xp vbar (allows fitting vbar)? "
              "(currently YES)"
            : "use invariant particle model and overwrite local xp vbar (allows fitting vbar)? "
              "(currently NO)",
        kSetCaption, now ? 1 : 2);
  }
  if (!bInvariantParticleVBARoverwrite) return;
  Prompt(this, &fVaryVBARSmin, "minimum s-value to apply current best-fit global vbar20",
         kFitCaption);
  Prompt(this, &fVaryVBARSmax, "maximum s-value to apply current best-fit global vbar20",
         kFitCaption);
  OutsideRangeSettings(this, kSetCaption);
  // Comes last because the wording depends on the s range and on bUseVBAR20alt, which the prompts
  // above may just have changed.
  NoticeOwnVbars(this);
}

// Works as a switch: a call while fitting is on turns it off, otherwise it checks for density
// contrast and asks for the s range.
void TXLAWindow::CmFitVBar() {
  if (rOZUROVIVU != 0) {
    bVaryVBAR = false;
    return;
  }
  if (!ModelCanbVaryVBAR()) bVaryVBAR = false;
  if (bVaryVBAR) {
    bVaryVBAR = bUseVBAR20alt = false;
    // The item may be absent from the menu, so it is looked up before its check mark is set.
    if (menu.Find(kFitVbarItem)) CheckMenuItem(kFitVbarItem, false);
    return;
  }
  // Sedimentation depends on the buoyant mass M(1 - vbar*rho), so one density cannot separate M
  // from vbar. At rho = 1.0, 100 kDa with 0.73 and 90 kDa with 0.70 both give 27; at rho = 1.1
  // they give 19.7 and 20.7.
  if (!DensityContrast()) {
    platform::MessageBox("cannot fit for vbar, since no density contrast is available!",
                         "FIT VBAR", platform::Buttons::Ok, platform::Icon::None, this);
    bVaryVBAR = bVaryVBAR20alt = bUseVBAR20alt = false;
    return;
  }
  bVaryVBAR = true;
  if (menu.Find(kFitVbarItem)) CheckMenuItem(kFitVbarItem, true);
  platform::MessageBox("now using invariant particle model to overwrite local xp vbar (allows "
                       "fitting vbar).",
                       kSetCaption, platform::Buttons::Ok, platform::Icon::None, this);
  bInvariantParticleVBARoverwrite = true;
  Prompt(this, &fVaryVBARSmin, "minimum s-value to apply fitted global vbar20", kFitCaption);
  Prompt(this, &fVaryVBARSmax, "maximum s-value to apply fitted global vbar20", kFitCaption);
  OutsideRangeSettings(this, kFitCaption);
}

void TXLAWindow::CmCompressibility() {
  ConfigUnknown();
  if (bWithCompressibility) {
    bWithCompressibility = false;
    CheckMenuItem(kCompressibilityItem, false);
    return;
  }
  // Switched on before the questions, so cancelling the prompts leaves the correction on with the
  // earlier values.
  bWithCompressibility = true;
  CheckMenuItem(kCompressibilityItem, true);
  if (AskYesNo(this, "water compressibility (4.59e-4/MPa)?", "Solvent Compressibility")) {
    COMPRESSIBILITY = WATERCOMPRESSIBILITY;
  } else {
    // The prompt works in units of 10^-4/MPa while the stored value is per MPa: 4.59e-4 is shown
    // as 4.59 and scaled back by 0.0001 on acceptance.
    float answer = 10000 * COMPRESSIBILITY;
    if (GetFloat(this, &answer, answer, true, "compressibility [10^(-4)/MPa] (default water)",
                 "Solvent Compressibility"))
      COMPRESSIBILITY = 0.0001f * answer;
  }
  float rpm = kCompressibilityRpm;
  if (GetFloat(this, &rpm, kCompressibilityRpm, true, "switch on for rpm > (default 40,000)",
               "Solvent Compressibility"))
    CompressibilityCriticalRPM = rpm;
}

// The array pfDiffCoeff holds molar masses while bFitMandS is set and diffusion coefficients
// otherwise, so flag and contents must change together. With no experiments allocated only the
// flag flips.
void TXLAWindow::CmFitMandS() {
  if (GetNExpAllocated() == 0) {
    bFitMandS = !bFitMandS;
  } else if (bFitMandS) {
    bFitMandS = false;
    // Converts in place using the unchanged s-value of the same component, so it must run just
    // once per switch. The loop covers the whole table, not only the components in use.
    for (int i = 1; i <= NMAXCOMPONENTS; ++i) pfDiffCoeff[i] = SvedbergEqS20MtoD20(pfSed[i], pfDiffCoeff[i]);
  } else {
    bFitMandS = true;
    // By the Svedberg equation M is proportional to s/D, so at a fixed s half the D gives twice
    // the molar mass.
    for (int i = 1; i <= NMAXCOMPONENTS; ++i) pfDiffCoeff[i] = SvedbergEqS20D20toM(pfSed[i], pfDiffCoeff[i]);
  }
  CheckMenuItem(kFitMandSItem, bFitMandS);
}
