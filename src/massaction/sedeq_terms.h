// An equilibrium profile as a short sum of exponential terms, evaluated at r²:
// Σ_t amplitude_t·Π_j E_j^ν_tj with E_j = exp(Mb_j·σ·(r² − r_ref²)), one base j per component.
// A complex's buoyant mass is the stoichiometric sum of its components', so its exponential is
// the product of integer powers of the components' exponentials (equal to the direct exponential
// up to double rounding); the radius loop forms one exponential per base and multiplies. Terms
// of equal stoichiometry share one amplitude. Fixed capacity, no allocation.
#pragma once
#include <array>
#include <cmath>

class SedEqTerms {
 public:
  static constexpr int kMaxBases = 4;
  static constexpr int kMaxTerms = 16;
  // Largest power formed by multiplication; larger or fractional multiples get a base of their
  // own.
  static constexpr int kMaxPower = 8;
  using Stoichiometry = std::array<int, kMaxBases>;

  SedEqTerms(double eqsigma, double rref) : eqsigma_(eqsigma), rref_(rref) {}

  // Adds a base of buoyant mass buoyM (g/mol); returns its index, −1 when all are taken.
  int AddBase(double buoyM) {
    if (nbases_ == kMaxBases) return -1;
    exponent_[nbases_] = buoyM * eqsigma_;
    buoyM_[nbases_] = buoyM;
    maxPower_[nbases_] = 0;
    return nbases_++;
  }

  // Adds amplitude·Π_j E_j^ν_j (0 ≤ ν_j ≤ kMaxPower); false when the terms are full.
  bool Add(double amplitude, const Stoichiometry& nu) {
    for (int t = 0; t < nterms_; ++t) {
      if (nu_[t] == nu) {
        amplitude_[t] += amplitude;
        return true;
      }
    }
    if (nterms_ == kMaxTerms) return false;
    for (int j = 0; j < nbases_; ++j)
      if (nu[j] > maxPower_[j]) maxPower_[j] = nu[j];
    nu_[nterms_] = nu;
    amplitude_[nterms_++] = amplitude;
    return true;
  }

  // Adds amplitude·exp(q·Mb_base·σ·(r² − r_ref²)): a power of the base when q is a whole number
  // up to kMaxPower, otherwise on a base of its own.
  bool AddMultiple(double amplitude, int base, double q) {
    Stoichiometry nu{};
    if (q >= 0.0 && q <= kMaxPower && q == std::floor(q)) {
      nu[base] = static_cast<int>(q);
    } else {
      const int own = AddBase(q * buoyM_[base]);
      if (own < 0) return false;
      nu[own] = 1;
    }
    return Add(amplitude, nu);
  }

  // The profile at r² (cm²).
  double operator()(double rsq) const {
    const double d = rsq - rref_;
    std::array<std::array<double, kMaxPower + 1>, kMaxBases> pw;
    for (int j = 0; j < nbases_; ++j) {
      const double e = std::exp(exponent_[j] * d);
      pw[j][0] = 1.0;
      for (int p = 1; p <= maxPower_[j]; ++p) pw[j][p] = pw[j][p - 1] * e;
    }
    double sum = 0.0;
    for (int t = 0; t < nterms_; ++t) {
      double v = amplitude_[t];
      for (int j = 0; j < nbases_; ++j) v *= pw[j][nu_[t][j]];
      sum += v;
    }
    return sum;
  }

  int bases() const { return nbases_; }
  int terms() const { return nterms_; }

 private:
  double eqsigma_, rref_;
  int nbases_ = 0, nterms_ = 0;
  std::array<double, kMaxBases> exponent_{}, buoyM_{};
  std::array<int, kMaxBases> maxPower_{};
  std::array<Stoichiometry, kMaxTerms> nu_{};
  std::array<double, kMaxTerms> amplitude_{};
};
