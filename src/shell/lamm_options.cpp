// The Lamm equation options: command 711 runs the dialog on the solver settings, applies the
// side effects of a change in their order (grid storage, scan times, iteration vectors,
// derived step controls, fixed time step under Claverie) and offers to keep the settings as the
// start-up default.
#include <cmath>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/lamm_settings.h"
#include "dialogs/parameter_dialogs.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "experiment/scan_state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

constexpr const char* kApplicationName = "Data Analysis";
// Derived step controls, as fractions of the maximum relative increase.
constexpr double kOptionMinIncrease = 0.05, kOptionDesiredIncrease = 0.2;

// The elapsed time of every scan of every velocity experiment from the chosen source: its
// omega-square-t over the squared rotor speed (in 32-bit float), or its recorded time. A scan at
// rotor speed 0 keeps its time (the quotient has no value).
void RecomputeVelocityScanTimes() {
  if (!ppAllExperiments) return;
  for (int k = 1; k <= iMaxExp; ++k) {
    CExperiment* x = ppAllExperiments[k];
    if (!x || x->ExperimentType != SEDVELOCITY || !x->pAllParams) continue;
    for (int i = 1; i <= x->NFILES; ++i) {
      XLAPARAMETER& p = x->pAllParams[i];
      if (bRampOmega) {
        p.ElapsedSeconds = p.RealTime;
        continue;
      }
      const float w = float(double(p.Omega) * kRpmToRadPerSec);
      const float w2 = w * w;
      if (w2 > 0) p.ElapsedSeconds = p.OmegaSquareT / double(w2);
    }
  }
}

}  // namespace

void TXLAWindow::CmSetLammOptions() { GetLammEqParameters(); }

void TXLAWindow::GetLammEqParameters() {
  const double oldUserRelativeIncrease = UserRelativeIncrease;
  const int oldGridSize = nGridSize;
  const bool oldMovingGrid = bMovingGrid, oldAutoSimMethod = bAutoSimMethod, oldFixedDt = bFixedDt;
  if (bIsIntensityData) bExperimentalInitial = false;
  const std::vector<float> before = LammSnapshot(false);

  FillLammBuffer(lammparamsTransferStruct);
  LammPBox box(this, kLammTemplateId, lammparamsTransferStruct);
  if (box.Execute() == IDCANCEL) return;

  ReadLammBuffer(lammparamsTransferStruct);
  nGridSize = nDefaultGridSize;
  if (nGridSize != oldGridSize) ChangeNGrid(nGridSize);
  bRampOmega = !bTimesFromWWT;
  if (bXpContainSVEL) RecomputeVelocityScanTimes();
  bMovingGrid = !bClaverieCN;
  // Frees the global-state solvers' work vectors, if any are allocated.
  if (bMovingGrid != oldMovingGrid) RemoveIterationVectors();
  if (UserRelativeIncrease != oldUserRelativeIncrease) {
    MaxRelativeIncrease = UserRelativeIncrease;
    MinRelativeIncrease = kOptionMinIncrease * MaxRelativeIncrease;
    DesiredRelativeIncrease = kOptionDesiredIncrease * MaxRelativeIncrease;
  }
  bExperimentalInitial = false;

  // Claverie takes no fixed time step: switched off, and the dialog shows the new settings.
  if (oldMovingGrid && !oldAutoSimMethod && oldFixedDt && !bMovingGrid && bFixedDt) {
    bFixedDt = false;
    platform::MessageBox("switching off fixed dt - confirm", kApplicationName,
                         platform::Buttons::Ok, platform::Icon::None, this);
    GetLammEqParameters();
  }

  if (LammSnapshot(true) == before) return;
  const platform::Answer save = platform::MessageBox(
      "save new parameters as startup default (overwriting parameters from startup "
      "configuration)? \n(reset to 'factory' defaults by deleting the file "
      "'velcarolammparams.ini' and restarting VELCARO)",
      "LAMM EQUATION PARAMETERS", platform::Buttons::YesNo, platform::Icon::None, this);
  if (save == platform::Answer::Yes) SaveLammEqParameterPreferences();
}
