// Gaussian deviates by the polar Box-Muller method and ran1 (Park-Miller minimal standard with
// Schrage's multiplication and a Bays-Durham shuffle), after Press et al., Numerical Recipes.
// A ran1 state word outside the generator's range (long has 64 bits) is folded into it (modulo
// 2^31 - 1) before use, so that the shuffle index stays in the table and the seed -(2^31 - 1)
// does not lock the generator at 0.
#include "numeric/random.h"

#include <cmath>
#include <ctime>
#include <utility>

#include "numeric/state.h"

namespace {

// The clock GetSeed reads when one is set (SetSeedClock).
std::function<long()>& SeedClock() {
  static std::function<long()> clock;
  return clock;
}

Ranlim32& SeededOnce(Ranlim32& generator, bool& seeded) {
  if (!seeded) {
    generator = Ranlim32(static_cast<std::uint32_t>(GetSeed()));
    seeded = true;
  }
  return generator;
}

// ran1 constants: multiplier, modulus, Schrage's quotient and remainder, table size, divisor
// that maps a state word to a table index, and the largest value returned.
constexpr long IA = 16807;
constexpr long IM = 2147483647;
constexpr double AM = 1.0 / IM;
constexpr long IQ = 127773;
constexpr long IR = 2836;
constexpr long NDIV = 1 + (IM - 1) / kRan1TableSize;
constexpr double EPS = 1.2e-7;
constexpr double RNMX = 1.0 - EPS;

// One step idum = IA x idum mod IM without overflow (Schrage).
void Ran1Step(long* idum) {
  const long k = *idum / IQ;
  *idum = IA * (*idum - k * IQ) - IR * k;
  if (*idum < 0) *idum += IM;
}

}  // namespace

long GetSeed() {
  const std::function<long()>& clock = SeedClock();
  return clock ? clock() : long(std::time(nullptr));
}

void SetSeedClock(std::function<long()> clock) { SeedClock() = std::move(clock); }

float gausdev(float sd) {
  if (gausdevPending) {
    gausdevPending = false;
    return gausdevStored * sd;
  }
  Ranlim32& ran = SeededOnce(gausdevGenerator, gausdevSeeded);
  float v1, v2, rsq;
  do {
    v1 = float(2.0 * ran.doub() - 1.0);
    v2 = float(2.0 * ran.doub() - 1.0);
    rsq = v1 * v1 + v2 * v2;
  } while (rsq >= 1.0f || rsq == 0.0f);
  const float fac = float(std::sqrt(-2.0 * std::log(double(rsq)) / rsq));
  gausdevStored = v1 * fac;
  gausdevPending = true;
  return v2 * fac * sd;
}

double dgausdev(double sd) {
  if (dgausdevPending) {
    dgausdevPending = false;
    return dgausdevStored * sd;
  }
  Ranlim32& ran = SeededOnce(dgausdevGenerator, dgausdevSeeded);
  double v1, v2, rsq;
  do {
    v1 = 2.0 * ran.doub() - 1.0;
    v2 = 2.0 * ran.doub() - 1.0;
    rsq = v1 * v1 + v2 * v2;
  } while (rsq >= 1.0 || rsq == 0.0);
  const double fac = std::sqrt(-2.0 * std::log(rsq) / rsq);
  dgausdevStored = v1 * fac;
  dgausdevPending = true;
  return v2 * fac * sd;
}

double randminmax(float min, float max) {
  Ranlim32& ran = SeededOnce(randminmaxGenerator, randminmaxSeeded);
  return min + (max - min) * ran.doub();
}

float ran1(long* idum) {
  if (*idum >= IM || *idum <= -IM) *idum %= IM;
  if (*idum <= 0 || ran1Last == 0) {
    *idum = -*idum < 1 ? 1 : -*idum;
    for (long j = kRan1TableSize + 7; j >= 0; --j) {
      Ran1Step(idum);
      if (j < kRan1TableSize) ran1Table[j] = *idum;
    }
    ran1Last = ran1Table[0];
  }
  Ran1Step(idum);
  const long j = ran1Last / NDIV;
  ran1Last = ran1Table[j];
  ran1Table[j] = *idum;
  const float temp = float(AM * ran1Last);
  return temp > RNMX ? float(RNMX) : temp;
}
