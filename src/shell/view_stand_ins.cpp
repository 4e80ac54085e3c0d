// STAND-INS of the views of later subsystems (see the header); the effective-particle explorer
// is built, and its entries record their names and act.
#include "shell/view_stand_ins.h"

#include "shell/main_window.h"

#include "explorer/ebel_figure.h"
#include "explorer/ept_explorer.h"
#include "explorer/ept_movie_play.h"
#include "explorer/stand_ins.h"
#include "platform/services.h"

// Free functions through which the mouse and keyboard handlers reach the concentration explorers,
// the Ebel plot and the effective-particle explorer. Each call first records a name in the trace,
// if one is set, and only then looks for its view, so the trace also shows calls made while no
// view exists. Calls that take an explorer or plot object go on to its method of the same name and
// do nothing further when the pointer is null. The effective-particle calls have no object and go
// on to free functions, mostly overloads told apart by their window parameter.
std::vector<std::string>* pViewStandInTrace = nullptr;

namespace {
// The vector belongs to whoever set the pointer and must outlive every call made while it is set.
// Names are appended and never removed here, so the owner clears the vector between runs if it
// needs to.
void RecordViewStandIn(const char* name) {
  if (pViewStandInTrace) pViewStandInTrace->push_back(name);
}
}  // namespace

// Both concentration explorers are built (the volume overrides the plane's operations).
static CXConcPlaneIsotherm* BuiltPlane(CXConcPlaneIsotherm* e) { return e; }

void ISOPMouseTrajStart(CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w) {
  RecordViewStandIn("ISOPMouseTrajStart");
  if (CXConcPlaneIsotherm* p = BuiltPlane(e)) p->ISOPMouseTrajStart(x, y, w);
}
void ISOPMouseTrajEnd(CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w) {
  RecordViewStandIn("ISOPMouseTrajEnd");
  if (CXConcPlaneIsotherm* p = BuiltPlane(e)) p->ISOPMouseTrajEnd(x, y, w);
}
void ISOPMouseTrajRDblClk(CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w) {
  RecordViewStandIn("ISOPMouseTrajRDblClk");
  if (CXConcPlaneIsotherm* p = BuiltPlane(e)) p->ISOPMouseTrajRDblClk(x, y, w);
}
void PPMouseTrajStart(float x, float y, TXLAWindow* w) {
  RecordViewStandIn("PPMouseTrajStart");
  // The cast selects the overload that takes a platform::AppWindow. Without it the call would
  // match this very function and recurse without end; the other PP calls that cast their window
  // rely on the same rule.
  PPMouseTrajStart(x, y, static_cast<platform::AppWindow*>(w));
}
void PPMouseTrajEnd(float x, float y, TXLAWindow* w) {
  RecordViewStandIn("PPMouseTrajEnd");
  PPMouseTrajEnd(x, y, static_cast<platform::AppWindow*>(w));
}
void PPConcInfo(TXLAWindow* w, platform::Point p) {
  RecordViewStandIn("PPConcInfo");
  PPConcInfo(static_cast<platform::AppWindow*>(w), p);
}
void ISOPConcInfo(CXConcPlaneIsotherm* e, TXLAWindow* w, platform::Point point) {
  RecordViewStandIn("ISOPConcInfo");
  if (CXConcPlaneIsotherm* p = BuiltPlane(e)) p->ISOPConcInfo(w, point);
}
// The fraction is passed on as it comes; no range is applied here.
void SliderActionMove(CXConcVolumeIsotherm* e, TXLAWindow* w, float fraction) {
  RecordViewStandIn("SliderActionMove");
  if (e) e->SliderActionMove(w, fraction);
}
void SliderActionStopMoving(CXConcVolumeIsotherm* e) {
  RecordViewStandIn("SliderActionStopMoving");
  if (e) e->SliderActionStopMoving();
}
void SliderAction(CXConcVolumeIsotherm* e, TXLAWindow* w, float fraction) {
  RecordViewStandIn("SliderAction");
  if (e) e->SliderAction(w, fraction);
}
void SliderActionStopMoving(CXEbelPlotFigure* e) {
  // The Ebel overloads share their C++ names with the explorer's, so the recorded name carries an
  // Ebel prefix. A trace can then tell which overload ran, which the plain function name could not
  // show.
  RecordViewStandIn("EbelSliderActionStopMoving");
  if (e) e->SliderActionStopMoving();
}
void SliderAction(CXEbelPlotFigure* e, TXLAWindow* w, float fraction) {
  RecordViewStandIn("EbelSliderAction");
  if (e) e->SliderAction(w, fraction);
}
void PPMovieButtonSwitchOff(TXLAWindow* w) {
  RecordViewStandIn("PPMovieButtonSwitchOff");
  PPMovieButtonSwitchOff(static_cast<platform::AppWindow*>(w));
}
void PPInfoButtonSwitchOff(TXLAWindow* w) {
  RecordViewStandIn("PPInfoButtonSwitchOff");
  PPInfoButtonSwitchOff(static_cast<platform::AppWindow*>(w));
}
void PPPlotActionDBL(float x, float y, TXLAWindow* w) {
  RecordViewStandIn("PPPlotActionDBL");
  PPPlotActionDBL(x, y, static_cast<platform::AppWindow*>(w));
}
void ISOPlotActionDBL(CXConcPlaneIsotherm* e, float x, float y, TXLAWindow* w) {
  RecordViewStandIn("ISOPlotActionDBL");
  if (CXConcPlaneIsotherm* p = BuiltPlane(e)) p->ISOPlotActionDBL(x, y, w);
}
void ISOPlotActionDBL(CXEbelPlotFigure* e, float x, float y, TXLAWindow* w) {
  RecordViewStandIn("EbelISOPlotActionDBL");
  if (e) e->ISOPlotActionDBL(x, y, w);
}
void DeletePPPlot(bool withButtons) {
  RecordViewStandIn("DeletePPPlot");
  // The null first argument picks the two-parameter overload; this function has no window to hand
  // on.
  DeletePPPlot(nullptr, withButtons);
}
void DeleteIsoPPlot(CXConcPlaneIsotherm* e, bool withButtons) {
  RecordViewStandIn("DeleteIsoPPlot");
  if (CXConcPlaneIsotherm* p = BuiltPlane(e))
    p->DeleteIsoPPlot(withButtons);
  else if (e)
    e->bShowISOPPlot = false;
}
void DeleteIsoPPlot3d(CXConcVolumeIsotherm* e, bool withButtons) {
  RecordViewStandIn("DeleteIsoPPlot3d");
  if (e) e->DeleteIsoPPlot3d(withButtons);
}
void DeleteIsoPPlot3d(CXEbelPlotFigure* e, bool bAll) {
  RecordViewStandIn("EbelDeleteIsoPPlot3d");
  if (e) e->DeleteIsoPPlot3d(bAll);
}
// A movie ends inside the click that started it and gives the map back itself; a movie still
// shown when Escape arrives is only freed.
void KillPPMovie(TXLAWindow*) {
  // The window parameter stays unnamed because freeing the movie needs none; it keeps the
  // signature in line with the other closing calls.
  RecordViewStandIn("KillPPMovie");
  ResetPPMovie();
}
void RemoveITCSelectionButtons(CXConcVolumeIsotherm* e, TXLAWindow* w) {
  RecordViewStandIn("RemoveITCSelectionButtons");
  if (e) e->RemoveITCSelectionButtons(w);
}
void PlayUserTrajectoryOverlay(CXConcVolumeIsotherm* e, TXLAWindow* w) {
  RecordViewStandIn("PlayUserTrajectoryOverlay");
  if (e) e->PlayUserTrajectoryOverlay(w);
}
