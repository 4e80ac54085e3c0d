// Experiment parameters of titration calorimetry: templates 573 and 893, where nearly every
// buffer field means something else than for sedimentation: baseline and slope, cell and
// syringe concentrations with their correction factors, buffer ionisation with its presets, pH,
// linked salt, cell volume, local incompetent fractions, titration direction and mixture ratios.
// The first entry of a syringe concentration checks the normalisation stored with the data and
// rebuilds the raw heats. A syringe concentration or normalisation reference of 0 or less would
// rebuild every raw heat as 0, so the prompts for them ask again until the value is above 0.
#include <algorithm>
#include <cmath>

#include "dialogs/xp_run.h"
#include "experiment/experiment.h"
#include "experiment/titration_heats.h"
#include "itc/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

using X = XTransferStruct;

// Pairs a check field of the buffer with the matching flag of the experiment through pointers to
// members, so loops can copy in both directions by index.
struct Direction {
  CheckState X::*field;
  bool CExperiment::*member;
};
// Positions matter: the mixture notes, the ratio lists below and the directions kept in XPRun all
// refer to rows by index. Inserting or moving a row means renumbering them; the last row, B and C
// into A and C, is 12.
constexpr Direction kDirections[kTitrationDirections] = {
    {&X::ITCTitrateBintoACh, &CExperiment::bITCTitrateBintoA},
    {&X::ITCTitrateAintoBCh, &CExperiment::bITCTitrateAintoB},
    {&X::ITCTitrateBintoACCh, &CExperiment::bITCTitrateBintoAC},
    {&X::ITCTitrateACintoBCh, &CExperiment::bITCTitrateACintoB},
    {&X::ITCTitrateBCintoACh, &CExperiment::bITCTitrateBCintoA},
    {&X::ITCTitrateAintoBCCh, &CExperiment::bITCTitrateAintoBC},
    {&X::ITCTitrateCintoABCh, &CExperiment::bITCTitrateCintoAB},
    {&X::ITCTitrateABintoCCh, &CExperiment::bITCTitrateABintoC},
    {&X::ITCTitrateAintoCCh, &CExperiment::bITCTitrateAintoC},
    {&X::ITCTitrateCintoACh, &CExperiment::bITCTitrateCintoA},
    {&X::ITCTitrateBintoCCh, &CExperiment::bITCTitrateBintoC},
    {&X::ITCTitrateCintoBCh, &CExperiment::bITCTitrateCintoB},
    {&X::ITCTitrateBCintoACCh, &CExperiment::bITCTitrateBCintoAC},
};

// Buffer ionisation presets: enthalpy (kcal/mol) and heat capacity (kcal/(mol K)), tested in
// this order; "other" (GilbertPopCh) keeps what was entered.
struct BufferPreset {
  // The check field that stands for this preset in the titration templates; for other experiment
  // types the same fields have other meanings.
  CheckState X::*field;
  float enthalpy, heatCapacity;
};
constexpr BufferPreset kBufferPresets[] = {
    {&X::SwIsoCh, 1.22f, -0.045f},         // PBS
    {&X::MwIsoCh, 11.3f, -0.0067f},        // TRIS
    {&X::GilbertSwCh, 8.74f, -0.0038f},    // imidazole
    {&X::PCIsoCh, 5.02f, 0.0117f},         // HEPES
    {&X::corrStretchTICh, -0.47f, -0.0186f},  // cacodylate
};
// Wide enough to absorb display rounding: enthalpy is shown to 0.001 and heat capacity, times
// 1000, to 0.01. An enthalpy of 11.3004 still counts as 11.3, while 11.302 does not.
constexpr float kEnthalpyMatch = 0.001f, kHeatCapacityMatch = 0.0001f;

// The mixture messages of directions with a premixed solution.
struct MixtureNote {
  int direction;  // index into kDirections
  const char* text;
};
constexpr const char* kACMixture =
    "for AC mixture, expect conc. [A] stored in the ITC data file\n[C] in the mixture is "
    "specified via initial ratio [C]/[A]";
constexpr const char* kBCMixture =
    "for BC mixture, expect conc. [B] stored in the ITC data file\n[C] in the mixture is "
    "specified via initial ratio [C]/[B]";
constexpr const char* kABMixture =
    "for AB mixture, expect conc. [A] stored in the ITC data file\n[B] in the mixture is "
    "specified via initial ratio [B]/[A]";
// Direction 12 has two rows because both the cell and the syringe hold a mixture; the other
// premixed directions have one each.
constexpr MixtureNote kMixtureNotes[] = {
    {12, "for cell AC mixture, expect conc. [A] stored in the ITC data file\n[C] in the mixture "
         "is specified via initial ratio [C]/[A]"},
    {12, "for syringe BC mixture, expect conc. [B] stored in the ITC data file\n[C] in the "
         "syringe mixture is specified via initial ratio [C]/[B]"},
    {2, kACMixture},
    {3, kACMixture},
    {4, kBCMixture},
    {5, kBCMixture},
    {6, kABMixture},
    {7, kABMixture},
};

// Directions after which each premixed ratio applies (indices into kDirections).
constexpr int kCtoADirections[] = {2, 3, 12};  // B into AC, AC into B, BC into AC
constexpr int kCtoBDirections[] = {4, 5};      // BC into A, A into BC
constexpr int kBtoADirections[] = {6, 7};      // C into AB, AB into C
// Direction 12 also stands in kCtoADirections: its cell mixture uses the C to A ratio and its
// syringe mixture this separate C to B ratio.
constexpr int kCtoBSyringeDirections[] = {12};

constexpr double kMicro = 1e-6;
// Relative difference allowed between the first and last ratio. Ratios of 500 and 500.0004 agree;
// 500 and 500.001 do not.
constexpr float kNormalisationTolerance = 1e-6f;
constexpr float kRatioLow = 0.95f, kRatioHigh = 1.05f;

// Looks at the experiment's flags, not the buffer's checks, so the checks must have been copied to
// the record first.
bool AnyDirection(const CExperiment& x, std::span<const int> directions) {
  for (int k : directions)
    if (x.*kDirections[k].member) return true;
  return false;
}

// A number above 0 from the window-owned prompt, asked again while the entry is not; false on
// Cancel.
bool AskAboveZero(XPRun& r, float* value, float defaultValue, const char* prompt,
                  const char* caption) {
  // Works on a local copy, so *value stays untouched on Cancel and the caller decides what applies
  // then.
  float v = defaultValue;
  for (;;) {
    if (!GetFloat(r.window, &v, defaultValue, true, prompt, caption)) return false;
    if (v > 0) break;
    platform::Beep(platform::BeepKind::Asterisk);
  }
  *value = v;
  return true;
}

// The ratio of normalised to raw heat that the data carry, the same at the first and the last
// injection, and the volume of the last injection; false when the data carry none.
bool StoredNormalisation(const CExperiment& x, float* ratio, double* volume) {
  // Tests each pointer before anything is read through it. Only data set 1 is examined.
  if (x.NFILES < 1 || !x.NDAT || !x.ITCinjvol || !x.ppAData || !x.ppADataRef || !x.ppAData[1] ||
      !x.ppADataRef[1])
    return false;
  const int n = x.NDAT[1];
  // Zero raw heats at either end would be divisors below, so such data count as carrying no
  // normalisation.
  if (n < 1 || x.ppADataRef[1][n] == 0 || x.ppADataRef[1][1] == 0) return false;
  const float last = x.ppAData[1][n] / x.ppADataRef[1][n];
  const float first = x.ppAData[1][1] / x.ppADataRef[1][1];
  // The test for 0 comes first because last is the divisor of the relative difference.
  const bool uniform = last != 0 && std::fabs((first - last) / last) < kNormalisationTolerance;
  // Written as a negated comparison so that a NaN volume is refused together with 0 and negative
  // ones. The outputs are set only after this point.
  if (!uniform || !(x.ITCinjvol[n] > 0)) return false;
  *ratio = last;
  *volume = x.ITCinjvol[n];
  return true;
}

// The syringe concentration (µM) the data were normalised with, or 0 when they carry none.
double StoredSyringeConcentration(const CExperiment& x) {
  float last = 0;
  double volume = 0;
  if (!StoredNormalisation(x, &last, &volume)) return 0;
  // Solves ratio = 1 / (kMicro * concentration * volume) for the concentration. A ratio of 400
  // with a volume of 10 gives 1 / 400 / 0.00001 = 250.
  const double c = (1.0 / last) * 1.0 / (kMicro * volume);
  // A tiny ratio can overflow to infinity and a negative one gives a negative concentration; both
  // are reported as 0, which callers read as "none".
  return std::isfinite(c) && c > 0 ? c : 0;
}

// At the first entry of a syringe concentration: when the data carry a uniform normalisation
// that disagrees with it, the user may give the concentration the file was normalised with.
void CheckStoredNormalisation(XPRun& r) {
  // ITCsyingeconcIniRef must already hold the entered value, since it is a divisor below.
  // ReadConcentrations sets it just before the call.
  CExperiment& x = *r.x;
  float last = 0;
  double volume = 0;
  if (!StoredNormalisation(x, &last, &volume)) return;
  // The ratio the data should show if the entered concentration had been used. With 250 entered
  // and a volume of 10 this is 400; data showing 200 give a quotient of 0.5 and lead to the
  // question, with 500 as the file's concentration.
  const double expected = 1.0 / (kMicro * x.ITCsyingeconcIniRef * volume);
  const double fileConcentration = StoredSyringeConcentration(x);
  const double ratio = last / expected;
  // A deviation of up to 5 percent either way is accepted without asking.
  if (ratio <= kRatioHigh && ratio >= kRatioLow) return;
  const platform::Answer a = platform::MessageBox(
      PrintfText("Attention: ratio dh/ndh in .dat file is inconsistent with entered syringe "
                 "concentration.\nSyringe concentration used to normalize .dat data was %f .\n"
                 "Correct?",
                 fileConcentration),
      "ERROR", platform::Buttons::YesNo, platform::Icon::None, r.window);
  // Any answer but Yes keeps the entered concentration as the reference for the raw heats.
  if (a != platform::Answer::Yes) return;
  // On Cancel the reference stays at the entered value, and the next prompt still follows.
  AskAboveZero(r, &x.ITCsyingeconcIniRef, float(fileConcentration),
               "original syringe concentration used in creating .dat file (micromolar)",
               "ENTER TITRATION INFORMATION");
  // The reference describes how the file was normalised, while this value is the concentration to
  // use from now on, so the two may differ from here.
  float revised = x.ITCsyringconc;
  if (GetFloat(r.window, &revised, x.ITCsyringconc, true,
               "revised syringe concentration (micromolar)", "ENTER TITRATION INFORMATION")) {
    x.ITCsyringconc = revised;
    // Back to 1, so that concentration times factor equals the number just entered.
    x.ITCSyringConcCorrFactor = 1;
  }
}

// A correction factor of 0 or less becomes 1 with a message.
float ReadCorrectionFactor(XPRun& r, const char* field, const char* which) {
  // Checked here because the factor multiplies the concentration: 0 would make the product 0,
  // which ReadConcentrations takes for a first entry.
  float f = XPValue(field);
  if (f <= 0) {
    XPNotice(r, PrintfText("Invalid %s Concentration Correction Factor -> setting to 1.0", which),
             "ATTENTION");
    f = 1;
  }
  return f;
}

// VaryGlobal...: set by this experiment, or by any other titration that still fits globally.
int GlobalFitFlag(bool own, bool CExperiment::*global) {
  // The caller's own flag settles the matter; otherwise the other slots are searched, so that
  // switching one titration off does not stop a global fit another still uses.
  if (own) return 1;
  for (int k = 1; k <= iMaxExp; ++k)
    if (const CExperiment* e = ExperimentInSlot(k))
      if (e->ExperimentType == ITC && e->*global) return 1;
  return 0;
}

// Takes cell and syringe concentrations from the buffer and then decides whether the molar ratios
// are recalculated or taken as stored. The correction factors, their fit flags and the
// recalculation choice must be in the record before, as in TitrationFirstReading.
void ReadConcentrations(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  // Kept to notice a change; both members are overwritten below.
  const float oldCell = x.ITCInicellconc, oldSyringe = x.ITCsyringconc;
  x.ITCInicellconc = XPValue(b.redirextAEdit);
  // Must be evaluated before the syringe concentration is read. Both conditions have to hold: no
  // reference yet and a corrected concentration of 0.
  const bool firstEntry = x.ITCsyingeconcIniRef == 0 && x.ITCsyringconc * x.ITCSyringConcCorrFactor == 0;
  if (firstEntry) {
    x.ITCsyringconc = XPValue(b.redirextBEdit);
    // The reference includes the correction factor: 200 entered with a factor of 1.1 gives 220.
    x.ITCsyingeconcIniRef = x.ITCSyringConcCorrFactor * x.ITCsyringconc;
    // Read ahead of its usual place for a first entry. TitrationDirectionsReading then finds the
    // same volume and does not recalculate for it a second time.
    x.ITCcellvolume = XPValue(b.ITCVolumeEdit);
    // Goes before the rebuild, because its prompts may replace the reference and the
    // concentration.
    CheckStoredNormalisation(r);
    RebuildTitrationRawHeats(x);
    if (x.bITCRecalcConcs) {
      x.RecalculatePlotMolarRatio();
      r.refresh = true;
    }
  } else {
    x.ITCsyringconc = XPValue(b.redirextBEdit);
  }
  // Keeps the two flags opposite; set them through here so that neither both nor none is on.
  auto recalculate = [&](bool on) {
    x.bITCRecalcConcs = on;
    x.bITCStoredConcs = !on;
  };
  // A first entry is left out because the old syringe value does not count as a setting the user
  // changed; the choice made in the window stands.
  if (!firstEntry && (x.ITCInicellconc != oldCell || x.ITCsyringconc != oldSyringe))
    recalculate(true);
  // A negative concentration falls back to the stored ones. The tests run in sequence and the last
  // that applies wins, so a fitted factor or one other than 1 turns recalculation on again.
  if (x.ITCInicellconc < 0 || x.ITCsyringconc < 0) recalculate(false);
  if (x.bFitITCCellConcCorrLocal || x.bFitITCCellConcCorrGlobal || x.bFitITCSyringConcCorrLocal ||
      x.bFitITCSyringConcCorrGlobal)
    recalculate(true);
  if (x.ITCCellConcCorrFactor != 1 || x.ITCSyringConcCorrFactor != 1) recalculate(true);
  // Acts on the final choice, after all the tests above have had their say.
  if (!x.bITCRecalcConcs) {
    x.SetOriginalPlotMolarRatio();
  } else {
    x.RecalculatePlotMolarRatio();
    r.refresh = true;
  }
}

}  // namespace

// When the dialog is cancelled before a syringe concentration was ever given, takes the one the
// data were normalised with and rebuilds the raw heats from it. The condition mirrors the
// first-entry test of ReadConcentrations, so a titration that already has a concentration is left
// alone.
void TitrationCancelled(XPRun& r) {
  CExperiment& x = *r.x;
  if (x.ExperimentType != ITC || x.ITCsyingeconcIniRef != 0 ||
      x.ITCsyringconc * x.ITCSyringConcCorrFactor != 0)
    return;
  const double stored = StoredSyringeConcentration(x);
  // Data without a usable normalisation give 0, and the record stays as it was.
  if (!(stored > 0)) return;
  x.ITCsyringconc = float(stored);
  x.ITCsyingeconcIniRef = x.ITCSyringConcCorrFactor * x.ITCsyringconc;
  RebuildTitrationRawHeats(x);
  if (x.bITCRecalcConcs) x.RecalculatePlotMolarRatio();
  r.refresh = true;
}

// k runs from 0 to kTitrationDirections - 1 and is not checked. The pointer leads into x and is
// valid as long as the experiment is.
bool* TitrationDirection(CExperiment& x, int k) { return &(x.*kDirections[k].member); }
CheckState& TitrationDirectionCh(XTransferStruct& b, int k) { return b.*kDirections[k].field; }

// Loads the record into buffer fields named for sedimentation. TitrationFirstReading,
// TitrationDirectionsReading and TitrationReading read the same fields back, so a changed
// assignment or scale here needs the same change there.
void TitrationFill(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  SetNumber(b.vbarEdit, "%.4f", double(x.ITCBaseline));
  b.baselineCh = Checked(x.VaryITCBaseline);
  SetNumber(b.pathlengthEdit, "%f", double(x.ITCBaselineSlope));
  b.redirmenbotCh = Checked(x.FitITCBaselineSlope != 0);
  SetNumber(b.redirextAEdit, "%.3f", double(x.ITCInicellconc));
  SetNumber(b.redirextBEdit, "%.3f", double(x.ITCsyringconc));
  b.redirextACh = Checked(x.bITCRecalcConcs);
  b.redirextBCh = Checked(x.bITCStoredConcs);
  // Shown times 1000; step 8 of TitrationReading multiplies by 0.001. A stored 0.15 appears as
  // 150.000000.
  SetNumber(b.viscEdit, "%.6f", 1000.0 * double(x.fCosolventConc));
  SetNumber(b.centerpieceEdit, "%.2f", double(x.fpH));
  SetNumber(b.menEdit, "%.3f", double(x.fBufferIonizationEnthalpy));
  // Also scaled by 1000, undone in step 18: -0.045 appears as -45.00.
  SetNumber(b.redirmenbotEdit, "%.2f", 1000.0 * double(x.fBufferIonizationHeatCapacity));
  // All presets are cleared and "other" is assumed; the first preset matching in both values then
  // replaces it, leaving exactly one of these checks set.
  for (const BufferPreset& p : kBufferPresets) b.*p.field = 0;
  b.GilbertPopCh = 1;
  for (const BufferPreset& p : kBufferPresets)
    if (std::fabs(p.enthalpy - x.fBufferIonizationEnthalpy) < kEnthalpyMatch &&
        std::fabs(p.heatCapacity - x.fBufferIonizationHeatCapacity) < kHeatCapacityMatch) {
      b.*p.field = 1;
      b.GilbertPopCh = 0;
      break;
    }
  SetNumber(b.bufdensEdit, "%.6f", double(x.deltaHapplocal));
  b.redirextCCh = Checked(x.VarydeltaHapplocal != 0);
  // This template has no value of its own for these two fields, but kXpBindings gives both a
  // number test, so they receive a plain 0.
  SetField(b.redirextCEdit, "0");
  SetField(b.rotorEdit, "0");
  SetNumber(b.ITCVolumeEdit, "%.1f", double(x.ITCcellvolume));
  FillComponentFields(b, "%.4f",
                      {{x.ITCLocalIncompA, x.ITCLocalIncompB, x.ITCLocalIncompC},
                       {x.bITCLocalIncompA, x.bITCLocalIncompB, x.bITCLocalIncompC}});
  // The three noise and bottom checks here mean fitting the incompetent fractions of A, B and C,
  // in that order.
  b.RINoiseCh = Checked(x.FitITCLocalIncompA != 0);
  b.TINoiseCh = Checked(x.FitITCLocalIncompB != 0);
  b.VaryBotCh = Checked(x.FitITCLocalIncompC != 0);
  SetNumber(b.botEdit, "%.4f", double(x.ITCLocalMaxIncomp));
  for (int k = 0; k < kTitrationDirections; ++k)
    TitrationDirectionCh(b, k) = Checked(*TitrationDirection(x, k));
  SetNumber(b.ITCTripleIniCtoARatioEdit, "%.4f", double(x.ITCTripleIniCtoARatio));
  SetNumber(b.ITCTripleIniCtoBRatioEdit, "%.4f", double(x.ITCTripleIniCtoBRatio));
  SetNumber(b.ITCTripleIniBtoARatioEdit, "%.4f", double(x.ITCTripleIniBtoARatio));
  SetField(b.ITCTripleIniCtoBSyringeRatioEdit,
           PrintfText("%.4f", double(x.ITCTripleIniCtoBSyringeRatio)));
}

// Lends further fields to the titration template and keeps their values in r. It runs before the
// dialog, and TitrationFirstReading returns them afterwards.
int TitrationPrepare(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  r.keptVaryMen = b.VaryMenCh;
  b.VaryMenCh = Checked(x.bITCUnmixedNeck);
  // A globally fitted factor replaces the experiment's own before it is shown, so each titration
  // sharing it displays the same number.
  if (x.bFitITCCellConcCorrGlobal) x.ITCCellConcCorrFactor = GlobalITCCellConcCorrection;
  if (x.bFitITCSyringConcCorrGlobal) x.ITCSyringConcCorrFactor = GlobalITCSyringConcCorrection;
  SetNumber(b.SpecChange3Edit, "%.6f", double(x.ITCCellConcCorrFactor));
  SetNumber(b.SpecChange5Edit, "%.6f", double(x.ITCSyringConcCorrFactor));
  SetField(b.SpecChange6Edit, "0");
  // The six vary checks become two groups: 1 with 3 (local) or 4 (global) for the cell, 2 with 5
  // (local) or 6 (global) for the syringe. They are saved and cleared first so no old setting
  // mixes in.
  for (int n = 1; n <= 6; ++n) {
    r.keptVarySpec[n - 1] = VarySpecChangeCh(b, n);
    VarySpecChangeCh(b, n) = 0;
  }
  // Local goes before global if the record has both.
  if (x.bFitITCCellConcCorrLocal) b.VarySpecChange1Ch = b.VarySpecChange3Ch = 1;
  else if (x.bFitITCCellConcCorrGlobal) b.VarySpecChange1Ch = b.VarySpecChange4Ch = 1;
  if (x.bFitITCSyringConcCorrLocal) b.VarySpecChange2Ch = b.VarySpecChange5Ch = 1;
  else if (x.bFitITCSyringConcCorrGlobal) b.VarySpecChange2Ch = b.VarySpecChange6Ch = 1;
  // Kept because this check now shows the weighting by data confidence limits.
  r.keptRedirSpec1Ch = b.RedirSpecChange1Ch;
  b.RedirSpecChange1Ch = Checked(x.bWeightWithDataConfidenceLimit);
  return bHetABCGlobalITCSalt ? 573 : 893;
}

// Reads and returns the fields lent by TitrationPrepare, then hands over to ReadConcentrations.
// Each borrowed field is read before its kept value goes back.
void TitrationFirstReading(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  x.bWeightWithDataConfidenceLimit = b.RedirSpecChange1Ch != 0;
  b.RedirSpecChange1Ch = r.keptRedirSpec1Ch;
  x.ITCCellConcCorrFactor = ReadCorrectionFactor(r, b.SpecChange3Edit, "Cell");
  x.ITCSyringConcCorrFactor = ReadCorrectionFactor(r, b.SpecChange5Edit, "Syringe");
  if (XPValue(b.redirextBEdit) <= 0) {
    // The default is the concentration the data were normalised with, where they carry one:
    // a fixed 1 would leave the syringe a hundred times too low after a mere Enter.
    const double stored = StoredSyringeConcentration(x);
    const float offered = stored > 0 ? float(stored) : 1.0f;
    float syringe = offered;
    if (!AskAboveZero(r, &syringe, offered, "enter syringe concentration > 0 (micromolar)",
                      "ATTENTION"))
      syringe = offered;
    // Written back to the field, not the record, because ReadConcentrations reads the syringe
    // concentration from there.
    SetNumber(b.redirextBEdit, "%.5f", double(syringe));
  }
  // The group's main check and its kind must both be set; a kind alone turns nothing on.
  x.bFitITCCellConcCorrLocal = b.VarySpecChange1Ch && b.VarySpecChange3Ch;
  x.bFitITCCellConcCorrGlobal = b.VarySpecChange1Ch && b.VarySpecChange4Ch;
  x.bFitITCSyringConcCorrLocal = b.VarySpecChange2Ch && b.VarySpecChange5Ch;
  x.bFitITCSyringConcCorrGlobal = b.VarySpecChange2Ch && b.VarySpecChange6Ch;
  // The shared factor takes this experiment's value first, so what was entered here becomes the
  // value for all titrations fitted globally.
  if (x.bFitITCCellConcCorrGlobal) GlobalITCCellConcCorrection = x.ITCCellConcCorrFactor;
  VaryGlobalITCCellConcCorrection =
      GlobalFitFlag(x.bFitITCCellConcCorrGlobal, &CExperiment::bFitITCCellConcCorrGlobal);
  if (x.bFitITCSyringConcCorrGlobal) GlobalITCSyringConcCorrection = x.ITCSyringConcCorrFactor;
  VaryGlobalITCSyringConcCorrection =
      GlobalFitFlag(x.bFitITCSyringConcCorrGlobal, &CExperiment::bFitITCSyringConcCorrGlobal);
  // Possible only now that all four fit flags have been taken from these checks.
  for (int n = 1; n <= 6; ++n) VarySpecChangeCh(b, n) = r.keptVarySpec[n - 1];
  // The user's choice is a starting point; ReadConcentrations may override it.
  x.bITCRecalcConcs = b.redirextACh != 0;
  x.bITCStoredConcs = b.redirextBCh != 0;
  x.bITCUnmixedNeck = b.VaryMenCh != 0;
  b.VaryMenCh = r.keptVaryMen;
  ReadConcentrations(r);
}

// Copies directions, mixture ratios and cell volume, and explains the mixture convention when the
// direction changed. r.directions must hold the flags from before the dialog.
void TitrationDirectionsReading(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  for (int k = 0; k < kTitrationDirections; ++k)
    *TitrationDirection(x, k) = TitrationDirectionCh(b, k) != 0;
  x.ITCTripleIniCtoARatio = XPValue(b.ITCTripleIniCtoARatioEdit);
  x.ITCTripleIniCtoBRatio = XPValue(b.ITCTripleIniCtoBRatioEdit);
  x.ITCTripleIniBtoARatio = XPValue(b.ITCTripleIniBtoARatioEdit);
  x.ITCTripleIniCtoBSyringeRatio = XPValue(b.ITCTripleIniCtoBSyringeRatioEdit);
  const float oldVolume = x.ITCcellvolume;
  x.ITCcellvolume = XPValue(b.ITCVolumeEdit);
  // RecalculatePlotMolarRatio runs after the new volume is stored, and only if the ratios are
  // recalculated; the refresh is requested either way.
  if (x.ITCcellvolume != oldVolume) {
    if (x.bITCRecalcConcs) x.RecalculatePlotMolarRatio();
    r.refresh = true;
  }
  // A ratio is kept only while a direction that uses it is on. For direction 12 the C to A and
  // syringe ratios stay, and the other two become 0.
  if (!AnyDirection(x, kCtoADirections)) x.ITCTripleIniCtoARatio = 0;
  if (!AnyDirection(x, kCtoBDirections)) x.ITCTripleIniCtoBRatio = 0;
  if (!AnyDirection(x, kBtoADirections)) x.ITCTripleIniBtoARatio = 0;
  if (!AnyDirection(x, kCtoBSyringeDirections)) x.ITCTripleIniCtoBSyringeRatio = 0;
  bool changed = false;
  for (int k = 0; k < kTitrationDirections; ++k)
    changed |= *TitrationDirection(x, k) != r.directions[k];
  // Without a change of direction the notes are not shown again.
  if (!changed) return;
  for (const MixtureNote& m : kMixtureNotes)
    if (x.*kDirections[m.direction].member) XPNotice(r, m.text, "ATTENTION");
}

// Takes over single steps of the numbered reading sequence, with the fields in their titration
// meaning; steps not listed do nothing. Presets in step 22 overwrite what steps 18 and 20 entered,
// so 22 has to come after them.
void TitrationReading(XPRun& r, int step) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  switch (step) {
    case 7:
      x.ITCBaseline = XPValue(b.vbarEdit);
      break;
    case 8:
      x.fCosolventConc = float(0.001 * FieldNumber(b.viscEdit));
      x.deltaHapplocal = XPValue(b.bufdensEdit);
      break;
    case 11:
      x.ITCLocalMaxIncomp = XPValue(b.botEdit);
      x.FitITCLocalIncompC = b.VaryBotCh != 0;
      x.FitITCLocalIncompA = b.RINoiseCh != 0;
      x.FitITCLocalIncompB = b.TINoiseCh != 0;
      {
        const ComponentFields f = ReadComponentFields(b);
        // Fractions are limited to 0 to 1 without a message: 1.2 becomes 1 and -0.1 becomes 0.
        x.ITCLocalIncompA = std::clamp(f.value[0], 0.0f, 1.0f);
        x.ITCLocalIncompB = std::clamp(f.value[1], 0.0f, 1.0f);
        x.ITCLocalIncompC = std::clamp(f.value[2], 0.0f, 1.0f);
        x.bITCLocalIncompA = f.on[0];
        x.bITCLocalIncompB = f.on[1];
        x.bITCLocalIncompC = f.on[2];
      }
      break;
    case 12:
      // A titration has no extinction coefficients to fit, so the flags are cleared and each link
      // points back to the experiment itself.
      x.bVaryExtinctionCoeffA = x.bVaryExtinctionCoeffB = x.bVaryExtinctionCoeffC = false;
      for (std::vector<int>* links : {&iLINKEXTCOEFFA, &iLINKEXTCOEFFB, &iLINKEXTCOEFFC})
        SetLinkEntry(*links, r.xp, r.xp);
      x.VarydeltaHapplocal = b.redirextCCh != 0;
      break;
    case 13:
      x.fpH = XPValue(b.centerpieceEdit);
      break;
    case 14:
      x.ITCBaselineSlope = XPValue(b.pathlengthEdit);
      break;
    case 16:
      // Moves the flag instead of copying it. blocalAutoVaryBaseline must have been read from the
      // buffer before this step and ends up false in either case.
      x.VaryITCBaseline = x.blocalAutoVaryBaseline;
      if (x.VaryITCBaseline) x.blocalAutoVaryBaseline = false;
      break;
    case 18:
      x.FitITCBaselineSlope = b.redirmenbotCh != 0;
      x.fBufferIonizationHeatCapacity = float(0.001 * FieldNumber(b.redirmenbotEdit));
      break;
    case 20:
      x.fBufferIonizationEnthalpy = XPValue(b.menEdit);
      break;
    case 22:
      // Leaving here protects the enthalpy and heat capacity typed by the user from being replaced
      // by a preset.
      if (b.GilbertPopCh) break;  // "other": the entered values
      for (const BufferPreset& p : kBufferPresets)
        if (b.*p.field) {
          x.fBufferIonizationEnthalpy = p.enthalpy;
          x.fBufferIonizationHeatCapacity = p.heatCapacity;
          break;
        }
      break;
  }
}
