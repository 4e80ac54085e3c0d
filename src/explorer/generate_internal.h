// What the generator files share among themselves.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "experiment/scan_state.h"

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

// Workers for file tasks: a few, whatever the thread preference (the tasks wait on the disk more
// than they compute), and no more than the machine's cores.
int FileWorkers();
// Runs body(k) for k = 0 .. count - 1 on the file workers and returns when all have run.
void RunFileTasks(int count, const std::function<void(int)>& body);

// While it lives, scan sets are loaded with the file workers reading their files; unshown: the
// loads make no plots (their experiment is only saved again).
class ScanLoadScope {
 public:
  explicit ScanLoadScope(bool unshown);
  ~ScanLoadScope();
  ScanLoadScope(const ScanLoadScope&) = delete;
  ScanLoadScope& operator=(const ScanLoadScope&) = delete;

 private:
  bool unshown_;
  ScanTaskRunner runner_;
};

}  // namespace generate_detail
