// Helpers the four VODI analyses share: the groups' active flags, the group question, the
// progress text on the window, and the reports written beside the current configuration and
// opened in the text editor.
#pragma once
#include <string>
#include <vector>

#include "numeric/printf_text.h"

namespace platform {
class AppWindow;
}

// A 1-based n x n double matrix with row pointers (rows 1..n, columns 1..n), zero at start.
class VodiMatrix {
 public:
  VodiMatrix() { Resize(0); }
  explicit VodiMatrix(int n) { Resize(n); }
  void Resize(int n);
  int size() const { return n_; }
  double** rows() { return rows_.data(); }
  double& at(int i, int j) { return data_[static_cast<size_t>(i) * (n_ + 1) + j]; }
  double at(int i, int j) const { return data_[static_cast<size_t>(i) * (n_ + 1) + j]; }

 private:
  int n_ = 0;
  std::vector<double> data_;
  std::vector<double*> rows_;
};

// The covariance matrix of the adjustable parameters of the active experiments at their current
// values, with their display names: the count m of parameters (0 when the computation was
// refused or more than capacity parameters float; the matrix is then all 0).
int VODICovariance(platform::AppWindow* pWind, int capacity, VodiMatrix& c, std::vector<std::string>& names);

// Report path for a configuration: "<name>_<.ext>_<kind>.txt" beside it; with no configuration
// "__<kind>.txt" in the current folder.
std::string VODIReportPath(const std::string& configuration, const std::string& kind);
// Writes text and one blank through a temporary file and opens it in the editor; when the file
// cannot be written, "could not open file %s for writing" and the text in an "ERROR ANALYSIS"
// box instead. True when written.
bool WriteVODIReport(platform::AppWindow* pWind, const std::string& path, const std::string& text);

// "group experiments?": No takes one experiment per group; Yes keeps valid user groups when the
// user says so under existingCaption, else forms new ones. True when the answer was Yes.
bool ChooseVODIGroups(platform::AppWindow* pWind, const char* existingCaption);

// Active flags of the members of group g (1-based); of the members of every group; of every
// experiment of the set.
void SetVODIGroupActive(int g, bool active);
void SetAllVODIGroupsActive(bool active);
void DeactivateAllExperiments();
// Exactly the members of the groups whose entry in wanted[1..G] is true are active.
void ActivateExactlyVODIGroups(const std::vector<bool>& wanted);

// Text drawn straight onto the window's client area at (x, y) (nothing without a window).
void VODIProgressText(platform::AppWindow* pWind, int x, int y, const std::string& text);

// The adjustable parameters of the current state with their display names (1-based).
int VODIGatherParameters(std::vector<float>& values, std::vector<std::string>& names);

// Group number list 1..G without group e (1-based, entry 0 unused); its length is G - 1.
std::vector<int> VODIAllGroupsExcept(int e);
