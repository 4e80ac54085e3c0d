// Program-wide state of the multi-wavelength and fluorescence analysis: the spectral settings of
// the species and segments and the total-concentration constraint.
#pragma once
#include "distribution/state.h"

// Wavelengths (or fluorophores, chromophores) per set: 1-based index 1..NMAXWL.
constexpr int NMAXWL = 3;

struct MultiWavelengthState {
  // Extinctions: discrete species i at wavelength j; component i of segment 1, 2, 3 at
  // wavelength j (numbers of fluorophore j in the fluorescence model).
  float MultiWLExtDisc[MAXMIXCONTIDISC + 1][NMAXWL + 1] = {};
  float MultiWLExtCont1[NMAXWL + 1][NMAXWL + 1] = {};
  float MultiWLExtCont2[NMAXWL + 1][NMAXWL + 1] = {};
  float MultiWLExtCont3[NMAXWL + 1][NMAXWL + 1] = {};
  // Extinctions given as multiples of chromophore extinctions (overall and per discrete species).
  bool bExtInChromophoreMultiples = true;
  int bExtInChromMultiplesDisc[MAXMIXCONTIDISC + 1] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // Chromophore i at wavelength j and the floating flags of these extinctions.
  float MultiWLChromoExt[NMAXWL + 1][NMAXWL + 1] = {};
  bool bFitChromo1WL1 = false, bFitChromo1WL2 = false, bFitChromo1WL3 = false,
       bFitChromo2WL1 = false, bFitChromo2WL2 = false, bFitChromo2WL3 = false,
       bFitChromo3WL1 = false, bFitChromo3WL2 = false, bFitChromo3WL3 = false;
  // Signal component c of segment 1, 2, 3 is in use (1).
  int WithCont1Chroms[NMAXWL + 1] = {0, 1, 1, 1};
  int WithCont2Chroms[NMAXWL + 1] = {0, 1, 1, 1};
  int WithCont3Chroms[NMAXWL + 1] = {0, 1, 1, 1};
  // Components in use per segment and their index maps (those in use first).
  int gNMULTIWLCONT1 = 0, gNMULTIWLCONT2 = 0, gNMULTIWLCONT3 = 0;
  int Cont1Indx[NMAXWL + 1] = {0, 1, 2, 3};
  int Cont2Indx[NMAXWL + 1] = {0, 1, 2, 3};
  int Cont3Indx[NMAXWL + 1] = {0, 1, 2, 3};
  // Wavelengths (active fluorophores) per set, and for how many the parameters were entered.
  int gNMULTIWLVEL = 2;
  int nMultiWLParametersEntered = 0;
  // Number of sets: multi-wavelength sets (every loaded experiment has a set and a wavelength
  // link), or in the fluorescence model the loaded, active velocity experiments.
  int gNSETS = 1;
  bool bNWLLINKSknown = false;
  // Total-concentration constraint: on, its weight (automatic), the targets (M), the tolerance
  // (a fraction, automatic), relative or absolute, and the s-range (S) it covers.
  bool bWithMultWLTotalConcReg = false;
  bool bAutoAdjustWLTotalConcRegAlpha = false;
  double dMultiWLTotalConcRegAlpha = 1;
  double dMultiWLTotalConc1 = 0, dMultiWLTotalConc2 = 0, dMultiWLTotalConc3 = 0;
  bool bAutoAdjustWLTotalConcTolerance = true;
  double dMultiWLTotalConcTolerance = 0.05;
  bool bTotalConcConstraintRelative = false;
  float fMultiWLTotalConcSMIN = 0.1f, fMultiWLTotalConcSMAX = 100;
  // The active fluorophore whose Lamm solution is being computed (with CurrentMNumber).
  int CurrentFloNumber = 1;
  // Total concentrations of the chromophores found by the last run (M).
  float fFoundWLTotoalConc1 = 0, fFoundWLTotoalConc2 = 0, fFoundWLTotoalConc3 = 0;
  // Spectral discrimination of the chromophore matrix, and whether a chromophore mode is on.
  double dMultiWLDNorm = 0;
  bool bChromophoresUsed = false;
  // Working extinctions (row: species or component, column: wavelength) made by MakeRealWLExt.
  float RealMultiWLExtDisc[MAXMIXCONTIDISC + 1][NMAXWL + 1] = {};
  float RealMultiWLExtCont1[NMAXWL + 1][NMAXWL + 1] = {};
  float RealMultiWLExtCont2[NMAXWL + 1][NMAXWL + 1] = {};
  float RealMultiWLExtCont3[NMAXWL + 1][NMAXWL + 1] = {};
  // Discrete species 1 always keeps its given extinctions.
  bool bExtInChromMultiplesDiscExcept1 = false;
  // Scale of the unknowns of the next run (mean chromophore extinction, or 1).
  double GlobExtScale = 0;
  // Constraint weight remembered between trials of the Tikhonov search, and the Tikhonov weight
  // added during the coupled weight search.
  double InitialdMultiWLTotalConcRegAlpha = 1;
  double AddTikhonovRegAlpha = 0;
  // Problem flags of the non-negative solves of one weight search.
  bool bHadNNLSProblemOnce = false, bHadNNLSProblemTwice = false, bNNLSProblemPersist = false;

  // ---- Condition calculators ----
  // The chromophore spectra have been entered by the MSSV calculator once; later runs offer them.
  bool bMultiWLChromoExtMade = false;
  // ---- end of the condition calculators ----
  // ---- Fluorescence multi-component model ----
  // Length of the fluorescence list as last computed (CalculateMCDnSimSpecsFlo).
  int MCDnSimSpecsFlo = 0;
  // Text of the run's notices.
  char MultiWLMessageFlo[200] = {};
  // The model's first-use defaults were applied (once per program start).
  bool bFloFirstUseDone = false;
  // The first-use defaults of the spectral settings were applied (once per program start).
  bool bMultiWLFirstUseDone = false;
  // Test hook: every block allocation of the fluorescence model is refused while set.
  bool bFloAllocationFails = false;

  bool operator==(const MultiWavelengthState&) const = default;
};

// The one instance the program-wide names refer to.
MultiWavelengthState& TheMultiWavelengthState();

extern float (&MultiWLExtDisc)[MAXMIXCONTIDISC + 1][NMAXWL + 1];
extern float (&MultiWLExtCont1)[NMAXWL + 1][NMAXWL + 1];
extern float (&MultiWLExtCont2)[NMAXWL + 1][NMAXWL + 1];
extern float (&MultiWLExtCont3)[NMAXWL + 1][NMAXWL + 1];
extern bool& bExtInChromophoreMultiples;
extern int (&bExtInChromMultiplesDisc)[MAXMIXCONTIDISC + 1];
extern float (&MultiWLChromoExt)[NMAXWL + 1][NMAXWL + 1];
extern bool &bFitChromo1WL1, &bFitChromo1WL2, &bFitChromo1WL3, &bFitChromo2WL1, &bFitChromo2WL2,
    &bFitChromo2WL3, &bFitChromo3WL1, &bFitChromo3WL2, &bFitChromo3WL3;
extern int (&WithCont1Chroms)[NMAXWL + 1];
extern int (&WithCont2Chroms)[NMAXWL + 1];
extern int (&WithCont3Chroms)[NMAXWL + 1];
extern int &gNMULTIWLCONT1, &gNMULTIWLCONT2, &gNMULTIWLCONT3;
extern int (&Cont1Indx)[NMAXWL + 1];
extern int (&Cont2Indx)[NMAXWL + 1];
extern int (&Cont3Indx)[NMAXWL + 1];
extern int &gNMULTIWLVEL, &nMultiWLParametersEntered, &gNSETS;
extern bool& bNWLLINKSknown;
extern bool &bWithMultWLTotalConcReg, &bAutoAdjustWLTotalConcRegAlpha;
extern double& dMultiWLTotalConcRegAlpha;
extern double &dMultiWLTotalConc1, &dMultiWLTotalConc2, &dMultiWLTotalConc3;
extern bool& bAutoAdjustWLTotalConcTolerance;
extern double& dMultiWLTotalConcTolerance;
extern bool& bTotalConcConstraintRelative;
extern float &fMultiWLTotalConcSMIN, &fMultiWLTotalConcSMAX;
extern int& CurrentFloNumber;
extern float &fFoundWLTotoalConc1, &fFoundWLTotoalConc2, &fFoundWLTotoalConc3;
extern double& dMultiWLDNorm;
extern bool& bChromophoresUsed;
extern float (&RealMultiWLExtDisc)[MAXMIXCONTIDISC + 1][NMAXWL + 1];
extern float (&RealMultiWLExtCont1)[NMAXWL + 1][NMAXWL + 1];
extern float (&RealMultiWLExtCont2)[NMAXWL + 1][NMAXWL + 1];
extern float (&RealMultiWLExtCont3)[NMAXWL + 1][NMAXWL + 1];
extern bool& bExtInChromMultiplesDiscExcept1;
extern double& GlobExtScale;
extern double &InitialdMultiWLTotalConcRegAlpha, &AddTikhonovRegAlpha;
extern bool &bHadNNLSProblemOnce, &bHadNNLSProblemTwice, &bNNLSProblemPersist;
// Condition calculators.
extern bool& bMultiWLChromoExtMade;
extern int& MCDnSimSpecsFlo;
extern char (&MultiWLMessageFlo)[200];
extern bool& bFloFirstUseDone;
extern bool &bMultiWLFirstUseDone, &bFloAllocationFails;

// Restores every built-in default of this subsystem's program-wide state, deletes the sets a run
// made and forgets ppmwlXSets (tests may point it at sets of their own).
void ResetMultiWavelengthState();

// Releases the fluorescence storage of a record (CExperiment::FreePrimaryLammFitDataFlo, safe on
// a record that never used the fluorescence model); the record's destructor calls it (defined
// in multiwavelength/flo_storage.cpp).
class CExperiment;
extern void (*const ReleaseFluorescenceStorage)(CExperiment& x);
