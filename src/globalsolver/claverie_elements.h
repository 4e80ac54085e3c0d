// Element integrals of the global-state Claverie evolutions on the equidistant grid Grid of
// nGridSize nodes (closed forms, lamm/element_integrals.h), their assembly into the band
// vectors of the concentration-dependent evolution, and the B and Φ rows of one ideal species
// in the sector-shaped cell.
#pragma once

// The element integrals on Grid; each stores the spacing (SimBottom − SimMeniscus)/(N − 1) in DZ.
double Bkj(int k, int j);
double A1kji(int k, int j, int i);
double A2kji(int k, int j, int i);

// Fills bsub, bdiag, bup and the fourteen aone…/atwo… vectors of every row; the atwo… vectors
// carry ω²·1e-13 at the rotor speed SimOmega (rpm).
void MDCalculateBandA1A2();

// Three bands of a tridiagonal matrix, 1-based over the nodes (row k: columns k − 1, k, k + 1).
struct TridiagonalBands {
  double* sub;
  double* diag;
  double* up;
};

// Rows of the mass matrix B and the transport matrix Φ (B dc/dt = Φ c) of one species with
// constant s and D in the sector-shaped cell, on the grid r[1..n] taken as equidistant with
// spacing h (cm); w2s = ω² s (1/s), D in cm²/s. No flux through meniscus and bottom; with
// `outflow` the bottom row lets material leave (back-diffusion shut off).
void SectorCellRows(const double* r, int n, double h, double w2s, double D, bool outflow,
                    TridiagonalBands B, TridiagonalBands Phi);
// The same rows on any increasing grid r[1..n], assembled element by element (each element's
// own length): on an equidistant grid the rows of SectorCellRows up to rounding.
void SectorCellRowsOnGrid(const double* r, int n, double w2s, double D, bool outflow,
                          TridiagonalBands B, TridiagonalBands Phi);
