// The check beside the global parameter dialog that clears floating flags the loaded data cannot
// determine. (The concentration, non-ideality and correction commands are members of the main
// window; the meniscus and bottom ranges are in evaluation/meniscus_bottom_ranges.h.)
#pragma once

// Clears the floating flags of parameters that no loaded experiment determines.
void PreCheckFloatingParamsForXps();
