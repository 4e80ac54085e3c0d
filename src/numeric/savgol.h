// Savitzky-Golay filter coefficients: the weights that give the least-squares polynomial of
// order m (or its derivative ld) over the window -nl .. +nr at its centre (A. Savitzky and
// M. J. E. Golay, Anal. Chem. 36 (1964) 1627; the routine of Numerical Recipes in C, 2nd ed.,
// section 14.8).
#pragma once

// Room for the moment system of polynomials up to a given order, so that many windows can be
// computed without allocating.
class SavgolWorkspace {
 public:
  explicit SavgolWorkspace(int order);
  ~SavgolWorkspace();
  SavgolWorkspace(const SavgolWorkspace&) = delete;
  SavgolWorkspace& operator=(const SavgolWorkspace&) = delete;
  int Order() const { return order_; }
  float** a;   // [1..order+1][1..order+1]
  int* indx;   // [1..order+1]
  float* b;    // [1..order+1]

 private:
  int order_;
};

// c[1..np] = the coefficients in wrap-around order: c[1] for the centre, c[1 + j] for offset
// -j, c[np - j + 1] for offset +j. Arguments with np < nl + nr + 1, nl < 0, nr < 0, ld < 0,
// ld > m or nl + nr < m show "bad args in savgol" (not fatal) and give false, c unchanged.
bool savgol(float* c, int np, int nl, int nr, int ld, int m);
// The same with a workspace of at least order m.
bool savgol(float* c, int np, int nl, int nr, int ld, int m, SavgolWorkspace& work);
