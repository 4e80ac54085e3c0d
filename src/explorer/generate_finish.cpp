// Finishing a generation from the handed-back series, or abandoning it.
#include <cstdio>
#include <string>

#include "config/state.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "experiment/last_directory.h"
#include "explorer/generate.h"
#include "explorer/generate_internal.h"
#include "explorer/state.h"
#include "model/state.h"
#include "platform/app_window.h"

const char* GeneratedDataFilePattern(const CExperiment& t);  // generate_writers.cpp

namespace {

void ReleaseSeries() {
  for (float** v : {ppSIMcavecs, ppSIMcbvecs, ppSIMccvecs}) {
    delete[] *v;
    *v = nullptr;
  }
  iSIMnpoints = 0;
}

// The template out of the set (its own slot only) and deleted.
void DropTemplate() {
  CExperiment* t = pSIMParameterTemplateXP;
  if (!t) return;
  const int s = t->iExperimentNumber;
  if (ppAllExperiments && s >= 1 && s <= iMaxExp && ppAllExperiments[s] == t)
    ppAllExperiments[s] = nullptr;
  delete t;
  pSIMParameterTemplateXP = nullptr;
  CheckXpTypes();
}

}  // namespace

void FinishWithoutSimulations(platform::AppWindow* w) {
  DropTemplate();
  DropGenerationFolder();
  RepaintMainWindow(w);
}

void FinishSimulation(platform::AppWindow* w) {
  CExperiment* t = pSIMParameterTemplateXP;
  const char* pattern = t ? GeneratedDataFilePattern(*t) : nullptr;
  const int n = iSIMnpoints;
  float *cA = *ppSIMcavecs, *cB = *ppSIMcbvecs, *cC = *ppSIMccvecs;
  if (!t || !pattern || n < 1 || !cA || !cB || !cC) {
    FinishWithoutSimulations(w);
    ReleaseSeries();
    return;
  }
  const bool scans = t->ExperimentType == SEDVELOCITY || t->ExperimentType == MULTISEDEQ;
  bool ready = true;
  if (scans) {
    if (t->pLocalConcentrations) {
      t->pLocalConcentrations[1] = cA[1];
      t->pLocalConcentrations[2] = cB[1];
      t->pLocalConcentrations[3] = cC[1];
    }
    ready = t->NFILES > 0;
  } else {
    // The data sets replace the calibration arrays; a competition template keeps its own.
    const bool competition = t->ExperimentType == SPRSOLCOMP;
    generate_detail::Calibration calibration;
    if (competition) calibration = generate_detail::TakeCalibration(*t);
    ready = t->CreateDummyDataStructures(1, n, cA, cB, cC);
    if (competition) generate_detail::PutCalibration(*t, calibration);
  }
  // What the writing, the reading back and the loaded experiment hold, before a file is written.
  if (ready) {
    const std::string tooLarge = generate_detail::GenerationMemoryRefusal(
        "", generate_detail::GenerationPoints(*t), generate_detail::GenerationStage::kWriting, 0);
    if (!tooLarge.empty()) {
      generate_detail::Tell(w, tooLarge);
      ready = false;
    }
  }
  const PathParts p = SplitPath(SimSavePath);
  if (ready && t->pDataDirectory) {
    // The data are written in their final folder "_<name>.xp" beside the experiment file.
    std::snprintf(t->pDataDirectory, experiment_storage::kPathChars, "%s%s_%s%s/",
                  p.drive.c_str(), p.dir.c_str(), p.name.c_str(), p.ext.c_str());
    t->bIsActive = true;
    for (int i = 1; i <= t->NFILES; ++i)
      std::snprintf(t->ppDataFileNames[i], experiment_storage::kFileNameChars, pattern,
                    p.name.c_str(), i);
    if (t->ExperimentType == ITC) TranslateSimITCConditions(t);
  }
  // The saves are forced to disk while the experiment is loaded; durable before it counts.
  generate_detail::GeneratedFiles files;
  const bool written = ready && WriteGeneratedExperiment(w, SimSavePath.c_str(), t, &files);
  DropTemplate();
  ReleaseSeries();
  if (!written) {
    DropGenerationFolder();
    RepaintMainWindow(w);
    return;
  }
  bAddExperimentSILENCED = true;
  int slot = 0;
  {
    const generate_detail::ScanLoadScope lend(false);
    slot = AddExperiment(w, SimSavePath.c_str());
  }
  bAddExperimentSILENCED = false;
  if (!files.FinishSync()) {
    if (slot > 0) generate_detail::DropExperiment(w, slot);
    files.Remove();
    DropGenerationFolder();
    generate_detail::Tell(w, "could not make the experiment " + SimSavePath);
    RepaintMainWindow(w);
    return;
  }
  if (SimConfigName.empty()) {
    // No configuration folder could be made for the generation: the experiment is loaded, and
    // the configuration stays unknown, so that saving it asks for a name (it never had one).
    CheckXpTypes();
    RepaintMainWindow(w);
    return;
  }
  SaveGenerationConfig(w, slot);
  bConfigKnown = true;
  CurrentConfigPath = SimConfigName;
  const bool relative = bMakeConfigDirsRelative;
  bMakeConfigDirsRelative = true;
  bXPAlreadyInPlace = true;
  if (CommandWindow* c = Commands(w)) c->CmUpdateConfig();
  bXPAlreadyInPlace = false;
  bMakeConfigDirsRelative = relative;
  if (CommandWindow* c = Commands(w)) c->MakeConfigCurrent(SimConfigName);
  CheckXpTypes();
  RepaintMainWindow(w);
}
