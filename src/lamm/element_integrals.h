// Element integrals of linear hat functions on an equidistant radial grid (sector cell, weight
// r), in closed form: grid[1..N] the node radii (cm), h the spacing (cm). Shared by the Lamm
// solver object and the global-state evolutions.
#pragma once

namespace claverie_elements {

// ∫ r φ_k φ_j dr (expects k in 1..N; 0 for |k − j| > 1 or j outside 1..N).
double Bkj(const double* grid, int N, double h, int k, int j);
// ∫ r φ'_k φ'_j φ_i dr; 0 unless k, j, i lie in 1..N and next to each other.
double A1kji(const double* grid, int N, double h, int k, int j, int i);
// ∫ r² φ'_k φ_j φ_i dr; 0 unless k, j, i lie in 1..N and next to each other.
double A2kji(const double* grid, int N, double h, int k, int j, int i);
// ∫ r φ_k φ_j φ_i dr; 0 unless k, j, i lie in 1..N and next to each other.
double A3kji(const double* grid, int N, double h, int k, int j, int i);

}  // namespace claverie_elements
