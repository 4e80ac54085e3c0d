/*
 * Keeps the multi-wavelength settings in one file-local object and binds each global name below to
 * one of its members by reference. A write through a name and a read through
 * TheMultiWavelengthState() therefore reach the same storage, with no second copy to keep in step.
 * A reset overwrites the object in place, so these bindings stay valid.
 */
#include "multiwavelength/state.h"

#include "multiwavelength/mwl_set.h"
#include "platform/state_init.h"

namespace {
VELCARO_STATE_INIT MultiWavelengthState g;
}  // namespace

MultiWavelengthState& TheMultiWavelengthState() { return g; }

// Assigning a fresh value brings back the member initialisers, which are not all zero:
// gNMULTIWLVEL returns to 2 and gNSETS to 1. The first-use flags become false too, so first use
// counts as still to come.
void ResetMultiWavelengthState() {
  g = MultiWavelengthState{};
  // The sets are not members of g, so the assignment above does not free them.
  ReleaseMultiWLSets();
}

// References to arrays keep their extents. Indices start at 1, so wavelength 3 is column 3 of four
// and column 0 is spare.
float (&MultiWLExtDisc)[MAXMIXCONTIDISC + 1][NMAXWL + 1] = g.MultiWLExtDisc;
float (&MultiWLExtCont1)[NMAXWL + 1][NMAXWL + 1] = g.MultiWLExtCont1;
float (&MultiWLExtCont2)[NMAXWL + 1][NMAXWL + 1] = g.MultiWLExtCont2;
float (&MultiWLExtCont3)[NMAXWL + 1][NMAXWL + 1] = g.MultiWLExtCont3;
bool& bExtInChromophoreMultiples = g.bExtInChromophoreMultiples;
int (&bExtInChromMultiplesDisc)[MAXMIXCONTIDISC + 1] = g.bExtInChromMultiplesDisc;
float (&MultiWLChromoExt)[NMAXWL + 1][NMAXWL + 1] = g.MultiWLChromoExt;
// Nine separate variables, not an array: bFitChromo2WL3 belongs to MultiWLChromoExt[2][3], and a
// loop over that matrix must pick its flag by name.
bool& bFitChromo1WL1 = g.bFitChromo1WL1;
bool& bFitChromo1WL2 = g.bFitChromo1WL2;
bool& bFitChromo1WL3 = g.bFitChromo1WL3;
bool& bFitChromo2WL1 = g.bFitChromo2WL1;
bool& bFitChromo2WL2 = g.bFitChromo2WL2;
bool& bFitChromo2WL3 = g.bFitChromo2WL3;
bool& bFitChromo3WL1 = g.bFitChromo3WL1;
bool& bFitChromo3WL2 = g.bFitChromo3WL2;
bool& bFitChromo3WL3 = g.bFitChromo3WL3;
int (&WithCont1Chroms)[NMAXWL + 1] = g.WithCont1Chroms;
int (&WithCont2Chroms)[NMAXWL + 1] = g.WithCont2Chroms;
int (&WithCont3Chroms)[NMAXWL + 1] = g.WithCont3Chroms;
// A reset sets these counts to 0 while the in-use flags above go to 1; reading a count does not
// derive it from the flags.
int& gNMULTIWLCONT1 = g.gNMULTIWLCONT1;
int& gNMULTIWLCONT2 = g.gNMULTIWLCONT2;
int& gNMULTIWLCONT3 = g.gNMULTIWLCONT3;
int (&Cont1Indx)[NMAXWL + 1] = g.Cont1Indx;
int (&Cont2Indx)[NMAXWL + 1] = g.Cont2Indx;
int (&Cont3Indx)[NMAXWL + 1] = g.Cont3Indx;
int& gNMULTIWLVEL = g.gNMULTIWLVEL;
int& gNSETS = g.gNSETS;
bool& bNWLLINKSknown = g.bNWLLINKSknown;
int& nMultiWLParametersEntered = g.nMultiWLParametersEntered;
bool& bWithMultWLTotalConcReg = g.bWithMultWLTotalConcReg;
bool& bAutoAdjustWLTotalConcRegAlpha = g.bAutoAdjustWLTotalConcRegAlpha;
double& dMultiWLTotalConcRegAlpha = g.dMultiWLTotalConcRegAlpha;
double& dMultiWLTotalConc1 = g.dMultiWLTotalConc1;
double& dMultiWLTotalConc2 = g.dMultiWLTotalConc2;
double& dMultiWLTotalConc3 = g.dMultiWLTotalConc3;
bool& bAutoAdjustWLTotalConcTolerance = g.bAutoAdjustWLTotalConcTolerance;
double& dMultiWLTotalConcTolerance = g.dMultiWLTotalConcTolerance;
bool& bTotalConcConstraintRelative = g.bTotalConcConstraintRelative;
float& fMultiWLTotalConcSMIN = g.fMultiWLTotalConcSMIN;
float& fMultiWLTotalConcSMAX = g.fMultiWLTotalConcSMAX;
int& CurrentFloNumber = g.CurrentFloNumber;
float& fFoundWLTotoalConc1 = g.fFoundWLTotoalConc1;
float& fFoundWLTotoalConc2 = g.fFoundWLTotoalConc2;
float& fFoundWLTotoalConc3 = g.fFoundWLTotoalConc3;
double& dMultiWLDNorm = g.dMultiWLDNorm;
bool& bChromophoresUsed = g.bChromophoresUsed;
float (&RealMultiWLExtDisc)[MAXMIXCONTIDISC + 1][NMAXWL + 1] = g.RealMultiWLExtDisc;
float (&RealMultiWLExtCont1)[NMAXWL + 1][NMAXWL + 1] = g.RealMultiWLExtCont1;
float (&RealMultiWLExtCont2)[NMAXWL + 1][NMAXWL + 1] = g.RealMultiWLExtCont2;
float (&RealMultiWLExtCont3)[NMAXWL + 1][NMAXWL + 1] = g.RealMultiWLExtCont3;
bool& bExtInChromMultiplesDiscExcept1 = g.bExtInChromMultiplesDiscExcept1;
double& GlobExtScale = g.GlobExtScale;
double& InitialdMultiWLTotalConcRegAlpha = g.InitialdMultiWLTotalConcRegAlpha;
double& AddTikhonovRegAlpha = g.AddTikhonovRegAlpha;
bool& bHadNNLSProblemOnce = g.bHadNNLSProblemOnce;
bool& bHadNNLSProblemTwice = g.bHadNNLSProblemTwice;
bool& bNNLSProblemPersist = g.bNNLSProblemPersist;
// Condition calculators.
bool& bMultiWLChromoExtMade = g.bMultiWLChromoExtMade;
int& MCDnSimSpecsFlo = g.MCDnSimSpecsFlo;
// The bound of 200 includes the terminating zero, leaving 199 characters of text.
char (&MultiWLMessageFlo)[200] = g.MultiWLMessageFlo;
bool& bFloFirstUseDone = g.bFloFirstUseDone;
bool& bMultiWLFirstUseDone = g.bMultiWLFirstUseDone;
bool& bFloAllocationFails = g.bFloAllocationFails;
