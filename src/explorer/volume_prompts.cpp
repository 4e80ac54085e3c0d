/*
 * Each question reads its answer into a local variable and tests it with a range function. The
 * caller's variable is written only when that function returns an empty text. Refused shows a text
 * that is not empty and makes the question return false, so the caller sees the same result as
 * after Cancel.
 */
#include "explorer/volume_prompts.h"

#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/services.h"

namespace {

bool Refused(platform::AppWindow* w, const std::string& why) {
  if (why.empty()) return false;
  platform::MessageBox(why, "Input Error", platform::Buttons::Ok, platform::Icon::Error,
                       AsPlatformWindow(w));
  return true;
}

}  // namespace

std::string SampleVolumeError(double v) {
  // A NaN fails both comparisons and is refused, while the upper limit itself is accepted.
  if (v > 0 && v <= kMaxSampleMicrolitres) return "";
  return PrintfText("the sample volume of %g ul is outside its range: above 0 and at most %g ul "
                    "(1 l)",
                    v, double(kMaxSampleMicrolitres));
}

std::string SyringeVolumeError(double total, double cell) {
  // With a cell of 1400 µl, a total of 1400 passes and 1401 is refused.
  if (total > 0 && total <= cell) return "";
  return PrintfText("the total injection volume of %g ul is outside its range: above 0 and at "
                    "most the cell volume of %g ul",
                    total, cell);
}

bool AskSampleVolume(platform::AppWindow* w, float& v, const char* prompt, const char* caption) {
  float answer = v;
  if (!GetFloat(AsPlatformWindow(w), &answer, v, true, prompt, caption)) return false;
  if (Refused(w, SampleVolumeError(answer))) return false;
  v = answer;
  return true;
}

bool AskSyringeVolume(platform::AppWindow* w, float* total, float proposal, float cell,
                      const char* prompt, const char* caption) {
  float answer = proposal;
  if (!GetFloat(AsPlatformWindow(w), &answer, proposal, true, prompt, caption)) return false;
  if (Refused(w, SyringeVolumeError(answer, cell))) return false;
  *total = answer;
  return true;
}
