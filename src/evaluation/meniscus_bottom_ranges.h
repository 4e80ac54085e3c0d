// The ranges within which a fitted meniscus and bottom may move.
#pragma once

// Asks the upper and lower limit of the meniscus (when experiment e floats it) and of the bottom
// (when it floats that) by one-number prompts; the suggestions reach at least 0.03 cm beyond the
// current value on both sides and stand when a prompt is cancelled. Nothing for light-scattering,
// surface-binding, isotherm and titration experiments or an empty slot.
void CmGetMinMaxMenBot(int e);
