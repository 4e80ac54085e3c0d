// STAND-IN (used by the Lamm solver; the experiment subsystem owns the full profile object with
// its file reader): a rotor-speed schedule of speed steps.
#pragma once

struct CRotorSpeedProfile {
  int nspeeds = 0;                    // number of steps
  float* speedchangetimes = nullptr;  // 1..nspeeds: start of each step, s
  float* newspeeds = nullptr;         // 1..nspeeds: speed reached, rpm
  float* speedchangeaccel = nullptr;  // 1..nspeeds: acceleration, rpm/s
  int speedchecklevel = 0;  // 0 no check, 1 report scans off the schedule, 2 overwrite their speed
};
