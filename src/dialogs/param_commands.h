// The small parameter commands beside the global parameter dialog: the meniscus and bottom ranges
// of an experiment, and the check that clears floating flags the loaded data cannot determine.
// (The concentration, non-ideality and correction commands are members of the main window.)
#pragma once

// Asks the range within which experiment e's meniscus and bottom may float (those it floats).
void CmGetMinMaxMenBot(int e);
// Clears the floating flags of parameters that no loaded experiment determines.
void PreCheckFloatingParamsForXps();
