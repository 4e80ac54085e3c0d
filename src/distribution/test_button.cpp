/*
 * Keeps one button behind a global pointer: setup replaces it, cleanup deletes it, and the click
 * action copies its state into the overlay flag.
 */
#include "distribution/test_button.h"

#include "model/state.h"
#include "plot/screen_button.h"
#include "shell/state.h"

CScreenButton* pTestButton = nullptr;
bool bShowSappDiffBroadeing = false;

void SetupTestButton() {
  delete pTestButton;
  pTestButton = new CScreenButton();
  const double right = 1.4 * CONTINFRAMERIGHT;  // the 1400-wide canvas
  // Arguments run top, left, bottom, right: 20 high, 140 wide.
  pTestButton->SetFrame(float(CONTINFRAMETOP + 10), float(right - 150), float(CONTINFRAMETOP + 30),
                        float(right - 10));
  pTestButton->SetButtonText("disc. g*(s,tmax)", 16, "no g*", 5);
  pTestButton->DrawScreenButtonMetaFile();
}

void CleanupTestButton() {
  delete pTestButton;
  // Null makes a later click action leave the flag unchanged and a repeated cleanup harmless.
  pTestButton = nullptr;
}

void TestButtonAction() {
  if (pTestButton) bShowSappDiffBroadeing = pTestButton->bonstate;
}
