// The optimiser switches: the method (818, 958, 959) with the annealing settings, the fit
// trajectory (552), and the covariance matrix (541).
// The annealing prompts refuse settings the annealing schedule cannot run (fewer than 2 temperature
// steps, fewer than 1 evaluation per temperature, a start temperature at or below 0) with a message
// and keep the old value.
#include <climits>
#include <cmath>

#include "fit/covariance_report.h"
#include "fit/nothing_floats.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

constexpr int kMarquardtLevenberg = 818;
constexpr int kSimulatedAnnealing = 958;
constexpr int kSimplexCommand = 959;
constexpr int kSaveFitTrajectory = 552;
constexpr const char* kAnnealCaption = "Fit With Simulated Annealing";

// Method flags and the one check mark of the three items, as a table.
struct MethodRow {
  int id;
  bool marquardt, anneal;
};
constexpr MethodRow kMethods[] = {{kMarquardtLevenberg, true, false},
                                  {kSimulatedAnnealing, false, true},
                                  {kSimplexCommand, false, false}};

void SelectMethod(TXLAWindow* window, int id) {
  for (const MethodRow& m : kMethods) {
    if (m.id != id) continue;
    bMarquardLevenbergMin = m.marquardt;
    bSimAnnealMin = m.anneal;
  }
  for (const MethodRow& m : kMethods) window->menu.Check(m.id, m.id == id);
  window->MenuChanged();
}

void Refuse(TXLAWindow* window, const char* text) {
  platform::MessageBox(text, kAnnealCaption, platform::Buttons::Ok, platform::Icon::Warning,
                       window);
}

// Prompts for a whole number of at least lowest; the entry rounded down, or false (setting
// kept) on cancel or refusal.
bool AskCount(TXLAWindow* window, const char* prompt, int current, int lowest,
              const char* refusal, int* result) {
  float v = 0;
  if (!GetCount(window, &v, static_cast<float>(current), true, prompt, kAnnealCaption))
    return false;
  const double n = std::floor(static_cast<double>(v));
  if (n < lowest || n > INT_MAX) {
    Refuse(window, refusal);
    return false;
  }
  *result = static_cast<int>(n);
  return true;
}

}  // namespace

void TXLAWindow::CmMLFit() { SelectMethod(this, kMarquardtLevenberg); }
void TXLAWindow::CmSimplexFit() { SelectMethod(this, kSimplexCommand); }

void TXLAWindow::CmSimAnnealFit() {
  SelectMethod(this, kSimulatedAnnealing);
  float t = 0;
  if (GetFloat(this, &t, SAmaxTemp, true, "starting 'temperature' (rel increase glob.chisq)",
               kAnnealCaption)) {
    if (t > 0)
      SAmaxTemp = SATemperature = t;
    else
      Refuse(this, "the starting temperature must be above 0 - setting kept");
  }
  int n = 0;
  if (AskCount(this, "# of temperature steps", nSANumberOfTemps, 2,
               "at least 2 temperature steps are needed - setting kept", &n))
    nSANumberOfTemps = n;
  if (AskCount(this, "# of iterations per temperature", nSAItMax, 1,
               "at least 1 iteration per temperature is needed - setting kept", &n))
    nSAItMax = n;
  const float polish = bSAFinalML ? 1.0f : bSAFinalSimplex ? 2.0f : 0.0f;
  float p = 0;
  if (GetCount(this, &p, polish, true, "final ML (1), Simplex (2), or none (0)", kAnnealCaption)) {
    bSAFinalML = p == 1.0f;
    bSAFinalSimplex = p == 2.0f;
  }
}

void TXLAWindow::CmSaveFitTrajectory() {
  bSaveFitTrajectory = !bSaveFitTrajectory;
  menu.Check(kSaveFitTrajectory, bSaveFitTrajectory);
  MenuChanged();
}

void TXLAWindow::CmCovarMat() {
  if (GetNExpAllocated() > 0 && NoParameterFloats(this, "ERROR ANALYSIS")) return;
  platform::MessageBox(
      "Note: Errors estimates from the covariance matrix are limited by the assumption of "
      "parabolic error surfaces, \nby numerical approximation of derivatives and matrix "
      "inversion.\nUse of F-statistics is usually recommended.",
      "Covariance Matrix Error Analysis", platform::Buttons::Ok, platform::Icon::Information,
      this);
  if (GetNExpAllocated() > 0)
    MLCovarianceMatrix(this, nullptr, nullptr);
  else
    platform::MessageBox("no data", "", platform::Buttons::Ok, platform::Icon::None, this);
}
