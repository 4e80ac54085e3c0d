// Work space of Marquardt-Levenberg. The blocks live in the fitting engine's state; the 1-based
// pointers point into them. A work space larger than the machine's memory is refused before
// anything is allocated, and a refused allocation is reported without ending the program.
#include "fit/ml_workspace.h"

#include <unistd.h>

#include <new>

#include "fit/fit_problem.h"
#include "fit/state.h"
#include "numeric/messages.h"

namespace {

constexpr const char* kNoMemory =
    "could not allocate arrays in Marquard Levenberg routine, increase memory";

// The machine's physical memory in bytes (a large value when it cannot be read).
double PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 1e18;
  return static_cast<double>(pages) * static_cast<double>(size);
}

// Bytes of a work space for n parameters and the given number of fitted points (in double, so
// that absurd sizes cannot overflow).
double WorkSpaceBytes(double n, double points) {
  const double doubles = 3 * (n * n + 1) + 6 * (n + 1);
  const double floats = 2 * (n + 1) + n * points + 2 * (points + 1);
  const double ints = n + 1;
  return 8 * doubles + 4 * floats + 4 * ints + 3 * 8 * (n + 1);
}

void ReportNoMemory() { ErrorMessage(kNoMemory, 0); }

// Hands out the 1-based pointers into the blocks of a work space for n parameters.
void PointIntoBlocks(FitState& s, int n) {
  const size_t nn = static_cast<size_t>(n);
  const size_t matrix = nn * nn + 1;
  double* d = s.mlwork_doubles.data();
  double** rows = s.mlwork_rows.data();
  double*** matrices[3] = {&s.ppalpha, &s.ppcovar, &s.ppcovarnormmat};
  for (int m = 0; m < 3; ++m) {
    double* block = d + m * matrix;
    double** r = rows + m * (nn + 1);
    r[0] = nullptr;
    for (size_t i = 1; i <= nn; ++i) r[i] = block + (i - 1) * nn;
    *matrices[m] = r;
  }
  double* v = d + 3 * matrix;
  double** vectors[6] = {&s.pbeta, &s.pponeda, &s.patry, &s.pda, &s.holdda, &s.MLDPARAMS};
  for (int k = 0; k < 6; ++k) *vectors[k] = v + k * (nn + 1);
  s.tmpsimparams = s.mlwork_floats.data();
  s.pMLUnits = s.mlwork_floats.data() + (nn + 1);
  s.newpia = s.mlwork_ints.data();
}

}  // namespace

void CleanupMLSpace(int) {
  FitState& s = TheFitState();
  if (!s.bisallocated) return;
  s.mlwork_doubles = {};
  s.mlwork_rows = {};
  s.mlwork_floats = {};
  s.mlwork_ints = {};
  s.mlwork_derivatives = {};
  s.mlwork_reference = {};
  s.mlwork_displaced = {};
  s.mlwork_n = s.mlwork_points = 0;
  s.ppalpha = s.ppcovar = s.ppcovarnormmat = nullptr;
  s.pbeta = s.pponeda = s.patry = s.pda = s.holdda = s.MLDPARAMS = nullptr;
  s.tmpsimparams = s.pMLUnits = nullptr;
  s.newpia = nullptr;
  s.bisallocated = 0;
}

bool AllocateMLSpace(int n) {
  CleanupMLSpace(n);
  if (n < 1) return false;
  const int points = ActiveFitProblem().PointCount();
  if (WorkSpaceBytes(n, points) > PhysicalMemory()) {
    ReportNoMemory();
    return false;
  }
  FitState& s = TheFitState();
  const size_t nn = static_cast<size_t>(n);
  try {
    s.mlwork_doubles.assign(3 * (nn * nn + 1) + 6 * (nn + 1), 0.0);
    s.mlwork_rows.assign(3 * (nn + 1), nullptr);
    s.mlwork_floats.assign(2 * (nn + 1), 0.0f);
    s.mlwork_ints.assign(nn + 1, 0);
  } catch (const std::bad_alloc&) {
    s.bisallocated = 1;
    CleanupMLSpace(n);
    ReportNoMemory();
    return false;
  }
  s.mlwork_n = n;
  PointIntoBlocks(s, n);
  s.bisallocated = 1;
  if (!EnsureMLDerivativeSpace(points)) {
    CleanupMLSpace(n);
    return false;
  }
  return true;
}

bool EnsureMLDerivativeSpace(int points) {
  FitState& s = TheFitState();
  if (!s.bisallocated) return false;
  if (points < 0) points = 0;
  if (points == s.mlwork_points && !s.mlwork_reference.empty()) return true;
  if (WorkSpaceBytes(s.mlwork_n, points) > PhysicalMemory()) {
    ReportNoMemory();
    return false;
  }
  const size_t np = static_cast<size_t>(points);
  try {
    s.mlwork_derivatives.assign(static_cast<size_t>(s.mlwork_n) * np + 1, 0.0f);
    s.mlwork_reference.assign(np + 1, 0.0f);
    s.mlwork_displaced.assign(np + 1, 0.0f);
  } catch (const std::bad_alloc&) {
    s.mlwork_derivatives = {};
    s.mlwork_reference = {};
    s.mlwork_displaced = {};
    s.mlwork_points = 0;
    ReportNoMemory();
    return false;
  }
  s.mlwork_points = points;
  return true;
}
