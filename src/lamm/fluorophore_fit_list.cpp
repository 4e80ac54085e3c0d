// The numbers of the fluorophore set that the optimiser varies: per fluorophore the rate
// constant, the steady-state level and the fitted recovery levels (wavelength 1 listed, a value
// applied at every wavelength), then the fitted instrument terms of the set; and the fit flags of
// every number that may be varied, which the floating-flag store saves and restores.
#include <algorithm>

#include "lamm/fluorophores.h"
#include "numeric/messages.h"

// Straightening first clears the flags of levels that are derived or unused, so the count covers
// independent numbers. When a switching fluorophore has three resets, all flagged, and a shared
// range of 1..3, the flags of 2 and 3 are cleared; with the rate and the steady state fitted too,
// the count is 3.
int CFluorophore::CountAdjustableParameters() {
  StraightenOutRecoveryLevels();
  int n = 0;
  if (bFitRateConstants) ++n;
  if (bFitSteadyStateLevels) ++n;
  if (bSwitching)
    for (int j = 1; j <= nResetTimes; ++j) n += pbFitRecoveryLevels[static_cast<size_t>(j)];
  return n;
}

int CFluorophore::CreateListOfAdjustableParameters(int capacity, float* list) {
  const int n = CountAdjustableParameters();
  if (!list) return n;
  // The bound is the room for all wavelengths although one is listed: 3 resets at 2 wavelengths
  // ask for a capacity of (3 + 2) * 2 = 10, while at most 5 numbers are written. Writing starts at
  // list[1], so an array of full capacity has one element more.
  if ((nResetTimes + 2) * nWavelengths > capacity) {
    ErrorMessage("too few parameters in CFluorophore::CreateListOfAdjustableParameters", 0);
    return 0;
  }
  int k = 0;
  if (bFitRateConstants) list[++k] = pRateConstantsOn[1];
  if (bFitSteadyStateLevels) list[++k] = pInfTimeSteadyStateOn[1];
  if (bSwitching)
    for (int j = 1; j <= nResetTimes; ++j)
      if (pbFitRecoveryLevels[static_cast<size_t>(j)])
        list[++k] = ppRecoveryLevels[1][static_cast<size_t>(j)];
  return k;
}

// Reads the numbers in the order in which CreateListOfAdjustableParameters writes them, so a
// change to one order needs the same change in the other. A refused list leaves the levels alone
// except for the straightening that the count does.
bool CFluorophore::ApplyListOfAdjustableParameters(const float* list, int n) {
  if (!list || n != CountAdjustableParameters()) {
    ErrorMessage("wrong number of parameters in CFluorophore::ApplyListOfAdjustableParameters", 0);
    return false;
  }
  int k = 0;
  // k is captured by reference, so it has to be advanced before each call; the fill starts past
  // the unused element 0.
  auto all = [&](std::vector<float>& v) {
    std::fill(v.begin() + 1, v.begin() + 1 + nWavelengths, list[k]);
  };
  if (bFitRateConstants) {
    ++k;
    all(pRateConstantsOn);
  }
  if (bFitSteadyStateLevels) {
    ++k;
    all(pInfTimeSteadyStateOn);
  }
  if (bSwitching && nResetTimes > 0) {
    for (int j = 1; j <= nResetTimes; ++j) {
      if (!pbFitRecoveryLevels[static_cast<size_t>(j)]) continue;
      ++k;
      for (int w = 1; w <= nWavelengths; ++w)
        ppRecoveryLevels[static_cast<size_t>(w)][static_cast<size_t>(j)] = list[k];
    }
    // Levels in a shared range follow from those just written and would otherwise keep their old
    // values: with an exponential range 1..3 and a new level 1 of 0.8, levels 2 and 3 become 0.64
    // and 0.512.
    StraightenOutRecoveryLevels();
  }
  return true;
}

int CAllFluorophores::CountAdjustableParameters() {
  int n = 0;
  for (int i = 1; i <= nFLO; ++i)
    if (IsActive[static_cast<size_t>(i)])
      n += pFLO[static_cast<size_t>(i)].CountAdjustableParameters();
  return n + bFitLaserPowerTimeDrift + bFitRadialSigMagDrift + bFitLaserConeDiameter;
}

const float* CAllFluorophores::MakeListOfAdjustableParameters(int* n) {
  const int wavelengths = nFLO > 0 ? pFLO[1].nWavelengths : 1;
  const size_t need = static_cast<size_t>((nresettimes + 2) * nFLO * wavelengths + 4);
  if (adjustableList_.size() < need + 1) adjustableList_.assign(need + 2, 0.0f);
  int k = 0;
  std::vector<float> scratch;
  for (int i = 1; i <= nFLO; ++i) {
    if (!IsActive[static_cast<size_t>(i)]) continue;
    CFluorophore& f = pFLO[static_cast<size_t>(i)];
    // The scratch list holds every number a fluorophore may list, whatever its own counts.
    const int capacity =
        std::max((nresettimes + 2) * wavelengths, (f.nResetTimes + 2) * f.nWavelengths);
    scratch.assign(static_cast<size_t>(capacity) + 1, 0.0f);
    const int m = f.CreateListOfAdjustableParameters(capacity, scratch.data());
    // Leaves room for this fluorophore's m numbers and for the three instrument terms after them,
    // since its own counts may exceed the estimate made from fluorophore 1.
    if (adjustableList_.size() < static_cast<size_t>(k + m + 4))
      adjustableList_.resize(static_cast<size_t>(k + m + 4), 0.0f);
    for (int j = 1; j <= m; ++j)
      adjustableList_[static_cast<size_t>(++k)] = scratch[static_cast<size_t>(j)];
  }
  if (bFitLaserPowerTimeDrift) adjustableList_[static_cast<size_t>(++k)] = LaserPowerTimeDrift;
  if (bFitRadialSigMagDrift) adjustableList_[static_cast<size_t>(++k)] = RadialSigMagDrift;
  if (bFitLaserConeDiameter) adjustableList_[static_cast<size_t>(++k)] = LaserConeDiameter;
  if (n) *n = k;
  return adjustableList_.data();
}

bool CAllFluorophores::ApplyListOfAdjustableParameters(const float* list, int n) {
  if (!list || n != CountAdjustableParameters()) {
    ErrorMessage("wrong number of parameters in CAllFluorophores::ApplyListOfAdjustableParameters",
                 0);
    return false;
  }
  int k = 0;
  bool ok = true;
  for (int i = 1; i <= nFLO; ++i) {
    if (!IsActive[static_cast<size_t>(i)]) continue;
    CFluorophore& f = pFLO[static_cast<size_t>(i)];
    const int m = f.CountAdjustableParameters();
    // list + k makes the fluorophore's element 1 the set's list[k + 1]. The call stands left of &&
    // so that one failure does not keep the later fluorophores from taking their numbers.
    ok = f.ApplyListOfAdjustableParameters(list + k, m) && ok;
    k += m;
  }
  if (bFitLaserPowerTimeDrift) LaserPowerTimeDrift = list[++k];
  if (bFitRadialSigMagDrift) RadialSigMagDrift = list[++k];
  if (bFitLaserConeDiameter) LaserConeDiameter = list[++k];
  return ok;
}

// Unlike CountAdjustableParameters, the result does not depend on which numbers are fitted. Two
// active fluorophores, one of them switching with 3 resets, give 2 + 3 + 2 + 3 = 10.
int CAllFluorophores::CountPotentialVariables() {
  int k = 0;
  for (int i = 1; i <= nFLO; ++i) {
    if (!IsActive[static_cast<size_t>(i)]) continue;
    CFluorophore& f = pFLO[static_cast<size_t>(i)];
    k += 2;
    if (f.bSwitching && f.nResetTimes > 0) {
      f.StraightenOutRecoveryLevels();
      k += f.nResetTimes;
    }
  }
  return k + 3;
}

const int* CAllFluorophores::CreateListOfPotentialVariables(int* n) {
  // The count has to come before the flags are read: it straightens the switching fluorophores, so
  // derived levels are listed as 0.
  const int count = CountPotentialVariables();
  potentialList_.assign(static_cast<size_t>(count) + 1, 0);
  int k = 0;
  auto mark = [&](bool fitted) { potentialList_[static_cast<size_t>(++k)] = fitted ? 1 : 0; };
  for (int i = 1; i <= nFLO; ++i) {
    if (!IsActive[static_cast<size_t>(i)]) continue;
    const CFluorophore& f = pFLO[static_cast<size_t>(i)];
    mark(f.bFitRateConstants);
    mark(f.bFitSteadyStateLevels);
    if (f.bSwitching && f.nResetTimes > 0)
      for (int j = 1; j <= f.nResetTimes; ++j)
        mark(f.pbFitRecoveryLevels[static_cast<size_t>(j)]);
  }
  mark(bFitLaserPowerTimeDrift);
  mark(bFitRadialSigMagDrift);
  mark(bFitLaserConeDiameter);
  if (n) *n = k;
  return potentialList_.data();
}

bool CAllFluorophores::ApplyListOfVariation(const int* flags, int n) {
  if (!flags || n != CountPotentialVariables()) {
    ErrorMessage("wrong number of parameters in CAllFluorophores::ApplyListOfVariation", 0);
    return false;
  }
  int k = 0;
  auto next = [&] { return flags[++k] != 0; };
  for (int i = 1; i <= nFLO; ++i) {
    if (!IsActive[static_cast<size_t>(i)]) continue;
    CFluorophore& f = pFLO[static_cast<size_t>(i)];
    f.bFitRateConstants = next();
    f.bFitSteadyStateLevels = next();
    if (f.bSwitching && f.nResetTimes > 0)
      for (int j = 1; j <= f.nResetTimes; ++j)
        f.pbFitRecoveryLevels[static_cast<size_t>(j)] = next();
    // The incoming flags may mark a derived level, which cannot be varied on its own. This clears
    // such marks, so a list created afterwards can differ from the one applied.
    f.StraightenOutRecoveryLevels();
  }
  bFitLaserPowerTimeDrift = next();
  bFitRadialSigMagDrift = next();
  bFitLaserConeDiameter = next();
  return true;
}
