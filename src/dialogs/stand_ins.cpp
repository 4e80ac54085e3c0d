// STAND-INS of the parameter dialogs: the species defaults and the Lamm preference file check.
#include "dialogs/stand_ins.h"

#include <fstream>

#include "model/state.h"
#include "shell/state.h"

void InitializeParameter() {
  if (bStartupParamsRead) return;
  for (int i = 1; i <= kStandInSpecies; ++i) {
    SpeciesPresent[i] = 0;
    SpeciesConc[i] = SpeciesS[i] = SpeciesD[i] = 0.0f;
  }
  SpeciesPresent[1] = 1;
  SpeciesConc[1] = 0.5f;
  SpeciesS[1] = 4.0f;
  SpeciesD[1] = 5.0f;
}

// Counts the values of the Lamm preference file; the settings themselves belong to the dialog.
bool TXLAWindow::ReadLammEqParameterPreferences() {
  std::ifstream in(INILAMMPREFSFILE);
  if (!in) return false;
  int n = 0;
  double v;
  while (in >> v) ++n;
  return n >= 37;
}
