// Fields of the Lamm solver: the active range of the Claverie steps (lower and upper cut-offs)
// and the bookkeeping of the steps. Per object: a copy from a template starts with the
// constructor's values.
#pragma once

struct LammClaverie {
  // Active range: lower and upper cut-offs.
  int CLiActiveLOWLIM = 1;
  int CLiActiveUPLIM = 1;
  double CLclowlimcutoff = 1e-06;
  double CLc0cutoffreference = 1;
  bool CLbWithSimLimCutOff = false;
  int CLiActiveLIMmax = 0;
  int CLiActiveLIMmin = 0;
  double CLCCNomomContiSed = 0;
  bool CLbNoLowlimCutoff = true;
  int CLiOldLimMin = 0;
  bool CLbactlowlimjustchanged = false;
  int CLiMaxActiveLOWLIM = 0;
  double CLUPLIMplateauheight = 1;
  double CLUPLIMplateauCalcTime = 0;
  double CLINIPLATEAU = 1;
  double CLcuplimcutoff = 1;
  int CLiActiveUPLIMInc = 1;
  int CLiCurrentPhiuplim = 1;
  bool CLbNeedNewEMat = false;
  bool CLbNoUplimCutoff = true;
  bool CLbCantUseGridCutoffs = false;
  bool CLbCNNfixF1Instability = false;  // meniscus correction of the Claverie steps

  // Claverie step bookkeeping.
  double CLCCNmmax = 0;
  double CLCCNfold = 1;
  double CLCCNdfnew = 0;
  double CLCCNmemo = 0;
  double CLCCNmaxlim = 0;
  double CLCCNrellimit = 0;

  bool operator==(const LammClaverie&) const = default;
};
