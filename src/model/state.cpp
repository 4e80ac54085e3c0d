#include "model/state.h"

// ---- STAND-INS used by the Lamm solver (replaced when this subsystem is built) ----

bool bExpIniDist = false;
bool bTestGeometry = false;
bool bLammLinear = false;
bool bExternalLoad = false;
bool bConstantForceLamm = false;

void ResetModelState() {
  bExpIniDist = false;
  bTestGeometry = false;
  bLammLinear = false;
  bExternalLoad = false;
  bConstantForceLamm = false;
}
