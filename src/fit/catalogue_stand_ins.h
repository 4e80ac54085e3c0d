// STAND-INS of what the parameter catalogue reads of neighbours that are not in place yet: the
// census flags, link tables and model predicates of the experiment set, the global titration
// concentration corrections, the meniscus and bottom range prompts and the configuration backup
// (TXLAWindow::TmpUpateConfig, which writes nothing here). Removed when their owners land.
#pragma once
#include <vector>

extern bool bXpContansKinetics, bXpContainAUC, bXpContainAUCorDLS, bXpContainSVELorDLS,
    bXpContainEPTIsotherm, bXpContainAnisotropy;
extern std::vector<int> iLINKCONCSB, iLINKCONCSC, iLINKMENBOTS, iLINKEXTCOEFFA, iLINKEXTCOEFFB,
    iLINKEXTCOEFFC;
extern std::vector<std::vector<int>> ppiLINKSPECCHANGES;
// The slot the entry of `own` in links names: the entry when it lies in 1..iMaxExp and holds an
// experiment, else own.
int LinkedSlot(const std::vector<int>& links, int own);
int LinkedSlot(int own, int entry);
// The model predicates (one-, two-, three-component interacting systems; any of them).
bool CatalogueIsTwoComponent();
bool CatalogueIsThreeComponent();
bool CatalogueIsInteracting();
extern float GlobalITCCellConcCorrection, GlobalITCSyringConcCorrection;
// The meniscus and bottom range prompts of an experiment: the stand-in asks nothing and leaves
// the ranges.
void CmGetMinMaxMenBot(int e);
void ResetCatalogueStandIns();
