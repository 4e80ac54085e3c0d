// The parameter display's view of the experiment set and its links: every read of the set and of
// a link table by the display goes through these functions, which ask the set's own.
#pragma once
#include <vector>

class CExperiment;

// The experiment in slot s of the set; null for an empty slot or a slot outside 1..iMaxExp.
CExperiment* DisplayedExperiment(int slot);
// Number of slots of the set.
int DisplayedSlotCount();

// The link tables the texts read (one entry per slot).
enum class LinkTable { ConcA, ConcB, ConcC, MenBot, ExtCoeffA, ExtCoeffB, ExtCoeffC };

// The experiment whose value experiment n uses: the entry of n in the table; n itself when the
// table has no entry for n, or its entry lies outside 1..iMaxExp or names an empty slot.
int LinkedExperiment(LinkTable table, int n);
// The same for spectral change k of experiment n.
int LinkedSpectralChange(int n, int k);
// True when experiment n takes the value from another experiment.
inline bool IsLinked(LinkTable table, int n) { return LinkedExperiment(table, n) != n; }

// Multi-wavelength set and wavelength of experiment n (0 = none).
int MultiWavelengthSet(int n);
int MultiWavelengthIndex(int n);
