// Exports of isotherm data for outside plotting programs: the panels of the two-dimensional plot
// viewer (command 499) and the map of a two-component isotherm for a three-dimensional view
// (command 350). Neither has a menu item; scripts reach them by their ids.
#pragma once
#include <string>
#include <vector>

namespace platform {
class AppWindow;
}

// The viewer's fixed first argument.
constexpr int kPlotIso2DViewerId = 1;

// Asks for up to three panels of experiments, writes their files and the control file into the
// temp folder, asks the four display questions and starts the viewer.
void PlotIsotherm2DCommand(platform::AppWindow* window);
// The viewer's path: PLOTISOTHERM2DFILE, or VELCAROPATH + "bin/plotiso2d.exe" when that is empty.
std::string PlotIsotherm2DViewerPath();
// The letter of a panel led by data type t ('f' for signal-fraction isotherms).
char PanelLetter(int dataType);
// True when a panel led by data type ref accepts an experiment of data type t.
bool PanelAccepts(int ref, int t);

// Asks for experiments of one sedimentation-coefficient or buoyant-mass isotherm type, writes
// their points converted to standard conditions, their layout, a logarithmic [A] × [B] grid and
// the current model on it into the temp folder. Nothing unless the model has two components.
void PlotIsotherm3DCommand(platform::AppWindow* window);
// Points per decade for a typed density: the nearest of 10, 5 and 3 (ties go to 5).
int GridPointsPerDecade(float entry);
// The decade grid from the decade at or below cmin to the first value at or above cmax, at
// perDecade points a decade; at most 91 points (cmin > 0).
std::vector<float> DecadeGrid(float cmin, float cmax, int perDecade);
