// STAND-INS: the transfer buffer of the fluorescence dialog. Its owner (multi-wavelength and
// fluorescence analysis) builds it; until it exists the main window carries this empty record in
// its place.
#pragma once

#include "dialogs/mcd_dialog.h"    // MCDTransferStruct, the hybrid model dialog
#include "dialogs/multiwl_dialog.h"  // MultiWLTransferStruct, the multi-wavelength dialog
#include "dialogs/prior_dialog.h"  // PriorParamsTransferStruct, the prior peak dialog

struct MonoChromFloContiDiscTransferStruct {}; // fluorescence multi-component dialog
