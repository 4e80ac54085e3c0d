// Numerical core of the Ebel plot: the sedimentation coefficient of a protein carrying B grams
// of a bound component per gram (a compact sphere with friction enlarged by f/f0), the curves
// B(vbar) of a given s found point by point by a bracketing walk and Brent's method, and the
// crossings of two curves on a common grid. The model values are copied per worker thread.
#pragma once
#include <atomic>
#include <functional>

// Steps of the root walks between two calls of EbelCurveModel::poll.
constexpr long kEbelPollSteps = 4096;

// The sphere of protein plus bound component in one solvent.
struct EbelSphere {
  double R = 0;   // radius of the anhydrous sphere, cm
  double Mb = 0;  // buoyant molar mass, Da
  double s = 0;   // sedimentation coefficient, S
};
// False (sphere untouched) when the volume vbarP + B·vbarD is not positive.
bool EbelSphereOf(double M, double vbarP, double vbarD, double B, double eta, double rho,
                  double kP, double kD, double ff0, EbelSphere* out);

struct EbelCurveModel {
  // ---- Working values, set before each curve ----
  float BV_FF0HYP = 1.25f;  // f/f0 of the curve
  float BV_ETA = 1.0f;      // viscosity of the curve's solvent, cP
  float BV_RHO = 1.0f;      // density of the curve's solvent, g/ml
  // ---- User's parameters ----
  float BV_ETAH = 1.558f, BV_RHOH = 1.039f;  // H2O buffer: cP, g/ml
  float BV_ETAD = 1.796f, BV_RHOD = 1.132f;  // D2O buffer: cP, g/ml
  float BV_S = 5.1f;        // working: the curve's sedimentation coefficient, S
  float BV_MDMHP = 1.0f;    // working: deuteration ratio of the protein in the curve's solvent
  float BV_MDMHD = 1.0f;    // working: deuteration ratio of the bound component
  float BV_MDMHPH = 1.0f, BV_MDMHDH = 1.0f;  // deuteration ratios in H2O (protein, bound)
  float BV_MDMHPD = 1.012f, BV_MDMHDD = 1.014f;  // deuteration ratios in D2O
  float BV_VBARP = 0.751f;  // partial-specific volume of the protein, ml/g
  float BV_MPROT = 129056;  // molar mass of the protein, Da
  float BV_X = 0;           // working: vbar of the bound component at the point solved, ml/g
  float BV_VPLOTMIN = 0.7f, BV_VPLOTMAX = 0.9f;  // vbar axis and grid, ml/g
  float BV_BPLOTMIN = 0.5f, BV_BPLOTMAX = 4.0f;  // B axis and root range, g/g
  float BV_FF0PLOTMIN = 1.0f, BV_FF0PLOTMAX = 2.0f;  // f/f0 of the first and last slice
  float BV_SMINH = 4.5f, BV_SMAXH = 4.7f;  // limits of s in H2O, S
  float BV_SMIND = 2.5f, BV_SMAXD = 2.7f;  // limits of s in D2O, S

  // ---- Counters of the root finder (reset by the caller) ----
  int zbrentCalls = 0;     // BVzbrent runs
  int zbrentFailures = 0;  // runs that ended after the iteration limit

  // ---- Interruption ----
  // Set (by the key poll) to end the curves: every point not solved yet counts as not found.
  // Null: never interrupted.
  const std::atomic<bool>* stop = nullptr;
  // Called every kEbelPollSteps steps of the walks (the window thread's key poll); may be empty.
  std::function<void()> poll;

  // BV_S − s(B) with the working values; NaN where the sphere volume is not positive.
  double BV_VbarResidual(double B) const;
  // The root B of the residual at vbar_D = vbar by the walk from Bstart and Brent's method; not
  // found when stopped.
  float ImplicitBVbarFun(float vbar, bool* found, float Bmin, float Bmax, float Bstart);
  // Brent's method on the residual between x1 and x2 (a sign change); 0 after 200 iterations.
  double BVzbrent(double x1, double x2, double tol);
  // Curve 0..3 (smin H2O, smax H2O, smin D2O, smax D2O) of one slice over vvec[1..n] into
  // out[1..n]; it depends on no other curve.
  void CalculateBVCurve(float ff0, int curve, int n, const float* vvec, float* out);
  // The four curves of one slice over vvec[1..n] (1-based arrays).
  void CalculateBVCurves(float ff0, int n, const float* vvec, float* sminH, float* smaxH,
                         float* sminD, float* smaxD);
  // The sphere at (vbar, B) in H2O and in D2O at f/f0 ff0; false where the volume is not
  // positive.
  bool PointReport(float vbar, float B, float ff0, EbelSphere* h2o, EbelSphere* d2o) const;

 private:
  void SolveCurve(int n, const float* vvec, float* out);
  // True when the curves are to end; calls poll every kEbelPollSteps calls.
  bool Stopped();
  long steps_ = 0;  // walk steps since the last poll
};

// The first crossing of y1 and y2 over x[1..n] with both values strictly inside (lo, hi).
bool FirstIntersectionInRangeTwoVectorsCommonX(int n, const float* x, const float* y1,
                                               const float* y2, float* xout, float* yout,
                                               float lo, float hi);

// The outline of the region between the two H2O curves and the two D2O curves: K points per
// side, 4K + 1 points (1-based polyv, polyB). False, with every point (0, 0), when a crossing is
// missing.
bool EbelPolygon(int n, const float* vvec, const float* sminH, const float* smaxH,
                 const float* sminD, const float* smaxD, float lo, float hi, int K, float* polyv,
                 float* polyB);
