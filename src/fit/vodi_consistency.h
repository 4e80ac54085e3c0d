// The consistency matrix of the experiment groups: refits on every group left out, every group
// alone and every pair of groups, and the predictability and (in)consistency measures built from
// the groups' reduced chi-squares.
#pragma once
#include <string>
#include <vector>

namespace platform {
class AppWindow;
}

struct VodiConsistency {
  int G = 0;
  // Per group [1..G]: chi-squares at the reference (A, R) and after the fit without the group
  // (X, Y), with the points behind Y and the parameter counts.
  std::vector<float> A, R, X, Y;
  std::vector<int> NY, PY, P1, N1;
  // [f][e]: e evaluated after f fitted alone and e completed (B), after e and f fitted jointly (C).
  std::vector<std::vector<float>> B, C;
};

// Runs the analysis (questions, groups, every refit) and restores the reference state; false
// without a result (fewer than 2 active experiments, nothing adjustable, or the parameters could
// not be restored).
bool VODIConsistencyMatrix(platform::AppWindow* pWind, VodiConsistency& out);
// The report text of a result (the group names are those of the current groups).
std::string VODIConsistencyReport(const VodiConsistency& r);
void VODIConsistencyMatrixCommand(platform::AppWindow* pWind);
