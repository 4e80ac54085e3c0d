// Coefficient rules of rapidly equilibrating self-association: the monomer-dimer signal ratio,
// the monomer of the monomer-trimer system, and the look-up table of the models whose mass
// action has no closed-form root (monomer-tetramer-octamer, monomer-dimer-tetramer). Pure
// functions and a value type, shared by every solver that needs them; the non-ideality factors
// differ between callers and stay with each.
#pragma once
#include <cmath>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace selfassoc {

// Dimer/monomer signal ratio x of a monomer-dimer system at total signal c (association constant
// K in inverse signal units): x = (sqrt(1 + 4Kc) - 1)/2, in a form without cancellation. Zero for
// c <= 0 (a slightly negative node value of a numerical solution carries no dimer).
inline double MonomerDimerRatio(double K, double c) {
  if (!(c > 0) || !(K > 0)) return 0;
  const double q = 4 * K * c;
  return 0.5 * q / (std::sqrt(1 + q) + 1);
}

// Weight-average s and gradient-average D of a monomer-oligomer pair whose oligomer (of n
// monomers) carries the signal ratio x (inline: evaluated at every node of every step).
inline double OligomerAverageS(double x, double sMo, double sOl) {
  return (sMo + x * sOl) / (1 + x);
}
inline double OligomerAverageD(double x, int n, double DMo, double DOl) {
  return (DMo + n * x * DOl) / (1 + n * x);
}

// Both averages of a monomer-dimer system at total signal c with one square root and one
// division: with y = sqrt(1 + 4Kc) = 1 + 2x, s = (2 sMo + (y - 1) sDi)/(1 + y) and
// D = (DMo + (y - 1) DDi)/y. The difference y - 1 is off by rounding only (absolute, not
// relative to x), which is below the rounding of s and D themselves.
struct Averages {
  double s, D;
};
inline Averages MonomerDimerAverages(double K, double c, double sMo, double sDi, double DMo,
                                     double DDi) {
  if (!(c > 0) || !(K > 0)) return {sMo, DMo};
  const double y = std::sqrt(1 + 4 * K * c), x2 = y - 1;
  const double inv = 1 / (y * (1 + y));
  return {(2 * sMo + x2 * sDi) * y * inv, (DMo + x2 * DDi) * (1 + y) * inv};
}

// The same at two totals a and b, the same values as two calls; where the processor has
// two-wide vectors both square roots take one instruction, as do both divisions.
struct AveragePair {
  Averages a, b;
};
inline AveragePair MonomerDimerAveragePair(double K, double a, double b, double sMo, double sDi,
                                           double DMo, double DDi) {
#if defined(__SSE2__)
  // 4Kc, with 0 (no dimer) for c <= 0, K <= 0 or NaN: max gives its second operand then.
  const __m128d q = _mm_max_pd(_mm_mul_pd(_mm_set1_pd(4 * K), _mm_set_pd(b, a)), _mm_setzero_pd());
  const __m128d one = _mm_set1_pd(1);
  const __m128d y = _mm_sqrt_pd(_mm_add_pd(one, q)), x2 = _mm_sub_pd(y, one);
  const __m128d y1 = _mm_add_pd(one, y);
  const __m128d inv = _mm_div_pd(one, _mm_mul_pd(y, y1));
  const __m128d s = _mm_mul_pd(
      _mm_mul_pd(_mm_add_pd(_mm_set1_pd(2 * sMo), _mm_mul_pd(x2, _mm_set1_pd(sDi))), y), inv);
  const __m128d D = _mm_mul_pd(
      _mm_mul_pd(_mm_add_pd(_mm_set1_pd(DMo), _mm_mul_pd(x2, _mm_set1_pd(DDi))), y1), inv);
  return {{_mm_cvtsd_f64(s), _mm_cvtsd_f64(D)},
          {_mm_cvtsd_f64(_mm_unpackhi_pd(s, s)), _mm_cvtsd_f64(_mm_unpackhi_pd(D, D))}};
#else
  return {MonomerDimerAverages(K, a, sMo, sDi, DMo, DDi),
          MonomerDimerAverages(K, b, sMo, sDi, DMo, DDi)};
#endif
}

}  // namespace selfassoc

// Monomer concentration c1 of a monomer-trimer system at total c: the real root of
// c1 + K c1^3 = c. Cardano's difference of cube roots is written as (c/K)/(A^2 + AB + B^2),
// which keeps full precision for small K c^2, and c1 = c for K = 0.
double CLCMONOMOTRI(double c, double K);

namespace selfassoc {

// Look-up table of s and D against the total concentration, over a geometric ladder of monomer
// concentrations: rows 1..n, row 1 at cmin, row n at cmax.
class LookUpTable {
 public:
  using Rule = std::function<double(double c1)>;
  struct Row {
    double c1;    // monomer concentration
    double ctot;  // total concentration
    double s;     // S
    double D;     // cm²/s
    bool operator==(const Row&) const = default;
  };
  struct Result {
    double s, D;
  };

  // Builds n >= 2 rows from the rules (c1 -> c_tot, s, D); false (table empty) for n < 2 or
  // cmin, cmax not 0 < cmin < cmax.
  bool Build(int n, double cmin, double cmax, const Rule& ctot, const Rule& s, const Rule& D);
  void Clear() { rows_.clear(); hint_ = 1; }
  bool Empty() const { return rows_.empty(); }
  int Rows() const { return int(rows_.size()); }
  const Row& RowAt(int i) const { return rows_[size_t(i - 1)]; }  // 1-based
  Row& RowAt(int i) { return rows_[size_t(i - 1)]; }
  double Ratio() const { return ratio_; }  // c1 of row i+1 over row i

  // s and D at total concentration c: the first row at or below row 1's total, the last row
  // above the last total, else linear in c_tot between the rows around c. The search starts
  // near the previous result (its row is kept as a hint), with the same result as a search
  // from row 1. An empty table gives zeros.
  Result Look(double c);
  int Hint() const { return hint_; }
  bool operator==(const LookUpTable&) const = default;

 private:
  std::vector<Row> rows_;
  double ratio_ = 1;
  int hint_ = 1;  // row found by the last look-up
};

}  // namespace selfassoc
