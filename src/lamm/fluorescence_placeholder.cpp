// PLACEHOLDERS of the fluorescence signal corrections and the fluorophore set, replaced when
// they are built. No setter of this build switches a correction on, so applying them changes
// nothing; the fluorophore copy is a stand-in record without parameters.
#include "lamm/lamm_ideal.h"

// STAND-IN of the fluorophore record.
class CFluorophore {
 public:
  void CopyFloTo(CFluorophore* target) const { (void)target; }
};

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
