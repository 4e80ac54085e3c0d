/*
 * Brings the program-wide model settings into agreement after a parameter change and holds the
 * start-up values of the discrete species. ConstrainParameters runs the checks in a fixed order:
 * species flags, automatic concentrations, two-dimensional files, isotherm warning and last the
 * menu mark. Later steps override or read what earlier ones wrote, so the order matters. Results
 * are left in the shared variables and nothing is returned, so a caller sees a declined question
 * only through changed flags or file names.
 */
#include "model/parameter_checks.h"

#include <string>

#include "distribution/state.h"
#include "experiment/loaded_files.h"
#include "model/state.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/app_window.h"
#include "shell/state.h"

namespace {

constexpr int kCorrectionCommand = 165;
constexpr const char* k2dCaption = "2d analysis";
constexpr const char* k2dResultsName = "results.2ddat";  // in the program folder
constexpr const char* kWarningCaption = "Warning";

platform::FileDialogSpec Dialog2d(const char* title, const std::string& current) {
  platform::FileDialogSpec spec;
  spec.title = title;
  spec.initialName = current;
  spec.filters = {{"All Files (*.2ddat)", "*.2ddat"}};
  spec.defaultExt = "2ddat";
  return spec;
}

// Any answer other than Yes counts as a refusal, so callers need to handle only two outcomes.
bool Ask(platform::AppWindow* window, const std::string& text, const char* caption, platform::Icon icon) {
  return platform::MessageBox(text, caption, platform::Buttons::YesNo, icon, window) ==
         platform::Answer::Yes;
}

// Decides whether the evaluation solves the loading concentrations itself (bAutoVaryConc) or the
// optimiser floats them. The first needs local concentrations, no mass balance and a flag of 1 on
// every present species.
void SpeciesFlags() {
  // Absent species are cleared first, so a leftover flag of theirs cannot switch bAutoVaryConc on
  // in the next loops.
  for (int i = 1; i <= NMAXCOMPONENTS; ++i)
    if (!piComponentExist[i]) piVaryConc[i] = piVaryDiffCoeff[i] = piVarySed[i] = 0;
  if (!bConclocal || bSpeciesMassBalance) {
    bAutoVaryConc = false;
    return;
  }
  for (int i = 1; i <= NMAXCOMPONENTS; ++i)
    if (piVaryConc[i] != 0) bAutoVaryConc = true;
  // One present species that is not floated vetoes the automatic mode. With species 1 and 2
  // present, flags 1,1 give true and are then zeroed, while flags 1,0 give false and stay as they
  // are.
  for (int i = 1; i <= NMAXCOMPONENTS; ++i)
    if (piComponentExist[i] && piVaryConc[i] != 1) bAutoVaryConc = false;
  if (bAutoVaryConc)
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) piVaryConc[i] = 0;  // handled by the evaluation instead
}

// The question on an existing results file; one that holds loaded data says so, No its default.
bool MayOverwrite2d(platform::AppWindow* window) {
  std::string text = "file " + RESULTSFILE2D + " already exists - overwrite?";
  const std::string held = loaded_files::HeldDataNote(RESULTSFILE2D);
  if (held.empty()) return Ask(window, text, k2dCaption, platform::Icon::Error);
  text += "\nIt holds " + held + ".";
  return platform::MessageBox(text, k2dCaption, platform::Buttons::YesNo, platform::Icon::Error,
                              window, 2) == platform::Answer::Yes;
}

// The result and grid files of a two-dimensional analysis. The file dialogs take their own
// settings, so the shared open-file block keeps those of the data-file commands.
void Files2d(platform::AppWindow* window) {
  if (platform::FileExists(RESULTSFILE2D) && !MayOverwrite2d(window)) {
    // The dialog works on a copy, so a cancelled dialog leaves RESULTSFILE2D as it was.
    std::string chosen = RESULTSFILE2D;
    if (platform::SaveFileDialog(Dialog2d("save 2d distribution as", RESULTSFILE2D), chosen,
                                 window)) {
      RESULTSFILE2D = chosen;
    } else if (!loaded_files::HeldDataNote(RESULTSFILE2D).empty()) {
      // No kept the measured data and no other file was chosen: the program folder's file.
      RESULTSFILE2D = VELCAROPATH + k2dResultsName;
      platform::MessageBox("the 2d results are written to " + RESULTSFILE2D, k2dCaption,
                           platform::Buttons::Ok, platform::Icon::None, window);
    }
  }
  // The conditions short-circuit, so the question appears only when a grid file is wanted and
  // missing. Answering No or cancelling the dialog keeps the missing name.
  if (bUseGridFromFile && !platform::FileExists(GRIDFILE2D) &&
      Ask(window, "file " + GRIDFILE2D + " does not exist - want to select another one?",
          k2dCaption, platform::Icon::Error)) {
    std::vector<std::string> chosen;
    if (platform::OpenFilesDialog(Dialog2d("load 2d grid", GRIDFILE2D), chosen, window) &&
        !chosen.empty())
      GRIDFILE2D = chosen.front();
  }
}

void CorrectionWarning(platform::AppWindow* window) {
  const bool two = IsTwoComponentInteractingSystem(), three = IsThreeComponentInteractingSystem();
  // A factor counts only when the model has that component: B needs two or three, C needs three. A
  // C flag left set under a two-component model raises no warning.
  const bool floating = bIsoConcCorrectionFitA || (bIsoConcCorrectionFitB && (two || three)) ||
                        (bIsoConcCorrectionFitC && three);
  if (!bXpContainIsotherm || !bIsoConcCorrectionUsed || bIsothermCorrectionWarned || !floating)
    return;
  if (Ask(window,
          "Floating concentration correction factors will change nominal isotherm "
          "concentrations --> proceed?",
          kWarningCaption, platform::Icon::None)) {
    if (Ask(window, "suppress this warning in the rest of this VELCARO session?", kWarningCaption,
            platform::Icon::None))
      bIsothermCorrectionWarned = true;
  } else {
    // Declining fixes all three factors, including those the present model does not use; their
    // values are kept.
    bIsoConcCorrectionFitA = bIsoConcCorrectionFitB = bIsoConcCorrectionFitC = false;
  }
}

}  // namespace

void ConstrainParameters(platform::AppWindow* window) {
  if (bNonInteract) SpeciesFlags();
  // Must follow SpeciesFlags, which may just have set bAutoVaryConc; these models rule it out
  // whatever the species flags say.
  if (bContinuous || bSpeciesMassBalance || bNonIdealSedimentation || IsInteractingSystem())
    bAutoVaryConc = false;
  if (b2dDistMFFAnalysis || b2dDistSFFAnalysis || b2dDistSRAnalysis) Files2d(window);
  CorrectionWarning(window);
  if (bXpContainIsotherm && window) {
    // Read after CorrectionWarning, since a refusal there clears the fit flags. A fixed factor
    // other than exactly 1, such as 1.05, still marks the command.
    const bool corrected = bIsoConcCorrectionFitA || bIsoConcCorrectionFitB ||
                           bIsoConcCorrectionFitC || CtotHetACorrection != 1.0 ||
                           CtotHetBCorrection != 1.0 || CtotHetCCorrection != 1.0;
    window->CheckMenuItem(kCorrectionCommand, bIsoConcCorrectionUsed && corrected);
  }
}

void NoVariations() {
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) piVaryDiffCoeff[i] = piVarySed[i] = piVaryConc[i] = 0;
}

void InitializeParameter() {
  if (bStartupParametersRead) return;
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    piComponentExist[i] = piVaryConc[i] = piVarySed[i] = piVaryDiffCoeff[i] = 0;
    pfConcentration[i] = pfSed[i] = pfDiffCoeff[i] = 0.0f;
  }
  // Comes after the loop, which has just cleared species 1 along with the rest.
  piComponentExist[1] = 1;
  pfConcentration[1] = 0.5f;
  pfSed[1] = 4.0f;
  // One array holds either quantity, so bFitMandS must have its final value before this call.
  pfDiffCoeff[1] = bFitMandS ? 50000.0f : 5.0f;  // molar mass (Da) or D (1e-7 cm²/s)
}
