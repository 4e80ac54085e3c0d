// Held steps of the concentration-dependent Claverie evolution (held_evolution.h).
#include "globalsolver/held_evolution.h"

#include <cmath>
#include <cstring>
#include <tuple>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "globalsolver/modi_evolution.h"
#include "globalsolver/modi_rules.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/hold_lattice.h"
#include "lamm/step_hold.h"
#include "model/state.h"

namespace {

// How a run input lies on the lattice.
enum class Scale {
  kCoefficient,  // a coefficient, by its magnitude (its sign is part of the key)
  kLog10,        // the decadic logarithm of a constant
  kMeniscus,     // cm
};

struct HeldInput {
  float* value;
  Scale scale;
};

double Coordinate(const HeldInput& in) {
  switch (in.scale) {
    case Scale::kCoefficient: return LatticeOfCoefficient(std::fabs(double(*in.value)));
    case Scale::kLog10: return LatticeOfLog10(double(*in.value));
    case Scale::kMeniscus: return LatticeOfMeniscus(double(*in.value));
  }
  return 0;
}

// The value at the lower corner of lattice cell `cell` (with the input's current sign).
float Corner(const HeldInput& in, long cell) {
  const double u = double(cell);
  switch (in.scale) {
    case Scale::kCoefficient:
      return float(std::copysign(CoefficientOfLattice(u), double(*in.value)));
    case Scale::kLog10: return float(Log10OfLattice(u));
    case Scale::kMeniscus: return float(MeniscusOfLattice(u));
  }
  return *in.value;
}

// The inputs of the step control of the current model's run (empty: not held). The monomer-
// dimer and monomer-trimer rules read both species' s and D and the constant, the non-ideal
// rule s, D and its two decadic coefficients; every run its meniscus.
std::vector<HeldInput> Inputs() {
  switch (CurrentMoDiFamily()) {
    case MoDiFamily::MonoDimer:
    case MoDiFamily::MonoTrimer:
      if (bNonidealSelfAssoc || bNonIdealSedimentation) return {};
      return {{&SimSedCoeffMo, Scale::kCoefficient}, {&SimSedCoeffDi, Scale::kCoefficient},
              {&SimDiffcoeffMo, Scale::kCoefficient}, {&SimDiffcoeffDi, Scale::kCoefficient},
              {&logKaMoDi, Scale::kLog10},           {&SimMeniscus, Scale::kMeniscus}};
    case MoDiFamily::NonIdeal:
      return {{&SimSedCoeffMo, Scale::kCoefficient}, {&SimDiffcoeffMo, Scale::kCoefficient},
              {&kcdeps, Scale::kLog10}, {&kcdepd, Scale::kLog10},
              {&SimMeniscus, Scale::kMeniscus}};
    default: return {};
  }
}

// The run's settings that are not on the lattice: a run is held only on the steps of a pilot
// with the same ones.
std::vector<double> ExactSettings(const std::vector<HeldInput>& inputs) {
  std::vector<double> v = {double(CurrentMoDiFamily()), double(nGridSize), double(SimBottom),
                           SimOmega, double(bRampOmega), double(bAccelerating), SimRampTime,
                           SimRampdt, SimConstOmega, SimRotorAcceleration, MaxRelativeIncrease,
                           MinRelativeIncrease, DesiredRelativeIncrease, TimestepAdjustFactor,
                           AdjustMixLinFactor, EquilibriumCond, dt, timert, double(timeron),
                           nextcurvetime, double(nextcurve), double(SimExtinctionCoeffMono),
                           double(bRepulsiveCdep), double(bTimesFromWWT)};
  for (const HeldInput& in : inputs) v.push_back(std::signbit(*in.value) ? -1 : 1);
  return v;
}

// The scans of the run (by time order) and their times.
double ScanTime(const CExperiment& x, int k) {
  const XLAPARAMETER& p = x.pAllParams[x.CTIMEORDER ? x.CTIMEORDER[k] : k];
  return bTimesFromWWT ? p.ElapsedSeconds : p.RealTime;
}

// The held schedules of a fit, kept with its hold.
using ScheduleKey = std::tuple<const void*, int, std::vector<double>, std::vector<long>>;
struct HeldGlobalSchedules : LammStepHold::Extension {
  HeldCells<ScheduleKey, HeldGlobalSchedule> cells;
};

using ScanProfiles = std::vector<std::vector<double>>;  // [time-order scan][node], 1-based

// The blend written at each scan of the run in its own cell.
struct ScanBlend {
  double ownWeight = 1;
  std::vector<std::pair<double, const ScanProfiles*>> others;
  std::vector<double> own;  // the run's own profile while the blend is written
};

// What the current evolution records, replays and writes.
struct HeldRunContext {
  HeldGlobalSchedule* record = nullptr;        // a pilot records here
  const HeldGlobalSchedule* replay = nullptr;  // a held run replays this
  size_t next = 0;                             // its next iteration
  bool silent = false;             // scans kept (capture) or passed over, not written
  ScanProfiles* capture = nullptr;
  ScanBlend* blend = nullptr;      // the run in its own cell writes this
};
thread_local HeldRunContext tHeld;

// The state a run starts from, restored before every run of a held evaluation.
struct RunStart {
  double dt, ElapsedTime, timert, nextcurvetime, Mass, oldtimeinc, increase, PredictorDt,
      lasttrydt, upperlimitdt, SimOmega, MaxRelativeIncrease, MinRelativeIncrease,
      DesiredRelativeIncrease;
  long NumberOfIterations;
  int running, timeron, nextcurve, newdiffmat, iDecreaseStepSize, TriDiagError,
      DiscretizationError;
  float EquilibTest;
  bool bAccelerating;
  std::vector<float> inputs;
  std::vector<double> free;

  explicit RunStart(const std::vector<HeldInput>& in)
      : dt(::dt), ElapsedTime(::ElapsedTime), timert(::timert), nextcurvetime(::nextcurvetime),
        Mass(::Mass), oldtimeinc(::oldtimeinc), increase(::increase),
        PredictorDt(::PredictorDt), lasttrydt(::lasttrydt), upperlimitdt(::upperlimitdt),
        SimOmega(::SimOmega), MaxRelativeIncrease(::MaxRelativeIncrease),
        MinRelativeIncrease(::MinRelativeIncrease),
        DesiredRelativeIncrease(::DesiredRelativeIncrease),
        NumberOfIterations(::NumberOfIterations), running(::running), timeron(::timeron),
        nextcurve(::nextcurve), newdiffmat(::newdiffmat), iDecreaseStepSize(::iDecreaseStepSize),
        TriDiagError(::TriDiagError), DiscretizationError(::DiscretizationError),
        EquilibTest(::EquilibTest), bAccelerating(::bAccelerating),
        free(::Free, ::Free + nGridSize + 1) {
    for (const HeldInput& i : in) inputs.push_back(*i.value);
  }

  void Restore(const std::vector<HeldInput>& in) const {
    ::dt = dt;
    ::ElapsedTime = ElapsedTime;
    ::timert = timert;
    ::nextcurvetime = nextcurvetime;
    ::Mass = Mass;
    ::oldtimeinc = oldtimeinc;
    ::increase = increase;
    ::PredictorDt = PredictorDt;
    ::lasttrydt = lasttrydt;
    ::upperlimitdt = upperlimitdt;
    ::SimOmega = SimOmega;
    ::MaxRelativeIncrease = MaxRelativeIncrease;
    ::MinRelativeIncrease = MinRelativeIncrease;
    ::DesiredRelativeIncrease = DesiredRelativeIncrease;
    ::NumberOfIterations = NumberOfIterations;
    ::running = running;
    ::timeron = timeron;
    ::nextcurve = nextcurve;
    ::newdiffmat = newdiffmat;
    ::iDecreaseStepSize = iDecreaseStepSize;
    ::TriDiagError = TriDiagError;
    ::DiscretizationError = DiscretizationError;
    ::EquilibTest = EquilibTest;
    ::bAccelerating = bAccelerating;
    for (size_t k = 0; k < in.size() && k < inputs.size(); ++k) *in[k].value = inputs[k];
    std::memcpy(::Free, free.data(), sizeof(double) * free.size());
    ChangeBottomPos();  // the grid of the meniscus restored
  }
};

// The uniform loading of Free, or 0 when it is not uniform or not positive.
double UniformLoading() {
  const double c0 = Free[1];
  for (int i = 2; i <= nGridSize; ++i)
    if (Free[i] != c0) return 0;
  return c0 > 0 && std::isfinite(c0) ? c0 : 0;
}

bool Sound() { return !TriDiagError && !DiscretizationError; }

// The evolution with the context c (restored afterwards).
void RunWith(const HeldRunContext& c) {
  const HeldRunContext saved = tHeld;
  tHeld = c;
  MoDiEvolution();
  tHeld = saved;
}

// The pilot of cell `cells` (the inputs' cells, then the loading's): the run at the cell's
// corner, recorded into `schedule`, its scans passed over.
void RunPilot(const std::vector<HeldInput>& inputs, const std::vector<long>& cells,
              const RunStart& start, HeldGlobalSchedule& schedule) {
  for (size_t k = 0; k < inputs.size(); ++k) *inputs[k].value = Corner(inputs[k], cells[k]);
  ChangeBottomPos();
  const double c0 = CoefficientOfLattice(double(cells.back()));
  for (int i = 1; i <= nGridSize; ++i) Free[i] = c0;
  HeldRunContext c;
  c.record = &schedule;
  c.silent = true;
  RunWith(c);
  schedule.usable = Sound() && !schedule.steps.empty() && ::running == 0;
  if (!schedule.usable) schedule.steps.clear();
  start.Restore(inputs);
}

}  // namespace

void HeldMoDiEvolution() {
  LammStepHold* hold = ActiveLammHold();
  const std::vector<HeldInput> inputs = Inputs();
  CExperiment* x = pSimExperiment;
  const bool startable = itervecalloc != 0 && oldgridsize == nGridSize && Free && Grid &&
                         x && x->NFILES >= 1 && x->pAllParams && !bFixedDt &&
                         NumberOfIterations == 0 && ElapsedTime == 0 && running;
  const double c0 = startable ? UniformLoading() : 0;
  bool onLattice = !inputs.empty();
  std::vector<double> coordinates;
  for (const HeldInput& in : inputs) {
    const double u = Coordinate(in);
    onLattice = onLattice && std::isfinite(u) && *in.value != 0;
    coordinates.push_back(u);
  }
  coordinates.push_back(LatticeOfCoefficient(c0));
  if (!hold || !startable || !(c0 > 0) || !onLattice) {
    MoDiEvolution();
    return;
  }
  const std::vector<double> exact = ExactSettings(inputs);
  for (double v : exact) onLattice = onLattice && std::isfinite(v);
  if (!onLattice) {
    MoDiEvolution();
    return;
  }
  const RunStart start(inputs);
  HeldGlobalSchedules& store = hold->Extended<HeldGlobalSchedules>();
  const auto schedule = [&](const std::vector<long>& cells) -> const HeldGlobalSchedule& {
    return store.cells.Get(ScheduleKey{x, x->NFILES, exact, cells},
                           [&](HeldGlobalSchedule& s) { RunPilot(inputs, cells, start, s); });
  };

  const std::vector<LatticePart> parts = BandParts(coordinates);
  const HeldGlobalSchedule& own = schedule(parts.front().cells);
  if (!own.usable) {
    MoDiEvolution();
    return;
  }
  // The neighbours' scans at the run's own parameters, on their cells' steps.
  std::vector<ScanProfiles> neighbours(parts.size());
  bool blended = parts.size() > 1;
  for (size_t k = 1; k < parts.size() && blended; ++k) {
    const HeldGlobalSchedule& s = schedule(parts[k].cells);
    if (!s.usable) {
      blended = false;
      break;
    }
    neighbours[k].assign(size_t(x->NFILES) + 1, {});
    HeldRunContext c;
    c.replay = &s;
    c.silent = true;
    c.capture = &neighbours[k];
    RunWith(c);
    blended = Sound();
    start.Restore(inputs);
  }
  ScanBlend blend;
  HeldRunContext c;
  c.replay = &own;
  if (blended) {
    blend.ownWeight = parts.front().weight;
    for (size_t k = 1; k < parts.size(); ++k)
      blend.others.push_back({parts[k].weight, &neighbours[k]});
    c.blend = &blend;
  }
  hold->CountHeldRun();
  RunWith(c);
}

void RecordHeldGlobalStep(double step, double landing) {
  if (tHeld.record) tHeld.record->steps.push_back({step, landing, false});
}

void RecordHeldGlobalPause() {
  if (tHeld.record) tHeld.record->steps.push_back({0, -1, true});
}

void RecordHeldGlobalSettled() {
  if (tHeld.record) tHeld.record->settled = true;
}

bool ReplayingHeldGlobalSteps() { return tHeld.replay != nullptr; }

const HeldGlobalStep* NextHeldGlobalStep(bool* settled) {
  HeldRunContext& c = tHeld;
  if (c.next < c.replay->steps.size()) return &c.replay->steps[c.next++];
  *settled = c.replay->settled;
  return nullptr;
}

bool HeldGlobalScanOutput(double relinc) {
  HeldRunContext& c = tHeld;
  CExperiment* x = pSimExperiment;
  if (!x || (!c.silent && !c.blend)) return false;
  const bool due = ElapsedTime >= nextcurvetime && nextcurve >= 1 && nextcurve <= x->NFILES;
  if (c.silent) {
    if (!due) return true;
    if (c.capture) (*c.capture)[size_t(nextcurve)].assign(Free, Free + nGridSize + 1);
    ++nextcurve;
    if (nextcurve > x->NFILES) {
      running = 0;
      return true;
    }
    nextcurvetime = timert = ScanTime(*x, nextcurve);
    timeron = 1;
    return true;
  }
  if (!due) return false;
  ScanBlend& b = *c.blend;
  const size_t n = size_t(nGridSize) + 1;
  b.own.assign(Free, Free + n);
  for (size_t i = 1; i < n; ++i) Free[i] *= b.ownWeight;
  for (const auto& [w, scans] : b.others) {
    const std::vector<double>& p = (*scans)[size_t(nextcurve)];
    const double* from = p.size() == n ? p.data() : b.own.data();
    for (size_t i = 1; i < n; ++i) Free[i] += w * from[i];
  }
  x->EachIterationOutput(relinc);
  std::memcpy(Free, b.own.data(), sizeof(double) * n);
  return true;
}
