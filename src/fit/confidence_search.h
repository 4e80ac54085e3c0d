// Confidence interval of one parameter by projection: the parameter is held at trial values
// while the others are re-fitted, until the re-fitted chi-square passes a critical value.
#pragma once
#include <string>

namespace platform {
class AppWindow;
}

// The critical chi-square for best-fit chi-square c0 at level P: c0 times the F-ratio for
// REPORTNPOINTS points and REPORTNPARS parameters when P < 1, else c0 times P.
float CriticalChiSquare(float c0, float P);

// Re-fitted chi-square with the single constrained parameter at value, starting from
// parameters[1..n] (overwritten with the result when n = nStartingParameters); -1 without work
// after a stop or without exactly one constrained parameter.
float TestLineSearchValue(platform::AppWindow* pWind, float value, float* parameters, int n);

// Steps from start towards limit; status -1 nothing to search, 0 criticalChi reached, 1 a chi-square
// below bestChi, 2 the limit or the step count reached. True for 0 and 2.
bool SearchAlongLine(platform::AppWindow* pWind, float bestChi, float criticalChi, float start,
                     float* startParameters, int n, float limit, float step, float* lastValue,
                     float* lastChi, float* endParameters, int* status);

// Both limits of the single constrained parameter (stores of the constrained choice filled,
// REPORTP1 set). Limits not found are not written.
void SearchConfidenceInterval(platform::AppWindow* pWind, float step, float* maximum, float* minimum,
                              float* best, float* upper, bool* upperFound, float* lower,
                              bool* lowerFound);

// Every adjustable parameter 1..n in turn (arrays 1-based); nothing unless n is the catalogue
// count. Limits not found are reported as the range ends.
void SearchAllConfidenceIntervals(platform::AppWindow* pWind, float P, int n, float* minima,
                                  float* maxima, float* steps, float* lowers, float* uppers);

// The report of a search of the parameter name with best-fit value b. A limit not found shows
// the range end, which the conversions of "log10(K" and "log10" names then use too.
std::string ConfidenceReport(const std::string& name, float b, bool interrupted, bool newBest,
                             bool lowerFound, float lower, float minimum, bool upperFound,
                             float upper, float maximum);
// The step for a search from minimum to maximum: reduced so that it takes at most
// NMAXSEARCHTRIALS steps (true when it was reduced).
bool LimitSearchStep(float maximum, float minimum, float* step);
// Command 574: the interactive confidence-interval search of one parameter.
void StartSearchConfidenceInterval(platform::AppWindow* pWind);
