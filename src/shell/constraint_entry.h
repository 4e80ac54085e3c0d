// The entry of box constraints through the ordinary parameter dialogs: the user makes the
// parameters to be bounded float and types their minima, then their maxima, as values.
#pragma once

class TXLAWindow;

// The dialog sequence of a new constraint store. True when a new store was set up (it then
// replaces the old one as a whole); false when nothing changed. The model's floating flags and
// values are restored on every way out (a write that passes the constraints in force clamps).
bool GetParameterConstraints(TXLAWindow* window);
