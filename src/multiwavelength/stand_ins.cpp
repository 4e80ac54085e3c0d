// STAND-INS of the multi-wavelength and fluorescence analysis.
#include "multiwavelength/stand_ins.h"

#include "distribution/stand_ins.h"
#include "lamm/fluorophores.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/state.h"
#include "numeric/messages.h"

void ResetMultiWavelengthStandIns() {
  ReleaseMultiWLSets();
  bMultiWLFirstUseDone = false;
  bFloAllocationFails = false;
}

// STAND-IN (fluorophore set, Lamm solver subsystem): the parameters that shape a fluorophore's
// Lamm solutions against those remembered at its last solutions; true when none are remembered.
bool CAllFluorophores::DidFluorophoreParameterChange(int i) {
  if (ActiveToAbsoluteIndex.empty() || AbsoluteToActiveIndex.empty()) {
    ErrorMessage("ActiveIndex not defined in CFluorophore::DidFluorophoreParameterChange", 0);
    return true;
  }
  if (i < 1 || i > nFLO || static_cast<size_t>(i) >= pFLOREF.size()) return true;
  const CFluorophore& a = pFLO[static_cast<size_t>(i)];
  const CFluorophore& r = pFLOREF[static_cast<size_t>(i)];
  if (r.pSpecificSignalCoeffs.empty()) return true;
  return a.nWavelengths != r.nWavelengths || a.pSpecificSignalCoeffs != r.pSpecificSignalCoeffs ||
         a.pRateConstantsOn != r.pRateConstantsOn || a.pInfTimeSteadyStateOn != r.pInfTimeSteadyStateOn ||
         a.nResetTimes != r.nResetTimes || a.bSwitching != r.bSwitching ||
         a.ppRecoveryLevels != r.ppRecoveryLevels;
}

// STAND-IN (fluorophore set, Lamm solver subsystem): fluorophore i into pFLOREF.
void CAllFluorophores::RememberSimulatedFlurophoreParameters(int i) {
  if (i < 1 || i > nFLO) return;
  if (pFLOREF.size() < pFLO.size()) pFLOREF.resize(pFLO.size());
  pFLO[static_cast<size_t>(i)].CopyFloTo(&pFLOREF[static_cast<size_t>(i)]);
}
