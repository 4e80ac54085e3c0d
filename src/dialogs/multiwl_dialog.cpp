// The multi-wavelength dialog as a table: one row per field (control id, the check it takes,
// the fewest wavelengths whose template shows it), the variables behind the fields with their
// fill formats and read-back rules.
//
// The OK check leaves out the controls the template hides. They are filled from the settings
// and read back as they were, so a value the check would refuse that sits in a hidden control (a
// negative extinction of wavelength 3 under the two-wavelength template) cannot make OK
// impossible. A segment that is on needs a frictional ratio of at least 1 and the storage of the
// species must fit the memory budget (the fluorescence dialog shares this check).
#include "dialogs/multiwl_dialog.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "dialogs/dialog_templates.h"
#include "dialogs/entry_errors.h"
#include "distribution/prior.h"
#include "dialogs/hybrid_shared_fields.h"
#include "distribution/state.h"
#include "multiwavelength/state.h"
#include "numeric/sort.h"
#include "platform/services.h"

namespace {

using MWLBuf = MultiWLTransferStruct;
constexpr FieldTest kMWLNum = FieldTest::Number;
constexpr FieldTest kMWLPos = FieldTest::NonNegative;

// Check order: 1 the resolutions; 2 every other tested field.
#define SEGMENT_ROWS(k, idRes, idMin, idMax, idLin, idLog, idFf0, idFit, idOn, idC1, idC2, idC3) \
  Bind<&MWLBuf::nSpecies##k##Edit>("nSpecies" #k "Edit", idRes, kMWLPos, 1),                     \
      Bind<&MWLBuf::smin##k##Edit>("smin" #k "Edit", idMin, kMWLNum, 2),                         \
      Bind<&MWLBuf::smax##k##Edit>("smax" #k "Edit", idMax, kMWLNum, 2),                         \
      Bind<&MWLBuf::linlog##k>("linlog" #k, idLin),                                              \
      Bind<&MWLBuf::linlog##k##b>("linlog" #k "b", idLog),                                       \
      Bind<&MWLBuf::ff0##k##Edit>("ff0" #k "Edit", idFf0, kMWLPos, 2),                           \
      Bind<&MWLBuf::fitff0##k>("fitff0" #k, idFit),                                              \
      Bind<&MWLBuf::withcont##k>("withcont" #k, idOn),                                           \
      Bind<&MWLBuf::withcont##k##chrom1>("withcont" #k "chrom1", idC1),                          \
      Bind<&MWLBuf::withcont##k##chrom2>("withcont" #k "chrom2", idC2),                          \
      Bind<&MWLBuf::withcont##k##chrom3>("withcont" #k "chrom3", idC3)
// The rows numbered by species compute their control id from the species number: M1 is 616 and M8
// is 623. The ids run on without gaps between the groups, so a changed base would make two fields
// share a control.
#define M_ROW(i) Bind<&MWLBuf::M##i>("M" #i, 615 + i, kMWLNum, 2),
#define EXIST_ROW(i) Bind<&MWLBuf::exist##i>("exist" #i, 625 + i),
#define S_ROW(i) Bind<&MWLBuf::S##i>("S" #i, 635 + i, kMWLNum, 2),
#define FITM_ROW(i) Bind<&MWLBuf::fitM##i>("fitM" #i, 645 + i),
#define FITS_ROW(i) Bind<&MWLBuf::fitS##i>("fitS" #i, 655 + i),
// Three consecutive ids per species, one for each wavelength: E23 gets 740 + 3 + 2 = 745.
// ShownFromId takes the wavelength back out of the id with the same arithmetic, so the two must
// change together.
#define E_ONE(i, j) Bind<&MWLBuf::E##i##j>("E" #i #j, 740 + 3 * (i - 1) + (j - 1), kMWLPos, 2),
#define E_ROW(i) VELCARO_MWL_THREE(E_ONE, i)
// The id is passed in because the blocks do not follow one another: segment 1 has 770 to 775 for
// components 1 and 2 but 789 to 791 for component 3, with 776 taken by EInMultiples.
#define CONT_ONE(k, s, j, id) Bind<&MWLBuf::Cont##k##E##s##j>("Cont" #k "E" #s #j, id, kMWLPos, 2),
// Chromophore c and wavelength w both go into the id: Chromo2WL3 gets 777 + 3 + 2 = 782. The fit
// boxes below follow the same pattern from 820.
#define CHROMO_ONE(c, w) \
  Bind<&MWLBuf::Chromo##c##WL##w>("Chromo" #c "WL" #w, 777 + 3 * (c - 1) + (w - 1), kMWLPos, 2),
#define FITCHROMO_ONE(c, w) \
  Bind<&MWLBuf::FitChromo##c##WL##w>("FitChromo" #c "WL" #w, 820 + 3 * (c - 1) + (w - 1)),
// Segment k and component s give the id, so Prior23 is 118 + 3 + 2 = 123. ShownFromId recovers
// only the component from it.
#define PRIOR_ONE(k, s) Bind<&MWLBuf::Prior##k##s>("Prior" #k #s, 118 + 3 * (k - 1) + (s - 1)),

// The order of the rows matters to the OK check, which reports the first failing row within a
// check order. M10, S9, S10, exist9, fitM9, fitS9 and E91 to E93 stand apart from the eight
// species because they hold the settings of the total concentration constraint.
constexpr FieldBinding<MWLBuf> kMWLBindings[] = {
    SEGMENT_ROWS(1, 601, 602, 603, 604, 807, 605, 606, 809, 811, 812, 813),
    SEGMENT_ROWS(2, 607, 608, 609, 610, 808, 611, 612, 810, 814, 815, 816),
    SEGMENT_ROWS(3, 829, 830, 831, 832, 835, 833, 834, 836, 846, 847, 848),
    Bind<&MWLBuf::withTikhReg>("withTikhReg", 613),
    Bind<&MWLBuf::PvalEdit>("PvalEdit", 614, kMWLPos, 2),
    Bind<&MWLBuf::normalize>("normalize", 615),
    VELCARO_MWL_EIGHT(M_ROW)
    Bind<&MWLBuf::M10>("M10", 625, kMWLNum, 2),
    VELCARO_MWL_EIGHT(EXIST_ROW)
    Bind<&MWLBuf::exist9>("exist9", 634),
    VELCARO_MWL_EIGHT(S_ROW)
    Bind<&MWLBuf::S9>("S9", 644, kMWLPos, 2),
    Bind<&MWLBuf::S10>("S10", 645, kMWLNum, 2),
    VELCARO_MWL_EIGHT(FITM_ROW)
    Bind<&MWLBuf::fitM9>("fitM9", 654),
    VELCARO_MWL_EIGHT(FITS_ROW)
    Bind<&MWLBuf::fitS9>("fitS9", 664),
    Bind<&MWLBuf::bmlink>("bmlink", 667),
    Bind<&MWLBuf::mlinkbase>("mlinkbase", 668, kMWLNum, 2),
    Bind<&MWLBuf::mlinkfrom>("mlinkfrom", 669, kMWLNum, 2),
    Bind<&MWLBuf::mlinkto>("mlinkto", 670, kMWLNum, 2),
    Bind<&MWLBuf::bslink>("bslink", 679),
    Bind<&MWLBuf::slinkbase>("slinkbase", 680, kMWLNum, 2),
    Bind<&MWLBuf::slinkfrom>("slinkfrom", 681, kMWLNum, 2),
    Bind<&MWLBuf::slinkto>("slinkto", 682, kMWLNum, 2),
    VELCARO_MWL_EIGHT(E_ROW) E_ROW(9)
    CONT_ONE(1, 1, 1, 770) CONT_ONE(1, 1, 2, 771) CONT_ONE(1, 1, 3, 772)
    CONT_ONE(1, 2, 1, 773) CONT_ONE(1, 2, 2, 774) CONT_ONE(1, 2, 3, 775)
    CONT_ONE(1, 3, 1, 789) CONT_ONE(1, 3, 2, 790) CONT_ONE(1, 3, 3, 791)
    CONT_ONE(2, 1, 1, 792) CONT_ONE(2, 1, 2, 793) CONT_ONE(2, 1, 3, 794)
    CONT_ONE(2, 2, 1, 795) CONT_ONE(2, 2, 2, 796) CONT_ONE(2, 2, 3, 797)
    CONT_ONE(2, 3, 1, 798) CONT_ONE(2, 3, 2, 799) CONT_ONE(2, 3, 3, 800)
    CONT_ONE(3, 1, 1, 837) CONT_ONE(3, 1, 2, 838) CONT_ONE(3, 1, 3, 839)
    CONT_ONE(3, 2, 1, 840) CONT_ONE(3, 2, 2, 841) CONT_ONE(3, 2, 3, 842)
    CONT_ONE(3, 3, 1, 843) CONT_ONE(3, 3, 2, 844) CONT_ONE(3, 3, 3, 845)
    Bind<&MWLBuf::EInMultiples>("EInMultiples", 776),
    Bind<&MWLBuf::e1inMultiples>("e1inMultiples", 853),
    Bind<&MWLBuf::e2inMultiples>("e2inMultiples", 854),
    Bind<&MWLBuf::e3inMultiples>("e3inMultiples", 855),
    VELCARO_MWL_THREE(CHROMO_ONE, 1) VELCARO_MWL_THREE(CHROMO_ONE, 2)
    VELCARO_MWL_THREE(CHROMO_ONE, 3)
    VELCARO_MWL_THREE(FITCHROMO_ONE, 1) VELCARO_MWL_THREE(FITCHROMO_ONE, 2)
    VELCARO_MWL_THREE(FITCHROMO_ONE, 3)
    VELCARO_MWL_THREE(PRIOR_ONE, 1) VELCARO_MWL_THREE(PRIOR_ONE, 2)
    VELCARO_MWL_THREE(PRIOR_ONE, 3)
};
// Catches a row dropped from or added to the table or its macros. It does not notice a wrong id or
// two rows bound to the same control.
static_assert(std::size(kMWLBindings) == 175);
#undef SEGMENT_ROWS
#undef M_ROW
#undef EXIST_ROW
#undef S_ROW
#undef FITM_ROW
#undef FITS_ROW
#undef E_ONE
#undef E_ROW
#undef CONT_ONE
#undef CHROMO_ONE
#undef FITCHROMO_ONE
#undef PRIOR_ONE

// The fewest wavelengths whose template shows control `id`: what belongs to wavelength,
// component or chromophore 2 (3) needs two (three); the component boxes and the chromophore fit
// boxes need two in any case.
int ShownFromId(int id) {
  // The helper serves the controls that depend on two numbers, such as component and wavelength:
  // the template must have both, so the larger one counts.
  auto maxOf = [](int a, int b) { return a > b ? a : b; };
  const int componentBoxes[3][3] = {{811, 812, 813}, {814, 815, 816}, {846, 847, 848}};
  // Box s of a segment needs max(2, s) wavelengths: 811 and 812 give 2, and 813 gives 3.
  for (const auto& seg : componentBoxes)
    for (int s = 1; s <= 3; ++s)
      if (id == seg[s - 1]) return maxOf(2, s);
  // The remainder is the wavelength alone, since the species number does not limit visibility: 745
  // gives 5 % 3 + 1 = 3. The range ends at 766, which is E93, so the totals are covered too.
  if (id >= 740 && id <= 766) return (id - 740) % 3 + 1;  // discrete species and totals
  const int contFirst[3][3] = {{770, 773, 789}, {792, 795, 798}, {837, 840, 843}};
  // Each entry is the first of three ids, one per wavelength. Control 774 lies in the block from
  // 773, component 2, at wavelength 2 and gives 2; control 789 is component 3 at wavelength 1 and
  // gives 3.
  for (const auto& seg : contFirst)
    for (int s = 1; s <= 3; ++s)
      if (id >= seg[s - 1] && id < seg[s - 1] + 3) return maxOf(s, id - seg[s - 1] + 1);
  // The quotient gives the chromophore and the remainder the wavelength: 782 is chromophore 2 at
  // wavelength 3 and needs three wavelengths.
  if (id >= 777 && id <= 785) return maxOf((id - 777) / 3 + 1, (id - 777) % 3 + 1);
  // As for the extinctions above, but never below 2: 820, chromophore 1 at wavelength 1, gives 2
  // instead of 1.
  if (id >= 820 && id <= 828) return maxOf(2, maxOf((id - 820) / 3 + 1, (id - 820) % 3 + 1));
  if (id >= 118 && id <= 126) return (id - 118) % 3 + 1;  // "PP" of component s
  // Everything else counts as shown in every template, including the limits, resolutions and
  // switches of all three segments, so those fields are always checked.
  return 1;
}

// Chromophore c's edits and fit boxes at wavelengths 1..3, and its fit flags.
struct MWLChromophoreView {
  // All three arrays are indexed by wavelength minus 1, while MultiWLChromoExt counts chromophores
  // and wavelengths from 1.
  FieldChars ext[3];
  CheckState* fit[3];
  bool* fitVar[3];
};
// The view points into b and must not outlive it. Any c other than 1 or 2 yields chromophore 3, so
// callers have to keep c within 1 to 3.
MWLChromophoreView MWLChromophore(MWLBuf& b, int c) {
  switch (c) {
    case 1:
      return {{&b.Chromo1WL1, &b.Chromo1WL2, &b.Chromo1WL3},
              {&b.FitChromo1WL1, &b.FitChromo1WL2, &b.FitChromo1WL3},
              {&bFitChromo1WL1, &bFitChromo1WL2, &bFitChromo1WL3}};
    case 2:
      return {{&b.Chromo2WL1, &b.Chromo2WL2, &b.Chromo2WL3},
              {&b.FitChromo2WL1, &b.FitChromo2WL2, &b.FitChromo2WL3},
              {&bFitChromo2WL1, &bFitChromo2WL2, &bFitChromo2WL3}};
    default:
      return {{&b.Chromo3WL1, &b.Chromo3WL2, &b.Chromo3WL3},
              {&b.FitChromo3WL1, &b.FitChromo3WL2, &b.FitChromo3WL3},
              {&bFitChromo3WL1, &bFitChromo3WL2, &bFitChromo3WL3}};
  }
}

// c must be 1 to 3; the index is not checked.
double* TotalConc(int c) {
  double* t[] = {&dMultiWLTotalConc1, &dMultiWLTotalConc2, &dMultiWLTotalConc3};
  return t[c - 1];
}

// atof: the leading number of the text (0 when none).
float MWLNumber(const char* text) { return static_cast<float>(FieldNumber(text)); }

// The first row in check order that the template for n wavelengths shows and that fails.
int FirstRefusedRow(MWLBuf& b, int n, int order) {
  // Returns the index into kMWLBindings, not the control id, or -1 when all rows of this order
  // pass. Hidden controls are skipped before their text is tested, so an unusable value there
  // cannot block OK.
  for (std::size_t i = 0; i < std::size(kMWLBindings); ++i) {
    const FieldBinding<MWLBuf>& f = kMWLBindings[i];
    if (f.checkOrder != order || ShownFromId(f.id) > n) continue;
    if (!HybridFieldPasses(f.ref(b).text, f.test)) return int(i);
  }
  return -1;
}

const char* const kMWLInputError = "Input Error";

// The refusal of the field of row `row`, by its label in the template for n wavelengths.
std::string MWLRefusal(int row, int n) {
  // SegmentOfFrictionalRatioId gives 0 for a field that is no frictional ratio, which lets the
  // function go on to the general wording. NAN goes in place of a value because the text itself
  // was refused.
  const FieldBinding<MWLBuf>& f = kMWLBindings[size_t(row)];
  // A frictional ratio is refused in the words of the range check of a segment that is on.
  if (const int k = SegmentOfFrictionalRatioId(f.id)) return SegmentFrictionalRatioError(k, NAN);
  platform::DialogTemplate t;
  std::string error;
  LoadMultiWLDialogTemplate(MultiWLTemplateId(n), &t, &error);
  // The edits of a segment stand under the headings of the first segment's row, with the
  // spectra of the segments above between: they are named here, as are the two rows of links
  // alike but for the check box above them.
  const EditCaption segments = [&t](int id) -> std::string {
    // Each pair is a link check box and the first of its three edits: 667 covers 668 to 670, and
    // 679 covers 680 to 682. The caption of the box is added in brackets to tell the two rows
    // apart.
    for (const auto& [box, first] : {std::pair(667, 668), std::pair(679, 680)})
      if (id >= first && id < first + 3) {
        const platform::DialogControl* c = t.Find(id);
        const std::string caption = ShownCaption(t, box);
        // Leaving the loop here ends in the empty string at the bottom, because no link id falls
        // into the segment ranges tested below.
        if (!c || caption.empty()) break;
        // Among the visible static texts that start at the same height and end at or before the
        // edit's left side, the one reaching furthest right wins. An edit with several texts
        // before it thus gets the nearest one.
        const platform::DialogControl* text = nullptr;  // the text just left of the edit
        for (const platform::DialogControl& k : t.controls)
          if (k.kind == platform::DialogControl::Static && !k.hidden &&
              k.rect.top == c->rect.top && k.rect.right <= c->rect.left &&
              (!text || k.rect.left > text->rect.left))
            text = &k;
        if (!text) break;
        return text->text + " (" + caption + ")";
      }
    // The offset from the segment's first id selects the name: 609 is 607 + 2 and becomes "s max
    // (segment 2)". Offset 3 is a radio button, so its name stays empty and is passed over.
    static constexpr int kFirst[] = {601, 607, 829};  // resolution, s min, s max, -, ratio
    static constexpr const char* kNames[] = {"resolution", "s min", "s max", "",
                                             "frictional ratio"};
    for (int k = 0; k < 3; ++k)
      if (id >= kFirst[k] && id < kFirst[k] + 5 && *kNames[id - kFirst[k]])
        return std::string(kNames[id - kFirst[k]]) + " (segment " + std::to_string(k + 1) + ")";
    return "";
  };
  return EntryRefusal(FieldLabel(t, f.id, f.name, segments), RangeOfTest(f.test));
}

}  // namespace

// Gathers the buffer fields of segment k and the settings behind them, so that fill, check and
// read-back can loop over segments. The values are matched to the members of MWLSegmentView by
// position, so a change of its member order must be repeated in all three cases. Any k other than
// 1 or 2 gives segment 3, and the pointers are valid only as long as b.
MWLSegmentView MWLSegment(MultiWLTransferStruct& b, int k) {
  switch (k) {
    case 1:
      return {&b.nSpecies1Edit, &b.smin1Edit, &b.smax1Edit, &b.ff01Edit,
              &b.linlog1, &b.linlog1b, &b.fitff01, &b.withcont1,
              {&b.withcont1chrom1, &b.withcont1chrom2, &b.withcont1chrom3},
              {&b.Prior11, &b.Prior12, &b.Prior13},
              {{&b.Cont1E11, &b.Cont1E12, &b.Cont1E13},
               {&b.Cont1E21, &b.Cont1E22, &b.Cont1E23},
               {&b.Cont1E31, &b.Cont1E32, &b.Cont1E33}},
              &nMCDspecies1, &MCDsmin1, &MCDsmax1, &MCDff01, &MCDlinlog1, &MCDfitff01,
              WithCont1Chroms,
              {&bWithPriorProbMWLSeg11, &bWithPriorProbMWLSeg12, &bWithPriorProbMWLSeg13},
              MultiWLExtCont1};
    case 2:
      return {&b.nSpecies2Edit, &b.smin2Edit, &b.smax2Edit, &b.ff02Edit,
              &b.linlog2, &b.linlog2b, &b.fitff02, &b.withcont2,
              {&b.withcont2chrom1, &b.withcont2chrom2, &b.withcont2chrom3},
              {&b.Prior21, &b.Prior22, &b.Prior23},
              {{&b.Cont2E11, &b.Cont2E12, &b.Cont2E13},
               {&b.Cont2E21, &b.Cont2E22, &b.Cont2E23},
               {&b.Cont2E31, &b.Cont2E32, &b.Cont2E33}},
              &nMCDspecies2, &MCDsmin2, &MCDsmax2, &MCDff02, &MCDlinlog2, &MCDfitff02,
              WithCont2Chroms,
              {&bWithPriorProbMWLSeg21, &bWithPriorProbMWLSeg22, &bWithPriorProbMWLSeg23},
              MultiWLExtCont2};
    default:
      return {&b.nSpecies3Edit, &b.smin3Edit, &b.smax3Edit, &b.ff03Edit,
              &b.linlog3, &b.linlog3b, &b.fitff03, &b.withcont3,
              {&b.withcont3chrom1, &b.withcont3chrom2, &b.withcont3chrom3},
              {&b.Prior31, &b.Prior32, &b.Prior33},
              {{&b.Cont3E11, &b.Cont3E12, &b.Cont3E13},
               {&b.Cont3E21, &b.Cont3E22, &b.Cont3E23},
               {&b.Cont3E31, &b.Cont3E32, &b.Cont3E33}},
              &nMCDspecies3, &MCDsmin3, &MCDsmax3, &MCDff03, &MCDlinlog3, &MCDfitff03,
              WithCont3Chroms,
              {&bWithPriorProbMWLSeg31, &bWithPriorProbMWLSeg32, &bWithPriorProbMWLSeg33},
              MultiWLExtCont3};
  }
}

// Valid for i from 1 to 9. The view points into b, so it must not be kept after the buffer is
// gone.
MWLSpeciesView MWLSpecies(MultiWLTransferStruct& b, int i) {
  FieldChars M[] = {&b.M1, &b.M2, &b.M3, &b.M4, &b.M5, &b.M6, &b.M7, &b.M8};
  FieldChars S[] = {&b.S1, &b.S2, &b.S3, &b.S4, &b.S5, &b.S6, &b.S7, &b.S8};
  CheckState* e[] = {&b.exist1, &b.exist2, &b.exist3, &b.exist4,
                     &b.exist5, &b.exist6, &b.exist7, &b.exist8};
  CheckState* fm[] = {&b.fitM1, &b.fitM2, &b.fitM3, &b.fitM4,
                      &b.fitM5, &b.fitM6, &b.fitM7, &b.fitM8};
  CheckState* fs[] = {&b.fitS1, &b.fitS2, &b.fitS3, &b.fitS4,
                      &b.fitS5, &b.fitS6, &b.fitS7, &b.fitS8};
  FieldChars E[9][3] = {{&b.E11, &b.E12, &b.E13}, {&b.E21, &b.E22, &b.E23}, {&b.E31, &b.E32, &b.E33},
                  {&b.E41, &b.E42, &b.E43}, {&b.E51, &b.E52, &b.E53}, {&b.E61, &b.E62, &b.E63},
                  {&b.E71, &b.E72, &b.E73}, {&b.E81, &b.E82, &b.E83}, {&b.E91, &b.E92, &b.E93}};
  // Row 9 holds the total concentrations and has only the three E fields. The other members are
  // null, so code that goes through mass, s or the boxes has to stop at species 8.
  if (i == 9) return {nullptr, nullptr, nullptr, nullptr, nullptr, {E[8][0], E[8][1], E[8][2]}};
  return {M[i - 1], S[i - 1], e[i - 1], fm[i - 1], fs[i - 1],
          {E[i - 1][0], E[i - 1][1], E[i - 1][2]}};
}

// The dialog's tests: a number (not negative), and a value of 0 only when the text begins with
// '0' ("-0.0" and " 0" are refused).
bool HybridFieldPasses(const char* text, FieldTest test) {
  // The second test is needed because text without a leading number also converts to 0. Only the
  // first character decides then: "0.00" passes, while ".0" is refused although its value is 0.
  if (!PassesFieldTest(text, test)) return false;
  return test == FieldTest::None || FieldNumber(text) != 0 || text[0] == '0';
}

// Adds at most one message and returns false with it. CheckMultiWLBuffer calls this after the
// resolutions have passed their own field test, so a resolution that is no number or is negative
// has been reported by then.
bool CheckSegmentResolutions(MultiWLTransferStruct& b,
                             std::vector<MultiWLDialogMessage>* messages) {
  for (int k = 1; k <= 3; ++k) {
    const MWLSegmentView s = MWLSegment(b, k);
    // strtol stops at the decimal point, so "0.5" counts as 0 and is refused while the segment is
    // on. A segment that is off may keep a resolution of 0.
    if (*s.on && std::strtol(*s.res, nullptr, 10) == 0) {
      messages->push_back({"ERROR: uncheck segment " + std::to_string(k) +
                               " or enter resolution > 0",
                           kMWLInputError, false});
      return false;
    }
  }
  // Checked discrete species take part in the range check along with the segments, so switching on
  // one more species can matter to it even when the segment fields stay the same.
  int discrete = 0;
  for (int i = 1; i <= 8; ++i) discrete += *MWLSpecies(b, i).exist ? 1 : 0;
  const std::string range =
      SegmentRangeError([&b](int k) { return MWLSegment(b, k); }, discrete);
  if (!range.empty()) {
    messages->push_back({range, kMWLInputError, true});
    return false;
  }
  return true;
}

// Writes the segment settings in separate passes, because the later ones rely on the earlier:
// resolutions, then component switches, then the clearing of empty segments, then the priors.
// Returns the segment and component pairs whose prior is in use, coded as numbers.
std::vector<int> ReadHybridSegments(MultiWLTransferStruct& b) {
  std::vector<int> priors;
  for (int k = 1; k <= 3; ++k) {
    ReadSegmentFields(MWLSegment(b, k));
  }
  for (int k = 1; k <= 3; ++k) {
    const MWLSegmentView s = MWLSegment(b, k);
    // The buffer pointers count components from 0 and the settings from 1, hence c - 1 on one side
    // only.
    for (int c = 1; c <= 3; ++c) s.withChroms[c] = *s.chrom[c - 1] ? 1 : 0;
  }
  for (int k = 1; k <= 3; ++k) {
    const MWLSegmentView s = MWLSegment(b, k);
    // A segment without points must not keep a fitted frictional ratio or any component. This has
    // to run before the priors are set, since they are derived from the component switches cleared
    // here.
    if (*s.n != 0) continue;
    *s.fitff0 = false;
    for (int c = 1; c <= 3; ++c) s.withChroms[c] = 0;
  }
  for (int k = 1; k <= 3; ++k) {
    const MWLSegmentView s = MWLSegment(b, k);
    // A checked prior box is not enough: the component must be on and the segment must have at
    // least one point. With the box of segment 2, component 3 checked but that component off, the
    // prior flag becomes false.
    for (int c = 1; c <= 3; ++c)
      *s.withPrior[c - 1] = s.withChroms[c] != 0 && *s.n >= 1 && *s.prior[c - 1];
  }
  MCDWithTikhReg = b.withTikhReg != 0;
  MCDWPval = MWLNumber(b.PvalEdit);
  MCDbNormalize = b.normalize != 0;
  // The tens digit is the segment and the ones digit the component, so segment 2, component 3 is
  // listed as 23. Without regularization the list stays empty, though the prior flags set above
  // remain.
  if (MCDWithTikhReg)
    for (int k = 1; k <= 3; ++k)
      for (int c = 1; c <= 3; ++c)
        if (*MWLSegment(b, k).withPrior[c - 1]) priors.push_back(10 * k + c);
  return priors;
}

void ShowDialogMessages(const std::vector<MultiWLDialogMessage>& messages, platform::Window* owner) {
  for (const MultiWLDialogMessage& m : messages) {
    if (m.beep) platform::Beep(platform::BeepKind::Asterisk);
    platform::MessageBox(m.text, m.caption, platform::Buttons::Ok, platform::Icon::None, owner);
  }
}

std::span<const FieldBinding<MultiWLTransferStruct>> MultiWLTransferBindings() {
  return kMWLBindings;
}

// Gives 786, 787 and 788 for one, two and three wavelengths, and 0 for any other number.
int MultiWLTemplateId(int n) { return n >= 1 && n <= 3 ? 785 + n : 0; }

// Takes a row index of the table, not a control id. An index outside the table gives 1, the same
// as a control shown in every template.
int MultiWLShownFrom(int row) {
  if (row < 0 || row >= int(std::size(kMWLBindings))) return 1;
  return ShownFromId(kMWLBindings[row].id);
}

// The counterpart of ReadHybridSegments: it covers the same fields, so a field added to one
// belongs in the other.
void FillHybridSegments(MultiWLTransferStruct& b) {
  for (int k = 1; k <= 3; ++k) {
    const MWLSegmentView s = MWLSegment(b, k);
    FillSegmentFields(s);
    for (int c = 1; c <= 3; ++c) {
      *s.chrom[c - 1] = Checked(s.withChroms[c] != 0);
      *s.prior[c - 1] = Checked(*s.withPrior[c - 1]);
      for (int j = 1; j <= 3; ++j) SetNumber(*s.ext[c - 1][j - 1], "%.3f", s.extVar[c][j]);
    }
  }
  b.withTikhReg = Checked(MCDWithTikhReg);
  SetNumber(b.PvalEdit, "%.3f ", MCDWPval);
  b.normalize = Checked(MCDbNormalize);
}

// species may be at most 8, because the view of row 9 has null pointers for M, S and the boxes.
// The fields beyond the eight species are filled whatever the number is.
void FillSpeciesAndTotals(MultiWLTransferStruct& b, int species) {
  for (int i = 1; i <= species; ++i) {
    const MWLSpeciesView v = MWLSpecies(b, i);
    SetNumber(*v.M, "%.4f ", MCDglobM[i]);
    SetNumber(*v.S, "%f ", MCDglobS[i]);
    *v.exist = Checked(MCDSpecExistArray[i] == 1);
    *v.fitM = Checked(MCDfitM[i] == 1);
    *v.fitS = Checked(MCDfitS[i] == 1);
    for (int j = 1; j <= 3; ++j) SetNumber(*v.E[j - 1], "%.3f", MultiWLExtDisc[i][j]);
  }
  // The unused places of species 9 and 10 carry the total concentration constraint: M10 and S10
  // are its lower and upper s limits, and exist9 is its switch.
  SetNumber(b.M10, "%.2f ", fMultiWLTotalConcSMIN);
  b.exist9 = Checked(bWithMultWLTotalConcReg);
  // The tolerance is a fraction in the settings and a percentage in the dialog: 0.05 is shown as
  // 5.0000. ReadMultiWLBuffer multiplies by 0.01 to undo this.
  SetNumber(b.S9, "%.4f ", 100 * dMultiWLTotalConcTolerance);
  SetNumber(b.S10, "%.2f ", fMultiWLTotalConcSMAX);
  b.fitM9 = Checked(bAutoAdjustWLTotalConcRegAlpha);
  b.fitS9 = Checked(bAutoAdjustWLTotalConcTolerance);
  // The totals are shown scaled by 1e6, so 2.5e-6 appears as 2.500; the read-back multiplies by
  // 1e-6.
  for (int c = 1; c <= 3; ++c)
    SetNumber(*MWLSpecies(b, 9).E[c - 1], "%.3f", 1e6 * *TotalConc(c));
  // The flag of species 1 stands for all species here, as the read-back sets every element from
  // this one box.
  b.e1inMultiples = Checked(bExtInChromMultiplesDisc[1] != 0);
  b.e2inMultiples = Checked(bExtInChromMultiplesDiscExcept1);
  b.e3inMultiples = Checked(bTotalConcConstraintRelative);
}

// Fills the fields for all three wavelengths whichever template is used, since ReadMultiWLBuffer
// reads every one of them and would otherwise store zeros or old text for the hidden ones.
void FillMultiWLBuffer(MultiWLTransferStruct& b) {
  FillHybridSegments(b);
  FillSpeciesAndTotals(b, 8);
  FillLinkFields(b);
  b.EInMultiples = Checked(bExtInChromophoreMultiples);
  for (int c = 1; c <= 3; ++c) {
    const MWLChromophoreView v = MWLChromophore(b, c);
    for (int w = 1; w <= 3; ++w) {
      SetNumber(*v.ext[w - 1], "%.3f", MultiWLChromoExt[c][w]);
      *v.fit[w - 1] = Checked(*v.fitVar[w - 1]);
    }
  }
}

// Returns at the first failure, so one message at most is added per attempt. The order is
// deliberate: segment resolutions are converted to integers only after their text has passed the
// field test.
bool CheckMultiWLBuffer(const MultiWLTransferStruct& buffer, int n,
                        std::vector<MultiWLDialogMessage>* messages) {
  // The views hand out writable pointers, so the constant buffer is copied first; the caller's
  // buffer stays untouched.
  MWLBuf b = buffer;
  auto invalid = [messages, n](int row) {
    messages->push_back({MWLRefusal(row, n), kMWLInputError, true});
    return false;
  };
  // 1. The resolutions.
  if (const int row = FirstRefusedRow(b, n, 1); row >= 0) return invalid(row);
  // 2. A segment that is on needs a resolution of at least 1.
  if (!CheckSegmentResolutions(b, messages)) return false;
  // 3. Every other tested field the template shows.
  if (const int row = FirstRefusedRow(b, n, 2); row >= 0) return invalid(row);
  return true;
}

// Stores the buffer in the settings and returns the prior codes of ReadHybridSegments. It expects
// a buffer that has passed CheckMultiWLBuffer. The fit boxes of the chromophores are not read
// here: ApplyMultiWLSettings takes them from the buffer afterwards, together with the number of
// wavelengths.
std::vector<int> ReadMultiWLBuffer(const MultiWLTransferStruct& buffer) {
  MWLBuf b = buffer;
  std::vector<int> priors = ReadHybridSegments(b);
  for (int i = 1; i <= 8; ++i) MCDglobM[i] = MWLNumber(*MWLSpecies(b, i).M);
  // Species 9 and 10 have no fields of their own in this dialog. Their mass, switch, s value, fit
  // flags and extinctions are all set to 0, so that values left from another model do not count as
  // species.
  MCDglobM[9] = MCDglobM[10] = 0;
  for (int i = 1; i <= 8; ++i) MCDSpecExistArray[i] = *MWLSpecies(b, i).exist ? 1 : 0;
  MCDSpecExistArray[9] = MCDSpecExistArray[10] = 0;
  bWithMultWLTotalConcReg = b.exist9 != 0;
  for (int i = 1; i <= 8; ++i) MCDglobS[i] = MWLNumber(*MWLSpecies(b, i).S);
  MCDglobS[9] = MCDglobS[10] = 0;
  dMultiWLTotalConcTolerance = FieldNumber(b.S9) * 0.01;
  fMultiWLTotalConcSMIN = MWLNumber(b.M10);
  fMultiWLTotalConcSMAX = MWLNumber(b.S10);
  for (int i = 1; i <= 8; ++i) MCDfitM[i] = *MWLSpecies(b, i).fitM ? 1 : 0;
  MCDfitM[9] = MCDfitM[10] = 0;
  bAutoAdjustWLTotalConcRegAlpha = b.fitM9 != 0;
  for (int i = 1; i <= 8; ++i) MCDfitS[i] = *MWLSpecies(b, i).fitS ? 1 : 0;
  MCDfitS[9] = MCDfitS[10] = 0;
  bAutoAdjustWLTotalConcTolerance = b.fitS9 != 0;
  ReadLinkFields(b);
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 3; ++j) MultiWLExtDisc[i][j] = MWLNumber(*MWLSpecies(b, i).E[j - 1]);
  for (int j = 1; j <= 3; ++j) MultiWLExtDisc[9][j] = MultiWLExtDisc[10][j] = 0;
  // The totals and the tolerance keep double precision through FieldNumber, while the other
  // numbers pass through MWLNumber and become float.
  for (int c = 1; c <= 3; ++c) *TotalConc(c) = FieldNumber(*MWLSpecies(b, 9).E[c - 1]) * 1e-6;
  for (int k = 1; k <= 3; ++k) {
    const MWLSegmentView s = MWLSegment(b, k);
    for (int c = 1; c <= 3; ++c)
      for (int j = 1; j <= 3; ++j) s.extVar[c][j] = MWLNumber(*s.ext[c - 1][j - 1]);
  }
  bExtInChromophoreMultiples = b.EInMultiples != 0;
  // One box sets the flag for every species. The exception for species 1 is a separate flag, which
  // ClearAbsentChromophores consults when it skips that species.
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) bExtInChromMultiplesDisc[i] = b.e1inMultiples ? 1 : 0;
  bExtInChromMultiplesDiscExcept1 = b.e2inMultiples != 0;
  bTotalConcConstraintRelative = b.e3inMultiples != 0;
  for (int c = 1; c <= 3; ++c) {
    const MWLChromophoreView v = MWLChromophore(b, c);
    for (int w = 1; w <= 3; ++w) MultiWLChromoExt[c][w] = MWLNumber(*v.ext[w - 1]);
  }
  return priors;
}
