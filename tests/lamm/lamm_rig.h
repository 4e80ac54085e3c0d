// Test rig of the Lamm solver: scan headers, output rows and radii owned by the test, and a
// solver loaded through the setters in the callers' order.
#pragma once
#include <memory>
#include <vector>

#include "experiment/scan_file.h"
#include "lamm/lamm_ideal.h"
#include "numeric/nrutil.h"

namespace lamm_test {

struct ScanSpec {
  double elapsed;     // s
  float omega;        // rpm
  double accel = 0;   // rpm/s
  double accelTime = 0;  // s
  float temperature = 20;
};

// Owns headers (1..n), caller rows (n x points) and the common radii.
class LammRig {
 public:
  LammRig(const std::vector<ScanSpec>& scans, int points, float r0, float r1) : n_(int(scans.size())), points_(points) {
    headers_.resize(scans.size() + 1);
    for (size_t i = 0; i < scans.size(); ++i) {
      XLAPARAMETER& h = headers_[i + 1];
      h.ElapsedSeconds = scans[i].elapsed;
      h.RealTime = scans[i].elapsed;
      h.Omega = scans[i].omega;
      h.Accelerationdwdt = scans[i].accel;
      h.AccelerationTime = scans[i].accelTime;
      h.Temperature = scans[i].temperature;
    }
    rows_ = matrix(1, n_, 1, points);
    for (int f = 1; f <= n_; ++f)
      for (int j = 1; j <= points; ++j) rows_[f][j] = 0;
    radii_ = vector(1, points);
    for (int j = 1; j <= points; ++j) radii_[j] = r0 + (r1 - r0) * float(j - 1) / float(points - 1);
  }
  ~LammRig() {
    free_matrix(rows_, 1, n_, 1, points_);
    free_vector(radii_, 1, points_);
  }
  LammRig(const LammRig&) = delete;
  LammRig& operator=(const LammRig&) = delete;

  XLAPARAMETER* headers() { return headers_.data(); }
  XLAPARAMETER& header(int f) { return headers_[size_t(f)]; }
  float** rows() { return rows_; }
  float* radii() { return radii_; }
  int scans() const { return n_; }
  int points() const { return points_; }

  // Loads a fresh solver in the callers' order: model, species and cell, output on the common
  // radii (overwrite mode), numerical controls with the given method flags, f/f0 at standard
  // conditions.
  std::unique_ptr<CLammIdeal> Load(double s, double D, double meniscus, double bottom, double c0,
                                   float fitLeft, float fitRight, bool ramp = false) {
    auto L = std::make_unique<CLammIdeal>();
    L->CLSetGlobalModelNonIAIdeal();
    L->CLSetSimParams(s, D, meniscus, bottom, c0, fitLeft, fitRight);
    L->CLSetOutputParameters(nullptr, nullptr, headers(), rows(), radii(), points_, nullptr,
                             nullptr, false, nullptr, n_, 1, true, true, false, 0, false, 0,
                             false);
    LoadDisc(*L, ramp);
    L->CLCalculateFF0(20.0, 0.73, 0.99823, 1.0);
    return L;
  }

  static void LoadDisc(CLammIdeal& L, bool ramp, bool autoMethod = true, bool autoGrid = true) {
    LammSettings lamm;
    lamm.CLbAutoDynamicGridSize = autoGrid;
    lamm.CLbRampOmega = ramp;
    lamm.CLbAutoSimMethod = autoMethod;
    L.CLSetLammDiscParams(lamm, 1.0f);
  }

 private:
  int n_, points_;
  std::vector<XLAPARAMETER> headers_;
  float** rows_ = nullptr;
  float* radii_ = nullptr;
};

}  // namespace lamm_test
