/*
 * Answers questions about a curve by scanning its points in order and works on the two vectors
 * directly, without caching any result. Points() guards the scans: it gives 0 when a vector or its
 * data is missing, so the unchecked Xat and Yat are not reached. Release() is the one place where
 * vectors are deleted, and the ownership flag decides whether that happens.
 */
#include "numeric/curve.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

CCurve::CCurve() = default;

// IsVectorOwner stays 0, so the caller must keep both vectors alive as long as the curve uses
// them.
CCurve::CCurve(CVector* x, CVector* y) : X(x), Y(y) {}

// The null test comes before the offset, since adding an offset to a null pointer is undefined.
// With firstx = 1, point 0 is x[1].
CCurve::CCurve(float* x, float* y, unsigned n, int firstx, int firsty)
    : IsVectorOwner(1),
      X(new CVector(n, x ? x + firstx : nullptr, 1)),
      Y(new CVector(n, y ? y + firsty : nullptr, 1)) {}

// The member initialisers have already set null pointers and no ownership, so the Release() inside
// the assignment deletes nothing.
CCurve::CCurve(const CCurve& other) { *this = other; }

CCurve& CCurve::operator=(const CCurve& other) {
  // Without this return, assigning a borrowing curve to itself would turn it into an owner of
  // copies.
  if (this == &other) return *this;
  // Both copies are made before Release(), because other may borrow the very vectors this curve is
  // about to delete.
  CVector* x = other.X ? new CVector(*other.X) : nullptr;
  CVector* y = other.Y ? new CVector(*other.Y) : nullptr;
  Release();
  X = x;
  Y = y;
  IsVectorOwner = 1;
  return *this;
}

CCurve::~CCurve() { Release(); }

void CCurve::Release() {
  if (IsVectorOwner) {
    delete X;
    delete Y;
  }
  X = Y = nullptr;
  IsVectorOwner = 0;
}

unsigned CCurve::Points() const {
  if (!X || !Y || !X->pData || !Y->pData) return 0;
  return std::min(X->lnElements, Y->lnElements);
}

namespace {
// Extreme y over the points lo <= k < hi inside [x1, x2], stopping at the first x > x2.
template <class Better>
float RangeExtreme(const CCurve& c, float x1, float x2, unsigned lo, unsigned hi, Better better) {
  // The flag marks the first hit; starting from m = 0 alone would report 0 as the maximum of y
  // values that are all negative.
  bool found = false;
  float m = 0.0f;
  for (unsigned k = lo; k < hi; ++k) {
    float x = c.Xat(int(k));
    if (x < x1) continue;
    if (x > x2) break;
    float y = c.Yat(int(k));
    if (!found || better(y, m)) m = y;
    found = true;
  }
  return m;
}

bool Greater(float a, float b) { return a > b; }
bool Less(float a, float b) { return a < b; }

// A negative i2 wraps to a huge unsigned value (-1 becomes 4294967295), so n is the limit then.
unsigned LimitEnd(int i2, unsigned n) { return unsigned(i2) < n ? unsigned(i2) : n; }

// The point with the smallest distance(k), the first of equals; 0 for none.
template <class Distance>
int Nearest(unsigned n, Distance distance) {
  // 0 means both "point 0" and "no points"; callers that read the point must check Points() first.
  int best = 0;
  double bestDistance = 0.0;
  for (unsigned k = 0; k < n; ++k) {
    double d = distance(k);
    if (k == 0 || d < bestDistance) {
      best = int(k);
      bestDistance = d;
    }
  }
  return best;
}
}  // namespace

float CCurve::GetYMinInXRange(float x1, float x2) const {
  return RangeExtreme(*this, x1, x2, 0, Points(), Less);
}
float CCurve::GetYMaxInXRange(float x1, float x2) const {
  return RangeExtreme(*this, x1, x2, 0, Points(), Greater);
}
float CCurve::GetYMinInXRangeLimInd(float x1, float x2, int i1, int i2) const {
  return RangeExtreme(*this, x1, x2, unsigned(std::max(i1, 0)), LimitEnd(i2, Points()), Less);
}
float CCurve::GetYMaxInXRangeLimInd(float x1, float x2, int i1, int i2) const {
  return RangeExtreme(*this, x1, x2, unsigned(std::max(i1, 0)), LimitEnd(i2, Points()), Greater);
}

// Scans to the end without stopping early, so x need not be ascending here.
float CCurve::MeanYValueBetween(float x1, float x2) const {
  double sum = 0.0;
  int count = 0;
  for (unsigned k = 0, n = Points(); k < n; ++k) {
    float x = Xat(int(k));
    if (x >= x1 && x <= x2) {
      sum += Yat(int(k));
      ++count;
    }
  }
  return count ? float(sum / count) : 0.0f;
}

float CCurve::GetXOfMax() const {
  unsigned n = Points();
  if (n == 0) return 0.0f;
  unsigned best = 0;
  for (unsigned k = 1; k < n; ++k)
    if (Yat(int(k)) > Yat(int(best))) best = k;
  return Xat(int(best));
}

int CCurve::GetNearestXIndex(float x) const {
  return Nearest(Points(), [&](unsigned k) { return std::fabs(double(Xat(int(k))) - x); });
}

namespace {
int StorePoint(const CCurve& c, int k, float* xo, float* yo) {
  // On an empty curve xo and yo are left unwritten.
  if (c.Points() == 0) return 0;
  if (xo) *xo = c.Xat(k);
  if (yo) *yo = c.Yat(k);
  return k;
}
}  // namespace

int CCurve::GetNearestXData(float x, float* xo, float* yo) const {
  return StorePoint(*this, GetNearestXIndex(x), xo, yo);
}

int CCurve::GetNearestYData(float y, float* xo, float* yo) const {
  int k = Nearest(Points(), [&](unsigned i) { return std::fabs(double(Yat(int(i))) - y); });
  return StorePoint(*this, k, xo, yo);
}

int CCurve::GetNearestXYData(float x, float y, float* xo, float* yo) const {
  int k = Nearest(Points(), [&](unsigned i) {
    double dx = double(x) - Xat(int(i)), dy = double(y) - Yat(int(i));
    // The square root is left out because it would not change which point is nearest.
    return dx * dx + dy * dy;
  });
  return StorePoint(*this, k, xo, yo);
}

int CCurve::FindPeaks(float* px, float* py, int* pidx, int nmax, int halfwidth) const {
  if (nmax < 1 || halfwidth < 1 || !px || !py) return 0;
  int n = int(Points());
  std::vector<int> peaks;
  // The bounds keep p - d and p + d inside the curve: 7 points with halfwidth 2 allow p = 2 to 4.
  // The comparisons are strict, so a flat top of two equal points is no peak.
  for (int p = halfwidth; p <= n - 1 - halfwidth; ++p) {
    bool peak = true;
    for (int d = 1; d <= halfwidth && peak; ++d)
      peak = Yat(p) > Yat(p - d) && Yat(p) > Yat(p + d);
    if (peak) peaks.push_back(p);
  }
  std::stable_sort(peaks.begin(), peaks.end(), [&](int a, int b) { return Yat(a) > Yat(b); });
  int stored = std::min(nmax, int(peaks.size()));
  for (int k = 0; k < stored; ++k) {
    // Slot 0 is not written, so the output arrays need nmax + 1 elements.
    px[k + 1] = Xat(peaks[k]);
    py[k + 1] = Yat(peaks[k]);
    if (pidx) pidx[k + 1] = peaks[k] + 1;
  }
  return stored;
}

float CCurve::LinearExtrapolate(float x) const {
  int n = int(Points());
  if (n == 0) return 0.0f;
  int k = GetNearestXIndex(x);
  if (x == Xat(k) || n == 1) return Yat(k);
  int a, b;
  // Picks the segment a, a + 1 on the side of k where x lies, or the end segment beyond the curve.
  // For ascending x values 0, 1, 3 with y 0, 10, 20, x = 5 finds k = 2, takes a = 1 and gives 10 +
  // 4 * 10 / 2 = 30.
  if (Xat(k) > x) {
    a = k == 0 ? 0 : k - 1;
  } else {
    a = k == n - 1 ? k - 1 : k;
  }
  b = a + 1;
  double xa = Xat(a), xb = Xat(b), ya = Yat(a), yb = Yat(b);
  // Two points with equal x have no slope; this avoids the division by zero.
  if (xb == xa) return float(ya);
  return float(ya + (double(x) - xa) * (yb - ya) / (xb - xa));
}

void CCurve::Sort() {
  unsigned n = Points();
  if (n < 2) return;
  // Sorting point numbers instead of values lets one order rearrange x and y together, keeping the
  // pairs intact.
  std::vector<unsigned> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](unsigned a, unsigned b) { return Xat(int(a)) < Xat(int(b)); });
  std::vector<float> xs(n), ys(n);
  for (unsigned k = 0; k < n; ++k) {
    xs[k] = Xat(int(order[k]));
    ys[k] = Yat(int(order[k]));
  }
  // Written into the existing vectors, so a borrowed vector changes for its owner too. Elements
  // beyond Points() in the longer vector stay where they are.
  std::copy(xs.begin(), xs.end(), X->pData);
  std::copy(ys.begin(), ys.end(), Y->pData);
}
