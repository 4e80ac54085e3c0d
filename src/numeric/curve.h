// CCurve: the x and y vectors of one plotted curve, with extremes over x ranges, nearest-point
// searches, peaks, sorting, linear extrapolation and two-column text files.
#pragma once

#include "numeric/cvector.h"

class CCurve {
 public:
  int IsVectorOwner = 0;  // 1: the curve deletes X and Y when destroyed, re-read or assigned
  CVector* X = nullptr;   // x values
  CVector* Y = nullptr;   // y values; points are numbered from 0

  CCurve();
  // Uses the two vectors without owning them (the form the plots use).
  CCurve(CVector* x, CVector* y);
  // Owns two new vectors holding x[firstx + k] and y[firsty + k], k = 0 .. n-1.
  CCurve(float* x, float* y, unsigned n, int firstx, int firsty);
  // Copying makes an owned copy of the other curve's values, so that no vector is ever owned
  // twice.
  CCurve(const CCurve& other);
  CCurve& operator=(const CCurve& other);
  ~CCurve();

  // Point i's x and y (unchecked; 0 <= i < Points()).
  float Xat(int i) const { return X->pData[i]; }
  float Yat(int i) const { return Y->pData[i]; }
  // Number of points: X's elements (0 without vectors; never more than Y holds).
  unsigned Points() const;

  // Smallest / largest y of the points with x1 <= x <= x2, scanning from point 0, skipping
  // x < x1 and stopping at the first x > x2 (x taken as ascending); first of equals; 0 if none.
  float GetYMinInXRange(float x1, float x2) const;
  float GetYMaxInXRange(float x1, float x2) const;
  // The same over the points max(i1, 0) up to but not including min(i2, Points()); a negative
  // i2 sets no limit.
  float GetYMinInXRangeLimInd(float x1, float x2, int i1, int i2) const;
  float GetYMaxInXRangeLimInd(float x1, float x2, int i1, int i2) const;
  // Mean y of all points with x1 <= x <= x2 anywhere in the curve; 0 when none.
  float MeanYValueBetween(float x1, float x2) const;
  // x of the largest y (first of equals); 0 for an empty curve.
  float GetXOfMax() const;
  // The point whose x (y; x and y together, unscaled) is nearest (first of equals); the found
  // point's x and y are stored where the pointers are not null. 0 for an empty curve.
  int GetNearestXIndex(float x) const;
  int GetNearestXData(float x, float* xo, float* yo) const;
  int GetNearestYData(float y, float* xo, float* yo) const;
  int GetNearestXYData(float x, float y, float* xo, float* yo) const;
  // Points higher than the halfwidth points on either side, highest first (equal heights in
  // order of position); the first min(nmax, found) go to px[1..], py[1..] and pidx[1..] (the
  // point's number plus 1; pidx may be null). Result the number stored.
  int FindPeaks(float* px, float* py, int* pidx, int nmax, int halfwidth) const;
  // y at x on the segment around the nearest point, extrapolated beyond the ends.
  float LinearExtrapolate(float x) const;

  // Sorts the points by ascending x, stably.
  void Sort();
  // One line per point, "%e %e".
  bool WriteToFile(const char* name) const;
  // Replaces the curve by owned vectors read from columns xcol and ycol (from 1) of a text
  // table; columns are separated by white space or by one ';' or ',' after a number. False,
  // the curve unchanged, when the file cannot be opened or a line has no number there.
  bool ReadDataFromFile(const char* name, int xcol, int ycol);
  // The same, each run of navg consecutive lines averaged into one point.
  bool ReadAndAverageDataFromFile(const char* name, int xcol, int ycol, int navg);

 private:
  void Release();
  bool ReadColumns(const char* name, int xcol, int ycol, int navg);
};

// Writes x[1..n] and y[1..n] as lines "%f %f".
bool O1VecSaveXY(const char* name, int n, float* x, float* y);
