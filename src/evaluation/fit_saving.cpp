// The fit of an experiment written in its type's own format: scans by the scan exports
// (experiment/fit_exports.cpp), isotherms and titrations by their writers (isotherm/, itc/).
#include "experiment/experiment.h"
#include "numeric/random.h"
#include "platform/app_window.h"
#include "platform/services.h"

namespace {
// Heats of titration fits are noised in units 1000 times those of the noise argument.
constexpr float kTitrationNoiseScale = 1000.0f;
}  // namespace

bool CExperiment::SaveFit(platform::AppWindow* pTWindow, const char* pSaveFileName, float noise) {
  auto addNoise = [&](float sd) {
    for (int i = 1; i <= NFILES; ++i)
      if (ppAFit && ppAFit[i])
        for (int j = 1; j <= NDAT[i]; ++j) ppAFit[i][j] += gausdev(sd);
  };
  switch (ExperimentType) {
    case NONE:
      return false;
    case SEDVELOCITY:
    case SEDEQUILIBRIUM:
    case MULTISEDEQ:
      if (noise > 0) addNoise(noise);
      return SaveFits(pSaveFileName, false);
    case FLUORESCENCEBIND:
      return SaveSpectroscopyIsotherm(pSaveFileName, noise);
    case ANISOTROPY:
      return SaveAnisotropyIsotherm(pSaveFileName, noise);
    case ITC:
      if (noise > 0) addNoise(kTitrationNoiseScale * noise);
      return SaveITC(pSaveFileName);
    default:
      platform::MessageBox("saving this experiment type not yet implemented", "ERROR",
                           platform::Buttons::Ok, platform::Icon::None, pTWindow);
      return false;
  }
}
