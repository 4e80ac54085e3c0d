/*
 * Connects the fields of XTransferStruct with the dialog's control ids and the tests applied to
 * their entries, and reaches numbered fields by index. One constant table holds the bindings and
 * is handed out as a read-only view, while separate arrays of pointers to members serve the index
 * functions. Those functions return references into the caller's buffer, so a write through them
 * changes the buffer directly. Temperature has a further check for its physical range, which
 * depends on the template in use. Since experiment types lend fields to other meanings, a test
 * given here applies to whatever a field currently carries.
 */
#include "dialogs/xp_transfer.h"

#include "numeric/physical_ranges.h"

namespace {

using X = XTransferStruct;
// Used for entries that may be negative, such as baselines, menisci or signal changes.
constexpr FieldTest kXpNumber = FieldTest::Number;
// Used for entries where a negative number is refused but 0 passes. A syringe concentration of 0
// therefore gets through this test and is dealt with in TitrationFirstReading.
constexpr FieldTest kXpNonNegative = FieldTest::NonNegative;

// Field, control id, CanClose's test and its place in the check order; a redirection number of
// the spectral changes is tested only while its own check field is set.
constexpr FieldBinding<X> kXpBindings[] = {
    Bind<&X::extAEdit>("extAEdit", 473, kXpNumber, 10),
    Bind<&X::extBEdit>("extBEdit", 474, kXpNumber, 11),
    Bind<&X::VaryextACh>("VaryextACh", 475),
    Bind<&X::VaryextBCh>("VaryextBCh", 476),
    Bind<&X::xptypeEdit>("xptypeEdit", 468),
    Bind<&X::fnameEdit>("fnameEdit", 456),
    Bind<&X::activeCh>("activeCh", 457),
    Bind<&X::vbarEdit>("vbarEdit", 458, kXpNumber, 1),
    Bind<&X::bufdensEdit>("bufdensEdit", 459, kXpNumber, 2),
    Bind<&X::viscEdit>("viscEdit", 460, kXpNonNegative, 3),
    Bind<&X::concfacEdit>("concfacEdit", 461, kXpNonNegative, 4),
    Bind<&X::weightsEdit>("weightsEdit", 462, kXpNonNegative, 5),
    Bind<&X::baselineCh>("baselineCh", 463),
    Bind<&X::RINoiseCh>("RINoiseCh", 464),
    Bind<&X::TINoiseCh>("TINoiseCh", 465),
    Bind<&X::VaryMenCh>("VaryMenCh", 466),
    Bind<&X::VaryBotCh>("VaryBotCh", 467),
    Bind<&X::menEdit>("menEdit", 469, kXpNumber, 6),
    Bind<&X::botEdit>("botEdit", 470, kXpNumber, 7),
    Bind<&X::noiseEdit>("noiseEdit", 471, kXpNonNegative, 8),
    Bind<&X::MCnoiseEdit>("MCnoiseEdit", 344, kXpNonNegative, 9),
    Bind<&X::UseMCnoiseCh>("UseMCnoiseCh", 345),
    Bind<&X::UseMCresCh>("UseMCresCh", 346),
    Bind<&X::MultiplyWeightSqrtCh>("MultiplyWeightSqrtCh", 347),
    Bind<&X::commentEdit>("commentEdit", 472),
    Bind<&X::centerpieceEdit>("centerpieceEdit", 477, kXpNonNegative, 13),
    Bind<&X::pathlengthEdit>("pathlengthEdit", 479, kXpNumber, 14),
    Bind<&X::redirmenbotCh>("redirmenbotCh", 673),
    Bind<&X::redirmenbotEdit>("redirmenbotEdit", 674, kXpNumber, 15),
    Bind<&X::redirextACh>("redirextACh", 675),
    Bind<&X::redirextAEdit>("redirextAEdit", 676, kXpNonNegative, 16),
    Bind<&X::redirextBCh>("redirextBCh", 677),
    Bind<&X::redirextBEdit>("redirextBEdit", 678, kXpNonNegative, 17),
    Bind<&X::rotorEdit>("rotorEdit", 689, kXpNonNegative, 19),
    Bind<&X::corrStretchTICh>("corrStretchTICh", 690),
    Bind<&X::corrStretchMCCh>("corrStretchMCCh", 691),
    Bind<&X::temperatureEdit>("temperatureEdit", 736, kXpNumber, 25),
    Bind<&X::SwIsoCh>("SwIsoCh", 737),
    Bind<&X::MwIsoCh>("MwIsoCh", 738),
    Bind<&X::PCIsoCh>("PCIsoCh", 881),
    Bind<&X::GilbertSwCh>("GilbertSwCh", 885),
    Bind<&X::GilbertPopCh>("GilbertPopCh", 886),
    Bind<&X::SwComplexIsoCh>("SwComplexIsoCh", 887),
    Bind<&X::SigFractComplexIsoCh>("SigFractComplexIsoCh", 888),
    Bind<&X::extCEdit>("extCEdit", 889, kXpNumber, 12),
    Bind<&X::VaryextCCh>("VaryextCCh", 890),
    Bind<&X::redirextCCh>("redirextCCh", 891),
    Bind<&X::redirextCEdit>("redirextCEdit", 892, kXpNonNegative, 18),
    Bind<&X::ITCTitrateBintoACh>("ITCTitrateBintoACh", 894),
    Bind<&X::ITCTitrateAintoBCh>("ITCTitrateAintoBCh", 895),
    Bind<&X::ITCTitrateBintoACCh>("ITCTitrateBintoACCh", 896),
    Bind<&X::ITCTitrateACintoBCh>("ITCTitrateACintoBCh", 897),
    Bind<&X::ITCTitrateBCintoACh>("ITCTitrateBCintoACh", 898),
    Bind<&X::ITCTitrateAintoBCCh>("ITCTitrateAintoBCCh", 899),
    Bind<&X::ITCTitrateCintoABCh>("ITCTitrateCintoABCh", 900),
    Bind<&X::ITCTitrateABintoCCh>("ITCTitrateABintoCCh", 901),
    Bind<&X::ITCTitrateAintoCCh>("ITCTitrateAintoCCh", 938),
    Bind<&X::ITCTitrateCintoACh>("ITCTitrateCintoACh", 939),
    Bind<&X::ITCTitrateBintoCCh>("ITCTitrateBintoCCh", 953),
    Bind<&X::ITCTitrateCintoBCh>("ITCTitrateCintoBCh", 954),
    Bind<&X::ITCTitrateBCintoACCh>("ITCTitrateBCintoACCh", 162),
    Bind<&X::ITCTripleIniCtoBSyringeRatioEdit>("ITCTripleIniCtoBSyringeRatioEdit", 163, kXpNumber,
                                               20),
    Bind<&X::ITCTripleIniCtoARatioEdit>("ITCTripleIniCtoARatioEdit", 902, kXpNonNegative, 21),
    Bind<&X::ITCTripleIniCtoBRatioEdit>("ITCTripleIniCtoBRatioEdit", 903, kXpNonNegative, 22),
    Bind<&X::ITCTripleIniBtoARatioEdit>("ITCTripleIniBtoARatioEdit", 904, kXpNonNegative, 23),
    Bind<&X::ITCVolumeEdit>("ITCVolumeEdit", 970, kXpNonNegative, 24),
    Bind<&X::VarySpecChange1Ch>("VarySpecChange1Ch", 177),
    Bind<&X::VarySpecChange2Ch>("VarySpecChange2Ch", 178),
    Bind<&X::VarySpecChange3Ch>("VarySpecChange3Ch", 179),
    Bind<&X::VarySpecChange4Ch>("VarySpecChange4Ch", 180),
    Bind<&X::VarySpecChange5Ch>("VarySpecChange5Ch", 181),
    Bind<&X::VarySpecChange6Ch>("VarySpecChange6Ch", 378),
    Bind<&X::SpecChange1Edit>("SpecChange1Edit", 182, kXpNumber, 26),
    Bind<&X::SpecChange2Edit>("SpecChange2Edit", 183, kXpNumber, 27),
    Bind<&X::SpecChange3Edit>("SpecChange3Edit", 184, kXpNumber, 28),
    Bind<&X::SpecChange4Edit>("SpecChange4Edit", 185, kXpNumber, 29),
    Bind<&X::SpecChange5Edit>("SpecChange5Edit", 186, kXpNumber, 30),
    Bind<&X::SpecChange6Edit>("SpecChange6Edit", 379, kXpNumber, 31),
    Bind<&X::RedirSpecChange1Ch>("RedirSpecChange1Ch", 187),
    Bind<&X::RedirSpecChange2Ch>("RedirSpecChange2Ch", 188),
    Bind<&X::RedirSpecChange3Ch>("RedirSpecChange3Ch", 189),
    Bind<&X::RedirSpecChange4Ch>("RedirSpecChange4Ch", 190),
    Bind<&X::RedirSpecChange5Ch>("RedirSpecChange5Ch", 191),
    Bind<&X::RedirSpecChange6Ch>("RedirSpecChange6Ch", 380),
    Bind<&X::RedirSpecChange1Edit>("RedirSpecChange1Edit", 192, kXpNumber, 34, 187),
    Bind<&X::RedirSpecChange2Edit>("RedirSpecChange2Edit", 193, kXpNumber, 35, 188),
    Bind<&X::RedirSpecChange3Edit>("RedirSpecChange3Edit", 194, kXpNumber, 36, 189),
    Bind<&X::RedirSpecChange4Edit>("RedirSpecChange4Edit", 195, kXpNumber, 37, 190),
    Bind<&X::RedirSpecChange5Edit>("RedirSpecChange5Edit", 196, kXpNumber, 38, 191),
    Bind<&X::RedirSpecChange6Edit>("RedirSpecChange6Edit", 381, kXpNumber, 39, 380),
    Bind<&X::RedirSpecChange7Ch>("RedirSpecChange7Ch", 486),
    Bind<&X::RedirSpecChange8Ch>("RedirSpecChange8Ch", 487),
    Bind<&X::RedirSpecChange7Edit>("RedirSpecChange7Edit", 488, kXpNumber, 40, 486),
    Bind<&X::RedirSpecChange8Edit>("RedirSpecChange8Edit", 489, kXpNumber, 41, 487),
    Bind<&X::VarySpecChange7Ch>("VarySpecChange7Ch", 491),
    Bind<&X::VarySpecChange8Ch>("VarySpecChange8Ch", 493),
    Bind<&X::SpecChange7Edit>("SpecChange7Edit", 492, kXpNumber, 32),
    Bind<&X::SpecChange8Edit>("SpecChange8Edit", 494, kXpNumber, 33),
};
// Stops the build when a row is lost or added by accident. A new buffer field needs its row and a
// new count here, together with a free place in the check order if it is tested.
static_assert(std::size(kXpBindings) == 98);

// Entry n - 1 belongs to signal change n. Control ids could not be computed from n: they run from
// 182 to 186 and then jump to 379, 492 and 494, so the members are listed one by one.
constexpr char (X::*kSpecChangeEdits[])[20] = {
    &X::SpecChange1Edit, &X::SpecChange2Edit, &X::SpecChange3Edit, &X::SpecChange4Edit,
    &X::SpecChange5Edit, &X::SpecChange6Edit, &X::SpecChange7Edit, &X::SpecChange8Edit};
// Same order as the check fields in kRedirSpecChangeChs. A shifted entry would pair a link number
// with the check of another change.
constexpr char (X::*kRedirSpecChangeEdits[])[20] = {
    &X::RedirSpecChange1Edit, &X::RedirSpecChange2Edit, &X::RedirSpecChange3Edit,
    &X::RedirSpecChange4Edit, &X::RedirSpecChange5Edit, &X::RedirSpecChange6Edit,
    &X::RedirSpecChange7Edit, &X::RedirSpecChange8Edit};
// Must stay in numerical order: TitrationPrepare saves and restores the first six by number while
// naming single members directly.
constexpr CheckState X::*kVarySpecChangeChs[] = {
    &X::VarySpecChange1Ch, &X::VarySpecChange2Ch, &X::VarySpecChange3Ch, &X::VarySpecChange4Ch,
    &X::VarySpecChange5Ch, &X::VarySpecChange6Ch, &X::VarySpecChange7Ch, &X::VarySpecChange8Ch};
// In the binding table each redirection number names the control of its check as last argument,
// for example 187 for change 1; this array keeps the same pairing for access by index.
constexpr CheckState X::*kRedirSpecChangeChs[] = {
    &X::RedirSpecChange1Ch, &X::RedirSpecChange2Ch, &X::RedirSpecChange3Ch,
    &X::RedirSpecChange4Ch, &X::RedirSpecChange5Ch, &X::RedirSpecChange6Ch,
    &X::RedirSpecChange7Ch, &X::RedirSpecChange8Ch};
// Unlike the signal changes, these kinds count from 0. The array length is fixed by
// kIsothermKinds, and a missing initialiser would leave a null pointer to member without an error,
// so the list and that constant must change together.
constexpr CheckState X::*kIsothermKindChs[kIsothermKinds] = {
    &X::SwIsoCh,      &X::MwIsoCh,        &X::PCIsoCh,
    &X::GilbertSwCh,  &X::GilbertPopCh,   &X::SwComplexIsoCh,
    &X::SigFractComplexIsoCh};

}  // namespace

// The span refers to the constant table, which exists for the whole run, so callers may keep it.
std::span<const FieldBinding<XTransferStruct>> XTransferBindings() { return kXpBindings; }

// n runs from 1 to 8 and is not checked; 0 would read before the array. Returning a reference to
// the whole array keeps its size of 20 visible to the caller, where a plain char pointer would
// lose it.
char (&SpecChangeEdit(XTransferStruct& b, int n))[20] { return b.*kSpecChangeEdits[n - 1]; }
// The text holds a meaningful experiment number only while RedirSpecChangeCh of the same n is set;
// SpectralChangesReading skips it otherwise.
char (&RedirSpecChangeEdit(XTransferStruct& b, int n))[20] {
  return b.*kRedirSpecChangeEdits[n - 1];
}
// Counts from 1 as well. Titration uses numbers 1 to 6 for its correction factor choices between
// TitrationPrepare and TitrationFirstReading, so within that span the checks do not mean signal
// changes.
CheckState& VarySpecChangeCh(XTransferStruct& b, int n) { return b.*kVarySpecChangeChs[n - 1]; }
// Number 1 is also lent out during a titration, for the weighting by confidence limits.
CheckState& RedirSpecChangeCh(XTransferStruct& b, int n) {
  return b.*kRedirSpecChangeChs[n - 1];
}
// k starts at 0 and must stay below kIsothermKinds. Surface competition and titration use some of
// these checks for other choices, so the result is an isotherm kind only for experiments that have
// them.
CheckState& IsothermKindCh(XTransferStruct& b, int k) { return b.*kIsothermKindChs[k]; }

// Returns the message to show, or an empty string when the entry is acceptable, so callers test
// for emptiness.
std::string XpRangeError(const XTransferStruct& b, const platform::DialogTemplate& t) {
  // Has to equal the id bound to temperatureEdit in kXpBindings; changing one without the other
  // would switch the check off or tie it to the wrong control.
  constexpr int kTemperatureId = 736;
  // A template without a temperature control gives the user no way to correct the value, so the
  // buffer's content is not judged there.
  if (t.Find(kTemperatureId)) {
    // The permitted range is defined in TemperatureRangeError; this function adds only the opening
    // words of the message.
    const std::string why = TemperatureRangeError("temperature", FieldNumber(b.temperatureEdit));
    if (!why.empty()) return "Invalid Entry: " + why;
  }
  return "";
}
