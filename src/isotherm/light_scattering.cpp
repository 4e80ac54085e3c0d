// Light-scattering autocorrelation of one species: a single exponential decay of g(1),
// exp(-D q² t), with q = 4π n sin(θ/2)/λ, written into one of four targets.
// A header whose wavelength is not above 0 (q undefined) leaves its data set's model as it was,
// with one message per command.
#include "isotherm/light_scattering.h"

#include <cmath>

#include "distribution/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "isotherm/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/keypoll.h"
#include "numeric/state.h"

namespace {

// cm²/s to m²/s.
constexpr double kCm2ToM2 = 1e-4;

// One target of the species' curve: when it applies, its row of data set ic (null when the
// storage is not there), its points and abscissae, and whether the curve is added to what the
// row holds (the fit, summed over species by the caller) or replaces it (one curve per species
// or per distribution grid point, combined later by the amplitude and distribution algebra).
struct DLSTarget {
  bool (*applies)(const CExperiment*);
  float* (*row)(CExperiment*, int ic);
  int (*points)(const CExperiment*, int ic);
  const float* (*abscissa)(const CExperiment*, int ic);
  bool accumulates;
};

bool AlgebraicAmplitudes(const CExperiment* x) {
  return bAutoVaryConc || x->blocalFitTimeIndepNoise || x->blocalFitRINoise;
}

float* SlotRow(float*** table, int slot, int slots, int ic) {
  if (!table || slot < 1 || slot > slots || !table[slot]) return nullptr;
  return table[slot][ic];
}

int GridPoints(const CExperiment* x, int) { return x->nCommonGrid; }
const float* GridAbscissa(const CExperiment* x, int) { return x->pCommonDataGrid; }

const DLSTarget kTargets[] = {
    // The fit at the data points.
    {[](const CExperiment* x) { return !bSimForDistribution && !AlgebraicAmplitudes(x); },
     [](CExperiment* x, int ic) { return x->ppAFit ? x->ppAFit[ic] : nullptr; },
     [](const CExperiment* x, int ic) { return x->NDAT ? x->NDAT[ic] : 0; },
     [](const CExperiment* x, int ic) -> const float* {
       return x->ppRData ? x->ppRData[ic] : nullptr;
     },
     true},
    // The species' curve on the common grid.
    {[](const CExperiment*) { return !bSimForDistribution; },
     [](CExperiment* x, int ic) {
       return SlotRow(x->pppACommonLammFitData, x->XPCurrentComponent,
                      ExperimentCommonGrid::kLammComponents, ic);
     },
     GridPoints, GridAbscissa, false},
    // The grid point's curve of a continuous distribution.
    {[](const CExperiment*) { return !bMixContiDisc && !bGlobMixContiDisc; },
     [](CExperiment* x, int ic) {
       return SlotRow(x->pppAContiLammFitData, CurrentMNumber, x->ContiLammFitnmws, ic);
     },
     GridPoints, GridAbscissa, false},
    // The grid point's curve of the hybrid continuous/discrete model.
    {[](const CExperiment*) { return true; },
     [](CExperiment* x, int ic) {
       return SlotRow(x->pppAMCDLammFitData, CurrentMNumber, x->MCDLammFitnmws, ic);
     },
     GridPoints, GridAbscissa, false},
};

const DLSTarget& TargetOf(const CExperiment* x) {
  for (const DLSTarget& t : kTargets)
    if (t.applies(x)) return t;
  return kTargets[3];
}

}  // namespace

bool DLSScatteringVector(const CExperiment* pxp, int ic) {
  if (!pxp || !pxp->pAllDLSParams || ic < 1 || ic > pxp->NFILES) return false;
  const DLSPARAMETER& h = pxp->pAllDLSParams[ic];
  DLSrefindex = h.SolventRefractiveIndex;
  DLSscatangle = static_cast<float>(static_cast<long double>(h.ScatteringAngle * 2 * _PI_) *
                                    (1.0L / 360));
  DLSwavelength = h.Wavelength;
  if (!(DLSwavelength > 0)) {
    ErrorMessageOncePerCommand(kDLSBadWavelengthText);
    return false;
  }
  const float q = static_cast<float>(4 * _PI_ * DLSrefindex * std::sin(0.5 * DLSscatangle) /
                                     DLSwavelength);
  DLSscatvect = q * q;
  return true;
}

double DLSDecay(double D, float q2, double x) {
  return std::exp(-kCm2ToM2 * D * static_cast<double>(q2) * std::pow(10.0, x));
}

int DLSDataSetInOrder(const CExperiment* pxp, int f) {
  return pxp->CTIMEORDER ? pxp->CTIMEORDER[f] : f;
}

void DLSCalculate(CExperiment* pxp, float SimDLSamplitude) {
  if (!pxp) return;
  if (!pxp->bIsFieldACF) pxp->XpDLSConvertIntensityToFieldAutocorrelation();
  const DLSTarget& target = TargetOf(pxp);
  const double a = SimDLSamplitude;
  const double D = SimDiffcoeff;
  for (int f = 1; f <= pxp->NFILES; ++f) {
    const int ic = DLSDataSetInOrder(pxp, f);
    if (WinKbHit()) BKBINTERRUPT = true;
    if (!DLSScatteringVector(pxp, ic)) continue;
    float* row = target.row(pxp, ic);
    const float* x = target.abscissa(pxp, ic);
    const int n = target.points(pxp, ic);
    if (!row || !x || n < 1) continue;
    if (D > 0.0) {
      for (int i = 1; i <= n; ++i) {
        const double v = a * DLSDecay(D, DLSscatvect, x[i]);
        row[i] = static_cast<float>(target.accumulates ? row[i] + v : v);
      }
    } else if (target.accumulates) {
      row[1] = static_cast<float>(row[1] + a);
    } else {
      row[1] = static_cast<float>(a);
      for (int i = 2; i <= n; ++i) row[i] = 0;
    }
  }
}
