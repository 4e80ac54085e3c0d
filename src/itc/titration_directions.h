// The titration directions as one table: per direction its flag of the experiment, its label
// and where each of the three components comes from (cell, syringe, or a fixed ratio to either).
#pragma once
#include <array>
#include <span>

#include "experiment/record_titration.h"

class CExperiment;

namespace itc {

enum class Source { None, Cell, Syringe };

// One share of a component's total: the concentration of `source` times `ratio` (1 when null).
struct Share {
  Source source = Source::None;
  float ExperimentTitration::*ratio = nullptr;
};

// A component's total: up to two shares (C in "BC into AC" comes from both cell and syringe).
using Composition = std::array<Share, 2>;

struct Direction {
  bool ExperimentTitration::*flag;
  const char* label;
  std::array<Composition, 3> component;  // A, B, C
};

// The order in which a calculator tests the flags; the first set flag counts.
enum class DirectionOrder {
  TwoComponent,  // "B into A", "A into B"
  Table,         // all thirteen in table order ("BC into AC" after "B into AC")
  BCintoACLate,  // all thirteen, "BC into AC" tested after "BC into A"
};

// The thirteen directions in table order.
std::span<const Direction> Directions();
// The flags in the order a calculator tests them.
std::span<const Direction* const> DirectionsInOrder(DirectionOrder order);
// The direction of the experiment under that order; null when no flag of the order is set.
const Direction* FindDirection(const CExperiment& xp, DirectionOrder order);

// Component j's total from the two concentrations of one state (cell species, syringe species).
double ShareTotal(const ExperimentTitration& xp, const Composition& c, double cell, double syringe);

}  // namespace itc
