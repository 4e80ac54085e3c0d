// The largest relative change of a step, which the adaptive step control of the Claverie and the
// concentration-dependent evolutions holds below its maximum.
#pragma once
#include <cmath>

namespace lamm_step {

// Largest |c_i - o_i| / base_i over the nodes lo..hi (new values c, old o; 1-based, o[lo - 1]
// read only when lo > 1): the node's old value where it is above t, else, for a rise above t,
// the old value of the node above or below that is; nodes without either do not count. The top
// node counts only when both values are above t (its old value the base). The largest ratio is
// kept as num / den in four trackers over alternate nodes: the comparisons multiply, the one
// division is at the end, and no node waits on the previous node's comparison.
inline double LargestRelativeChange(const double* c, const double* o, int lo, int hi, double t) {
  double n0 = 0, d0 = 1, n1 = 0, d1 = 1, n2 = 0, d2 = 1, n3 = 0, d3 = 1;
  if (c[hi] > t && o[hi] >= t) {
    n0 = std::fabs(c[hi] - o[hi]);
    d0 = o[hi];
  }
  const auto track = [c, o, t](int i, double& num, double& den) {
    const double d = c[i] - o[i];
    double base;
    if (o[i] > t) base = o[i];
    else if (d > t && o[i + 1] > t) base = o[i + 1];
    else if (d > t && i > 1 && o[i - 1] > t) base = o[i - 1];
    else return;
    const double a = std::fabs(d);
    if (a * den > num * base) {
      num = a;
      den = base;
    }
  };
  int i = hi - 1;
  for (; i - 3 >= lo; i -= 4) {
    track(i, n0, d0);
    track(i - 1, n1, d1);
    track(i - 2, n2, d2);
    track(i - 3, n3, d3);
  }
  for (; i >= lo; --i) track(i, n0, d0);
  double num = n0, den = d0;
  const double ns[3] = {n1, n2, n3}, ds[3] = {d1, d2, d3};
  for (int k = 0; k < 3; ++k) {
    if (ns[k] * den > num * ds[k]) {
      num = ns[k];
      den = ds[k];
    }
  }
  return num / den;
}

}  // namespace lamm_step
