// What the isotherm file readers share: the choice of the abscissa column, the classification of
// a series of concentration triples (equimolar, continuous-variation, monotonic, linear or
// logarithmic interpolation), its division into ranges, and the smooth curve: for every range a
// grid of NPRETTY abscissa values from the range's smaller end value / PRETTYDIST to its larger
// end value x PRETTYDIST (geometric, or linear when an end is 0), with the two other
// concentrations held, interpolated or tied to the grid as the series' shape says.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Leading numbers of a file's first data line counted to tell its layout (a reader takes 2 to 4).
constexpr int kMaxColumnsCounted = 5;

namespace isotherm_series {

enum Column { kA = 0, kB = 1, kC = 2 };

// Concentrations of the points: c[col][1..n] (slot 0 unused).
struct Series {
  int n = 0;
  std::vector<float> c[3];
  void Resize(int points) {
    n = points;
    for (auto& col : c) col.assign(static_cast<std::size_t>(points) + 1, 0.0f);
  }
};

// Abscissa by the rules of the plain and surface-competition files for ncols numbers per line
// (2: A; 3: more changes, then the larger relative spread; 4: most changes, then the largest
// max/min ratio; A otherwise).
Column ChooseAbscissa(const Series& s, int ncols);

// Number of points i = 2 .. n whose value in column col differs from point i - 1.
int Changes(const Series& s, Column col);

// The shape of a series around its dominant column pA; pB and pC are the other two columns
// (A: B, C; B: A, C; C: A, B).
struct Shape {
  Column pA = kA, pB = kB, pC = kC;
  bool allEquimolar = false;       // pA = pB at every point
  bool cAllEquimolarToA = false;   // pA = pC at every point
  bool allMonotonousIncreasing = false;
  bool jobAB = false;              // pA + pB constant (continuous variation)
  float jobABtotal = 0;
  bool logInterp = false;          // interpolation in logarithms
};
// jobTested: whether the continuous-variation test applies to this layout.
Shape Classify(const Series& s, Column abscissa, bool jobTested);

// Ranges as (first, last) point indices.
using Ranges = std::vector<std::pair<int, int>>;
Ranges OneRange(int n);
Ranges OneRangePerPoint(int n);
// Runs of consecutive points with the same pB.
Ranges RunsOfEqualPB(const Series& s, const Shape& shape);

// How the equimolar and continuous-variation shortcuts fill the secondary columns:
// kEvery applies each that holds (pB: equimolar, else continuous variation; pC: equimolar to A);
// kFirstOnly applies only the first that holds of equimolar, equimolar to A, continuous variation.
enum class Shortcuts { kEvery, kFirstOnly };

// The smooth curve, NPRETTY points per range: c[col][1..NPRETTY x ranges].
Series SmoothCurve(const Series& s, const Shape& shape, const Ranges& ranges, Shortcuts rule);

// Multiplies every concentration by 1e-6 (µM to M).
void MicroToMolar(Series* s);

// A new 1-based nrutil vector holding src[1..n].
float* NewVector(const std::vector<float>& src, int n);

}  // namespace isotherm_series
