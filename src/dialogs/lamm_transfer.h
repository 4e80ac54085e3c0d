// LammParamsTransferStruct: the transfer buffer of the Lamm equation options dialog, 35 fields
// bound to the controls of template 880 (kept in the main window, refilled at every opening).
#pragma once
#include <span>

#include "dialogs/transfer_binding.h"

struct LammParamsTransferStruct {
  char Schangemethod[20] = {};
  CheckState Eliminatebackdiff = 0;
  char BackdiffLimit[20] = {};
  CheckState AutoDynamicGrid = 0;
  char DefaultGridsize[20] = {};
  char GridSizePPS[20] = {};
  char GridSizeUpperLim[20] = {};
  char GridSizeLowerLim[20] = {};
  CheckState TimesFromWWT = 0;
  CheckState Rampomega = 0;
  CheckState AutoSimMethod = 0;
  CheckState Fixdt = 0;
  CheckState FEClaverie = 0;
  CheckState FEMovingHat = 0;
  CheckState MHAutoGridSed = 0;
  char MHGridSedCoeff[20] = {};
  char GridTol[20] = {};
  char Maxdcc[20] = {};
  CheckState ExpIniDist = 0;
  char SchangemethodOpt[20] = {};
  CheckState ClaveriOptGrid = 0;
  CheckState AbandonLowGrid = 0;
  char InactivateGridTol[20] = {};
  CheckState CorrAbsTimeRes = 0;
  CheckState CorrAbsRadiRes = 0;
  char AbsRadiInt[20] = {};
  char AbsScanVel[20] = {};
  char Sedperstep[20] = {};
  char Reactperstep[20] = {};
  CheckState Controlrange = 0;
  char Correctionlevel[20] = {};
  CheckState Testingmode = 0;
  CheckState SaveIntermediate = 0;
  CheckState NewKinetix = 0;
  CheckState SRFixDt = 0;
};

// The 35 bindings in field order (control creation order).
std::span<const FieldBinding<LammParamsTransferStruct>> LammTransferBindings();
// Field n (1..35) of the buffer.
FieldRef LammField(LammParamsTransferStruct& b, int n);
