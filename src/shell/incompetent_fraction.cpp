// Adds an incompetent species (one that takes part in no reaction) to the fits of the multi-speed
// equilibrium experiments: for each scan its equilibrium gradient exp(Mb sigma (r^2 - b^2)) with
// the amplitude at the bottom that cell-averaged mass conservation gives for the fraction of the
// loading concentration. No command reaches it.
#include <cmath>

#include "experiment/experiment.h"
#include "massaction/self_association.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {
constexpr const char* kIncompCaption = "Add Incompetent Species To Data";
constexpr double kCelsiusToKelvin = 273.15;
constexpr double kDaPerKDa = 1000.0;
}  // namespace

void TXLAWindow::CmSimulateIncompFracSE() {
  if (!bXpContainEquilibrium || !bSedEqMassConservation) return;
  for (;;) {
    float mw = fIncompetentMwKDa, percent = 0;
    if (!GetFloat(this, &mw, fIncompetentMwKDa, true, "Mw (kDa)", kIncompCaption)) break;
    fIncompetentMwKDa = mw;
    if (!GetFloat(this, &percent, 0.0f, true, "fraction component 1 (percent)", kIncompCaption))
      break;
    const double fraction = percent / 100.0;
    if (fraction <= 0) break;
    for (int s = 1; s <= iMaxExp; ++s) {
      CExperiment* x = ExperimentInSlot(s);
      if (!x || !x->bIsActive || x->ExperimentType != MULTISEDEQ || !x->ppAFit || !x->ppRData ||
          !x->pAllParams)
        continue;
      const CExperiment* linked = ExperimentInSlot(LinkedSlot(iLINKCONCSA, s));
      const double c0 =
          linked && linked->pLocalConcentrations ? linked->pLocalConcentrations[1] : 0.0;
      const double mb = mw * kDaPerKDa * (1.0 - x->VBAR * x->fBufferDensity);
      const double bottom = x->Bottom;
      for (int f = 1; f <= x->NFILES; ++f) {
        const XLAPARAMETER& p = x->pAllParams[f];
        const double w = p.Omega * 2.0 * M_PI / 60.0;  // rad/s
        const double sigma = w * w / (2.0 * _GASCONSTANT_ * (p.Temperature + kCelsiusToKelvin));
        double cBottom = 0, complex = 0, na = 0, nc = 0;
        MassConservationAAn({.centerpiece = x->Centerpiece, .ctota = c0, .eqsigma = sigma,
                             .buoyMa = mb, .stoichiometrie = 1.0, .refradius = bottom,
                             .meniscus = x->Meniscus, .bottom = bottom},
                            {.ca = &cBottom, .ccomplex = &complex, .na = &na, .ncomplex = &nc});
        const double a = fraction * x->Pathlength * x->xExtinctionCoeffA *
                         x->xConcentrationFactor * cBottom;
        for (int k = 1; k <= x->NDAT[f]; ++k) {
          const double r = x->ppRData[f][k];
          x->ppAFit[f][k] += static_cast<float>(a * std::exp(mb * sigma * (r * r - bottom * bottom)));
        }
      }
      x->UpdateDataMF(false);
    }
  }
  Invalidate(true);
}
