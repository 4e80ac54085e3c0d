// What the generator files share among themselves.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "experiment/scan_state.h"

class CExperiment;
namespace platform {
class AppWindow;
}

namespace generate_detail {

// The caption of the save dialog that asks for the generated experiment's file.
inline constexpr const char* kSaveGeneratedTitle = "save generated experiment xp file as";

// Configuration folder and the save dialog on base_<m>.xp: true with SimSavePath set; cancelled,
// the folder made for the generation is taken back.
bool ChooseExperimentPath(platform::AppWindow* w, const char* base);
// The save dialog started on path (default extension "xp", caption kSaveGeneratedTitle); true
// with path replaced.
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

// The stage a generation's memory is estimated at: before the template's scans are made (all
// of it to come), before the series is picked (the plane or volume and the finishing), before
// the finishing writes.
enum class GenerationStage { kTemplate, kPlane, kWriting };
// "" when what a generation of `points` data points (scans x radial points; an isotherm's points
// of all its sets) still holds from `stage` on fits the memory budget; else the refusal, naming
// `what` ("" names the points). `explorerBytes`: the plane or volume the series is picked on
// (counted before the writing stage).
std::string GenerationMemoryRefusal(const std::string& what, double points, GenerationStage stage,
                                    double explorerBytes);
// The memory of the two-component plane, and of a three-component volume of `points` points.
double ConcentrationPlaneBytes();
double ConcentrationVolumeBytes(double points);
// The data points of an experiment's data sets (scans).
double GenerationPoints(const CExperiment& t);

// Workers for file tasks: a few, whatever the thread preference (the tasks wait on the disk more
// than they compute), and no more than the machine's cores.
int FileWorkers();
// Runs body(k) for k = 0 .. count - 1 on the file workers and returns when all have run.
void RunFileTasks(int count, const std::function<void(int)>& body);

// What one generation wrote: its data files in their folder (made by it or found), and its
// experiment file. The saves are forced to disk on threads of their own while the finishing
// goes on; FinishSync joins them and tells whether all are durable; Remove takes back exactly
// what was written (the folder only when this generation made it and it is empty).
class GeneratedFiles {
 public:
  GeneratedFiles() = default;
  ~GeneratedFiles();  // joins the syncs still running
  GeneratedFiles(const GeneratedFiles&) = delete;
  GeneratedFiles& operator=(const GeneratedFiles&) = delete;

  void SetFolder(const std::string& folder, bool made);
  void Add(const std::string& path);  // a data file written
  void SetExperimentFile(const std::string& path);
  // Starts forcing paths (written files) to disk on a few threads.
  void StartSync(const std::vector<std::string>& paths);
  // Joins the syncs, then forces the data folder and the folder above it; true when all of it
  // is on disk.
  bool FinishSync();
  void Remove();

 private:
  void Join();

  std::string folder_;          // the data folder, ending in '/'
  bool madeFolder_ = false;     // this generation made it
  std::vector<std::string> files_;  // data files written, full paths
  std::string experimentFile_;  // "" until the experiment file is saved
  std::vector<std::thread> syncs_;
  std::deque<char> synced_;     // one outcome per sync thread, written by that thread only
};

// Takes the experiment in slot out of the set and deletes it; the links stay as they are.
void DropExperiment(platform::AppWindow* w, int slot);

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
