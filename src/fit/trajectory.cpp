// Fit trajectory file. Every write opens the file for appending, writes, flushes and closes it,
// so the file is complete on disk after each call and can be read while a fit runs. The file is
// this program's own: it is created when its number is chosen.
#include "fit/trajectory.h"

#include <cstdio>
#include <string>

#include "fit/fit_problem.h"
#include "fit/state.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "shell/state.h"
#include "platform/app_window.h"
#include "platform/new_file.h"

namespace {

constexpr int kMaxTrajectoryNumber = 100;

void CouldNotOpen() { ErrorMessage("Attention: could not open " + TrajectoryFile, 0); }

// Appends text to the current file; false (with the message) when it cannot be opened.
bool Append(const std::string& text) {
  FILE* f = std::fopen(TrajectoryFile.c_str(), "a");
  if (!f) {
    CouldNotOpen();
    return false;
  }
  std::fputs(text.c_str(), f);
  std::fflush(f);
  std::fclose(f);
  return true;
}

std::string Formatted(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

}  // namespace

bool InitializeSavingFitTrajectory(platform::AppWindow*) {
  bFitTrajectoryIsInitialized = false;
  // A number is taken by creating its file: of programs sharing the temp folder that start a
  // trajectory at the same moment, each gets a file of its own. A file that cannot be created
  // for another reason ends the search; the open below then reports it. The numbers after the
  // current position used up, the search starts once more from 0 (files removed meanwhile).
  // With every number taken the fit records nothing and says so: no file is shared by two fits.
  platform::NewFile taken = platform::NewFile::kExists;
  const int from = TrajectoryNumber;
  for (int pass = 0; pass < 2 && taken == platform::NewFile::kExists; ++pass) {
    if (pass == 1) {
      if (from == 0) break;
      TrajectoryNumber = 0;
    }
    for (; TrajectoryNumber < kMaxTrajectoryNumber; ++TrajectoryNumber) {
      TrajectoryFile = TEMPPATH + "FitTrajectory_" + std::to_string(TrajectoryNumber) + ".dat";
      taken = platform::CreateNewFile(TrajectoryFile);
      if (taken != platform::NewFile::kExists) break;
    }
  }
  if (taken == platform::NewFile::kExists) {
    TrajectoryFile.clear();
    ErrorMessageOnce(PrintfText(
        "Attention: the fit trajectory is not recorded: FitTrajectory_0.dat to "
        "FitTrajectory_%d.dat in %s are all taken (remove those no longer needed)",
        kMaxTrajectoryNumber - 1, TEMPPATH.c_str()));
    return false;
  }
  if (!Append("fitting " + ActiveFitProblem().ConfigurationPath() + "\n")) return false;
  CountTrajectoryPointNumber = 0;
  bFitTrajectoryIsInitialized = true;
  return true;
}

void SaveFitTrajectory(const float* vector, platform::AppWindow*) {
  if (!bFitTrajectoryIsInitialized) return;
  std::string line = std::to_string(++CountTrajectoryPointNumber) + ":\t";
  const int n = ActiveFitProblem().Count();
  for (int i = 1; vector && i <= n; ++i) line += Formatted("%e\t", vector[i]);
  Append(line);
}

bool AddChiSquareToFitTrajectory(float chisq, platform::AppWindow*) {
  if (!bFitTrajectoryIsInitialized) return false;
  return Append(Formatted("--> %e\n", chisq));
}

void StartSavingFitTrajectory(float held, platform::AppWindow*) {
  if (!bFitTrajectoryIsInitialized) return;
  const char* format = bInSimplexConstr   ? "(start Simplex %e)\t"
                       : bInMLOptimConstr ? "(start ML %e)\t"
                                          : "(start %e)\t";
  Append(Formatted(format, held));
}

void StartSavingFitTrajectory(float held1, float held2, platform::AppWindow*) {
  if (!bFitTrajectoryIsInitialized) return;
  char buf[96];
  std::snprintf(buf, sizeof buf, "(start %e | %e)\t", static_cast<double>(held1),
                static_cast<double>(held2));
  Append(buf);
}
