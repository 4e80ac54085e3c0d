#include "isotherm/state.h"

void ResetIsothermState() {}
