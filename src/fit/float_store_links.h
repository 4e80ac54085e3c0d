// What the floating-flag store reads of the experiment census, the links and the model
// predicates, gathered in one place.
#pragma once
#include <vector>

struct FloatStoreCensus {
  bool kinetics = false;     // a velocity experiment is loaded
  bool svOrDls = false;      // velocity, light scattering or an s-type isotherm is loaded
  bool aucOrDls = false;     // velocity, equilibrium, isotherm or light scattering is loaded
  bool itc = false;          // a titration is loaded
  bool allDls = false;       // every experiment is light scattering
  bool allItc = false;       // every experiment is a titration
  bool interacting = false;  // an interacting model is selected
};

FloatStoreCensus ReadFloatStoreCensus();
// Slot whose meniscus and bottom the experiment in slot i takes (its own number when unlinked).
int MeniscusBottomLink(int slot);
// Fit marks of the potential fluorophore variables in their order (empty without a fluorophore
// set), and their application from a list of the same length.
std::vector<int> FluorophoreVariableMarks();
void ApplyFluorophoreVariation(const std::vector<int>& marks);
