// What the generator files share among themselves.
#pragma once
#include <string>
#include <vector>

class CExperiment;
namespace platform {
class AppWindow;
}

namespace generate_detail {

// Configuration folder and the save dialog on base_<m>.xp: true with SimSavePath set.
bool ChooseExperimentPath(platform::AppWindow* w, const char* base);
// The save dialog started on path (default extension "xp"); true with path replaced.
bool SuggestPath(platform::AppWindow* w, std::string& path);
// The per-experiment dialog on the template's slot, silenced.
void ModifyTemplate(platform::AppWindow* w);
// An OK box with caption.
void Tell(platform::AppWindow* w, const std::string& text, const char* caption = "");
// A number prompt (empty caption by default): true with *value replaced on OK.
bool Ask(platform::AppWindow* w, float* value, const char* prompt, const char* caption = "");
// fRT of x from its temperature.
void SetRT(CExperiment& x);
// The one calibration set of a surface-competition template: taken out (its arrays released)
// and put back (any previous one released).
struct Calibration {
  std::vector<float> conc, signal;  // µM, signal
};
Calibration TakeCalibration(CExperiment& x);
void PutCalibration(CExperiment& x, const Calibration& c);

}  // namespace generate_detail
