// What the mouse and keyboard handlers of the main window ask about the views on screen: an
// explorer or plot is "shown" when it exists, its show flag is set and its plot exists.
#pragma once
#include "platform/types.h"

class CExperiment;
class CWINPlot;
class CXConcPlaneIsotherm;
class TXLAWindow;
struct ClickPoint;

bool PlaneExplorerShown(const CXConcPlaneIsotherm* e);  // a two-component explorer
bool VolumeExplorerShown();                             // the three-component explorer
bool EbelPlotShown();
bool PPMapShown();                                      // the effective-particle map
bool ErrorSurfaceShown();
// The per-experiment two-component explorer of a slot, null when absent or outside 1..iMaxExp.
CXConcPlaneIsotherm* SlotPlane(int slot);
// Experiments are loaded, or an explorer (with its plot), the effective-particle map or the
// error-surface plot exists: the gate of the right button and the mouse move.
bool MouseViewsPresent();
// The experiment of a slot (null when empty or outside the set).
CExperiment* MouseSlotExperiment(int slot);
// The first slot 1..30 with its SelectRange flag set, 0 when none.
int FirstSelectRange();
void ClearSelectRanges();
// Erases the ad-hoc plot when it is shown and may be erased, and repaints.
void EraseAdHocPlotFirst(TXLAWindow& w);
// Pixel column of data x on the data plot of a slot (0 when the slot has no plot).
int SlotPixelColumn(TXLAWindow& w, int slot, float v);
// Writes TempLim as "%1.4f    " into xmousepostext and at client pixel (10, 50).
void WriteMousePosText(TXLAWindow& w);
// Experiment types whose plots take no marked value and no keyboard line (isotherm-like).
bool TakesNoMarkedValue(int experimentType);
