/*
 * Moves the solver settings between their global variables, the dialog's transfer buffer, the
 * preference file's values and the change snapshots, all by looping over one constexpr table. Each
 * row reaches its variable through a SettingRef and its dialog field through LammField, so the
 * loops need no code per setting beyond a few rules held in the row. On opening, the variables
 * fill the buffer; on OK, the range check has to run before the buffer is read back, since the
 * reading itself refuses nothing. Row order is a file format: preference values and snapshots are
 * matched by position, while dialog fields are matched by the number in the row.
 */
#include "dialogs/lamm_settings.h"

#include <cmath>
#include <cstdio>

#include "dialogs/lamm_transfer.h"
#include "dialogs/state.h"
#include "dialogs/transfer_binding.h"
#include "experiment/scan_state.h"
#include "fit/state.h"

namespace {

using enum SettingScale;
using enum SettingFill;
using enum SettingRead;

// Grid sizes and limits a solver can work with (fewer points give no grid, far more an
// allocation that ends the program), and the correction levels the reaction step has.
constexpr int kMinGrid = 5, kMaxGrid = 1000000;
constexpr int kMinCorrectionLevel = 1, kMaxCorrectionLevel = 3;

// Rows in the order of the preference file's lines (and of the snapshots).
constexpr LammSetting kSettings[] = {
    {"SCHANGEMETHOD", [] { return SettingRef(SCHANGEMETHOD); }, 1,
     "normalized s for automatic change", "%f", Plain, Plain, Always, Field, 0, 0, 0},
    {"bSettingsMayShutOffBackDiffusion", [] { return SettingRef(bSettingsMayShutOffBackDiffusion); },
     2, "shut off back-diffusion", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"SettingsBackDiffusionLimit", [] { return SettingRef(SettingsBackDiffusionLimit); }, 3,
     "level", "%.2e", Plain, Plain, Always, Field, 0, 0, 0},
    {"bAutoDynamicGridSize", [] { return SettingRef(bAutoDynamicGridSize); }, 4,
     "automatic dynamic grid size", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"nDefaultGridSize", [] { return SettingRef(nDefaultGridSize); }, 5, "default FE grid size",
     "%d", Plain, Plain, Always, Field, 0, kMinGrid, kMaxGrid},
    {"fGridSizePPS", [] { return SettingRef(fGridSizePPS); }, 6, "points per sigma", "%.1f", Plain,
     Plain, Always, Field, 0, 0, 0},
    {"nGridSizeUpperLimit", [] { return SettingRef(nGridSizeUpperLimit); }, 7, "upper limit", "%d",
     Plain, Plain, Always, Field, 0, kMinGrid, kMaxGrid},
    {"nGridSizeLowerLimit", [] { return SettingRef(nGridSizeLowerLimit); }, 8, "lower limit", "%d",
     Plain, Plain, Always, Field, 0, kMinGrid, kMaxGrid},
    {"bTimesFromWWT", [] { return SettingRef(bTimesFromWWT); }, 9, "times from wwt", nullptr,
     Plain, Plain, Always, NegatedField, 10, 0, 0},
    {"bAutoSimMethod", [] { return SettingRef(bAutoSimMethod); }, 11,
     "automatic finite element algorithm", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"bFixedDt", [] { return SettingRef(bFixedDt); }, 12, "fix timestep", nullptr, Plain, Plain,
     Always, Field, 0, 0, 0},
    {"bClaverieCN", [] { return SettingRef(bClaverieCN); }, 13, "Claverie algorithm", nullptr,
     Plain, Plain, WhenManual, Field, 0, 0, 0},
    {"bMovingGrid", [] { return SettingRef(bMovingGrid); }, 14, "moving hat algorithm", nullptr,
     Plain, Plain, WhenManual, NotRead, 0, 0, 0},
    {"bAutoGridSed", [] { return SettingRef(bAutoGridSed); }, 15, "automatic s_grid", nullptr,
     Plain, Plain, Always, Field, 0, 0, 0},
    {"GridSedCoeff", [] { return SettingRef(GridSedCoeff); }, 16, "s_grid", "%.2f", Plain, Plain,
     Always, Field, 0, 0, 0},
    {"FITTOL", [] { return SettingRef(FITTOL); }, 17, "Fit Tolerance", "%.3f", Percent, Plain,
     Always, Field, 0, 0, 0},
    {"UserRelativeIncrease", [] { return SettingRef(UserRelativeIncrease); }, 18, "max dc/c",
     "%.2f", Plain, Plain, Always, Field, 0, 0, 0},
    {"SCHANGEMETHODOPT", [] { return SettingRef(SCHANGEMETHODOPT); }, 20, "when optimized", "%.2f",
     Plain, Plain, Always, Field, 0, 0, 0},
    {"bOptimizeClaverieGrid", [] { return SettingRef(bOptimizeClaverieGrid); }, 21,
     "optimize time-invariant grid spacing", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"bExperimentalInitial", [] { return SettingRef(bExperimentalInitial); }, 19,
     "Experimental Initial Distribution", nullptr, Plain, Plain, Always, NotRead, 0, 0, 0},
    {"bWithLowLimCutOffIfPossible", [] { return SettingRef(bWithLowLimCutOffIfPossible); }, 22,
     "dynamically truncate grid", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"RELCUTOFFLIM", [] { return SettingRef(RELCUTOFFLIM); }, 23, "truncation level", "%.2f",
     Log10, Log10, Always, Field, 0, 0, 0},
    {"bCorrectAbsorbanceTimeRes", [] { return SettingRef(bCorrectAbsorbanceTimeRes); }, 24,
     "simulate time resolution", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"bCorrectAbsorbanceRadialRes", [] { return SettingRef(bCorrectAbsorbanceRadialRes); }, 25,
     "simulate radial resolution", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"fAbsorbanceScanVelocity", [] { return SettingRef(fAbsorbanceScanVelocity); }, 27,
     "scan velocity (cm/min)", "%.2f", Plain, Plain, Always, Field, 0, 0, 0},
    {"fAbsorbanceScanRadialResolution", [] { return SettingRef(fAbsorbanceScanRadialResolution); },
     26, "radial range of convolution (cm)", "%.4f", Plain, Plain, Always, Field, 0, 0, 0},
    {"SRMAXSED", [] { return SettingRef(SRMAXSED); }, 28, "max relative sedimentation per step",
     "%f", Plain, Plain, Always, Field, 0, 0, 0},
    {"SRMAXREACT", [] { return SettingRef(SRMAXREACT); }, 29,
     "max relative chemical reaction per step", "%f", Plain, Plain, Always, Field, 0, 0, 0},
    {"SRLIMITRANGE", [] { return SettingRef(SRLIMITRANGE); }, 30,
     "limit stepsize control to fitting limits", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"SRCORRLEVEL", [] { return SettingRef(SRCORRLEVEL); }, 31, "correction level (1 to 3)", "%d",
     Plain, Plain, Always, Field, 0, kMinCorrectionLevel, kMaxCorrectionLevel},
    {"SRTESTING", [] { return SettingRef(SRTESTING); }, 32, "tesing mode", nullptr, Plain, Plain,
     Always, Field, 0, 0, 0},
    {"bIntermediateSpeciesOutput", [] { return SettingRef(bIntermediateSpeciesOutput); }, 33,
     "save intermediate results", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"bNewSedReactSimulation", [] { return SettingRef(bNewSedReactSimulation); }, 34,
     "mulit-threaded kinetics", nullptr, Plain, Plain, Always, Field, 0, 0, 0},
    {"bSRFixedDt", [] { return SettingRef(bSRFixedDt); }, 35, "fix dt (sr)", nullptr, Plain, Plain,
     Always, Field, 0, 0, 0},
};
// Counts rows only: swapping two rows still compiles but makes preference files already written
// load into the wrong variables. Row and field numbers differ, as field 10 has no row of its own
// and field 19 sits in row 20.
static_assert(std::size(kSettings) == 34);

// From the variable's value to its shown or stored form: a fit tolerance of 0.05 becomes 5 as
// Percent, a truncation level of 0.001 becomes -3 as Log10. Log10 needs a value above 0; 0 gives
// minus infinity.
double Scaled(double v, SettingScale s) {
  switch (s) {
    case Plain:
      return v;
    case Percent:
      return 100.0 * v;
    case Log10:
      return std::log10(v);
  }
  return v;
}

// The inverse of Scaled, equal only up to rounding: -3 as Log10 gives 0.001, 5 as Percent gives
// 0.05.
double Unscaled(double v, SettingScale s) {
  switch (s) {
    case Plain:
      return v;
    case Percent:
      return 0.01 * v;
    case Log10:
      return std::pow(10.0, v);
  }
  return v;
}

// The value a field shows, as its format prints it.
std::string SettingFieldText(const LammSetting& s) {
  const SettingRef r = s.ref();
  // Int rows have "%d" formats, so they take the int itself and skip the scale.
  if (r.i) return FormatInt(s.format, *r.i);
  return FormatNumber(s.format, Scaled(r.Get(), s.dialogScale));
}

// An int setting with a range accepts v.
bool InRange(const LammSetting& s, int v) {
  // Equal limits mean that no range is set, which is how the 0, 0 rows accept any value. Both ends
  // belong to the range: a grid of 5 passes, 4 does not.
  return s.minValue == s.maxValue || (v >= s.minValue && v <= s.maxValue);
}

}  // namespace

// Each constructor sets exactly one pointer, so the last line may take b without testing it. A
// double holds the values of all four types exactly.
double SettingRef::Get() const {
  if (f) return *f;
  if (d) return *d;
  if (i) return *i;
  return *b ? 1.0 : 0.0;
}

void SettingRef::Set(double v) const {
  if (f) *f = float(v);
  else if (d) *d = v;
  else if (i) *i = v < 0 ? -FloorToInt(-v) : FloorToInt(v);  // toward zero, within int
  else *b = v > 0;
}

// The table has static storage, so the span stays valid for the whole run.
std::span<const LammSetting> LammSettings() { return kSettings; }

void FillLammBuffer(LammParamsTransferStruct& b) {
  for (const LammSetting& s : kSettings) {
    const FieldRef f = LammField(b, s.field);
    if (f.text) {
      const SettingRef r = s.ref();
      // The unrounded number goes along with the text, scaled by the same expression that
      // ReadLammBuffer later hands to FieldStandsFor. The two must stay alike for an untouched
      // field to be recognised.
      SetNumberFieldText(f, SettingFieldText(s), r.i ? *r.i : Scaled(r.Get(), s.dialogScale));
      continue;
    }
    bool on = s.ref().Get() != 0;
    // With the automatic algorithm on, both manual choices show unchecked whatever their variables
    // hold.
    if (s.fill == WhenManual) on = on && !bAutoSimMethod;
    *f.check = Checked(on);
    // Keeps the pair of time source fields opposite: bTimesFromWWT true checks field 9 and clears
    // field 10.
    if (s.read == NegatedField) *LammField(b, s.readField).check = Checked(!on);
  }
}

// Stores whatever the fields hold: a grid size of 3 would go straight into its variable.
// LammRangeError must therefore have passed the same buffer first.
void ReadLammBuffer(LammParamsTransferStruct& b) {
  for (const LammSetting& s : kSettings) {
    const SettingRef r = s.ref();
    if (s.read == NotRead) continue;
    // Only field 10 decides here; the state of field 9 is ignored. The row must name a bool, as
    // r.b is used directly.
    if (s.read == NegatedField) {
      *r.b = *LammField(b, s.readField).check == 0;
      continue;
    }
    const FieldRef f = LammField(b, s.field);
    if (!f.text) r.Set(*f.check != 0 ? 1.0 : 0.0);
    else if (r.i) *r.i = FieldFloor(f.text);
    // A text left as filled stands for the setting as it is (a scaled value would not come back
    // to its bits through the inverse scale).
    else if (!FieldStandsFor(f, Scaled(r.Get(), s.dialogScale)))
      r.Set(Unscaled(FieldNumber(f.text), s.dialogScale));
  }
}

// The step control that has a least value: 0 or less never advances the solution, and a tiny
// one takes days.
bool HasLeastValue(const LammSetting& s) { return s.ref().d == &UserRelativeIncrease; }
// Written as >= so that a NaN, for which the comparison is false, counts as too small and is
// refused.
bool AboveLeastValue(double v) { return v >= kMinUserRelativeIncrease; }

// Rows are tested in table order and the first refusal ends the search, so one message appears at
// a time, for example "Invalid Entry: max dc/c must be at least 0.001".
std::string LammRangeError(LammParamsTransferStruct& b) {
  for (const LammSetting& s : kSettings) {
    if (HasLeastValue(s) && !AboveLeastValue(FieldNumber(LammField(b, s.field).text))) {
      char text[200];
      std::snprintf(text, sizeof text, "Invalid Entry: %s must be at least %g", s.label,
                    kMinUserRelativeIncrease);
      return text;
    }
    if (s.minValue == s.maxValue) continue;
    // Tests the number FieldFloor gives, which is the one ReadLammBuffer will store, not the text
    // as typed.
    if (InRange(s, FieldFloor(LammField(b, s.field).text))) continue;
    char text[200];
    std::snprintf(text, sizeof text, "Invalid Entry: %s must lie between %d and %d", s.label,
                  s.minValue, s.maxValue);
    return text;
  }
  return "";
}

// Uses the file scale, not the dialog's: a fit tolerance of 0.05 is written as 0.05 though the
// dialog shows 5.000, while a truncation level of 0.001 is written as -3.
std::vector<float> LammPreferenceValues() {
  std::vector<float> v;
  for (const LammSetting& s : kSettings) v.push_back(float(Scaled(s.ref().Get(), s.fileScale)));
  return v;
}

void ApplyLammPreferenceValues(const std::vector<float>& values) {
  // Stops at the shorter of the two lengths: settings without a value keep theirs, and the file's
  // reserved lines after row 34 are passed over.
  for (std::size_t k = 0; k < std::size(kSettings) && k < values.size(); ++k) {
    const LammSetting& s = kSettings[k];
    const double v = Unscaled(double(values[k]), s.fileScale);
    const SettingRef r = s.ref();
    // Cuts toward zero exactly as Set does, so the value tested is the value stored: for a grid
    // size 5.9 passes as 5, and 4.9 is refused as 4. A refused value leaves the variable as it was
    // and the loop goes on.
    if (r.i && !InRange(s, v < 0 ? -FloorToInt(-v) : FloorToInt(v))) continue;
    if (HasLeastValue(s) && !AboveLeastValue(v)) continue;
    r.Set(v);
    // bRampOmega has no row, so it has to follow here or both time sources could be on at once.
    if (r.b == &bTimesFromWWT) bRampOmega = !bTimesFromWWT;
  }
}

// Holds the raw values without a scale, so a truncation level of 0.001 appears as 0.001 and not as
// -3. A change in a double too small for a float does not show.
std::vector<float> LammSnapshot(bool withIntensityEntry) {
  std::vector<float> v;
  // The entry goes in front and moves every setting one place on, giving 35 entries instead of 34.
  if (withIntensityEntry && bIsIntensityData) v.push_back(1.0f);
  for (const LammSetting& s : kSettings) v.push_back(float(s.ref().Get()));
  return v;
}
