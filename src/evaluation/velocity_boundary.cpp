// The empirical velocity boundary (a boundary moving at exp(ω² s t) from the meniscus, with a
// linear midpoint slope of a Gaussian spread √(2 D t) between the two plateaus of each scan)
// and the back-diffusion test (the sedimentation-equilibrium profile of the smallest species,
// normalised to the loading, at the right fitting limit).
#include <cmath>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "globalsolver/work_storage.h"
#include "globalsolver/state.h"
#include "numeric/constants.h"
#include "numeric/hydrodynamics.h"
#include "numeric/keypoll.h"
#include "numeric/state.h"
#include "platform/app_window.h"

namespace {
constexpr double kPi = std::numbers::pi;
}  // namespace

namespace evaluation {

// Returns false before any fit is written when TI noise is on. RunVelBoundSlope takes its
// coefficients from SimSedcoeff and SimDiffcoeff, so BoundaryPreparation must have set them first.
bool EmpiricalBoundary(CExperiment& x, platform::AppWindow* window) {
  if (x.blocalFitTimeIndepNoise) {
    Refuse(x, "empirical linear boundary model incompatible with TI noise setting in xp #%d",
           window);
    return false;
  }
  x.CalculateVelBoundIndices();
  x.RunVelBoundSlope();
  return true;
}

void BoundaryPreparation(CExperiment& x) {
  firstexistcompo = 1;
  x.XPCurrentComponent = 1;
  fSimCompoConcentrations[1] = 1.0f;
  // With bFitMandS the second parameter is a mass and D follows from s and M. Otherwise it is D in
  // units of 1e-7, so 6 becomes 6e-7. s stays in Svedberg until RunVelBoundSlope scales it.
  Diffcoeff = bFitMandS ? 1e-7 * SvedbergEqS20MtoD20(pfSed[1], pfDiffCoeff[1])
                        : 1e-7 * pfDiffCoeff[1];
  Sedcoeff = pfSed[1];
  SimDiffcoeff = x.D20ToDapp(Diffcoeff);
  SimSedcoeff = x.S20ToSapp(Sedcoeff);
}

}  // namespace evaluation

void CExperiment::RunVelBoundSlope() {
  const double w = SimOmega * kRpmToRadPerSec;
  const double k = w * w * SimSedcoeff * kSvedberg;
  const double D = SimDiffcoeff;
  for (int f = 1; f <= NFILES; ++f) {
    const double t = pAllParams[f].ElapsedSeconds;
    const double rb = SimMeniscus * std::exp(k * t);
    const double solvent = VelBoundSolventPlat ? VelBoundSolventPlat[f] : 0.0;
    const double solution = VelBoundSolutionPlat ? VelBoundSolutionPlat[f] : 1.0;
    const float* r = ppRData[f];
    float* fit = ppAFit[f];
    bool sloped = false;
    if (D > 0) {
      // A key press only raises the stop flags; the loop goes on, so the remaining scans still get
      // their fit.
      if (WinKbHit()) {
        running = 0;
        BKBINTERRUPT = true;
      }
      const double spread = std::sqrt(D * t);
      const int left = pFitLeftLimInd ? pFitLeftLimInd[f] : 1;
      const int right = pFitRightLimInd ? pFitRightLimInd[f] : NDAT[f];
      // The slope is used only when four spreads fit on both sides of the midpoint inside the
      // fitting limits. With D t = 4e-4 the spread is 0.02, so rb must lie over 0.08 from each
      // limit. Otherwise the scan gets a plain step at rb.
      sloped = left >= 1 && right >= 1 && rb - 4 * spread > r[left] && rb + 4 * spread < r[right];
      if (iVelBoundVisible) iVelBoundVisible[f] = sloped ? 1 : 0;
    }
    const double h = solution - solvent;
    // This is the midpoint gradient of a Gaussian-spread step, h / (2 √(π D t)), reduced by
    // meniscus / rb. For h = 1, D t = 4e-4, meniscus 6 and rb 6.5 it is about 13, so the line
    // meets the plateaus about 0.038 from rb.
    const double slope = sloped ? (SimMeniscus / rb) * (h / 2) / std::sqrt(kPi * D * t) : 0.0;
    for (int j = 1; j <= NDAT[f]; ++j) {
      double v;
      if (sloped) {
        v = solvent + h / 2 + (r[j] - rb) * slope;
        if (v < solvent) v = solvent;
        if (v > solution) v = solution;
      } else {
        v = r[j] > rb ? solution : solvent;
      }
      fit[j] = static_cast<float>(v);
    }
  }
}

bool TestNoBackDiffusion(double testsedcoeff, double testdiffcoeff, double testbuoyM,
                         CExperiment* pCurrentExperiment) {
  // False also means that the test was not made.
  if (!bShutOffBackDiffusion || testsedcoeff <= 0) return false;
  constexpr double kGasConstantOfMass = 8.31451e7;  // erg/(mol K), the test's own value
  constexpr double kTwoR = 166289440.0;             // 2 R with R = 83144720 erg/(mol K)
  const double T = pCurrentExperiment->fAverageTemperature + 273.15;
  // A nonzero testbuoyM takes precedence and testdiffcoeff is then not read, which lets
  // GlobalReactingRun pass 0 for it.
  buoyMBackDiffusion = testbuoyM != 0
                           ? testbuoyM
                           : testsedcoeff * kSvedberg * T * kGasConstantOfMass / testdiffcoeff;
  const double w = SimOmega * kRpmToRadPerSec;
  testeqsigma = w * w / (T * kTwoR);
  const double a = buoyMBackDiffusion * testeqsigma;
  // So steep a profile passes without the exponentials; the globals assigned below keep their
  // earlier values.
  if (a > 300) return true;
  testbotsq = double(SimBottom) * SimBottom;
  testmensq = double(SimMeniscus) * SimMeniscus;
  testrref = double(SimFitRightLim) * SimFitRightLim;
  integralBackDiffusion =
      (std::exp(a * (testbotsq - testrref)) - std::exp(a * (testmensq - testrref))) / (2 * a);
  volumeBackDiffusion = (testbotsq - testmensq) / 2;
  avconcBackDiffusion = integralBackDiffusion / volumeBackDiffusion;
  // The exponent is zero at the fitting limit, so scaling the mean concentration to 1 makes volume
  // / integral the value there, in units of the loading.
  predictionatfitlim = volumeBackDiffusion / integralBackDiffusion;
  return predictionatfitlim < SettingsBackDiffusionLimit;
}
