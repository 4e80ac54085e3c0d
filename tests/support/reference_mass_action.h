// Test-only reference: a general mass-action solver written independently of the speciation
// engine. Species are rows of a stoichiometry matrix with overall association constants; the
// cell-weighted balances Σ_s ν_js·N_s·c_s = T_j are solved by Newton's method on the
// logarithms of the free concentrations (the gradient of a convex potential), in long double,
// with step control by halving.
#pragma once
#include <array>
#include <vector>

namespace reference {

constexpr int kMaxComponents = 3;

struct Complex {
  std::array<int, kMaxComponents> nu{};  // copies of A, B, C
  long double K = 0;                     // overall association constant
  long double N = 1;                     // cell-average factor
};

struct Solution {
  std::array<long double, kMaxComponents> free{};  // free concentrations
  std::vector<long double> complexes;              // in the order given
  bool converged = false;
};

// totals[j] ≤ 0 removes component j (its free concentration and its complexes are 0).
Solution Solve(const std::array<long double, kMaxComponents>& totals,
               const std::array<long double, kMaxComponents>& freeFactors,
               const std::vector<Complex>& complexes);

}  // namespace reference
