/*
 * Copies texts and check states between a record's fields and the platform's dialog buffer, and
 * turns field texts into numbers. A shared table, keyed by the address of a field's characters,
 * remembers the exact number behind a rounded text. WriteField changes field and table together,
 * and FieldNumber consults the table before it parses the text. FillTransferBuffer and
 * ReadTransferBuffer match fields to buffer entries by position, so both must be given the same
 * field order.
 */
#include "dialogs/transfer_binding.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "numeric/messages.h"
#include "platform/services.h"

namespace {

// The numbers given to fields with their texts, by the field's place: a text shown rounded
// ("51465" for 51464.777) stands for the number it was made of as long as the field holds it.
struct FieldNumberText {
  std::string text;
  double value = 0;
};
std::mutex g_field_numbers_mutex;
// Allocated once and not freed, so the table outlives every static object that might still write a
// field at exit. Callers hold g_field_numbers_mutex.
std::map<const char*, FieldNumberText>& FieldNumbers() {
  static auto* numbers = new std::map<const char*, FieldNumberText>();
  return *numbers;
}

// The number the field's text at `text` was given with; false when it holds another text.
bool GivenNumber(const char* text, double* value) {
  std::lock_guard<std::mutex> lock(g_field_numbers_mutex);
  auto it = FieldNumbers().find(text);
  // Comparing the text catches a field that was overwritten directly: its old entry no longer
  // matches, and the caller parses the text instead.
  if (it == FieldNumbers().end() || it->second.text != text) return false;
  *value = it->second.value;
  return true;
}

// Writes the text into the field; the number it stands for is kept when given (text not empty).
void WriteField(const FieldRef& f, const std::string& text, const double* value) {
  // A zero width must leave here, since width - 1 below would wrap to a huge size.
  if (!f.text || f.width == 0) return;
  const std::string clipped = platform::ClipText(text, f.width - 1);
  std::memcpy(f.text, clipped.data(), clipped.size());
  f.text[clipped.size()] = '\0';
  std::lock_guard<std::mutex> lock(g_field_numbers_mutex);
  // The clipped text is stored, because that is what the field holds and what GivenNumber
  // compares. A write without a number erases the entry of the earlier text.
  if (value && !clipped.empty())
    FieldNumbers()[f.text] = {clipped, *value};
  else
    FieldNumbers().erase(f.text);
}

}  // namespace

void SetFieldText(const FieldRef& f, const std::string& text) { WriteField(f, text, nullptr); }

void SetNumberFieldText(const FieldRef& f, const std::string& text, double value) {
  WriteField(f, text, &value);
}

bool FieldStandsFor(const FieldRef& f, double value) {
  double given = 0;
  return f.text && GivenNumber(f.text, &given) && given == value;
}

std::string FormatNumber(const char* format, double value) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string FormatInt(const char* format, int value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

double FieldNumber(const char* text) {
  double given = 0;
  return text && GivenNumber(text, &given) ? given : LeadingNumber(text);
}

int FloorToIndex(double v) {
  // NaN and values beyond the int range are caught before the cast, which is undefined for them.
  if (std::isnan(v)) return 0;
  v = std::floor(v);
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

int FieldFloor(const char* text) { return FloorToIndex(FieldNumber(text)); }

int FieldTruncated(const char* text) {
  const double v = std::trunc(FieldNumber(text));
  // Negative values are floored by magnitude: -3.7 truncates to -3 and gives -3. The lower limit
  // is therefore -INT_MAX, one above INT_MIN.
  return v < 0 ? -FloorToIndex(-v) : FloorToIndex(v);
}

bool PassesFieldTest(const char* text, FieldTest test) {
  switch (test) {
    case FieldTest::None:
      return true;
    case FieldTest::Number:
      return ValidFloat(text);
    case FieldTest::NonNegative:
      return ValidPositiveFloat(text);
  }
  return true;
}

std::vector<platform::DialogBinding> DialogBindingsOf(std::span<const FieldRef> refs,
                                                      std::span<const int> ids) {
  std::vector<platform::DialogBinding> out;
  for (std::size_t i = 0; i < refs.size() && i < ids.size(); ++i)
    out.push_back({ids[i], refs[i].text ? refs[i].width - 1 : 0});
  return out;
}

void FillTransferBuffer(std::span<const FieldRef> refs, platform::TransferBuffer* out) {
  out->assign(refs.size(), {});
  for (std::size_t i = 0; i < refs.size(); ++i) {
    // The strnlen bound keeps the read inside a field that has no NUL.
    if (refs[i].text)
      (*out)[i].text = std::string(refs[i].text, strnlen(refs[i].text, refs[i].width));
    else
      (*out)[i].checked = *refs[i].check != 0;
  }
}

void ReadTransferBuffer(const platform::TransferBuffer& in, std::span<const FieldRef> refs) {
  // Without the skip, SetFieldText would erase the stored number, and "51465" would read back as
  // 51465 instead of 51464.777.
  for (std::size_t i = 0; i < refs.size() && i < in.size(); ++i) {
    // A text the dialog gives back unchanged keeps the number it stands for.
    if (refs[i].text &&
        in[i].text == std::string(refs[i].text, strnlen(refs[i].text, refs[i].width)))
      continue;
    if (refs[i].text)
      SetFieldText(refs[i], in[i].text);
    else
      *refs[i].check = Checked(in[i].checked);
  }
}

void ReportTemplateError(platform::Window* owner, const std::string& why) {
  platform::MessageBox("cannot show the dialog: " + why, "ERROR", platform::Buttons::Ok,
                       platform::Icon::Error, owner);
}

bool RunBoundDialog(platform::Window* owner, const platform::DialogTemplate& t,
                    const std::vector<platform::DialogBinding>& bindings,
                    platform::TransferBuffer& values, const platform::DialogCallbacks& callbacks) {
  return platform::RunDialog(t, values, callbacks, bindings, owner) == platform::Answer::Ok;
}
