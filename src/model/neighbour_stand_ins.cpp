// Calls into other subsystems: stand-ins of those built later, and the experiment-file reader.
#include "model/neighbour_stand_ins.h"

#include <cstdio>
#include <string>

#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "numeric/messages.h"

void InitializeSedEqABC(TXLAWindow*, int) {}

bool ReloadExperimentFromFile(CExperiment& x, TXLAWindow* window, const char* path) {
  if (!path) return false;
  StandInLoadLog.push_back(std::string("xp:") + path);
  return x.ReloadExperiment(window, path);
}
