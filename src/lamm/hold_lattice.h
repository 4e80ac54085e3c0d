// The lattice of the held discretisations of a fit (step_hold.h) and what every held solver
// shares: the cells of a parameter and their corners, the smooth weights of the cells around
// an edge, and a store of discretisations made once per cell by a pilot run.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

constexpr int kLatticeCellsPerOctave = 16;
// Meniscus cells, cm: edges at kMeniscusCell / 2 off the multiples of kMeniscusCell, so that a
// meniscus entered as a round value lies inside one.
constexpr double kMeniscusCell = 0.01;
// Half width of the band around a cell edge in which neighbouring cells are blended, in cells.
constexpr double kEdgeBand = 0.1;

// Lattice coordinates: cell i spans [i, i + 1); its lower corner is the pilot's value.
// A positive coefficient (s, D, a constant, a loading) on kLatticeCellsPerOctave cells per
// factor 2; the decadic logarithm of a constant on the same cells of the constant.
inline double LatticeOfCoefficient(double v) {
  return std::log2(v) * kLatticeCellsPerOctave - 0.5;
}
inline double CoefficientOfLattice(double u) {
  return std::exp2((u + 0.5) / kLatticeCellsPerOctave);
}
inline double LatticeOfLog10(double l) {
  return l * std::log2(10.0) * kLatticeCellsPerOctave - 0.5;
}
inline double Log10OfLattice(double u) {
  return (u + 0.5) / kLatticeCellsPerOctave / std::log2(10.0);
}
inline double LatticeOfMeniscus(double m) { return m / kMeniscusCell - 0.5; }
inline double MeniscusOfLattice(double u) { return (u + 0.5) * kMeniscusCell; }

// The cells of one lattice coordinate u and their weights: the cell of u alone, or within
// kEdgeBand of an edge the two cells beside it, with weights that rise smoothly across the
// band and sum to 1.
std::vector<std::pair<long, double>> BandCells(double u);

// Every combination of the cells of several coordinates (one BandCells list each) with the
// product of their weights; the combination of each coordinate's own cell (floor(u)) first.
struct LatticePart {
  std::vector<long> cells;
  double weight = 1;
};
std::vector<LatticePart> BandParts(const std::vector<double>& coordinates);

// Discretisations made once per key by a pilot: the first caller of a key runs it (others
// asking for the same key meanwhile wait), every later caller gets the same one. Thread-safe.
template <class Key, class Run>
class HeldCells {
 public:
  // The run of key, made by pilot(Run&) on first use.
  template <class Pilot>
  const Run& Get(const Key& key, Pilot&& pilot) {
    Entry* entry = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::unique_ptr<Entry>& slot = cells_[key];
      if (!slot) slot = std::make_unique<Entry>();
      entry = slot.get();
    }
    std::lock_guard<std::mutex> filling(entry->filling);
    if (!entry->filled) {
      pilot(entry->run);
      entry->filled = true;
    }
    return entry->run;
  }

 private:
  struct Entry {
    std::mutex filling;  // held while the pilot runs
    bool filled = false;
    Run run;
  };
  std::mutex mutex_;  // guards cells_ (not the entries' contents)
  std::map<Key, std::unique_ptr<Entry>> cells_;
};
