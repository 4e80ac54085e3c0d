// The lines of the parameter texts that describe the experiment: concentration corrections,
// signal coefficients and spectral changes, baseline, fitting range, meniscus and bottom,
// titration values, conditions, solver grid and the non-participating species.
#include "dialogs/experiment_set_view.h"
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/state.h"

namespace {

using G = GlobalModelState;

constexpr double kLineMicromolar = 1e6;  // M to µM
constexpr double kMillimolar = 1e3;  // M to mM
constexpr double kCentipoise = 1e3;  // Pa s to cP

// The texts of one signal entry: linked to another experiment, zero, a value; ratio entries
// also show the value relative to a base entry.
struct SignalEntry {
  // The same index carries different coefficients in different models: 2 is sigABB in kABB, sigAC
  // in kAC2, sigBAB in kBAB2 and sigBA in kBAComp. An entry therefore makes sense only under the
  // model flag that lists it in kModelSignals.
  int k;  // index into the spectral changes
  const char* linked;
  const char* zero;
  const char* value;
  // The base is an index into the same spectral changes as k, which is why index 0 can stand for
  // "no ratio" but can't itself be a base.
  int base = 0;  // 0: no ratio
  const char* ratio = nullptr;
  bool ratioFirst = false;  // the ratio text whenever the base is not 0
};

constexpr SignalEntry kAB{1, ", sigAB as xp#%d", ", sigAB=0", ", sigAB=%.3e"};
constexpr SignalEntry kABB{2, ", sigABB as xp#%d", ", sigABB=0", ", sigABB=%.3e"};
constexpr SignalEntry kAC2{2, ", sigAC as xp#%d", ", sigAC=0", ", sigAC=%.3e"};
constexpr SignalEntry kBAB2{2, ", sigBAB as xp#%d", ", sigBAB=0", ", sigBAB=%.3e"};
constexpr SignalEntry kBAB3{3, ", sigBAB as xp#%d", ", sigBAB=0", ", sigBAB=%.3e"};
constexpr SignalEntry kCB4{4, ", sigCB as xp#%d", ", sigCB=0", ", sigCB=%.3e"};
constexpr SignalEntry kBCB6{6, ", sigBCB as xp#%d", ", sigBCB=0", ", sigBCB=%.3e"};
constexpr SignalEntry kBAB3Tight{3, ",sigBAB as xp#%d", ", sigBAB=0", ",sigBAB=%.3e"};
constexpr SignalEntry kAC4Tight{4, ",sigAC as xp#%d", ", sigAC=0", ",sigAC=%.3e"};
constexpr SignalEntry kCAC6Tight{6, ",sigCAC as xp#%d", ", sigCAC=0", ",sigCAC=%.3e"};
constexpr SignalEntry kBAC7Tight{7, ",sigBAC as xp#%d", ", sigBAC=0", ",sigBAC=%.3e"};
// With ratioFirst a zero sigBA still prints as a ratio: sigBA = 0 over sigAB = 2000 gives
// "sigBA/sigAB =0.000e+00", where kBAComp would give "sigBA=0".
constexpr SignalEntry kBAIndep{3, ", sigBA/sigAB as xp#%d", ", sigBA=0", ", sigBA =%.3e", 1,
                               ", sigBA/sigAB =%.3e", true};
constexpr SignalEntry kBAComp{2, ", sigBA/sigAB as xp#%d", ", sigBA=0", ", sigBA =%.3e", 1,
                              ", sigBA/sigAB =%.3e"};
constexpr SignalEntry kBCComp{5, ", sigBC/sigCB as xp#%d", ", sigBC=0", ", sigBC =%.3e", 4,
                              ", sigBC/sigCB =%.3e"};
constexpr SignalEntry kBAComp2{2, ",sigBA/sigAB as xp#%d", ", sigBA=0", ",sigBA =%.3e", 1,
                               ",sigBA/sigAB =%.3e"};
constexpr SignalEntry kCAComp2{5, ",sigCA/sigAC as xp#%d", ", sigCA=0", ",sigCA =%.3e", 4,
                               ",sigCA/sigAC =%.3e"};
constexpr SignalEntry kCABComp2{8, ",sigCAB/BAC as xp#%d", ", sigCAB=0", ",sigCAB=%.3e", 7,
                                ",sigCAB/BAC=%.3e"};

// Ties a model flag of the global state to the signal entries that model shows. The flag is a
// pointer to member, so the table is constant while the flag is read afresh from the current state
// on each call.
struct ModelSignals {
  bool G::*flag;
  // The list of bHetABC2Site_comp2 fills all eight places, so a longer list needs a larger array.
  // Places left out of an initialiser are null.
  const SignalEntry* entries[8];  // in order; null ends the list
};

// MakeSignalList takes the first row whose flag is set and looks no further, so the row order
// decides if more than one flag is set.
const ModelSignals kModelSignals[] = {
    {&G::bHetABC, {&kAB}},
    {&G::bHetABC2Site, {&kAB, &kABB}},
    {&G::bHetABC_comp, {&kAB, &kAC2}},
    {&G::bHetABC2Site_indep, {&kAB, &kBAB2, &kBAIndep}},
    {&G::bHetABC2Site_comp, {&kAB, &kBAComp, &kBAB3, &kCB4, &kBCComp, &kBCB6}},
    {&G::bHetABC2Site_compMACRO, {&kAB, &kBAB3, &kCB4, &kBCB6}},
    {&G::bHetABC2Site_comp2,
     {&kAB, &kBAComp2, &kBAB3Tight, &kAC4Tight, &kCAComp2, &kCAC6Tight, &kBAC7Tight, &kCABComp2}},
};

// Signal coefficient of a component: linked, zero or value text.
struct ComponentSignal {
  LinkTable link;
  float ExperimentLocalParameters::*value;
  const char* linked;
  const char* zero;
  const char* text;
};

constexpr ComponentSignal kSignalA{LinkTable::ExtCoeffA, &ExperimentLocalParameters::xExtinctionCoeffA,
                                   "sigA as xp#%d", "sigA=0", "sigA=%.3e"};
constexpr ComponentSignal kSignalB{LinkTable::ExtCoeffB, &ExperimentLocalParameters::xExtinctionCoeffB,
                                   ", sigB as xp#%d", ", sigB=0", ", sigB=%.3e"};
constexpr ComponentSignal kSignalC{LinkTable::ExtCoeffC, &ExperimentLocalParameters::xExtinctionCoeffC,
                                   ", sigC as xp#%d", ", sigC=0", ", sigC=%.3e"};

// The link is tested before the value, so a linked experiment names its source and its own stored
// coefficient isn't shown. For experiment 5 linked to 3, signal A reads "sigA as xp#3"; unlinked
// with 1200 it reads "sigA=1.200e+03".
void AppendComponentSignal(const CExperiment& x, const ComponentSignal& s) {
  const int n = x.iExperimentNumber;
  const int link = LinkedExperiment(s.link, n);
  const float v = x.*s.value;
  if (link != n)
    AppendLine(Cfactext, s.linked, {link});
  else if (v == 0)
    AppendLine(Cfactext, s.zero);
  else
    AppendLine(Cfactext, s.text, {v});
}

// Adds one entry to Cfactext, deciding in order: link, missing storage, plain value, ratio. The
// number printed under a ratio text is the quotient, not the stored coefficient.
void AppendSignalEntry(const CExperiment& x, const SignalEntry& e) {
  const int n = x.iExperimentNumber;
  const int link = LinkedSpectralChange(n, e.k);
  if (link != n) {
    AppendLine(Cfactext, e.linked, {link});
    return;
  }
  // The link text needs no storage, so this test can wait until here; below, the array is read
  // without further checks and a null pointer would be dereferenced.
  if (!x.pSpectralChanges) return;
  const float v = x.pSpectralChanges[e.k];
  if (!e.base) {
    // The zero texts have no conversion, so v goes unused when it is 0.
    AppendLine(Cfactext, v == 0 ? e.zero : e.value, {v});
    return;
  }
  const float base = x.pSpectralChanges[e.base];
  // The 0.0 only keeps the division from being done with a zero base. It isn't printed, because
  // the ratio text is chosen only when base is not 0. With v = 500 and base = 2000 the ratio is
  // 0.25, shown as 2.500e-01.
  const double relative = base != 0 ? double(v) / double(base) : 0.0;
  if (e.ratioFirst) {
    if (base != 0)
      AppendLine(Cfactext, e.ratio, {relative});
    else
      AppendLine(Cfactext, v == 0 ? e.zero : e.value, {v});
  } else if (v == 0) {
    // Zero is tested before the base, so 0 over 0 ends here and not in the value text.
    AppendLine(Cfactext, e.zero);
  } else if (base == 0) {
    // Without a base there is nothing to divide by, so the coefficient itself is shown under the
    // plain label.
    AppendLine(Cfactext, e.value, {v});
  } else {
    AppendLine(Cfactext, e.ratio, {relative});
  }
}

// Builds the signal line by appending only: first the components A, B and C as far as the model
// has them, then the entries of the active model. It doesn't clear Cfactext, so whatever the line
// holds on entry stays in front.
void MakeSignalList(const CExperiment& x) {
  AppendComponentSignal(x, kSignalA);
  if (!TwoOrThreeComponentModel()) return;
  AppendComponentSignal(x, kSignalB);
  if (ThreeComponentModel()) AppendComponentSignal(x, kSignalC);
  const GlobalModelState& g = TheGlobalModelState();
  for (const ModelSignals& m : kModelSignals) {
    if (!(g.*m.flag)) continue;
    // Walks the whole array and skips nulls, so a full list of eight needs no terminator.
    for (const SignalEntry* e : m.entries)
      if (e) AppendSignalEntry(x, *e);
    return;
  }
}

void MakeRegularisationLine() {
  if (!bWithMultWLTotalConcReg) return;
  if (bAutoAdjustWLTotalConcRegAlpha)
    SetLine(Cfactext, "MC-MSSV (magn = %.3f, adj chisq.): ", {dMultiWLTotalConcRegAlpha});
  else if (bAutoAdjustWLTotalConcTolerance)
    SetLine(Cfactext, "MC-MSSV (magn = %.3f, adj tolerance %.2f%%): ",
            {dMultiWLTotalConcRegAlpha, 100.0 * dMultiWLTotalConcTolerance});
  else
    SetLine(Cfactext, "MC-MSSV (magn = %.3f, fix): ", {dMultiWLTotalConcRegAlpha});
  // The totals are held in M, so 2e-6 is shown as 2.000. All three are converted, but only as many
  // as the flags below select are printed.
  const double p1 = kLineMicromolar * dMultiWLTotalConc1, p2 = kLineMicromolar * dMultiWLTotalConc2,
               p3 = kLineMicromolar * dMultiWLTotalConc3;
  const double f1 = kLineMicromolar * fFoundWLTotoalConc1,
               f2 = kLineMicromolar * fFoundWLTotoalConc2,
               f3 = kLineMicromolar * fFoundWLTotoalConc3;
  // One, two or three pairs of totals, by the first flag that is set. If none is, the line ends
  // after the colon written above.
  if (bMultiWL_1)
    AppendLine(Cfactext, "prior = %.3f, found = %.3f from %.2f - %.2fS",
               {p1, f1, fMultiWLTotalConcSMIN, fMultiWLTotalConcSMAX});
  else if (bMultiWL_2)
    AppendLine(Cfactext, "prior = %.3f | %.3f, found = %.3f | %.3f from %.2f - %.2fS",
               {p1, p2, f1, f2, fMultiWLTotalConcSMIN, fMultiWLTotalConcSMAX});
  else if (bMultiWL_3)
    AppendLine(Cfactext,
               "prior = %.3f | %.3f | %.3f, found = %.3f | %.3f | %.3f  from %.2f - %.2fS",
               {p1, p2, p3, f1, f2, f3, fMultiWLTotalConcSMIN, fMultiWLTotalConcSMAX});
}

// Under the multi-wavelength model the experiment's own extinction is not used: the line shows
// the extinctions the last run used at the experiment's wavelength, of each discrete species and
// then of each component in use of each continuous segment.
void MakeWavelengthExtinctionLine(const CExperiment& x) {
  const int w = MultiWavelengthIndex(x.iExperimentNumber);
  // The extinction tables are indexed by w and their rows have NMAXWL + 1 places, so 0 (no
  // wavelength) and numbers beyond NMAXWL must stop here before they are used as an index.
  if (w < 1 || w > NMAXWL) {
    SetLine(Cfactext, "ext: no wavelength");
    return;
  }
  SetLine(Cfactext, "ext(wl %d) = ", {w});
  // Only species marked as existing are listed, without their numbers, so the reader has to count
  // positions. Each value brings its own separator, which leaves one at the end of the line.
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i)
    if (MCDSpecExistArray[i] == 1) AppendLine(Cfactext, "%.3e | ", {RealMultiWLExtDisc[i][w]});
  // Pairs each segment's point count, component switches and extinction table, so one loop serves
  // all three. The entries are pointers to the globals; ext points to rows of NMAXWL + 1 floats
  // and is read as component first, wavelength second.
  const struct {
    const int* points;
    const int* inUse;
    const float (*ext)[NMAXWL + 1];
  } segments[] = {{&nMCDspecies1, WithCont1Chroms, RealMultiWLExtCont1},
                  {&nMCDspecies2, WithCont2Chroms, RealMultiWLExtCont2},
                  {&nMCDspecies3, WithCont3Chroms, RealMultiWLExtCont3}};
  for (const auto& s : segments) {
    // A segment without points is not in use and adds nothing, even if its component switches are
    // still set.
    if (*s.points <= 0) continue;
    for (int c = 1; c <= NMAXWL; ++c)
      if (s.inUse[c] == 1) AppendLine(Cfactext, "%.3e | ", {s.ext[c][w]});
  }
}

// The part for A starts the line with SetLine; B and C are appended only if the model has those
// components. A link is tested before the experiment type each time, so a linked coefficient names
// its source for every type.
void MakeExtinctionLine(const CExperiment& x) {
  const int n = x.iExperimentNumber;
  const EXPERIMENTTYPE t = x.ExperimentType;
  if (IsLinked(LinkTable::ExtCoeffA, n))
    SetLine(Cfactext, "extA as xp#%d", {LinkedExperiment(LinkTable::ExtCoeffA, n)});
  else if (t == SURFBIND)
    SetLine(Cfactext, "surf conc A = %.1f", {x.xExtinctionCoeffA});
  else if (t == SPRSOLCOMP)
    SetLine(Cfactext, "");
  else if (bGlobMixContiDisc)
    SetLine(Cfactext, "Conc Factor = %.3f | extA = %.1f",
            {x.xConcentrationFactor, x.xExtinctionCoeffA});
  else if (bMultiWLContiDisc)
    MakeWavelengthExtinctionLine(x);
  else
    SetLine(Cfactext, "extA = %.3e", {x.xExtinctionCoeffA});
  if (!TwoOrThreeComponentModel()) return;
  // There is no text for an unlinked B under SPRSOLCOMP: neither branch applies and nothing is
  // appended. C below behaves the same way.
  if (IsLinked(LinkTable::ExtCoeffB, n))
    AppendLine(Cfactext, ", extB as xp#%d", {LinkedExperiment(LinkTable::ExtCoeffB, n)});
  else if (t != SPRSOLCOMP)
    AppendLine(Cfactext, ", extB = %.3e", {x.xExtinctionCoeffB});
  if (!ThreeComponentModel()) return;
  if (IsLinked(LinkTable::ExtCoeffC, n))
    AppendLine(Cfactext, ", extC as xp#%d", {LinkedExperiment(LinkTable::ExtCoeffC, n)});
  else if (t != SPRSOLCOMP)
    AppendLine(Cfactext, ", extC = %.3e", {x.xExtinctionCoeffC});
}

// The types whose Mtext and Btext show the meniscus and the bottom; ITC uses those two lines for
// other values.
bool GeometryType(EXPERIMENTTYPE t) {
  return t == SEDVELOCITY || t == SEDEQUILIBRIUM || t == MULTISEDEQ;
}

bool NoFittingRangeShown(EXPERIMENTTYPE t) {
  return t == SPRSOLCOMP || t == ANISOTROPY || t == FLUORESCENCEBIND;
}

// The fitting range, with or without the "fitting " label.
void MakeFittingRangeLine(const CExperiment& x, const char* label) {
  // The label goes through "%s" so that a percent sign in it would not be read as a conversion.
  SetLine(Rtext, "%s", {label});
  // Tested before the type, so a partial boundary fit prints its range even for a type that
  // otherwise shows none. In that other case the SetLine below also wipes the label already
  // written.
  if (x.bPartialBoundaryFit)
    AppendLine(Rtext, "%1.4f - %1.4f, PBF[%.2fS - %.2fS]",
               {x.FitLeftLim, x.FitRightLim, x.PBFsmin, x.PBFsmax});
  else if (NoFittingRangeShown(x.ExperimentType))
    SetLine(Rtext, "");
  else
    AppendLine(Rtext, "%1.4f - %1.4f", {x.FitLeftLim, x.FitRightLim});
}

// One concentration correction of the isotherms: the factor, whether it is fitted, and its text.
// The pointers lead to the globals, so the values are read when the line is made.
struct IsothermCorrection {
  double* factor;
  bool* fitted;
  const char* fmt;
};

}  // namespace

// True for models with at least components A and B; the extinction and signal lines use it to
// decide whether anything follows A.
bool TwoOrThreeComponentModel() {
  return IsTwoComponentInteractingSystem() || IsThreeComponentInteractingSystem();
}
bool ThreeComponentModel() { return IsThreeComponentInteractingSystem(); }

// Shows the syringe and then the cell concentration, each with its correction factor. A local fit
// wins over a global one, and a factor that isn't fitted is shown only if it differs from 1. A
// syringe concentration of 250 with an unfitted factor of 0.95 gives "csyr = 250.0*0.950 (fix
// local correction),"; with factor 1 it gives "csyr = 250.0,".
void MakeTitrationCorrectionLine(const CExperiment& x) {
  struct Part {
    float conc, factor;
    bool local, global;
    const char *fitLocal, *fitGlobal, *fixLocal, *plain;
  };
  const Part parts[] = {
      {x.ITCsyringconc, x.ITCSyringConcCorrFactor, x.bFitITCSyringConcCorrLocal,
       x.bFitITCSyringConcCorrGlobal, "csyr = %.1f*%.3f (fit local correction),",
       "csyr = %.1f*%.3f (fit global correction),", "csyr = %.1f*%.3f (fix local correction),",
       "csyr = %.1f,"},
      {x.ITCInicellconc, x.ITCCellConcCorrFactor, x.bFitITCCellConcCorrLocal,
       x.bFitITCCellConcCorrGlobal, " ccell = %.1f*%.3f (fit local correction)",
       " ccell = %.1f*%.3f (fit global correction)", " ccell = %.1f*%.3f (fix local correction)",
       " ccell = %.1f"},
  };
  SetLine(Cfactext, "");
  for (const Part& p : parts) {
    const char* fmt = p.local ? p.fitLocal : p.global ? p.fitGlobal : p.factor != 1 ? p.fixLocal
                                                                                    : p.plain;
    // Both numbers are passed whatever the text; the plain text has a single conversion and leaves
    // the factor unused.
    AppendLine(Cfactext, fmt, {p.conc, p.factor});
  }
}

// The combined TI+RI case has to come first, since either single test would also match it. The
// noise flags outrank the type, so an experiment with fitted noise shows no baseline number.
void MakeBaselineLine(const CExperiment& x) {
  if (x.blocalFitTimeIndepNoise && x.blocalFitRINoise)
    SetLine(BAtext, "Baseline TI+RI");
  else if (x.blocalFitTimeIndepNoise)
    SetLine(BAtext, "Baseline TI");
  else if (x.blocalFitRINoise)
    SetLine(BAtext, "Baseline RI");
  else if (x.ExperimentType == ITC && x.ITCBaselineSlope != 0)
    SetLine(BAtext, "Baseline=%.0f, slope=%.3e ", {x.ITCBaseline, x.ITCBaselineSlope});
  else if (x.ExperimentType == ITC)
    SetLine(BAtext, "Baseline=%.0f", {x.ITCBaseline});
  else if (x.ExperimentType == SPRSOLCOMP)
    SetLine(BAtext, "");
  else
    SetLine(BAtext, "Baseline = %.4f ", {x.xBaseline});
  // Appended after the chain because both TI texts can carry it, and SetLine would erase an
  // earlier addition.
  if (x.blocalFitTimeIndepNoise && x.bCorrectRotorStretchTI) AppendLine(BAtext, " (stretch)");
}

// Fills Btext for ITC with the apparent constants of the active global model. The cosolvent
// concentration is held in M, so 0.15 appears as 150.00 mM. Without such a model the line is
// emptied, so no earlier text remains.
void MakeTitrationLinkageLine(const CExperiment& x) {
  if (bHetABCGlobalITCSalt)
    SetLine(Btext, "cosolvent conc = %.2f mM, logKapp = %.3f, dHapp = %.3f",
            {kMillimolar * x.fCosolventConc, x.logKapplocal, x.deltaHapplocal});
  else if (bHetABCGlobalITCTemp || bHetABCGlobalITCBuffer)
    SetLine(Btext, "logKapp(T) = %.3f, dHapp(T) = %.3f", {x.logKapplocal, x.deltaHapplocal});
  else if (bHetABCGlobalITCTempPHBuffer)
    SetLine(Btext, "pH=%.2f, logKapp=%.3f, dHapp=%.3f, Np=%.2f",
            {x.fpH, x.logKapplocal, x.deltaHapplocal, x.nProtonslocal});
  else
    SetLine(Btext, "");
}

// Fills Mtext for ITC with the incompetent fractions that are switched on, in the order A, B, C.
void MakeTitrationIncompetenceLine(const CExperiment& x) {
  const struct {
    bool shown;
    float value;
    const char *first, *further;
  } fractions[] = {
      {x.bITCLocalIncompA, x.ITCLocalIncompA, "inc.A=%.3f", ", inc.A=%.3f"},
      {x.bITCLocalIncompB, x.ITCLocalIncompB, "inc.B=%.3f", ", inc.B=%.3f"},
      {x.bITCLocalIncompC, x.ITCLocalIncompC, "inc.C=%.3f", ", inc.C=%.3f"},
  };
  SetLine(Mtext, "");
  // Tells whether a fraction has been written, since the first one shown must not begin with a
  // comma and need not be A. With only B = 0.1 and C = 0.05 shown, the line reads "inc.B=0.100,
  // inc.C=0.050".
  bool any = false;
  for (const auto& f : fractions) {
    if (!f.shown) continue;
    AppendLine(Mtext, any ? f.further : f.first, {f.value});
    any = true;
  }
}

// Has to run after Mtext and Btext have been set, because a later SetLine would remove the mark.
// It needs both the global mass conservation and the experiment's own switch.
void AppendMassConservationStretch(const CExperiment& x) {
  if (!bSedEqMassConservation || !x.bCorrectRotorStretchMC) return;
  AppendLine(Mtext, "(stretch)");
  AppendLine(Btext, "(stretch)");
}

// The equilibrium types leave out the viscosity, and the four types after them also the density.
// Viscosity is stored in Pa s, so 0.001002 is shown as 1.0020cP.
void MakeConditionsLine(const CExperiment& x) {
  switch (x.ExperimentType) {
    case SEDEQUILIBRIUM:
    case MULTISEDEQ:
      SetLine(Ctext2, "t=%.1fC,d=%.5fg/ml", {x.fAverageTemperature, x.fBufferDensity});
      break;
    case SPRSOLCOMP:
    case ANISOTROPY:
    case FLUORESCENCEBIND:
    case ITC: SetLine(Ctext2, "t=%.1fC", {x.fAverageTemperature}); break;
    // Takes in velocity and every type not named above, so a new type shows all three conditions
    // until it gets a case.
    default:
      SetLine(Ctext2, "t=%.1fC,d=%.5fg/ml,visc=%.4fcP",
              {x.fAverageTemperature, x.fBufferDensity, kCentipoise * x.fBufferViscosity});
  }
}

// The grid size and the largest relative increase are global settings, not the experiment's own;
// other types empty the line so that no velocity text is left standing.
void MakeSolverGridLine(const CExperiment& x) {
  if (x.ExperimentType == SEDVELOCITY)
    SetLine(SimInfotext, "SV with n = %d, max(dc/c)= %f", {nGridSize, MaxRelativeIncrease});
  else
    SetLine(SimInfotext, "");
}

// Continues the "c=" that the caller has just written to NPartitext. Depending on the type it adds
// one concentration, one for each file, or nothing.
void AppendNonParticipatingConcs(const CExperiment& x) {
  const EXPERIMENTTYPE t = x.ExperimentType;
  float** rows = x.ppMultiLocalExtraConcs;
  // Points to place 1 of row f, or is null when the table or that row is missing, so callers can
  // skip absent data without reading through a null pointer.
  auto entry = [&](int f) -> const float* { return rows && rows[f] ? &rows[f][1] : nullptr; };
  // These cases have a single amount, in row 1. Mass conservation is tested before the type, so a
  // MULTISEDEQ experiment then shows one value and not one per file.
  if (bSedEqMassConservation || t == SEDVELOCITY || t == DLS) {
    if (const float* c = entry(1)) AppendLine(NPartitext, "%.3f", {*c});
    return;
  }
  const bool perFile = t == MULTISEDEQ || t == SPRSOLCOMP || t == ANISOTROPY ||
                       t == FLUORESCENCEBIND || t == ISOTHERM || t == SURFBIND ||
                       t == SEDEQUILIBRIUM;
  if (!perFile) return;
  // Files count from 1, and the separator belongs to every file but the last: three files give
  // "0.100|0.200|0.300". A missing row drops its value and its separator together, so later values
  // move up one position.
  for (int f = 1; f <= x.NFILES; ++f)
    if (const float* c = entry(f)) AppendLine(NPartitext, f < x.NFILES ? "%.3f|" : "%.3f", {*c});
}

// Rebuilds the lines of one experiment. With local set, texts that belong to the whole model are
// left out: the regularisation, the species' own values and the isotherm corrections. A
// multi-wavelength experiment then gets its extinction line in place of the regularisation.
void MakeExperimentLines(const CExperiment& x, bool local) {
  const EXPERIMENTTYPE t = x.ExperimentType;
  const int n = x.iExperimentNumber;
  // Concentration corrections, signal coefficients or total-concentration regularisation (a
  // line of the global model, shown with the first experiment).
  if (t == ITC)
    MakeTitrationCorrectionLine(x);
  else if (t == FLUORESCENCEBIND || t == ANISOTROPY)
    MakeSignalList(x);
  else if ((bMultiWLContiDisc || bFloMultiContiDisc) && !local)
    MakeRegularisationLine();
  else
    MakeExtinctionLine(x);

  MakeBaselineLine(x);
  MakeFittingRangeLine(x, "fitting ");

  // Types that are neither these nor ITC don't touch Mtext and Btext here, so those lines keep
  // what they held before.
  if (GeometryType(t)) {
    // A single link table covers both positions, so meniscus and bottom are linked together. The
    // numbers shown are still those stored in x.
    const int link = LinkedExperiment(LinkTable::MenBot, n);
    if (link != n) {
      SetLine(Mtext, "Meniscus = %f (linked to xp%d)", {x.Meniscus, link});
      SetLine(Btext, "Bottom = %f (linked to xp%d)", {x.Bottom, link});
    } else {
      SetLine(Mtext, "Meniscus = %f  ", {x.Meniscus});
      SetLine(Btext, "Bottom = %f  ", {x.Bottom});
    }
  } else if (t == ITC) {
    MakeTitrationIncompetenceLine(x);
    MakeTitrationLinkageLine(x);
  }
  // Must stay below the block above, whose SetLine calls would overwrite the mark.
  AppendMassConservationStretch(x);

  MakeConditionsLine(x);
  MakeSolverGridLine(x);

  if (bWithNonPartiSpec) {
    // The species' own values once, with the first experiment; each experiment its amounts.
    if (local)
      SetLine(NPartitext, "non-part. species c=");
    else
      SetLine(NPartitext, "non-part. species M=%.1f (v=%.3f),s=%.3f,c=",
              {NonPartiMass, NonPartiVbar, NonPartiS});
    // Appends to the line just started, so it can't be moved ahead of the SetLine calls.
    AppendNonParticipatingConcs(x);
  }

  // These corrections are added to the end of Ctext, which is not set here and must already hold
  // its own text.
  if (bXpContainIsotherm && !local) {
    const IsothermCorrection corrections[] = {
        {&CtotHetACorrection, &bIsoConcCorrectionFitA, ", CONC CORRECT A=%.3f"},
        {&CtotHetBCorrection, &bIsoConcCorrectionFitB, ", CONC CORRECT B=%.3f"},
        {&CtotHetCCorrection, &bIsoConcCorrectionFitC, ", CONC CORRECT C=%.3f"},
    };
    for (const IsothermCorrection& c : corrections) {
      // A factor of exactly 1 changes nothing and is left out, even if it is being fitted. A
      // fitted 1.05 for A adds ", CONC CORRECT A=1.050 (float)".
      if (*c.factor == 1) continue;
      AppendLine(Ctext, c.fmt, {*c.factor});
      AppendLine(Ctext, *c.fitted ? " (float)" : " (fix)");
    }
  }
}
