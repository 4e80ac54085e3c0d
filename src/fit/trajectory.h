// The fit trajectory file: one line per recorded objective evaluation (point number, parameter
// vector, reduced chi-square), appended to "FitTrajectory_<n>.dat" in the temp folder.
#pragma once

namespace platform {
class AppWindow;
}

// Chooses the first free file number from TrajectoryNumber up to 99, creating its file (so that
// no other program sharing the temp folder takes it), and writes its header "fitting
// <configuration>"; false (with a message) when the file cannot be opened, or when every number
// from 0 to 99 is taken (then nothing is recorded: no two fits share a file).
bool InitializeSavingFitTrajectory(platform::AppWindow* pWind);
// Begins a line: the next point number and the floating parameters of vector (1-based).
void SaveFitTrajectory(const float* vector, platform::AppWindow* pWind);
// Ends the line with "--> chi-square"; false when no file is initialised or it cannot be opened.
bool AddChiSquareToFitTrajectory(float chisq, platform::AppWindow* pWind);
// Prefix of the next line: the value (or two values) at which a search holds parameters.
void StartSavingFitTrajectory(float held, platform::AppWindow* pWind);
void StartSavingFitTrajectory(float held1, float held2, platform::AppWindow* pWind);
