// Pieces of the parameter texts shared by the global and the local builders (the builders
// themselves are members of CExperiment: MakeDisplayStringsGlobal, MakeDisplayStringsLocal).
#pragma once
#include "dialogs/text_format.h"

class CExperiment;

// One line of a table: its format and the function that gathers its arguments (null: none).
struct TextLine {
  const char* fmt = nullptr;
  TextArgs (*args)() = nullptr;
};
// Formats a table line into buf (an empty text when the line has no format).
template <size_t N>
void SetTableLine(char (&buf)[N], const TextLine& line) {
  SetLine(buf, line.fmt ? line.fmt : "", line.args ? line.args() : TextArgs{});
}

// Appends entry i of a 1-based list of the experiment; nothing when the list is absent.
template <size_t N>
void AppendEntry(char (&buf)[N], const char* fmt, const float* list, int i) {
  if (list) AppendLine(buf, fmt, {list[i]});
}

// Clears every display buffer (step 1 of both builders).
void ClearDisplayBuffers();

// ---- Common lines (common_lines.cpp) ----
void MakeProgressLine();
void MakeGlobalChiSquareLine();
// The rms line, "locrmsd=..." (the effective number of points for an experiment after the first).
void MakeRmsLine(const CExperiment& x);
// The file-name line: base name, ".xp" rule, shortening, multi-wavelength set, inactive mark.
void MakeFileNameLine(const CExperiment& x);
// The titration mode of a titration experiment (15 blanks when no direction flag is set).
const char* TitrationModeText(const CExperiment& x);
// The method line of the global texts: titration mode, chromophore discrimination or vbar.
void MakeMethodLine(const CExperiment& x);

// ---- Model lines of the global texts ----
// The model's lines Dtext, Stext, Ctext (and RUNStext for some models with anisotropy data).
void MakeModelLines(const CExperiment& x);
void MakeHybridLines();
void MakeSelfAssociationLines();       // the one- and two-step self-association models
void MakeIsodesmicLines();
void MakeSingleSpeciesLines();
void MakeConformationalChangeLines();
void MakeNonIdealSedimentationLines(const CExperiment& x);
void MakeSpeciesLines(const CExperiment& x);
void MakeSiteModelLines();             // A + B and its two- and three-site forms
void MakeGlobalTitrationLines();       // the four global titration linkage models
void MakeVariantModelLines();          // models whose lines follow the data variants
// ", log10(ks) = %.3f" appended to Ctext when bNonidealHeteroAssoc is set.
void AppendHeteroKsText();

// ---- Experiment lines of the global and the local texts (experiment_lines.cpp) ----
// The experiment's own lines with their labels: signal coefficients or corrections, baseline,
// fitting range, meniscus and bottom or incompetent fractions and linkage, conditions, solver
// grid, non-participating species. For the first experiment (local false) also the lines of
// the global model (total-concentration regularisation, isotherm concentration corrections).
void MakeExperimentLines(const CExperiment& x, bool local);

// ---- Lines shared by the global and the local texts (experiment_lines.cpp) ----
// The titration corrections "csyr = ..., ccell = ..." into Cfactext.
void MakeTitrationCorrectionLine(const CExperiment& x);
// Baseline line (BAtext) with the stretch mark.
void MakeBaselineLine(const CExperiment& x);
// The linkage line of the global titration models (Btext) with its label.
void MakeTitrationLinkageLine(const CExperiment& x);
// Local incompetent fractions of a titration into Mtext, separated by commas.
void MakeTitrationIncompetenceLine(const CExperiment& x);
// "(stretch)" appended to Mtext and Btext when mass conservation corrects the stretch.
void AppendMassConservationStretch(const CExperiment& x);
// Conditions line (Ctext2) and solver grid line (SimInfotext).
void MakeConditionsLine(const CExperiment& x);
void MakeSolverGridLine(const CExperiment& x);
// The non-participating species' local concentrations appended to NPartitext after "c=".
void AppendNonParticipatingConcs(const CExperiment& x);
// True for the two- and three-component interacting models.
bool TwoOrThreeComponentModel();
bool ThreeComponentModel();
