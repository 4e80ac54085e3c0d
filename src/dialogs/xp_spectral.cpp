// Experiment parameters of isotherms, surface binding, surface competition, spectroscopy and
// anisotropy: templates by type and model, the signal changes of the complexes (some shown as
// ratios) with their links, and the readings these types replace.
#include <utility>

#include "dialogs/xp_run.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/nrutil.h"
#include "numeric/sounds.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

// Signal changes are numbered from 1 to 8 here, so arrays that hold them need a slot 8 and leave
// slot 0 unused.
constexpr int kSignalChanges = 8;

// Per interaction model: the templates of spectroscopy and anisotropy experiments (0: the model
// is not tested for that type), the signal changes shown as ratios (change n over change d,
// when d is not 0), and whether the changes 2 and 5 do not exist (macroscopic constants).
struct SpectralModel {
  // A captureless lambda in each row reads its model flag when called. The table can therefore be
  // constexpr while the answer still follows the model chosen at that moment.
  bool (*selected)();
  int spectroscopyTemplate, anisotropyTemplate;
  // Pairs are {n, d}, and nRatios tells how many count; the remaining pairs are {0, 0} and must
  // not be used as indices.
  std::pair<int, int> ratios[3];
  int nRatios;
  bool withoutChanges2And5;
};
// Row order decides when more than one flag is set, because both searches stop at the first row
// that qualifies. No change that serves as a divisor is itself shown as a ratio; the conversion in
// SpectralChangesReading depends on that.
constexpr SpectralModel kSpectralModels[] = {
    {[] { return bHetABC; }, 329, 326, {}, 0, false},
    {[] { return bHetABC2Site; }, 330, 327, {}, 0, false},
    {[] { return bHetABTrimer; }, 1011, 0, {}, 0, false},
    {[] { return bHetABC_comp; }, 351, 353, {}, 0, false},
    {[] { return bHetABC2Site_comp; }, 352, 354, {{2, 1}, {5, 4}}, 2, false},
    {[] { return bHetABC2Site_compMACRO; }, 554, 555, {}, 0, true},
    {[] { return bHetABC2Site_comp2; }, 490, 495, {{2, 1}, {5, 4}, {8, 7}}, 3, false},
    {[] { return bHetABC2Site_indep; }, 360, 361, {{3, 1}}, 1, false},
};
constexpr int kNoComplexSpectroscopy = 328, kNoComplexAnisotropy = 169;

// Returns null when no row's flag is set, so callers test the result before reading ratios. The
// pointer leads into the constant table and needs no release.
const SpectralModel* SelectedModel() {
  for (const SpectralModel& m : kSpectralModels)
    if (m.selected()) return &m;
  return nullptr;
}

// The experiment's signal-change vectors, made when a record has none.
void EnsureSpectralChanges(CExperiment& x) {
  // Both allocators take the first and last valid index, so these arrays start at 1. The loops
  // over the changes need NMAXSpectralChanges to be at least kSignalChanges.
  if (!x.pSpectralChanges) x.pSpectralChanges = vector(1, NMAXSpectralChanges);
  if (!x.piFitSpectralChanges) x.piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
}

// Finds the link entry of change n in experiment xp and grows the table as needed. New entries
// hold xp itself, which means "not linked": for xp 3 and n 2 an empty row becomes 3, 3, 3. Use the
// reference at once, since a later call with a larger n for the same experiment can move the row.
int& SpecLink(int xp, int n) {
  if (ppiLINKSPECCHANGES.size() <= size_t(xp)) ppiLINKSPECCHANGES.resize(size_t(xp) + 1);
  std::vector<int>& row = ppiLINKSPECCHANGES[size_t(xp)];
  while (row.size() <= size_t(n)) row.push_back(xp);
  return row[size_t(n)];
}

// A changed logarithmic plotting rebuilds the plots.
void ReadLogUnits(XPRun& r) {
  // baselineCh carries the logarithmic setting for isotherms and surface binding; SpectralPrepare
  // put it there.
  r.x->bPlotIsothermInLogUnits = r.b.baselineCh != 0;
  // keptLogUnits holds the setting from before the dialog, so SpectralPrepare must have run for
  // this comparison to mean anything.
  if (r.x->bPlotIsothermInLogUnits == r.keptLogUnits) return;
  r.x->UpdateDataMF(true);
  r.x->UpdateResMF(true);
  r.window->ExPaint();
}

// The baseline of competition, spectroscopy and anisotropy data is not fitted.
void ClearBaseline(CExperiment& x) {
  x.xBaseline = 0;
  x.blocalAutoVaryBaseline = false;
}

}  // namespace

// Each type other than FLUORESCENCEBIND is looked up as anisotropy, so the caller must pass one of
// the two spectral types.
int SpectralTemplate(EXPERIMENTTYPE type) {
  const bool spectroscopy = type == FLUORESCENCEBIND;
  for (const SpectralModel& m : kSpectralModels) {
    const int t = spectroscopy ? m.spectroscopyTemplate : m.anisotropyTemplate;
    // A template of 0 does not end the search. With bHetABTrimer alone set, anisotropy skips the
    // row's 0 and ends at kNoComplexAnisotropy, 169.
    if (t != 0 && m.selected()) return t;
  }
  return spectroscopy ? kNoComplexSpectroscopy : kNoComplexAnisotropy;
}

// Writes the record into the buffer. Ratios are formed for display and SpectralChangesReading
// multiplies them back, so both must use the same model row and the same test for a zero divisor.
void SpectralFill(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  SetNumber(b.botEdit, "%.4f", double(x.Bottom));
  FillComponentFields(b, "%.3e", Extinctions(x));
  // The check has the opposite sense of the record: it is set when the data are no longer
  // original.
  b.TINoiseCh = Checked(!x.bDataIsOriginal);
  if (x.ExperimentType == FLUORESCENCEBIND)
    SetField(b.centerpieceEdit, PrintfText("%d", FloorToInt(double(x.QFluorescenceRatio))));
  // Has to come before the loops below, which index both arrays without a null test.
  EnsureSpectralChanges(x);
  // A separate copy, so that turning values into ratios leaves the stored changes absolute.
  float shown[kSignalChanges + 1];
  for (int n = 1; n <= kSignalChanges; ++n) {
    VarySpecChangeCh(b, n) = Checked(x.piFitSpectralChanges[n] != 0);
    shown[n] = x.pSpectralChanges[n];
  }
  if (const SpectralModel* m = SelectedModel())
    for (int k = 0; k < m->nRatios; ++k) {
      const auto [n, d] = m->ratios[k];
      // With change 1 at 2000 and change 2 at 3000, the pair {2, 1} shows 1.5. If change 1 is 0,
      // change 2 is shown as stored.
      if (x.pSpectralChanges[d] != 0) shown[n] = x.pSpectralChanges[n] / x.pSpectralChanges[d];
    }
  for (int n = 1; n <= kSignalChanges; ++n) {
    SetNumber(SpecChangeEdit(b, n), "%.3e", double(shown[n]));
    const int entry = SpecLink(r.xp, n);
    // An entry other than the experiment's own number is a link and is shown with its target; for
    // unlinked changes the redirection fields are left as they are.
    if (entry != r.xp) {
      RedirSpecChangeCh(b, n) = 1;
      SetField(RedirSpecChangeEdit(b, n), PrintfText("%d", entry));
    }
  }
}

// Lends general buffer fields to the type's own settings and returns the template number to open.
// What must survive the loan is kept in r, so SpectralFirstReading has to follow before those
// fields are read in their usual meaning.
int SpectralPrepare(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  switch (x.ExperimentType) {
    case ISOTHERM:
      b.baselineCh = Checked(x.bPlotIsothermInLogUnits);
      // Saved before VaryMenCh is overwritten two lines below; SpectralFirstReading puts it back.
      r.keptVaryMen = b.VaryMenCh;
      r.keptLogUnits = x.bPlotIsothermInLogUnits;
      b.VaryMenCh = Checked(x.bConcCorrectionLocalAllowed);
      return 695;
    case SURFBIND:
      r.keptLogUnits = x.bPlotIsothermInLogUnits;
      b.baselineCh = Checked(x.bPlotIsothermInLogUnits);
      b.RINoiseCh = Checked(x.blocalAutoVaryBaseline);
      return 937;
    case SPRSOLCOMP:
      ClearBaseline(x);
      // At most one check ends up set. Should the record have several of the flags, A goes before
      // B and B before C.
      b.SwIsoCh = b.MwIsoCh = b.PCIsoCh = 0;
      if (x.SurfCompBindFreeA) b.SwIsoCh = 1;
      else if (x.SurfCompBindFreeB) b.MwIsoCh = 1;
      else if (x.SurfCompBindFreeC) b.PCIsoCh = 1;
      return 168;
    default:  // spectroscopy and anisotropy
      ClearBaseline(x);
      b.SwIsoCh = b.MwIsoCh = 0;
      // For these types baselineCh stands for normalisation of the data, the baseline itself
      // having just been cleared.
      b.baselineCh = Checked(x.bNormalizeSpectroscopyData);
      return SpectralTemplate(x.ExperimentType);
  }
}

// Takes the borrowed fields back into the record, type by type, in the meanings SpectralPrepare
// gave them.
void SpectralFirstReading(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  switch (x.ExperimentType) {
    case ISOTHERM:
      x.bConcCorrectionLocalAllowed = b.VaryMenCh != 0;
      // The setting must be read out first, because this line replaces it with the value kept from
      // before the dialog.
      b.VaryMenCh = r.keptVaryMen;
      ReadLogUnits(r);
      return;
    case SURFBIND:
      // An unset check also zeroes the baseline value; a set one turns fitting on and leaves the
      // value alone.
      if (b.RINoiseCh == 0) ClearBaseline(x);
      else x.blocalAutoVaryBaseline = true;
      ReadLogUnits(r);
      return;
    case SPRSOLCOMP: {
      // With no check set, the record keeps its previous choice. With several set, the last one in
      // this list wins.
      const CheckState* fields[] = {&b.SwIsoCh, &b.MwIsoCh, &b.PCIsoCh};
      for (int k = 0; k < 3; ++k)
        if (*fields[k]) {
          x.SurfCompBindFreeA = k == 0;
          x.SurfCompBindFreeB = k == 1;
          x.SurfCompBindFreeC = k == 2;
        }
      return;
    }
    default:
      x.bNormalizeSpectroscopyData = b.baselineCh != 0;
      return;
  }
}

// Works in a fixed order: raw entries first, then ratios back to absolute values, then the model's
// absent changes to 0, and links last, because a valid link overrides the fit flag.
void SpectralChangesReading(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  EnsureSpectralChanges(x);
  float* change = x.pSpectralChanges;
  int* fit = x.piFitSpectralChanges;
  for (int n = 1; n <= kSignalChanges; ++n) {
    fit[n] = VarySpecChangeCh(b, n) != 0 ? 1 : 0;
    change[n] = XPValue(SpecChangeEdit(b, n));
  }
  if (const SpectralModel* m = SelectedModel()) {
    for (int k = 0; k < m->nRatios; ++k) {
      const auto [n, d] = m->ratios[k];
      // Reverses SpectralFill: 1.5 entered for change 2 with change 1 at 2000 is stored as 3000.
      // The divisor is already absolute here. When it is 0, the entry is taken as an absolute
      // value.
      if (change[d] != 0) change[n] = change[d] * change[n];
    }
    if (m->withoutChanges2And5)
      for (int n : {2, 5}) change[n] = 0, fit[n] = 0;
  }
  for (int n = 1; n <= kSignalChanges; ++n) {
    int& entry = SpecLink(r.xp, n);
    // Starting from the experiment's own number removes an old link, so an unset check or a
    // refused entry leaves the change unlinked.
    entry = r.xp;
    if (RedirSpecChangeCh(b, n) == 0) continue;
    const int m = XPFloor(RedirSpecChangeEdit(b, n));
    // The range is tested before the slot is looked up, and an empty slot counts as invalid just
    // like a number outside 1 to iMaxExp.
    const CExperiment* target = m >= 1 && m <= iMaxExp ? ExperimentInSlot(m) : nullptr;
    if (target && target->ExperimentType == x.ExperimentType) {
      entry = m;
      // A linked change is marked as fitted whatever its own vary check says.
      fit[n] = 1;
    } else {
      XPNotice(r, "invalid redirection of spectral changes", "ATTENTION");
    }
  }
}

// Explains once per experiment whether buffer corrections are in effect, judged by the density and
// viscosity in the record.
void IsothermBufferNotice(XPRun& r) {
  CExperiment& x = *r.x;
  if (x.bBufferStandardConditionsWarned) return;
  // The comparison is exact, and one of the two at its standard value is enough for the "switched
  // off" message. A density that differs in its last digit counts as experimental.
  if (x.fBufferDensity == STANDARDDENSITY || x.fBufferViscosity == STANDARDVISCOSITY) {
    PlaySoundAcknowledge();
    XPNotice(
        r,
        PrintfText("density and/or viscosity left at standard conditions in xp#%d - THIS "
                   "SWITCHES OFF CORRECTIONS!! \n\nIf global parameter box contains parameters "
                   "at standard conditions (as they should), \nthen with the current settings "
                   "either the experimental isotherm data must have been collected under these "
                   "standard conditions, \nor already be corrected externally to standard "
                   "conditions.\n\n(Alternatively, with corrections switched off, both global "
                   "parameters AND isotherm data may be experimental,\nbut that does not allow "
                   "global analysis of different buffer conditions.)",
                   r.xp),
        "ATTENTION");
  } else {
    XPNotice(r,
             PrintfText("Note - buffer corrections switched ON in xp#%d. \n\nGlobal parameter box "
                        "should contain parameters at standard conditions,\nand the isotherm data "
                        "should be uncorrected under experimental conditions.\n\nThis is the "
                        "standard setting, and allows global fitting\n of data collected under "
                        "different conditions.",
                        r.xp),
             "CONFIRM");
  }
  // Set after either message, so a later change of the buffer values brings no second notice while
  // this flag stays set.
  x.bBufferStandardConditionsWarned = true;
}
