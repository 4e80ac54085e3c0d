// The hybrid model dialog as a table: one row per field (control id, the check it takes), the
// variables behind the fields with their fill formats and read-back rules.
//
// A segment that is on with a logarithmic grid needs both s limits above 0 (a logarithm of a
// limit at or below 0 has no value); the OK check names the limit it refuses. A segment that is
// on needs a frictional ratio of at least 1 (at 0 every species would get D = 0), and the storage
// of all species must fit the memory budget (a huge resolution would exhaust memory); each
// refusal names its cause.
#include "dialogs/mcd_dialog.h"

#include <cmath>
#include <cstdlib>

#include "dialogs/dialog_templates.h"
#include "dialogs/entry_errors.h"
#include "dialogs/hybrid_shared_fields.h"
#include "distribution/state.h"
#include "numeric/decimal_text.h"

namespace {

using MCDBuf = MCDTransferStruct;
constexpr FieldTest kMCDNum = FieldTest::Number;
constexpr FieldTest kMCDPos = FieldTest::NonNegative;

// Check order: 1 the resolutions; 2 every other tested field.
#define SEGMENT_ROWS(k, idRes, idMin, idMax, idLin, idLog, idFf0, idFit, idOn, idPrior) \
  Bind<&MCDBuf::nSpecies##k##Edit>("nSpecies" #k "Edit", idRes, kMCDPos, 1),                     \
      Bind<&MCDBuf::smin##k##Edit>("smin" #k "Edit", idMin, kMCDNum, 2),                         \
      Bind<&MCDBuf::smax##k##Edit>("smax" #k "Edit", idMax, kMCDNum, 2),                         \
      Bind<&MCDBuf::linlog##k>("linlog" #k, idLin), Bind<&MCDBuf::linlog##k##b>("linlog" #k "b", idLog), \
      Bind<&MCDBuf::ff0##k##Edit>("ff0" #k "Edit", idFf0, kMCDPos, 2),                           \
      Bind<&MCDBuf::fitff0##k>("fitff0" #k, idFit), Bind<&MCDBuf::withcont##k>("withcont" #k, idOn), \
      Bind<&MCDBuf::withprior##k>("withprior" #k, idPrior)
// A molar mass is not negative: the refusal names the range it takes.
#define M_ROW(i) Bind<&MCDBuf::M##i>("M" #i, 615 + i, kMCDPos, 2),
#define EXIST_ROW(i) Bind<&MCDBuf::exist##i>("exist" #i, 625 + i),
#define S_ROW(i) Bind<&MCDBuf::S##i>("S" #i, 635 + i, kMCDNum, 2),
#define FITM_ROW(i) Bind<&MCDBuf::fitM##i>("fitM" #i, 645 + i),
#define FITS_ROW(i) Bind<&MCDBuf::fitS##i>("fitS" #i, 655 + i),

constexpr FieldBinding<MCDBuf> kMCDBindings[] = {
    SEGMENT_ROWS(1, 601, 602, 603, 604, 807, 605, 606, 809, 973),
    SEGMENT_ROWS(2, 607, 608, 609, 610, 808, 611, 612, 810, 974),
    SEGMENT_ROWS(3, 829, 830, 831, 832, 835, 833, 834, 836, 975),
    Bind<&MCDBuf::withTikhReg>("withTikhReg", 613),
    Bind<&MCDBuf::PvalEdit>("PvalEdit", 614, kMCDPos, 2),
    Bind<&MCDBuf::normalize>("normalize", 615),
    VELCARO_MCD_TEN(M_ROW) VELCARO_MCD_TEN(EXIST_ROW) VELCARO_MCD_TEN(S_ROW)
    VELCARO_MCD_TEN(FITM_ROW) VELCARO_MCD_TEN(FITS_ROW)
    Bind<&MCDBuf::bmlink>("bmlink", 667),
    Bind<&MCDBuf::mlinkbase>("mlinkbase", 668, kMCDNum, 2),
    Bind<&MCDBuf::mlinkfrom>("mlinkfrom", 669, kMCDNum, 2),
    Bind<&MCDBuf::mlinkto>("mlinkto", 670, kMCDNum, 2),
    Bind<&MCDBuf::bslink>("bslink", 679),
    Bind<&MCDBuf::slinkbase>("slinkbase", 680, kMCDNum, 2),
    Bind<&MCDBuf::slinkfrom>("slinkfrom", 681, kMCDNum, 2),
    Bind<&MCDBuf::slinkto>("slinkto", 682, kMCDNum, 2),
    Bind<&MCDBuf::floatSpec1>("floatSpec1", 887),
};
static_assert(std::size(kMCDBindings) == 89);
#undef SEGMENT_ROWS
#undef M_ROW
#undef EXIST_ROW
#undef S_ROW
#undef FITM_ROW
#undef FITS_ROW

// The fields and variables of one segment.
using Text = char (*)[20];
struct MCDSegmentView {
  Text res, smin, smax, ff0;
  CheckState *lin, *log, *fit, *on, *prior;
  int* n;
  float *vmin, *vmax, *vff0;
  int* linlog;
  bool *fitff0, *withPrior;
};
MCDSegmentView MCDSegment(MCDBuf& b, int k) {
  switch (k) {
    case 1:
      return {&b.nSpecies1Edit, &b.smin1Edit, &b.smax1Edit, &b.ff01Edit, &b.linlog1, &b.linlog1b,
              &b.fitff01, &b.withcont1, &b.withprior1, &nMCDspecies1, &MCDsmin1, &MCDsmax1,
              &MCDff01, &MCDlinlog1, &MCDfitff01, &bWithPriorProb1};
    case 2:
      return {&b.nSpecies2Edit, &b.smin2Edit, &b.smax2Edit, &b.ff02Edit, &b.linlog2, &b.linlog2b,
              &b.fitff02, &b.withcont2, &b.withprior2, &nMCDspecies2, &MCDsmin2, &MCDsmax2,
              &MCDff02, &MCDlinlog2, &MCDfitff02, &bWithPriorProb2};
    default:
      return {&b.nSpecies3Edit, &b.smin3Edit, &b.smax3Edit, &b.ff03Edit, &b.linlog3, &b.linlog3b,
              &b.fitff03, &b.withcont3, &b.withprior3, &nMCDspecies3, &MCDsmin3, &MCDsmax3,
              &MCDff03, &MCDlinlog3, &MCDfitff03, &bWithPriorProb3};
  }
}

// The per-species fields of species i (1..10).
struct MCDSpeciesView {
  Text M, S;
  CheckState *exist, *fitM, *fitS;
};
MCDSpeciesView MCDSpecies(MCDBuf& b, int i) {
  Text M[] = {&b.M1, &b.M2, &b.M3, &b.M4, &b.M5, &b.M6, &b.M7, &b.M8, &b.M9, &b.M10};
  Text S[] = {&b.S1, &b.S2, &b.S3, &b.S4, &b.S5, &b.S6, &b.S7, &b.S8, &b.S9, &b.S10};
  CheckState* e[] = {&b.exist1, &b.exist2, &b.exist3, &b.exist4, &b.exist5,
                     &b.exist6, &b.exist7, &b.exist8, &b.exist9, &b.exist10};
  CheckState* fm[] = {&b.fitM1, &b.fitM2, &b.fitM3, &b.fitM4, &b.fitM5,
                      &b.fitM6, &b.fitM7, &b.fitM8, &b.fitM9, &b.fitM10};
  CheckState* fs[] = {&b.fitS1, &b.fitS2, &b.fitS3, &b.fitS4, &b.fitS5,
                      &b.fitS6, &b.fitS7, &b.fitS8, &b.fitS9, &b.fitS10};
  return {M[i - 1], S[i - 1], e[i - 1], fm[i - 1], fs[i - 1]};
}

// atof: the leading number of the text (0 when none).
float MCDNumber(const char* text) { return static_cast<float>(FieldNumber(text)); }
// atol: the integer the text begins with.
long MCDInteger(const char* text) { return std::strtol(text, nullptr, 10); }

const std::string kMCDInputError = "Input Error";

// The refusal of the field whose text is `text`, by its label in the dialog's template (the
// local and the global template label their fields alike); r: the values it takes, else those
// of its test. The rows of discrete species have no headings: their two edits are named here.
std::string MCDRefusal(MCDBuf& b, const char* text, const EntryRange* r = nullptr) {
  platform::DialogTemplate t;
  std::string error;
  LoadHybridDialogTemplate(666, &t, &error);
  const EditCaption species = [](int id) -> std::string {
    if (id >= 616 && id <= 625) return "M (species " + std::to_string(id - 615) + ")";
    if (id >= 636 && id <= 645) return "s (species " + std::to_string(id - 635) + ")";
    return "";
  };
  for (const FieldBinding<MCDBuf>& f : kMCDBindings) {
    if (f.kind != FieldKind::Edit || f.ref(b).text != text) continue;
    // A frictional ratio is refused in the words of the range check of a segment that is on.
    if (const int k = SegmentOfFrictionalRatioId(f.id); k && !r)
      return SegmentFrictionalRatioError(k, NAN);
    return EntryRefusal(FieldLabel(t, f.id, f.name, species), r ? *r : RangeOfTest(f.test));
  }
  return "Invalid Entry";
}

}  // namespace

std::span<const FieldBinding<MCDTransferStruct>> MCDTransferBindings() { return kMCDBindings; }

void FillMCDBuffer(MCDTransferStruct& b) {
  for (int k = 1; k <= 3; ++k) {
    const MCDSegmentView s = MCDSegment(b, k);
    FillSegmentFields(s);
    *s.prior = Checked(*s.n >= 1 && *s.withPrior);
  }
  b.withTikhReg = Checked(MCDWithTikhReg);
  SetNumber(b.PvalEdit, "%.3f ", MCDWPval);
  b.normalize = Checked(MCDbNormalize);
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    const MCDSpeciesView v = MCDSpecies(b, i);
    SetNumber(*v.M, "%.4f ", MCDglobM[i]);
    SetNumber(*v.S, "%f ", MCDglobS[i]);
    *v.exist = Checked(MCDSpecExistArray[i] == 1);
    *v.fitM = Checked(MCDfitM[i] == 1);
    *v.fitS = Checked(MCDfitS[i] == 1);
  }
  FillLinkFields(b);
  b.floatSpec1 = Checked(bMCDfloatSpec1);
}

bool CheckMCDBuffer(const MCDTransferStruct& buffer, std::vector<MCDDialogMessage>* messages) {
  MCDBuf b = buffer;
  const std::span<const FieldBinding<MCDBuf>> table = kMCDBindings;
  auto invalid = [messages, &b](const char* text, const EntryRange* r = nullptr) {
    messages->push_back({MCDRefusal(b, text, r), kMCDInputError, true});
    return false;
  };
  // 1. The resolutions are numbers that are not negative.
  for (int k = 1; k <= 3; ++k)
    if (!PassesFieldTest(*MCDSegment(b, k).res, kMCDPos)) return invalid(*MCDSegment(b, k).res);
  // 2. A segment that is on needs a resolution of at least 1.
  for (int k = 1; k <= 3; ++k) {
    const MCDSegmentView s = MCDSegment(b, k);
    if (*s.on && MCDInteger(*s.res) == 0) {
      messages->push_back({"ERROR: uncheck segment " + std::to_string(k) +
                               " or enter resolution > 0",
                           kMCDInputError, false});
      return false;
    }
  }
  // 3. Every other tested field; a logarithmic segment that is on needs positive limits.
  const int bad = FirstInvalidField(b, table);
  if (bad >= 0) return invalid(table[size_t(bad)].ref(b).text);
  constexpr EntryRange kAboveZero{0, kEntryFloatMax, true};
  for (int k = 1; k <= 3; ++k) {
    const MCDSegmentView s = MCDSegment(b, k);
    if (!*s.on || *s.lin) continue;
    if (MCDNumber(*s.smin) <= 0) return invalid(*s.smin, &kAboveZero);
    if (MCDNumber(*s.smax) <= 0) return invalid(*s.smax, &kAboveZero);
  }
  int discrete = 0;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) discrete += *MCDSpecies(b, i).exist ? 1 : 0;
  const std::string range =
      SegmentRangeError([&b](int k) { return MCDSegment(b, k); }, discrete);
  if (!range.empty()) {
    messages->push_back({range, kMCDInputError, true});
    return false;
  }
  // 4. Priors need the regularisation; the dialog closes all the same.
  if (!b.withTikhReg && (b.withprior1 || b.withprior2 || b.withprior3))
    messages->push_back({"Regularization Needs to be Switched on for Prior Probabilities to Take "
                         "Effect",
                         kMCDInputError, true});
  return true;
}

MCDApplied ApplyMCDBuffer(const MCDTransferStruct& buffer, bool floatSpec1Before) {
  MCDBuf b = buffer;
  MCDApplied out;
  for (int k = 1; k <= 3; ++k) {
    ReadSegmentFields(MCDSegment(b, k));
  }
  for (int k = 1; k <= 3; ++k) {
    const MCDSegmentView s = MCDSegment(b, k);
    *s.withPrior = *s.prior && *s.n >= 1;
  }
  MCDWithTikhReg = b.withTikhReg != 0;
  MCDWPval = MCDNumber(b.PvalEdit);
  MCDbNormalize = b.normalize != 0;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) MCDglobM[i] = MCDNumber(*MCDSpecies(b, i).M);
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) MCDSpecExistArray[i] = *MCDSpecies(b, i).exist ? 1 : 0;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) MCDglobS[i] = MCDNumber(*MCDSpecies(b, i).S);
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) MCDfitM[i] = *MCDSpecies(b, i).fitM ? 1 : 0;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) MCDfitS[i] = *MCDSpecies(b, i).fitS ? 1 : 0;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    if (MCDSpecExistArray[i] != 1) continue;
    for (int k = 1; k <= 3; ++k) {
      const MCDSegmentView s = MCDSegment(b, k);
      if (*s.n > 0 && MCDglobS[i] >= *s.vmin && MCDglobS[i] <= *s.vmax) {
        out.warnings.push_back({"possible error: discrete species " + std::to_string(i) +
                                    " is inside continuous segment",
                                "ATTENTION", false});
        break;
      }
    }
  }
  ReadLinkFields(b);
  bMCDfloatSpec1 = b.floatSpec1 != 0;
  out.floatSpecChanged = bMCDfloatSpec1 != floatSpec1Before;
  if (MCDWithTikhReg)
    for (int k = 1; k <= 3; ++k)
      if (*MCDSegment(b, k).prior) out.priorSegments.push_back(k);
  return out;
}

