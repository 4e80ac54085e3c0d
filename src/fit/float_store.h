// The floating-flag store: every candidate floating flag of the model and the experiments has a
// fixed position in FLOATSTORE (a stored format: the constraint commands and the configuration
// file record parameters by position). Remember writes the flags into it, Restore sets them back.
#pragma once

// NFLOATSTORE = 1000 and positions 1..1000 cleared; once at start-up.
void InitializeFloatStore();
// Clears positions 1..1000, then writes 1 at each position whose flag is set and whose storage
// condition holds. A set flag beyond position 1000 shows "Error: Running out of floating
// parameter storage" and ends the walk.
void RememberWhatToFloat();
// Sets each flag of the layout from its position (candidates beyond position 1000 are left
// alone); the store is not changed.
void RestoreWhatToFloat();
