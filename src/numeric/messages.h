// The one-line error box, the modal one-value prompts and their validation, and the file test.
#pragma once
#include <functional>
#include <string>

namespace platform {
class Window;
}

// Plays the error sound and shows text in a message box captioned "Error" with the information
// icon. With fatal not 0 it then plays the closing sound and ends the program. Any thread may
// call it: a worker's request is served on the window thread like every other window request.
void ErrorMessage(const char* text, int fatal);
inline void ErrorMessage(const std::string& text, int fatal) { ErrorMessage(text.c_str(), fatal); }
// As ErrorMessage (never fatal), but a text already shown since the last
// ResetOncePerCommandMessages() is not shown again, so that an error repeated inside a loop
// shows once per command. True when the box was shown.
bool ErrorMessageOnce(const std::string& text);
// Forgets the texts shown once; the main window calls it before each command.
void ResetOncePerCommandMessages();

// The leading decimal number of text (white space skipped; 0 when there is none). Only plain
// decimal notation counts: "inf", "nan" and hexadecimal forms are not numbers here.
double LeadingNumber(const char* text);

// Valid when the whole text (white space around it aside) is one plain decimal number that is
// finite as a float: "1,5", "5abc", "0x10" and an empty text are invalid; "-0" is 0.
bool ValidFloat(const char* text);
// As ValidFloat, and invalid when negative.
bool ValidPositiveFloat(const char* text);

// Modal prompts for one number: true with *value set when a valid number was entered, false (and
// *value unchanged) on cancel. Invalid entries beep and ask again.
bool GetFloat(float* value, float defaultValue, bool showDefault, const char* prompt,
              const char* caption);
bool GetFloat(platform::Window* window, float* value, float defaultValue, bool showDefault,
              const char* prompt, const char* caption);
bool GetPositiveFloat(float* value, float defaultValue, bool showDefault, const char* prompt,
                      const char* caption);
bool GetPositiveFloat(platform::Window* window, float* value, float defaultValue, bool showDefault,
                      const char* prompt, const char* caption);
// As GetFloat, but each entry goes first to `refusal`: a text it names a reason for ("" passes)
// is refused with that reason in a message box ("Input Error") and asked again.
bool GetCheckedFloat(platform::Window* window, float* value, float defaultValue, bool showDefault,
                     const char* prompt, const char* caption,
                     const std::function<std::string(const std::string& text)>& refusal);
// Modal text prompt; result needs room for 10000 characters.
bool GetString(char* result, const char* prompt, const char* caption);

// The default text of a number prompt: "%f" above 0.01, else "%e"; at most 14 characters.
std::string PromptDefaultText(float defaultValue);

// A prompt for a count or for the number of an item (an experiment, a data set): as GetFloat,
// with a default that is a whole number not below 0 shown as one ("1", not "1.000000").
bool GetCount(float* value, float defaultValue, bool showDefault, const char* prompt,
              const char* caption);
bool GetCount(platform::Window* window, float* value, float defaultValue, bool showDefault,
              const char* prompt, const char* caption);
// The default text of a count prompt: a whole number not below 0 as one, else as
// PromptDefaultText.
std::string CountDefaultText(float defaultValue);

bool file_exists(const char* name);
