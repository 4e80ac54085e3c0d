// Fields of the Lamm solver: the rotor (ramp, current and full speed, acceleration), the
// rotor-speed schedule of a variable-speed run and the external limit of the time step.
#pragma once

#include "numeric/nrutil.h"

// Copied whole from a template (CopyCLammIdealParams).
struct LammRotorSettings {
  bool CLbCheckRotorAcceleration = true;

  // Position in the rotor-speed schedule and external step limit.
  bool CLVariableRotorSpeed = false;
  int CLCurrentSpeedStep = 1;
  bool CLCurrentSpeedStepReached = false;
  bool CLFinalSpeedReached = false;
  bool CLbExternControlUpperlimitdt = false;
  double ExternalUpperlimitdt = 0;

  bool operator==(const LammRotorSettings&) const = default;
};

// Per object: the rotor state of the run, and the schedule's vectors, which the copy duplicates
// into storage of its own.
struct LammRotor : LammRotorSettings {
  // Rotor.
  double CLRampdt = 0;           // largest step while accelerating, s
  double CLRampTime = 0;         // duration of the ramp, s
  bool CLbAccelerating = false;  // the rotor is changing speed
  double CLOmega = 0;              // speed of the current step, rpm
  double CLConstOmega = 10000;     // full speed, rpm
  double CLRotorAcceleration = 0;  // rpm/s
  double CLOmOmS = 0;              // ω² s at full speed, 1/s

  // Rotor-speed schedule.
  int CLnspeeds = 0;
  double* CLspeedchangetimes = nullptr;     // owned, 1..CLnspeeds, s
  double* CLendspeedchangetimes = nullptr;  // owned, s
  double* CLnewspeeds = nullptr;            // owned, rpm
  double* CLspeedchangeaccel = nullptr;     // owned, rpm/s

  // Releases the schedule's vectors (CLnspeeds keeps its value).
  void ReleaseSchedule() {
    free_dvector(CLspeedchangetimes, 1, CLnspeeds);
    free_dvector(CLendspeedchangetimes, 1, CLnspeeds);
    free_dvector(CLnewspeeds, 1, CLnspeeds);
    free_dvector(CLspeedchangeaccel, 1, CLnspeeds);
    CLspeedchangetimes = CLendspeedchangetimes = CLnewspeeds = CLspeedchangeaccel = nullptr;
  }
};
