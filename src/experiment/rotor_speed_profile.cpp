// Rotor speed profiles and their files.
// Guards against bad input: a method file of an empty profile is refused; scan counts and rest
// times that come out negative (steps closer than their ramp) are written as 0; a zero scan
// cycle time gives the most scans per step, not a division by zero; a rotor-stretch rescaling
// whose denominator is not positive is refused; the files are saved through a temporary name;
// the profile's path is kept whole, however long.
#include "experiment/rotor_speed_profile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_text.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/files.h"
#include "platform/services.h"

namespace {

// Safety factor on the ramp time of a step.
constexpr double kRampSafety = 1.5;
// Safety factor on the scan cycle time.
constexpr double kScanTimeSafety = 1.3;
// Rows of a method file.
constexpr int kMethodRows = 100;
// Most steps a method file can carry (two rows per step).
constexpr int kMaxMethodSteps = 49;
// Speeds closer than this (rpm) count as the same speed.
constexpr float kSpeedToleranceRpm = 10.0f;
// Longest line piece of the speed-step and method files.
constexpr size_t kLinePieceChars = 99;
// Extension of the companion of a method file.
inline constexpr const char* kMethodRowsExtension = "MethodRows.txt";


// Seconds rounded down to whole minutes, as hours and minutes.
struct HoursMinutes {
  int hours = 0, minutes = 0;
  // Gives back the rounded duration, not the one passed to ToHoursMinutes.
  // SaveRotorSpeedProfileEQU subtracts this value, so the seconds cut from a delay count towards
  // the time that is left in the step.
  double Seconds() const { return kSecondsPerHour * hours + kSecondsPerMinute * minutes; }
};
HoursMinutes ToHoursMinutes(double x) {
  // Written as a negated test so that NaN becomes 0 along with negative times.
  if (!(x > 0)) x = 0;
  HoursMinutes hm;
  hm.hours = x >= kSecondsPerHour ? FloorToInt(x / kSecondsPerHour) : 0;
  hm.minutes = FloorToInt((x - kSecondsPerHour * hm.hours) / kSecondsPerMinute);
  // A quotient that comes out as 60 is carried into the hours, which keeps the printed h:mm field
  // valid.
  if (hm.minutes == 60) {
    hm.minutes = 0;
    ++hm.hours;
  }
  return hm;
}

// Lines counted as pieces of at most 99 characters; an empty file counts one line.
int CountLinePieces(std::string_view text) {
  int count = 0;
  std::vector<std::string_view> lines = datatext::SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t len = lines[i].size();
    const bool terminated = i + 1 < lines.size();
    // A terminated line counts one piece more than its full 99-character blocks: an empty line
    // gives 1, a line of 99 characters gives 2. The last, unterminated entry is rounded up
    // instead, so it adds nothing when empty and 1 for 99 characters.
    if (terminated) {
      count += static_cast<int>(len / kLinePieceChars) + 1;
    } else {
      count += static_cast<int>((len + kLinePieceChars - 1) / kLinePieceChars);
    }
  }
  return std::max(count, 1);
}

// The folder of path, with its separator ("" when it has none).
std::string Folder(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// path with its extension (after the last '.' of the file name) replaced by ext.
std::string WithExtension(const std::string& path, const char* ext) {
  const size_t sep = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  // A dot that lies before the last separator belongs to a folder name and is kept: "a.b/run"
  // becomes "a.b/run.MethodRows.txt", while "run.equ" becomes "run.MethodRows.txt".
  std::string base = (dot == std::string::npos || (sep != std::string::npos && dot < sep))
                         ? path
                         : path.substr(0, dot);
  return base + "." + ext;
}

// Copies entries 1..n into a new 1-based vector that the caller owns. A null source gives zeros,
// and at least one element is allocated even for n below 1.
float* CopyOf(const float* src, int n) {
  float* v = vector(1, std::max(n, 1));
  for (int i = 1; i <= n; ++i) v[i] = src ? src[i] : 0.0f;
  return v;
}

// One row of a method file as read.
struct MethodRow {
  // The delay is in seconds, or -1 for a row that says "hold".
  double speed = 0, accel = 0, delay = 0, temperature = 0, scans = 0;
};

}  // namespace

CRotorSpeedProfile::CRotorSpeedProfile() {
  // The name buffer must exist before SetName, which prints into it. It lives as long as the
  // object; EraseProfile leaves it alone.
  RotorSpeedProfileName = new char[experiment_storage::kPathChars]();
  SetName(kDefaultSpeedStepsName);
}

CRotorSpeedProfile::~CRotorSpeedProfile() {
  EraseProfile();
  delete[] RotorSpeedProfileName;
}

// The argument must not point into RotorSpeedProfileName, because snprintf does not allow
// overlapping buffers. Callers that start from the current name therefore copy it to a std::string
// first.
void CRotorSpeedProfile::SetName(const char* name) {
  std::snprintf(RotorSpeedProfileName, experiment_storage::kPathChars, "%s", name ? name : "");
}

void CRotorSpeedProfile::ReportError(const char* text) {
  // Only the stored copy is cut to fit errorstring; the message shows the whole text.
  const size_t len = std::min(std::strlen(text), sizeof errorstring - 1);
  std::memcpy(errorstring, text, len);
  errorstring[len] = 0;
  ErrorMessage(text, 0);
}

// Seconds needed to reach the speed of step s from the step before it, or from rest for step 1.
// Going from 3000 to 45000 at 280 per second takes 42000 / 280 = 150 s. Deceleration gives a
// positive time too. The acceleration must not be 0.
float CRotorSpeedProfile::Ramp(int s) const {
  if (s == 1) return std::fabs(newspeeds[1] / speedchangeaccel[1]);
  return std::fabs((newspeeds[s] - newspeeds[s - 1]) / speedchangeaccel[s]);
}

void CRotorSpeedProfile::EraseProfile() {
  if (speedchangetimes) free_vector(speedchangetimes, 1, 1);
  if (newspeeds) free_vector(newspeeds, 1, 1);
  if (speedchangeaccel) free_vector(speedchangeaccel, 1, 1);
  speedchangetimes = newspeeds = speedchangeaccel = nullptr;
  nspeeds = 0;
  bVariableRotorSpeed = false;
}

// Replaces the profile with copies of the 1-based arrays. The old arrays are freed first, so the
// arguments must not be this object's own. The result says whether the speed varies, so a one-step
// profile is created and still returns false; n below 1 leaves the profile empty.
bool CRotorSpeedProfile::CreateRotorSpeedProfile(int n, const float* ptimes, const float* pspeeds,
                                                 const float* paccels) {
  EraseProfile();
  if (n < 1) return false;
  speedchangetimes = CopyOf(ptimes, n);
  newspeeds = CopyOf(pspeeds, n);
  speedchangeaccel = CopyOf(paccels, n);
  nspeeds = n;
  bVariableRotorSpeed = n > 1;
  return bVariableRotorSpeed;
}

void CRotorSpeedProfile::CopyCRotorSpeedProfile(const CRotorSpeedProfile* pFromProfile) {
  // Copying onto itself would free the source arrays before they are read.
  if (!pFromProfile || pFromProfile == this) return;
  CreateRotorSpeedProfile(pFromProfile->nspeeds, pFromProfile->speedchangetimes,
                          pFromProfile->newspeeds, pFromProfile->speedchangeaccel);
  bVariableRotorSpeed = pFromProfile->bVariableRotorSpeed;
  speedchecklevel = pFromProfile->speedchecklevel;
  SetName(pFromProfile->RotorSpeedProfileName);
}

float CRotorSpeedProfile::GetFinalRotorSpeed() const {
  return nspeeds > 0 ? newspeeds[nspeeds] : 0.0f;
}

// Reads triples of time, speed and acceleration, one per line. The old profile is dropped and the
// name is set before the file is opened, so a failed load leaves an empty profile that carries the
// new name. A valid file with a single step is loaded but returns false.
bool CRotorSpeedProfile::LoadRotorSpeedProfile(const char* pathname) {
  EraseProfile();
  const std::string path = pathname ? pathname : "";
  SetName(path.c_str());
  std::string text;
  if (!pathname || !datatext::ReadText(pathname, &text)) {
    ReportError(("\n\aAttention: could not open " + path).c_str());
    return false;
  }
  const int n = CountLinePieces(text);
  std::vector<float> t(n + 1, 0.0f), v(n + 1, 0.0f), a(n + 1, 0.0f);
  const char* p = text.data();
  const char* end = p + text.size();
  for (int s = 1; s <= n; ++s) {
    double x[3];
    const char* q = p;
    // An incomplete triple ends the reading, and the slots not reached keep their zeros.
    if (!datatext::ScanNumber(q, end, &x[0]) || !datatext::ScanNumber(q, end, &x[1]) ||
        !datatext::ScanNumber(q, end, &x[2]))
      break;
    p = q;
    t[s] = ToFloat(x[0]);
    v[s] = ToFloat(x[1]);
    a[s] = ToFloat(x[2]);
  }
  // This catches short files as well as written zeros: if fewer triples than line pieces were
  // read, the last accelerations are still 0. An empty file counts as one piece and is refused
  // here too. A zero would also be a divisor in Ramp.
  if (std::any_of(a.begin() + 1, a.end(), [](float acc) { return acc == 0.0f; })) {
    ReportError(("\n\aAttention: bad speedstep data in " + path).c_str());
    return false;
  }
  CreateRotorSpeedProfile(n, t.data(), v.data(), a.data());
  // May move step times and, when it does, saves the changed profile under a new name, which then
  // becomes the name of this profile.
  CheckInternalConsistency(true);
  bVariableRotorSpeed = nspeeds > 1;
  return bVariableRotorSpeed;
}

bool CRotorSpeedProfile::LoadRotorSpeedProfile() {
  const std::string name = RotorSpeedProfileName;
  return LoadRotorSpeedProfile(name.c_str());
}

bool CRotorSpeedProfile::LoadRotorSpeedProfile(const char* pathname, int nfiles,
                                               const XLAPARAMETER* pxpparams) {
  // A single-step file stops at the first operand, so its scans are not compared.
  return LoadRotorSpeedProfile(pathname) && CheckConsistencyWithXpData(nfiles, pxpparams);
}

// Writes the columns in the order in which LoadRotorSpeedProfile reads them. The profile takes the
// name of the file even when saving fails.
bool CRotorSpeedProfile::SaveRotorSpeedProfile(const char* filename) {
  const std::string path = filename ? filename : "";
  SetName(path.c_str());
  platform::SafeFile file;
  if (!filename || !file.Open(path)) {
    ReportError(("\n\aAttention: could not open " + path).c_str());
    return false;
  }
  for (int s = 1; s <= nspeeds; ++s)
    std::fprintf(file.get(), "%f\t%f\t%f\n", speedchangetimes[s], newspeeds[s], speedchangeaccel[s]);
  if (!file.Commit()) {
    ReportError(("\n\aAttention: could not open " + path).c_str());
    return false;
  }
  return true;
}

// Checks that each step starts no earlier than the end of the ramp before it. With bfix, late
// starts are enforced by moving times, and the result is true when the repaired profile passes.
bool CRotorSpeedProfile::CheckInternalConsistency(bool bfix) {
  if (nspeeds < 2) return true;
  bool consistent = true;
  for (int s = 1; s < nspeeds; ++s) {
    const float needed = speedchangetimes[s] + Ramp(s);
    if (speedchangetimes[s + 1] >= needed) continue;
    consistent = false;
    // The moved time is the starting point of the next pass, so a shift carries on through later
    // steps as far as needed. With times 0, 100, 200 and ramps of 150 s and 30 s, step 2 moves to
    // 150 and step 3 stays, since 180 is before 200.
    if (bfix) speedchangetimes[s + 1] = needed;
  }
  if (!bfix || consistent) return consistent;
  char text[3 * kRotorProfileNameChars];
  // The second check runs without fixing, so the recursion ends after one level. It can still fail
  // when a value is NaN, as comparisons with NaN are false.
  if (CheckInternalConsistency(false)) {
    // The old name is kept for the message because SaveRotorSpeedProfile replaces it.
    const std::string before = RotorSpeedProfileName;
    const std::string fixed = before + "_fixed";
    SaveRotorSpeedProfile(fixed.c_str());
    std::snprintf(text, sizeof text, "ERROR: rotor speed profile %s fixed in %s", before.c_str(),
                  fixed.c_str());
    ReportError(text);
    return true;
  }
  std::snprintf(text, sizeof text, "ERROR: rotor speed profile %s could not be fixed",
                RotorSpeedProfileName);
  ReportError(text);
  return false;
}

// Checks the scan headers 1..nfiles against the steps: no scan may fall within a ramp, and its
// speed must match that of its step. With a single step only the time is checked, not the speed.
bool CRotorSpeedProfile::CheckConsistencyWithXpData(int nfiles, const XLAPARAMETER* pxpparams) {
  if (nspeeds < 1 || !pxpparams) return false;
  for (int f = 1; f <= nfiles; ++f) {
    const double tx = pxpparams[f].ElapsedSeconds;
    const float om = pxpparams[f].Omega;
    if (nspeeds == 1) {
      if (!(speedchangetimes[1] + Ramp(1) < tx)) return false;
      continue;
    }
    int step = 0;
    for (int s = 1; s <= nspeeds; ++s) {
      // A step covers the times after its start up to and including the start of the next one; the
      // last step has no end. With starts at 0 and 600, a scan at 600 s belongs to step 1.
      const bool after = speedchangetimes[s] < tx;
      const bool before = s == nspeeds || tx <= speedchangetimes[s + 1];
      if (after && before) {
        step = s;
        break;
      }
    }
    if (step == 0) continue;  // before the first step
    // The scan was taken while the rotor was still changing speed. With a step at 600 s and a ramp
    // of 100 s, a scan at 650 s is reported.
    if (!(speedchangetimes[step] + Ramp(step) <= tx)) {
      char text[kRotorProfileNameChars];
      std::snprintf(text, sizeof text, "inconsistent file %d (t = %f, om = %f) with speed step %d",
                    f, tx, static_cast<double>(om), step);
      ReportError(text);
      return false;
    }
    if (!(std::fabs(om - newspeeds[step]) < kSpeedToleranceRpm)) return false;
  }
  return true;
}

// Writes 100 rows of six lines: speed, acceleration, delay, temperature, scans and NO. Each step
// written takes two rows, the first for the ramp delay and the scans, the second for the remaining
// time, or "hold" after the last step. The companion file gets the same step rows, tab-separated,
// without the filler.
bool CRotorSpeedProfile::SaveRotorSpeedProfileEQU(const char* filename, float scancycletimesec,
                                                  int temperatureC, int nfinalscans,
                                                  int nmaxscansperstep, bool breadback) {
  // The limit applies to all steps, before trailing repeats are dropped; 49 steps need at most 98
  // of the 100 rows.
  if (nspeeds > kMaxMethodSteps) {
    platform::MessageBox("too many speed steps", "CALCULATE MINIMUM TIME TO EQ");
    return false;
  }
  if (nspeeds < 1 || !filename) return false;
  const std::string path = filename;
  const std::string rowsPath = WithExtension(path, kMethodRowsExtension);
  platform::SafeFile method, rows;
  if (!method.Open(path)) {
    ReportError(("\n\aAttention: could not open " + path).c_str());
    return false;
  }
  if (!rows.Open(rowsPath)) {
    ReportError(("\n\aAttention: could not open " + rowsPath).c_str());
    return false;
  }
  FILE* fm = method.get();
  FILE* fr = rows.get();

  const double cycleMinutes = std::ceil(static_cast<double>(scancycletimesec) / kSecondsPerMinute);
  // The distinct steps: trailing repeats of the last speed are dropped.
  int distinct = nspeeds;
  while (distinct > 1 && newspeeds[distinct - 1] == newspeeds[nspeeds]) --distinct;
  const float* t = speedchangetimes;

  // k counts the steps already dealt with, so the current one is k + 1. It advances only after the
  // second row of a pair, and secondRow tells which row of the pair is due.
  int k = 0;
  bool secondRow = false;
  for (int row = 1; row <= kMethodRows; ++row) {
    // Before a new pair begins, a step that does not start later than its predecessor is passed
    // over, and so is one that repeats the speed before it. The bound is tested again because the
    // first increment may have moved k to the last step.
    if (!secondRow && k > 0 && k < distinct) {
      if (t[k + 1] <= t[k]) ++k;
      if (k + 1 <= nspeeds && newspeeds[k + 1] == newspeeds[k]) ++k;
    }
    // Fills the rows left after the hold row, so that the file has its fixed number of rows.
    if (k >= distinct) {
      std::fprintf(fm, "0\n400\n0:00\n%d\n0\n", temperatureC);
    } else {
      const int step = k + 1;
      const int v = FloorToInt(newspeeds[step]);
      const int a = FloorToInt(speedchangeaccel[step]);
      const HoursMinutes delay = ToHoursMinutes(Ramp(step) * kRampSafety);
      if (!secondRow) {
        int scans = nfinalscans;
        if (step < distinct) {
          // A cycle of 400 s is rounded up to 7 minutes, so one scan is allotted 1.3 * 420 = 546
          // s. A step of 21600 s with a delay of 180 s leaves 21420 s, room for 39 scans. The
          // limit is applied before the conversion to int, which keeps a very large quotient out
          // of it.
          const double span = static_cast<double>(t[step + 1]) - t[step] - delay.Seconds();
          const double perScan = kScanTimeSafety * kSecondsPerMinute * cycleMinutes;
          scans = perScan > 0 ? FloorToInt(std::min(span / perScan, double(nmaxscansperstep)))
                              : nmaxscansperstep;
          scans = std::clamp(scans, 0, std::max(nmaxscansperstep, 0));
        }
        std::fprintf(fm, "%d\n%d\n%d:%02d\n%d\n%d\n", v, a, delay.hours, delay.minutes,
                     temperatureC, scans);
        std::fprintf(fr, "%d\t%d\t%d:%02d\t%d\t%d\n", v, a, delay.hours, delay.minutes,
                     temperatureC, scans);
        secondRow = true;
      } else if (step < distinct) {
        // The rest is the whole time up to the next step less the delay, with no deduction for
        // scans. Both delays together thus give the step length, apart from seconds lost by
        // rounding down to minutes.
        const HoursMinutes rest =
            ToHoursMinutes(static_cast<double>(t[step + 1]) - t[step] - delay.Seconds());
        std::fprintf(fm, "%d\n%d\n%d:%02d\n%d\n0\n", v, a, rest.hours, rest.minutes, temperatureC);
        std::fprintf(fr, "%d\t%d\t%d:%02d\t%d\t0\n", v, a, rest.hours, rest.minutes, temperatureC);
        ++k;
        secondRow = false;
      } else {
        std::fprintf(fm, "%d\n%d\nhold\n%d\n0\n", v, a, temperatureC);
        std::fprintf(fr, "%d\t%d\thold\t%d\t0\n", v, a, temperatureC);
        k = distinct;
        secondRow = false;
      }
    }
    std::fputs(row < kMethodRows ? "NO\n" : "NO", fm);
  }
  if (!method.Commit()) {
    ReportError(("\n\aAttention: could not open " + path).c_str());
    return false;
  }
  // The two files are committed one after the other; if this one fails, the method file is already
  // in place.
  if (!rows.Commit()) {
    ReportError(("\n\aAttention: could not open " + rowsPath).c_str());
    return false;
  }
  // Must follow the commit, since the method is read from its final path. The speed file written
  // beside it therefore holds the rounded times and speeds of the method, not those of this
  // profile.
  if (breadback) {
    const std::string speedFile = Folder(path) + kDefaultSpeedStepsName;
    ConvertMethodsEQUToRotorSpeedProfile(path.c_str(), speedFile.c_str());
  }
  return true;
}

// Turns method rows into steps by adding up their delays. The profile is replaced only at the end,
// so it is unchanged when the result is false, as after a cancelled prompt.
bool CRotorSpeedProfile::LoadRotorSpeedProfileEQU(const char* pathname) {
  std::string text;
  if (!pathname || !datatext::ReadText(pathname, &text) || text.empty()) return false;
  std::vector<std::string_view> lines = datatext::SplitLines(text);
  std::vector<MethodRow> rows;
  constexpr size_t kLinesPerRow = 6;
  // A row counts once its first five lines are there; the sixth is not looked at and may be
  // missing.
  for (size_t first = 0; rows.size() < static_cast<size_t>(kMethodRows) &&
                         first + kLinesPerRow - 1 <= lines.size();
       first += kLinesPerRow) {
    auto line = [&](size_t i) { return lines[first + i].substr(0, kLinePieceChars); };
    MethodRow r;
    r.speed = datatext::TokenValue(line(0));
    r.accel = datatext::TokenValue(line(1));
    const std::string_view delay = line(2);
    const bool hold = delay.find("hold") != std::string_view::npos;
    if (hold) {
      // Reading stops after this row, so the -1 is added to the running time only after the last
      // step time has been stored and affects none of them.
      r.delay = -1;
    } else {
      const size_t colon = delay.find(':');
      // Without a colon the whole text is taken as hours: "1:30" gives 5400 s, "2" gives 7200 s.
      const double hours = datatext::TokenValue(delay.substr(0, colon));
      const double minutes = colon == std::string_view::npos ? 0 : datatext::TokenValue(delay.substr(colon + 1));
      r.delay = hours * kSecondsPerHour + minutes * kSecondsPerMinute;
    }
    r.temperature = datatext::TokenValue(line(3));
    r.scans = datatext::TokenValue(line(4));
    rows.push_back(r);
    if (hold) break;
  }
  if (rows.empty()) return false;

  std::vector<float> t(1, 0.0f), v(1, 0.0f), a(1, 0.0f);  // slot 0 unused
  t.push_back(0.0f);
  v.push_back(ToFloat(rows[0].speed));
  a.push_back(ToFloat(rows[0].accel));
  double T = rows[0].delay;
  float cycle = 0;
  // The cycle time is asked for only if the first row takes scans and the next row changes speed.
  // Otherwise cycle stays 0 and the scan terms below add nothing, as for files with two rows per
  // step.
  if (rows.size() > 1 && rows[1].speed != rows[0].speed && rows[0].scans != 0) {
    if (!GetFloat(&cycle, 0.0f, true, "scan cycle time (sec)", "CREATE SPEEDSTEPS from EQU"))
      return false;
    T += rows[0].scans * cycle;
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    // A row at the same speed prolongs the current step. Rows at 3000 with delays of 60 s and 540
    // s, followed by one at 10000, give steps at 0 and 600 s.
    if (rows[i].speed == rows[i - 1].speed) {
      T += rows[i].delay;
      continue;
    }
    t.push_back(ToFloat(T));
    v.push_back(ToFloat(rows[i].speed));
    a.push_back(ToFloat(rows[i].accel));
    T += rows[i].delay;
    T -= rows[i - 1].scans * cycle;
    if (i + 1 < rows.size() && rows[i + 1].speed != rows[i].speed) T += rows[i].scans * cycle;
  }
  const int n = static_cast<int>(t.size()) - 1;
  CreateRotorSpeedProfile(n, t.data(), v.data(), a.data());
  return n >= 1;
}

// Raises each speed so that its square times the reduced radius equals the old square times
// midpointradius, rounded down to a whole number. With radius 6.5, modulus 0.00001 and speed 50000
// the denominator is 6.475 and the new speed 50096.
bool CRotorSpeedProfile::TranslateAndSave(float midpointradius, float modulus,
                                          const char* newsavename) {
  std::vector<float> scaled(static_cast<size_t>(nspeeds) + 1, 0.0f);
  for (int s = 1; s <= nspeeds; ++s) {
    const double v = newspeeds[s];
    const double denominator = midpointradius - modulus * v * v * 1e-6;
    // The results are collected in scaled first, so a refusal at a later step leaves the earlier
    // speeds unchanged.
    if (!(denominator > 0)) return false;
    scaled[static_cast<size_t>(s)] =
        static_cast<float>(std::floor(std::sqrt(midpointradius / denominator) * v));
  }
  for (int s = 1; s <= nspeeds; ++s) newspeeds[s] = scaled[static_cast<size_t>(s)];
  return SaveRotorSpeedProfile(newsavename);
}

// Compares each scan with the first one, not with its neighbour, so small changes that add up to
// 10 rpm count as variable. Fewer than two scans give false.
bool CheckXPVariableRotorspeed(int nfiles, const XLAPARAMETER* pxpparams) {
  if (!pxpparams) return false;
  for (int f = 2; f <= nfiles; ++f) {
    if (std::fabs(pxpparams[f].Omega - pxpparams[1].Omega) >= kSpeedToleranceRpm) return true;
  }
  return false;
}

bool ConvertMethodsEQUToRotorSpeedProfile(const char* pathEQU, const char* pathspeedfile) {
  CRotorSpeedProfile profile;
  const bool read = profile.LoadRotorSpeedProfileEQU(pathEQU);
  profile.SaveRotorSpeedProfile(pathspeedfile);
  // Reports the reading of the method file only; the outcome of the save is not part of it.
  return read;
}

// No command calls it: the speed-step file to method file conversion, for a caller that writes
// a method from a profile.
bool ConvertSpeedStepsFiletoMethodsEQU(const char* pathspeedfile, const char* pathEQU,
                                       float scancycletimesec, int temperatureC, int nfinalscans,
                                       int nmaxscansperstep) {
  CRotorSpeedProfile profile;
  const bool read = profile.LoadRotorSpeedProfile(pathspeedfile);
  profile.SaveRotorSpeedProfileEQU(pathEQU, scancycletimesec, temperatureC, nfinalscans,
                                   nmaxscansperstep, false);
  // False for a one-step file as well, although its method is still written, so the result does
  // not tell whether pathEQU was saved.
  return read;
}
