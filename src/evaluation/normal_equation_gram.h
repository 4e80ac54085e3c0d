// Sums of products of packed columns for the normal equations: the columns (the centred data and
// species signals) are packed in panels of eight, point by point, and every sum adds its points
// one after the other in the order of the packing, as a plain loop would; the panels only let
// eight rows and four columns be summed side by side. Internal to src/evaluation/.
#pragma once

#include <cstddef>

namespace ne {

// Columns per panel.
constexpr int kGramPanel = 8;

// acc[8·c + j] += Σ_i rows[8·i + j] · cols[8·i + c] for j < 8, c < 4, i < n, each sum in the
// order of i. cols points at the first of the four columns inside its panel.
void GramTile(const double* rows, const double* cols, std::size_t n, double* acc);

}  // namespace ne
