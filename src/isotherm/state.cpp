#include "isotherm/state.h"

// ---- Isotherm data files: the smooth curve drawn through an isotherm's model ----

int NPRETTY = 50;
float PRETTYDIST = 10.0f;
bool bSHOWISOTHERMSINGLEPRETTYCURVE = false;

void ResetIsothermState() {
  NPRETTY = 50;
  PRETTYDIST = 10.0f;
  bSHOWISOTHERMSINGLEPRETTYCURVE = false;
}
