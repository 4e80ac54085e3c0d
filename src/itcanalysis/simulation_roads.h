// Command 580's two roads: one simulated titration configuration, or a series over a grid of
// cell concentrations written with its list files.
#pragma once

namespace platform {
class AppWindow;
}

// Command 580: simulated titration configurations, one or a series.
void GenerateITCxpsConfigCommand(platform::AppWindow* window);

void GenerateITCConfig(platform::AppWindow* pWind);
void GenerateITCConfigSeries(platform::AppWindow* pWind);
