// Arithmetic of the sample-series planners of the concentration explorers: mixing a sample from
// stocks, the samples along a dragged trajectory (even in log concentration, Job series,
// titration), the titration plan of a drag, and the mixing tables as text. Pure functions: no
// program-wide state, no window; the plane, volume and effective-particle explorers share them.
#pragma once
#include <string>
#include <vector>

// Volumes of stock A, stock B and buffer that make totalvol of a sample with the wanted
// concentrations (one unit for all four). False, with every volume 0, when it cannot be made:
// a wanted concentration above its stock, a stock of 0 or below, or stocks together above
// totalvol. Null outputs are allowed.
bool IsoMixABFromStock(float wantAmgml, float wantBmgml, float stockAmgml, float stockBmgml,
                       float totalvol, float* needAvol, float* needBvol, float* needBuffvol);

// A dragged line in log10 molar concentrations, from (xStart, yStart) to (xEnd, yEnd).
struct TrajectoryLine {
  float xStart = 0, yStart = 0, xEnd = 0, yEnd = 0;
};

// Sample nb (1..n) of a series along the line, log10 molar: evenly spaced in log concentration,
// sample 1 at the start and sample n at the end; a single sample (n = 1) is the start point.
void LinearSample(const TrajectoryLine& line, int n, int nb, float* logA, float* logB);
// Sample nb of a Job series: the total (a0 + b0 + a1 + b1) / 2 (molar, into *jobTotal) split so
// that log10(B/A) runs linearly from the start's ratio to the end's; log10 molar.
void JobSample(const TrajectoryLine& line, int n, int nb, float* logA, float* logB,
               float* jobTotal);

// A titration: direction 1 titrates A (syringe) into B (cell), 2 B into A. Concentrations molar,
// volumes µl.
struct TitrationSettings {
  int direction = 1;
  float cellVolume = 0;
  float injectionVolume = 0;
  float syringeConc = 0;
  float cellConc = 0;
};
// The cell after nb injections (nb = 0: before the first), molar: the injected component
// v·S/(V + v), the cell component V·C/(V + v) with v = nb × injection volume.
void TitrationSample(const TitrationSettings& t, int nb, double* cA, double* cB);

// The direction a titration drag asks for: 1 (A into B) when B changes no more than A, else 2.
int TitrationDirectionOfLine(const TrajectoryLine& line);
// The titration plan of a drag in its direction: the line made parallel to the titrant's axis,
// the cell concentration at the start, the syringe concentration that reaches the line's larger
// end with totinjfraction of the cell volume, each capped at its stock (mg/ml, molar mass Da)
// when limits are given (stock ≤ 0: no cap).
struct TitrationLimits {
  bool capped = false;
  float stockA = 0, stockB = 0;  // mg/ml
  float massA = 0, massB = 0;    // Da
};
void PlanTitration(TrajectoryLine& line, int direction, float totinjfraction,
                   const TitrationLimits& limits, float* syringeConc, float* cellConc);

// One row of a mixing table: molar concentrations, mass concentrations (mg/ml), whether it can
// be made, and the volumes (µl) of stock A, stock B and buffer.
struct MixRow {
  double cA = 0, cB = 0;
  float mA = 0, mB = 0;
  bool feasible = false;
  float vA = 0, vB = 0, vBuffer = 0;
};
// Mixes samples (molar cA, cB; feasible false for a sample that could not be read) from stocks
// (mg/ml): the volume is sampleVolume, a quarter of it when mA or mB lies above thresholdMgml.
std::vector<MixRow> MixSamples(const std::vector<double>& cA, const std::vector<double>& cB,
                               const std::vector<bool>& readable, float massA, float massB,
                               float stockA, float stockB, float sampleVolume,
                               float thresholdMgml);
// B-only series: every sample is mixed from a stock of B (and a nominal stock of 1000 for A).
std::vector<MixRow> MixBOnlySamples(const std::vector<double>& cB,
                                    const std::vector<bool>& readable, float massB, float stockB,
                                    float sampleVolume, float thresholdMgml);

// The text of "ExperimentalPlan.txt" (without the trailing blank the writer adds).
std::string TwoComponentPlanText(const std::vector<MixRow>& rows, float stockA, float stockB);
std::string BOnlyPlanText(const std::vector<MixRow>& rows, float stockB);
