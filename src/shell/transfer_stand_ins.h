// STAND-INS: the transfer buffers of the distribution and multi-wavelength dialogs. Their owners
// (size distributions, multi-wavelength analysis) build them; until they exist the main window
// carries these empty records in their place.
#pragma once

#include "dialogs/mcd_dialog.h"  // MCDTransferStruct, the hybrid model dialog

struct PriorParamsTransferStruct {};           // prior dialog
struct MultiWLTransferStruct {};               // multi-wavelength dialog
struct MonoChromFloContiDiscTransferStruct {}; // fluorescence multi-component dialog
