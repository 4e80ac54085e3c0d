// Quicksort with median-of-three partitioning, straight insertion for subarrays of at most
// M = 7 elements and an explicit stack of deferred subarrays (the smaller part is processed at
// once), after Press et al., Numerical Recipes.
#include "numeric/sort.h"

#include <utility>

#include "numeric/messages.h"
#include "numeric/nrutil.h"

namespace {
constexpr long M = 7;
// Each deferred subarray takes two entries, its bounds, so 25 can wait at once.
constexpr long NSTACK = 50;

}  // namespace

// Sorts arr[1..n] ascending and repeats every move in brr, so pairs stay together. An n of 0 or 1
// falls straight through the insertion branch. Equal keys may change their relative order, because
// the partition scans stop on them and swap.
void sort2(unsigned long n, float arr[], float brr[]) {
  long l = 1, ir = long(n), jstack = 0;
  int* istack = ivector(1, NSTACK);
  for (;;) {
    if (ir - l < M) {
      for (long j = l + 1; j <= ir; ++j) {
        float a = arr[j], b = brr[j];
        long i;
        for (i = j - 1; i >= l; --i) {
          if (arr[i] <= a) break;
          arr[i + 1] = arr[i];
          brr[i + 1] = brr[i];
        }
        arr[i + 1] = a;
        brr[i + 1] = b;
      }
      if (jstack == 0) break;
      ir = istack[jstack];
      l = istack[jstack - 1];
      jstack -= 2;
    } else {
      long k = (l + ir) >> 1;
      std::swap(arr[k], arr[l + 1]);
      std::swap(brr[k], brr[l + 1]);
      // These exchanges leave arr[l] <= arr[l + 1] <= arr[ir], with the median at l + 1 as pivot.
      // The scans therefore need no bounds test: the upward one stops at ir at the latest, the
      // downward one at l + 1.
      if (arr[l] > arr[ir]) {
        std::swap(arr[l], arr[ir]);
        std::swap(brr[l], brr[ir]);
      }
      if (arr[l + 1] > arr[ir]) {
        std::swap(arr[l + 1], arr[ir]);
        std::swap(brr[l + 1], brr[ir]);
      }
      if (arr[l] > arr[l + 1]) {
        std::swap(arr[l], arr[l + 1]);
        std::swap(brr[l], brr[l + 1]);
      }
      long i = l + 1, j = ir;
      float a = arr[l + 1], b = brr[l + 1];
      for (;;) {
        do ++i; while (arr[i] < a);
        do --j; while (arr[j] > a);
        if (j < i) break;
        std::swap(arr[i], arr[j]);
        std::swap(brr[i], brr[j]);
      }
      // The scans have crossed, so arr[j] is no larger than the pivot; exchanging the two puts the
      // pivot in its final place, j.
      arr[l + 1] = arr[j];
      arr[j] = a;
      brr[l + 1] = brr[j];
      brr[j] = b;
      jstack += 2;
      if (jstack > NSTACK) {
        // Cannot happen below 2^24 elements; finish correctly by insertion all the same.
        ErrorMessage("NSTACK too small in sort2.", 0);
        // The moves so far only permuted the pairs, so insertion over all of 1..n needs nothing
        // from the stack.
        l = 1;
        ir = long(n);
        jstack = 0;
        for (long jj = 2; jj <= ir; ++jj) {
          float aa = arr[jj], bb = brr[jj];
          long ii;
          for (ii = jj - 1; ii >= 1 && arr[ii] > aa; --ii) {
            arr[ii + 1] = arr[ii];
            brr[ii + 1] = brr[ii];
          }
          arr[ii + 1] = aa;
          brr[ii + 1] = bb;
        }
        break;
      }
      // The right part has ir - i + 1 elements, the left j - l. With l = 1, ir = 20, j = 8, i = 9
      // these are 12 and 7, so 9..20 is deferred and 1..7 goes next. Deferring the larger part
      // keeps the stack depth logarithmic in n.
      if (ir - i + 1 >= j - l) {
        istack[jstack] = int(ir);
        istack[jstack - 1] = int(i);
        ir = j - 1;
      } else {
        istack[jstack] = int(j - 1);
        istack[jstack - 1] = int(l);
        l = i;
      }
    }
  }
  free_ivector(istack, 1, NSTACK);
}

// Works like sort2, but arr is only read: the positions in indx move instead, until arr[indx[j]]
// ascends with j. Keys 30, 10, 20 give indx 2, 3, 1.
void indexx(unsigned long n, float arr[], unsigned long indx[]) {
  long l = 1, ir = long(n), jstack = 0;
  int* istack = ivector(1, NSTACK);
  for (long j = 1; j <= ir; ++j) indx[j] = (unsigned long)j;
  for (;;) {
    if (ir - l < M) {
      for (long j = l + 1; j <= ir; ++j) {
        unsigned long indxt = indx[j];
        float a = arr[indxt];
        long i;
        for (i = j - 1; i >= l; --i) {
          if (arr[indx[i]] <= a) break;
          indx[i + 1] = indx[i];
        }
        indx[i + 1] = indxt;
      }
      if (jstack == 0) break;
      ir = istack[jstack];
      l = istack[jstack - 1];
      jstack -= 2;
    } else {
      long k = (l + ir) >> 1;
      std::swap(indx[k], indx[l + 1]);
      if (arr[indx[l]] > arr[indx[ir]]) std::swap(indx[l], indx[ir]);
      if (arr[indx[l + 1]] > arr[indx[ir]]) std::swap(indx[l + 1], indx[ir]);
      if (arr[indx[l]] > arr[indx[l + 1]]) std::swap(indx[l], indx[l + 1]);
      long i = l + 1, j = ir;
      unsigned long indxt = indx[l + 1];
      float a = arr[indxt];
      for (;;) {
        do ++i; while (arr[indx[i]] < a);
        do --j; while (arr[indx[j]] > a);
        if (j < i) break;
        std::swap(indx[i], indx[j]);
      }
      indx[l + 1] = indx[j];
      indx[j] = indxt;
      jstack += 2;
      if (jstack > NSTACK) {
        ErrorMessage("NSTACK too small in indexx.", 0);
        for (long jj = 2; jj <= long(n); ++jj) {
          unsigned long t = indx[jj];
          long ii;
          for (ii = jj - 1; ii >= 1 && arr[indx[ii]] > arr[t]; --ii) indx[ii + 1] = indx[ii];
          indx[ii + 1] = t;
        }
        break;
      }
      if (ir - i + 1 >= j - l) {
        istack[jstack] = int(ir);
        istack[jstack - 1] = int(i);
        ir = j - 1;
      } else {
        istack[jstack] = int(j - 1);
        istack[jstack - 1] = int(l);
        l = i;
      }
    }
  }
  free_ivector(istack, 1, NSTACK);
}

void sort3(unsigned long n, float ra[], float rb[], float rc[]) {
  unsigned long* iwksp = lvector(1, long(n));
  float* wksp = vector(1, long(n));
  indexx(n, ra, iwksp);
  // The order is already fixed in iwksp, so rearranging ra first does no harm. Each array is
  // copied before the gather, which would otherwise overwrite values still to be read.
  for (float* x : {ra, rb, rc}) {
    for (unsigned long j = 1; j <= n; ++j) wksp[j] = x[j];
    for (unsigned long j = 1; j <= n; ++j) x[j] = wksp[iwksp[j]];
  }
  free_vector(wksp, 1, long(n));
  free_lvector(iwksp, 1, long(n));
}

float det2(float** a) { return a[1][1] * a[2][2] - a[1][2] * a[2][1]; }

// Expands along the first row; m1, m2 and m3 are the minors for columns 1 to 3, hence the signs +,
// -, +.
float det3(float** a) {
  float m1 = a[2][2] * a[3][3] - a[2][3] * a[3][2];
  float m2 = a[2][1] * a[3][3] - a[2][3] * a[3][1];
  float m3 = a[2][1] * a[3][2] - a[2][2] * a[3][1];
  return a[1][1] * m1 - a[1][2] * m2 + a[1][3] * m3;
}
