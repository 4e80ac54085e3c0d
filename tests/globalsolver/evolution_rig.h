// A velocity experiment of case A's kind and the run variables of a global-state evolution as
// the evaluation sets them, for the evolution tests; reference scans from the fixtures.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/modi_evolution.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"
#include "support/scan_experiments.h"

namespace evolution_test {

// Reference values "tag scan radius value" of a fixture: value[scan][k] at radius
// 6.0 + step k, k = 0 .. radii - 1.
inline std::vector<std::vector<double>> Reference(const std::string& fixture, const std::string& tag,
                                                  double step = 0.06, int radii = 21) {
  std::vector<std::vector<double>> v(41, std::vector<double>(size_t(radii), NAN));
  FILE* f = std::fopen(testing_support::FixturePath(fixture).c_str(), "r");
  if (!f) return {};
  char line[200], name[8];
  int scan;
  double r, value;
  while (std::fgets(line, sizeof line, f))
    if (line[0] != '#' && std::sscanf(line, " %7s %d %lf %lf", name, &scan, &r, &value) == 4 &&
        tag == name && scan >= 1 && scan <= 40)
      if (const long k = std::lround((r - 6.0) / step); k >= 0 && k < radii)
        v[size_t(scan)][size_t(k)] = value;
  std::fclose(f);
  return v;
}

class EvolutionRig : public eval_test::EvaluationTest {
 protected:
  // A velocity experiment of `scans` scans every `interval` s at rpm, 21 radii from meniscus to
  // bottom (every 0.06 cm in case A's cell).
  CExperiment* Cell(float meniscus = 6.0f, float bottom = 7.2f, int scans = 40,
                    double interval = 300, float rpm = 50000) {
    eval_test::ScanLayout l = eval_test::CellLayout(SEDVELOCITY, meniscus, bottom, scans, rpm, interval, 21);
    x_ = eval_test::AddScanExperiment(1, l, [](int, int) { return 0.0f; });
    rpm_ = rpm;
    interval_ = interval;
    return x_;
  }

  // Storage for `grid` nodes and the loading c0 in Free.
  void Load(int grid, double c0 = 1.0) {
    nGridSize = grid;
    bClaverieCN = true;
    bMovingGrid = false;
    SimMeniscus = x_->Meniscus;
    SimBottom = x_->Bottom;
    SimFitLeftLim = x_->Meniscus;
    SimFitRightLim = x_->Bottom;
    RemoveIterationVectors();
    ASSERT_TRUE(InitializeIterationVectors());
    for (int k = 1; k <= nGridSize; ++k) Free[k] = c0;
  }

  // The run variables as the evaluation sets them, and the evolution (MoDiEvolution unless
  // another is named).
  void Run(void (*evolution)() = MoDiEvolution) {
    bAutoVaryConc = false;  // the scans go to the fit itself
    SimOmega = rpm_;
    bAccelerating = false;
    SetStepControls();
    running = 1;
    NumberOfIterations = 0;
    ElapsedTime = 0;
    nextcurve = 1;
    nextcurvetime = timert = interval_;
    timeron = 1;
    dt = userdefdt;
    pSimExperiment = x_;
    evolution();
    pSimExperiment = nullptr;
  }

  // Largest difference between the scans and the reference at radii up to rmax.
  double MaxError(const std::vector<std::vector<double>>& ref, double rmax = 7.15) const {
    double e = 0;
    for (int f = 1; f <= 40; ++f)
      for (int j = 1; j <= 21; ++j) {
        if (6.0 + 0.06 * (j - 1) > rmax + 1e-9) break;
        const double d = std::fabs(x_->ppAFit[f][j] - ref[size_t(f)][size_t(j - 1)]);
        if (!(d <= e)) e = d;
      }
    return e;
  }

  CExperiment* x_ = nullptr;
  float rpm_ = 50000;
  double interval_ = 300;
};

}  // namespace evolution_test
