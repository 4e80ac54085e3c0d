// Command 525 and the per-experiment parameter dialog: fill the buffer from the experiment, choose
// the template, run the dialog and apply the entries (readings R1 to R22), then bring what
// depends on them up to date (follow-up F1 to F10). The type groups' steps live in their own
// files (dialogs/xp_run.h).
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "evaluation/meniscus_bottom_ranges.h"
#include "numeric/printf_text.h"
#include "dialogs/parameter_dialogs.h"
#include "dialogs/xp_run.h"
#include "experiment/dls_parameter.h"
#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

// Runs one edit of an experiment's parameters, from the stored values to the dialog and back.
// CmModifyExperiment builds an XPRun that ties the window, the experiment and the transfer buffer
// together and is handed to every step. Remember saves the old values, FillShared writes the
// fields, Prepare picks the template, and after the dialog Readings stores the entries and
// FollowUp compares them with the saved values to decide what to recompute. The order is fixed:
// the snapshot must precede the readings, and several readings use flags that earlier ones have
// just set. ITC, the spectral group and the sedimentation group branch off to their own functions
// within these steps.
struct DataPhrase {
  DATATYPE type;
  const char* text;
};
// Each phrase ends in a space because the experiment type's word is appended directly after it. A
// data type without a row adds nothing to the title.
constexpr DataPhrase kDataPhrases[] = {
    {ABSORBANCE, "ABSORBANCE data for "},
    {INTERFERENCE, "INTERFERENCE data for "},
    {AUTOCORRELATIONFCT, "AUTOCORRELATIONFCT data for "},
    {SWISOTHERMDATA, "sw ISOTHERM data for "},
    {MWISOTHERMDATA, "Mw ISOTHERM data for "},
    {PPOPISOTHERM, "partial conc. ISOTHERM data for "},
    {GILBERTSWFASTISO, "EPT sw fast ISOTHERM data for "},
    {GILBERTPOPISO, "EPT partial conc. ISOTHERM data for "},
    {TITRATION, "ITC data for "},
    {SURFTITRATION, "Surface Binding data for "},
    {SURFCOMPISOTHERM, "Surface Binding data for "},
    {ANISOTROPISOTHERM, "Anisotropy data for "},
    {FLUORQUENCHISOTHERM, "Spectroscopy data for "},
    {SWCOMPLEXISOTHERM, "sw of all complexes ISOTHERM data for "},
    {SIGFRACTCOMPLEXISOTHERM, "signal fraction of all complexes ISOTHERM data for "},
};

struct TypeWord {
  EXPERIMENTTYPE type;
  const char* text;
};
constexpr TypeWord kTypeWords[] = {
    {SEDVELOCITY, "SEDVELOCITY"},   {DLS, "DLS"},
    {SEDEQUILIBRIUM, "SEDEQUILIBRIUM"}, {MULTISEDEQ, "MULTISPEED EQ"},
    {ISOTHERM, "ISOTHERM"},         {ITC, "ITC"},
    {SURFBIND, "SURFBIND"},         {SPRSOLCOMP, "SPR Competition"},
    {FLUORESCENCEBIND, "SPECTROSCOPY"}, {ANISOTROPY, "FLUORESCENCE anisotropy or quenching"},
};

// The data type each isotherm-kind field stands for (SwIsoCh .. SigFractComplexIsoCh).
constexpr DATATYPE kIsothermKindTypes[kIsothermKinds] = {
    SWISOTHERMDATA, MWISOTHERMDATA, PPOPISOTHERM,           GILBERTSWFASTISO,
    GILBERTPOPISO,  SWCOMPLEXISOTHERM, SIGFRACTCOMPLEXISOTHERM};

// SPRSOLCOMP is left out although Prepare and FirstReading send it to the same functions as these
// two types. Callers that mean it as well must name it separately.
bool IsSpectral(EXPERIMENTTYPE t) { return t == FLUORESCENCEBIND || t == ANISOTROPY; }
// The types that keep no meniscus and bottom of their own to float or link.
bool WithoutMeniscus(EXPERIMENTTYPE t) {
  return t == DLS || t == ISOTHERM || t == ITC || t == SURFBIND;
}
// For types outside this list ReadNoiseFitting forces both systematic noise flags off, whatever
// the boxes say.
bool FitsSystematicNoise(EXPERIMENTTYPE t) {
  return t == SEDVELOCITY || t == ELECTROPHORESIS || t == MULTISEDEQ;
}

// Experiment 3 with ABSORBANCE data of type SEDVELOCITY gives "(3) ABSORBANCE data for
// SEDVELOCITY".
std::string TitleLine(const CExperiment& x, int xp) {
  std::string title = PrintfText("(%d) ", xp);
  for (const DataPhrase& p : kDataPhrases)
    if (p.type == x.DataType) title += p.text;
  for (const TypeWord& w : kTypeWords)
    if (w.type == x.ExperimentType) title += w.text;
  return title;
}

// Must run before Readings overwrites the experiment. ReadTemperature and ReadVbar compare against
// these copies as well as FollowUp, so a new follow-up that depends on a change needs its old
// value saved here.
void Remember(XPRun& r) {
  const CExperiment& x = *r.x;
  r.rotor = x.Rotor;
  r.stretchMC = x.bCorrectRotorStretchMC;
  r.stretchTI = x.bCorrectRotorStretchTI;
  for (int k = 0; k < kTitrationDirections; ++k)
    r.directions[k] = *TitrationDirection(*r.x, k);
  r.partialBoundaryFit = x.bPartialBoundaryFit;
  r.pbfMin = x.PBFsmin;
  r.pbfMax = x.PBFsmax;
  r.temperature = x.fAverageTemperature;
  r.dataIsOriginal = x.bDataIsOriginal;
  r.normalizeSpectroscopy = x.bNormalizeSpectroscopyData;
  r.vbar = x.VBAR;
}

// The link check and number fields of a link vector.
void FillLink(XPRun& r, const std::vector<int>& links, CheckState& check, char (&number)[20]) {
  // An experiment whose link entry is its own number is not linked. With experiment 3 linked to 1
  // the box is checked and the number reads 1; unlinked, the box is clear and the number reads 3.
  const int entry = LinkEntry(links, r.xp);
  check = Checked(entry != r.xp);
  SetField(number, PrintfText("%d", entry));
}

// Fill steps 3 to 6 with the shared meanings of the fields.
void FillShared(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  // The transfer buffer outlives a single run, so fields used by one type only are reset here;
  // otherwise the entries of the experiment edited before would remain in them.
  SetField(b.ITCTripleIniCtoARatioEdit, "0");
  SetField(b.ITCTripleIniCtoBRatioEdit, "0");
  SetField(b.ITCTripleIniBtoARatioEdit, "0");
  SetField(b.ITCTripleIniCtoBSyringeRatioEdit, "0");
  SetField(b.ITCVolumeEdit, "0");
  SetField(b.xptypeEdit, TitleLine(x, r.xp));
  // The kinds in the table are distinct, so at most one box is checked, and none when the data
  // type is not an isotherm kind. ReadIsothermKind relies on the same index order.
  for (int k = 0; k < kIsothermKinds; ++k)
    IsothermKindCh(b, k) = Checked(x.DataType == kIsothermKindTypes[k]);

  const char* first = nullptr;
  // File names and the time order are indexed from 1. The index is checked before use, and without
  // a usable first file the field shows the experiment's name alone.
  if (x.NFILES >= 1 && x.ppDataFileNames && x.CTIMEORDER) {
    const int i = x.CTIMEORDER[1];
    if (i >= 1 && i <= x.NFILES) first = x.ppDataFileNames[i];
  }
  SetField(b.fnameEdit, first ? PrintfText("%s (%s ...)", x.ExperimentFileName, first)
                              : PrintfText("%s ", x.ExperimentFileName));
  b.activeCh = Checked(x.bIsActive);
  SetNumber(b.vbarEdit, "%.4f", double(x.VBAR));
  // The field shows ten times the stored viscosity and Readings multiplies by 0.1 again: a stored
  // 0.1 appears as 1.000000 and comes back as 0.1. The two factors must change together.
  SetNumber(b.viscEdit, "%.6f", 10.0 * double(x.fBufferViscosity));
  SetNumber(b.bufdensEdit, "%.6f", double(x.fBufferDensity));
  SetNumber(b.concfacEdit, "%.3f", double(x.xConcentrationFactor));
  SetNumber(b.weightsEdit, "%.3f", double(x.WeightExperiment));
  SetNumber(b.noiseEdit, "%.4f", double(x.ExperimentalNoise));
  SetNumber(b.MCnoiseEdit, "%.4f", double(x.MonteCarloNoise));
  b.UseMCnoiseCh = Checked(x.bUseMonteCarloNoise);
  b.UseMCresCh = Checked(x.bUseMonteCarloResiduals);
  b.MultiplyWeightSqrtCh = Checked(x.bMultiplyWeightSqrtNxN1);
  SetField(b.commentEdit, x.Comment ? x.Comment : "");
  SetNumber(b.temperatureEdit, "%.1f", double(x.fAverageTemperature));
  b.baselineCh = Checked(x.blocalAutoVaryBaseline);
  b.RINoiseCh = Checked(x.blocalFitRINoise);
  b.TINoiseCh = Checked(x.blocalFitTimeIndepNoise);
  // This box has two meanings. For sw isotherm data it stands for bSwIsothermAInvisible, otherwise
  // for the floating meniscus, and ReadFloatingMeniscus makes the same distinction when it stores
  // the box.
  b.VaryMenCh =
      Checked(x.DataType == SWISOTHERMDATA ? x.bSwIsothermAInvisible : x.blocalVaryMeniscus);
  b.VaryBotCh = Checked(x.blocalVaryBottom);
  SetNumber(b.menEdit, "%.4f", double(x.Meniscus));
  SetNumber(b.botEdit, "%.4f", double(x.Bottom));
  FillComponentFields(b, "%.4f", Extinctions(x));
  SetField(b.centerpieceEdit, PrintfText("%d", int(x.Centerpiece)));
  SetNumber(b.pathlengthEdit, "%f", double(x.Pathlength));
  FillLink(r, iLINKMENBOTS, b.redirmenbotCh, b.redirmenbotEdit);
  FillLink(r, iLINKEXTCOEFFA, b.redirextACh, b.redirextAEdit);
  FillLink(r, iLINKEXTCOEFFB, b.redirextBCh, b.redirextBEdit);
  FillLink(r, iLINKEXTCOEFFC, b.redirextCCh, b.redirextCEdit);
  SetField(b.rotorEdit, PrintfText("%d", int(x.Rotor)));
  b.corrStretchTICh = Checked(x.bCorrectRotorStretchTI);
  b.corrStretchMCCh = Checked(x.bCorrectRotorStretchMC);
  // Neutral values for the eight spectral changes: no change, and each linked to its own
  // experiment, which means no link. They have to be set before SpectralFill so that it can
  // replace them.
  for (int n = 1; n <= 8; ++n) {
    SetField(SpecChangeEdit(b, n), "0");
    SetField(RedirSpecChangeEdit(b, n), PrintfText("%d", r.xp));
    RedirSpecChangeCh(b, n) = 0;
  }
  if (x.ExperimentType == ITC) TitrationFill(r);
  if (IsSpectral(x.ExperimentType)) SpectralFill(r);
  // For this type the centerpiece field carries the fluorescence ratio as a whole number,
  // replacing the centerpiece written above. A ratio of 2.7 is shown as 2, and Readings stores the
  // field back into the ratio.
  if (x.ExperimentType == SPRSOLCOMP)
    SetField(b.centerpieceEdit, PrintfText("%d", FloorToInt(double(x.QFluorescenceRatio))));
}

// Step 7: the type's preparation and its template.
int Prepare(XPRun& r) {
  // Returns the id of the dialog template to show. Types without a case of their own, such as
  // SEDVELOCITY and DLS, use the sedimentation preparation.
  switch (r.x->ExperimentType) {
    case ITC:
      return TitrationPrepare(r);
    case SPRSOLCOMP:
    case FLUORESCENCEBIND:
    case ANISOTROPY:
    case ISOTHERM:
    case SURFBIND:
      return SpectralPrepare(r);
    default:
      return SedimentationPrepare(r);
  }
}

void FirstReading(XPRun& r) {
  // The grouping must match that in Prepare, so that the fields read belong to the template that
  // was shown.
  switch (r.x->ExperimentType) {
    case ITC:
      return TitrationFirstReading(r);
    case SPRSOLCOMP:
    case FLUORESCENCEBIND:
    case ANISOTROPY:
    case ISOTHERM:
    case SURFBIND:
      return SpectralFirstReading(r);
    default:
      return SedimentationFirstReading(r);
  }
}

// Reading a link (extinction A, B, C and meniscus/bottom): the entry becomes the named
// experiment, or xp itself when the check is clear or the link is refused: outside the slots,
// an empty slot, a target linked onward, or a refusing experiment type.
int ReadLink(XPRun& r, std::vector<int>& links, CheckState check, const char* number,
             bool refuse) {
  int entry = r.xp;
  if (check) {
    const int n = XPFloor(number);
    // The range test stands first so that the slot lookup and link entry are reached only with a
    // valid number. The target must link to itself, which keeps links one step deep: if 2 is
    // linked to 1, experiment 3 may name 1 but not 2.
    const bool valid = !refuse && n >= 1 && n <= iMaxExp && ExperimentInSlot(n) &&
                       LinkEntry(links, n) == n;
    if (valid) entry = n;
    else XPNotice(r, "invalid redirection (will be ignored)", "ERROR");
  }
  // Written in every case, so a cleared check or a refused number also removes a link that existed
  // before.
  SetLinkEntry(links, r.xp, entry);
  return entry;
}

void ReadTemperature(XPRun& r) {  // R3
  CExperiment& x = *r.x;
  x.fAverageTemperature = XPValue(r.b.temperatureEdit);
  // The temperature is shifted to the absolute scale before it is multiplied by the gas constant,
  // so fRT follows each reading, even an unchanged one.
  x.fRT = (x.fAverageTemperature + _ABSOLUTETEMPERATURE_) * _GASCONSTANT_;
  // The temperatures of the single files are overwritten only when the entry differs from the old
  // average; otherwise files with different temperatures keep their own values.
  if (x.fAverageTemperature == r.temperature) return;
  // DLS keeps its file parameters in a separate array. Both arrays are indexed from 1 to NFILES
  // and may be absent.
  if (x.ExperimentType == DLS) {
    if (x.pAllDLSParams)
      for (int i = 1; i <= x.NFILES; ++i) x.pAllDLSParams[i].Temperature = x.fAverageTemperature;
  } else if (x.pAllParams) {
    for (int i = 1; i <= x.NFILES; ++i) x.pAllParams[i].Temperature = x.fAverageTemperature;
  }
}

void ReadIsothermKind(XPRun& r) {  // R4
  const EXPERIMENTTYPE t = r.x->ExperimentType;
  if (t == SPRSOLCOMP || IsSpectral(t) || t == ITC) return;
  // The boxes can be set independently, so the data type changes only when exactly one is checked.
  // With none or several it keeps its old value.
  int chosen = -1, count = 0;
  for (int k = 0; k < kIsothermKinds; ++k)
    if (IsothermKindCh(r.b, k) != 0) chosen = k, ++count;
  if (count == 1) r.x->DataType = kIsothermKindTypes[chosen];
}

void ReadVbar(XPRun& r) {  // R7
  CExperiment& x = *r.x;
  x.VBAR = XPValue(r.b.vbarEdit);
  // The entry is stored even when the notice appears. The notice tells the user that the invariant
  // particle model uses VBAR20 within its s-range instead, and it is shown only when the entry has
  // changed.
  if (!bInvariantParticleVBARoverwrite || x.VBAR == r.vbar) return;
  if (bUseVBAR20alt)
    XPNotice(
        r,
        PrintfText("using invariant particle model to use VBAR20 (%.4f) in s-range from "
                   "%.2f-%.2f S,\noutside using VBAR20alt (%.4f)",
                   double(VBAR20), double(fVaryVBARSmin), double(fVaryVBARSmax), double(VBAR20alt)),
        "PARAMETER ERROR");
  else
    XPNotice(r,
             PrintfText("using invariant particle model to use VBAR20 (%.4f) in s-range from "
                        "%.2f-%.2f S,\noutside using current local vbar",
                        double(VBAR20), double(fVaryVBARSmin), double(fVaryVBARSmax)),
             "PARAMETER ERROR");
}

void ReadExtinctionLinks(XPRun& r) {  // R12
  CExperiment& x = *r.x;
  // DLS keeps no links: all four link vectors are set back to the experiment itself, whatever the
  // link fields contain.
  if (x.ExperimentType == DLS) {
    x.bVaryExtinctionCoeffA = x.bVaryExtinctionCoeffB = x.bVaryExtinctionCoeffC = true;
    for (std::vector<int>* links : {&iLINKMENBOTS, &iLINKEXTCOEFFA, &iLINKEXTCOEFFB,
                                    &iLINKEXTCOEFFC})
      SetLinkEntry(*links, r.xp, r.xp);
    return;
  }
  // The members are references, so the loop below writes straight into the link vectors and the
  // experiment's flags.
  struct Link {
    std::vector<int>& links;
    CheckState check;
    const char* number;
    bool& vary;
    const char* component;
  };
  const Link links[] = {
      {iLINKEXTCOEFFA, r.b.redirextACh, r.b.redirextAEdit, x.bVaryExtinctionCoeffA, "A"},
      {iLINKEXTCOEFFB, r.b.redirextBCh, r.b.redirextBEdit, x.bVaryExtinctionCoeffB, "B"},
      {iLINKEXTCOEFFC, r.b.redirextCCh, r.b.redirextCEdit, x.bVaryExtinctionCoeffC, "C"},
  };
  for (const Link& l : links) {
    // Surface binding refuses every extinction link; a checked box then brings the notice and
    // leaves the experiment linked to itself.
    const int entry = ReadLink(r, l.links, l.check, l.number, x.ExperimentType == SURFBIND);
    // A link to another experiment needs the coefficient's vary flag, so it is switched on and the
    // user is told. This must follow R11, which sets the flags from the dialog and would otherwise
    // undo it.
    if (!l.vary && entry != r.xp) {
      XPNotice(r,
               PrintfText("note: extinction coefficient %s will be dependent on exp #%d",
                          l.component, entry),
               "ATTENTION");
      l.vary = true;
    }
  }
}

void ReadNoiseFitting(XPRun& r) {  // R15
  CExperiment& x = *r.x;
  const EXPERIMENTTYPE t = x.ExperimentType;
  if (t == SURFBIND) return;
  // Isotherm and spectral experiments keep their stored baseline flag, since the box is not read
  // for them.
  if (t != ISOTHERM && !IsSpectral(t)) x.blocalAutoVaryBaseline = r.b.baselineCh != 0;
  if (t == ITC) return;
  x.blocalFitRINoise = r.b.RINoiseCh != 0 && FitsSystematicNoise(t);
  x.blocalFitTimeIndepNoise = r.b.TINoiseCh != 0 && FitsSystematicNoise(t);
  // Fitting either systematic noise also requires a floating baseline, so this overrides a cleared
  // baseline box and must come after that box is read.
  if (x.blocalFitRINoise || x.blocalFitTimeIndepNoise) x.blocalAutoVaryBaseline = true;
}

void ReadFloatingMeniscus(XPRun& r) {  // R17
  CExperiment& x = *r.x;
  // The old flags are kept to detect a boundary that starts to float with this edit. Only that
  // change clears the warned flag, which lets ReadMeniscusLink request the fitting ranges again.
  const bool wasMeniscus = x.blocalVaryMeniscus, wasBottom = x.blocalVaryBottom;
  const bool allowed = !WithoutMeniscus(x.ExperimentType);
  if (x.DataType == SWISOTHERMDATA) x.bSwIsothermAInvisible = r.b.VaryMenCh != 0;
  else x.blocalVaryMeniscus = r.b.VaryMenCh != 0 && allowed;
  x.blocalVaryBottom = r.b.VaryBotCh != 0 && allowed;
  if ((!wasMeniscus && x.blocalVaryMeniscus) || (!wasBottom && x.blocalVaryBottom))
    x.blocalVaryMeniscusWarned = false;
}

void ReadMeniscusLink(XPRun& r) {  // R19
  CExperiment& x = *r.x;
  if (WithoutMeniscus(x.ExperimentType)) {
    SetLinkEntry(iLINKMENBOTS, r.xp, r.xp);
    return;
  }
  // With both boundaries fixed there is nothing to share, so an existing link is dropped with a
  // notice and the link fields are not read. This uses the flags from R17, which must already be
  // stored.
  if (!x.blocalVaryMeniscus && !x.blocalVaryBottom) {
    if (LinkEntry(iLINKMENBOTS, r.xp) != r.xp) {
      XPNotice(r,
               PrintfText("redirection for meniscus and bottom broken, \nuse fixed meniscus = %.4f "
                          "and bottom = %.4f",
                          double(x.Meniscus), double(x.Bottom)),
               "ATTENTION");
      SetLinkEntry(iLINKMENBOTS, r.xp, r.xp);
    }
    return;
  }
  const int entry = ReadLink(r, iLINKMENBOTS, r.b.redirmenbotCh, r.b.redirmenbotEdit, false);
  // A link covers meniscus and bottom together. If only one of them floats, both are set floating
  // so that both can follow the linked experiment.
  if (entry != r.xp && (!x.blocalVaryMeniscus || !x.blocalVaryBottom)) {
    XPNotice(r, PrintfText("note: both meniscus and bottom will be dependent on exp #%d", entry),
             "ATTENTION");
    x.blocalVaryMeniscus = x.blocalVaryBottom = true;
  }
  // Only a request is noted here, because the ranges are centred on values that R20 has yet to
  // store.
  if (entry == r.xp && !x.blocalVaryMeniscusWarned) r.askRanges = true;
}

// The ranges asked for by the link (R19), around the meniscus and bottom just read (R20).
void AskMeniscusRanges(XPRun& r) {
  if (!r.askRanges) return;
  CmGetMinMaxMenBot(r.xp);
  // Marks the ranges as asked, so later edits do not ask again until a fixed meniscus or bottom is
  // set floating.
  r.x->blocalVaryMeniscusWarned = true;
}

// The numbered order carries dependencies: R11 sets the vary flags that R12 may override, R17 sets
// the floating flags that R15 leaves alone and R19 needs, and R20 stores the positions used by
// AskMeniscusRanges. For ITC most steps go to TitrationReading with the step's number, which keeps
// that type in the same sequence.
void Readings(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  const EXPERIMENTTYPE t = x.ExperimentType;
  const bool titration = t == ITC;
  FirstReading(r);                                             // R1
  if (IsSpectral(t)) SpectralChangesReading(r);                // R2
  if (titration) TitrationDirectionsReading(r);
  ReadTemperature(r);                                          // R3
  ReadIsothermKind(r);                                         // R4
  if (!titration) {                                            // R5
    x.Rotor = ROTORTYPE(FieldTruncated(b.rotorEdit));
    x.bCorrectRotorStretchTI = b.corrStretchTICh != 0;
    x.bCorrectRotorStretchMC = b.corrStretchMCCh != 0;
  }
  // A change of the active state only requests a repaint; F5 carries it out once the other values
  // are in place. Display follows activity, so an inactive experiment is also hidden.
  const bool wasActive = x.bIsActive;                          // R6
  x.bIsActive = b.activeCh != 0;
  if (x.bIsActive != wasActive) r.refresh = true;
  x.bShowExperiment = x.bIsActive;
  if (titration) TitrationReading(r, 7);                       // R7
  else ReadVbar(r);
  if (titration) TitrationReading(r, 8);                       // R8
  else {
    x.fBufferViscosity = float(0.1 * FieldNumber(b.viscEdit));
    x.fBufferDensity = XPValue(b.bufdensEdit);
  }
  if (t == ISOTHERM) IsothermBufferNotice(r);                  // R9
  x.xConcentrationFactor = XPValue(b.concfacEdit);             // R10
  x.WeightExperiment = XPValue(b.weightsEdit);
  x.ExperimentalNoise = XPValue(b.noiseEdit);
  x.MonteCarloNoise = XPValue(b.MCnoiseEdit);
  x.bUseMonteCarloNoise = b.UseMCnoiseCh != 0;
  x.bUseMonteCarloResiduals = b.UseMCresCh != 0;
  x.bMultiplyWeightSqrtNxN1 = b.MultiplyWeightSqrtCh != 0;
  if (titration) TitrationReading(r, 11);                      // R11
  else {
    const ComponentFields f = ReadComponentFields(b);
    x.xExtinctionCoeffA = f.value[0];
    x.xExtinctionCoeffB = f.value[1];
    x.xExtinctionCoeffC = f.value[2];
    x.bVaryExtinctionCoeffA = f.on[0];
    x.bVaryExtinctionCoeffB = f.on[1];
    x.bVaryExtinctionCoeffC = f.on[2];
    // Spectral types use the time-independent noise box for the signal difference: checked means
    // the data are no longer the original signal. FollowUp reacts to a change of this flag by
    // running the experiment again.
    if (IsSpectral(t)) x.bDataIsOriginal = b.TINoiseCh == 0;  // "plot signal difference"
  }
  if (titration) TitrationReading(r, 12);                      // R12
  else ReadExtinctionLinks(r);
  if (titration) TitrationReading(r, 13);                      // R13
  else if (t == SPRSOLCOMP || t == FLUORESCENCEBIND)
    x.QFluorescenceRatio = float(XPFloor(b.centerpieceEdit));
  else x.Centerpiece = CENTERPIECETYPE(XPFloor(b.centerpieceEdit));
  if (titration) TitrationReading(r, 14);                      // R14
  else x.Pathlength = XPValue(b.pathlengthEdit);
  ReadNoiseFitting(r);                                         // R15
  if (titration) TitrationReading(r, 16);                      // R16
  ReadFloatingMeniscus(r);                                     // R17
  if (titration) TitrationReading(r, 18);                      // R18
  ReadMeniscusLink(r);                                         // R19
  if (titration) TitrationReading(r, 20);                      // R20
  else if (!WithoutMeniscus(t)) {
    x.Meniscus = XPValue(b.menEdit);
    x.Bottom = XPValue(b.botEdit);
  }
  AskMeniscusRanges(r);
  // The copy is limited to the comment's storage size and always terminated, so a longer entry is
  // cut. An experiment without comment storage keeps none.
  if (x.Comment)                                               // R21
    std::snprintf(x.Comment, experiment_storage::kCommentChars, "%s", b.commentEdit);
  if (titration) TitrationReading(r, 22);                      // R22
}

// Used by F6 and F7, both of which run after the repaint in F5, so it paints the window itself.
void RebuildLimitsAndPlots(XPRun& r) {
  r.x->SetFitLeftLimIndices();
  r.x->SetFitRightLimIndices();
  r.x->UpdateDataMF(true);
  r.x->UpdateResMF(true);
  r.window->ExPaint();
}

void FollowUp(XPRun& r) {
  CExperiment& x = *r.x;
  // A new rotor changes the stretch, so it is recalculated before the fit limit indices are set
  // anew.
  if (x.Rotor != r.rotor) {                                    // F1
    x.CalculateStretch();
    x.SetFitLeftLimIndices();
    x.SetFitRightLimIndices();
  }
  // The notice must precede F3, which clears both flags when no rotor is chosen; in the reverse
  // order the condition could never hold.
  if (x.ExperimentType == MULTISEDEQ && x.Rotor == NOROTOR &&  // F2
      (x.bCorrectRotorStretchMC || x.bCorrectRotorStretchTI))
    XPNotice(r, "for rotor stretch models, you need to enter rotor type (4/8)", "entry FAILED");
  if (!(x.ExperimentType == MULTISEDEQ && x.Rotor != NOROTOR))  // F3
    x.bCorrectRotorStretchTI = x.bCorrectRotorStretchMC = false;
  // The stretch correction of the time-independent noise is kept only while that noise is being
  // fitted.
  if (!x.blocalFitTimeIndepNoise) x.bCorrectRotorStretchTI = false;
  if (x.bDataIsOriginal != r.dataIsOriginal ||                 // F4
      x.bNormalizeSpectroscopyData != r.normalizeSpectroscopy) {
    x.RunSedimentation(r.window);
    r.refresh = true;
  }
  if (r.refresh) r.window->ExPaint();                     // F5
  if (x.bPartialBoundaryFit != r.partialBoundaryFit || x.PBFsmin != r.pbfMin ||  // F6
      x.PBFsmax != r.pbfMax)
    RebuildLimitsAndPlots(r);
  // The comparison uses the flags left by F3. A correction that was off, was ticked without a
  // rotor and was cleared again counts as unchanged and causes no rebuild.
  if (x.bCorrectRotorStretchMC != r.stretchMC || x.bCorrectRotorStretchTI != r.stretchTI)  // F7
    RebuildLimitsAndPlots(r);
  // Set after every accepted dialog in these modes, without checking which values changed.
  if (bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc || bFloMultiContiDisc)  // F8
    x.MCDNormalEquationsNeedRecalc = true;
  if (x.ExperimentType == ISOTHERM) {                          // F9
    // The global flag is worked out over all slots, because this experiment may have been the only
    // one allowing the correction. Looking at it alone could neither clear the flag correctly nor
    // keep it for another.
    bool used = false;
    for (int k = 1; k <= iMaxExp; ++k)
      if (const CExperiment* e = ExperimentInSlot(k))
        used |= e->ExperimentType == ISOTHERM && e->bConcCorrectionLocalAllowed;
    bIsoConcCorrectionUsed = used;
  }
  // Second half of the pair begun in CmModifyExperiment, which toggles the same button before the
  // dialog opens. The cancel path makes its own second call.
  ToggleExperimentButton(r.window, r.xp);                      // F10
  r.window->UpdateXPDependentMenu();
}

}  // namespace

void TXLAWindow::CmModifyExperiments() {
  // Becomes true once an experiment's dialog has been run, even if that dialog was cancelled. It
  // stays false when the user leaves at the number prompt first.
  bModifiedExperiments = false;
  const int n = GetNExpAllocated();
  if (n == 0) return;
  if (n == 1) {
    CmModifyExperiment(1);
    bModifiedExperiments = true;
    return;
  }
  // The prompt proposes the next number after each edit. With three experiments allocated it goes
  // 1, 2, 3, and the step to 4 ends the loop; cancelling the prompt ends it at any time.
  float number = 1.0f;
  for (;;) {
    if (!GetCount(&number, number, true, "edit experiment#", "EDIT EXPERIMENTAL PARAMETERS"))
      return;
    if (number > float(iMaxExp) || number <= 0) return;
    // The number may have a fraction: 2.7 edits experiment 2, while 0.5 passes the test above but
    // becomes 0 and is rejected here. An empty slot ends the loop too.
    const int xp = FloorToInt(double(number));
    if (xp < 1 || !ExperimentInSlot(xp)) return;
    CmModifyExperiment(xp);
    bModifiedExperiments = true;
    number += 1.0f;
    if (number > float(GetNExpAllocated())) return;
  }
}

void TXLAWindow::CmModifyExperiment(int xp) {
  // An empty slot returns before the button is toggled, so no toggle is left unpaired.
  CExperiment* x = ExperimentInSlot(xp);
  if (!x) return;
  XPRun r(this, xp, x, XPTransferStruct);
  ToggleExperimentButton(this, xp);
  Remember(r);
  FillShared(r);
  const int templateId = Prepare(r);
  TXPBox box(this, templateId, XPTransferStruct);
  // Any result other than cancel applies the entries. On cancel the readings are skipped, but
  // Prepare has already run, so TitrationCancelled is called, and a repaint follows if the run has
  // requested one by then.
  if (box.Execute() == IDCANCEL) {
    TitrationCancelled(r);
    if (r.refresh) ExPaint();
    ToggleExperimentButton(this, xp);
    return;
  }
  Readings(r);
  FollowUp(r);
}
