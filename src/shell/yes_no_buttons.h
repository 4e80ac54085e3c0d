// The confirm and cancel buttons of a pending line move (pConfirmButton, pCancelButton): placed
// beside the release point, removed when the move is confirmed or withdrawn.
#pragma once

class TXLAWindow;

// Places the pair at client pixel (x, y), one above the other touching at row y, right of the
// point (left of it near the right edge); the second question (bAltYesNoButton) takes the last
// pair's position, a wide button and its own text. Existing buttons are only played again.
void SetupYesNoButtons(TXLAWindow* window, int x, int y);
// Deletes the pair; with a window its whole client area is repainted.
void CleanupYesNoButtons(TXLAWindow* window);
// A press on the confirm (yes) or cancel button: shows it pressed for 0.1 s, then confirms or
// withdraws the move. Nothing unless both buttons exist.
void YesNoButtonAction(TXLAWindow* window, bool yes);
