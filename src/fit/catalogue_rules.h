// Rules that more than one catalogue visitor applies: the meniscus and bottom limits, the
// concentration scale of a row and the species mass balance.
#pragma once
#include "fit/catalogue_table.h"

// Meniscus: not beyond the left fit limit, then not above MAXMENISCUS, then not below
// MINMENISCUS. Bottom: not inside the right fit limit, then not below MINBOTTOM, then not above
// MAXBOTTOM. A limit of 0 is not set and clamps nothing.
float MeniscusClamp(float value, const CExperiment& x);
float BottomClamp(float value, const CExperiment& x);

// The factor a concentration row divides by on gather and multiplies by on scatter and store (1
// while the scale does not apply to the row).
float ConcScaleOf(const CatalogueRow& row, const SlotContext& s);

// Floated fractions 2..4 of the species mass balance share what the fixed ones leave: when they
// sum to more than 1 - fixed they are scaled down to that sum.
void SpeciesMassBalance();
