/*
 * Ties each member of the options dialog's buffer to its control id and, for every text field but
 * one, to an entry test with its place in the check order. A row's position is the field number by
 * which LammField finds it and which the settings table in lamm_settings.cpp stores, so moving a
 * row makes a setting edit another field.
 */
#include "dialogs/lamm_transfer.h"

namespace {

using L = LammParamsTransferStruct;
// For field 23 alone: it shows a base 10 logarithm, which is negative for any level below 1, as
// -3.00 for 0.001.
constexpr FieldTest kLammNumber = FieldTest::Number;
// Tests the sign only; the narrower limits of the grid sizes, the correction level and max dc/c
// are held by LammRangeError.
constexpr FieldTest kLammNonNegative = FieldTest::NonNegative;

// Field, control id, CanClose's test and its place in the check order (field order; field 20,
// "when optimized", is not tested).
constexpr FieldBinding<L> kLammBindings[] = {
    Bind<&L::Schangemethod>("Schangemethod", 870, kLammNonNegative, 1),
    Bind<&L::Eliminatebackdiff>("Eliminatebackdiff", 879),
    Bind<&L::BackdiffLimit>("BackdiffLimit", 135, kLammNonNegative, 2),
    Bind<&L::AutoDynamicGrid>("AutoDynamicGrid", 136),
    Bind<&L::DefaultGridsize>("DefaultGridsize", 137, kLammNonNegative, 3),
    Bind<&L::GridSizePPS>("GridSizePPS", 138, kLammNonNegative, 4),
    Bind<&L::GridSizeUpperLim>("GridSizeUpperLim", 140, kLammNonNegative, 5),
    Bind<&L::GridSizeLowerLim>("GridSizeLowerLim", 139, kLammNonNegative, 6),
    Bind<&L::TimesFromWWT>("TimesFromWWT", 141),
    Bind<&L::Rampomega>("Rampomega", 957),
    Bind<&L::AutoSimMethod>("AutoSimMethod", 142),
    Bind<&L::Fixdt>("Fixdt", 873),
    Bind<&L::FEClaverie>("FEClaverie", 143),
    Bind<&L::FEMovingHat>("FEMovingHat", 144),
    Bind<&L::MHAutoGridSed>("MHAutoGridSed", 145),
    Bind<&L::MHGridSedCoeff>("MHGridSedCoeff", 146, kLammNonNegative, 7),
    Bind<&L::GridTol>("GridTol", 147, kLammNonNegative, 8),
    Bind<&L::Maxdcc>("Maxdcc", 872, kLammNonNegative, 9),
    Bind<&L::ExpIniDist>("ExpIniDist", 148),
    Bind<&L::SchangemethodOpt>("SchangemethodOpt", 149),
    Bind<&L::ClaveriOptGrid>("ClaveriOptGrid", 150),
    Bind<&L::AbandonLowGrid>("AbandonLowGrid", 151),
    Bind<&L::InactivateGridTol>("InactivateGridTol", 152, kLammNumber, 10),
    Bind<&L::CorrAbsTimeRes>("CorrAbsTimeRes", 153),
    Bind<&L::CorrAbsRadiRes>("CorrAbsRadiRes", 154),
    Bind<&L::AbsRadiInt>("AbsRadiInt", 155, kLammNonNegative, 11),
    Bind<&L::AbsScanVel>("AbsScanVel", 156, kLammNonNegative, 12),
    Bind<&L::Sedperstep>("Sedperstep", 874, kLammNonNegative, 13),
    Bind<&L::Reactperstep>("Reactperstep", 875, kLammNonNegative, 14),
    Bind<&L::Controlrange>("Controlrange", 876),
    Bind<&L::Correctionlevel>("Correctionlevel", 877, kLammNonNegative, 15),
    Bind<&L::Testingmode>("Testingmode", 878),
    Bind<&L::SaveIntermediate>("SaveIntermediate", 884),
    Bind<&L::NewKinetix>("NewKinetix", 342),
    Bind<&L::SRFixDt>("SRFixDt", 341),
};
// Guards the count but not the order.
static_assert(std::size(kLammBindings) == 35);

}  // namespace

std::span<const FieldBinding<LammParamsTransferStruct>> LammTransferBindings() {
  return kLammBindings;
}

// n counts from 1 and must lie in 1..35, as it is not tested: 23 gives index 22,
// InactivateGridTol. The result points into b, so b must outlive it.
FieldRef LammField(LammParamsTransferStruct& b, int n) { return kLammBindings[n - 1].ref(b); }
