// STAND-INS of the global-state solvers: the work storage is allocated and the grid built as
// the subsystem will; the species table is only marked allocated.
#include "globalsolver/stand_ins.h"

#include "globalsolver/state.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "numeric/nrutil.h"
#include "platform/app_window.h"

namespace {
GlobalSolverStandInState g;

// Sets n + 1 values, element 0 included, although the nodes start at 1.
double* ZeroVector(int n) {
  double* v = dvector(0, n);
  std::fill(v, v + n + 1, 0.0);
  return v;
}
}  // namespace

GlobalSolverStandInState& TheGlobalSolverStandInState() { return g; }

// These names are references into g, so assigning a whole new object to g resets what they read
// without rebinding them.
int& itervecalloc = g.itervecalloc;
int& oldgridsize = g.oldgridsize;
double*& Grid = g.Grid;
double*& Free = g.Free;
double*& OldFree = g.OldFree;
double& dt = g.dt;
double& userdefdt = g.userdefdt;
double& upperlimitdt = g.upperlimitdt;
double& ElapsedTime = g.ElapsedTime;
long& NumberOfIterations = g.NumberOfIterations;
int& running = g.running;
int& timeron = g.timeron;
double& timert = g.timert;
int& nextcurve = g.nextcurve;
double& nextcurvetime = g.nextcurvetime;
double& Mass = g.Mass;
CExperiment*& pSimExperiment = g.pSimExperiment;
platform::AppWindow*& exttmpTWind = g.exttmpTWind;
bool& bSedReactSimulation = g.bSedReactSimulation;
bool& bSedReactInstantEq = g.bSedReactInstantEq;

void AllocateSedReactSpecTable() { bSedReactSpecTableAllocated = true; }

bool InitializeIterationVectors() {
  if (itervecalloc == 0) {
    // At least two nodes are stored, since ChangeBottomPos raises its node count to 2 in the same
    // way and divides by n - 1.
    const int n = std::max(nGridSize, 2);
    Grid = ZeroVector(n);
    Free = ZeroVector(n);
    OldFree = ZeroVector(n);
    oldgridsize = nGridSize;
    itervecalloc = 1;
  }
  // Also runs when the storage already existed, so a repeated call refreshes the node positions.
  ChangeBottomPos();
  return true;
}

void RemoveIterationVectors() {
  if (itervecalloc == 0) return;
  free_dvector(Grid, 0, oldgridsize);
  free_dvector(Free, 0, oldgridsize);
  free_dvector(OldFree, 0, oldgridsize);
  Grid = Free = OldFree = nullptr;
  itervecalloc = 0;
}

bool ChangeNGrid(int newgrid) {
  if (itervecalloc == 0) return false;
  // Clears itervecalloc, without which the call below would skip the allocation and keep the old
  // size.
  RemoveIterationVectors();
  nGridSize = newgrid == INT_MAX ? INT_MAX - 1 : newgrid;
  return InitializeIterationVectors();
}

void ChangeBottomPos() {
  if (itervecalloc == 0) return;
  const int n = std::max(oldgridsize, 2);
  const double m = SimMeniscus, b = SimBottom;
  if (bMovingGrid && m != 0) {
    const double q = std::pow(b / m, 1.0 / (n - 1));
    Grid[1] = m;
    // For b / m = 16 and n = 5, q is 2: with SimSedcoeff >= 0 the nodes are m times 1, 1.41, 2.83,
    // 5.66 and 16, so the narrow gap is at the meniscus and the wide one at the bottom. A negative
    // coefficient swaps them.
    Grid[2] = m * std::pow(b / m, (SimSedcoeff >= 0 ? 0.5 : 1.5) / (n - 1));
    for (int k = 3; k <= n - 1; ++k) Grid[k] = Grid[k - 1] * q;
    Grid[n] = b;
  } else if (bClaverieCN) {
    const double h = (b - m) / (n - 1);
    for (int k = 1; k <= n; ++k) Grid[k] = m + (k - 1) * h;
  } else {
    // Cell centres: m = 6, b = 7 and n = 5 give 6.1 to 6.9, so neither end is a node.
    const double h = (b - m) / n;
    for (int k = 1; k <= n; ++k) Grid[k] = m + (k - 0.5) * h;
  }
}

void MapCurrentGrid() {}
void OutputSedReactSpecies(int) {}

void ResetGlobalSolverStandIns() {
  // Must come first: the assignment nulls the pointers and would leak the vectors.
  RemoveIterationVectors();
  g = GlobalSolverStandInState{};
}
