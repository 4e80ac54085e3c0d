// STAND-INS of the fitting engine: the stores are sized, nothing is fitted.
#include "fit/stand_ins.h"

#include "platform/app_window.h"
#include "shell/state.h"

bool bDontRefreshScreen2 = false;

void ResetFitStandIns() { bDontRefreshScreen2 = false; }
