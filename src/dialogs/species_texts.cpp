// Model lines of the hybrid discrete/continuous models, non-ideal sedimentation and the
// non-interacting species models.
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"

namespace {

// Each row holds addresses rather than values, so the loop below reads the parameters as they
// stand at the call. The text in fmt ends inside an open parenthesis, which the loop closes after
// the grid kind.
struct Segment {
  const int* points;  // 0: the segment is off
  const float *smin, *smax;
  const int* linlog;  // 1: linear grid
  const float* ff0;
  const char* fmt;
};


}  // namespace

void MakeHybridLines() {
  // The clamp keeps the index within MAXMIXCONTIDISC. Entries count from 1, and a count of 0
  // leaves the two labels alone.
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
  // Ctext is only appended to, so it must be empty on entry or the old text stays in front. Limits
  // 1 and 10 with 50 linear points and ff0 1.2 give "cont1 [1.00 - 10.00 (50  lin)] ff0 = 1.200".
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
  // A two-dimensional distribution holds the first axis of its grid where the species are: its
  // lines name what they show, as the model's dialog names them.
  if (b2dDistSFFAnalysis || b2dDistSRAnalysis || b2dDistMFFAnalysis) {
    const bool masses = b2dDistMFFAnalysis;
    SetLine(Dtext, masses ? "M min = %.3f" : "s min = %.3f",
            {masses ? Mmin2dfocus : Smin2dfocus});
    SetLine(Stext, masses ? "M max = %.3f" : "s max = %.3f",
            {masses ? Mmax2dfocus : Smax2dfocus});
    SetLine(Ctext, masses ? "M increment = %.3f" : "s increment = %.3f",
            {masses ? Minc2dfocus : Sinc2dfocus});
    return;
  }
  // pfDiffCoeff holds either a molar mass or D in units of 1e-7 cm²/s, as bFitMandS tells, so only
  // the label changes and the number is printed unconverted: 5.0 appears as "D*10e7 = 5.000 | ".
  if (bVelBoundSlope)
    SetLine(Dtext, bFitMandS ? "Mapp = " : "Dapp*10e7 = ");
  else
    SetLine(Dtext, bFitMandS ? "M = " : "D*10e7 = ");
  if (!bNonInteract) return;
  SetLine(Stext, "s = ");
  SetLine(Ctext, "c = ");
  // One loop fills both lines, so entries at the same position belong to the same component.
  // Absent components leave no gap: with 1 and 3 present, two entries appear.
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    if (!piComponentExist[i]) continue;
    AppendLine(Dtext, "%.3f | ", {pfDiffCoeff[i]});
    AppendLine(Stext, "%.3f | ", {pfSed[i]});
  }
  if (bSpeciesAnalysis) {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) AppendEntry(Ctext, "%.3f | ", x.pLocalConcentrations, i);
  } else if (bSpeciesMassBalance) {
    // This replaces the "c = " label set above. Entry 1 is printed even if component 1 is absent,
    // so the loop starts at 2.
    SetLine(Ctext, "ctot = ");
    AppendEntry(Ctext, "%.3f |", x.pLocalConcentrations, 1);
    for (int i = 2; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) AppendLine(Ctext, "%.3f | ", {pfConcentration[i]});
  } else {
    for (int i = 1; i <= NMAXCOMPONENTS; ++i)
      if (piComponentExist[i]) AppendLine(Ctext, "%.3f | ", {pfConcentration[i]});
  }
}
