// The 34 solver settings of the Lamm equation options as one table. A row names the variable,
// the dialog field that edits it (with its fill format, scale and rules), its place in the
// preference file (row order: line n of the file holds row n, which is also its place in the
// change snapshots) and, for the grid sizes and the correction level, the range a solver can
// work with. The dialog's filling and reading, the preference file and the snapshots all loop
// over it.
#pragma once
#include <span>
#include <string>
#include <vector>

struct LammParamsTransferStruct;

// A program-wide variable of one of the four types the settings have.
struct SettingRef {
  float* f = nullptr;
  double* d = nullptr;
  int* i = nullptr;
  bool* b = nullptr;
  SettingRef(float& x) : f(&x) {}
  SettingRef(double& x) : d(&x) {}
  SettingRef(int& x) : i(&x) {}
  SettingRef(bool& x) : b(&x) {}
  double Get() const;
  // Stores v: narrowed to float, truncated toward zero for an int, true when above 0 for a bool.
  void Set(double v) const;
};

// How the dialog field shows the value, and how the file line holds it.
enum class SettingScale { Plain, Percent, Log10 };
// How the dialog field is filled: with the value, or (the two manual algorithm choices) only
// while the automatic choice is off.
enum class SettingFill { Always, WhenManual };
// How OK takes the field back: the field's value; the negation of another field (the time
// source: bTimesFromWWT is not "ramp rotor speed"); not at all (derived or cleared afterwards).
enum class SettingRead { Field, NegatedField, NotRead };

struct LammSetting {
  const char* name;            // the variable
  SettingRef (*ref)();
  int field;                   // dialog field (1..35) filled from the variable
  const char* label;           // the text beside the field
  const char* format;          // fill format of an edit; null for a check field
  SettingScale dialogScale;
  SettingScale fileScale;
  SettingFill fill;
  SettingRead read;
  int readField;               // NegatedField: the field read (and filled with the negation)
  int minValue, maxValue;      // int settings: the range accepted (0, 0: any)
};

std::span<const LammSetting> LammSettings();

// Fills the buffer from the variables.
void FillLammBuffer(LammParamsTransferStruct& b);
// Takes every read field of the buffer back into its variable (no side effects).
void ReadLammBuffer(LammParamsTransferStruct& b);
// The least maximum relative concentration change per time step (max dc/c): the steps, and so a
// run's length, grow as its inverse (1e-4 took 1.6 s for three scans, 1e-6 minutes, 1e-30 never
// ended).
constexpr double kMinUserRelativeIncrease = 0.001;

// The first int setting whose field lies outside its range, or max dc/c below
// kMinUserRelativeIncrease ("" when none): its message text.
std::string LammRangeError(LammParamsTransferStruct& b);

// Values of the preference file, lines 1 to 34 (the file adds three reserved lines).
std::vector<float> LammPreferenceValues();
// Applies the first 34 values of a file (at least 34 given); a value outside an int setting's
// range, and a max dc/c below kMinUserRelativeIncrease, is not applied.
void ApplyLammPreferenceValues(const std::vector<float>& values);

// Snapshot of the settings to see whether the dialog changed anything: every setting as a
// 32-bit float in row order (booleans 1 or 0); the one taken after the dialog starts with an
// extra entry 1 when intensity data are loaded.
std::vector<float> LammSnapshot(bool withIntensityEntry);
