// STAND-INS: the transfer buffers of the multi-wavelength dialogs. Their owners
// (size distributions, multi-wavelength analysis) build them; until they exist the main window
// carries these empty records in their place.
#pragma once

#include "dialogs/mcd_dialog.h"    // MCDTransferStruct, the hybrid model dialog
#include "dialogs/prior_dialog.h"  // PriorParamsTransferStruct, the prior peak dialog

struct MultiWLTransferStruct {};               // multi-wavelength dialog
struct MonoChromFloContiDiscTransferStruct {}; // fluorescence multi-component dialog
