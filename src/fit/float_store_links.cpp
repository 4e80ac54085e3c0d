// STAND-INS until the experiment census, the meniscus-and-bottom links and the fluorophore set
// are in place: the census is derived from the flags that exist, every experiment is its own
// meniscus link, and there is no fluorophore variable.
#include "fit/float_store_links.h"

#include "evaluation/model_links.h"
#include "experiment/experiment.h"
#include "model/state.h"

FloatStoreCensus ReadFloatStoreCensus() {
  FloatStoreCensus c;
  c.kinetics = bXpContainSVEL;
  c.svOrDls = bXpContainSVEL || bXpContainDLS || bXpContainSwIsotherm;
  c.aucOrDls = bXpContainSVEL || bXpContainEquilibrium || bXpContainIsotherm || bXpContainDLS;
  c.itc = bXpContainITC;
  c.allDls = bAllXpDLS;
  c.allItc = bAllXpITC;
  c.interacting = IsInteractingSystem();
  return c;
}

int MeniscusBottomLink(int slot) {
  const CExperiment* x = ppAllExperiments ? ppAllExperiments[slot] : nullptr;
  return x ? x->iExperimentNumber : slot;
}

std::vector<int> FluorophoreVariableMarks() { return {}; }

void ApplyFluorophoreVariation(const std::vector<int>&) {}
