// The fluorophore set and its flat save list.
// A list whose counts do not describe the shape the set takes is refused before the set is resized
// (not after), and never read past its end.
#include "lamm/fluorophores.h"

#include <algorithm>
#include <cmath>

#include "numeric/messages.h"

namespace {

constexpr const char* kWrongListLength =
    "wrong number of parameters in CFluorophore::RestoreListofTotalNumberOfParametersToBeSaved";

// Values within 1e-6 of 1 read as true; anything else, 0, 2 and NaN included, reads as false.
bool ListFlag(float v) { return std::fabs(v - 1.0f) < 1e-6f; }

// A count from the list: its value truncated, when it lies in [lo, hi]; false otherwise.
bool ListCount(float v, int lo, int hi, int* count) {
  // The negated test also turns away NaN, and the range is tested before the cast because
  // converting a float outside the int range is undefined. With hi = 3, a value of 3.9 passes and
  // gives 3.
  if (!(v >= static_cast<float>(lo) && v < static_cast<float>(hi) + 1.0f)) return false;
  *count = static_cast<int>(v);
  // A float cannot hold every integer above 2^24, so the bound may be rounded for a large hi; the
  // integer is therefore tested again.
  return *count >= lo && *count <= hi;
}

// An index from the list, truncated (0 when it is no number of sensible size).
int ListIndex(float v) { return (v > -1e9f && v < 1e9f) ? static_cast<int>(v) : 0; }

// The 9 single values are the two counts, five flags and the two ends of the shared range. The
// rest is three runs over the wavelengths, the reset times with their fit flags, and the level
// table: 2 wavelengths and 3 resets give 9 + 6 + 6 + 6 = 27. The list writer, the shape check and
// the restoring code all depend on this layout.
int SavedLength(int nW, int nR) { return 9 + 3 * nW + 2 * nR + nR * nW; }

}  // namespace

// ---- CFluorophore ----

CFluorophore::CFluorophore()
    : pSpecificSignalCoeffs{0.0f, 1.0f}, pRateConstantsOn{0.0f, 0.0f},
      pInfTimeSteadyStateOn{0.0f, 1.0f} {}

void CFluorophore::ExpandWavelengths(int n) {
  if (n <= 1 || n == nWavelengths) return;
  const size_t size = static_cast<size_t>(n) + 1;
  pSpecificSignalCoeffs.resize(size, 1.0f);
  pRateConstantsOn.resize(size, 0.0f);
  pInfTimeSteadyStateOn.resize(size, 1.0f);
  // The table stays empty until reset times are loaded; LoadResetTimes then makes its rows for the
  // wavelength count of that moment.
  if (!ppRecoveryLevels.empty())
    ppRecoveryLevels.resize(size, std::vector<float>(static_cast<size_t>(nResetTimes) + 1, 1.0f));
  nWavelengths = n;
}

void CFluorophore::LoadResetTimes(int n, const float* times) {
  // A count of 0 leaves the present reset times in place, which the shape check of the save list
  // takes into account.
  if (n <= 0 || !times || nWavelengths < 1) return;
  // With an unchanged count just the times are replaced, so the recovery levels and their fit
  // flags survive.
  if (n != nResetTimes) {
    const size_t resets = static_cast<size_t>(n) + 1;
    pResetTimes.assign(resets, 0.0f);
    ppRecoveryLevels.assign(static_cast<size_t>(nWavelengths) + 1,
                            std::vector<float>(resets, 1.0f));
    pbFitRecoveryLevels.assign(resets, false);
    nResetTimes = n;
  }
  for (int j = 1; j <= n; ++j) pResetTimes[static_cast<size_t>(j)] = times[j];
}

void CFluorophore::LoadRecoveryLevels(int w, int j, float level) {
  if (w <= 0 || j <= 0) return;
  if (w > nWavelengths) {
    ErrorMessage("LoadRecoveryLevels error: wl index exceeding nWavelengths", 0);
    return;
  }
  if (j > nResetTimes) {
    ErrorMessage("LoadRecoveryLevels error: n index exceeding nResetTimes", 0);
    return;
  }
  if (!ppRecoveryLevels.empty()) ppRecoveryLevels[static_cast<size_t>(w)][static_cast<size_t>(j)] = level;
}

void CFluorophore::CopyFloTo(CFluorophore* target) const {
  if (!target) return;
  // Wavelengths come first because LoadRecoveryLevels refuses a wavelength beyond the target's
  // count.
  if (nWavelengths > 1) target->ExpandWavelengths(nWavelengths);
  for (int w = 1; w <= nWavelengths && w <= target->nWavelengths; ++w) {
    const size_t k = static_cast<size_t>(w);
    target->pSpecificSignalCoeffs[k] = pSpecificSignalCoeffs[k];
    target->pRateConstantsOn[k] = pRateConstantsOn[k];
    target->pInfTimeSteadyStateOn[k] = pInfTimeSteadyStateOn[k];
  }
  // Has to precede the copying of levels and fit flags, because a changed count sets both back to
  // their defaults.
  if (nResetTimes > 0) target->LoadResetTimes(nResetTimes, pResetTimes.data());
  target->bSwitching = bSwitching;
  target->bFitRateConstants = bFitRateConstants;
  target->bFitSteadyStateLevels = bFitSteadyStateLevels;
  if (nResetTimes > 0) {
    for (int j = 1; j <= nResetTimes; ++j) {
      for (int w = 1; w <= nWavelengths; ++w)
        target->LoadRecoveryLevels(w, j, ppRecoveryLevels[static_cast<size_t>(w)][static_cast<size_t>(j)]);
      if (j <= target->nResetTimes)
        target->pbFitRecoveryLevels[static_cast<size_t>(j)] = pbFitRecoveryLevels[static_cast<size_t>(j)];
    }
  }
  target->bRecoveryAllSame = bRecoveryAllSame;
  target->AllSameFrom = AllSameFrom;
  target->AllSameTo = AllSameTo;
  target->bRecoveryExponential = bRecoveryExponential;
}

void CFluorophore::StraightenOutRecoveryLevels() {
  if (!pbFitRecoveryLevels.empty() && !bSwitching)
    std::fill(pbFitRecoveryLevels.begin(), pbFitRecoveryLevels.end(), false);
  // A reversed range is put in order before it is clipped: 5..2 with 4 resets becomes 2..5 and
  // then 2..4.
  if (AllSameTo < AllSameFrom) std::swap(AllSameFrom, AllSameTo);
  AllSameTo = std::min(AllSameTo, nResetTimes);
  AllSameFrom = std::max(AllSameFrom, 1);
  if (!bRecoveryAllSame || AllSameFrom >= nResetTimes || ppRecoveryLevels.empty()) return;
  // Runs upwards because each level builds on the one before, which may itself be derived. In a
  // range 2..4 with level 1 at 0.9 and level 2 at 0.5, the exponential form gives 0.45 and 0.405,
  // the plain form 0.5 twice. Level 1 and the first level of the range are not written, so a
  // repeated call changes nothing more.
  for (int j = AllSameFrom + 1; j <= AllSameTo; ++j) {
    pbFitRecoveryLevels[static_cast<size_t>(j)] = false;
    for (int w = 1; w <= nWavelengths; ++w) {
      std::vector<float>& level = ppRecoveryLevels[static_cast<size_t>(w)];
      level[static_cast<size_t>(j)] = bRecoveryExponential
                                          ? level[static_cast<size_t>(j) - 1] * level[1]
                                          : level[static_cast<size_t>(j) - 1];
    }
  }
}

// ---- CAllFluorophores ----

void CAllFluorophores::Allocate(int n) {
  // Returning on an equal count also keeps the remembered parameters, so fluorophores already
  // simulated do not all count as changed.
  if (n == nFLO || n < 1) return;
  std::vector<CFluorophore> fresh(static_cast<size_t>(n) + 1);
  std::vector<bool> active(static_cast<size_t>(n) + 1, false);
  for (int i = 1; i <= std::min(nFLO, n); ++i) {
    pFLO[static_cast<size_t>(i)].CopyFloTo(&fresh[static_cast<size_t>(i)]);
    active[static_cast<size_t>(i)] = IsActive[static_cast<size_t>(i)];
  }
  pFLO = std::move(fresh);
  IsActive = std::move(active);
  // The references are dropped together with their remembered marks, so after a resize every
  // fluorophore counts as changed. nActive and ActiveToAbsoluteIndex keep their old contents until
  // GetNFLOs runs.
  pFLOREF.assign(static_cast<size_t>(n) + 1, CFluorophore());
  remembered_.assign(static_cast<size_t>(n) + 1, false);
  AbsoluteToActiveIndex.assign(static_cast<size_t>(n) + 1, 0);
  nFLO = n;
}

void CAllFluorophores::SetResetTimes(int n, const float* times) {
  if (n < 0 || (n > 0 && !times)) return;
  nresettimes = n;
  pResetTimes.assign(static_cast<size_t>(n) + 1, 0.0f);
  for (int j = 1; j <= n; ++j) pResetTimes[static_cast<size_t>(j)] = times[j];
  for (int i = 1; i <= nFLO; ++i) pFLO[static_cast<size_t>(i)].LoadResetTimes(n, pResetTimes.data());
}

// Has to run again after IsActive changes or the set is resized, since the maps do not follow by
// themselves. Active flags 1, 0, 1 give ActiveToAbsoluteIndex 1, 3, 0 and AbsoluteToActiveIndex 1,
// 0, 2, counted from element 1.
int CAllFluorophores::GetNFLOs() {
  ActiveToAbsoluteIndex.assign(static_cast<size_t>(nFLO) + 1, 0);
  AbsoluteToActiveIndex.assign(static_cast<size_t>(nFLO) + 1, 0);
  nActive = 0;
  for (int i = 1; i <= nFLO; ++i) {
    if (!IsActive[static_cast<size_t>(i)]) continue;
    ++nActive;
    ActiveToAbsoluteIndex[static_cast<size_t>(nActive)] = i;
    AbsoluteToActiveIndex[static_cast<size_t>(i)] = nActive;
  }
  return nActive;
}

void CAllFluorophores::StraightenOutRecoveryLevels() {
  for (int i = 1; i <= nFLO; ++i) pFLO[static_cast<size_t>(i)].StraightenOutRecoveryLevels();
}

int CAllFluorophores::GetTotalNumberOfParametersToBeSaved() const {
  // The 9 are the two counts and the seven instrument values. One fluorophore with one wavelength
  // and no resets gives 1 + 0 + 9 + 12 = 22, the size of the created list without its element 0.
  int n = nFLO + nresettimes + 9;
  for (int i = 1; i <= nFLO; ++i) {
    const CFluorophore& f = pFLO[static_cast<size_t>(i)];
    n += SavedLength(f.nWavelengths, f.nResetTimes);
  }
  return n;
}

std::vector<float> CAllFluorophores::CreateListofTotalNumberOfParametersToBeSaved() const {
  std::vector<float> list(1, 0.0f);  // element 0 not used
  auto put = [&list](float v) { list.push_back(v); };
  auto flag = [&put](bool b) { put(b ? 1.0f : 0.0f); };
  put(static_cast<float>(nFLO));
  for (int i = 1; i <= nFLO; ++i) flag(IsActive[static_cast<size_t>(i)]);
  put(static_cast<float>(nresettimes));
  for (int j = 1; j <= nresettimes; ++j) put(pResetTimes[static_cast<size_t>(j)]);
  flag(bFitLaserPowerTimeDrift);
  put(LaserPowerTimeDrift);
  flag(bFitRadialSigMagDrift);
  put(RadialSigMagDrift);
  flag(bFitLaserConeDiameter);
  put(LaserConeDiameter);
  put(ConvolutionRadius);
  for (int i = 1; i <= nFLO; ++i) {
    const CFluorophore& f = pFLO[static_cast<size_t>(i)];
    const int nW = f.nWavelengths, nR = f.nResetTimes;
    put(static_cast<float>(nW));
    for (int w = 1; w <= nW; ++w) put(f.pSpecificSignalCoeffs[static_cast<size_t>(w)]);
    for (int w = 1; w <= nW; ++w) put(f.pRateConstantsOn[static_cast<size_t>(w)]);
    flag(f.bFitRateConstants);
    for (int w = 1; w <= nW; ++w) put(f.pInfTimeSteadyStateOn[static_cast<size_t>(w)]);
    flag(f.bFitSteadyStateLevels);
    flag(f.bSwitching);
    put(static_cast<float>(nR));
    for (int j = 1; j <= nR; ++j) put(f.pResetTimes[static_cast<size_t>(j)]);
    // Resets form the outer loop here and in the restoring code. Swapping the loops in one place
    // would still pass the shape check but mix up the levels.
    for (int j = 1; j <= nR; ++j)
      for (int w = 1; w <= nW; ++w)
        put(f.ppRecoveryLevels[static_cast<size_t>(w)][static_cast<size_t>(j)]);
    for (int j = 1; j <= nR; ++j) flag(f.pbFitRecoveryLevels[static_cast<size_t>(j)]);
    flag(f.bRecoveryAllSame);
    put(static_cast<float>(f.AllSameFrom));
    put(static_cast<float>(f.AllSameTo));
    flag(f.bRecoveryExponential);
  }
  return list;
}

bool CAllFluorophores::FitsListofTotalNumberOfParametersToBeSaved(const float* list, int n) const {
  if (!list || n < 1) return false;
  int count = 0, pos = 1;
  // Bounding a count by n keeps pos from running far past the list before the next position test.
  if (!ListCount(list[pos], 1, n, &count)) return false;
  const int flos = count;
  pos += 1 + flos;  // the count and the active flags
  if (pos > n || !ListCount(list[pos], 0, n, &count) || count != nresettimes) return false;
  pos += 1 + nresettimes + 7;
  for (int i = 1; i <= flos; ++i) {
    // The shape fluorophore i has after resizing and loading the common reset times.
    int nW = 1, nR = 0;
    // Fluorophores beyond the present set will be created with one wavelength, so the list has to
    // say 1 for them. Wavelength counts are matched here, not adopted from the list.
    if (i <= nFLO) {
      nW = pFLO[static_cast<size_t>(i)].nWavelengths;
      nR = pFLO[static_cast<size_t>(i)].nResetTimes;
    }
    if (nresettimes > 0) nR = nresettimes;
    if (pos > n || !ListCount(list[pos], 1, n, &count) || count != nW) return false;
    // With 2 wavelengths and their count at position 40, the runs and flags fill 41 to 49 and the
    // reset count stands at 50.
    const int resetPos = pos + 3 * nW + 4;  // after nW, the three runs of nW and 3 flags
    if (resetPos > n || !ListCount(list[resetPos], 0, n, &count) || count != nR) return false;
    pos += SavedLength(nW, nR);
  }
  return pos == n + 1;
}

bool CAllFluorophores::RestoreListofTotalNumberOfParametersToBeSaved(const float* list, int n) {
  // next() below has no bounds test of its own and relies on this check.
  if (!FitsListofTotalNumberOfParametersToBeSaved(list, n)) {
    ErrorMessage(kWrongListLength, 0);
    return false;
  }
  int pos = 1;
  auto next = [list, &pos]() { return list[pos++]; };
  Allocate(static_cast<int>(next()));
  for (int i = 1; i <= nFLO; ++i) IsActive[static_cast<size_t>(i)] = ListFlag(next());
  const int resets = static_cast<int>(next());
  std::vector<float> times(static_cast<size_t>(resets) + 1, 0.0f);
  for (int j = 1; j <= resets; ++j) times[static_cast<size_t>(j)] = next();
  // Done before the fluorophores are read, so that new ones have their level tables and
  // f.nResetTimes is the count the list was checked against.
  SetResetTimes(resets, times.data());
  bFitLaserPowerTimeDrift = ListFlag(next());
  LaserPowerTimeDrift = next();
  bFitRadialSigMagDrift = ListFlag(next());
  RadialSigMagDrift = next();
  bFitLaserConeDiameter = ListFlag(next());
  LaserConeDiameter = next();
  ConvolutionRadius = next();
  for (int i = 1; i <= nFLO; ++i) {
    CFluorophore& f = pFLO[static_cast<size_t>(i)];
    f.ExpandWavelengths(static_cast<int>(next()));
    const int nW = f.nWavelengths;
    for (int w = 1; w <= nW; ++w) f.pSpecificSignalCoeffs[static_cast<size_t>(w)] = next();
    for (int w = 1; w <= nW; ++w) f.pRateConstantsOn[static_cast<size_t>(w)] = next();
    f.bFitRateConstants = ListFlag(next());
    for (int w = 1; w <= nW; ++w) f.pInfTimeSteadyStateOn[static_cast<size_t>(w)] = next();
    f.bFitSteadyStateLevels = ListFlag(next());
    f.bSwitching = ListFlag(next());
    pos += 1 + f.nResetTimes;  // the stored count and times: the common ones hold
    for (int j = 1; j <= f.nResetTimes; ++j)
      for (int w = 1; w <= nW; ++w)
        f.ppRecoveryLevels[static_cast<size_t>(w)][static_cast<size_t>(j)] = next();
    for (int j = 1; j <= f.nResetTimes; ++j)
      f.pbFitRecoveryLevels[static_cast<size_t>(j)] = ListFlag(next());
    f.bRecoveryAllSame = ListFlag(next());
    f.AllSameFrom = ListIndex(next());
    f.AllSameTo = ListIndex(next());
    f.bRecoveryExponential = ListFlag(next());
  }
  // Waits until ranges, flags and levels are all loaded; levels derived within a shared range then
  // replace the stored ones.
  StraightenOutRecoveryLevels();
  return true;
}
