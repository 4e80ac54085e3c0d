// The local equilibrium target of each complex of a finite-rate model at one grid point: the
// concentration in equilibrium with the current concentrations of its reactants there. The
// model's constants in working units are taken once (EquilibriumTargets); the point's targets
// are then a few products (and a power for the self-associations: by multiplication for a whole
// exponent, as every model of the program has, else exp(exponent·log)).
#pragma once
#include <cmath>
#include <type_traits>
#include <vector>

#include "kinetics/reacting_system.h"

// A concentration at or below this (working units) counts as zero where its logarithm is taken.
inline constexpr double kSmallConcForLog = 1e-30;

inline double PowOrZero(double base, double exponent) {
  return base <= kSmallConcForLog ? 0.0 : std::exp(exponent * std::log(base));
}

// A power of a self-association target: base^n by multiplication when the exponent is a whole
// number from 1 to kLargestWholePower (n = whole), else PowOrZero; a base at or below
// kSmallConcForLog gives 0 either way.
inline constexpr int kLargestWholePower = 64;
struct TargetPower {
  double exponent = 1;
  int whole = 0;  // the exponent when it is a whole number in range, else 0
  explicit TargetPower(double e = 1) : exponent(e) {
    if (e >= 1 && e <= kLargestWholePower && e == std::floor(e)) whole = static_cast<int>(e);
  }
  double operator()(double base) const {
    if (!whole) return PowOrZero(base, exponent);
    if (base <= kSmallConcForLog) return 0.0;
    double result = 1, square = base;
    for (int k = whole;; square *= square) {
      if (k & 1) result *= square;
      if ((k >>= 1) == 0) break;
    }
    return result;
  }
};

class EquilibriumTargets {
 public:
  // The constants of st's model and the rows 1..4 of src (a row beyond the table's species
  // reads as 0).
  EquilibriumTargets(const ReactingSystemState& st, const SpeciesProfiles& src) {
    const double S = st.scale;
    const double* KD = st.KD;
    for (int i = 1; i <= RowsRead(st.model); ++i) {
      if (st.nSpecies >= i) {
        row_[i] = src[i];
        continue;
      }
      if (zeros_.empty()) zeros_.assign(static_cast<size_t>(st.n) + 1, 0.0);
      row_[i] = zeros_.data();
    }
    switch (st.model) {
      case ReactingModel::HetABC:
      case ReactingModel::HetABC2Site:
      case ReactingModel::HetABTrimer:
        k_[3] = KD[3] / S, k_[4] = KD[4] / S, k_[5] = KD[5] / S;
        break;
      case ReactingModel::HetABCTriple:
        k_[4] = KD[4] / S, k_[5] = KD[5] / S, k_[6] = KD[6] / (S * S);
        break;
      case ReactingModel::ConfChange: k_[2] = 1 + st.KA[2]; break;
      case ReactingModel::OneStepSelf:
        power_[0] = TargetPower(st.stoich1);
        k_[2] = st.KA[2] * std::pow(S, st.stoich1 - 1);
        break;
      case ReactingModel::TwoStepSelf: {
        const double p = st.stoich1, q = st.stoich2;
        const double Ka = st.KA[2] * std::pow(S, p - 1), Ka2 = st.KA[3] * std::pow(S, q - 1);
        k_[2] = Ka, k_[3] = Ka2 / std::pow(Ka, q / p);
        power_[0] = TargetPower(p), power_[1] = TargetPower(q / p);
        break;
      }
      default: break;
    }
  }

  // The targets of model M at point j into the complex rows of dst.
  template <ReactingModel M>
  void At(SpeciesProfiles& dst, int j) const {
    auto row = [&](int i) { return i <= RowsRead(M) ? row_[i][j] : 0.0; };
    const double a = row(1), b = row(2), c = row(3), d = row(4);
    if constexpr (M == ReactingModel::HetABC) {
      dst[3][j] = a * b / k_[3];
    } else if constexpr (M == ReactingModel::HetABC2Site) {
      dst[3][j] = a * b / k_[3];
      dst[4][j] = c * b / k_[4];
    } else if constexpr (M == ReactingModel::HetABTrimer) {
      dst[3][j] = a * b / k_[3];
      dst[4][j] = c * b / k_[4];
      dst[5][j] = d * b / k_[5];
    } else if constexpr (M == ReactingModel::HetABCTriple) {
      dst[4][j] = a * b / k_[4];
      dst[5][j] = a * c / k_[5];
      dst[6][j] = a * b * c / k_[6];
    } else if constexpr (M == ReactingModel::ConfChange) {
      dst[2][j] = (a + b) / k_[2];
    } else if constexpr (M == ReactingModel::OneStepSelf) {
      dst[2][j] = k_[2] * power_[0](a);
    } else if constexpr (M == ReactingModel::TwoStepSelf) {
      dst[2][j] = k_[2] * power_[0](a);
      dst[3][j] = k_[3] * power_[1](b);
    }
    (void)a, (void)b, (void)c, (void)d;
  }

 private:
  // The reactant rows the targets of model m read (1..).
  static constexpr int RowsRead(ReactingModel m) {
    switch (m) {
      case ReactingModel::OneStepSelf: return 1;
      case ReactingModel::HetABC:
      case ReactingModel::ConfChange:
      case ReactingModel::TwoStepSelf: return 2;
      case ReactingModel::HetABC2Site:
      case ReactingModel::HetABCTriple: return 3;
      case ReactingModel::HetABTrimer: return 4;
      default: return 0;
    }
  }
  const double* row_[5] = {};
  std::vector<double> zeros_;
  double k_[7] = {};     // constant of each complex row, working units
  TargetPower power_[2];  // exponents of the self-associations
};

// Calls f(std::integral_constant<ReactingModel, M>{}) for the model m when it has finite rates
// (targets and relaxation); false for the other models.
template <class F>
bool WithFiniteRateModel(ReactingModel m, F&& f) {
  using M = ReactingModel;
  switch (m) {
    case M::HetABC: f(std::integral_constant<M, M::HetABC>{}); return true;
    case M::HetABC2Site: f(std::integral_constant<M, M::HetABC2Site>{}); return true;
    case M::HetABTrimer: f(std::integral_constant<M, M::HetABTrimer>{}); return true;
    case M::HetABCTriple: f(std::integral_constant<M, M::HetABCTriple>{}); return true;
    case M::ConfChange: f(std::integral_constant<M, M::ConfChange>{}); return true;
    case M::OneStepSelf: f(std::integral_constant<M, M::OneStepSelf>{}); return true;
    case M::TwoStepSelf: f(std::integral_constant<M, M::TwoStepSelf>{}); return true;
    default: return false;
  }
}
