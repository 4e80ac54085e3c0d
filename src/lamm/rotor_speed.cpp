// Rotor-speed history of a Lamm run: a linear acceleration ramp from rest described by the first
// scan's header, the full speed of the last scan, or a schedule of speed steps; the speed at any
// time and the root-mean-square speed over one time step (the evolutions integrate omega^2 over
// a step by the trapezoid rule), and the bookkeeping of the current schedule step.
#include <cmath>

#include "experiment/rotor_speed_profile.h"
#include "experiment/scan_file.h"
#include "lamm/lamm_ideal.h"
#include "lamm/text_format.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"

namespace {
constexpr double kShortestRamp = 10.0;        // s; shorter ramps and steps are instantaneous
constexpr double kRampStep = 10.0;            // s; largest step while accelerating
constexpr double kFastSpeciesRampStep = 1.0;  // s
constexpr double kScheduleTolerance = 100.0;  // rpm between a scan's speed and the schedule
constexpr double kOverlapGap = 1.0;           // s between overlapping schedule steps
}  // namespace

// Runs at the start of a run and again before each retry, so it also rewinds the speed state a
// failed attempt left behind. The header values of the first and last scan are taken first; a
// loaded schedule then overrides ramp time, acceleration and final speed. Without loaded scans
// nothing changes.
void CLammIdeal::CLCalculateRotorSpeedProfile() {
  if (!pXLADataToSimulate || CLNFILES < 1) return;
  if (CLbRampOmega || CLVariableRotorSpeed) CLbAccelerating = true;
  CLRampdt = kRampStep;
  const XLAPARAMETER& first = pXLADataToSimulate[FileOfPosition(1)];
  const XLAPARAMETER& last = pXLADataToSimulate[FileOfPosition(CLNFILES)];
  CLRotorAcceleration = first.Accelerationdwdt;
  CLConstOmega = last.Omega;
  CLOmega = CLConstOmega;
  if (!CLbRampOmega) {
    CLRampTime = 0;
    CLbAccelerating = false;
  } else {
    CLRampTime = first.AccelerationTime;
    if (CLRampTime < kShortestRamp) {
      CLRampTime = 0;
      CLbAccelerating = false;
    }
  }
  if (CLVariableRotorSpeed && CLnspeeds >= 1) {
    CLRampTime = CLendspeedchangetimes[1];
    CLRotorAcceleration = CLspeedchangeaccel[1];
    CLConstOmega = CLnewspeeds[CLnspeeds];
    CLCurrentSpeedStep = 1;
    if (CLendspeedchangetimes[1] - CLspeedchangetimes[1] < kShortestRamp) CLRampTime = 0;
    CLCurrentSpeedStepReached = false;
    CLFinalSpeedReached = false;
    // Root-mean-square speed of a first step that starts from rest: at 200 rpm/s from time 0 and a
    // 10 s step, w1 is 2000 rpm and CLOmega about 1414 rpm.
    const double w1 = GetRotorSpeed(CLRampdt);
    CLOmega = std::sqrt(w1 * w1 * 0.5);
  }
  // Taken at the final speed, not the current one. The sign of CLSedcoeff survives, and
  // CLLammNoDiffvec uses it to choose the end of the column where the boundary starts.
  const double w = CLConstOmega * kRpmToRadPerSec;
  CLOmOmS = w * w * CLSedcoeff * 1e-13;
}

// Must follow CLCalculateRotorSpeedProfile, which sets CLRampdt back to kRampStep, and the method
// choice, since only Claverie runs with the automatic choice off get the shorter step.
void CLammIdeal::CLAdjustRampdt() {
  if (!(CLbRampOmega && CLbClaverieCN && !CLbAutoSimMethod)) return;
  if (!pXLADataToSimulate || CLNFILES < 1) return;
  const double threshold =
      (CLbOptimizeClaverieGrid && CLbAutoDynamicGridSize) ? CLSCHANGEMETHODOPT : CLSCHANGEMETHOD;
  const XLAPARAMETER& last = pXLADataToSimulate[FileOfPosition(CLNFILES)];
  const float f = float(last.Omega * 3.3333333333333335e-05);  // speed / 30000 rpm
  // Compares s times speed squared with the threshold: at 60000 rpm f is 2, so a quarter of the
  // threshold is enough.
  if (std::fabs(CLSedcoeff) > threshold / (double(f) * double(f))) CLRampdt = kFastSpeciesRampStep;
}

// Speed in rpm at time t, 0 before the first step starts. Each step that has started overwrites
// the result of the one before, so the steps must be in ascending time order.
double CLammIdeal::GetRotorSpeed(double t) {
  double w = 0;
  for (int i = 1; i <= CLnspeeds; ++i) {
    if (CLspeedchangetimes[i] > t) continue;
    if (t > CLendspeedchangetimes[i]) {
      w = CLnewspeeds[i];
    } else {
      // The acceleration is a magnitude; the direction comes from comparing the new speed with the
      // previous one. The first step rises from rest.
      const double ramp = (t - CLspeedchangetimes[i]) * CLspeedchangeaccel[i];
      if (i == 1) w = ramp;
      else if (CLnewspeeds[i] <= CLnewspeeds[i - 1]) w = CLnewspeeds[i - 1] - ramp;
      else w = CLnewspeeds[i - 1] + ramp;
    }
  }
  return w;
}

// The schedule branch relies on CLCurrentSpeedStep, which CLRotorSpeedBookKeeping advances. The
// single-ramp branch has a side effect: it clears CLbAccelerating once the ramp is over.
double CLammIdeal::CLAvgAccelOmega(double t, double dt) {
  if (CLVariableRotorSpeed && CLnspeeds >= 1) {
    const int k = CLCurrentSpeedStep < 1 ? 1 : (CLCurrentSpeedStep > CLnspeeds ? CLnspeeds
                                                                                : CLCurrentSpeedStep);
    if (CLendspeedchangetimes[k] - CLspeedchangetimes[k] < kShortestRamp) return CLnewspeeds[k];
    const double w0 = GetRotorSpeed(t), w1 = GetRotorSpeed(t + dt);
    double w = std::sqrt((w0 * w0 + w1 * w1) * 0.5);
    const double target = CLnewspeeds[k];
    // A time step may reach past the end of the current speed step, so the mean is held at the
    // target: a ceiling when speeding up, a floor when slowing down.
    if (k == 1 || target > CLnewspeeds[k - 1]) {
      if (w > target) w = target;
    } else if (w < target) {
      w = target;
    }
    return w;
  }
  if (CLRampTime < kShortestRamp) {
    CLbAccelerating = false;
    return CLConstOmega;
  }
  double w;
  if (t < CLRampTime) {
    const double a = CLRotorAcceleration;
    const double w0 = a * t, w1 = a * (t + dt);
    w = std::sqrt((w0 * w0 + w1 * w1) * 0.5);
  } else {
    w = CLConstOmega;
    CLbAccelerating = false;
  }
  // The last ramp step can overshoot: with 200 rpm/s, t = 245 s, dt = 10 s and a 250 s ramp to
  // 50000 rpm, the ends are 49000 and 51000 rpm and the mean 50010, which is cut to 50000.
  return w > CLConstOmega ? CLConstOmega : w;
}

// The last step started by time t decides the flags. Once CLFinalSpeedReached is set, later calls
// return at once, until a new profile calculation or schedule load clears it.
void CLammIdeal::CLRotorSpeedBookKeeping(double t) {
  if (!CLVariableRotorSpeed || CLFinalSpeedReached) return;
  CLbAccelerating = false;
  CLCurrentSpeedStepReached = true;
  for (int i = 1; i <= CLnspeeds; ++i) {
    if (CLspeedchangetimes[i] > t) continue;
    CLCurrentSpeedStep = i;
    if (CLendspeedchangetimes[i] <= t) {
      CLbAccelerating = false;
      CLCurrentSpeedStepReached = true;
    } else {
      CLbAccelerating = true;
      CLCurrentSpeedStepReached = false;
    }
  }
  if (CLCurrentSpeedStepReached && CLCurrentSpeedStep == CLnspeeds) CLFinalSpeedReached = true;
}

// Copies the 1-based input arrays; invalid arguments leave the earlier schedule in place. The
// accelerations are divisors, so they must be nonzero. The schedule is already active when the
// check against the scans begins, even if that check cannot run.
void CLammIdeal::CLLoadVariableRotorSpeedParams(int n, const float* times, const float* speeds,
                                                const float* accels, int checklevel) {
  if (n < 1 || !times || !speeds || !accels) return;
  ReleaseSchedule();
  CLnspeeds = n;
  CLspeedchangetimes = dvector(1, n);
  CLendspeedchangetimes = dvector(1, n);
  CLnewspeeds = dvector(1, n);
  CLspeedchangeaccel = dvector(1, n);
  // A step ends when its speed change is done: from 3000 to 50000 rpm at 200 rpm/s, starting at
  // 600 s, it ends at 835 s.
  for (int i = 1; i <= n; ++i) {
    CLspeedchangetimes[i] = times[i];
    CLnewspeeds[i] = speeds[i];
    CLspeedchangeaccel[i] = accels[i];
    if (i == 1)
      CLendspeedchangetimes[i] = CLnewspeeds[1] / CLspeedchangeaccel[1];
    else
      CLendspeedchangetimes[i] = CLspeedchangetimes[i] +
                                 std::fabs(CLnewspeeds[i] - CLnewspeeds[i - 1]) /
                                     CLspeedchangeaccel[i];
  }
  // A step still running when the next one starts is cut short: an end at 250 s with the next
  // start at 200 s becomes 199 s.
  for (int i = 1; i < n; ++i)
    if (CLspeedchangetimes[i + 1] < CLendspeedchangetimes[i])
      CLendspeedchangetimes[i] = CLspeedchangetimes[i + 1] - kOverlapGap;
  CLVariableRotorSpeed = true;
  // Turns off the refusal of slow acceleration in CLRunOneDiscretisation, which looks only at the
  // first scan's header.
  CLbCheckRotorAcceleration = false;
  CLConstOmega = CLnewspeeds[n];
  CLCurrentSpeedStepReached = false;
  CLFinalSpeedReached = false;
  CLCurrentSpeedStep = 1;
  if (checklevel <= 0) return;
  if (!bCLSimParamsLoadOK || !pXLADataToSimulate || CLNFILES < 1) {
    ErrorMessage("can't check rotor speeds - data not loaded", 0);
    return;
  }
  for (int i = 1; i <= CLNFILES; ++i) {
    XLAPARAMETER& h = pXLADataToSimulate[FileOfPosition(i)];
    const double predicted = GetRotorSpeed(h.RealTime);
    if (checklevel == 1) {
      if (std::fabs(predicted - h.Omega) > kScheduleTolerance)
        ErrorMessage(PrintfText("\nrotor speed scan #%d is %f, incompatible with schedule at time "
                                "%f predicting %.0f",
                                i, double(h.Omega), h.RealTime, predicted),
                     0);
    } else if (checklevel == 2) {
      // Level 2 overwrites the speed in the scan headers, so later readers of Omega see the
      // schedule's value; level 1 only reports deviations.
      h.Omega = float(predicted);
    }
  }
}

void CLammIdeal::CLSetRotorSpeedProfile(const CRotorSpeedProfile* profile) {
  if (!profile) return;
  CLLoadVariableRotorSpeedParams(profile->nspeeds, profile->speedchangetimes, profile->newspeeds,
                                 profile->speedchangeaccel, profile->speedchecklevel);
}

// A zero or negative dt is ignored and does not lift a limit set earlier.
void CLammIdeal::SetExternalControlUpperlimitdt(double dt) {
  if (dt > 0) {
    CLbExternControlUpperlimitdt = true;
    ExternalUpperlimitdt = dt;
  }
}
