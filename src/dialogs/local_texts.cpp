// The local parameter texts shown beside every experiment but the first: its rms, name,
// titration direction, local concentrations of the species models, and the experiment's lines
// (signal coefficients and spectral changes, baseline, fitting range, meniscus and bottom,
// conditions and solver grid).
// The lines carry the labels of the first experiment's texts ("locrmsd=", "extA = ",
// "fitting ", "Meniscus = "), so that an experiment beside the first shows no bare numbers.
#include "dialogs/experiment_set_view.h"
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "model/state.h"

void CExperiment::MakeDisplayStringsLocal() {
  const CExperiment& x = *this;
  const EXPERIMENTTYPE t = ExperimentType;
  ClearDisplayBuffers();
  MakeRmsLine(x);
  MakeFileNameLine(x);
  if (t == ITC) SetLine(RUNStext, "%s", {TitrationModeText(x)});

  if (bNonIdealSedimentation) {
    SetLine(Ctext, "local c0 = ");
    AppendEntry(Ctext, "%.3f", pLocalConcentrations, 1);
  } else if (bSpeciesAnalysis) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) AppendEntry(Ctext, "%.3f | ", pLocalConcentrations, i);
  } else if (bSpeciesMassBalance) {
    AppendEntry(Ctext, "%.3f (tot)", pLocalConcentrations, 1);
  }

  MakeExperimentLines(x, true);
}
