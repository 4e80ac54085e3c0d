// STAND-INS of the model selection commands (replaced when that subsystem is built): the two
// commands that exist select their model by its flag and read its default parameters, and a
// key selects a model only through a command that exists.
#include <cmath>

#include "experiment/data_text.h"
#include "fit/state.h"
#include "dialogs/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "shell/main_window.h"

namespace {

// The least of clearing the model state: every model flag and the non-ideality options.
void UnCheckAllSystemsStandIn() {
  ClearModelFlags();
  bNonidealSelfAssoc = bNonidealHeteroAssoc = false;
  bSimulateSeparateExperiments = bGlobalFitTotalConcs = false;
  bNonInteract = false;
}

}  // namespace

bool TXLAWindow::SetDefaultModel(int key) {
  if (key == 0) {
    std::string text;
    double v = 0;
    if (!datatext::ReadText(INIMODELFILE.c_str(), &text) ||
        datatext::ScanNumbers(text, 1, &v) != 1 || !(std::fabs(v) < 1e9))
      return false;
    key = static_cast<int>(std::floor(v));
  }
  const ModelCatalogueEntry* model = ModelOfKey(key);
  if (!model) return false;
  if (!IsSelected(*model) && model->command) (this->*model->command)();
  return IsSelected(*model);
}

void TXLAWindow::CmSpeciesAnalysis() {
  bLocalSandD = false;
  if (bSpeciesAnalysis) return;
  ConfigUnknown();
  UnCheckAllSystemsStandIn();
  concdetectionlimit = 0.001f;
  bNonInteract = bAutoSimMethod = bSpeciesAnalysis = bSimulateSeparateExperiments = true;
  bGlobalFitTotalConcs = false;
  bAutoVaryConc = true;
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    pfConcentration[i] = 0;
    piComponentExist[i] = piVaryConc[i] = 0;
  }
  piComponentExist[1] = 1;
  ReadDefaultGlobalParams();
}

void TXLAWindow::CmHetABC() {
  bLocalSandD = false;
  if (bHetABC) return;
  bFitMandS = true;
  ConfigUnknown();
  UnCheckAllSystemsStandIn();
  bHetABC = true;
  bAutoVaryConc = bNonInteract = false;
  FITTOL = 0.001f;
  concdetectionlimit = 4e-8f;
  ReadDefaultGlobalParams();
}
