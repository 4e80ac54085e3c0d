// The one distribution plot of the hybrid, multi-wavelength and fluorescence models: its frame,
// displayed s range and concentration scale, and the integration of the distributions over an s
// range.
#pragma once

#include "platform/metafile.h"

class CExperiment;
class CWINPlot;

extern CWINPlot* pMCDPlot;  // null when no distribution model is shown
// The displayed s range (S).
extern float MCDPlotSmin, MCDPlotSmax;

// Creates (or reuses) the plot under the shrunk experiment plots, range 0..1 S, one axis curve
// per active experiment, and the test button.
void InitializeMCDPlot();
// Frees the plot, its range curve and the test button.
void CleanUpMCDPlot();
// Frees the plot (and its test button) when InitializeMCDPlot made the one in pMCDPlot.
void ReleaseMadeMCDPlot();
// Shows s in [smin, smax] with the concentration axis from 0 to the largest amount inside.
void SetMCDDistRange(float smin, float smax);
// Widens the stored range to every species of the current lists, then applies it.
void SetMCDFullRange();
// The plot's freshly drawn metafile (the plot keeps it), or null without a plot.
platform::MetafileHandle GetMCDMetaFile();

// Integral of the straight line through (sLeft, cLeft), (sRight, cRight) over the part of the
// interval inside [smin, smax]: the first moment (integral of s·c) when `moment` is set.
float GetAddIntegral(bool moment, float smin, float smax, float sRight, float sLeft, float cLeft,
                     float cRight);
// For every active experiment (by slot; by component in the fluorescence model): the amount in
// [smin, smax] and its weight-average s, and a new name text (delete[]) the caller frees. The
// arrays are 1-based with room for every slot (and component); names start null.
void MCDContiIntegration(float smin, float smax, float* conc, float* avgs, char** names);
// Room the arrays of MCDContiIntegration need (highest index plus one).
int MCDIntegrationRows();

// The amounts of one experiment in the current model (component j in the fluorescence model):
// discrete species 1..MCDnactivedisc and each segment's grid points; null arrays are skipped.
// Null too where the experiment's arrays were made for another number of discrete species or
// grid points than the present lists hold.
struct MCDAmounts {
  const float* disc = nullptr;
  const float* seg[3] = {nullptr, nullptr, nullptr};
};
MCDAmounts MCDAmountsOf(const CExperiment& x, int component);
// The s and M grid (1..n) of continuous segment k = 1..3, n the points of the list built last.
struct MCDGrid {
  const float* s = nullptr;
  const float* M = nullptr;
  int n = 0;
};
MCDGrid MCDGridOf(int k);
