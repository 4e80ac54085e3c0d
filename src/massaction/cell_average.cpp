/*
 * Averages a sedimentation-equilibrium exponential over a cell by reducing each geometry to a
 * dimensionless integral and scaling it by the amplitude. The switch in AvConcSedEqExponential
 * picks the method; the six-channel branch first stores its cut radius, exponent and squared
 * reference radius in the context, and the integrand functions read them back from there. Calling
 * an integrand on its own therefore gives the values of the last six-channel average on that
 * context.
 */
#include "massaction/cell_average.h"

#include <cmath>

#include "globalsolver/qromb.h"
#include "globalsolver/special_geometry.h"
#include "globalsolver/state.h"
#include "massaction/state.h"
#include "platform/services.h"

namespace {

// Mean of exp(u) for u uniformly between u1 and u2.
double MeanExponential(double u1, double u2) {
  const double hi = u1 > u2 ? u1 : u2;
  const double du = std::fabs(u2 - u1);
  if (du == 0.0) return std::exp(hi);
  // For u from 0 to 0.693 this is 2 · 0.5 / 0.693 = 1.443, the same as (2 − 1) / 0.693.
  return std::exp(hi) * (-std::expm1(-du)) / du;
}

double SixChannelAverage(MassActionContext& ctx, double amplitude, double eqsigma, double buoyM,
                         double refradius, double meniscus, double bottom) {
  const double rc = bottom - ExtLoadCutDR;
  // These three fields must be set before any qromb call, since the lambdas see them only through
  // c.
  ctx.ExtLoadOilCutR = rc;
  ctx.Iexponent = buoyM * eqsigma;
  ctx.rr0sq = refradius * refradius;
  const MassActionContext& c = ctx;
  // Splitting at rc keeps the kink in the channel width at an interval end, so Romberg
  // extrapolation works on a smooth integrand in each part. The first part can omit the width
  // because it is 1 there.
  const double integral =
      amplitude * qromb([&c](double r) { return IntegrateFunParallel(c, r); }, meniscus, rc) +
      amplitude * qromb([&c](double r) { return IntegrateFunConstrict(c, r); }, rc, bottom);
  const double volume = qromb([&c](double r) { return ExternalLoadFunseq(c, r); }, meniscus, rc) +
                        qromb([&c](double r) { return ExternalLoadFunseq(c, r); }, rc, bottom);
  return integral / volume;
}

}  // namespace

// Must list the same geometries as the switch in AvConcSedEqExponential; solvers use it to decide
// their return value.
bool CellGeometrySupported(const MassActionContext& ctx, CENTERPIECETYPE centerpiece) {
  return ctx.bMCForIsotherm || centerpiece == NOCENTERPIECE || centerpiece == DOUBLESECTOR ||
         centerpiece == SIXCHANNEL;
}

double AvConcSedEqExponential(MassActionContext& ctx, CENTERPIECETYPE centerpiece,
                              double amplitude, double eqsigma, double buoyM, double refradius,
                              double meniscus, double bottom) {
  if (ctx.bMCForIsotherm || centerpiece == NOCENTERPIECE) return amplitude;
  switch (centerpiece) {
    // With volume element r dr, r² is uniformly distributed over the sector, so the exponent is
    // too, and its two end values suffice.
    case DOUBLESECTOR: {
      const double r0sq = refradius * refradius;
      const double uBottom = buoyM * eqsigma * (bottom * bottom - r0sq);
      const double uMeniscus = buoyM * eqsigma * (meniscus * meniscus - r0sq);
      return amplitude * MeanExponential(uMeniscus, uBottom);
    }
    case SIXCHANNEL:
      return SixChannelAverage(ctx, amplitude, eqsigma, buoyM, refradius, meniscus, bottom);
    default:
      ctx.bCenterpieceRefused = true;
      // exchange returns the previous value, so later refusals skip the box while the context flag
      // is still set every time.
      if (!centerpiecewarned.exchange(true))
        platform::MessageBox("centerpiece type not implemented", "ERROR", platform::Buttons::Ok);
      return amplitude;
  }
}

double AvConcSedEqExponential(CENTERPIECETYPE centerpiece, double amplitude, double eqsigma,
                              double buoyM, double refradius, double meniscus, double bottom) {
  MassActionContext& ctx = DefaultMassActionContext();
  const double average = AvConcSedEqExponential(ctx, centerpiece, amplitude, eqsigma, buoyM,
                                                refradius, meniscus, bottom);
  // Copied only when the six-channel integration ran, so that the program-wide width function uses
  // the same cut radius.
  if (centerpiece == SIXCHANNEL && !ctx.bMCForIsotherm) ExtLoadOilCutR = ctx.ExtLoadOilCutR;
  return average;
}

double ExternalLoadFunseq(const MassActionContext& ctx, double r) {
  if (r < ctx.ExtLoadOilCutR) return 1.0;
  return 1.0 - (ExtLoadConstriction / ExtLoadCutDR) * (r - ctx.ExtLoadOilCutR);
}

double ExternalLoadFunseq(double r) { return ExternalLoadFun(r); }

double IntegrateFunParallel(const MassActionContext& ctx, double radius) {
  return std::exp(ctx.Iexponent * (radius * radius - ctx.rr0sq));
}

double IntegrateFunConstrict(const MassActionContext& ctx, double radius) {
  return ExternalLoadFunseq(ctx, radius) * std::exp(ctx.Iexponent * (radius * radius - ctx.rr0sq));
}

double IntegrateFunParallel(double radius) {
  return IntegrateFunParallel(DefaultMassActionContext(), radius);
}

double IntegrateFunConstrict(double radius) {
  const MassActionContext& ctx = DefaultMassActionContext();
  return ExternalLoadFunseq(radius) * std::exp(ctx.Iexponent * (radius * radius - ctx.rr0sq));
}
