// Isotherm writers: data set 1 of a spectroscopy or anisotropy experiment as a plain isotherm
// file, the loading concentrations in µM and the fit (plus optional Gaussian noise) as value.
// The spectroscopy writer takes the fit on the untransformed signal scale, evaluating the model
// once for that and once more to restore the form in which data and fit are shown.
#include <cstdio>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "isotherm/spectroscopy_isotherms.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/random.h"
#include "platform/files.h"

namespace {

using G = GlobalModelState;

constexpr double kMolarToMicromolar = 1e6;

// The spectroscopy calculator per number of isotherm components and model; its seven model
// flags are also the models for which both writers work.
struct SpectroscopyCalculator {
  int ncomp;
  bool G::*flag;
  void (*calculate)(CExperiment*);
};

const SpectroscopyCalculator kCalculators[] = {
    {2, &G::bHetABC, FluoroSSBindCalcABC},
    {2, &G::bHetABC2Site, FluoroSSBindCalcABC2Site},
    {2, &G::bHetABC2Site_indep, FluoroSSBindCalcABC2Site_indep},
    {3, &G::bHetABC_comp, FluoroSSBindCalcABC_comp},
    {3, &G::bHetABC2Site_comp, FluoroSSBindCalcABC2Site_comp},
    {3, &G::bHetABC2Site_compMACRO, FluoroSSBindCalcABC2Site_compMACRO},
    {3, &G::bHetABC2Site_comp2, FluoroSSBindCalcABC2Site_comp2},
};

bool WritableModel() {
  const G& g = TheGlobalModelState();
  for (const SpectroscopyCalculator& c : kCalculators)
    if (g.*c.flag) return true;
  return false;
}

// Evaluates the spectroscopy model of the experiment; false when no calculator fits.
bool RecalculateSpectroscopy(CExperiment* x) {
  const G& g = TheGlobalModelState();
  for (const SpectroscopyCalculator& c : kCalculators) {
    if (c.ncomp == x->PCIsoNComp && g.*c.flag) {
      c.calculate(x);
      return true;
    }
  }
  return false;
}

bool HasDataSet1(const CExperiment* x) {
  return x->NFILES >= 1 && x->NDAT && x->NDAT[1] >= 1 && x->ppCAData && x->ppCAData[1] &&
         x->ppAFit && x->ppAFit[1];
}

// The points of data set 1 as written: concentrations (M) and fit.
struct IsothermCopy {
  std::vector<double> ca, cb, cc, fit;
};

IsothermCopy CopyDataSet1(const CExperiment* x) {
  IsothermCopy copy;
  const int n = x->NDAT[1];
  auto column = [&](float* const* table) {
    const float* row = table ? table[1] : nullptr;
    std::vector<double> v(static_cast<size_t>(n), 0.0);
    if (row)
      for (int j = 1; j <= n; ++j) v[static_cast<size_t>(j - 1)] = row[j];
    return v;
  };
  copy.ca = column(x->ppCAData);
  copy.cb = column(x->ppCBData);
  copy.cc = x->PCIsoNComp == 3 ? column(x->ppCCData) : std::vector<double>(size_t(n), 0.0);
  copy.fit = column(x->ppAFit);
  return copy;
}

bool WriteIsothermFile(const char* path, const IsothermCopy& copy, bool threeComponents,
                       float noise) {
  platform::SafeFile file;
  FILE* f = file.Open(path);
  if (f) {
    for (size_t j = 0; j < copy.fit.size(); ++j) {
      const double value = copy.fit[j] + static_cast<double>(gausdev(noise));
      const double ca = kMolarToMicromolar * copy.ca[j], cb = kMolarToMicromolar * copy.cb[j];
      if (threeComponents)
        std::fprintf(f, "%f %f %f %f\n", ca, cb, kMolarToMicromolar * copy.cc[j], value);
      else
        std::fprintf(f, "%f %f %f\n", ca, cb, value);
    }
    if (file.Commit()) return true;
  }
  ErrorMessage("\n\aAttention: could not open " + std::string(path), 0);
  return false;
}

}  // namespace

bool CExperiment::SaveSpectroscopyIsotherm(const char* path, float noise) {
  if (!path || !WritableModel() || !HasDataSet1(this)) return false;
  const bool normalized = bNormalizeSpectroscopyData, original = bDataIsOriginal;
  bool recalculated = false;
  if (normalized || !original) {
    bNormalizeSpectroscopyData = false;
    bDataIsOriginal = true;
    recalculated = RecalculateSpectroscopy(this);
    bNormalizeSpectroscopyData = normalized;
    bDataIsOriginal = original;
  }
  const IsothermCopy copy = CopyDataSet1(this);
  if (recalculated) RecalculateSpectroscopy(this);
  return WriteIsothermFile(path, copy, PCIsoNComp == 3, noise);
}

bool CExperiment::SaveAnisotropyIsotherm(const char* path, float noise) {
  if (!path || !WritableModel() || !HasDataSet1(this)) return false;
  return WriteIsothermFile(path, CopyDataSet1(this), PCIsoNComp == 3, noise);
}
