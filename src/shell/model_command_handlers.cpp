// The window's handlers of the model commands: each runs the selection of its row of the model
// command table (model/model_commands.h).
#include "model/model_commands.h"
#include "shell/main_window.h"
#include "shell/model_selection.h"

namespace {

// An id without a row in the model command table selects nothing and gives no message. The id is
// the only link between a handler and its model, so it must match the table; the check marks of
// the model menu are set by the ids of the same table.
void Run(TXLAWindow& w, int id) {
  if (const ModelCommand* c = ModelCommandOfId(id)) SelectModel(w, *c);
}

}  // namespace

void TXLAWindow::CmSpeciesAnalysis() { Run(*this, 198); }
void TXLAWindow::CmVelBoundSlope() { Run(*this, 931); }
void TXLAWindow::CmSpeciesMassBalance() { Run(*this, 522); }
void TXLAWindow::CmNonidealSedimentation() { Run(*this, 521); }
void TXLAWindow::CmIASingleSpec() { Run(*this, 906); }
void TXLAWindow::CmConfChangeKin() { Run(*this, 935); }
void TXLAWindow::CmMonoDimer() { Run(*this, 197); }
void TXLAWindow::CmMonoTrimer() { Run(*this, 229); }
void TXLAWindow::CmMonoNmer() { Run(*this, 539); }
void TXLAWindow::CmMonoDimerTetramer() { Run(*this, 228); }
void TXLAWindow::CmMonoTetraOctamer() { Run(*this, 540); }
void TXLAWindow::CmMonoMmerNmer() { Run(*this, 546); }
void TXLAWindow::CmIsodesmic() { Run(*this, 563); }
// Id 267 is also the item in front of which the run-time rows of menus.cpp place the four global
// titration analyses.
void TXLAWindow::CmHetABC() { Run(*this, 267); }
void TXLAWindow::CmHetABC2Site() { Run(*this, 481); }
void TXLAWindow::CmHetABC2SiteIndep() { Run(*this, 357); }
void TXLAWindow::CmHetABTrimer() { Run(*this, 175); }
void TXLAWindow::CmHetAABC2Site() { Run(*this, 683); }
void TXLAWindow::CmHetAABBCC2Site() { Run(*this, 684); }
void TXLAWindow::CmHetAABBCCHomoHetero() { Run(*this, 340); }
void TXLAWindow::CmHetABCTripleComp() { Run(*this, 358); }
void TXLAWindow::CmHetABCTriple() { Run(*this, 888); }
void TXLAWindow::CmHetABC2SiteComp() { Run(*this, 359); }
void TXLAWindow::CmHetABC2SiteCompMACRO() { Run(*this, 553); }
void TXLAWindow::CmHetABC2SiteComp2() { Run(*this, 395); }
void TXLAWindow::CmHetABBCTriple() { Run(*this, 941); }
void TXLAWindow::CmHetABBCCTriple() { Run(*this, 947); }
// The ids 567, 568, 569 and 575 belong to items that menus.cpp inserts into the main menu only
// while bAllXpITC and the matching variation flags hold. That test is not repeated here, so a call
// from elsewhere goes straight to the table and SelectModel.
void TXLAWindow::CmHetABCGlobalITCSalt() { Run(*this, 567); }
void TXLAWindow::CmHetABCGlobalITCTemp() { Run(*this, 568); }
void TXLAWindow::CmHetABCGlobalITCTempPHBuffer() { Run(*this, 569); }
void TXLAWindow::CmHetABCGlobalITCBuffer() { Run(*this, 575); }
void TXLAWindow::CmDiscreteDistribution() { Run(*this, 513); }
void TXLAWindow::CmContinuousSDistribution() { Run(*this, 520); }
void TXLAWindow::Cm2dDistSFF() { Run(*this, 527); }
void TXLAWindow::Cm2dDistMFF() { Run(*this, 529); }
void TXLAWindow::Cm2dDistSR() { Run(*this, 544); }
void TXLAWindow::CmMixContiDisc() { Run(*this, 549); }
void TXLAWindow::CmGlobalMixContiDisc() { Run(*this, 348); }
void TXLAWindow::CmMultiWLContiDisc() { Run(*this, 739); }
void TXLAWindow::CmMonoChromFloMultiContiDisc() { Run(*this, 1022); }
