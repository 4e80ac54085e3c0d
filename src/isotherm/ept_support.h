// Small pieces shared by the effective-particle kernels (internal to this folder): the totals
// and critical totals of the vector forms, optional outputs, and the two boundaries of a result.
#pragma once
#include <cmath>

namespace ept_detail {

// num/den, or fallback for a zero denominator.
inline double Quotient(double num, double den, double fallback) {
  return den != 0 ? num / den : fallback;
}

// A total of the vector forms (decimal logarithm with blogconcs), and a critical total back.
inline double Total(float v, bool blogconcs) { return blogconcs ? std::pow(10.0, v) : v; }
inline float CriticalOut(double crit, bool blogconcs) {
  return static_cast<float>(blogconcs ? std::log10(crit) : crit);
}

// An output the caller may leave out (null): at one composition, or element i of an array.
template <class T>
void Put(T* p, T v) {
  if (p) *p = v;
}
template <class T, class U>
void PutAt(T* p, int i, U v) {
  if (p) p[i] = static_cast<T>(v);
}

// The two boundaries of a result r (velocities, A and B in each) to the outputs o of one
// composition, or to element i of the vector forms' arrays.
template <class Outputs, class Result>
void PutBoundaries(const Outputs& o, const Result& r) {
  *o.vslow = r.vslow;
  *o.vfast = r.vfast;
  *o.aslow = r.aslow;
  *o.afast = r.afast;
  *o.bslow = r.bslow;
  *o.bfast = r.bfast;
}
template <class Arrays, class Result>
void PutBoundariesAt(const Arrays& o, int i, const Result& r) {
  o.vslow[i] = static_cast<float>(r.vslow);
  o.vfast[i] = static_cast<float>(r.vfast);
  o.aslow[i] = static_cast<float>(r.aslow);
  o.afast[i] = static_cast<float>(r.afast);
  o.bslow[i] = static_cast<float>(r.bslow);
  o.bfast[i] = static_cast<float>(r.bfast);
}

}  // namespace ept_detail
