// Bad arguments (a window too short for the order, as at the edges of a smoothed vector) are
// reported to the caller and never end the program.
#include "numeric/savgol.h"

#include <algorithm>

#include "numeric/lu.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/sort.h"

SavgolWorkspace::SavgolWorkspace(int order) : order_(std::max(order, 0)) {
  int k = order_ + 1;
  a = matrix(1, k, 1, k);
  indx = ivector(1, k);
  b = vector(1, k);
}

SavgolWorkspace::~SavgolWorkspace() {
  int k = order_ + 1;
  free_vector(b, 1, k);
  free_ivector(indx, 1, k);
  free_matrix(a, 1, k, 1, k);
}

bool savgol(float* c, int np, int nl, int nr, int ld, int m, SavgolWorkspace& work) {
  if (np < nl + nr + 1 || nl < 0 || nr < 0 || ld < 0 || ld > m || nl + nr < m ||
      m > work.Order()) {
    ErrorMessage("bad args in savgol", 0);
    return false;
  }
  float** a = work.a;
  float* b = work.b;
  int size = m + 1;
  // Normal matrix of the polynomial fit: a[i][j] = sum over the window of k^(i + j - 2).
  for (int ipj = 0; ipj <= 2 * m; ++ipj) {
    double sum = ipj ? 0.0 : 1.0;
    for (int k = 1; k <= nr; ++k) {
      double power = 1.0;
      for (int e = 0; e < ipj; ++e) power *= k;
      sum += power;
    }
    for (int k = 1; k <= nl; ++k) {
      double power = 1.0;
      for (int e = 0; e < ipj; ++e) power *= -k;
      sum += power;
    }
    int mm = int(FMIN(float(ipj), float(2 * m - ipj)));
    for (int imj = -mm; imj <= mm; imj += 2) a[1 + (ipj + imj) / 2][1 + (ipj - imj) / 2] = float(sum);
  }
  float d;
  if (!ludcmp(a, size, work.indx, &d)) return false;
  for (int j = 1; j <= size; ++j) b[j] = 0.0f;
  b[ld + 1] = 1.0f;
  lubksb(a, size, work.indx, b);
  for (int kk = 1; kk <= np; ++kk) c[kk] = 0.0f;
  for (int k = -nl; k <= nr; ++k) {
    float sum = b[1];
    float factor = 1.0f;
    for (int mm = 1; mm <= m; ++mm) sum += b[mm + 1] * (factor *= float(k));
    c[((np - k) % np) + 1] = sum;
  }
  return true;
}

bool savgol(float* c, int np, int nl, int nr, int ld, int m) {
  SavgolWorkspace work(m);
  return savgol(c, np, nl, nr, ld, m, work);
}
