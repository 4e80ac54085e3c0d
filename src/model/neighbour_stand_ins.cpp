// Calls into other subsystems: stand-ins of those built later, and the experiment-file reader.
#include "model/neighbour_stand_ins.h"

#include <cstdio>
#include <string>

#include "distribution/stand_ins.h"
#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/messages.h"
#include "plot/winplot.h"
#include "platform/app_window.h"

// A null path is refused before the reader is called, so x is left untouched; otherwise the result
// of the experiment's own reader is passed on.
bool ReloadExperimentFromFile(CExperiment& x, platform::AppWindow* window, const char* path) {
  if (!path) return false;
  return x.ReloadExperiment(window, path);
}

bool AllocateVisualizeFreeOf(CExperiment& x) { return x.AllocateVisualizeFree(); }

void RemoveVisualizeFreeOf(CExperiment& x) { x.RemoveVisualizeFree(); }


void StopMultiWLVariation() {
  bFitChromo1WL1 = bFitChromo1WL2 = bFitChromo1WL3 = bFitChromo2WL1 = bFitChromo2WL2 =
      bFitChromo2WL3 = bFitChromo3WL1 = bFitChromo3WL2 = bFitChromo3WL3 = false;
}

// Both analyses share the same nine chromophore fit flags, so stopping the one also stops the
// other.
void StopFloContiDiscVariation() { StopMultiWLVariation(); }
