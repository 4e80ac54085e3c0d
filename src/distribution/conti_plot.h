// The plot of the global continuous, discrete and two-dimensional distributions: a curve over s,
// or coloured marks at the grid points of the displayed pair of axes (DistributionPlotType).
#pragma once

#include "platform/metafile.h"

class CCurve;
class CVector;
class CWINPlot;

extern CWINPlot* pContiMPlot;
// The plot's x and y vectors (views of grid arrays) and its curve.
extern CVector *pMasses, *pWeights;
extern CCurve* pDistribution;

// The one-dimensional plot of the grid: c(s) over s (the kind becomes S_DISTRIB).
void AllocateContiPlot();
// The two-dimensional plot of the displayed kind; false without grid arrays.
bool Allocate2dPlot();
// Builds the two-dimensional plot again (another kind or mark size); under a one-dimensional
// model the curve over s.
void Change2dPlot();
// One of the two-dimensional distribution models is selected.
bool TwoDimensionalDistribution();
// Deletes the plot, its vectors and curve.
void FreeContiPlot();
// The plot rescaled to its data and drawn; null without a plot (the plot keeps the metafile).
platform::MetafileHandle GetContiDistributionMetaFile();
