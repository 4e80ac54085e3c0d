// The reacting-system solver object: loading setters with their checks, the run (rotor history,
// initial equilibrium, the evolution with its adaptive predictor-corrector steps) and the
// soundness check of every written scan.
//
// A bottom equal to the meniscus is refused (the grid would have no spacing); after an
// equilibrium stop the scans not yet written get the settled profile; every written scan is
// checked for conservation of each component and for negative species.
// For accuracy at the default settings (kinetics/reacting_system.h) the grid is refined toward
// the bottom, the predictor reacts half a step before and half after the sedimentation, and
// the step's upper limit is the smaller of 100 s and ReactingStepCeiling.
#include "kinetics/csed_kinetix.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

#include "experiment/scan_file.h"
#include "kinetics/held_steps.h"
#include "lamm/step_control.h"
#include "lamm/step_hold.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/state.h"

namespace {

constexpr double kCKXUpperLimitDt = 100;  // s

}  // namespace

CSedKinetix::CSedKinetix() = default;

// Arrays are one-based and read up to index MAXSEDREACT (MAXSEDREACTCOMPONENTS for loadings and
// contents), not just up to nsedreact and nreactcomps, so they need full capacity even for a small
// system. Index 0 is not read. The two globmax arguments must equal this object's own limits.
void CSedKinetix::CKXSetReactSystemParams(int nsedreact, int nreactcomps, int globmaxsedreact,
                                          int globmaxsedreactcomponents, const double* svec,
                                          const double* dvec, const double* Mvec,
                                          const double* extvec, const double* koffvec,
                                          const double* KDvec, const double* KAvec,
                                          const double* iniconcs,
                                          const double* const* speccontents,
                                          const double* const* koffintospecmat) {
  (void)Mvec;
  (void)koffintospecmat;
  // Cleared before the checks, so a refused load also withdraws an earlier good one: the run then
  // stops with kCKXLoad, although the earlier values are still in st.
  bCKXSedSystemParamsLoadOK = false;
  if (globmaxsedreact != MAXSEDREACT || globmaxsedreactcomponents != MAXSEDREACTCOMPONENTS)
    return;
  if (nsedreact < 1 || nsedreact > MAXSEDREACT || nreactcomps < 1 ||
      nreactcomps > MAXSEDREACTCOMPONENTS || !svec || !dvec || !extvec || !koffvec || !KDvec ||
      !KAvec || !iniconcs || !speccontents)
    return;
  st.nSpecies = nsedreact;
  st.nComponents = nreactcomps;
  for (int i = 1; i <= MAXSEDREACT; ++i) {
    st.s[i] = svec[i];
    st.D[i] = dvec[i];
    st.signal[i] = extvec[i];
    st.koff[i] = koffvec[i];
    st.KD[i] = KDvec[i];
    st.KA[i] = KAvec[i];
    for (int c = 1; c <= MAXSEDREACTCOMPONENTS; ++c) st.content[i][c] = speccontents[i][c];
  }
  for (int c = 1; c <= MAXSEDREACTCOMPONENTS; ++c) st.loading[c] = iniconcs[c];
  bCKXSedSystemParamsLoadOK = true;
}

// Stores the values even when they are refused; the flag set at the end decides whether a run may
// use them. The fit limits may come in either order: 7.1 and 6.2 are kept as 6.2 and 7.1.
void CSedKinetix::CKXSetSimParams(double ssmall, double Mbsmall, double meniscus, double bottom,
                                  float fitleftlim, float fitrightlim) {
  CKXSimSedcoeff = ssmall;
  CKXSimBuoyantMass = Mbsmall;
  CKXSimMeniscus = static_cast<float>(meniscus);
  CKXSimBottom = static_cast<float>(bottom);
  if (fitrightlim < fitleftlim) std::swap(fitleftlim, fitrightlim);
  CKXSimFitLeftLim = fitleftlim;
  CKXSimFitRightLim = fitrightlim;
  // The order is tested on the stored floats, since two doubles that differ by less than float
  // resolution would otherwise pass and then leave a cell of no length. A NaN fit limit fails its
  // comparisons and is refused.
  const float m = CKXSimMeniscus, b = CKXSimBottom;
  // A bottom at the meniscus leaves no cell (and a grid spacing of 0): refused.
  bCKXSimParamsLoadOK = std::isfinite(meniscus) && std::isfinite(bottom) && m > 0 && b > m &&
                        fitleftlim >= m && fitleftlim <= b && fitrightlim >= m && fitrightlim <= b;
}

// Keeps the caller's pointers and copies neither scans nor grids, so they must live until the run
// has ended. With a variable output grid the counts in pnout must already be filled in, as the
// buffer is sized from them here.
void CSedKinetix::CKXSetOutputParameters(platform::AppWindow* pwind, CWINPlot* pdataplot,
                                         XLAPARAMETER* pxladata, float** ppdataout,
                                         float* poutgrid, int nout, float** ppoutgrid, int* pnout,
                                         bool bsimoutput, int* pctimeorder, int nfiles,
                                         int inopt, bool bcorrectabstimeres, float fabsscanvel,
                                         bool bcorrectabsradres, float fscanabsradres,
                                         bool bisabsdata, int dispx, int dispy) {
  CKXpExWind = pwind;
  CKXpDataPlot = pdataplot;
  pXLADataToSimulate = pxladata;
  CKXppOutputArray = ppdataout;
  bool ok = pxladata && ppdataout;
  CKXpOutputGrid = poutgrid;
  CKXpnout = nout;
  if (!poutgrid || nout == 0) bCKXWithVariableOutputGrid = true;
  CKXppVarOutputGrid = ppoutgrid;
  CKXpVarnout = pnout;
  if (bCKXWithVariableOutputGrid && (!ppoutgrid || !pnout)) ok = false;
  CKXbSimulationOutput = bsimoutput;
  CKXNFILES = nfiles;
  if (nfiles < 1) ok = false;
  // Without a time order the scans are taken as given, 1 to nfiles. The list belongs to the
  // object, so the pointer to it holds until the next call that rebuilds it.
  if (!pctimeorder && nfiles > 0) {
    ownTimeOrder.assign(static_cast<size_t>(nfiles) + 1, 0);
    for (int k = 1; k <= nfiles; ++k) ownTimeOrder[static_cast<size_t>(k)] = k;
    CKXpCTIMEORDER = ownTimeOrder.data();
  } else {
    CKXpCTIMEORDER = pctimeorder;
  }
  CKXbInOptimization = inopt != 0;
  CKXbCorrectAbsorbanceTimeRes = bcorrectabstimeres;
  // A velocity of zero or less keeps the one already set; the correction is switched off only if
  // that one is not positive either. The radial resolution below follows the same rule.
  if (fabsscanvel > 0) CKXfAbsorbanceScanVelocity = fabsscanvel;
  if (!(CKXfAbsorbanceScanVelocity > 0)) CKXbCorrectAbsorbanceTimeRes = false;
  CKXbCorrectAbsorbanceRadialRes = bcorrectabsradres;
  if (fscanabsradres > 0) CKXfAbsorbanceScanRadialResolution = fscanabsradres;
  if (!(CKXfAbsorbanceScanRadialResolution > 0)) CKXbCorrectAbsorbanceRadialRes = false;
  CKXbIsAbsorbanceData = bisabsdata;
  if (!bisabsdata) CKXbCorrectAbsorbanceTimeRes = CKXbCorrectAbsorbanceRadialRes = false;
  CKXTextOutX = dispx;
  CKXTextOutY = dispy;
  tmpOutput.clear();
  // All rows get the length of the widest scan plus one for the unused index 0: counts of 50, 80
  // and 65 give rows of 81 floats. The run adds them to the caller's arrays at its end.
  if (bCKXWithVariableOutputGrid && pnout && nfiles > 0) {
    int widest = 0;
    for (int f = 1; f <= nfiles; ++f) widest = std::max(widest, pnout[f]);
    tmpOutput.assign(static_cast<size_t>(nfiles) + 1,
                     std::vector<float>(static_cast<size_t>(std::max(widest, 0)) + 1, 0.0f));
  } else if (!bCKXWithVariableOutputGrid && bCKXAddToSameOutputGrid) {
    CKXSetAddingMode(true);
  }
  bCKXOutputParamsLoadOK = ok;
}

// Before the output parameters are loaded this only notes the wish, as the sizes are unknown;
// CKXSetOutputParameters calls it again to make the buffer. An existing buffer is kept, also when
// the mode is switched off.
void CSedKinetix::CKXSetAddingMode(bool bAddingmode) {
  if (bCKXWithVariableOutputGrid) return;
  bCKXAddToSameOutputGrid = bAddingmode;
  if (bAddingmode && tmpOutput.empty() && CKXNFILES > 0 && CKXpnout > 0)
    tmpOutput.assign(static_cast<size_t>(CKXNFILES) + 1,
                     std::vector<float>(static_cast<size_t>(CKXpnout) + 1, 0.0f));
}

void CSedKinetix::CKXLSetLammDiscParams(bool brampomega, bool bfixdt, int testrun,
                                        double equilibcond, double maxrinc, double minrinc,
                                        double desrinc, int ngrid, float deplratio,
                                        double adjustfac, double timstpfac, bool bforcenobackdiff,
                                        double settingsbackdifflim,
                                        bool bsettingsmayshutoffbackdiff) {
  CKXbRampOmega = brampomega;
  CKXbSRFixedDt = bfixdt;
  CKXTESTRUN = testrun;
  CKXEquilibriumCond = equilibcond;
  // In a run with fixed steps this value is the step length in seconds. The minimum and desired
  // increases set next are replaced by fractions of CKXSRMAXSED when SedReactEvolution starts.
  CKXMaxRelativeIncrease = maxrinc;
  CKXMinRelativeIncrease = minrinc;
  CKXDesiredRelativeIncrease = desrinc;
  CKXnGridSize = ngrid;
  CKXdepletionratio = deplratio;
  CKXAdjustMixLinFactor = adjustfac;
  CKXTimestepAdjustFactor = timstpfac;
  CKXbForceShutOffBackDiffusion = bforcenobackdiff;
  if (settingsbackdifflim > 0) CKXSettingsBackDiffusionLimit = settingsbackdifflim;
  CKXbSettingsMayShutOffBackDiffusion = bsettingsmayshutoffbackdiff;
  bCKXLammDiscLoadOK = true;
}

void CSedKinetix::LoadSedReactDiscParams(double srmaxsed, double srmaxreact, bool blimitrange,
                                         bool bsrtesting, int corrlevel, double testconfact,
                                         double mindt, double dtmin) {
  CKXSRMAXSED = srmaxsed;
  CKXSRMAXREACT = srmaxreact;
  CKXSRLIMITRANGE = blimitrange;
  CKXSRTESTING = bsrtesting;
  CKXSRCORRLEVEL = corrlevel;
  CKXMINTESTCONFACT = testconfact;
  CKXSRMINDT = mindt;
  CKXSRDTMIN = dtmin;
  bCKXSedReactDiscParamsLoadOK = true;
}

// Needs the meniscus and the absorbance settings loaded first. The delay is the way from r1 to the
// meniscus over the scan velocity: 5.8 to 6.0 at 0.0025 gives 80. An r1 beyond the meniscus gives
// 0, not a negative time.
void CSedKinetix::CKXSetAbsOffsetTime(float r1) {
  CKXAbsOffsetTime = 0;
  if (CKXbIsAbsorbanceData && CKXfAbsorbanceScanVelocity > 0 && CKXbCorrectAbsorbanceTimeRes)
    CKXAbsOffsetTime = std::max(0.0, (CKXSimMeniscus - r1) / double(CKXfAbsorbanceScanVelocity));
}

// ---------------------------------------------------------------------------------------------

double CSedKinetix::ScanTime(int k) const {
  // k is a place in the time order, not a file number. With a ramp the clock includes the
  // acceleration, so RealTime is used; without one the run starts at full speed and ElapsedSeconds
  // fits.
  const XLAPARAMETER& h = pXLADataToSimulate[CKXpCTIMEORDER[k]];
  return CKXbRampOmega ? h.RealTime : h.ElapsedSeconds;
}

// Decides from the last scan's speed and temperature whether equilibrium would leave enough
// material at the right fit limit for back-diffusion to matter. A forced shut-off comes before all
// else, and a buoyant mass of zero or less keeps back-diffusion on.
bool CSedKinetix::TestNoBackDiffusion() const {
  if (CKXbForceShutOffBackDiffusion) return true;
  if (!CKXbSettingsMayShutOffBackDiffusion || CKXSimBuoyantMass <= 0) return false;
  const XLAPARAMETER& last = pXLADataToSimulate[CKXpCTIMEORDER[CKXNFILES]];
  const double w = last.Omega * 2 * M_PI / 60, T = last.Temperature + 273.15;
  const double f = w * w / (166289440.0 * T), M = CKXSimBuoyantMass;
  const double b = CKXSimBottom, m = CKXSimMeniscus, r = CKXSimFitRightLim;
  // Such steep profiles are settled here, before the exponentials below could overflow.
  if (M * f > 100 || (b * b - r * r) * M * f > 100) return true;
  // Equilibrium concentration at the right fit limit relative to a uniform loading. For m = 6, b =
  // 7.2, r = 7 and M * f = 1 it is 7.92 / 8.56, about 0.93; a limit of 1 would shut back-diffusion
  // off, a limit of 0.5 would not.
  const double prediction =
      ((b * b - m * m) / 2) /
      ((std::exp((b * b - r * r) * M * f) - std::exp((m * m - r * r) * M * f)) / (2 * f * M));
  return !(prediction >= CKXSettingsBackDiffusionLimit);
}

// The last scan in time order gives the final speed and the ramp. Must run before BeginHeldSteps,
// whose key contains both.
void CSedKinetix::CalculateRotorSpeedProfile() {
  const XLAPARAMETER& last = pXLADataToSimulate[CKXpCTIMEORDER[CKXNFILES]];
  CKXConstOmega = last.Omega;
  CKXOmega = CKXConstOmega;
  CKXbAccelerating = false;
  CKXSimRampTime = 0;
  CKXRampdt = 10;
  if (!CKXbRampOmega) return;
  CKXbAccelerating = true;
  CKXSimRampTime = last.AccelerationTime;
  CKXRotorAcceleration = last.Accelerationdwdt;
  // A ramp shorter than 10 s is dropped and the run starts at the final speed; AvgAccelOmega uses
  // the same bound.
  if (CKXSimRampTime < 10) {
    CKXSimRampTime = 0;
    CKXbAccelerating = false;
  }
}

double CSedKinetix::AvgAccelOmega(double time, double interval) const {
  if (CKXSimRampTime >= 10 && time < CKXSimRampTime) {
    const double a = CKXRotorAcceleration;
    // Root mean square of the speeds at both ends of the step, because the centrifugal field grows
    // with the square of the speed. With a = 200 from 0 to 10 s the ends are 0 and 2000 and the
    // result is 1414, not 1000.
    const double w = std::sqrt((std::pow(a * (time + interval), 2) + std::pow(a * time, 2)) / 2);
    return std::min(w, CKXConstOmega);
  }
  return CKXConstOmega;
}

void CSedKinetix::UpdateTotalSignal() {
  // Species by species over the grid (each point's sum in species order).
  double* total = CKXFree.data();
  std::fill(total + 1, total + st.n + 1, 0.0);
  for (int i = 1; i <= st.nSpecies; ++i) {
    const double w = st.signal[i] * st.scale;
    const double* c = st.c[i];
    for (int j = 1; j <= st.n; ++j) total[j] += w * c[j];
  }
}

// Refuses missing loads before it touches the solver state. The order after that matters: speed
// profile, held steps, grid, equilibrium, then the test points and limits that read the grid and
// the initial signal. An interrupted run without a numerical error still returns kCKXSuccess; the
// caller learns of it from BKBINTERRUPT.
int CSedKinetix::CKXRunSedimentationReact() {
  if (!bCKXSimParamsLoadOK) {
    ErrorMessage("invalid geometry or s parameters loaded in CSedKinetix", 0);
    return kCKXLoad;
  }
  if (!bCKXSedSystemParamsLoadOK) {
    ErrorMessage("invalid reacting system parameters loaded in CSedKinetix", 0);
    return kCKXLoad;
  }
  if (!bCKXOutputParamsLoadOK) {
    ErrorMessage("invalid output parameters loaded in CSedKinetix", 0);
    return kCKXLoad;
  }
  if (!bCKXSedReactDiscParamsLoadOK) {
    ErrorMessage("invalid sedreact parameters loaded in CSedKinetix", 0);
    return kCKXLoad;
  }
  if (CKXbRampOmega) {
    const double a = pXLADataToSimulate[CKXpCTIMEORDER[1]].Accelerationdwdt;
    if (a < 100 && a > 1e-4) {
      ErrorMessage("too slow rotor acceleration", 0);
      return kCKXSlowAcceleration;
    }
  }
  if (CKXnGridSize < 3 || CKXnGridSize > 1000000) {
    ErrorMessage("could not allocate arrays in CSedKinetix", 0);
    return kCKXArrays;
  }
  // A model already set in st is kept, so the current global choice counts only while st has none.
  if (st.model == ReactingModel::None) st.model = CurrentReactingModel();
  CKXbShutOffBackDiffusion = TestNoBackDiffusion();
  st.options.shutOffBackDiffusion = CKXbShutOffBackDiffusion;
  CalculateRotorSpeedProfile();
  // A held run keeps its pilot's grid, so that the grid moves with no parameter of the fit.
  BeginHeldSteps();
  st.Prepare(CKXnGridSize, CKXSimMeniscus, CKXSimBottom,
             replaying_ ? heldShape_
                        : GridShapeOfCase(st, CKXConstOmega, CKXSimBottom,
                                          CKXAbsOffsetTime + ScanTime(1)));
  CKXFree.assign(static_cast<size_t>(st.n) + 1, 0.0);
  CKXCopyFree.assign(static_cast<size_t>(st.n) + 1, 0.0);

  InitialEquilibrium(st, CKXMINTESTCONFACT);
  UpdateTotalSignal();
  // Each component's cell average stays at its loading while nothing leaves the cell.
  ComponentAverages(st, st.c, expectedAverage);

  // Depletion test point.
  CKXdepletiontestindx = 1;
  // Loss shows first on the side the material leaves. For positive s the point is the first one
  // beyond the right fit limit (the last grid point if there is none), for negative s the last one
  // up to the left limit (else the first).
  if (CKXSimSedcoeff > 0) {
    CKXdepletiontestindx = st.n;
    for (int j = 1; j <= st.n; ++j)
      if (st.r[static_cast<size_t>(j)] > CKXSimFitRightLim) {
        CKXdepletiontestindx = j;
        break;
      }
  } else if (CKXSimSedcoeff < 0) {
    for (int j = 1; j <= st.n; ++j)
      if (st.r[static_cast<size_t>(j)] <= CKXSimFitLeftLim) CKXdepletiontestindx = j;
  }
  // The threshold is a fraction of the initial signal at that point, so it must be taken before
  // the evolution changes CKXFree.
  CKXdepletion = CKXdepletionratio * CKXFree[static_cast<size_t>(CKXdepletiontestindx)];
  CKXbDepletionStopped = false;

  CKXiSRMinLim = 1;
  CKXiSRMaxLim = st.n;
  // Narrows the step-size tests to the fitted range: the first point beyond the left limit up to
  // the last one not beyond the right limit. Without this setting the whole grid controls the
  // step.
  if (CKXSRLIMITRANGE) {
    for (int j = 1; j <= st.n; ++j)
      if (st.r[static_cast<size_t>(j)] > CKXSimFitLeftLim) {
        CKXiSRMinLim = j;
        break;
      }
    for (int j = 1; j <= st.n; ++j)
      if (st.r[static_cast<size_t>(j)] > CKXSimFitRightLim) {
        CKXiSRMaxLim = std::max(j - 1, 1);
        break;
      }
  }
  BuildSedimentationMatrices(st, CKXOmega);
  st.triDiagError = 0;
  st.discretizationError = false;

  SedReactEvolution();

  // The buffer is added to what the caller's arrays already hold, not written over it. Rows with a
  // null pointer are skipped.
  if (!tmpOutput.empty()) {
    for (int f = 1; f <= CKXNFILES; ++f) {
      float* out = CKXppOutputArray[f];
      const int np = bCKXWithVariableOutputGrid ? CKXpVarnout[f] : CKXpnout;
      for (int i = 1; out && i <= np; ++i) out[i] += tmpOutput[size_t(f)][size_t(i)];
    }
  }
  if (CKXINTERRUPT) BKBINTERRUPT = true;
  if (st.discretizationError) return kCKXDiscretization;
  if (st.triDiagError) return kCKXTriDiag;
  return kCKXSuccess;
}

namespace {

// The recorded steps of a hold, by run set-up.
struct HeldReactingSteps : LammStepHold::Extension {
  // One pilot run's accepted steps, with what is needed to end a replay as the pilot ended.
  struct Record {
    std::vector<double> steps;
    bool equilibriumStop = false;
    ReactingGridShape grid;  // what the pilot's grid was refined for
  };
  std::mutex mutex;
  std::map<std::vector<double>, Record> records;
  std::atomic<long> replayed{0};
};

HeldReactingSteps* ActiveHeldSteps() {
  LammStepHold* hold = ActiveLammHold();
  return hold ? &hold->Extended<HeldReactingSteps>() : nullptr;
}

}  // namespace

// Drops all records, so the next run of each set-up becomes a pilot again. The count of replayed
// runs is kept. Returns true only if there was something to drop.
bool RenewHeldReactingSteps() {
  HeldReactingSteps* held = ActiveHeldSteps();
  if (!held) return false;
  std::lock_guard<std::mutex> lock(held->mutex);
  const bool any = !held->records.empty();
  held->records.clear();
  return any;
}

long HeldReactingRuns() {
  HeldReactingSteps* held = ActiveHeldSteps();
  return held ? held->replayed.load() : 0;
}

// The run's set-up: its experiment's scans, grid size and rotor; not the parameters a fit
// varies (meniscus and bottom included: the steps hold for a cell moved a little).
std::vector<double> CSedKinetix::HeldKey() const {
  std::vector<double> key = {double(reinterpret_cast<std::uintptr_t>(pXLADataToSimulate)),
                             double(CKXnGridSize), double(CKXNFILES), CKXAbsOffsetTime,
                             CKXConstOmega, double(CKXbRampOmega), CKXSimRampTime,
                             double(CKXSRCORRLEVEL)};
  // Keys are compared exactly, so a single changed scan time makes another set-up with its own
  // pilot.
  for (int k = 1; k <= CKXNFILES; ++k) key.push_back(ScanTime(k));
  return key;
}

// Three outcomes: no hold or fixed steps, and the run neither records nor replays; no record for
// this set-up, and it records as the pilot; a record found, and it replays.
void CSedKinetix::BeginHeldSteps() {
  replaying_ = recording_ = heldEquilibriumStop_ = false;
  heldSteps_.clear();
  recordedSteps_.clear();
  nextHeldStep_ = 0;
  HeldReactingSteps* held = CKXbSRFixedDt ? nullptr : ActiveHeldSteps();
  if (!held) return;
  std::lock_guard<std::mutex> lock(held->mutex);
  const auto it = held->records.find(HeldKey());
  if (it == held->records.end()) {
    recording_ = true;
    return;
  }
  // Copied under the lock, so a renewal of the hold by another thread cannot empty the list during
  // the replay.
  heldSteps_ = it->second.steps;
  heldEquilibriumStop_ = it->second.equilibriumStop;
  heldShape_ = it->second.grid;
  replaying_ = true;
  held->replayed.fetch_add(1);
}

void CSedKinetix::EndHeldSteps() {
  // Only a complete run may guide others. One that was interrupted, failed or stopped for
  // depletion is not kept, so the next run with the same key is a pilot again.
  const bool sound = !CKXINTERRUPT && !st.triDiagError && !st.discretizationError &&
                     !CKXbDepletionStopped;
  if (!recording_ || !sound) return;
  HeldReactingSteps* held = ActiveHeldSteps();
  if (!held) return;
  std::lock_guard<std::mutex> lock(held->mutex);
  // emplace leaves an existing record in place: of two pilots running at the same time, the first
  // to finish is kept.
  held->records.emplace(HeldKey(), HeldReactingSteps::Record{recordedSteps_, CKXbEquilibriumStopped,
                                                             st.gridShape});
}

// One replayed step; false when the record has run out (the run goes on adaptively, or stops
// where its pilot stopped at equilibrium).
bool CSedKinetix::ReplayStep() {
  if (nextHeldStep_ >= heldSteps_.size()) {
    replaying_ = false;
    if (heldEquilibriumStop_) {
      CKXbEquilibriumStopped = true;
      CKXrunning = false;
    }
    return false;
  }
  for (int i = 1; i <= st.nSpecies; ++i)
    std::copy(st.c[i], st.c[i] + st.n + 1, st.old[i]);
  // The step as recorded: no halving, which would bring back the jumps.
  CKXdt = CKXPredictorDt = CKXReducedDt = heldSteps_[nextHeldStep_++];
  if (CKXbRampOmega && CKXbAccelerating) {
    CKXOmega = AvgAccelOmega(CKXElapsedTime, CKXdt);
    BuildSedimentationMatrices(st, CKXOmega);
  }
  SedimentPredictor(st, CKXdt);
  ReactPredictor(st, CKXdt);
  OneStepCorrect();
  BookKeeping();
  return true;
}

void CSedKinetix::SedReactEvolution() {
  st.oldTimeInc = 0;
  CKXiDecreaseStepSize = 0;
  if (CKXbSRFixedDt) CKXdt = CKXMaxRelativeIncrease;
  // Derived from the sedimentation limit: with CKXSRMAXSED = 0.09 a step grows when its change is
  // below 0.009 and is aimed at 0.03.
  CKXMinRelativeIncrease = 0.1 * CKXSRMAXSED;
  CKXDesiredRelativeIncrease = CKXSRMAXSED / 3;
  CKXsrupperlimitdt =
      std::min(kCKXUpperLimitDt, ReactingStepCeiling(st, CKXConstOmega, CKXSimBottom));
  CKXnextcurve = 1;
  CKXnextcurvetime = CKXAbsOffsetTime + ScanTime(1);
  CKXINTERRUPT = false;
  CKXrunning = true;
  CKXNumberOfIterations = 0;
  CKXElapsedTime = 0;
  CKXtimeron = true;
  CKXtimert = CKXnextcurvetime;
  CKXbEquilibriumStopped = false;
  int appequilcount = 0;
  while (CKXrunning) {
    if (st.triDiagError || st.discretizationError) break;
    // The step planned before this pass, used to turn the change into a rate; 0 becomes 1 to avoid
    // a division by zero.
    const double holddt = CKXdt != 0 ? CKXdt : 1;
    // A replayed step takes no part in the equilibrium test (its pilot's end is replayed).
    const bool replayed = replaying_ && ReplayStep();
    if (!CKXrunning) break;
    const double change = replayed ? HUGE_VAL : PropagateInTime();
    EachIterationOutput(change);
    const double perSecond = change / holddt;
    if (CKXrunning && CKXFree[static_cast<size_t>(CKXdepletiontestindx)] < CKXdepletion) {
      CKXbDepletionStopped = true;
      CKXrunning = false;
    }
    // Equilibrium needs eleven steps in a row, each planned at 30 s or more, with a rate below the
    // condition. A shorter step or a larger rate starts the count again, so small steps with
    // little change cannot end the run.
    if (holddt >= 30 && perSecond < CKXEquilibriumCond) ++appequilcount;
    else appequilcount = 0;
    if (appequilcount > 10 && CKXrunning) {
      CKXbEquilibriumStopped = true;
      CKXrunning = false;
    }
  }
  EndHeldSteps();
  if (CKXbDepletionStopped || CKXbEquilibriumStopped) {
    // Depleted: the later scans show no signal; settled: they show the final profile.
    if (CKXbDepletionStopped) std::fill(CKXFree.begin(), CKXFree.end(), 0.0);
    // Reached only after a depletion or equilibrium stop; after an interrupt or a numerical error
    // the remaining scans stay unwritten.
    for (; CKXnextcurve <= CKXNFILES; ++CKXnextcurve) WriteSnapshot(CKXpCTIMEORDER[CKXnextcurve]);
  }
}

// Makes one accepted step and plans the next in CKXdt. Returns the largest relative change for the
// equilibrium test, or a plain 1 or the step length where no change was measured.
double CSedKinetix::PropagateInTime() {
  for (int i = 1; i <= st.nSpecies; ++i)
    std::copy(st.c[i], st.c[i] + st.n + 1, st.old[i]);
  double dt = CKXdt;
  bool rampLimitSet = false;
  if (CKXbSRFixedDt) dt = CKXMaxRelativeIncrease;
  if (CKXbRampOmega && CKXbAccelerating) {
    dt = std::min(dt, CKXRampdt);
    if (CKXElapsedTime + dt > CKXSimRampTime) {
      dt = CKXSimRampTime - CKXElapsedTime;
      rampLimitSet = true;
    }
  }
  // Shortens the step to end on the awaited time: at 590 s with a step of 50 s and a scan at 600 s
  // it becomes 10 s.
  if (CKXtimeron && CKXElapsedTime + dt > CKXtimert) {
    CKXtimeron = false;
    dt = CKXtimert - CKXElapsedTime;
  }
  // No time to advance: nothing is computed and the next pass tries 1 s.
  if (dt <= 0) {
    CKXdt = 1;
    return 1;
  }
  if (CKXNumberOfIterations > 0)
    dt = LimitTimeStepForReaction(st, dt, CKXSRMAXREACT, CKXSRMINDT, CKXiSRMinLim, CKXiSRMaxLim);
  OneStepTest(dt);
  // OneStepTest may have halved the step, so the length it really used counts from here on.
  dt = CKXPredictorDt;
  // A step that lands on the awaited time is accepted without the test of change, since a new
  // length would miss that time. If OneStepTest halved it, the equality fails and the usual
  // control applies.
  if (CKXElapsedTime + dt == CKXtimert && CKXNumberOfIterations > 0) {
    CKXdt = dt;
    OneStepCorrect();
    BookKeeping();
    return 1;
  }
  if (CKXNumberOfIterations == 0) {
    CKXdt = dt;
    OneStepCorrect();
    BookKeeping();
    return dt;
  }
  auto relative = [&] {
    double inc = MaxRelativeDifference(st, CKXDesiredRelativeIncrease);
    if (inc < 0) {  // negative concentrations: tighten the controls for the rest of the run
      CKXMaxRelativeIncrease /= 2;
      CKXMinRelativeIncrease /= 2;
      CKXDesiredRelativeIncrease /= 2;
      ++CKXiDecreaseStepSize;
      // Twice the limit just halved, so the loop below must reject this trial.
      inc = 2 * CKXMaxRelativeIncrease;
    }
    return inc;
  };
  double increase = relative();
  CKXincrease = increase;
  if (CKXbSRFixedDt) {
    CKXdt = dt;
    OneStepCorrect();
    BookKeeping();
    return increase;
  }
  // Repeats the trial until the change is within the limit. More than ten tightenings for negative
  // values within one step end the run as a discretization error; an accepted step sets the count
  // back to 0.
  while (increase > CKXMaxRelativeIncrease) {
    if (CKXiDecreaseStepSize > 10) {
      st.discretizationError = true;
      break;
    }
    if (st.triDiagError) break;
    // Mixes a step scaled to the desired change with a plain reduction. With dt = 20, a change
    // four times the desired one, an adjust factor of 2 and a mix of 0.5, it takes 5 and 10 to
    // 7.5.
    double dtlin = increase > 0 ? CKXDesiredRelativeIncrease / increase * dt : 0;
    dtlin = std::max(dtlin, 0.1 * dt);
    const double dtfix = dt / CKXTimestepAdjustFactor, lasttrydt = dt;
    dt = (dtlin - dtfix) * CKXAdjustMixLinFactor + dtfix;
    // A new length within 20% of the rejected one would likely fail again, so it is halved.
    if (dt >= 0.8 * lasttrydt && dt <= 1.2 * lasttrydt) dt /= 2;
    dt = std::min({dt, 3 * lasttrydt, CKXsrupperlimitdt});
    dt = std::max({dt, CKXSRDTMIN, 0.1 * lasttrydt});
    if (CKXbRampOmega && CKXbAccelerating) {
      dt = std::min(dt, CKXRampdt);
      if (!rampLimitSet) {
        dt = std::min(dt, CKXSimRampTime - CKXElapsedTime);
        rampLimitSet = true;
      }
    }
    // At the least step (the trial may have been halved below it for the sedimentation) the
    // trial stands.
    if (dt == CKXSRDTMIN && lasttrydt <= CKXSRDTMIN) {
      dt = lasttrydt;
      break;
    }
    OneStepTest(dt);
    dt = CKXPredictorDt;
    increase = relative();
  }
  CKXiDecreaseStepSize = 0;
  // BookKeeping advances the clock by CKXdt while OneStepCorrect uses CKXPredictorDt; here both
  // must be the same length.
  CKXdt = dt;
  OneStepCorrect();
  BookKeeping();
  // Plans the next step: tenfold after no change at all, larger after a change below the minimum,
  // otherwise as before. With dt = 10, a change one sixth of the desired one, an adjust factor of
  // 2 and a mix of 0.5, it takes 60 and 20 to 40.
  if (increase == 0) {
    dt *= 10;
  } else if (increase < CKXMinRelativeIncrease) {
    const double dtlin = CKXDesiredRelativeIncrease / increase * dt;
    const double dtfix = dt * CKXTimestepAdjustFactor, lasttrydt = dt;
    dt = (dtlin - dtfix) * CKXAdjustMixLinFactor + dtfix;
    if (dt >= 0.9 * lasttrydt && dt <= 1.1 * lasttrydt) dt *= 2;
    dt = std::min({dt, 10 * lasttrydt, CKXsrupperlimitdt});
    dt = std::max({dt, 1e-15, 0.1 * lasttrydt});
  }
  if (CKXtimeron && CKXElapsedTime + dt > CKXtimert) dt = CKXtimert - CKXElapsedTime;
  if (CKXbRampOmega && CKXbAccelerating) {
    dt = std::min(dt, CKXRampdt);
    if (!rampLimitSet) dt = std::min(dt, CKXSimRampTime - CKXElapsedTime);
  }
  // The clock can stand exactly on the awaited time or the ramp's end, which leaves 0; 1 s keeps
  // the run moving.
  if (dt == 0) dt = 1;
  CKXdt = std::min(dt, CKXsrupperlimitdt);
  return increase;
}

void CSedKinetix::OneStepTest(double dt) {
  CKXPredictorDt = CKXReducedDt = dt;
  auto sediment = [&] {
    // The mean speed depends on the step length, so each halving needs new matrices during the
    // ramp.
    if (CKXbRampOmega && CKXbAccelerating) {
      CKXOmega = AvgAccelOmega(CKXElapsedTime, CKXPredictorDt);
      BuildSedimentationMatrices(st, CKXOmega);
    }
    SedimentPredictor(st, CKXPredictorDt);
  };
  sediment();
  // At most seven halvings, a factor of 128: 64 s can shrink to 0.5 s. After the seventh the trial
  // stands even if the test still fails.
  for (int halvings = 0;
       halvings < 7 && !SedimentationPerStepOK(st, CKXSRMAXSED, CKXiSRMinLim, CKXiSRMaxLim);
       ++halvings) {
    CKXPredictorDt /= 2;
    sediment();
    CKXReducedDt = CKXPredictorDt;
  }
  ReactPredictor(st, CKXPredictorDt);
}

// Turns the trial into the new state. Level 1 takes the predictor as it is, level 2 corrects the
// sedimentation, level 3 also reacts after it; other levels leave st.c unchanged. The signal is
// summed afterwards because the depletion test reads it.
void CSedKinetix::OneStepCorrect() {
  switch (CKXSRCORRLEVEL) {
    case 1:
      for (int i = 1; i <= st.nSpecies; ++i)
        std::copy(st.test[i], st.test[i] + st.n + 1, st.c[i]);
      break;
    case 2:
    case 3:
      CorrectSedimentation(st, CKXPredictorDt);
      if (CKXSRCORRLEVEL == 3) ReactAllSpecies(st, CKXPredictorDt, false);
      break;
    default:
      break;
  }
  UpdateTotalSignal();
  if (CKXSRTESTING) CheckMassBalance();
}

void CSedKinetix::BookKeeping() {
  if (recording_) recordedSteps_.push_back(CKXdt);
  lamm_step::AdvanceClock(CKXNumberOfIterations, CKXElapsedTime, CKXdt);
  // At the end of the ramp the matrices still belong to the last mean speed and are rebuilt once
  // for the final one.
  if (CKXbRampOmega)
    lamm_step::EndRampAt(CKXElapsedTime, CKXSimRampTime, CKXbAccelerating, [this] {
      CKXOmega = CKXConstOmega;
      BuildSedimentationMatrices(st, CKXOmega);
    });
  if (CKXSRTESTING) CKXMass = CalculateMass();
}

bool CSedKinetix::SoundAtScan() {
  // The worst value is carried from scan to scan, so after one value below -1e-3 the later scans
  // fail too.
  for (int i = 1; i <= st.nSpecies; ++i)
    for (int j = 1; j <= st.n; ++j)
      worstNegative = std::min(worstNegative, st.c[i][j]);
  if (worstNegative < -1e-3) return false;
  // Without back-diffusion or after depletion, material has left the cell and its average no
  // longer stays at the loading.
  if (CKXbShutOffBackDiffusion || CKXbDepletionStopped) return true;
  double now[MAXSEDREACTCOMPONENTS + 1] = {};
  ComponentAverages(st, st.c, now);
  for (int c = 1; c <= st.nComponents; ++c) {
    if (!(expectedAverage[c] > 0)) continue;
    const double dev = std::fabs(now[c] - expectedAverage[c]) / expectedAverage[c];
    // Noted before the limit is applied, so a failing deviation is recorded too: an average of
    // 2.003 for an expected 2.0 gives 0.0015 and fails. Components after the first failing one are
    // not examined.
    worstAmountDeviation = std::max(worstAmountDeviation, dev);
    if (dev > 1e-3) return false;
  }
  return true;
}
