#include "globalsolver/state.h"

double ExtLoadOilCutR = ExtLoadCutDR;

void ResetGlobalSolverState() { ExtLoadOilCutR = ExtLoadCutDR; }
