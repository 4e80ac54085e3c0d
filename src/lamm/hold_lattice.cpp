// Lattice cells and edge weights of the held discretisations (hold_lattice.h).
#include "lamm/hold_lattice.h"

#include <algorithm>

namespace {
// Smooth step from 0 at x = 0 to 1 at x = 1, flat at both ends.
double SmoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}
}  // namespace

std::vector<std::pair<long, double>> BandCells(double u) {
  const long i = long(std::floor(u));
  const double f = u - double(i);
  std::vector<std::pair<long, double>> cells;
  if (f < kEdgeBand) {
    // At the edge itself (f = 0) the argument is 0.5 and both cells weigh one half; f = 0.05 gives
    // 0.75, hence t = 0.84 for the cell of u.
    const double t = SmoothStep((f + kEdgeBand) / (2 * kEdgeBand));
    cells = {{i - 1, 1 - t}, {i, t}};
  } else if (f > 1 - kEdgeBand) {
    // Here t rises from 0 to one half as u nears the upper edge, meeting the branch above there,
    // so the weights stay continuous across it.
    const double t = SmoothStep((f - 1 + kEdgeBand) / (2 * kEdgeBand));
    cells = {{i, 1 - t}, {i + 1, t}};
  } else {
    cells = {{i, 1.0}};
  }
  std::erase_if(cells, [](const auto& c) { return c.second <= 0; });
  return cells;
}

std::vector<LatticePart> BandParts(const std::vector<double>& coordinates) {
  // The empty part of weight 1 seeds the product; each coordinate inside a band doubles the list.
  std::vector<LatticePart> parts{LatticePart{}};
  std::vector<long> own;
  for (double u : coordinates) {
    own.push_back(long(std::floor(u)));
    std::vector<LatticePart> next;
    for (const LatticePart& p : parts)
      for (const auto& [cell, w] : BandCells(u)) {
        LatticePart q = p;
        q.cells.push_back(cell);
        q.weight *= w;
        next.push_back(std::move(q));
      }
    parts = std::move(next);
  }
  const auto first = std::find_if(parts.begin(), parts.end(),
                                  [&](const LatticePart& p) { return p.cells == own; });
  // Just above an edge BandCells lists the lower neighbour first, so the own combination may sit
  // further back.
  if (first != parts.end()) std::rotate(parts.begin(), first, first + 1);
  return parts;
}
