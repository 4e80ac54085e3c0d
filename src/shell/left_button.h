// The left button on the main window: the line grab of the routing (step 11) and the release.
#pragma once
#include "shell/left_click_offers.h"

// Whether the press lies at most one pixel beside one of the eight lines of the data plot under
// it (not while the right button chooses a range); computes the lines' pixel columns and sets
// the first hit line's grab flag.
bool LineGrabHit(LeftClick& c);
// Starts dragging the grabbed line: the inverted line at the pointer, the slide's path record.
void LineGrabStart(LeftClick& c);
// Any SelectRange slot 1..30 is set.
bool AnySelectRange();
