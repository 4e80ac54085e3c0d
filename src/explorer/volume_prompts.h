// The volumes of a planned sample series and titration, asked and checked where they enter: a
// value outside its range is refused with a message that names it, and the value before stays.
#pragma once

#include <string>

namespace platform {
class AppWindow;
}

// Sample volumes of a series (µl): above 0, at most 1 l.
constexpr float kMaxSampleMicrolitres = 1e6f;

// "" when a sample volume of v µl lies in its range, else the refusal.
std::string SampleVolumeError(double v);
// "" when a total injected (syringe) volume of `total` µl lies above 0 and at most the cell
// volume `cell` µl (more injected than the cell holds diluted the cell below zero).
std::string SyringeVolumeError(double total, double cell);

// Asks `prompt` for a sample volume into v (caption `caption`); false on Cancel, and on a value
// out of range (after its message; v keeps its value).
bool AskSampleVolume(platform::AppWindow* w, float& v, const char* prompt, const char* caption);
// Asks `prompt` for the total injected volume with `proposal` shown; false on Cancel and on a
// refused value (after its message); else *total holds the answer.
bool AskSyringeVolume(platform::AppWindow* w, float* total, float proposal, float cell,
                      const char* prompt, const char* caption);
