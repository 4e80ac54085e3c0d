// PLACEHOLDERS of the fluorescence signal corrections, replaced when they are built. No setter
// of this build switches a correction on, so applying them changes nothing.
#include "lamm/fluorophores.h"
#include "lamm/lamm_ideal.h"

void CLammIdeal::CLApplyFluorescenceCorrections(int f, float* row, const float* radii, int n) {}

void CLammIdeal::CheckAreDataEquidistant() {}

void CLammIdeal::SetUpConvolVector() {}

void CLammIdeal::CLCopyFluorophoreFrom(const CFluorophore* tmpl) {
  CLReleaseFluorophore();
  if (!tmpl) return;
  pFlo = new CFluorophore;
  tmpl->CopyFloTo(pFlo);
}

void CLammIdeal::CLReleaseFluorophore() {
  delete pFlo;
  pFlo = nullptr;
}
