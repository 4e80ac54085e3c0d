// What the floating-flag store reads of the experiment census and the meniscus-and-bottom links.
// STAND-IN: the fluorophore set does not list its potential variables yet, so block D is empty.
#include "fit/float_store_links.h"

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

std::vector<int> FluorophoreVariableMarks() { return {}; }

void ApplyFluorophoreVariation(const std::vector<int>&) {}
