// The rows of the experiment file. Labels are the file's own; the comments in the table name the
// line numbers of a file with no optional block where they are fixed.
#include "experiment/xp_line_table.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>

#include "experiment/experiment.h"
#include "numeric/nrutil.h"
#include "numeric/physical_ranges.h"

namespace xpfile {

namespace {

// Stores a number read from the file in a field of any type the table uses. On false the field
// keeps its old value, so the caller can report the line without a half-made change. The branch is
// chosen at compile time from the field's type, which lets one template serve flags, real numbers,
// counts and enumerations.
template <class T>
bool Assign(T& field, double v) {
  // Flags must be tested before the integer branch. Here any nonzero number means true, so 0.5 and
  // -1 both set the flag, whereas the integer branch would first cut 0.5 down to 0.
  if constexpr (std::is_same_v<T, bool>) {
    field = v != 0;
  } else if constexpr (std::is_floating_point_v<T>) {
    // Infinities and NaN are refused for both real types. A float field also refuses magnitudes
    // above FLT_MAX, such as 1e39, because converting a double outside the range of float is
    // undefined. A double field takes 1e39 as it is.
    if (!std::isfinite(v) || (std::is_same_v<T, float> && std::fabs(v) > FLT_MAX)) return false;
    field = static_cast<T>(v);
  } else {
    // The condition is written as a negated range test so that NaN fails too: each comparison with
    // NaN is false, and the negation then refuses it. The test must precede the cast, since
    // converting an out-of-range double to int is undefined.
    if (!(v >= INT_MIN && v <= INT_MAX)) return false;
    // The fraction is cut toward zero, so 2.9 gives 2 and -2.9 gives -2. The step through int lets
    // the same line serve enumeration fields; whether the number is one of the enumerators is not
    // checked here.
    field = static_cast<T>(static_cast<int>(v));
  }
  return true;
}

// The member pointer is a template argument, not a function argument, so each field gets a plain
// function of its own with the same signature. That is what allows its address to be stored in a
// table row. Flags come out as 0 or 1 and enumerations as their number.
template <auto M>
double Get(const CExperiment& x) {
  return static_cast<double>(x.*M);
}
// Counterpart of Get. The type of the member selects the branch of Assign, so changing a field's
// type in the class also changes which numbers its line accepts, with no edit to the table.
template <auto M>
bool Set(CExperiment& x, double v) {
  return Assign(x.*M, v);
}

template <int K>
double GetLocalConcentration(const CExperiment& x) {
  // The array may not be allocated yet. Reading then gives 0 and allocates nothing, which keeps
  // the getter usable on a const experiment. K runs from 1 to 4, matching the array's bounds.
  return x.pLocalConcentrations ? x.pLocalConcentrations[K] : 0.0;
}
template <int K>
bool SetLocalConcentration(CExperiment& x, double v) {
  // The first of the four lines to be set creates the array, with valid indices 1 to 4. All four
  // elements are cleared at once, so an element whose line has not been read yet gives 0 and not
  // leftover memory. Later calls find the array and leave the other elements alone. The array
  // stays allocated even when Assign then refuses the value.
  if (!x.pLocalConcentrations) {
    x.pLocalConcentrations = vector(1, 4);
    for (int k = 1; k <= 4; ++k) x.pLocalConcentrations[k] = 0;
  }
  return Assign(x.pLocalConcentrations[K], v);
}

// The direction is held as a group of flags, not as a number, so the row needs this adapter
// instead of Get. An int fits a double exactly, so the code survives the conversion.
double GetTitrationCode(const CExperiment& x) { return TitrationCode(x); }
bool SetTitrationCodeValue(CExperiment& x, double v) {
  // Only the range of int is checked, to make the cast defined. A code that names no direction,
  // such as 0 or 20, is still accepted: SetTitrationCode then leaves every direction flag off.
  if (!(v >= INT_MIN && v <= INT_MAX)) return false;
  SetTitrationCode(x, static_cast<int>(v));
  return true;
}
double GetCompetitionCode(const CExperiment& x) { return CompetitionCode(x); }
bool SetCompetitionCodeValue(CExperiment& x, double v) {
  // Same guard as for the titration code, but with another outcome for unlisted codes:
  // SetCompetitionCode ignores them, so the flags keep their earlier state while the line still
  // counts as read.
  if (!(v >= INT_MIN && v <= INT_MAX)) return false;
  SetCompetitionCode(x, static_cast<int>(v));
  return true;
}
// The flag keeps what construction and loading gave it; the line is read and dropped.
bool KeepValue(CExperiment&, double) { return true; }

// Tells double fields from the rest at compile time. The member expression has a reference type,
// so the reference must be stripped before the comparison; otherwise the result would be false for
// double fields as well.
template <auto M>
constexpr bool IsWide() {
  return std::is_same_v<std::remove_cvref_t<decltype(std::declval<CExperiment&>().*M)>, double>;
}

// Fills three neighbouring members of a row from one field name, so getter, setter and width
// cannot refer to different fields. Designated initializers must follow the order in which Line
// declares its members, so the macro has to stand after .label and before .missing, .after or
// .special. Rows with hand-written accessors leave .wide at its default.
#define XP_FIELD(f) \
  .get = &Get<&CExperiment::f>, .set = &Set<&CExperiment::f>, .wide = IsWide<&CExperiment::f>()

// Short names for the values that recur in the table. The less frequent groups, such as
// Serves::kIsotherms, are written out in the rows.
constexpr Serves kAll = Serves::kAll;
constexpr Serves kItc = Serves::kTitration;
constexpr Form kF = Form::kFixed;
constexpr Form kE = Form::kExponent;
constexpr Form kD = Form::kInteger;

// Several rows may share a slot, because a line's meaning can depend on the experiment type. The
// rows for particular types stand before the kAll row, which accepts every type, so a search in
// table order meets the specific row first. For ITC, slot 7 matches the syringe ratio and also
// Meniscus; reversing them would hide the ratio. Rows without get and set carry a .special mark,
// as no single field stands behind them. The fallbackFrom rows, 69 and 92, refer to fields with
// earlier slots, 16 and 17.
const Line kLines[] = {
    // 1 - 3: type, comment, data files.
    {.slot = 1, .serves = kAll, .form = kD, .label = "ExperimentType", XP_FIELD(ExperimentType),
     .special = Special::kType},
    {.slot = 2, .serves = kAll, .form = kD, .label = "", .get = nullptr, .set = nullptr,
     .special = Special::kComment},
    {.slot = 3, .serves = kAll, .form = kD, .label = "", .get = nullptr, .set = nullptr,
     .special = Special::kDataFileList},
    // 4 - 34: buffer, cell, limits, weights, local switches and concentrations.
    {.slot = 4, .serves = kAll, .form = kF, .label = "fBufferDensity", XP_FIELD(fBufferDensity)},
    {.slot = 5, .serves = kAll, .form = kF, .label = "fBufferViscosity", XP_FIELD(fBufferViscosity)},
    {.slot = 6, .serves = kAll, .form = kF, .label = "VBAR", XP_FIELD(VBAR)},
    {.slot = 7, .serves = Serves::kIsotherms, .form = kD, .label = "", XP_FIELD(DataType),
     .after = After::kDataTypeChecked, .special = Special::kDataType},
    {.slot = 7, .serves = kItc, .form = kF, .label = "ITCTripleIniCtoBSyringeRatio",
     XP_FIELD(ITCTripleIniCtoBSyringeRatio), .after = After::kMeniscusCleared},
    {.slot = 7, .serves = kAll, .form = kF, .label = "Meniscus", XP_FIELD(Meniscus)},
    {.slot = 8, .serves = kItc, .form = kF, .label = "ITCTripleIniCtoARatio",
     XP_FIELD(ITCTripleIniCtoARatio)},
    {.slot = 8, .serves = kAll, .form = kF, .label = "Bottom", XP_FIELD(Bottom)},
    {.slot = 9, .serves = kItc, .form = kF, .label = "ITCTripleIniCtoBRatio",
     XP_FIELD(ITCTripleIniCtoBRatio)},
    {.slot = 9, .serves = kAll, .form = kF, .label = "MAXMENISCUS", XP_FIELD(MAXMENISCUS)},
    {.slot = 10, .serves = kItc, .form = kF, .label = "ITCTripleIniBtoARatio",
     XP_FIELD(ITCTripleIniBtoARatio)},
    {.slot = 10, .serves = kAll, .form = kF, .label = "MINMENISCUS", XP_FIELD(MINMENISCUS)},
    {.slot = 11, .serves = kItc, .form = kD, .label = "titrationtype", .get = &GetTitrationCode,
     .set = &SetTitrationCodeValue},
    {.slot = 11, .serves = Serves::kSurfaceCompetition, .form = kD, .label = "competitiontype",
     .get = &GetCompetitionCode, .set = &SetCompetitionCodeValue},
    {.slot = 11, .serves = kAll, .form = kF, .label = "MAXBOTTOM", XP_FIELD(MAXBOTTOM)},
    {.slot = 12, .serves = kItc, .form = kF, .label = "ITCInicellconc", XP_FIELD(ITCInicellconc)},
    {.slot = 12, .serves = kAll, .form = kF, .label = "MINBOTTOM", XP_FIELD(MINBOTTOM)},
    {.slot = 13, .serves = kAll, .form = kF, .label = "FitLeftLim", XP_FIELD(FitLeftLim),
     .after = After::kLeftLimit},
    {.slot = 14, .serves = kAll, .form = kF, .label = "FitRightLim", XP_FIELD(FitRightLim),
     .after = After::kRightLimit},
    {.slot = 15, .serves = kAll, .form = kF, .label = "WeightExperiment", XP_FIELD(WeightExperiment)},
    {.slot = 16, .serves = kAll, .form = kF, .label = "ExperimentalNoise",
     XP_FIELD(ExperimentalNoise), .after = After::kLimitsDone},
    {.slot = 17, .serves = kItc, .form = kF, .label = "ITCsyringconc", XP_FIELD(ITCsyringconc)},
    {.slot = 17, .serves = Serves::kSpectroscopy, .form = kF, .label = "QFluorescenceRatio",
     XP_FIELD(QFluorescenceRatio)},
    {.slot = 17, .serves = kAll, .form = kD, .label = "blocalFitTimeIndepNoise",
     XP_FIELD(blocalFitTimeIndepNoise)},
    {.slot = 18, .serves = kItc, .form = kD, .label = "bITCRecalcConcs", XP_FIELD(bITCRecalcConcs),
     .after = After::kStoredConcs},
    {.slot = 18, .serves = kAll, .form = kD, .label = "blocalFitRINoise", XP_FIELD(blocalFitRINoise)},
    {.slot = 19, .serves = kAll, .form = kD, .label = "blocalAutoVaryBaseline",
     XP_FIELD(blocalAutoVaryBaseline)},
    {.slot = 20, .serves = kAll, .form = kD, .label = "blocalVaryBottom", XP_FIELD(blocalVaryBottom)},
    {.slot = 21, .serves = kAll, .form = kD, .label = "blocalVaryMeniscus",
     XP_FIELD(blocalVaryMeniscus)},
    {.slot = 22, .serves = kAll, .form = kD, .label = "blocalVaryMeniscusWarned",
     XP_FIELD(blocalVaryMeniscusWarned)},
    {.slot = 23, .serves = kAll, .form = kF, .label = "xBaseline", XP_FIELD(xBaseline)},
    {.slot = 24, .serves = kAll, .form = kF, .label = "xConcentrationFactor",
     XP_FIELD(xConcentrationFactor)},
    {.slot = 25, .serves = kAll, .form = kE, .label = "xExtinctionCoeffA", XP_FIELD(xExtinctionCoeffA)},
    {.slot = 26, .serves = kAll, .form = kD, .label = "bVaryExtinctionCoeffA",
     XP_FIELD(bVaryExtinctionCoeffA)},
    {.slot = 27, .serves = kAll, .form = kE, .label = "xExtinctionCoeffB", XP_FIELD(xExtinctionCoeffB)},
    {.slot = 28, .serves = kAll, .form = kD, .label = "bVaryExtinctionCoeffB",
     XP_FIELD(bVaryExtinctionCoeffB)},
    {.slot = 29, .serves = kAll, .form = kD, .label = "Centerpiece", XP_FIELD(Centerpiece)},
    {.slot = 30, .serves = kAll, .form = kE, .label = "pLocalConcentrations[1]",
     .get = &GetLocalConcentration<1>, .set = &SetLocalConcentration<1>},
    {.slot = 31, .serves = kAll, .form = kE, .label = "pLocalConcentrations[2]",
     .get = &GetLocalConcentration<2>, .set = &SetLocalConcentration<2>},
    {.slot = 32, .serves = kAll, .form = kE, .label = "pLocalConcentrations[3]",
     .get = &GetLocalConcentration<3>, .set = &SetLocalConcentration<3>},
    {.slot = 33, .serves = kAll, .form = kE, .label = "pLocalConcentrations[4]",
     .get = &GetLocalConcentration<4>, .set = &SetLocalConcentration<4>,
     .after = After::kMolarRatio},
    {.slot = 34, .serves = kAll, .form = kD, .label = "NFILES", XP_FIELD(NFILES),
     .special = Special::kFileCount},
    // Marker and block A, the global vbar and hydration (the last required lines).
    {.slot = 35, .serves = kAll, .form = kE, .label = "ppMultiLocalConcentrations", .get = nullptr,
     .set = nullptr, .special = Special::kBlockA},
    {.slot = 36, .serves = kAll, .form = kF, .label = "global VBAR20", .get = nullptr, .set = nullptr,
     .special = Special::kGlobalVbar},
    // Optional from here on.
    {.slot = 37, .serves = kAll, .form = kF, .label = "pathlength", XP_FIELD(Pathlength),
     .missing = Missing::kKeep, .special = Special::kPathlength},
    {.slot = 38, .serves = kAll, .form = kD, .label = "rotor type", XP_FIELD(Rotor),
     .missing = Missing::kKeep, .special = Special::kRotor},
    {.slot = 39, .serves = kAll, .form = kD, .label = "correct for rotor stretch in TI noise",
     XP_FIELD(bCorrectRotorStretchTI), .missing = Missing::kKeep, .special = Special::kStretchTI},
    {.slot = 40, .serves = kAll, .form = kD, .label = "correct for rotor stretch in mass balance",
     XP_FIELD(bCorrectRotorStretchMC), .missing = Missing::kKeep, .special = Special::kStretchMC},
    {.slot = 41, .serves = kAll, .form = kE, .label = "sets of extra parameters follow",
     .get = nullptr, .set = nullptr, .missing = Missing::kKeep, .special = Special::kExtraBlocks},
    {.slot = 42, .serves = kAll, .form = kD, .label = "bContainsNoBackdiffusion",
     XP_FIELD(bContainsNoBackdiffusion), .missing = Missing::kValue},
    {.slot = 43, .serves = kAll, .form = kD, .label = "bSwIsothermAInvisible",
     XP_FIELD(bSwIsothermAInvisible), .missing = Missing::kValue},
    {.slot = 44, .serves = kAll, .form = kE, .label = "xExtinctionCoeffC", XP_FIELD(xExtinctionCoeffC),
     .missing = Missing::kValue},
    {.slot = 45, .serves = kAll, .form = kD, .label = "bVaryExtinctionCoeffC",
     XP_FIELD(bVaryExtinctionCoeffC), .missing = Missing::kValue},
    {.slot = 46, .serves = kAll, .form = kD, .label = "bPartialBoundaryFit",
     XP_FIELD(bPartialBoundaryFit), .missing = Missing::kValue, .after = After::kBoundaryFitCheck},
    {.slot = 47, .serves = kAll, .form = kF, .label = "PBFsmin", XP_FIELD(PBFsmin),
     .missing = Missing::kValue},
    {.slot = 48, .serves = kAll, .form = kF, .label = "PBFsmax", XP_FIELD(PBFsmax),
     .missing = Missing::kValue},
    {.slot = 49, .serves = kAll, .form = kD, .label = "bITCLocalIncompA", XP_FIELD(bITCLocalIncompA),
     .missing = Missing::kValue},
    {.slot = 50, .serves = kAll, .form = kD, .label = "bITCLocalIncompB", XP_FIELD(bITCLocalIncompB),
     .missing = Missing::kValue},
    {.slot = 51, .serves = kAll, .form = kD, .label = "bITCLocalIncompC", XP_FIELD(bITCLocalIncompC),
     .missing = Missing::kValue},
    {.slot = 52, .serves = kAll, .form = kD, .label = "FitITCLocalIncompA",
     XP_FIELD(FitITCLocalIncompA), .missing = Missing::kValue},
    {.slot = 53, .serves = kAll, .form = kD, .label = "FitITCLocalIncompB",
     XP_FIELD(FitITCLocalIncompB), .missing = Missing::kValue},
    {.slot = 54, .serves = kAll, .form = kD, .label = "FitITCLocalIncompC",
     XP_FIELD(FitITCLocalIncompC), .missing = Missing::kValue},
    {.slot = 55, .serves = kAll, .form = kF, .label = "ITCLocalIncompA", XP_FIELD(ITCLocalIncompA),
     .missing = Missing::kValue},
    {.slot = 56, .serves = kAll, .form = kF, .label = "ITCLocalIncompB", XP_FIELD(ITCLocalIncompB),
     .missing = Missing::kValue},
    {.slot = 57, .serves = kAll, .form = kF, .label = "ITCLocalIncompC", XP_FIELD(ITCLocalIncompC),
     .missing = Missing::kValue},
    {.slot = 58, .serves = kAll, .form = kD, .label = "FitITCBaselineSlope",
     XP_FIELD(FitITCBaselineSlope), .missing = Missing::kValue},
    {.slot = 59, .serves = kAll, .form = kF, .label = "ITCBaselineSlope", XP_FIELD(ITCBaselineSlope),
     .missing = Missing::kValue},
    {.slot = 60, .serves = kAll, .form = kF, .label = "ITCLocalMaxIncomp",
     XP_FIELD(ITCLocalMaxIncomp), .missing = Missing::kValue, .fallback = 1},
    {.slot = 61, .serves = kAll, .form = kF, .label = "Temperature", XP_FIELD(fAverageTemperature),
     .missing = Missing::kKeep, .minusOneKeeps = true,
     .rangeError = [](double v) { return TemperatureRangeError("temperature", v); }},
    {.slot = 62, .serves = kAll, .form = kF, .label = "ITCcellvolume", XP_FIELD(ITCcellvolume),
     .missing = Missing::kKeep, .minusOneKeeps = true},
    {.slot = 63, .serves = kAll, .form = kD, .label = "# spectral changes", .get = nullptr,
     .set = nullptr, .missing = Missing::kKeep, .special = Special::kSpectral},
    {.slot = 64, .serves = kAll, .form = kD, .label = "bDataIsOriginal", XP_FIELD(bDataIsOriginal),
     .missing = Missing::kValue, .fallback = 1},
    {.slot = 65, .serves = kAll, .form = kD, .label = "SpecDataModel", XP_FIELD(SpecDataModel),
     .missing = Missing::kKeep},
    {.slot = 66, .serves = kAll, .form = kD, .label = "bNormalizeSpectroscopyData",
     XP_FIELD(bNormalizeSpectroscopyData), .missing = Missing::kValue},
    {.slot = 67, .serves = kAll, .form = kD, .label = "bUseMonteCarloNoise",
     XP_FIELD(bUseMonteCarloNoise), .missing = Missing::kValue},
    {.slot = 68, .serves = kAll, .form = kD, .label = "bUseMonteCarloResiduals",
     XP_FIELD(bUseMonteCarloResiduals), .missing = Missing::kValue, .fallback = 1},
    {.slot = 69, .serves = kAll, .form = kF, .label = "MonteCarloNoise", XP_FIELD(MonteCarloNoise),
     .missing = Missing::kValue, .fallbackFrom = &Get<&CExperiment::ExperimentalNoise>},
    {.slot = 70, .serves = kAll, .form = kD, .label = "bMultiplyWeightSqrtNxN1",
     XP_FIELD(bMultiplyWeightSqrtNxN1), .missing = Missing::kValue},
    {.slot = 71, .serves = kAll, .form = kD, .label = "normal conditions warned",
     XP_FIELD(bBufferStandardConditionsWarned), .missing = Missing::kValue},
    {.slot = 72, .serves = kAll, .form = kD, .label = "bWithHDExchange", XP_FIELD(bWithHDExchange),
     .missing = Missing::kValue},
    {.slot = 73, .serves = kAll, .form = kF, .label = "HDExchangeDmolfract",
     XP_FIELD(HDExchangeDmolfract), .missing = Missing::kValue},
    {.slot = 74, .serves = kAll, .form = kD, .label = "bConcCorrectionLocalAllowed",
     XP_FIELD(bConcCorrectionLocalAllowed), .missing = Missing::kValue},
    {.slot = 75, .serves = kAll, .form = kD, .label = "nNumberExcludedIsothermDataPoints",
     .get = nullptr, .set = nullptr, .missing = Missing::kKeep, .special = Special::kExcluded},
    {.slot = 76, .serves = kAll, .form = kF, .label = "fBufferIonizationEnthalpy",
     XP_FIELD(fBufferIonizationEnthalpy), .missing = Missing::kValue, .fallback = 1.22},
    {.slot = 77, .serves = kAll, .form = kF, .label = "fBufferIonizationHeatCapacity",
     XP_FIELD(fBufferIonizationHeatCapacity), .missing = Missing::kValue, .fallback = -0.045},
    {.slot = 78, .serves = kAll, .form = kF, .label = "fpH", XP_FIELD(fpH), .missing = Missing::kValue},
    {.slot = 79, .serves = kAll, .form = kF, .label = "fCosolventConc", XP_FIELD(fCosolventConc),
     .missing = Missing::kValue},
    {.slot = 80, .serves = kAll, .form = kF, .label = "deltaHapplocal", XP_FIELD(deltaHapplocal),
     .missing = Missing::kValue, .fallback = -10},
    {.slot = 81, .serves = kAll, .form = kD, .label = "VarydeltaHapplocal",
     XP_FIELD(VarydeltaHapplocal), .missing = Missing::kValue, .after = After::kLocalEnthalpyFlag},
    {.slot = 82, .serves = kAll, .form = kD, .label = "bITCUnmixedNeck", XP_FIELD(bITCUnmixedNeck),
     .missing = Missing::kValue, .positiveFlag = true},
    {.slot = 83, .serves = kAll, .form = kD, .label = "bAllComponentCZero",
     XP_FIELD(bAllComponentCZero), .missing = Missing::kValue, .positiveFlag = true,
     .after = After::kComponentC},
    {.slot = 84, .serves = kAll, .form = kF, .label = "ITCSyringConcCorrFactor",
     XP_FIELD(ITCSyringConcCorrFactor), .missing = Missing::kValue, .fallback = 1},
    {.slot = 85, .serves = kAll, .form = kD, .label = "bFitITCSyringConcCorrLocal",
     XP_FIELD(bFitITCSyringConcCorrLocal), .missing = Missing::kValue, .positiveFlag = true},
    {.slot = 86, .serves = kAll, .form = kD, .label = "bFitITCSyringConcCorrGlobal",
     XP_FIELD(bFitITCSyringConcCorrGlobal), .missing = Missing::kValue, .positiveFlag = true},
    {.slot = 87, .serves = kAll, .form = kF, .label = "ITCCellConcCorrFactor",
     XP_FIELD(ITCCellConcCorrFactor), .missing = Missing::kValue, .fallback = 1},
    {.slot = 88, .serves = kAll, .form = kD, .label = "bFitITCCellConcCorrLocal",
     XP_FIELD(bFitITCCellConcCorrLocal), .missing = Missing::kValue, .positiveFlag = true},
    {.slot = 89, .serves = kAll, .form = kD, .label = "bFitITCCellConcCorrGlobal",
     XP_FIELD(bFitITCCellConcCorrGlobal), .missing = Missing::kValue, .positiveFlag = true,
     .after = After::kGlobalCorrections},
    {.slot = 90, .serves = kAll, .form = kD, .label = "bWeightWithDataConfidenceLimit",
     .get = &Get<&CExperiment::bWeightWithDataConfidenceLimit>, .set = &KeepValue,
     .missing = Missing::kKeep, .positiveFlag = true},
    {.slot = 91, .serves = kAll, .form = kF, .label = "DLSCoherenceAreas", XP_FIELD(DLSCoherenceAreas),
     .missing = Missing::kValue, .fallback = 1},
    {.slot = 92, .serves = kAll, .form = kF, .label = "ITCsyringeconcIniRef",
     XP_FIELD(ITCsyingeconcIniRef), .missing = Missing::kValue,
     .fallbackFrom = &Get<&CExperiment::ITCsyringconc>, .after = After::kSyringeReference},
    {.slot = 93, .serves = kAll, .form = kF, .label = "ITCBaseline", XP_FIELD(ITCBaseline),
     .missing = Missing::kValue},
    {.slot = 94, .serves = kAll, .form = kD, .label = "VaryITCBaseline", XP_FIELD(VaryITCBaseline),
     .missing = Missing::kValue, .positiveFlag = true},
};

#undef XP_FIELD

// Pairs a number from the file with its text. The texts are string literals, so pointers to them
// stay valid for the whole run and must not be freed.
struct Label {
  int value;
  const char* text;
};

// These texts start with a blank and end with ")" but have no opening parenthesis, so whoever
// writes them has to supply it. The numbers run from -1 to 10 without a gap.
constexpr Label kTypeLabels[] = {
    {-1, " NONE)"},        {0, " SEDVELOCITY)"}, {1, " DLS)"},         {2, " ELECTROPHORESIS)"},
    {3, " SEDEQUILIBRIUM)"}, {4, " MULTISEDEQ)"}, {5, " ISOTHERM)"},    {6, " ITC)"},
    {7, " SURFBIND)"},     {8, " SPRSOLCOMP)"},  {9, " SPECTROSCOPY)"}, {10, " ANISOTROPY)"},
};
// Only 0, 4 and 8 have a label; the texts follow the same half-open pattern as the type labels.
constexpr Label kRotorLabels[] = {{0, " NOROTOR)"}, {4, " FOURHOLE)"}, {8, " EIGHTHOLE)"}};
// Unlike the two tables above, these texts carry no blank or parenthesis. The number 16 has no
// entry, so looking it up gives null.
constexpr Label kDataTypeLabels[] = {
    {6, "SWISOTHERMDATA"},     {7, "MWISOTHERMDATA"},     {8, "PPOPISOTHERM"},
    {9, "GILBERTSWFASTISO"},   {10, "GILBERTPOPISO"},     {11, "TITRATION"},
    {12, "SURFTITRATION"},     {13, "SURFCOMPISOTHERM"},  {14, "ANISOTROPISOTHERM"},
    {15, "FLUORQUENCHISOTHERM"}, {17, "SWCOMPLEXISOTHERM"}, {18, "SIGFRACTCOMPLEXISOTHERM"},
};

// The array length is deduced from the argument, so a label can be added to a table without
// changing a count. The search compares values and does not use them as an index, which is why
// negative numbers and gaps are harmless.
template <size_t N>
const char* Find(const Label (&labels)[N], int value) {
  for (const Label& l : labels)
    if (l.value == value) return l.text;
  // Null means an unlisted number; callers must test for it before using the text.
  return nullptr;
}

// Titration direction flags by code 1 .. 13.
constexpr bool ExperimentTitration::*kDirections[] = {
    &ExperimentTitration::bITCTitrateBintoA,   &ExperimentTitration::bITCTitrateAintoB,
    &ExperimentTitration::bITCTitrateBintoAC,  &ExperimentTitration::bITCTitrateACintoB,
    &ExperimentTitration::bITCTitrateBCintoA,  &ExperimentTitration::bITCTitrateAintoBC,
    &ExperimentTitration::bITCTitrateCintoAB,  &ExperimentTitration::bITCTitrateABintoC,
    &ExperimentTitration::bITCTitrateAintoC,   &ExperimentTitration::bITCTitrateCintoA,
    &ExperimentTitration::bITCTitrateCintoB,   &ExperimentTitration::bITCTitrateBintoC,
    &ExperimentTitration::bITCTitrateBCintoAC,
};
// Taken from the array, so the loop and the range check below follow when a direction is added.
// The position in the array is the code in the file: new directions belong at the end, since
// inserting one earlier would shift the codes of files already written.
constexpr int kDirectionCount = sizeof kDirections / sizeof kDirections[0];

// Competition flags by code 1 .. 3.
constexpr bool ExperimentIsotherm::*kCompetitions[] = {
    &ExperimentIsotherm::SurfCompBindFreeA,
    &ExperimentIsotherm::SurfCompBindFreeB,
    &ExperimentIsotherm::SurfCompBindFreeC,
};

}  // namespace

// The span is a read-only view of the static table. It owns nothing, copies nothing and stays
// valid as long as the program runs.
std::span<const Line> Lines() { return kLines; }

// Decides whether a row applies to an experiment type. The groups overlap: SPRSOLCOMP belongs to
// the isotherms and to surface competition, so it matches the DataType row at slot 7 and the
// competitiontype row at slot 11. FLUORESCENCEBIND likewise matches slot 7 and the
// QFluorescenceRatio row at slot 17.
bool ServesType(Serves serves, EXPERIMENTTYPE type) {
  switch (serves) {
    case Serves::kAll:
      return true;
    case Serves::kTitration:
      return type == ITC;
    case Serves::kIsotherms:
      return type == ISOTHERM || type == SURFBIND || type == SPRSOLCOMP ||
             type == FLUORESCENCEBIND || type == ANISOTROPY;
    case Serves::kSurfaceCompetition:
      return type == SPRSOLCOMP;
    case Serves::kSpectroscopy:
      return type == FLUORESCENCEBIND;
  }
  // Reached only by a value outside the listed enumerators. The switch has no default, so a
  // compiler can warn when a new group is added without a case.
  return false;
}

// The isotherm types are taken from ServesType, so a type added to that group is included here
// without a second list. ITC and the two equilibrium types are named separately because that group
// does not contain them.
bool ExtraParametersPerFile(EXPERIMENTTYPE type) {
  return type == SEDEQUILIBRIUM || type == MULTISEDEQ || type == ITC ||
         ServesType(Serves::kIsotherms, type);
}

// Takes a plain int, so a number read from a file can be looked up before it is known to be a
// valid type.
const char* TypeLabel(int type) { return Find(kTypeLabels, type); }
const char* RotorLabel(int rotor) { return Find(kRotorLabels, rotor); }
const char* DataTypeLabel(int dataType) { return Find(kDataTypeLabels, dataType); }

// Turns the flags back into the file's code. The scan stops at the first flag set, so if several
// were on, the lowest code wins: flags 3 and 7 together give 3. With no flag set the result is 0.
int TitrationCode(const CExperiment& x) {
  for (int k = 0; k < kDirectionCount; ++k)
    if (x.*kDirections[k]) return k + 1;
  return 0;
}

void SetTitrationCode(CExperiment& x, int code) {
  // Clearing the whole group first ensures that at most one direction is on afterwards. Without it
  // an earlier flag with a lower code would win in TitrationCode.
  for (auto flag : kDirections) x.*flag = false;
  // Codes start at 1 and the array at 0. Code 10 sets entry 9, bITCTitrateCintoA, and
  // TitrationCode then returns 10 again. Code 0 sets nothing, which matches what TitrationCode
  // returns for no direction.
  if (code >= 1 && code <= kDirectionCount) x.*kDirections[code - 1] = true;
}

// Works like TitrationCode: the first flag set gives 1, 2 or 3, and none gives 0. The bound 3 must
// agree with the length of kCompetitions.
int CompetitionCode(const CExperiment& x) {
  for (int k = 0; k < 3; ++k)
    if (x.*kCompetitions[k]) return k + 1;
  return 0;
}

void SetCompetitionCode(CExperiment& x, int code) {
  // An unlisted code, 0 included, returns before any flag is touched. This differs from
  // SetTitrationCode, where such a code clears the group.
  if (code < 1 || code > 3) return;
  // One pass both sets the chosen flag and clears the others. For code 2 the comparisons give
  // false, true, false, so only SurfCompBindFreeB stays on.
  for (int k = 0; k < 3; ++k) x.*kCompetitions[k] = k + 1 == code;
}

}  // namespace xpfile
