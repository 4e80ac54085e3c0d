// The fit commands: "Global Fit" (215) and "Single Experiment Fit" (516). The optimiser applies
// the box constraints itself and ends on a key press.
// A fit that a key stopped says so ("user interrupt", caption "FITTING") over the picture painted
// anew where it stopped, with the parameters reached, so that it does not end as silently as a
// converged one; once only, so not when the work the key stopped says it already (the
// regularisation search of the run after the fit, which tells what it leaves). The evaluations
// inside the fit leave their "user interrupt" for the end of the command as well
// (platform/work_messages.h), so that no message stands over the picture the fit began with.
#include "dialogs/parameter_display.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "fit/nothing_floats.h"
#include "massaction/state.h"
#include "model/run_dispatch.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/work_messages.h"
#include "shell/main_window.h"
#include "shell/menus.h"

namespace {

// Sedimentation equilibrium without mass conservation cannot float the meniscus of an
// experiment that is its own meniscus/bottom link.
bool EquilibriumMeniscusBlocks(TXLAWindow* window) {
  if (!bAllXpEquilibrium || bSedEqMassConservation) return false;
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ExperimentInSlot(s);
    if (!x || !x->bIsActive || !x->blocalVaryMeniscus) continue;
    const bool ownLink = static_cast<size_t>(s) < iLINKMENBOTS.size() &&
                         iLINKMENBOTS[static_cast<size_t>(s)] == x->iExperimentNumber;
    if (!ownLink) continue;
    platform::MessageBox("for sedimentation equilibrium experiments, meniscus and bottom can only "
                         "be floated \nif mass conservation is used",
                         "ERROR", platform::Buttons::Ok, platform::Icon::Error, window);
    return true;
  }
  return false;
}

constexpr const char* kUserInterrupt = "user interrupt";

// Messages shown or waiting for the end of the command that speak of a key.
int InterruptMessages() {
  return platform::MessageBoxesMentioning(kUserInterrupt) +
         platform::MessagesAfterWorkMentioning(kUserInterrupt);
}

// The optimiser under the wait cursor; true when a key press stopped it and no message has said
// so yet.
bool RunOptimizer(TXLAWindow* window) {
  const int keys = KeyPressesTaken();
  const int said = InterruptMessages();
  platform::SetCursor(platform::CursorShape::Wait);
  TheRunFitEntries().optimize(window);
  platform::SetCursor(platform::CursorShape::Arrow);
  return KeyPressesTaken() != keys && InterruptMessages() == said;
}

// For the end of the fit, over the picture painted anew where it stopped: no progress text of
// the work stays under the message.
void SayInterrupted() {
  platform::MessageBoxAfterWork(kUserInterrupt, "FITTING", platform::Icon::Information);
}

}  // namespace

void TXLAWindow::CmFitStart() {
  if (GetNExpAllocated() == 0) return;
  platform::CommandWork work(this);
  if (NoParameterFloats(this, "FITTING")) return;
  ConcLinkButtonsKill();
  if (EquilibriumMeniscusBlocks(this)) return;
  if (PartialBoundaryBlocks(this, RunKind::Global)) return;
  if (SRTESTING && platform::MessageBox("testing mode is switched on - continue?", "FITTING",
                                        platform::Buttons::YesNo, platform::Icon::Question,
                                        this) == platform::Answer::No)
    return;
  ClearMenBotWarnings();
  InitializeConcentrationsIfNeeded(this);
  zbrenthiprecwarned = false;
  bool interrupted = false;
  {
    // The backups and the curvature file the fit rewrites as it goes: not waited for one by one.
    platform::UnsyncedSaves unsynced;
    interrupted = RunOptimizer(this);
  }
  bShouldSaveGlobal = true;
  platform::Beep(platform::BeepKind::Default);
  bWithSSROutput = true;
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ExperimentInSlot(s);
    if (!x) continue;
    if (x->ExperimentType == ITC) x->UpdateDataMF(true);
    if (x->bIsActive) x->UpdateResMF(true);
  }
  DisplayInfo(this);
  ExPaint();
  if (interrupted) SayInterrupted();
  platform::ShowMessagesAfterWork(this);
}

void TXLAWindow::CmLocalOptimize() {
  platform::CommandWork work(this);
  ConcLinkButtonsKill();
  if (PartialBoundaryBlocks(this, RunKind::Single)) return;
  ClearMenBotWarnings();
  SingleExperimentLoop(this, "Local Fit (Single Experiment)", [this](int slot) {
    const bool kcdeps = bFitkcdepsSelfAssoc;
    if (ExperimentInSlot(slot)->DataType != SWISOTHERMDATA) bFitkcdepsSelfAssoc = false;
    bool interrupted = false;
    {
      platform::UnsyncedSaves unsynced;
      interrupted = RunOptimizer(this);
    }
    bShouldSaveGlobal = true;
    bFitkcdepsSelfAssoc = kcdeps;
    platform::Beep(platform::BeepKind::Default);
    bWithSSROutput = true;
    DisplayInfo(this);
    ExPaint();
    if (interrupted) SayInterrupted();
    // Said before the next experiment is chosen.
    platform::ShowMessagesAfterWork(this);
  });
}
