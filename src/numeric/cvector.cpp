/*
 * Manages a run of floats that is either allocated here or borrowed through UseArray; VectorOwner
 * decides whether the storage is released. Append and Resize build new storage in Reallocate,
 * which turns a view into an owner, while in-place changes such as operator*= write straight into
 * a viewed array. The extreme searches share one index clip, and both label writers end in
 * CopyLabel. A view does not keep its array alive, so that array must outlast the view's use.
 */
#include "numeric/cvector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "numeric/debug_check.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"

namespace {
constexpr float kViewZeroBelow = 1e-30f;  // magnitudes below this become 0 in a new view
constexpr int kLabelField = 19;           // characters of an axis label's text field
// This is 2^31: a whole number of smaller magnitude fits an int, so the cast in CopyLabel is
// defined.
constexpr double kIntRange = 2147483648.0;  // whole numbers below this print as integers
}  // namespace

float* CVector::Allocate(unsigned n) {
  // A request for 0 elements still gets one, and nothrow turns a failure into a null that is
  // reported here instead of an exception.
  float* p = new (std::nothrow) float[n == 0 ? 1 : n];
  if (!p) ErrorMessage("Could not allocate Vector", 1);
  return p;
}

float* CVector::Deallocate(float* p) {
  delete[] p;
  return nullptr;
}

CVector::CVector() = default;

CVector::CVector(const unsigned n, int check) : PROOVE_RANGE(check) {
  if (n == 0) return;
  pData = Allocate(n);
  std::fill(pData, pData + n, 0.0f);
  lnElements = TrueSize = n;
}

// VectorOwner keeps its default of 1, so a copy of a view owns its elements and no longer depends
// on the viewed array.
CVector::CVector(const CVector& other) : PROOVE_RANGE(other.PROOVE_RANGE) {
  if (other.lnElements == 0 || !other.pData) return;
  pData = Allocate(other.lnElements);
  std::copy(other.pData, other.pData + other.lnElements, pData);
  lnElements = TrueSize = other.lnElements;
}

CVector::CVector(unsigned n, float* src, int check) : PROOVE_RANGE(check) {
  if (n == 0) return;
  pData = Allocate(n);
  if (src)
    std::copy(src, src + n, pData);
  else
    std::fill(pData, pData + n, 0.0f);
  lnElements = TrueSize = n;
}

CVector::~CVector() {
  if (VectorOwner) Deallocate(pData);
}

void CVector::Clear() {
  if (VectorOwner) Deallocate(pData);
  pData = nullptr;
  lnElements = TrueSize = 0;
  VectorOwner = 1;
}

// The old elements are copied before their storage is released, and a view's array is left as it
// was. With 3 elements and n = 5, keep is 3 and elements 3 and 4 become 0.
void CVector::Reallocate(unsigned n) {
  float* p = Allocate(n);
  unsigned keep = std::min(n, pData ? lnElements : 0u);
  if (keep) std::copy(pData, pData + keep, p);
  std::fill(p + keep, p + n, 0.0f);
  if (VectorOwner) Deallocate(pData);
  pData = p;
  lnElements = TrueSize = n;
  VectorOwner = 1;
}

unsigned CVector::UseArray(float* p, unsigned n) {
  if (n == 0) {
    Clear();
    return 0;
  }
  // The vector's own storage passed back in must not be released and then viewed, so that case
  // takes the other branch and stays owned.
  if (p && !(p == pData && VectorOwner)) {
    if (VectorOwner) Deallocate(pData);
    pData = p;
    VectorOwner = 0;
  } else {
    // Keeps the present storage. Storage the vector owns stays owned (nothing leaks) and is
    // never viewed past its end.
    if (!pData) return 0;
    if (VectorOwner) n = std::min(n, lnElements);
  }
  lnElements = TrueSize = n;
  for (unsigned k = 0; k < n; ++k)
    if (std::fabs(pData[k]) < kViewZeroBelow) pData[k] = 0.0f;
  return n;
}

unsigned CVector::UseNRCArray(float* a, unsigned n, unsigned first) {
  // A null a is passed on without the offset, so that UseArray still recognizes it as null.
  return UseArray(a ? a + first : nullptr, n);
}

CVector& CVector::operator=(const CVector& other) {
  if (this == &other) return *this;
  if (lnElements != other.lnElements) {
    PROOVE_RANGE = other.PROOVE_RANGE;
    if (other.lnElements == 0 || !other.pData) {
      Clear();
      return *this;
    }
    // other may be a view of this vector's own storage, so its elements are copied before that
    // storage is released.
    float* p = Allocate(other.lnElements);
    std::copy(other.pData, other.pData + other.lnElements, p);
    if (VectorOwner) Deallocate(pData);
    pData = p;
    lnElements = TrueSize = other.lnElements;
    VectorOwner = 1;
  } else if (lnElements) {
    std::copy(other.pData, other.pData + lnElements, pData);
  }
  return *this;
}

bool CVector::operator==(const CVector& other) const {
  if (lnElements != other.lnElements) return false;
  // A NaN element makes the result false, even when a vector is compared with itself.
  for (unsigned k = 0; k < lnElements; ++k)
    if (!(pData[k] == other.pData[k])) return false;
  return true;
}

// x is taken by value, so one of the vector's own elements can be appended although Reallocate
// replaces the storage. Each call copies the whole vector, which makes long series of appends
// quadratic in cost.
CVector& CVector::Append(float x) {
  unsigned n = pData ? lnElements : 0;
  Reallocate(n + 1);
  pData[n] = x;
  return *this;
}

CVector& CVector::operator<<(float x) { return Append(x); }

CVector& CVector::operator*=(const float f) {
  for (unsigned k = 0; pData && k < lnElements; ++k) pData[k] *= f;
  return *this;
}

CVector& CVector::Resize(unsigned n) {
  PROOVE_RANGE = 1;
  if (n == 0) {
    Clear();
    return *this;
  }
  // An unchanged size returns before Reallocate, so a view of that size stays a view.
  if (pData && n == lnElements) return *this;
  Reallocate(n);
  return *this;
}

float& CVector::operator[](unsigned i) {
  if (PROOVE_RANGE && (i >= lnElements || !pData)) nrerror("CVector index out of range");
  VELCARO_CHECK(pData && i < lnElements);
  return pData[i];
}

float CVector::operator[](unsigned i) const {
  if (PROOVE_RANGE && (i >= lnElements || !pData)) nrerror("CVector index out of range");
  VELCARO_CHECK(pData && i < lnElements);
  return pData[i];
}

float& CVector::operator()(unsigned i) {
  // Index 0 has to be refused by its own test, because i - 1 would wrap to the largest unsigned
  // value.
  if (PROOVE_RANGE && (i < 1 || i > lnElements || !pData)) nrerror("CVector index out of range");
  VELCARO_CHECK(pData && i >= 1 && i <= lnElements);
  return pData[i - 1];
}

float CVector::operator()(unsigned i) const {
  if (PROOVE_RANGE && (i < 1 || i > lnElements || !pData)) nrerror("CVector index out of range");
  VELCARO_CHECK(pData && i >= 1 && i <= lnElements);
  return pData[i - 1];
}

float CVector::GetValue(int i) const {
  if (!pData || i < 0 || unsigned(i) >= lnElements) return 0.0f;
  return pData[i];
}

float CVector::GetMax() const {
  if (!pData || lnElements == 0) return 0.0f;
  // Starting from an element instead of 0 gives the right maximum when all elements are negative.
  float m = pData[0];
  for (unsigned k = 1; k < lnElements; ++k)
    if (pData[k] > m) m = pData[k];
  return m;
}

float CVector::GetMin() const {
  if (!pData || lnElements == 0) return 0.0f;
  float m = pData[0];
  for (unsigned k = 1; k < lnElements; ++k)
    if (pData[k] < m) m = pData[k];
  return m;
}

namespace {
// The clipped index range of the Limit extremes; false when it is empty.
bool ClipRange(int i1, int i2, unsigned size, unsigned* lo, unsigned* hi) {
  // An empty vector must leave here, since size - 1 would wrap. For size 4 the range -5 .. -1
  // passes and becomes 0 .. 3, because -1 taken as unsigned exceeds 3.
  if (size == 0 || i2 < i1) return false;
  *lo = unsigned(std::max(i1, 0));
  *hi = unsigned(i2) > size - 1 ? size - 1 : unsigned(i2);
  // lo can still lie past the end: size 4 with the range 6 .. 9 gives lo = 6 and hi = 3, which is
  // empty.
  return *lo <= *hi;
}

template <class Better>
float LimitExtreme(const float* p, unsigned size, int i1, int i2, Better better) {
  unsigned lo, hi;
  if (!p || !ClipRange(i1, i2, size, &lo, &hi)) return 0.0f;
  float m = p[lo];
  for (unsigned k = lo + 1; k <= hi; ++k)
    if (better(p[k], m)) m = p[k];
  return m;
}

template <class Better>
float LimitPositiveExtreme(const float* p, unsigned size, int i1, int i2, bool* failed,
                           Better better) {
  unsigned lo, hi;
  // This flag, not the value of m, tells whether a candidate was seen. The starting 1 never
  // competes, so the maximum of 0.2 and 0.5 is 0.5.
  bool found = false;
  float m = 1.0f;
  if (p && ClipRange(i1, i2, size, &lo, &hi)) {
    for (unsigned k = lo; k <= hi; ++k) {
      // The negated test also skips NaN, which a test for p[k] <= 0 would let through.
      if (!(p[k] > 0.0f)) continue;
      if (!found || better(p[k], m)) m = p[k];
      found = true;
    }
  }
  if (!found) {
    if (failed) *failed = true;
    return 1.0f;
  }
  return m;
}

bool VectorGreater(float a, float b) { return a > b; }
bool VectorLess(float a, float b) { return a < b; }

// Fills a blank-prefilled label field with the text of v and copies its first word to buf.
int CopyLabel(double v, char* buf, int buflen) {
  char text[64];
  // 3 prints as "3" through the int cast, while 3e9 is whole but too large for it and prints as
  // "3e+09".
  if (v == std::floor(v) && std::fabs(v) < kIntRange)
    std::snprintf(text, sizeof text, "%d", int(v));
  else
    std::snprintf(text, sizeof text, "%g", v);
  char field[kLabelField + 1];
  std::memset(field, ' ', kLabelField);
  field[kLabelField] = '\0';
  std::memcpy(field, text, std::min<size_t>(std::strlen(text), kLabelField));
  // The callers refuse a buflen below 1, so limit is not negative and the terminator fits. For
  // 12345 and buflen 4, limit is 3 and buf receives "123".
  int limit = std::min(buflen - 1, kLabelField);
  int n = 0;
  while (n < limit && field[n] != ' ') {
    buf[n] = field[n];
    ++n;
  }
  buf[n] = '\0';
  return n;
}
}  // namespace

float CVector::GetMaxLimit(int i1, int i2) const {
  return LimitExtreme(pData, lnElements, i1, i2, VectorGreater);
}
float CVector::GetMinLimit(int i1, int i2) const {
  return LimitExtreme(pData, lnElements, i1, i2, VectorLess);
}
float CVector::GetMaxLimitPositive(int i1, int i2, bool* failed) const {
  return LimitPositiveExtreme(pData, lnElements, i1, i2, failed, VectorGreater);
}
float CVector::GetMinLimitPositive(int i1, int i2, bool* failed) const {
  return LimitPositiveExtreme(pData, lnElements, i1, i2, failed, VectorLess);
}

int CVector::WriteInString(unsigned i, char* buf, int buflen, float factor) const {
  if (!pData || i >= lnElements || !buf || buflen < 1) return 0;
  float v = factor * pData[i];
  return CopyLabel(v, buf, buflen);
}

int CVector::WriteInStringpow10(unsigned i, char* buf, int buflen, float factor) const {
  if (!pData || i >= lnElements || !buf || buflen < 1) return 0;
  // With factor 1, an element of 2 gives the label "100" and an element of -3 gives "0.001".
  float v = float(std::pow(10.0, double(factor * pData[i])));
  return CopyLabel(v, buf, buflen);
}

// No caller in the program: one of the vector's operations.
void CVector::DisplayContents() const {
  ErrorMessage("Display vector contents not implemented", 0);
}
