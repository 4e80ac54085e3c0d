// Arithmetic of the concentration-volume explorer: the four slice modes, the slices of a cube
// of log10 total concentrations, a plot point of a slice as molar totals of A, B and C (exact
// and by the nearest grid point), the samples of a trajectory on a slice, the thirteen
// titration injection types, mixing a sample from three stocks and the crop rule. Pure
// functions: no program-wide state, no window; the explorer, its planner and the tests share
// them.
#pragma once
#include <string>
#include <vector>

#include "explorer/plane_planner.h"

namespace volume_math {

// What a slice holds constant; the number is the slice-mode button's.
enum class SliceMode { kC = 1, kCRatioA = 2, kCRatioB = 3, kBRatioA = 4 };

// log10 value 999999 of the cube stands for a concentration of exactly 0.
constexpr float kLogZero = 999999.0f;

// The slices: mode, whether slice 1 holds a zero amount of the slice quantity, and the slice
// values (1-based, n entries; log10 molar [C] or log10 of the ratio).
struct Slices {
  SliceMode mode = SliceMode::kC;
  bool firstZero = false;
  const float* values = nullptr;
  int n = 0;
};

// The third total (molar) at the axis totals X, Y (molar) of a slice: [C] in the modes with B on
// the y axis, [B] in the [B]/[A] mode; 0 on a zero first slice or a slice that does not exist.
double ThirdTotal(const Slices& s, double X, double Y, int slice);
// The molar totals of the plot point (x, y) (log10 molar axis values) of a slice.
void TotalsOfPoint(const Slices& s, float x, float y, int slice, double* A, double* B, double* C);
// The 1-based index in 1..n of the value nearest to v among value(1..n); on a tie the lower.
template <class Value>
int NearestIndex(float v, int n, Value value) {
  double best = 1e10;
  int at = 1;
  for (int i = 1; i <= n; ++i) {
    const double d = v > value(i) ? double(v) - value(i) : double(value(i)) - v;
    if (d < best) {
      best = d;
      at = i;
    }
  }
  return at;
}

// The slice of a slider fraction p: ⌊(n − 1)p + 0.5⌋ + 1, clamped to 1..n; and back.
int SliceOfFraction(int n, float p);
float FractionOfSlice(int n, int slice);

// Slice l of n evenly spaced from lo to hi (l = 1..n; a single slice is lo).
float SliceValue(float lo, float hi, int n, int l);

// The log10 totals of cube point K (slice l, grid x, y): the mode's third concentration from
// the slice value; the zero first slice gives 0 there (kLogZero in the log total).
struct CubeTotals {
  float logA = 0, logB = 0, logC = 0;
};
CubeTotals CubePoint(const Slices& s, float x, float y, int l);

// The titration derivative of the signal row R over the cube of N × N points and NC slices
// (1-based log10 molar pA, pB, pC, kLogZero for 0) for injection type `type` with the syringe
// mixing ratio r: the change of R towards the next point along the titrated direction(s) over
// the change of the titrated totals; a point without change takes the point before; the last
// row, column and slice copy the ones before. A type outside 1..13 writes nothing.
void TitrationDerivative3d(int N, int NC, const float* pA, const float* pB, const float* pC,
                           const float* R, int type, float r, float* out);

// ---- Titration injection types 1..13 ----
// Component indices: 0 A, 1 B, 2 C.
struct InjectionType {
  int type;
  const char* label;      // "A into B" ... "AB into C"
  int syringe, cell;      // the injected and the cell's first component
  int third;              // the remaining component
  bool cellMixed;         // the cell holds the third at r_cell × the cell component
  bool syringeMixed;      // the syringe holds the third at r_syr × the syringe component
};
// The type's row; null outside 1..13.
const InjectionType* InjectionTypeRow(int type);
extern const InjectionType kInjectionTypes[13];
// Letter of component c ("A", "B", "C").
const char* ComponentName(int c);

// The titration plan of the explorer (molar, µl).
struct Titration {
  int type = 0;
  float cellVolume = 0, injectionVolume = 0;
  float syringeConc = 0, cellConc = 0;
  float cellRatio = 0, syringeRatio = 0;
};
// The cell after injection i (i = 0: before the first), molar totals of A, B, C; false for a
// type outside 1..13.
bool InjectionSample(const Titration& t, int i, double* A, double* B, double* C);

// ---- Trajectory samples on a slice ----
// Sample i (1..n) of a straight line (even in log) or of a Job series, molar totals of A, B, C;
// a single sample is the start. *jobTotal receives the Job series' total.
void LineSample(const Slices& s, const TrajectoryLine& line, int slice, bool job, int n, int i,
                double* A, double* B, double* C, float* jobTotal);

// ---- Mixing and cropping ----
// Volumes of stock A, B, C and buffer that make V of a sample with the wanted mg/ml a, b, c from
// stocks sa, sb, sc; false with every volume 0 when it cannot be made. A zero wanted
// concentration falls back to the two-component rule of the other two.
bool IsoMixABCFromStock3d(float a, float b, float c, float sa, float sb, float sc, float V,
                          float* vA, float* vB, float* vC, float* vBuffer);

// The crop limits of the explorer.
struct CropLimits {
  bool titration = false;
  int titrationType = 0;
  float cellVolume = 0, maxInjectionVolume = 0;  // µl (titration)
  float minA = 0, minB = 0, minC = 0, maxA = 10, maxB = 10, maxC = 10;  // mg/ml; max = stock
  float minSignal = 0, maxSignal = 10;
  float extA = 1, extB = 1, extC = 1, pathlength = 1;
  float sampleVolume = 440;       // µl
  float massA = 0, massB = 0, massC = 0;  // Da
};
// True when the point of log totals (la, lb, lc; kLogZero for 0) cannot be made.
bool CroppedOut(const CropLimits& lim, float la, float lb, float lc);

// ---- Mixing table ----
struct MixRow3 {
  double cA = 0, cB = 0, cC = 0;   // M
  float mA = 0, mB = 0, mC = 0;    // mg/ml
  bool feasible = false;
  float vA = 0, vB = 0, vC = 0, vBuffer = 0;  // µl
};
// Mixes the samples from the three stocks: a quarter of the sample volume when mA or mB lies
// above the threshold (C is not compared).
std::vector<MixRow3> MixSamples3(const std::vector<double>& cA, const std::vector<double>& cB,
                                 const std::vector<double>& cC, float massA, float massB,
                                 float massC, float stockA, float stockB, float stockC,
                                 float sampleVolume, float thresholdMgml);
// The text of the three-component "ExperimentalPlan.txt" (without the trailing blank).
std::string ThreeComponentPlanText(const std::vector<MixRow3>& rows, float stockA, float stockB,
                                   float stockC);

}  // namespace volume_math
