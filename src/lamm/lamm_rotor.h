// Fields of the Lamm solver: the rotor (ramp, current and full speed, acceleration), the
// rotor-speed schedule of a variable-speed run and the external limit of the time step.
#pragma once

#include "numeric/nrutil.h"

// Copied whole from a template (CopyCLammIdealParams).
struct LammRotorSettings {
  bool CLbCheckRotorAcceleration = true;  // check the recorded acceleration before a ramp

  // Position in the rotor-speed schedule and external step limit.
  bool CLVariableRotorSpeed = false;          // the run follows a speed schedule
  int CLCurrentSpeedStep = 1;                 // step of the schedule now running
  bool CLCurrentSpeedStepReached = false;     // its speed is reached
  bool CLFinalSpeedReached = false;           // the last step's speed is reached
  bool CLbExternControlUpperlimitdt = false;  // the caller limits the time step
  double ExternalUpperlimitdt = 0;            // that limit, s

  bool operator==(const LammRotorSettings&) const = default;
};

// Per object: the rotor state of the run, and the schedule's vectors, which the copy duplicates
// into storage of its own.
struct LammRotor : LammRotorSettings {
  // Rotor.
  double CLRampdt = 0;             // largest step while accelerating, s
  double CLRampTime = 0;           // duration of the ramp, s
  bool CLbAccelerating = false;    // the rotor is changing speed
  double CLOmega = 0;              // speed of the current step, rpm
  double CLConstOmega = 10000;     // full speed, rpm
  double CLRotorAcceleration = 0;  // acceleration, rpm/s
  double CLOmOmS = 0;              // ω² s at full speed, 1/s

  // Rotor-speed schedule.
  int CLnspeeds = 0;                        // steps of the schedule
  double* CLspeedchangetimes = nullptr;     // starts of the speed changes, owned, 1..n, s
  double* CLendspeedchangetimes = nullptr;  // ends of the speed changes, owned, s
  double* CLnewspeeds = nullptr;            // speed of each step, owned, rpm
  double* CLspeedchangeaccel = nullptr;     // acceleration into each step, owned, rpm/s

  // Releases the schedule's vectors (CLnspeeds keeps its value).
  void ReleaseSchedule() {
    free_dvector(CLspeedchangetimes, 1, CLnspeeds);
    free_dvector(CLendspeedchangetimes, 1, CLnspeeds);
    free_dvector(CLnewspeeds, 1, CLnspeeds);
    free_dvector(CLspeedchangeaccel, 1, CLnspeeds);
    CLspeedchangetimes = CLendspeedchangetimes = CLnewspeeds = CLspeedchangeaccel = nullptr;
  }
};
