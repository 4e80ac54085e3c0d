// Standard Lamm cases shared by the solver tests and benchmarks: loading 1, meniscus 6.0 cm,
// bottom 7.2 cm, 40 scans, output radii 6.0 to 7.2 cm every 0.003 cm (a case may set its own
// cell, scan count and output spacing; the fit limits are always the meniscus and the bottom).
//   A: s = 5 S, D = 6e-7 cm²/s, 50000 rpm, a scan every 300 s.
//   B: s = 1 S, D = 1e-6 cm²/s, 60000 rpm, a scan every 600 s.
//   C: s = 50 S, D = 2e-8 cm²/s, 30000 rpm, a scan every 60 s.
//   D: case A with the rotor accelerating from rest at 200 rpm/s.
// Two corner cases, output every 0.0025 cm:
//   S: sharp boundary, s = 100 S, D = 1e-8 cm²/s, 20000 rpm, 6.2 to 7.2 cm, a scan every 30 s.
//   L: bottom layer, s = 12 S, D = 3e-7 cm²/s, 45000 rpm, 6.1 to 7.2 cm, a scan every 300 s.
// The reference scans (tests/fixtures/lamm/reference_scans.txt) were computed offline by an
// independent method: vertex-centred finite volumes with exponentially fitted (Scharfetter-
// Gummel) fluxes on 48000 cells, method of lines with SciPy's BDF integrator (rtol 1e-10,
// atol 1e-13); the values on 24000 cells differ from them by less than 2e-6.
#pragma once
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "experiment/scan_file.h"
#include "lamm/lamm_ideal.h"
#include "numeric/nrutil.h"

namespace lamm_cases {

enum class Method { Auto, Claverie, MovingHat };

constexpr double kMeniscus = 6.0, kBottom = 7.2;
constexpr int kScans = 40;
constexpr int kPoints = 401;  // 6.0 .. 7.2 every 0.003 cm

struct CaseSpec {
  char name;
  double s;        // S
  double D;        // cm²/s
  float rpm;
  double interval;  // s between scans
  double accel;     // rpm/s, 0 at full speed from t = 0
  // Cell and output radii (every `spacing` cm from meniscus to bottom); the fit limits are the
  // meniscus and the bottom.
  double meniscus = kMeniscus, bottom = kBottom;
  int scans = kScans;
  double spacing = 0.003;
  int points() const { return int(std::lround((bottom - meniscus) / spacing)) + 1; }
};

inline CaseSpec Case(char name) {
  switch (name) {
    case 'B': return {'B', 1, 1e-6, 60000, 600, 0};
    case 'C': return {'C', 50, 2e-8, 30000, 60, 0};
    case 'D': return {'D', 5, 6e-7, 50000, 300, 200};
    case 'S': return {'S', 100, 1e-8, 20000, 30, 0, 6.2, 7.2, kScans, 0.0025};
    case 'L': return {'L', 12, 3e-7, 45000, 300, 0, 6.1, 7.2, kScans, 0.0025};
    default: return {'A', 5, 6e-7, 50000, 300, 0};
  }
}

// Numerical settings of a run; the defaults are the program's Lamm options.
struct Settings {
  Method method = Method::Auto;
  int gridLower = 100, gridUpper = 2000;
  float pointsPerSpread = 5;
  double relativeIncrease = 1;  // the user's relative increase per step
  double c0 = 1;
  bool fixedDt = false;
  bool lowLimCutOff = true;
  bool mayShutOffBackDiffusion = true;
};

// Scan headers, output rows and radii of one standard case.
class CaseRig {
 public:
  explicit CaseRig(const CaseSpec& c) : spec_(c), scans_(c.scans), points_(c.points()) {
    headers_.resize(size_t(scans_) + 1);
    const double rampTime = c.accel > 0 ? c.rpm / c.accel : 0;
    for (int k = 1; k <= scans_; ++k) {
      XLAPARAMETER& h = headers_[size_t(k)];
      h.ElapsedSeconds = c.interval * k;
      h.RealTime = c.interval * k;
      h.Omega = c.rpm;
      h.Accelerationdwdt = c.accel;
      h.AccelerationTime = rampTime;
      h.Temperature = 20;
    }
    rows_ = matrix(1, scans_, 1, points_);
    radii_ = vector(1, points_);
    for (int j = 1; j <= points_; ++j) radii_[j] = float(c.meniscus + c.spacing * (j - 1));
    Clear();
  }
  ~CaseRig() {
    free_matrix(rows_, 1, scans_, 1, points_);
    free_vector(radii_, 1, points_);
  }
  CaseRig(const CaseRig&) = delete;
  CaseRig& operator=(const CaseRig&) = delete;

  void Clear() {
    for (int f = 1; f <= scans_; ++f)
      for (int j = 1; j <= points_; ++j) rows_[f][j] = 0;
  }

  // A solver loaded for this case in the callers' order, writing into rows (this rig's when
  // null).
  std::unique_ptr<CLammIdeal> Load(const Settings& st, float** rows = nullptr) {
    auto L = std::make_unique<CLammIdeal>();
    L->CLSetGlobalModelNonIAIdeal();
    L->CLSetSimParams(spec_.s, spec_.D, spec_.meniscus, spec_.bottom, st.c0,
                      float(spec_.meniscus), float(spec_.bottom));
    L->CLSetOutputParameters(nullptr, nullptr, headers_.data(), rows ? rows : rows_, radii_,
                             points_, nullptr, nullptr, false, nullptr, scans_, 1, true, true,
                             false, 0, false, 0, false);
    const bool autoMethod = st.method == Method::Auto;
    const bool moving = st.method == Method::MovingHat;
    LammSettings lamm;
    lamm.CLnGridSizeLowerLimit = st.gridLower;
    lamm.CLnGridSizeUpperLimit = st.gridUpper;
    lamm.CLfGridSizePPS = st.pointsPerSpread;
    lamm.CLbSettingsMayShutOffBackDiffusion = st.mayShutOffBackDiffusion;
    lamm.CLbRampOmega = spec_.accel > 0;
    lamm.CLbFixedDt = st.fixedDt;
    lamm.CLbAutoSimMethod = autoMethod;
    lamm.CLUserRelativeIncrease = st.relativeIncrease;
    lamm.CLbMovingGrid = moving;
    lamm.CLbClaverieCN = !moving;
    lamm.CLbWithLowLimCutOffIfPossible = st.lowLimCutOff;
    L->CLSetLammDiscParams(lamm, 1.0f);
    L->CLCalculateFF0(20.0, 0.73, 0.99823, 1.0);
    return L;
  }

  // Runs the case once; returns the run code.
  int Run(const Settings& st) {
    auto L = Load(st);
    return L->CLRunSedimentation();
  }

  float** rows() { return rows_; }
  float* radii() { return radii_; }
  XLAPARAMETER* headers() { return headers_.data(); }
  const CaseSpec& spec() const { return spec_; }
  int scans() const { return scans_; }
  int points() const { return points_; }

 private:
  CaseSpec spec_;
  int scans_, points_;
  std::vector<XLAPARAMETER> headers_;
  float** rows_ = nullptr;
  float* radii_ = nullptr;
};

// Reference values of one case: value[scan - 1][k] at radius 6.0 + 0.06 k (k = 0..20).
struct Reference {
  static constexpr int kRadii = 21;
  static constexpr double kStep = 0.06;  // cm
  std::vector<std::vector<double>> value;
  bool ok = false;
};

// Reads the case's lines "case scan radius value" from the reference file.
inline Reference LoadReference(const std::string& path, char name) {
  Reference ref;
  ref.value.assign(kScans, std::vector<double>(Reference::kRadii, NAN));
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return ref;
  char c;
  int scan;
  double r, v;
  int count = 0;
  while (std::fscanf(f, " %c %d %lf %lf", &c, &scan, &r, &v) == 4) {
    if (c != name || scan < 1 || scan > kScans) continue;
    const int k = int(std::lround((r - kMeniscus) / Reference::kStep));
    if (k < 0 || k >= Reference::kRadii) continue;
    ref.value[size_t(scan - 1)][size_t(k)] = v;
    ++count;
  }
  std::fclose(f);
  ref.ok = count == kScans * Reference::kRadii;
  return ref;
}

// Largest difference between the rig's scans and the reference at radii up to rmax (cm); the
// output radius 6.0 + 0.06 k is output point 20 k + 1.
inline double MaxError(CaseRig& rig, const Reference& ref, double rmax = 7.1) {
  double e = 0;
  for (int scan = 1; scan <= kScans; ++scan)
    for (int k = 0; k < Reference::kRadii; ++k) {
      if (kMeniscus + Reference::kStep * k > rmax + 1e-9) break;
      const double d = std::fabs(rig.rows()[scan][20 * k + 1] - ref.value[size_t(scan - 1)][size_t(k)]);
      if (!(d <= e)) e = d;
    }
  return e;
}

// Reference values "case scan radius value" of the corner cases S and L
// (tests/fixtures/lamm/corner_scans.txt, see its README); empty when the file is missing.
struct RefPoint {
  int scan;
  double r, value;
};

inline std::vector<RefPoint> LoadCornerReference(const std::string& path, char name) {
  std::vector<RefPoint> out;
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return out;
  char line[200];
  while (std::fgets(line, sizeof line, f)) {
    char c;
    RefPoint p;
    if (line[0] != '#' && std::sscanf(line, " %c %d %lf %lf", &c, &p.scan, &p.r, &p.value) == 4 &&
        c == name)
      out.push_back(p);
  }
  std::fclose(f);
  return out;
}

// The same lines with a case name of several letters ("MD 3 6.120 0.98").
inline std::vector<RefPoint> LoadTaggedReference(const std::string& path, const std::string& tag) {
  std::vector<RefPoint> out;
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return out;
  char line[200], name[8];
  RefPoint p;
  while (std::fgets(line, sizeof line, f))
    if (line[0] != '#' && std::sscanf(line, " %7s %d %lf %lf", name, &p.scan, &p.r, &p.value) == 4 &&
        tag == name)
      out.push_back(p);
  std::fclose(f);
  return out;
}

// Largest difference between the rig's scans and such reference values at radii up to rmax
// (cm); each reference radius is one of the rig's output radii.
inline double MaxError(CaseRig& rig, const std::vector<RefPoint>& ref, double rmax) {
  const CaseSpec& c = rig.spec();
  double e = 0;
  for (const RefPoint& p : ref) {
    if (p.r > rmax + 1e-9 || p.scan < 1 || p.scan > rig.scans()) continue;
    const int j = int(std::lround((p.r - c.meniscus) / c.spacing)) + 1;
    if (j < 1 || j > rig.points()) continue;
    const double d = std::fabs(rig.rows()[p.scan][j] - p.value);
    if (!(d <= e)) e = d;
  }
  return e;
}

}  // namespace lamm_cases
