#include "dialogs/transfer_binding.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numeric/messages.h"
#include "platform/services.h"

void SetFieldText(const FieldRef& f, const std::string& text) {
  if (!f.text || f.width == 0) return;
  const std::string clipped = platform::ClipText(text, f.width - 1);
  std::memcpy(f.text, clipped.data(), clipped.size());
  f.text[clipped.size()] = '\0';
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

double FieldNumber(const char* text) { return LeadingNumber(text); }

int FloorToIndex(double v) {
  if (std::isnan(v)) return 0;
  v = std::floor(v);
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

int FieldFloor(const char* text) { return FloorToIndex(FieldNumber(text)); }

int FieldTruncated(const char* text) {
  const double v = std::trunc(FieldNumber(text));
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
    if (refs[i].text)
      (*out)[i].text = std::string(refs[i].text, strnlen(refs[i].text, refs[i].width));
    else
      (*out)[i].checked = *refs[i].check != 0;
  }
}

void ReadTransferBuffer(const platform::TransferBuffer& in, std::span<const FieldRef> refs) {
  for (std::size_t i = 0; i < refs.size() && i < in.size(); ++i) {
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
