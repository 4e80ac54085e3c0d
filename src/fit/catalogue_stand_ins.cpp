// STAND-INS until the experiment set, its census and the titration state are in place.
#include "fit/catalogue_stand_ins.h"

#include "model/state.h"
#include "shell/main_window.h"

bool bXpContansKinetics = false, bXpContainAUC = false, bXpContainAUCorDLS = false,
     bXpContainSVELorDLS = false, bXpContainEPTIsotherm = false, bXpContainAnisotropy = false;
std::vector<int> iLINKCONCSB, iLINKCONCSC, iLINKMENBOTS, iLINKEXTCOEFFA, iLINKEXTCOEFFB,
    iLINKEXTCOEFFC;
std::vector<std::vector<int>> ppiLINKSPECCHANGES;
float GlobalITCCellConcCorrection = 1, GlobalITCSyringConcCorrection = 1;

int LinkedSlot(int own, int entry) {
  if (!ppAllExperiments || entry < 1 || entry > iMaxExp || !ppAllExperiments[entry]) return own;
  return entry;
}

int LinkedSlot(const std::vector<int>& links, int own) {
  if (own < 0 || static_cast<size_t>(own) >= links.size()) return own;
  return LinkedSlot(own, links[static_cast<size_t>(own)]);
}

bool CatalogueIsTwoComponent() {
  return bHetABC || bHetABCGlobalITCSalt || bHetABCGlobalITCTemp ||
         bHetABCGlobalITCTempPHBuffer || bHetABCGlobalITCBuffer || bHetABC2Site_indep ||
         bHetABTrimer || bHetABC2Site || bHetAABC2Site || bHetAABBCC2Site || bHetAABBCCHomoHetero;
}

bool CatalogueIsThreeComponent() {
  return bHetABC_comp || bHetABC2Site_comp || bHetABC2Site_comp2 || bHetABC2Site_compMACRO ||
         bHetABCTriple || bHetABBCTriple || bHetABBCCTriple;
}

bool CatalogueIsInteracting() {
  return bHomoNAssoc || bIASingleSpec || bConfChangeKin || bMonoDimerTetramer || bMonoMmerNmer ||
         b2StepIsodesmic || bMonoDimer || bMonoTetraOctamer || bMonoTrimer ||
         CatalogueIsTwoComponent() || CatalogueIsThreeComponent();
}

void CmGetMinMaxMenBot(int) {}

void TXLAWindow::TmpUpateConfig() {}

void ResetCatalogueStandIns() {
  bXpContansKinetics = bXpContainAUC = bXpContainAUCorDLS = bXpContainSVELorDLS = false;
  bXpContainEPTIsotherm = bXpContainAnisotropy = false;
  for (std::vector<int>* v : {&iLINKCONCSB, &iLINKCONCSC, &iLINKMENBOTS, &iLINKEXTCOEFFA,
                              &iLINKEXTCOEFFB, &iLINKEXTCOEFFC})
    v->clear();
  ppiLINKSPECCHANGES.clear();
  GlobalITCCellConcCorrection = GlobalITCSyringConcCorrection = 1;
}
