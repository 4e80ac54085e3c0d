// STAND-INS of what the parameter catalogue and the pre-fit checks call of neighbours that are
// not in place yet: the meniscus and bottom range prompts and the configuration backup
// (TXLAWindow::TmpUpateConfig, which writes nothing here). Removed when their owners land. The
// global titration concentration corrections are in the titration state.
#pragma once
#include "itc/state.h"
