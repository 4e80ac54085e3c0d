// Model lines of the hybrid discrete/continuous models, non-ideal sedimentation and the
// non-interacting species models.
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"

namespace {

struct Segment {
  const int* points;  // 0: the segment is off
  const float *smin, *smax;
  const int* linlog;  // 1: linear grid
  const float* ff0;
  const char* fmt;
};


}  // namespace

void MakeHybridLines() {
  const int n = MCDnactivedisc < MAXMIXCONTIDISC ? MCDnactivedisc : MAXMIXCONTIDISC;
  SetLine(Dtext, "discrete M = ");
  SetLine(Stext, "discrete s = ");
  for (int i = 1; i <= n; ++i) {
    AppendLine(Dtext, "%.1f | ", {MCDactivesdiscM[i]});
    AppendLine(Stext, "%.3f | ", {MCDactivesdiscS[i]});
  }
  const Segment segments[] = {
      {&nMCDspecies1, &MCDsmin1, &MCDsmax1, &MCDlinlog1, &MCDff01, "cont1 [%.2f - %.2f (%d "},
      {&nMCDspecies2, &MCDsmin2, &MCDsmax2, &MCDlinlog2, &MCDff02, "cont2 [%.2f - %.2f (%d "},
      {&nMCDspecies3, &MCDsmin3, &MCDsmax3, &MCDlinlog3, &MCDff03, "cont3 [%.2f - %.2f (%d "},
  };
  for (int j = 0; j < 3; ++j) {
    const Segment& s = segments[j];
    if (*s.points <= 0) continue;
    AppendLine(Ctext, s.fmt, {*s.smin, *s.smax, *s.points});
    AppendLine(Ctext, *s.linlog == 1 ? " lin" : " log");
    AppendLine(Ctext, ")] ff0 = %.3f", {*s.ff0});
    if (j < 2 && *segments[j + 1].points > 0) AppendLine(Ctext, " | ");
  }
}

void MakeNonIdealSedimentationLines(const CExperiment& x) {
  SetLine(Stext, "s0 = %.3f, log10ks = %.3f", {kcdepSedcoeff, kcdeps});
  SetLine(Dtext, "D0 = %.3f, log10kd = %.3f", {kcdepDiffcoeff, kcdepd});
  SetLine(Ctext, "local c0 = ");
  AppendEntry(Ctext, "%.3f", x.pLocalConcentrations, 1);
}

void MakeSpeciesLines(const CExperiment& x) {
  if (bVelBoundSlope)
    SetLine(Dtext, bFitMandS ? "Mapp = " : "Dapp*10e7 = ");
  else
    SetLine(Dtext, bFitMandS ? "M = " : "D*10e7 = ");
  if (!bNonInteract) return;
  SetLine(Stext, "s = ");
  SetLine(Ctext, "c = ");
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    if (!piComponentExist[i]) continue;
    AppendLine(Dtext, "%.3f | ", {pfDiffCoeff[i]});
    AppendLine(Stext, "%.3f | ", {pfSed[i]});
  }
  if (bSpeciesAnalysis) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) AppendEntry(Ctext, "%.3f | ", x.pLocalConcentrations, i);
  } else if (bSpeciesMassBalance) {
    SetLine(Ctext, "ctot = ");
    AppendEntry(Ctext, "%.3f |", x.pLocalConcentrations, 1);
    for (int i = 2; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) AppendLine(Ctext, "%.3f | ", {pfConcentration[i]});
  } else {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) AppendLine(Ctext, "%.3f | ", {pfConcentration[i]});
  }
}
