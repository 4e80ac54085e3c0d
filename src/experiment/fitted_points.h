// The points of an experiment that enter its local sum of squares, in the order the sum takes
// them (local_ssr.cpp).
#pragma once
#include <functional>

class CExperiment;

// Calls visit(f, j) for every point that enters the local sum: data sets in time order, each
// over its fitting range, without excluded isotherm points.
void ForEachFittedPoint(const CExperiment& x, const std::function<void(int f, int j)>& visit);
