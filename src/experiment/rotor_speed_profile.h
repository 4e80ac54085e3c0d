// Rotor speed profiles: the speed history of a run as steps (time at which the change to a new
// speed begins, s; the new speed, rpm; the acceleration used, rpm/s), read from and written to
// speed-step files ("%f\t%f\t%f" per step), checked for time to reach each speed, compared with
// the scan headers of an experiment, and converted to and from the instrument's equilibrium
// method file (100 blocks of speed, acceleration, delay h:mm or "hold", temperature, scans, "NO")
// with its tab-separated "MethodRows.txt" companion.
#pragma once

#include "experiment/scan_file.h"

// Capacity of the message buffers.
constexpr int kRotorProfileNameChars = 260;
// Default file name of a speed-step file.
inline constexpr const char* kDefaultSpeedStepsName = "speedsteps.txt";

class CRotorSpeedProfile {
 public:
  // Path of the profile's file, experiment_storage::kPathChars characters, owned; replaced by
  // every load or save.
  char* RotorSpeedProfileName = nullptr;
  char errorstring[kRotorProfileNameChars] = {};  // text of the last error message shown
  bool bVariableRotorSpeed = false;               // more than one step
  int nspeeds = 0;                                // number of steps; 0 = empty profile
  float* speedchangetimes = nullptr;  // [1..nspeeds], s from the start of the run, owned
  float* newspeeds = nullptr;         // [1..nspeeds], rpm, owned
  float* speedchangeaccel = nullptr;  // [1..nspeeds], rpm/s, owned; never 0 in a loaded profile
  int speedchecklevel = 2;            // copied with the profile; nothing reads it

  CRotorSpeedProfile();
  ~CRotorSpeedProfile();
  CRotorSpeedProfile(const CRotorSpeedProfile&) = delete;
  CRotorSpeedProfile& operator=(const CRotorSpeedProfile&) = delete;

  // Replaces the profile by copies of the n steps (1-based arrays); true when n > 1.
  bool CreateRotorSpeedProfile(int n, const float* ptimes, const float* pspeeds,
                               const float* paccels);
  // Makes this profile an independent copy of another (steps, flag, check level, name).
  void CopyCRotorSpeedProfile(const CRotorSpeedProfile* pFromProfile);
  void EraseProfile();
  // Speed of the last step; 0 for an empty profile.
  float GetFinalRotorSpeed() const;

  // Reads a speed-step file; true when a valid profile of more than one step was read (a valid
  // single step stays loaded but gives false).
  bool LoadRotorSpeedProfile(const char* pathname);
  bool LoadRotorSpeedProfile();
  // Reads the file and checks it against the scan headers [1..nfiles]; true when both succeed.
  bool LoadRotorSpeedProfile(const char* pathname, int nfiles, const XLAPARAMETER* pxpparams);
  // Takes filename as the profile's name and writes the speed-step file.
  bool SaveRotorSpeedProfile(const char* filename);

  // Every step leaves its ramp time before the next begins; with bfix a short step is lengthened
  // (repairs cascade forward), the repaired profile saved as "<name>_fixed" and reported.
  bool CheckInternalConsistency(bool bfix);
  // Every scan [1..nfiles] lies after the ramp of its step and was taken at the step's speed.
  bool CheckConsistencyWithXpData(int nfiles, const XLAPARAMETER* pxpparams);

  // Writes the equilibrium method file and its rows companion; with breadback also converts the
  // method file back into "speedsteps.txt" beside it.
  bool SaveRotorSpeedProfileEQU(const char* filename, float scancycletimesec, int temperatureC,
                                int nfinalscans, int nmaxscansperstep, bool breadback);
  // Reads an equilibrium method file into the profile (the name is kept); may ask for the scan
  // cycle time.
  bool LoadRotorSpeedProfileEQU(const char* pathname);
  // Rescales every speed for rotor stretch and saves the profile as newsavename.
  bool TranslateAndSave(float midpointradius, float modulus, const char* newsavename);

 private:
  // Seconds to reach the speed of step s from the speed before it (rest for step 1).
  float Ramp(int s) const;
  void SetName(const char* name);
  // Shows text through ErrorMessage and keeps it in errorstring.
  void ReportError(const char* text);
};

// True when some scan 2..nfiles was taken at a speed 10 rpm or more away from scan 1's.
bool CheckXPVariableRotorspeed(int nfiles, const XLAPARAMETER* pxpparams);
// Reads a method file and writes it as a speed-step file (an empty one when the read failed);
// the result of the read.
bool ConvertMethodsEQUToRotorSpeedProfile(const char* pathEQU, const char* pathspeedfile);
// Reads a speed-step file and writes it as a method file without read-back; the result of the
// read.
bool ConvertSpeedStepsFiletoMethodsEQU(const char* pathspeedfile, const char* pathEQU,
                                       float scancycletimesec, int temperatureC, int nfinalscans,
                                       int nmaxscansperstep);
