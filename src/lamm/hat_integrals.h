// Element integrals of linear hat functions φ_i on an arbitrary strictly increasing radial grid
// r[1..n] (cm), weighted for the sector-shaped cell, in closed form. Every function gives 0 for
// an index outside 1..n or for hats that share no element. Shared by the Lamm solver object and
// the global-state moving-hat evolutions.
#pragma once

namespace hat_integrals {

// ∫ r φ_i dr.
double Mass(const double* r, int i, int n);
// ∫ r φ_i φ_j dr.
double BMatrix(const double* r, int i, int j, int n);
// ∫ r φ_i' φ_j' dr.
double A1Matrix(const double* r, int i, int j, int n);
// ∫ r² φ_i' φ_j dr.
double A2Matrix(const double* r, int i, int j, int n);
// −∫ r w φ_i φ_j' dr, w the grid velocity weight: r at the inner nodes, 0 at nodes 1 and n,
// linear in between.
double MovingA3(const double* r, int n, int i, int j);
// −∫ r w φ_k φ_hat φ_slope' dr.
double MovingY(const double* r, int n, int k, int hat, int slope);
// ∫ r φ_k φ_j φ_i dr.
double Triple(const double* r, int n, int k, int j, int i);
// ∫ r² φ_k' φ_j φ_i dr.
double Sedimentation(const double* r, int n, int k, int j, int i);
// ∫ r φ_k' φ_j' φ_i dr.
double Diffusion(const double* r, int n, int k, int j, int i);

}  // namespace hat_integrals
