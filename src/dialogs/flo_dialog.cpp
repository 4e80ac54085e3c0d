// The fluorescence dialog as a table: the multi-wavelength dialog's 175 rows (same fields, ids
// and order; the cone diameter and the convolution radius must not be negative here) and nine
// fit switches, with the fluorophore settings behind the fields that the multi-wavelength dialog
// uses for spectra and links.
#include "dialogs/flo_dialog.h"

#include <array>
#include <cstring>
#include <utility>

#include "dialogs/dialog_templates.h"
#include "dialogs/entry_errors.h"
#include "dialogs/hybrid_shared_fields.h"
#include "distribution/state.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "multiwavelength/state.h"

namespace {

using FloBuf = MonoChromFloContiDiscTransferStruct;
// Must equal the number of rows in the multi-wavelength table, since it sizes the accessor array
// and bounds the loop in FloTable.
constexpr int kMultiWLRows = 175;
constexpr int kFluorophores = 3;
constexpr int kResets = 4;  // reset times the dialog offers
constexpr int kFloSpeciesShown = 4;  // discrete species the dialog offers

// Row i of the multi-wavelength table, reached through the fluorescence buffer.
template <std::size_t I>
FieldRef MultiWLRowRef(FloBuf& b) {
  // The row number is a template parameter because a FieldRef accessor is a plain function pointer
  // and can't carry an index. The multi-wavelength accessor is applied directly to the
  // fluorescence buffer, so the shared fields must stay reachable through it.
  return MultiWLTransferBindings()[I].ref(b);
}
// Expands the index sequence into one accessor for each row, so element 0 reaches row 0 and
// element 174 reaches row 174.
template <std::size_t... I>
constexpr std::array<FieldRef (*)(FloBuf&), sizeof...(I)> MultiWLRowRefs(
    std::index_sequence<I...>) {
  return {&MultiWLRowRef<I>...};
}
constexpr auto kMultiWLRowRefs = MultiWLRowRefs(std::make_index_sequence<kMultiWLRows>{});

constexpr FieldBinding<FloBuf> kOwnRows[] = {
    Bind<&FloBuf::FitFloDrift>("FitFloDrift", 1023),
    Bind<&FloBuf::FitFloRadGrad>("FitFloRadGrad", 1024),
    Bind<&FloBuf::FitFloCone>("FitFloCone", 1025),
    Bind<&FloBuf::FitFloSSFluo1>("FitFloSSFluo1", 1026),
    Bind<&FloBuf::FitFloSSFluo2>("FitFloSSFluo2", 1027),
    Bind<&FloBuf::FitFloSSFluo3>("FitFloSSFluo3", 1028),
    Bind<&FloBuf::FitFloCycleExpon1>("FitFloCycleExpon1", 1029),
    Bind<&FloBuf::FitFloCycleExpon2>("FitFloCycleExpon2", 1030),
    Bind<&FloBuf::FitFloCycleExpon3>("FitFloCycleExpon3", 1031),
};

const std::vector<FieldBinding<FloBuf>>& FloTable() {
  // Built on the first call and not changed afterwards, so references and spans into it stay valid
  // for the rest of the run.
  static const std::vector<FieldBinding<FloBuf>> table = [] {
    std::vector<FieldBinding<FloBuf>> t;
    const auto mwl = MultiWLTransferBindings();
    for (int i = 0; i < kMultiWLRows; ++i) {
      const FieldBinding<MultiWLTransferStruct>& m = mwl[std::size_t(i)];
      // Takes over everything from the shared row except the accessor, which has to accept the
      // fluorescence buffer.
      FieldBinding<FloBuf> row{m.name, m.id, m.kind, m.width, kMultiWLRowRefs[std::size_t(i)],
                               m.test, m.checkOrder, 0};
      // Cone diameter and convolution radius.
      if (std::strcmp(m.name, "M7") == 0 || std::strcmp(m.name, "S7") == 0)
        row.test = FieldTest::NonNegative;
      t.push_back(row);
    }
    // The own switches come after the shared rows, so the shared rows keep their positions from
    // the multi-wavelength table.
    for (const FieldBinding<FloBuf>& r : kOwnRows) t.push_back(r);
    return t;
  }();
  return table;
}

// The fields of fluorophore f (1..3); level and fit box k = 1..4 (entry 0 unused).
struct FloFluorophoreView {
  // The members point into the buffer given to FloFluorophore: writing through them changes that
  // buffer, and they are valid only as long as it exists.
  FieldChars coeff, rate, steady, from, to;
  CheckState *inUse, *reset, *fitRate, *fitSteady, *allSame, *exponential;
  // One place more than there are resets, so that k can be used directly as the index.
  FieldChars level[kResets + 1];
  CheckState* fitLevel[kResets + 1];
};

// Maps a fluorophore to the borrowed buffer fields, whose names don't tell their use here. The
// levels of fluorophore 1 for k = 1 to 4 sit in Chromo1WL2, E71, E61 and E51, with the row numbers
// falling as k rises. The initialisers are positional, so their order must match the struct.
FloFluorophoreView FloFluorophore(FloBuf& b, int f) {
  switch (f) {
    case 1:
      return {&b.Chromo1WL1, &b.Chromo1WL3, &b.M6, &b.mlinkfrom, &b.mlinkto,
              &b.FitChromo1WL1, &b.FitChromo1WL2, &b.FitChromo1WL3, &b.FitFloSSFluo1, &b.bmlink,
              &b.FitFloCycleExpon1,
              {nullptr, &b.Chromo1WL2, &b.E71, &b.E61, &b.E51},
              {nullptr, &b.exist8, &b.exist7, &b.exist6, &b.exist5}};
    case 2:
      return {&b.Chromo2WL1, &b.Chromo2WL3, &b.S6, &b.slinkfrom, &b.slinkto,
              &b.FitChromo2WL1, &b.FitChromo2WL2, &b.FitChromo2WL3, &b.FitFloSSFluo2, &b.bslink,
              &b.FitFloCycleExpon2,
              {nullptr, &b.Chromo2WL2, &b.E72, &b.E62, &b.E52},
              {nullptr, &b.fitM8, &b.fitM7, &b.fitM6, &b.fitM5}};
    // Any number other than 1 or 2 lands on the third fluorophore, so callers must keep f within 1
    // to 3.
    default:
      return {&b.Chromo3WL1, &b.Chromo3WL3, &b.E83, &b.mlinkbase, &b.slinkbase,
              &b.FitChromo3WL1, &b.FitChromo3WL2, &b.FitChromo3WL3, &b.FitFloSSFluo3,
              &b.EInMultiples, &b.FitFloCycleExpon3,
              {nullptr, &b.Chromo3WL2, &b.E73, &b.E63, &b.E53},
              {nullptr, &b.fitS8, &b.fitS7, &b.fitS6, &b.fitS5}};
  }
}

// k must lie in 1 to 4, as it is used unchecked as k - 1. The local array only holds pointers into
// b, so the result outlives it.
FieldChars ResetTimeField(FloBuf& b, int k) {
  FieldChars t[] = {&b.M8, &b.S8, &b.E81, &b.E82};
  return t[k - 1];
}

float FloNumber(const char* text) { return static_cast<float>(FieldNumber(text)); }

constexpr const char* kZeroText = "0.000";

// The first row of check step `order` that fails its test; -1 when all pass.
int FirstFailingRow(FloBuf& b, int order) {
  // Rows carry the number of the check step they belong to; the search follows table order, so of
  // several bad fields the earliest row is reported.
  const std::vector<FieldBinding<FloBuf>>& t = FloTable();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].checkOrder == order && !HybridFieldPasses(t[i].ref(b).text, t[i].test)) return int(i);
  return -1;
}

}  // namespace

std::span<const FieldBinding<MonoChromFloContiDiscTransferStruct>> FloTransferBindings() {
  return FloTable();
}

// Copies the current model into the dialog's fields. It can also change the model: a missing
// fluorophore set is created, and an existing one has its recovery levels straightened before they
// are read.
void FillFloBuffer(MonoChromFloContiDiscTransferStruct& b) {
  // 1. Segments, regularisation, discrete species, totals, spectral switches.
  FillHybridSegments(b);
  FillSpeciesAndTotals(b, kFloSpeciesShown);
  // 2. The fluorophore set.
  if (!pFLUOROPHORES) {
    pFLUOROPHORES = new CAllFluorophores();
    pFLUOROPHORES->Allocate(kFluorophores);
  } else {
    pFLUOROPHORES->StraightenOutRecoveryLevels();
  }
  CAllFluorophores& set = *pFLUOROPHORES;
  // 3-6. Per fluorophore, the reset times and the instrument terms.
  for (int f = 1; f <= kFluorophores; ++f) {
    const FloFluorophoreView v = FloFluorophore(b, f);
    const bool exists = f <= set.nFLO;
    // A copy, so nothing below alters the set. A fluorophore the set doesn't have is shown with
    // the values of a default-constructed one and as not in use.
    const CFluorophore fl = exists ? set.pFLO[std::size_t(f)] : CFluorophore();
    *v.inUse = Checked(exists && set.IsActive[std::size_t(f)]);
    SetNumber(*v.coeff, "%.3f", fl.pSpecificSignalCoeffs[1]);
    *v.fitRate = Checked(fl.bFitRateConstants);
    SetNumber(*v.rate, "%.3f", fl.pRateConstantsOn[1]);
    *v.fitSteady = Checked(fl.bFitSteadyStateLevels);
    SetNumber(*v.steady, "%.3f", fl.pInfTimeSteadyStateOn[1]);
    *v.reset = Checked(fl.bSwitching);
    for (int k = 1; k <= kResets; ++k) {
      // A level counts only if both the set and this fluorophore have that reset. With 3 resets in
      // the set and 2 in the fluorophore, level 3 shows 0.000 and an empty box. The test also
      // guards the array reads below.
      const bool inForce = k <= set.nresettimes && k <= fl.nResetTimes;
      *v.fitLevel[k] = Checked(inForce && fl.pbFitRecoveryLevels[std::size_t(k)]);
      SetField(*v.level[k], inForce ? FormatNumber("%.3f", fl.ppRecoveryLevels[1][std::size_t(k)])
                                    : kZeroText);
    }
    *v.allSame = Checked(fl.bRecoveryAllSame);
    SetField(*v.from, FormatInt("%d", fl.AllSameFrom));
    SetField(*v.to, FormatInt("%d", fl.AllSameTo));
    *v.exponential = Checked(fl.bRecoveryExponential);
  }
  for (int k = 1; k <= kResets; ++k)
    SetField(*ResetTimeField(b, k),
             k <= set.nresettimes ? FormatNumber("%.3f", set.pResetTimes[std::size_t(k)]) : kZeroText);
  b.FitFloDrift = Checked(set.bFitLaserPowerTimeDrift);
  SetNumber(b.M5, "%.4f", set.LaserPowerTimeDrift);
  b.FitFloCone = Checked(set.bFitLaserConeDiameter);
  SetNumber(b.M7, "%.4f", set.LaserConeDiameter);
  b.FitFloRadGrad = Checked(set.bFitRadialSigMagDrift);
  SetNumber(b.S5, "%.4f", set.RadialSigMagDrift);
  SetNumber(b.S7, "%.4f", set.ConvolutionRadius);
}

// Checks in the order step 1 fields, segment resolutions, step 2 fields, and stops at the first
// failure, so the user gets one field message at a time.
bool CheckFloBuffer(const MonoChromFloContiDiscTransferStruct& buffer,
                    std::vector<MultiWLDialogMessage>* messages) {
  // The row accessors take a non-const buffer, so the check works on a copy and the caller's
  // buffer stays as it was.
  FloBuf b = buffer;
  // The field refused, by its label in the dialog's template.
  auto invalid = [messages](int row) {
    const FieldBinding<FloBuf>& f = FloTable()[size_t(row)];
    platform::DialogTemplate t;
    std::string error;
    LoadFloDialogTemplate(kFloTemplateId, &t, &error);
    // The spectra of the discrete species stand in columns without headings.
    const EditCaption spectra = [](int id) -> std::string {
      if (id < 740 || id > 751) return "";
      // The ids run through three fluorophores for each of four species: id 745 gives k = 5, hence
      // "fluo#3 (species 2)".
      const int k = id - 740;
      return "fluo#" + std::to_string(k % 3 + 1) + " (species " + std::to_string(k / 3 + 1) + ")";
    };
    messages->push_back(
        {EntryRefusal(FieldLabel(t, f.id, f.name, spectra), RangeOfTest(f.test)), "Input Error",
         true});
    return false;
  };
  if (const int row = FirstFailingRow(b, 1); row >= 0) return invalid(row);
  if (!CheckSegmentResolutions(b, messages)) return false;
  if (const int row = FirstFailingRow(b, 2); row >= 0) return invalid(row);
  return true;
}

// Stores the dialog's fluorophore fields in the global set and then has the segments read. It
// returns the number of fluorophores in use and hands the result of ReadHybridSegments back
// through priors, which must not be null.
int ReadFloFluorophoresAndSegments(const MonoChromFloContiDiscTransferStruct& buffer,
                                   std::vector<int>* priors) {
  FloBuf b = buffer;
  if (!pFLUOROPHORES) {
    pFLUOROPHORES = new CAllFluorophores();
    pFLUOROPHORES->Allocate(kFluorophores);
  }
  CAllFluorophores& set = *pFLUOROPHORES;
  // Limits the loops to fluorophores that both the set and the dialog have; a set with more keeps
  // its further ones unchanged.
  const int n = set.nFLO < kFluorophores ? set.nFLO : kFluorophores;
  // 8. Use, signal coefficient, rate constant, steady state, reset switch.
  for (int f = 1; f <= n; ++f) {
    const FloFluorophoreView v = FloFluorophore(b, f);
    CFluorophore& fl = set.pFLO[std::size_t(f)];
    set.IsActive[std::size_t(f)] = *v.inUse != 0;
    fl.pSpecificSignalCoeffs[1] = FloNumber(*v.coeff);
    fl.bFitRateConstants = *v.fitRate != 0;
    fl.pRateConstantsOn[1] = FloNumber(*v.rate);
    fl.bFitSteadyStateLevels = *v.fitSteady != 0;
    fl.pInfTimeSteadyStateOn[1] = FloNumber(*v.steady);
    fl.bSwitching = *v.reset != 0;
  }
  // 9. The leading positive reset times.
  float times[kResets + 1] = {};
  // Counts up to the first time that isn't positive: 10, 20, 0, 40 gives 2, and the 40 is ignored.
  int resets = 0;
  for (int k = 1; k <= kResets; ++k) times[k] = FloNumber(*ResetTimeField(b, k));
  while (resets < kResets && times[resets + 1] > 0) ++resets;
  // Comes before the levels because the loops below rely on the reset counts of the set and of
  // each fluorophore.
  set.SetResetTimes(resets, times);
  // 10. Recovery levels in force.
  for (int k = 1; k <= kResets && k <= set.nresettimes; ++k)
    for (int f = 1; f <= n; ++f) {
      CFluorophore& fl = set.pFLO[std::size_t(f)];
      // Skips resets this fluorophore doesn't have, whose level places must not be written.
      if (k > fl.nResetTimes) continue;
      const FloFluorophoreView v = FloFluorophore(b, f);
      fl.pbFitRecoveryLevels[std::size_t(k)] = *v.fitLevel[k] != 0;
      fl.ppRecoveryLevels[1][std::size_t(k)] = FloNumber(*v.level[k]);
    }
  // 11. Ranges of equal recoveries.
  for (int f = 1; f <= n; ++f) {
    const FloFluorophoreView v = FloFluorophore(b, f);
    CFluorophore& fl = set.pFLO[std::size_t(f)];
    fl.bRecoveryAllSame = *v.allSame != 0;
    fl.AllSameFrom = FieldTruncated(*v.from);
    fl.AllSameTo = FieldTruncated(*v.to);
    fl.bRecoveryExponential = *v.exponential != 0;
  }
  // Done last among the fluorophore steps, when levels, ranges and the equal and exponential
  // switches are all in place.
  set.StraightenOutRecoveryLevels();
  // 12. Instrument terms.
  set.bFitLaserPowerTimeDrift = b.FitFloDrift != 0;
  set.LaserPowerTimeDrift = FloNumber(b.M5);
  set.bFitLaserConeDiameter = b.FitFloCone != 0;
  set.LaserConeDiameter = FloNumber(b.M7);
  set.bFitRadialSigMagDrift = b.FitFloRadGrad != 0;
  set.RadialSigMagDrift = FloNumber(b.S5);
  set.ConvolutionRadius = FloNumber(b.S7);
  // 13. Fluorophores in use; 14-18. segments and regularisation.
  const int inUse = set.GetNFLOs();
  *priors = ReadHybridSegments(b);
  return inUse;
}
