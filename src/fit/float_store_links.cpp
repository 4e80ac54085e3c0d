// STAND-INS until the experiment census, the meniscus-and-bottom links, the model predicates and
// the fluorophore set are in place: the census is derived from the flags that exist, every
// experiment is its own meniscus link, and there is no fluorophore variable.
#include "fit/float_store_links.h"

#include "experiment/experiment.h"
#include "model/state.h"

namespace {

bool InteractingModel() {
  return bHomoNAssoc || bIASingleSpec || bConfChangeKin || bMonoDimerTetramer || bMonoMmerNmer ||
         b2StepIsodesmic || bMonoDimer || bMonoTetraOctamer || bMonoTrimer || bHetABC ||
         bHetABCGlobalITCSalt || bHetABCGlobalITCTemp || bHetABCGlobalITCBuffer ||
         bHetABCGlobalITCTempPHBuffer || bHetABC2Site_indep || bHetABTrimer || bHetABC2Site ||
         bHetAABC2Site || bHetAABBCC2Site || bHetAABBCCHomoHetero || bHetABC_comp ||
         bHetABC2Site_comp || bHetABC2Site_comp2 || bHetABC2Site_compMACRO || bHetABCTriple ||
         bHetABBCTriple || bHetABBCCTriple;
}

}  // namespace

FloatStoreCensus ReadFloatStoreCensus() {
  FloatStoreCensus c;
  c.kinetics = bXpContainSVEL;
  c.svOrDls = bXpContainSVEL || bXpContainDLS || bXpContainSwIsotherm;
  c.aucOrDls = bXpContainSVEL || bXpContainEquilibrium || bXpContainIsotherm || bXpContainDLS;
  c.itc = bXpContainITC;
  c.allDls = bAllXpDLS;
  c.allItc = bAllXpITC;
  c.interacting = InteractingModel();
  return c;
}

int MeniscusBottomLink(int slot) {
  const CExperiment* x = ppAllExperiments ? ppAllExperiments[slot] : nullptr;
  return x ? x->iExperimentNumber : slot;
}

std::vector<int> FluorophoreVariableMarks() { return {}; }

void ApplyFluorophoreVariation(const std::vector<int>&) {}
