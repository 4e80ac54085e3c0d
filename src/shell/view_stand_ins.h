// STAND-INS of the actions of views that later subsystems build: the concentration explorers,
// the detergent-binding (Ebel) plot, the effective-particle explorer with its movie and the
// species-population plot. The mouse and keyboard
// handlers call these; each records its name in *pViewStandInTrace when a test set one, and the
// closing ones hide their view (the objects belong to their makers).
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

class CXConcPlaneIsotherm;
class CXConcVolumeIsotherm;
class CXEbelPlotFigure;
class TXLAWindow;

// Names of the stand-in actions called, oldest first; null: not recorded.
extern std::vector<std::string>* pViewStandInTrace;

// Right-button trajectories of the explorers (data coordinates of the point).
void ISOPMouseTrajStart(CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w);
void ISOPMouseTrajEnd(CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w);
void ISOPMouseTrajRDblClk(CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w);
void PPMouseTrajStart(float x, float y, TXLAWindow* w);
void PPMouseTrajEnd(float x, float y, TXLAWindow* w);
// Values under the pointer while a trajectory is drawn.
void PPConcInfo(TXLAWindow* w, platform::Point p);
void ISOPConcInfo(CXConcPlaneIsotherm* e, TXLAWindow* w, platform::Point p);
// Slice sliders of the three-component explorer and of the Ebel plot.
void SliderActionMove(CXConcVolumeIsotherm* e, TXLAWindow* w, float fraction);
void SliderActionStopMoving(CXConcVolumeIsotherm* e);
void SliderAction(CXConcVolumeIsotherm* e, TXLAWindow* w, float fraction);
void SliderActionStopMoving(CXEbelPlotFigure* e);
void SliderAction(CXEbelPlotFigure* e, TXLAWindow* w, float fraction);
// Double-click actions.
void PPMovieButtonSwitchOff(TXLAWindow* w);  // clears bPPCursor, arrow cursor
void PPInfoButtonSwitchOff(TXLAWindow* w);   // clears bPPCursorI, arrow cursor
void PPPlotActionDBL(float x, float y, TXLAWindow* w);
void ISOPlotActionDBL(CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w);
void ISOPlotActionDBL(CXEbelPlotFigure* e, float x, float y, TXLAWindow* w);
// Closing views (Escape).
void DeletePPPlot(bool withButtons);                             // hides the map
void DeleteIsoPPlot(CXConcPlaneIsotherm* e, bool withButtons);   // hides the explorer
void DeleteIsoPPlot3d(CXConcVolumeIsotherm* e, bool withButtons);
void DeleteIsoPPlot3d(CXEbelPlotFigure* e, bool withButtons);
void KillPPMovie(TXLAWindow* w);
void RemoveITCSelectionButtons(CXConcVolumeIsotherm* e, TXLAWindow* w);  // closes the bank
// Draws the explorer's user trajectory again over the current slice.
void PlayUserTrajectoryOverlay(CXConcVolumeIsotherm* e, TXLAWindow* w);
