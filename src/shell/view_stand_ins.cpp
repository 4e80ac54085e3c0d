// STAND-INS of the views of later subsystems (see the header).
#include "shell/view_stand_ins.h"

#include "explorer/stand_ins.h"
#include "platform/services.h"

std::vector<std::string>* pViewStandInTrace = nullptr;

namespace {
void RecordViewStandIn(const char* name) {
  if (pViewStandInTrace) pViewStandInTrace->push_back(name);
}
}  // namespace

void ISOPMouseTrajStart(CXConcPlaneIsotherm*, float, float, TXLAWindow*) {
  RecordViewStandIn("ISOPMouseTrajStart");
}
void ISOPMouseTrajEnd(CXConcPlaneIsotherm*, float, float, TXLAWindow*) {
  RecordViewStandIn("ISOPMouseTrajEnd");
}
void ISOPMouseTrajRDblClk(CXConcPlaneIsotherm*, float, float, TXLAWindow*) {
  RecordViewStandIn("ISOPMouseTrajRDblClk");
}
void PPMouseTrajStart(float, float, TXLAWindow*) { RecordViewStandIn("PPMouseTrajStart"); }
void PPMouseTrajEnd(float, float, TXLAWindow*) { RecordViewStandIn("PPMouseTrajEnd"); }
void PPConcInfo(TXLAWindow*, platform::Point) { RecordViewStandIn("PPConcInfo"); }
void ISOPConcInfo(CXConcPlaneIsotherm*, TXLAWindow*, platform::Point) {
  RecordViewStandIn("ISOPConcInfo");
}
void SliderActionMove(CXConcVolumeIsotherm*, TXLAWindow*, float) {
  RecordViewStandIn("SliderActionMove");
}
void SliderActionStopMoving(CXConcVolumeIsotherm*) { RecordViewStandIn("SliderActionStopMoving"); }
void SliderAction(CXConcVolumeIsotherm*, TXLAWindow*, float) { RecordViewStandIn("SliderAction"); }
void SliderActionStopMoving(CXEbelPlotFigure*) { RecordViewStandIn("EbelSliderActionStopMoving"); }
void SliderAction(CXEbelPlotFigure*, TXLAWindow*, float) { RecordViewStandIn("EbelSliderAction"); }
void PPMovieButtonSwitchOff(TXLAWindow*) {
  RecordViewStandIn("PPMovieButtonSwitchOff");
  bPPCursor = false;
  platform::SetCursor(platform::CursorShape::Arrow);
}
void PPInfoButtonSwitchOff(TXLAWindow*) {
  RecordViewStandIn("PPInfoButtonSwitchOff");
  bPPCursorI = false;
  platform::SetCursor(platform::CursorShape::Arrow);
}
void PPPlotActionDBL(float, float, TXLAWindow*) { RecordViewStandIn("PPPlotActionDBL"); }
void ISOPlotActionDBL(CXConcPlaneIsotherm*, float, float, TXLAWindow*) {
  RecordViewStandIn("ISOPlotActionDBL");
}
void ISOPlotActionDBL(CXEbelPlotFigure*, float, float, TXLAWindow*) {
  RecordViewStandIn("EbelISOPlotActionDBL");
}
void TestButtonAction(TXLAWindow*) { RecordViewStandIn("TestButtonAction"); }
void DeletePPPlot(bool) {
  RecordViewStandIn("DeletePPPlot");
  bShowPPPlot = false;
}
void DeleteIsoPPlot(CXConcPlaneIsotherm* e, bool) {
  RecordViewStandIn("DeleteIsoPPlot");
  if (e) e->bShowISOPPlot = false;
}
void DeleteIsoPPlot3d(CXConcVolumeIsotherm* e, bool) {
  RecordViewStandIn("DeleteIsoPPlot3d");
  if (e) e->bShowISOPPlot = false;
}
void DeleteIsoPPlot3d(CXEbelPlotFigure* e, bool) {
  RecordViewStandIn("EbelDeleteIsoPPlot3d");
  if (e) e->bShowPlot = false;
}
void FinishWithoutSimulationsIfTemplate() {}
void KillPPMovie() {
  RecordViewStandIn("KillPPMovie");
  bShowPPMovie = false;
}
void RemoveITCSelectionButtons(CXConcVolumeIsotherm* e) {
  RecordViewStandIn("RemoveITCSelectionButtons");
  if (e) e->pITCSelectionButtons = nullptr;
}
void PlayUserTrajectoryOverlay(CXConcVolumeIsotherm*, TXLAWindow*) {
  RecordViewStandIn("PlayUserTrajectoryOverlay");
}
