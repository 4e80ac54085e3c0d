// Work storage of the global-state solvers: the blocks of radial vectors (globalsolver/state.h)
// for the current grid size, model and grid method, the radial grid between meniscus and
// bottom, the reacting-species table and the reaction block of the reacting-system solver.
//
// - The trial profile TestFree never points into the reaction block: it is the last vector of
//   the coefficient block or, without that block, a vector of its own, so releasing the
//   reaction block cannot leave it dangling.
// - Sizes are computed in size_t; a grid of fewer than 2 or more than kMaxGridNodes nodes, or a
//   failed allocation, makes the allocation return false with nothing allocated (no abort).
#pragma once

// Largest grid size the storage accepts (the dialogs keep it within 75 .. 2000).
constexpr int kMaxGridNodes = 1000000;

// Allocates the work blocks for nGridSize nodes when itervecalloc is 0 (oldgridsize =
// nGridSize), then builds the grid; true when the storage is ready. A second call only
// rebuilds the grid.
bool InitializeIterationVectors();
// Releases the work blocks; itervecalloc = 0.
void RemoveIterationVectors();
// When the storage is allocated: releases it, nGridSize = newgrid (the largest int, the
// readers' marker of a failed conversion, becomes one less), allocates again (the result).
// Otherwise changes nothing and returns false.
bool ChangeNGrid(int newgrid);
// Rebuilds Grid between SimMeniscus and SimBottom for the grid method in force (geometric
// moving-hat grid, equidistant Claverie grid, or cell centres); nothing when not allocated.
void ChangeBottomPos();

// Marks the reacting-species table ready (its storage is part of the kinetics state).
void AllocateSedReactSpecTable();
// The reaction block for nGridSize nodes, unless it exists for that N already; false when it
// cannot be had.
bool AllocateSedReactMolarDist();
void RemoveSedReactMolarDist();
// The reaction block for the current N and the work blocks exist; the grid is rebuilt. False
// (and the reaction block released) when either cannot be had.
bool CheckSedReactMolarDistAllocation();
// Vector q of species s of the reaction block (null while not allocated).
double* SedReactVector(int q, int s);

// During a reacting-system run: every species profile (M) and the total signal Free as scan
// files "<TEMPPATH><curve>.R<species>" and "<TEMPPATH>total<curve>.R00" (time ElapsedTime, rotor
// speed SimOmega). Nothing outside such a run (sed_react_output.cpp).
void OutputSedReactSpecies(int curve);
