// What the floating-flag store reads of the experiment census, the meniscus-and-bottom links and
// the fit flags of the fluorophore set.
#include "fit/float_store_links.h"

#include <algorithm>

#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"

FloatStoreCensus ReadFloatStoreCensus() {
  FloatStoreCensus c;
  c.kinetics = bXpContansKinetics;
  c.svOrDls = bXpContainSVELorDLS;
  c.aucOrDls = bXpContainAUCorDLS;
  c.itc = bXpContainITC;
  c.allDls = bAllXpDLS;
  c.allItc = bAllXpITC;
  c.interacting = IsInteractingSystem();
  return c;
}

int MeniscusBottomLink(int slot) { return LinkedSlot(iLINKMENBOTS, slot); }

std::vector<int> FluorophoreVariableMarks() {
  if (!pFLUOROPHORES) return {};
  int n = 0;
  const int* marks = pFLUOROPHORES->CreateListOfPotentialVariables(&n);
  // The marks are read from element 1, so n = 3 copies marks[1..3] into positions 0..2 of the
  // vector.
  return std::vector<int>(marks + 1, marks + 1 + n);
}

void ApplyFluorophoreVariation(const std::vector<int>& marks) {
  if (!pFLUOROPHORES) return;
  // The extra leading element shifts the list back to 1-based: marks {1, 0} become flags {0, 1,
  // 0}, passed with a count of 2. Element 0 is a filler and not counted.
  std::vector<int> flags(marks.size() + 1, 0);
  std::copy(marks.begin(), marks.end(), flags.begin() + 1);
  pFLUOROPHORES->ApplyListOfVariation(flags.data(), static_cast<int>(marks.size()));
}
