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
  // Whether other has the same parameters that shape a Lamm solution: wavelength count, signal
  // coefficients, rates and steady states, reset count, switching flag and recovery levels (all
  // exactly equal). Reset times and fit flags are not compared.
  bool AreLammSimParamsSameAs(const CFluorophore& other) const;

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

  // Distinguishability of the active fluorophores (lamm/fluorophore_checks.cpp).
  // True when an active fluorophore that does not switch has another active one with exactly the
  // same rate constant and steady-state levels whose product is not negative (wavelength 1).
  bool AreFluorophoresLinearDependent() const;
  // True when fluorophore i's Lamm-shaping parameters differ from those remembered at its last
  // simulation, or none were remembered (or i is no fluorophore); with no active index yet a
  // message and true.
  bool DidFluorophoreParameterChange(int i) const;
  void RememberSimulatedFlurophoreParameters(int i);
  // Over nt time points times[1..nt] (s) with weights[1..nt]: T[a][t] the relative signal of
  // active fluorophore a at wavelength 1, the Gram matrix A[a][b] = sum T[a][t] T[b][t] w[t] (in
  // double), its eigenvalues in descending order, and the condition number largest / smallest
  // (0 when the smallest is not positive). Each output may be null (1-based, nActive rows).
  // With no active fluorophore 0, with one 1, and the outputs untouched.
  float CalculateConditionNumber(int nt, const float* times, const float* weights,
                                 float* eigenvalues, float** signals, float** gram);

  // The optimiser's numbers of the set (lamm/fluorophore_fit_list.cpp): those of each active
  // fluorophore in order, then each fitted instrument term (laser drift, radial drift, cone
  // diameter). Make returns them 1-based in a list the set owns (valid until the next call), with
  // their number in *n; Apply writes list[1..n] back (false with a message when n is not the
  // count).
  int CountAdjustableParameters();
  const float* MakeListOfAdjustableParameters(int* n);
  bool ApplyListOfAdjustableParameters(const float* list, int n);
  // The fit flags of every number of the set that may be fitted, 1 where it is
  // (lamm/fluorophore_fit_list.cpp): per active fluorophore its rate constant and steady-state
  // level, then, when it switches and has resets, one per reset (after straightening its
  // recovery settings); then the laser drift, the radial drift and the cone diameter. Create
  // returns them 1-based in a list the set owns (valid until the next call), with their number
  // in *n; Apply sets every flag from flags[1..n] (non-zero: fitted), straightening each
  // fluorophore's recovery settings after its flags, and refuses with a message and false when
  // n is not that number.
  const int* CreateListOfPotentialVariables(int* n);
  bool ApplyListOfVariation(const int* flags, int n);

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
  std::vector<int> potentialList_;     // the list CreateListOfPotentialVariables hands out
  // Number of fit flags of the set (straightens the recovery settings of the switching ones).
  int CountPotentialVariables();
  // Per fluorophore: pFLOREF holds its parameters of a simulation (false until remembered, and
  // again after a resize).
  std::vector<bool> remembered_;
};
