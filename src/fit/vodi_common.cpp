// Shared helpers of the VODI analyses (see vodi_common.h). The report is opened with the platform's
// editor call, the path one argument (never a command line through a shell), and written through a
// temporary file renamed into place.
#include "fit/vodi_common.h"
#include "experiment/command_window.h"
#include "numeric/printf_text.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "experiment/experiment.h"
#include "fit/experiment_groups.h"
#include "fit/fit_problem.h"
#include "fit/covariance_report.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/app_window.h"

// The extension keeps its dot, so "data/fit.cfg" with kind "x" gives "data/fit_.cfg_x.txt";
// configurations that differ only in extension therefore get separate reports.
std::string VODIReportPath(const std::string& configuration, const std::string& kind) {
  namespace fs = std::filesystem;
  if (configuration.empty()) return "__" + kind + ".txt";
  const fs::path config(configuration);
  const std::string name =
      config.stem().string() + "_" + config.extension().string() + "_" + kind + ".txt";
  return (config.parent_path() / name).string();
}

bool WriteVODIReport(platform::AppWindow* pWind, const std::string& path, const std::string& text) {
  platform::SafeFile file(path);
  // The chain stops at the first failure, so Commit is reached only after the whole text was
  // printed without error. The text is an argument and not the format, so percent signs in it come
  // out as they are.
  const bool written = file && std::fprintf(file.get(), "%s ", text.c_str()) >= 0 && file.Commit();
  if (!written) {
    platform::MessageBox("could not open file " + path + " for writing", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, pWind);
    platform::MessageBox(text, "ERROR ANALYSIS", platform::Buttons::Ok, platform::Icon::None,
                         pWind);
    return false;
  }
  platform::OpenInEditor(path);
  return true;
}

bool ChooseVODIGroups(platform::AppWindow* pWind, const char* existingCaption) {
  const bool group = platform::MessageBox("group experiments?", "Information Matrix",
                                          platform::Buttons::YesNo, platform::Icon::None,
                                          pWind) == platform::Answer::Yes;
  if (!group) {
    Commands(pWind)->CmGMMMUngroupExperiments();
    return false;
  }
  // Existing groups are offered only if their count matches the active experiments and every
  // grouped one is active; otherwise new groups are formed without asking.
  if (iGroupMaxNbXp == GetNExpActive() && AllGroupedXpsActive()) {
    const bool keep = platform::MessageBox(strGroupHeader + "\n\n - use existing groups?",
                                           existingCaption, platform::Buttons::YesNo,
                                           platform::Icon::None,
                                           pWind) == platform::Answer::Yes;
    if (!keep) Commands(pWind)->CmGMMMGroupExperiments();
  } else {
    Commands(pWind)->CmGMMMGroupExperiments();
  }
  return true;
}

void SetVODIGroupActive(int g, bool active) {
  // g must lie within both the group count and the table, as the two are separate variables; any
  // other number changes nothing.
  if (g < 1 || g > nActiveExptsOrGroups || static_cast<size_t>(g) >= iiExptGroups.size()) return;
  for (int k = 1; k <= iGroupSizes[static_cast<size_t>(g)]; ++k) {
    if (CExperiment* x = ExperimentInSlot(iiExptGroups[static_cast<size_t>(g)][static_cast<size_t>(k)]))
      x->bIsActive = active;
  }
}

void SetAllVODIGroupsActive(bool active) {
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) SetVODIGroupActive(g, active);
}

void DeactivateAllExperiments() {
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ExperimentInSlot(s)) x->bIsActive = false;
}

void ActivateExactlyVODIGroups(const std::vector<bool>& wanted) {
  // Clearing comes first so that experiments belonging to no group also end up inactive; the loop
  // below only switches flags on.
  DeactivateAllExperiments();
  for (int g = 1; g <= nActiveExptsOrGroups; ++g)
    if (static_cast<size_t>(g) < wanted.size() && wanted[static_cast<size_t>(g)])
      SetVODIGroupActive(g, true);
}

void VODIProgressText(platform::AppWindow* pWind, int x, int y, const std::string& text) {
  if (!pWind) return;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*pWind);
  if (dc) dc->TextOut(x, y, text);
}

int VODIGatherParameters(std::vector<float>& values, std::vector<std::string>& names) {
  FitProblem& problem = ActiveFitProblem();
  const int n = problem.Count();
  // One entry more than the count, because entry 0 is unused: 3 parameters give 4 entries. With no
  // parameters both lists still hold that single entry.
  values.assign(static_cast<size_t>(n > 0 ? n : 0) + 1, 0.0f);
  names.assign(values.size(), std::string());
  if (n <= 0) return 0;
  problem.Gather(values.data());
  for (int k = 1; k <= n; ++k) names[static_cast<size_t>(k)] = problem.Name(k);
  return n;
}

std::vector<int> VODIAllGroupsExcept(int e) {
  std::vector<int> list(1, 0);
  // With 4 groups and e = 2 the list is 0, 1, 3, 4. An e outside the group range leaves nothing
  // out.
  for (int g = 1; g <= nActiveExptsOrGroups; ++g)
    if (g != e) list.push_back(g);
  return list;
}

void VodiMatrix::Resize(int n) {
  n_ = n > 0 ? n : 0;
  const size_t side = static_cast<size_t>(n_) + 1;
  data_.assign(side * side, 0.0);
  rows_.assign(side, nullptr);
  // The row pointers point into data_, whose storage may move when it is resized, so they are
  // rebuilt each time. For n = 2, side is 3 and row 2 starts at element 6, so rows()[2][1] and
  // at(2, 1) both reach element 7.
  for (size_t i = 0; i < side; ++i) rows_[i] = data_.data() + i * side;
}

int VODICovariance(platform::AppWindow* pWind, int capacity, VodiMatrix& c,
                   std::vector<std::string>& names) {
  c.Resize(capacity);
  names.assign(static_cast<size_t>(capacity > 0 ? capacity : 0) + 1, std::string());
  if (capacity <= 0) return 0;
  int dim = capacity;
  const bool ok = MLCovarianceMatrix(pWind, c.rows(), &dim);
  const int m = ActiveFitProblem().Count();
  if (!ok || m <= 0 || m > capacity) {
    // Wipes whatever the computation left in the matrix, so a caller that gets 0 sees only zeros.
    c.Resize(capacity);
    return 0;
  }
  // The matrix and names keep the size given by capacity; names beyond m stay empty.
  for (int k = 1; k <= m; ++k) names[static_cast<size_t>(k)] = ActiveFitProblem().Name(k);
  return m;
}
