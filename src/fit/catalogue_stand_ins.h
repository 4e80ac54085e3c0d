// STAND-INS of what the parameter catalogue and the pre-fit checks call of neighbours that are
// not in place yet: the configuration backup (TXLAWindow::TmpUpateConfig, which writes nothing
// here). Removed when its owner lands. The global titration concentration corrections are in the
// titration state.
#pragma once
#include "itc/state.h"
