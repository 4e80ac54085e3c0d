// STAND-INS: the transfer buffers of the parameter, distribution, multi-wavelength and Lamm
// dialogs. Their owners (parameter dialogs, size distributions, multi-wavelength analysis) build
// them; until they exist the main window carries these empty records in their place.
#pragma once

struct TTransferStruct {};                     // global parameter dialog
struct XTransferStruct {};                     // per-experiment parameter dialog
struct MCDTransferStruct {};                   // hybrid continuous/discrete model dialog
struct PriorParamsTransferStruct {};           // prior dialog
struct MultiWLTransferStruct {};               // multi-wavelength dialog
struct MonoChromFloContiDiscTransferStruct {}; // fluorescence multi-component dialog
struct LammParamsTransferStruct {};            // Lamm-equation options dialog
