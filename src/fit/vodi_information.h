// The information matrix of the experiment groups: the covariance matrix of the adjustable
// parameters at their current values with all groups active, with each group alone and with
// each group left out; nothing is refitted.
#pragma once
#include <string>
#include <vector>

#include "fit/vodi_common.h"

namespace platform {
class AppWindow;
}

struct VodiInformation {
  int n = 0;                       // parameters with all groups active
  int G = 0;                       // groups
  bool grouped = false;            // the user answered Yes to grouping
  float chi0 = 0;                  // reduced chi-square of all active experiments at the start
  std::vector<std::string> names;  // [1..n] display names with all groups active
  std::vector<float> values;       // [1..n] their values (every matrix is taken there)
  VodiMatrix all;                  // covariance with all groups active
  std::vector<VodiMatrix> alone;   // [1..G]: only group g active, placed in the order of all
  // [g][p]: sigma with g left out over sigma with all, minus 1 (0 where not defined).
  std::vector<std::vector<double>> I;
};

// Runs the analysis (questions, groups, the covariance matrices); false without a result (fewer
// than 2 active experiments, nothing adjustable, or the covariance of all groups refused).
bool VODIInformationMatrix(platform::AppWindow* pWind, VodiInformation& out);
// The report text of a result.
std::string VODIInformationReport(const VodiInformation& r);
// The command: the analysis, then the report beside the configuration, opened in the editor.
void VODIInformationMatrixCommand(platform::AppWindow* pWind);
