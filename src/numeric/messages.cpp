/*
 * Shows errors and asks for single values through modal boxes. The number prompts share one loop,
 * which formats the default, asks, checks the text and asks again until the entry is accepted or
 * cancelled. Error boxes are requested on the window thread, and the list of texts already shown
 * during a command is touched here only on that thread, so workers can report errors without a
 * lock of their own.
 */
#include "numeric/messages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "numeric/decimal_text.h"
#include "numeric/sounds.h"
#include "numeric/state.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/services.h"

namespace {
constexpr size_t kTextMax = 499;          // prompt and caption buffers of 500 characters
constexpr size_t kNumberFieldChars = 14;  // number field buffer of 15
constexpr size_t kStringChars = 9999;     // text prompt buffer of 10000

// Null gives the fallback, while an empty string stays empty; longer text is cut to kTextMax
// bytes.
std::string Clip(const char* s, const char* fallback) {
  std::string t = s ? s : fallback;
  if (t.size() > kTextMax) t.resize(kTextMax);
  return t;
}

enum class Shown { Float, Count };

// The prompt reads and writes the same text variable, so a rejected entry comes back for
// correction instead of the default. The question sound starts once, before the loop, and both
// ways out stop it; a new return would have to do the same.
bool NumberPrompt(platform::Window* window, float* value, float defaultValue, bool showDefault,
                  const char* prompt, const char* caption, bool positive,
                  Shown shown = Shown::Float,
                  const std::function<std::string(const std::string&)>& refusal = {}) {
  PlaySoundQuestion();
  std::string text = !showDefault              ? std::string()
                     : shown == Shown::Count ? CountDefaultText(defaultValue)
                                             : PromptDefaultText(defaultValue);
  std::string promptText = Clip(prompt, "");
  std::string captionText = Clip(caption, positive ? "enter positive float" : "enter float");
  for (;;) {
    if (!platform::Prompt(captionText, promptText, text, kNumberFieldChars, window)) {
      StopSoundFun();
      return false;
    }
    // The caller's check comes before the number syntax check, so it receives the raw text, which
    // may be empty or no number at all.
    if (refusal) {
      if (const std::string why = refusal(text); !why.empty()) {
        platform::MessageBox(why, "Input Error", platform::Buttons::Ok, platform::Icon::None,
                             window);
        continue;  // ask again, showing the text just entered
      }
    }
    bool valid = positive ? ValidPositiveFloat(text.c_str()) : ValidFloat(text.c_str());
    if (!valid) {
      platform::Beep(platform::BeepKind::Asterisk);
      continue;  // ask again, showing the text just entered
    }
    // The text has passed validation, so the parse result needs no second check and the narrowing
    // to float stays finite.
    double v = 0;
    WholeDecimal(text, &v);
    *value = float(v);
    StopSoundFun();
    return true;
  }
}
}  // namespace

void ErrorMessage(const char* text, int fatal) {
  const std::string message = text ? text : "";
  // Sound and box are one request served on the window thread, whichever thread asks.
  platform::RunOnWindowThread([&] {
    PlaySoundError();
    platform::MessageBox(message, "Error", platform::Buttons::Ok, platform::Icon::Information);
    if (fatal) {
      PlaySoundBye();
      // A fatal error ends the program here: carrying on would work with garbage.
      std::fflush(nullptr);
      std::_Exit(EXIT_FAILURE);
    }
  });
}

// The text is recorded before its box opens, so the same error raised while the box is still up is
// already known and is not shown twice.
bool ErrorMessageOnce(const std::string& text) {
  bool shown = false;
  platform::RunOnWindowThread([&] {
    std::string& seen = TheNumericState().ErrorsShownThisCommand;
    // The separator ends each entry, and a match counts only at the start of the list or right
    // after another separator. After "disk full" has been shown, "full" is therefore still a new
    // text, although it occurs inside the list.
    const std::string entry = text + '\x1f';
    if (seen == entry || seen.find(entry) == 0 || seen.find('\x1f' + entry) != std::string::npos)
      return;
    seen += entry;
    shown = true;
  });
  if (shown) ErrorMessage(text, 0);
  return shown;
}

void ResetOncePerCommandMessages() {
  platform::RunOnWindowThread([] { TheNumericState().ErrorsShownThisCommand.clear(); });
}

double LeadingNumber(const char* text) { return text ? LeadingDecimal(text) : 0.0; }

// The text must be one plain number that a float holds: "1,5", "5abc" and "0x10" are refused,
// not read as 1, 5 and 0; "-0" is 0.
bool ValidFloat(const char* text) {
  double v = 0;
  // The range is tested after narrowing: 1e39 fits the double but becomes infinite as a float, and
  // is refused.
  return text && WholeDecimal(text, &v) && std::isfinite(float(v));
}

bool ValidPositiveFloat(const char* text) {
  if (!ValidFloat(text)) return false;
  // Zero passes, and so does "-0", since negative zero does not compare below 0.
  return !(float(LeadingNumber(text)) < 0.0f);
}

// The length limit keeps the default within the number field. 0.5 gives "0.500000"; 12345678 would
// give 15 characters with "%f", so it becomes "1.234568e+07". Zero and negative values fail the
// 0.01 test and take the exponent form at once.
std::string PromptDefaultText(float defaultValue) {
  char buf[64];
  std::snprintf(buf, sizeof buf, defaultValue > 0.01f ? "%f" : "%e", double(defaultValue));
  if (std::strlen(buf) > kNumberFieldChars) std::snprintf(buf, sizeof buf, "%e", double(defaultValue));
  if (std::strlen(buf) > kNumberFieldChars) std::snprintf(buf, sizeof buf, "%.3e", double(defaultValue));
  return buf;
}

std::string CountDefaultText(float defaultValue) {
  const double v = double(defaultValue);
  // Below 1e9 a whole number has at most nine digits, which fits both buf and the prompt field.
  // NaN fails the comparisons and falls through to the general format, as does 2.5, shown as
  // "2.500000".
  if (!(v >= 0 && v < 1e9 && v == std::floor(v))) return PromptDefaultText(defaultValue);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

// Only the default's format differs from GetFloat: an entry of 2.5 or -1 is accepted, so callers
// that need a whole or non-negative count must check *value themselves.
bool GetCount(float* value, float defaultValue, bool showDefault, const char* prompt,
              const char* caption) {
  return NumberPrompt(nullptr, value, defaultValue, showDefault, prompt, caption, false,
                      Shown::Count);
}

bool GetCount(platform::Window* window, float* value, float defaultValue, bool showDefault,
              const char* prompt, const char* caption) {
  return NumberPrompt(window, value, defaultValue, showDefault, prompt, caption, false,
                      Shown::Count);
}

bool GetFloat(float* value, float defaultValue, bool showDefault, const char* prompt,
              const char* caption) {
  return NumberPrompt(nullptr, value, defaultValue, showDefault, prompt, caption, false);
}

bool GetFloat(platform::Window* window, float* value, float defaultValue, bool showDefault,
              const char* prompt, const char* caption) {
  return NumberPrompt(window, value, defaultValue, showDefault, prompt, caption, false);
}

bool GetPositiveFloat(float* value, float defaultValue, bool showDefault, const char* prompt,
                      const char* caption) {
  return NumberPrompt(nullptr, value, defaultValue, showDefault, prompt, caption, true);
}

bool GetPositiveFloat(platform::Window* window, float* value, float defaultValue, bool showDefault,
                      const char* prompt, const char* caption) {
  return NumberPrompt(window, value, defaultValue, showDefault, prompt, caption, true);
}

bool GetCheckedFloat(platform::Window* window, float* value, float defaultValue, bool showDefault,
                     const char* prompt, const char* caption,
                     const std::function<std::string(const std::string&)>& refusal) {
  return NumberPrompt(window, value, defaultValue, showDefault, prompt, caption, false,
                      Shown::Float, refusal);
}

bool GetString(char* result, const char* prompt, const char* caption) {
  PlaySoundQuestion();
  std::string text;
  bool ok = platform::Prompt(Clip(caption, "enter float"), Clip(prompt, ""), text, kStringChars);
  // At most kStringChars characters plus the terminator are written, which is the room the caller
  // must provide. On cancel result keeps its content, and a null result only discards the text.
  if (ok && result) {
    std::memcpy(result, text.data(), text.size());
    result[text.size()] = '\0';
  }
  StopSoundFun();
  return ok;
}

bool file_exists(const char* name) { return name && platform::FileExists(name); }
