// STAND-INS until the configuration commands are in place.
#include "fit/catalogue_stand_ins.h"

#include "shell/main_window.h"

void TXLAWindow::TmpUpateConfig() {}
