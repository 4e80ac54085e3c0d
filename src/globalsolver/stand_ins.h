// STAND-INS of the global-state solvers (replaced when that subsystem is built): the reacting-
// species table marker, the radial work storage (Grid and Free with the other single vectors
// of the Claverie solver, really allocated for nGridSize nodes) and the run state that the
// evolutions and the per-step output share. No evolution exists yet, so nothing runs on them.
#pragma once

class CExperiment;
namespace platform {
class AppWindow;
}

// Marks the reacting-species work table allocated.
void AllocateSedReactSpecTable();

// ---- Work storage ----
struct GlobalSolverStandInState {
  // 1 while the work vectors are allocated (for oldgridsize nodes), 0 at start.
  int itervecalloc = 0;
  int oldgridsize = 0;
  // Radial grid (cm) and current concentrations, 1-based over nodes 1 .. oldgridsize (element 0
  // unused); the profile at the start of the step. Null while not allocated.
  double* Grid = nullptr;
  double* Free = nullptr;
  double* OldFree = nullptr;

  // ---- Run state of one evolution (the velocity branches set it, the per-step output
  // advances it) ----
  double dt = 0;            // current time step (s)
  double userdefdt = 1.0;   // first time step of a run (s)
  double upperlimitdt = 1000.0;  // largest time step (s)
  double ElapsedTime = 0;   // simulated time (s)
  long NumberOfIterations = 0;
  int running = 0;          // non-zero while the evolution may go on
  int timeron = 0;          // a scan time is pending ...
  double timert = 0;        // ... and this is it (s)
  int nextcurve = 1;        // time-order position of the next scan to write
  double nextcurvetime = 0; // its time (s)
  double Mass = 0;          // amount of material (only with TESTRUN)
  // The experiment being simulated and its window; null outside a run.
  CExperiment* pSimExperiment = nullptr;
  platform::AppWindow* exttmpTWind = nullptr;
  // A reacting system is being simulated, with instantaneous reactions.
  bool bSedReactSimulation = false;
  bool bSedReactInstantEq = false;
};

GlobalSolverStandInState& TheGlobalSolverStandInState();

extern int &itervecalloc, &oldgridsize;
extern double *&Grid, *&Free, *&OldFree;
extern double &dt, &userdefdt, &upperlimitdt, &ElapsedTime;
extern long& NumberOfIterations;
extern int &running, &timeron;
extern double& timert;
extern int& nextcurve;
extern double &nextcurvetime, &Mass;
extern CExperiment*& pSimExperiment;
extern platform::AppWindow*& exttmpTWind;
extern bool &bSedReactSimulation, &bSedReactInstantEq;

// Allocates the work vectors for nGridSize nodes when itervecalloc is 0 (oldgridsize =
// nGridSize), then builds the grid; true when the storage is ready.
bool InitializeIterationVectors();
// Releases the work vectors; itervecalloc = 0.
void RemoveIterationVectors();
// When the storage is allocated: releases it, nGridSize = newgrid, allocates again (the
// result). Otherwise changes nothing and returns false.
bool ChangeNGrid(int newgrid);
// Rebuilds Grid between SimMeniscus and SimBottom for the grid method in force (geometric
// moving-hat grid, equidistant Claverie grid, or cell centres); nothing when not allocated.
void ChangeBottomPos();
// The moving grid is not built: nothing to map.
void MapCurrentGrid();
// The reacting system's species are not built: nothing to write.
void OutputSedReactSpecies(int curve);

void ResetGlobalSolverStandIns();
