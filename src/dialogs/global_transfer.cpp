/*
 * Ties each field of the global parameter dialog's transfer buffer to its control id and, for many
 * edits, to a text test with a place in the check order. The table is constant data handed out as
 * a span, so code that moves or checks values can walk one list instead of naming fields. Seven
 * small accessors give the four species rows by number, through arrays of member pointers into the
 * same struct. Both routes reach the caller's own buffer; nothing is stored here.
 */
#include "dialogs/global_transfer.h"

namespace {

using T = TTransferStruct;
// Two short names that keep the table rows on one line. Edits bound without either, such as
// blEdit, toEdit, sgridEdit and the KBAC to dHCAB edits, name no test and no place in the check
// order.
constexpr FieldTest kNumber = FieldTest::Number;
constexpr FieldTest kNonNegative = FieldTest::NonNegative;

// Rows follow the field order of TTransferStruct, which is not id order: rinoiseCh (455) stands
// between 431 and 432. The last number is a separate order, that of the checks, and runs 1 to 36
// without gaps or repeats. It goes down the columns of the species rows, so c1 to c4 are 1 to 4,
// d1 to d4 are 5 to 8 and s1 to s4 are 9 to 12. XSpecEditV is likewise 14, before XSpecEditS at
// 15, though it is bound later. A new tested edit needs a free number here as well as its place in
// the list.
constexpr FieldBinding<T> kBindings[] = {
    Bind<&T::comp1Ch>("comp1Ch", 401),
    Bind<&T::c1Ch>("c1Ch", 402),
    Bind<&T::d1Ch>("d1Ch", 403),
    Bind<&T::s1Ch>("s1Ch", 404),
    Bind<&T::c1Edit>("c1Edit", 405, kNumber, 1),
    Bind<&T::d1Edit>("d1Edit", 406, kNumber, 5),
    Bind<&T::s1Edit>("s1Edit", 407, kNumber, 9),
    Bind<&T::comp2Ch>("comp2Ch", 408),
    Bind<&T::c2Ch>("c2Ch", 409),
    Bind<&T::d2Ch>("d2Ch", 410),
    Bind<&T::s2Ch>("s2Ch", 411),
    Bind<&T::c2Edit>("c2Edit", 412, kNumber, 2),
    Bind<&T::d2Edit>("d2Edit", 413, kNumber, 6),
    Bind<&T::s2Edit>("s2Edit", 414, kNumber, 10),
    Bind<&T::comp3Ch>("comp3Ch", 415),
    Bind<&T::c3Ch>("c3Ch", 416),
    Bind<&T::d3Ch>("d3Ch", 417),
    Bind<&T::s3Ch>("s3Ch", 418),
    Bind<&T::c3Edit>("c3Edit", 419, kNumber, 3),
    Bind<&T::d3Edit>("d3Edit", 420, kNumber, 7),
    Bind<&T::s3Edit>("s3Edit", 421, kNumber, 11),
    Bind<&T::comp4Ch>("comp4Ch", 422),
    Bind<&T::c4Ch>("c4Ch", 423),
    Bind<&T::d4Ch>("d4Ch", 424),
    Bind<&T::s4Ch>("s4Ch", 425),
    Bind<&T::c4Edit>("c4Edit", 426, kNumber, 4),
    Bind<&T::d4Edit>("d4Edit", 427, kNumber, 8),
    Bind<&T::s4Edit>("s4Edit", 428, kNumber, 12),
    Bind<&T::xinitCh>("xinitCh", 429),
    Bind<&T::constinitCh>("constinitCh", 430),
    Bind<&T::timederivCh>("timederivCh", 431),
    Bind<&T::rinoiseCh>("rinoiseCh", 455),
    Bind<&T::baselineCh>("baselineCh", 432),
    Bind<&T::blEdit>("blEdit", 433),
    Bind<&T::meniscusCh>("meniscusCh", 434),
    Bind<&T::mnEdit>("mnEdit", 435),
    Bind<&T::bottomCh>("bottomCh", 436),
    Bind<&T::boEdit>("boEdit", 437),
    Bind<&T::toEdit>("toEdit", 438),
    Bind<&T::grEdit>("grEdit", 439, kNonNegative, 16),
    Bind<&T::mxEdit>("mxEdit", 440, kNonNegative, 17),
    Bind<&T::claverieCh>("claverieCh", 441),
    Bind<&T::adapgridCh>("adapgridCh", 442),
    Bind<&T::sgridEdit>("sgridEdit", 443),
    Bind<&T::sgridCh>("sgridCh", 444),
    Bind<&T::autosgridCh>("autosgridCh", 445),
    Bind<&T::fixeddtCh>("fixeddtCh", 446),
    Bind<&T::locBaselineCh>("locBaselineCh", 447),
    Bind<&T::globBaselineCh>("globBaselineCh", 448),
    Bind<&T::locBottomCh>("locBottomCh", 449),
    Bind<&T::globBottomCh>("globBottomCh", 450),
    Bind<&T::locMeniscusCh>("locMeniscusCh", 451),
    Bind<&T::globMeniscusCh>("globMeniscusCh", 452),
    Bind<&T::locConcCh>("locConcCh", 453),
    Bind<&T::globConcCh>("globConcCh", 454),
    Bind<&T::filenameEdit>("filenameEdit", 478, kNumber, 36),
    Bind<&T::filenameEdit2>("filenameEdit2", 672),
    Bind<&T::XSpecEditM>("XSpecEditM", 696, kNumber, 13),
    Bind<&T::XSpecEditS>("XSpecEditS", 697, kNumber, 15),
    Bind<&T::XSpecWithCh>("XSpecWithCh", 698),
    Bind<&T::XSpecMCh>("XSpecMCh", 699),
    Bind<&T::XSpecSCh>("XSpecSCh", 700),
    Bind<&T::XSpecCCh>("XSpecCCh", 714),
    Bind<&T::XSpecEditV>("XSpecEditV", 961, kNumber, 14),
    Bind<&T::XSpecVCh>("XSpecVCh", 962),
    Bind<&T::sHetAEdit>("sHetAEdit", 719, kNumber, 18),
    Bind<&T::sHetACh>("sHetACh", 720),
    Bind<&T::sHetBEdit>("sHetBEdit", 721, kNumber, 19),
    Bind<&T::sHetBCh>("sHetBCh", 722),
    Bind<&T::sHetABEdit>("sHetABEdit", 723, kNumber, 20),
    Bind<&T::sHetABCh>("sHetABCh", 724),
    Bind<&T::sHetABBEdit>("sHetABBEdit", 725, kNumber, 21),
    Bind<&T::sHetABBCh>("sHetABBCh", 726),
    Bind<&T::sHetAAEdit>("sHetAAEdit", 727, kNumber, 22),
    Bind<&T::sHetAACh>("sHetAACh", 728),
    Bind<&T::sHetAABEdit>("sHetAABEdit", 729, kNumber, 23),
    Bind<&T::sHetAABCh>("sHetAABCh", 730),
    Bind<&T::sHetBBEdit>("sHetBBEdit", 731, kNumber, 24),
    Bind<&T::sHetBBCh>("sHetBBCh", 732),
    Bind<&T::sHetAABBEdit>("sHetAABBEdit", 733, kNumber, 25),
    Bind<&T::sHetAABBCh>("sHetAABBCh", 734),
    Bind<&T::eqVirialBEdit>("eqVirialBEdit", 849, kNumber, 26),
    Bind<&T::eqFloatVirialBCh>("eqFloatVirialBCh", 850),
    Bind<&T::eqWithVirialBCh>("eqWithVirialBCh", 851),
    Bind<&T::eqWithHydrodynkdCh>("eqWithHydrodynkdCh", 852),
    Bind<&T::HetkoffEdit>("HetkoffEdit", 863, kNumber, 27),
    Bind<&T::HetkoffCh>("HetkoffCh", 864),
    Bind<&T::Hetkoff2Edit>("Hetkoff2Edit", 865, kNumber, 28),
    Bind<&T::Hetkoff2Ch>("Hetkoff2Ch", 866),
    Bind<&T::HetkoffAAEdit>("HetkoffAAEdit", 867, kNumber, 29),
    Bind<&T::HetkoffAACh>("HetkoffAACh", 868),
    Bind<&T::HetEnthalpyABEdit>("HetEnthalpyABEdit", 908, kNumber, 30),
    Bind<&T::HetEnthalpyABCh>("HetEnthalpyABCh", 909),
    Bind<&T::HetEnthalpyABBEdit>("HetEnthalpyABBEdit", 910, kNumber, 31),
    Bind<&T::HetEnthalpyABBCh>("HetEnthalpyABBCh", 911),
    Bind<&T::HetEnthalpyAABEdit>("HetEnthalpyAABEdit", 918, kNumber, 32),
    Bind<&T::HetEnthalpyAABCh>("HetEnthalpyAABCh", 919),
    Bind<&T::HetEnthalpyAABBEdit>("HetEnthalpyAABBEdit", 920, kNumber, 33),
    Bind<&T::HetEnthalpyAABBCh>("HetEnthalpyAABBCh", 921),
    Bind<&T::HetEnthalpyAAEdit>("HetEnthalpyAAEdit", 922, kNumber, 34),
    Bind<&T::HetEnthalpyAACh>("HetEnthalpyAACh", 923),
    Bind<&T::HetEnthalpyBBEdit>("HetEnthalpyBBEdit", 924, kNumber, 35),
    Bind<&T::HetEnthalpyBBCh>("HetEnthalpyBBCh", 925),
    Bind<&T::KBACCh>("KBACCh", 382),
    Bind<&T::KBACEdit>("KBACEdit", 383),
    Bind<&T::sBACCh>("sBACCh", 384),
    Bind<&T::sBACEdit>("sBACEdit", 385),
    Bind<&T::dHBACCh>("dHBACCh", 386),
    Bind<&T::dHBACEdit>("dHBACEdit", 387),
    Bind<&T::KCABCh>("KCABCh", 388),
    Bind<&T::KCABEdit>("KCABEdit", 389),
    Bind<&T::sCABCh>("sCABCh", 390),
    Bind<&T::sCABEdit>("sCABEdit", 391),
    Bind<&T::dHCABCh>("dHCABCh", 392),
    Bind<&T::dHCABEdit>("dHCABEdit", 393),
};
// Stops the build when a binding is added or dropped without changing the count in the header. It
// compares counts alone, so two swapped rows or a repeated id would still compile.
static_assert(std::size(kBindings) == kGlobalTransferFields);

using Check = CheckState T::*;
using Edit = char (T::*)[kParamNumberBytes];
// Entry k of each of these seven arrays belongs to species row k + 1, so the order inside the
// braces is what makes the row accessors right.
constexpr Check kComp[] = {&T::comp1Ch, &T::comp2Ch, &T::comp3Ch, &T::comp4Ch};
constexpr Check kConcCh[] = {&T::c1Ch, &T::c2Ch, &T::c3Ch, &T::c4Ch};
constexpr Check kDiffCh[] = {&T::d1Ch, &T::d2Ch, &T::d3Ch, &T::d4Ch};
constexpr Check kSedCh[] = {&T::s1Ch, &T::s2Ch, &T::s3Ch, &T::s4Ch};
// The Edit type fixes the array length at 20 bytes, so a field of another size, such as the
// 260-byte file names, does not compile in these lists.
constexpr Edit kConc[] = {&T::c1Edit, &T::c2Edit, &T::c3Edit, &T::c4Edit};
constexpr Edit kDiff[] = {&T::d1Edit, &T::d2Edit, &T::d3Edit, &T::d4Edit};
constexpr Edit kSed[] = {&T::s1Edit, &T::s2Edit, &T::s3Edit, &T::s4Edit};

}  // namespace

// The span points at a table with static storage, so callers may keep it for the whole run.
std::span<const FieldBinding<TTransferStruct>> GlobalTransferBindings() { return kBindings; }

// Rows count from 1: row 3 picks kComp[2], which is comp3Ch. The row must be 1 to 4, as it indexes
// the array without a check; the same holds for the six accessors below. The result refers into b,
// so assigning to it changes the buffer, and it lasts as long as b does.
CheckState& CompCh(T& b, int row) { return b.*kComp[row - 1]; }
CheckState& ConcCh(T& b, int row) { return b.*kConcCh[row - 1]; }
CheckState& DiffCh(T& b, int row) { return b.*kDiffCh[row - 1]; }
CheckState& SedCh(T& b, int row) { return b.*kSedCh[row - 1]; }
// Returns a reference to the whole array and not a char pointer, so the 20-byte size stays part of
// the type and sizeof on the result gives 20.
char (&ConcEdit(T& b, int row))[kParamNumberBytes] { return b.*kConc[row - 1]; }
char (&DiffEdit(T& b, int row))[kParamNumberBytes] { return b.*kDiff[row - 1]; }
char (&SedEdit(T& b, int row))[kParamNumberBytes] { return b.*kSed[row - 1]; }
