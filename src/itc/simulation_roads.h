// Command 580's two roads: one simulated titration configuration, or a series over a grid of
// cell concentrations written with its list files.
#pragma once

class TXLAWindow;

void GenerateITCConfig(TXLAWindow* pWind);
void GenerateITCConfigSeries(TXLAWindow* pWind);
