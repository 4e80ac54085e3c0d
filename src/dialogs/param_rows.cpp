/*
 * Moves values between the dialog's buffer and the model state as tables of rows direct. On the
 * way in, a value is scaled by Shown, printed by FieldText and placed by FillRows. On the way
 * back, ReadRows parses an edited text with EntryNumber, undoes the scaling with ReadBack and
 * stores through StateRef. Shown and ReadBack must stay matched, because ReadRows also uses Shown
 * to decide whether a text still stands for the stored value.
 */
#include "dialogs/param_rows.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

double StateRef::Get() const {
  if (f) return *f;
  if (d) return *d;
  if (i) return *i;
  if (b) return *b ? 1.0 : 0.0;
  return 0.0;
}

// A string reference is ignored here and reads as 0 in Get, so FillRows and ReadRows must handle
// text rows before they reach either.
void StateRef::Set(double v) const {
  if (f) *f = float(v);
  if (d) *d = v;
  if (i) *i = FloorToInt(v);
  if (b) *b = v != 0;
}

namespace {

constexpr std::size_t kNumberChars = kParamNumberBytes - 1;

// Looks at the last character only, so an integer format must end in its conversion letter.
bool IntegerFormat(const char* format) {
  const std::size_t n = std::strlen(format);
  return n > 0 && (format[n - 1] == 'd' || format[n - 1] == 'i');
}

double Shown(double v, Conversion c) {
  switch (c) {
    case Conversion::Micro:
      return v * 1e6;
    case Conversion::Percent:
      return v * 100.0;
    case Conversion::Milli:
      return v * 1000.0;
    // Absolute, Unit and Floor change a value only when it is read back.
    default:
      return v;
  }
}

double ReadBack(double v, const ParamRow& r) {
  switch (r.conversion) {
    case Conversion::Plain:
      return v;
    case Conversion::Micro:
      return v / 1e6;
    case Conversion::Percent:
      return v * 0.01;
    case Conversion::Milli:
      return v * 0.001;
    case Conversion::Absolute:
      return std::fabs(v);
    case Conversion::Unit:
      return v < 0 ? 0.0 : v > 1 ? 1.0 : v;
    case Conversion::Floor: {
      const double f = std::floor(v);
      // With bound 1, an entry of 0.7 floors to 0 and comes back as 1.
      return f < r.bound ? double(r.bound) : f;
    }
  }
  return v;
}

}  // namespace

double EntryNumber(const char* text) {
  const double v = FieldNumber(text);
  return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX) ? v : 0.0;
}

std::string FrictionalRatioError(const std::string& what, double v) {
  // A NaN fails both comparisons and so gets the message.
  if (v >= kMinFrictionalRatio && v <= kMaxFrictionalRatio) return "";
  return "Invalid Entry: " + what + " must lie between " + FormatNumber("%g", kMinFrictionalRatio) +
         " and " + FormatNumber("%g", kMaxFrictionalRatio);
}

std::string SedimentationCoefficientError(const std::string& what, double v) {
  if (std::fabs(v) <= kMaxSedimentationSvedberg) return "";
  return "Invalid Entry: " + what + " must lie between " +
         FormatNumber("%g", -kMaxSedimentationSvedberg) + " and " +
         FormatNumber("%g", kMaxSedimentationSvedberg) + " S";
}

std::string FieldText(const char* format, double value) {
  std::string text = IntegerFormat(format) ? FormatInt(format, FloorToInt(value))
                                           : FormatNumber(format, value);
  // Drops one digit per pass until the text fits: -1.234567890123e-05 has exactly 19 characters,
  // while a three-digit exponent makes it 20 and forces 11 digits.
  for (int digits = 12; text.size() > kNumberChars && digits >= 0; --digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits, value);
    text = buf;
  }
  return text;
}

std::string RowText(const ParamRow& r) {
  if (r.value.s) return *r.value.s;
  return FieldText(r.format, Shown(r.value.Get(), r.conversion));
}

void FillRows(TTransferStruct& b, std::span<const ParamRow> rows) {
  for (const ParamRow& r : rows) {
    // The condition sees a partly filled buffer, so a row that tests a field must come after the
    // row that fills it.
    if ((r.when && !r.when(b)) || r.use == RowUse::ReadOnly) continue;
    const FieldRef f = r.field(b);
    if (f.text && r.value.s)
      SetFieldText(f, RowText(r));
    else if (f.text)
      SetNumberFieldText(f, RowText(r), Shown(r.value.Get(), r.conversion));
    else
      *f.check = Checked(r.value.Get() != 0);
    if (r.check) *r.check(b).check = Checked(r.flag.Get() != 0);
  }
}

void ReadRows(TTransferStruct& b, std::span<const ParamRow> rows) {
  for (const ParamRow& r : rows) {
    if ((r.when && !r.when(b)) || (r.readWhen && !r.readWhen(b)) || r.use == RowUse::FillOnly)
      continue;
    const FieldRef f = r.field(b);
    if (f.text && r.value.s) {
      // A path longer than the field comes back cut: unchanged, it keeps its full length.
      const std::string text(f.text, strnlen(f.text, f.width));
      if (text != platform::ClipText(*r.value.s, f.width - 1)) *r.value.s = text;
    }
    else if (f.text) {
      // A text left as this row filled it stands for the value as it is: it keeps its bits.
      if (!FieldStandsFor(f, Shown(r.value.Get(), r.conversion)))
        r.value.Set(ReadBack(EntryNumber(f.text), r));
    }
    else
      r.value.Set(*f.check != 0 ? 1.0 : 0.0);
    // The flag is stored even when the number beside it was left untouched.
    if (r.check) r.flag.Set(*r.check(b).check != 0 ? 1.0 : 0.0);
  }
}
