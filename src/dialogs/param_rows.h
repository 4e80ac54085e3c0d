// Field descriptors of the global parameter dialog: what one buffer field carries for a model.
// A model's branch is a table of rows (field, parameter, format, conversion, floating check box
// and its flag, condition); one loop fills the buffer from the model state and one reads it
// back. Numbers go in with the row's printf format (C locale), shortened to the exponent form
// that fits when the text would exceed the 19 characters of a field; they come back as the
// leading plain decimal number of the text (0 when there is none), unless the text is still the
// one they went in with: then the parameter keeps its value, bit for bit.
#pragma once
#include <climits>
#include <span>
#include <string>

#include "dialogs/global_transfer.h"

// A program-wide parameter or option of any of the types the model state uses.
struct StateRef {
  float* f = nullptr;
  double* d = nullptr;
  int* i = nullptr;
  bool* b = nullptr;
  std::string* s = nullptr;
  StateRef() = default;
  StateRef(float& v) : f(&v) {}
  StateRef(double& v) : d(&v) {}
  StateRef(int& v) : i(&v) {}
  StateRef(bool& v) : b(&v) {}
  StateRef(std::string& v) : s(&v) {}
  bool Empty() const { return !f && !d && !i && !b && !s; }
  double Get() const;
  void Set(double v) const;
};

// How a value is shown and read back.
enum class Conversion {
  Plain,     // as stored
  Micro,     // molar shown in micromolar (x 1e6), read back / 1e6
  Percent,   // shown x 100, read back x 0.01
  Milli,     // shown x 1000, read back x 0.001
  Absolute,  // read back as its absolute value
  Unit,      // read back clamped to 0..1
  Floor,     // read back as the floor, then raised to `bound` when below it
};

// Which way a row goes.
enum class RowUse { Both, FillOnly, ReadOnly };

constexpr int kNoBound = INT_MIN;

struct ParamRow {
  FieldRef (*field)(TTransferStruct&);  // an edit or a check box of the buffer
  StateRef value;                       // the parameter (edit) or the option (check box)
  const char* format = nullptr;         // edits: printf format ("%s" for a path)
  Conversion conversion = Conversion::Plain;
  int bound = kNoBound;                 // Floor: the smallest value stored
  FieldRef (*check)(TTransferStruct&) = nullptr;  // the box that floats the parameter
  StateRef flag = {};                   // its floating flag (1 floats)
  RowUse use = RowUse::Both;
  // The row applies only while this holds (null: always); it is read back only while readWhen
  // also holds (both see the buffer as the user left it, and the state as the read has made it
  // so far).
  bool (*when)(const TTransferStruct&) = nullptr;
  bool (*readWhen)(const TTransferStruct&) = nullptr;
};

// The accessor of a field of the buffer, for a row: Fld<&TTransferStruct::s1Edit>.
template <auto Member>
constexpr FieldRef (*Fld)(TTransferStruct&) = &transfer_detail::RefTo<Member>;

// Writes every applicable row into the buffer; reads every applicable row back.
void FillRows(TTransferStruct& b, std::span<const ParamRow> rows);
void ReadRows(TTransferStruct& b, std::span<const ParamRow> rows);

// The number an edit gives back: its leading plain decimal number; 0 when there is none, and
// when it lies beyond what a 32-bit parameter holds (it would become infinite there).
double EntryNumber(const char* text);

// The physical range of a frictional ratio f/f0 entered in a dialog: a sphere has 1; far beyond
// 100 the masses and diffusion coefficients of the grid leave single precision.
constexpr double kMinFrictionalRatio = 1, kMaxFrictionalRatio = 100;
// "" when v lies in that range, else "Invalid Entry: <what> must lie between 1 and 100".
std::string FrictionalRatioError(const std::string& what, double v);

// The range of a sedimentation coefficient entered in a dialog, in S (either sign: floating
// particles): far beyond it the molar masses and diffusion coefficients of a grid leave single
// precision (an s range of -1e30 to 1e30 gave D = 0 everywhere).
constexpr double kMaxSedimentationSvedberg = 1e5;
// "" when |v| is at most that, else "Invalid Entry: <what> must lie between -100000 and 100000 S".
std::string SedimentationCoefficientError(const std::string& what, double v);

// printf of one value into at most 19 characters: the format's text when it fits, else the
// value in the exponent form with as many digits as fit.
std::string FieldText(const char* format, double value);
// The text a row's value shows (its format and conversion).
std::string RowText(const ParamRow& r);
