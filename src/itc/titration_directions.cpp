/*
 * Describes each titration direction as a table row that pairs an experiment flag with the make-up
 * of A, B and C from cell and syringe. DirectionsInOrder offers the same rows in one of three test
 * orders, and FindDirection returns the first whose flag is set. ShareTotal then turns one
 * component's composition into a total from the cell and syringe concentrations. The rows are
 * constant and live for the whole program, so pointers to them can be kept.
 */
#include "itc/titration_directions.h"

#include "experiment/experiment.h"

namespace itc {
namespace {

using T = ExperimentTitration;
// A null ratio means the concentration counts in full, with factor 1.
constexpr Share kCell{Source::Cell, nullptr};
constexpr Share kSyringe{Source::Syringe, nullptr};
constexpr Composition kNone{};
constexpr Composition Of(Share s) { return {s, Share{}}; }

// The three compositions stand in the order A, B, C. The test orders below refer to rows by
// position, so a row inserted in the middle shifts their meaning. The C-to-B ratio of the syringe
// comes from a different field in "BC into AC" than in "BC into A".
const Direction kDirections[] = {
    {&T::bITCTitrateBintoA, "B into A", {Of(kCell), Of(kSyringe), kNone}},
    {&T::bITCTitrateAintoB, "A into B", {Of(kSyringe), Of(kCell), kNone}},
    {&T::bITCTitrateCintoA, "C into A", {Of(kCell), kNone, Of(kSyringe)}},
    {&T::bITCTitrateAintoC, "A into C", {Of(kSyringe), kNone, Of(kCell)}},
    {&T::bITCTitrateBintoC, "B into C", {kNone, Of(kSyringe), Of(kCell)}},
    {&T::bITCTitrateCintoB, "C into B", {kNone, Of(kCell), Of(kSyringe)}},
    {&T::bITCTitrateBintoAC,
     "B into AC",
     {Of(kCell), Of(kSyringe), Of({Source::Cell, &T::ITCTripleIniCtoARatio})}},
    {&T::bITCTitrateBCintoAC,
     "BC into AC",
     {Of(kCell), Of(kSyringe),
      {Share{Source::Syringe, &T::ITCTripleIniCtoBSyringeRatio},
       Share{Source::Cell, &T::ITCTripleIniCtoARatio}}}},
    {&T::bITCTitrateACintoB,
     "AC into B",
     {Of(kSyringe), Of(kCell), Of({Source::Syringe, &T::ITCTripleIniCtoARatio})}},
    {&T::bITCTitrateBCintoA,
     "BC into A",
     {Of(kCell), Of(kSyringe), Of({Source::Syringe, &T::ITCTripleIniCtoBRatio})}},
    {&T::bITCTitrateAintoBC,
     "A into BC",
     {Of(kSyringe), Of(kCell), Of({Source::Cell, &T::ITCTripleIniCtoBRatio})}},
    {&T::bITCTitrateCintoAB,
     "C into AB",
     {Of(kCell), Of({Source::Cell, &T::ITCTripleIniBtoARatio}), Of(kSyringe)}},
    {&T::bITCTitrateABintoC,
     "AB into C",
     {Of(kSyringe), Of({Source::Syringe, &T::ITCTripleIniBtoARatio}), Of(kCell)}},
};

// Positions in kDirections of each test order.
constexpr int kTwoDirections[] = {0, 1};
constexpr int kTable[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// "BC into AC" (7) moves behind "AC into B" and "BC into A". This matters only when several flags
// are set: with both BC flags on, the table order picks "BC into AC" and this one "BC into A".
constexpr int kLateDirections[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 7, 10, 11, 12};

// The positions are not range-checked; each must be a valid row of kDirections.
template <size_t N>
std::array<const Direction*, N> Ordered(const int (&positions)[N]) {
  std::array<const Direction*, N> a{};
  for (size_t i = 0; i < N; ++i) a[i] = &kDirections[positions[i]];
  return a;
}

}  // namespace

std::span<const Direction> Directions() { return kDirections; }

std::span<const Direction* const> DirectionsInOrder(DirectionOrder order) {
  // The arrays are static because the returned spans only point into them and would dangle if they
  // were locals.
  static const auto two = Ordered(kTwoDirections);
  static const auto table = Ordered(kTable);
  static const auto late = Ordered(kLateDirections);
  switch (order) {
    case DirectionOrder::TwoComponent:
      return two;
    case DirectionOrder::Table:
      return table;
    case DirectionOrder::BCintoACLate:
      return late;
  }
  // A value outside the enum yields an empty span, which makes FindDirection return null.
  return {};
}

// The result is null when no flag in the chosen order is set, so callers must test it;
// TwoComponent looks at the first two rows only.
const Direction* FindDirection(const CExperiment& xp, DirectionOrder order) {
  for (const Direction* d : DirectionsInOrder(order))
    if (xp.*(d->flag)) return d;
  return nullptr;
}

// For C in "BC into AC", with cell 10, syringe 100, a syringe ratio of 0.5 and a cell ratio of 2,
// the total is 100 × 0.5 + 10 × 2 = 70. The result keeps the unit of the inputs, and a component
// with no source gives 0.
double ShareTotal(const ExperimentTitration& xp, const Composition& c, double cell,
                  double syringe) {
  double total = 0;
  for (const Share& s : c) {
    if (s.source == Source::None) continue;
    const double base = s.source == Source::Cell ? cell : syringe;
    total += base * (s.ratio ? static_cast<double>(xp.*(s.ratio)) : 1.0);
  }
  return total;
}

}  // namespace itc
