// The simplex's concentration scale: while it is on, loading concentrations travel through the
// optimiser's vector divided by their values at switch-on, so the simplex works on relative
// changes; the scatter multiplies back, so the model always holds true concentrations.
#pragma once

// Switches the scale on (factors taken from the active experiments now) or off (tables freed).
// A switch-on while the tables exist refreshes the factors; a table whose shape no longer fits
// its experiment (active experiments or file counts changed) is made again.
void SimplexScaleConcs(bool on);

// Factor of pLocalConcentrations[c] of slot e, and of ppMultiLocalConcentrations[f][c]; 1 where
// no table or entry exists.
float SingleConcScale(int e, int c);
float PerFileConcScale(int e, int f, int c);
