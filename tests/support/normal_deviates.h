// Standard normal deviates for synthetic noise in tests: a 64-bit linear congruential generator
// and Box-Muller, so that the noise is the same on every platform.
#pragma once
#include <cmath>
#include <cstdint>

namespace testing_support {

class NormalDeviates {
 public:
  explicit NormalDeviates(std::uint64_t seed) : state_(seed) {}
  double Next() {
    const double u1 = Uniform(), u2 = Uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  double Uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  std::uint64_t state_;
};

}  // namespace testing_support
