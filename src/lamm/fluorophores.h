// The fluorophores of the fluorescence model: the photophysics of each fluorescent label (signal
// per wavelength, approach to a steady state under excitation, recovery at reset times) and the
// set of them with the instrument terms, which the global parameter file stores as a flat list.
#pragma once
#include <vector>

class CFluorophore {
 public:
  CFluorophore();

  // Resizes the wavelength vectors (and the recovery levels) to n > 1 wavelengths, keeping the
  // values and giving new wavelengths signal 1, rate 0, steady state 1 and recovery levels 1.
  void ExpandWavelengths(int n);
  // Loads n > 0 reset times (times[1..n]); another count replaces the recovery levels (all 1)
  // and their fit flags (all clear).
  void LoadResetTimes(int n, const float* times);
  // Recovery level of wavelength w at reset j (messages when an index is too large).
  void LoadRecoveryLevels(int w, int j, float level);
  // Deep copy into target (nothing when target is null).
  void CopyFloTo(CFluorophore* target) const;
  // Normalises the recovery settings: no fitted levels without switching, the shared range
  // within 1..nResetTimes, and the levels of that range derived from the one before.
  void StraightenOutRecoveryLevels();
  // The fitted numbers (lamm/fluorophore_fit_list.cpp): the rate constant, the steady state and
  // the fitted recovery levels, each at wavelength 1. Counting and listing straighten the
  // recovery settings first. Create writes them into list[1..] (capacity values) and returns
  // their number (0 with a message when the capacity is too small; only counts without a list);
  // Apply sets list[1..n] at every wavelength (false with a message when n is not the count).
  int CountAdjustableParameters();
  int CreateListOfAdjustableParameters(int capacity, float* list);
  bool ApplyListOfAdjustableParameters(const float* list, int n);

  // Relative signal level at wavelength w after t s of excitation (the last reset strictly
  // before t restarts the clock at its recovery level; never below 0). The radius form scales
  // the rate constant, given at 5.8 cm, by 5.8/r and averages the exposure of material that
  // sediments at rate a = w^2 s (1/s) by (e^(a tau) - 1)/(a tau). The vector form fills
  // out[1..n] for radii[1..n] (a radius <= 0 drops the 5.8/r factor); false when n < 1 or a
  // vector is missing.
  double GetRelativeTemporalSignalLevel(int w, double t) const;
  double GetRelativeTemporalSignalLevelRefined(int w, double t, double r, double a) const;
  bool GetRelativeTemporalSignalLevelRefined(int w, double t, int n, const float* radii,
                                             double* out, double a) const;

  // Index w runs over wavelengths 1..nWavelengths, j over reset times 1..nResetTimes; element 0
  // of each vector is not used.
  int nWavelengths = 1;
  std::vector<float> pSpecificSignalCoeffs;  // signal per unit concentration
  std::vector<float> pRateConstantsOn;       // approach to the steady state, per hour
  bool bFitRateConstants = false;
  std::vector<float> pInfTimeSteadyStateOn;  // relative level after infinite excitation
  bool bFitSteadyStateLevels = false;
  bool bSwitching = false;  // the excitation is reset at the reset times
  int nResetTimes = 0;
  std::vector<float> pResetTimes;                    // s, ascending
  std::vector<std::vector<float>> ppRecoveryLevels;  // [w][j]
  std::vector<bool> pbFitRecoveryLevels;             // [j]
  bool bRecoveryAllSame = false;  // resets AllSameFrom..AllSameTo share derived levels
  int AllSameFrom = 0, AllSameTo = 0;
  bool bRecoveryExponential = false;  // each level in that range times the level of reset 1
};

class CAllFluorophores {
 public:
  // An empty set: no fluorophores, no reset times, no fitted instrument terms.
  CAllFluorophores() = default;

  // Resizes the set to n fluorophores, keeping the first ones and their active flags; new ones
  // are default fluorophores, inactive. Nothing when n equals nFLO or n < 1.
  void Allocate(int n);
  // Replaces the common reset times (times[1..n]) and loads them into every fluorophore.
  void SetResetTimes(int n, const float* times);
  // Counts the active fluorophores and rebuilds both index maps.
  int GetNFLOs();
  void StraightenOutRecoveryLevels();
  // The parameters of fluorophore i that shape its Lamm solutions differ from pFLOREF[i].
  bool DidFluorophoreParameterChange(int i);
  // Copies fluorophore i into pFLOREF[i].
  void RememberSimulatedFlurophoreParameters(int i);

  // The optimiser's numbers of the set (lamm/fluorophore_fit_list.cpp): those of each active
  // fluorophore in order, then each fitted instrument term (laser drift, radial drift, cone
  // diameter). Make returns them 1-based in a list the set owns (valid until the next call), with
  // their number in *n; Apply writes list[1..n] back (false with a message when n is not the
  // count).
  int CountAdjustableParameters();
  const float* MakeListOfAdjustableParameters(int* n);
  bool ApplyListOfAdjustableParameters(const float* list, int n);

  // The flat list of the set (1-based, flags as 1 or 0, counts as their values) and its length.
  int GetTotalNumberOfParametersToBeSaved() const;
  std::vector<float> CreateListofTotalNumberOfParametersToBeSaved() const;
  // Whether list[1..n] describes exactly the shape the set takes when it is restored from it
  // (its fluorophore count, reset times and per-fluorophore wavelength and reset counts, as the
  // set has them after resizing to the list's count). Changes nothing.
  bool FitsListofTotalNumberOfParametersToBeSaved(const float* list, int n) const;
  // Rebuilds the set from list[1..n]; a list of another shape is refused with a message before
  // anything changes.
  bool RestoreListofTotalNumberOfParametersToBeSaved(const float* list, int n);

  // Index i runs over fluorophores 1..nFLO, a over the active ones 1..nActive.
  int nFLO = 0;
  std::vector<CFluorophore> pFLO;     // element 0 not used
  std::vector<CFluorophore> pFLOREF;  // parameters of each fluorophore's last simulation
  std::vector<bool> IsActive;
  std::vector<int> ActiveToAbsoluteIndex;
  int nActive = 0;
  std::vector<int> AbsoluteToActiveIndex;  // 0 when inactive
  int nresettimes = 0;
  std::vector<float> pResetTimes;  // common reset times, s
  // Instrument terms: laser power drift (per hour), radial signal magnification (1 + change per
  // cm), excitation cone diameter (cm), radial blur width (cm) and its reach (widths).
  bool bFitLaserPowerTimeDrift = false;
  float LaserPowerTimeDrift = 0.0f;
  bool bFitRadialSigMagDrift = false;
  float RadialSigMagDrift = 1.0f;
  bool bFitLaserConeDiameter = false;
  float LaserConeDiameter = 0.12f;
  float ConvolutionRadius = 0.02f;
  float FloMagConvolLevel = 2.0f;

 private:
  std::vector<float> adjustableList_;  // the list MakeListOfAdjustableParameters hands out
};
