// Relative species signals of the concentration volume: per cube point the share of the optical
// signal carried by each species of the triple-complex model (A binds B and C: AB, AC, ABC) or
// of the competition model (B and C compete for A: AB, AC), with the total signal first; for
// titrations the heat held in the complexes, less the heat of a pre-formed complex diluted from
// the syringe, with each complex's share. Plain mass action, points in blocks on workers.
// A total optical signal of 0 gives shares of 0; fluorescence and anisotropy
// templates take the optical rule (extinction-weighted shares); the syringe concentration
// equals the point's A when the two agree as floats (the precision they are stored in), not
// only when a double computed from a float logarithm matches bit for bit.
#include <algorithm>
#include <cmath>

#include "experiment/experiment.h"
#include "explorer/plane_blocks.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "massaction/abc.h"
#include "massaction/context.h"
#include "massaction/state.h"
#include "massaction/ternary_abc.h"
#include "model/state.h"

namespace {

bool VolumeSignalsQualify(const CExperiment* x) {
  if (!x) return false;
  const int et = x->ExperimentType, dt = x->DataType;
  return (et == ISOTHERM && (dt == SWISOTHERMDATA || dt == MWISOTHERMDATA)) ||
         et == FLUORESCENCEBIND || et == ANISOTROPY || et == ITC;
}

bool VolumeTemplateRefused(const CExperiment* t) {
  if (!t) return false;
  const int et = t->ExperimentType, dt = t->DataType;
  return (dt == SURFCOMPISOTHERM && et == SPRSOLCOMP) || dt == SWCOMPLEXISOTHERM ||
         dt == SIGFRACTCOMPLEXISOTHERM || dt == GILBERTSWFASTISO || dt == GILBERTPOPISO;
}

bool AnyThreeComponentFlag() {
  return bHetABCTriple || bHetABBCTriple || bHetABBCCTriple || bHetABC_comp ||
         bHetABC2Site_comp || bHetABC2Site_comp2 || bHetABC2Site_compMACRO;
}

const char* const kTripleOpticalRows[] = {"total signal",
                                          "(signal A)/(signal tot)",
                                          "(signal B)/(signal tot)",
                                          "(signal C)/(signal tot)",
                                          "(signal AB)/(signal tot)",
                                          "(signal AC)/(signal tot)",
                                          "(signal ABC)/(signal tot)"};
const char* const kTripleHeatRows[] = {"total dQ/dX", "dQ/dX(AB) fraction", "dQ/dX(AC) fraction",
                                       "dQ/dX(ABC) fraction"};

// The complex of a pre-mixed syringe: A at S with a partner at ratio × S, constant K (1/M).
double SyringeComplex(MassActionContext& ctx, double S, double ratio, double K) {
  double a = 0, b = 0, ab = 0, na, nb, nab;
  MassConservationABC(ctx, {.ctota = S, .ctotb = ratio * S, .Ka = K},
                      {.ca = &a, .cb = &b, .cab = &ab, .na = &na, .nb = &nb, .nc = &nab});
  return ab;
}

}  // namespace

int CXConcVolumeIsotherm::SpeciesRelativeSignals3d(CExperiment* xp, long nvals, const float* cA,
                                                   const float* cB, const float* cC,
                                                   bool logunits) {
  const bool massMode = bPiggyBackSpeciesSignalsToMass;
  const int n = int(nvals);
  std::vector<double> totA, totB, totC;
  if (!massMode) {
    if (!IsThreeComponentInteractingSystem() || VolumeTemplateRefused(pIsoTemplateXP) ||
        !VolumeSignalsQualify(xp) || n < 1 || !cA || !cB || !cC) {
      FreeRelativeSignals();
      return 0;
    }
    const int keep = nISOPSpeciesSignalNumber;
    FreeRelativeSignals();
    nISOPSpeciesSignalNumber = keep;
    nNumberRelativeSignals = 0;
    nidatRelativeSignals = n;
    auto total = [logunits](float v) {
      return logunits ? (v == volume_math::kLogZero ? 0.0 : std::pow(10.0, double(v))) : double(v);
    };
    totA.assign(size_t(n) + 1, 0.0);
    totB = totC = totA;
    for (int i = 1; i <= n; ++i) {
      totA[size_t(i)] = total(cA[i]);
      totB[size_t(i)] = total(cB[i]);
      totC[size_t(i)] = total(cC[i]);
    }
  }
  MassActionContext& ctx = DefaultMassActionContext();
  ctx.bMCForIsotherm = true;
  ctx.bMCABBExtControl = ctx.bMCTernABCExtControl = false;

  const bool triple = bHetABCTriple, competition = !triple && bHetABC_comp;
  if (AnyThreeComponentFlag() && (triple || competition)) {
    if (massMode) {
      largestcomplexmass =
          triple ? AssocMassA + AssocMassB + AssocMassC
                 : std::max(AssocMassA + AssocMassB, AssocMassA + AssocMassC);
    } else {
      const bool titration = xp->ExperimentType == ITC;
      const int rows = titration ? (triple ? 4 : 3) : (triple ? 7 : 6);
      AllocateRelativeSignals(rows, n);
      nNumberRelativeSignals = rows;
      for (int r = 1; r <= rows; ++r)
        RelativeSignalNames[size_t(r)] = titration ? kTripleHeatRows[r - 1] : kTripleOpticalRows[r - 1];
      const double KAB = std::pow(10.0, double(logHetKa)), KAC = std::pow(10.0, double(logHetKAC));
      const double KABC = std::pow(10.0, double(logHetKa) + logHetKAC + logHetABCcoop);
      const double L = xp->Pathlength, eA = xp->xExtinctionCoeffA, eB = xp->xExtinctionCoeffB,
                   eC = xp->xExtinctionCoeffC;
      const double Hab = HetEnthalpyAB, Hac = HetEnthalpyAC,
                   Habc = double(HetEnthalpyAB) + HetEnthalpyAC + HetEnthalpyddABC;
      const int type = SimITCtype;
      const double S = SimITCsyringconc;
      auto points = [&](int, int first, int last, MassActionContext& context) {
        for (int i = first; i <= last; ++i) {
          const double A0 = totA[size_t(i)], B0 = totB[size_t(i)], C0 = totC[size_t(i)];
          double x[6] = {}, factors[6];  // A, B, C, AB, AC, ABC
          const double totals[3] = {A0, B0, C0}, K[3] = {KAB, KAC, KABC};
          if (triple)
            MassConservationTernABC(context, {NOCENTERPIECE, totals, K}, {x, factors});
          else
            MassConservationTernABCcomp(context, {NOCENTERPIECE, totals, K}, {x, factors});
          const double a = x[0], b = x[1], c = x[2], ab = x[3], ac = x[4], abc = x[5];
          if (titration) {
            const double q[3] = {1000.0 * ab * Hab, 1000.0 * ac * Hac, 1000.0 * abc * Habc};
            double Q = q[0] + q[1] + (triple ? q[2] : 0.0);
            if ((type == 8 || type == 13) && A0 > 0 && B0 > 0) {
              const double ratio = type == 8 ? C0 / A0 : B0 / A0;
              const double s = SyringeComplex(context, S, ratio, type == 8 ? KAC : KAB);
              const double term = (type == 8 ? Hac : Hab) * s;
              // Equal at the precision of the stored values (the syringe setting and the
              // totals are floats), so that one value typed twice is not a tiny difference.
              Q -= float(S) != float(A0) ? A0 / (S - A0) * term : term;
            }
            ppRelativeSignalMat[1][i] = float(Q);
            for (int r = 2; r <= rows; ++r)
              ppRelativeSignalMat[r][i] = Q != 0 ? float(q[r - 2] / Q) : 0.0f;
          } else {
            const double T = L * (A0 * eA + B0 * eB + C0 * eC);
            const double sig[6] = {a * L * eA,         b * L * eB,         c * L * eC,
                                   ab * L * (eA + eB), ac * L * (eA + eC), abc * L * (eA + eB + eC)};
            ppRelativeSignalMat[1][i] = float(T);
            for (int r = 2; r <= rows; ++r)
              ppRelativeSignalMat[r][i] = T != 0 ? float(sig[r - 2] / T) : 0.0f;
          }
        }
      };
      plane_blocks::RunInBlocks(n, plane_blocks::BlockCount(n), points);
    }
  }
  ctx.bMCForIsotherm = false;
  return nNumberRelativeSignals;
}
