// Reaction-boundary kernels by effective particle theory: the dispatchers of ept_abc.h and
// ept_multisite.h give the boundaries' velocities and their amounts of A and B, which the
// signal weights turn into amplitudes.
#include "isotherm/ept_abc.h"
#include "isotherm/ept_multisite.h"
#include "isotherm/reaction_boundary_kernels.h"

namespace {

// All amounts start at zero, so an output that a dispatcher leaves unwritten counts as no material
// instead of an indeterminate value.
struct ParticleBoundaries {
  bool swap = false;
  double vslow = 0, vfast = 0, aslow = 0, afast = 0, bslow = 0, bfast = 0;
};

// Each amplitude is the signal of both components in that boundary: weights of 2 for A and 1 for B
// with afast = 1 and bfast = 2 give 4. The outputs are written whatever ok says, and ok is passed
// through unchanged.
bool Report(const ParticleBoundaries& b, bool ok, double extincA, double extincB, double* swslow,
            double* swfast, double* ampslow, double* ampfast) {
  *swslow = b.vslow;
  *swfast = b.vfast;
  *ampslow = extincA * b.aslow + extincB * b.bslow;
  *ampfast = extincA * b.afast + extincB * b.bfast;
  return ok;
}

// The six boundary outputs into b.
EPTOutputs BoundaryOutputs(ParticleBoundaries& b) {
  // The result points into the caller's b, which must therefore outlive the dispatcher call.
  return {.vslow = &b.vslow, .vfast = &b.vfast, .aslow = &b.aslow, .afast = &b.afast,
          .bslow = &b.bslow, .bfast = &b.bfast};
}

}  // namespace

bool CalculatePP_ABC(double velA, double velB, double velC, double Ka, double extincA,
                     double extincB, double matot, double mbtot, double* swslow, double* swfast,
                     double* ampslow, double* ampfast) {
  ParticleBoundaries b;
  // velC is the velocity of the AB complex, not of a third component. Fields not named here keep
  // the defaults of EPTSystem.
  const EPTSystem sys{.vA = velA, .vB = velB, .vAB = velC, .K = Ka};
  // The dispatcher has to finish filling b before Report reads it, hence the separate statement.
  const bool ok = EPT_ABC(&b.swap, sys, matot, mbtot, BoundaryOutputs(b));
  return Report(b, ok, extincA, extincB, swslow, swfast, ampslow, ampfast);
}

bool CalculatePP_ABC2Site(double velA, double velB, double velC, double velABB, double Ka,
                          double K2seq, double extincA, double extincB, double matot, double mbtot,
                          double* swslow, double* swfast, double* ampslow, double* ampfast) {
  ParticleBoundaries b;
  // K2seq goes in as the constant for adding the second B to AB, not as the overall constant of
  // ABB.
  const EPTSystem sys{.vA = velA, .vB = velB, .vAB = velC, .vABB = velABB, .K = Ka,
                      .K2seq = K2seq};
  const bool ok = EPT_ABC2Site(&b.swap, sys, matot, mbtot, BoundaryOutputs(b));
  return Report(b, ok, extincA, extincB, swslow, swfast, ampslow, ampfast);
}

bool CalculatePP_ABTrimer(double velA, double velB, double velC, double velABB, double velABBB,
                          double Ka, double K2seq, double K3seq, double extincA, double extincB,
                          double matot, double mbtot, double* swslow, double* swfast,
                          double* ampslow, double* ampfast) {
  ParticleBoundaries b;
  // Three sequential constants pair with the three complexes, so [ABBB] follows from the product
  // Ka·K2seq·K3seq.
  const EPTSystem sys{.vA = velA, .vB = velB, .vAB = velC, .vABB = velABB, .vABBB = velABBB,
                      .K = Ka, .K2seq = K2seq, .K3seq = K3seq};
  const bool ok = EPT_ABTrimer(&b.swap, sys, matot, mbtot, BoundaryOutputs(b));
  return Report(b, ok, extincA, extincB, swslow, swfast, ampslow, ampfast);
}
