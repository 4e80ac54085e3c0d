// Prior probability of the regularised segments from peaks the user expects: twelve lists of ten
// peaks (location S, width S, amplitude; width -1 unused, 0 a peak spread over the two grid
// points around its location), the prior per grid point made from them, the prior file of a
// configuration, and the maps of the multi-wavelength fit.
#pragma once

constexpr int kPriorLists = 12;
constexpr int kPriorPeaks = 10;

// Peaks 1..10 (index 0 unused).
struct PriorPeakList {
  double S[kPriorPeaks + 1] = {};
  double FWH[kPriorPeaks + 1] = {};
  double Amplitude[kPriorPeaks + 1] = {};
};
// Lists 1..12 in the prior file's order: the hybrid segments 1, 2, 3, then segment S and
// spectrum k (S, k = 1..3) at list 3 + 3 (S - 1) + k.
PriorPeakList& PriorList(int list);
constexpr int MWLPriorList(int segment, int spectrum) { return 3 + 3 * (segment - 1) + spectrum; }
// The list is applied (bWithPriorProb1..3 for lists 1..3, bWithPriorProbMWLSeg11..33 after).
bool& PriorSwitch(int list);
extern bool bWithPriorProbMWLSeg11, bWithPriorProbMWLSeg12, bWithPriorProbMWLSeg13,
    bWithPriorProbMWLSeg21, bWithPriorProbMWLSeg22, bWithPriorProbMWLSeg23,
    bWithPriorProbMWLSeg31, bWithPriorProbMWLSeg32, bWithPriorProbMWLSeg33;
// Priors per grid point of segment S for spectrum k (1-based, the segment's point count), and
// the switches of the multi-wavelength fit's maps (component c of segment S).
double* PriorProbMWLSeg(int segment, int spectrum);
bool& MapWithPriorProbMWLSeg(int segment, int component);

// Every peak unused (location 0, width -1, amplitude 0), every switch off.
void IniMaxEntPriorLists();
// The hybrid segments' priors from lists 1..3 (unused peaks skipped).
void MCDMakePriorProb();
// The nine segment-and-spectrum priors (a list ends at its first unused peak).
void MWLMakePriorProb();
// P[1..n] = 1 plus the peaks of one list on the grid s[1..n]; the first unused peak ends it.
void MWLMakePriorProbToArrays(const double* location, const double* width,
                              const double* amplitude, const float* s, int n, double* P);
// Component c of segment S uses the prior of the spectrum it represents (Cont1Indx ...).
void MWLMapPrior();
// Distance of the centroid of the two-point profile with split x from the peak location.
double TwoPointIntegrateFun(double x);

// The prior file: 120 lines of location, width and amplitude. The writer is false when the file
// cannot be written. The reader refuses anything else with "could not load prior file" and
// keeps the lists; with `setUse` it switches on the lists of the current model that hold a
// peak of width 0 or more.
bool WritePriorToFile(const char* path);
bool ReadPriorFromFile(const char* path, bool setUse);
// Every list, switch and prior back to the start (state reset).
void ResetPriors();
