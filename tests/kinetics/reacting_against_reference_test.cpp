// The reacting-system solver object against the offline method-of-lines references
// (tests/fixtures/kinetics): A + B <-> AB at koff 1e-4, 1e-2 and 1 /s (instantaneous),
// monomer-dimer (also with slowly diffusing species and a bottom layer below 1e-3 cm),
// conformational change, monomer-dimer-tetramer and the A + B + C triple complex.
// The signal is the sum of the component totals (unit extinction, µM); it must lie within 2e-3
// of the loading signal of the reference at every scan and radius up to 0.05 cm from the bottom,
// and every component's amount within 1e-4 of its loading at every scan.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "dialogs/state.h"
#include "kinetics/reacting_reference.h"
#include "kinetics/reacting_rig.h"

namespace {
using namespace kinetics_test;

class ReactingAgainstReferenceTest : public testing_support::VelcaroTest {};

// The case's species table in the solver's units (molar, K_D in M, K_A in 1/M).
ReactingCase TableOf(const reacting_reference::Case& ref) {
  static const std::map<std::string, ReactingModel> models = {
      {"bHetABC", ReactingModel::HetABC},
      {"bMonoDimer", ReactingModel::OneStepSelf},
      {"bConfChangeKin", ReactingModel::ConfChange},
      {"bMonoDimerTetramer", ReactingModel::TwoStepSelf},
      {"bHetABCTriple", ReactingModel::HetABCTriple}};
  ReactingCase c;
  c.model = models.at(ref.model);
  c.species = int(ref.species.size());
  c.components = int(ref.components.size());
  const bool self = c.model == ReactingModel::OneStepSelf || c.model == ReactingModel::TwoStepSelf;
  for (int i = 1; i <= MAXSEDREACT; ++i) {
    c.s[i] = c.D[i] = c.signal[i] = c.koff[i] = c.KD[i] = c.KA[i] = 0;
    for (int k = 0; k <= MAXSEDREACTCOMPONENTS; ++k) c.content[i][k] = 0;
  }
  for (int i = 1; i <= c.species; ++i) {
    const size_t r = size_t(i - 1);
    c.s[i] = ref.s[r];
    c.D[i] = ref.D[r];
    c.koff[i] = ref.koff[r];
    double parts = 0;
    for (int k = 1; k <= c.components; ++k) {
      c.content[i][k] = ref.content[r][size_t(k - 1)];
      parts += c.content[i][k];
    }
    c.signal[i] = 1e6 * parts;  // µM of component totals per molar of the species
    if (ref.K[r] > 0) {
      const double KD = ref.K[r] * std::pow(1e-6, parts - 1);
      c.KD[i] = KD;
      if (self) c.KA[i] = 1 / KD;
    }
  }
  if (c.model == ReactingModel::ConfChange) c.KA[2] = ref.K[1];  // the ratio A : B
  if (ref.koff.size() > ref.species.size()) c.koff[c.species + 1] = ref.koff.back();
  for (int k = 1; k <= c.components; ++k) c.totals[k] = 1e-6 * ref.totals[size_t(k - 1)];
  return c;
}

struct Deviation {
  double worst = 0, time = 0, radius = 0;
  double amount = 0;  // the solver's largest relative drift of a component's amount at a scan
};

// Largest deviation of the solver's signal (sum of the component totals) from the reference at
// every scan and at the reference radii up to 0.05 cm from the bottom, on `points` grid points
// with the sedimentation and reaction step limits `maxSed` and `maxReact`; the rest are the
// program's default settings.
Deviation RunCase(const reacting_reference::Case& ref, int points, double maxSed,
                  double maxReact) {
  const ReactingCase c = TableOf(ref);
  std::vector<lamm_test::ScanSpec> scans;
  for (double t : ref.times) scans.push_back({t, float(ref.rpm)});
  std::vector<size_t> at;
  for (size_t j = 0; j < ref.radii.size(); ++j)
    if (ref.radii[j] <= ref.bottom - 0.05 + 1e-9) at.push_back(j);
  lamm_test::LammRig rig(scans, int(at.size()), 6.0f, 7.2f);
  for (size_t k = 0; k < at.size(); ++k) rig.radii()[k + 1] = float(ref.radii[at[k]]);
  nGridSize = points;
  SRMAXSED = maxSed;
  SRMAXREACT = maxReact;
  CSedKinetix solver;
  c.Load(solver);
  LoadDefaults(solver, rig, ref.meniscus, ref.bottom);
  Deviation d;
  EXPECT_EQ(solver.CKXRunSedimentationReact(), 0);
  for (size_t f = 0; f < ref.times.size(); ++f)
    for (size_t k = 0; k < at.size(); ++k) {
      double truth = 0;
      for (const auto& component : ref.signal[f]) truth += component[at[k]];
      const double dev = std::fabs(rig.rows()[f + 1][k + 1] - truth);
      if (dev > d.worst) d = {dev, ref.times[f], ref.radii[at[k]], 0};
    }
  d.amount = solver.worstAmountDeviation;
  return d;
}

double LoadingSignal(const reacting_reference::Case& ref) {
  double loading = 0;
  for (double t : ref.totals) loading += t;
  return loading;
}

// At the program's default settings (500 points, step limits 0.5): the grid refined toward the
// bottom for the thinnest layer, the symmetric splitting with the Padé relaxation and the step
// ceiling from the layers and the rates keep every case within 2e-3 of its loading signal, the
// instantaneous one and the sharp monomer-dimer included.
TEST_F(ReactingAgainstReferenceTest, DefaultSettingsFollowEveryReferenceCase) {
  for (const std::string& name : reacting_reference::CaseNames()) {
    SCOPED_TRACE(name);
    const reacting_reference::Case ref = reacting_reference::Load(reacting_reference::Path(name));
    ASSERT_TRUE(ref.ok()) << ref.error;
    const Deviation d = RunCase(ref, nGridSize, SRMAXSED, SRMAXREACT);
    EXPECT_LT(d.worst, 2e-3 * LoadingSignal(ref)) << "at t = " << d.time << " s, r = " << d.radius;
    EXPECT_LT(d.amount, 1e-4);
  }
}

// With a finer grid and tighter step limits than the defaults the solver converges onto every
// reference: this holds the species tables, the kernels and the output against the independent
// solutions.
TEST_F(ReactingAgainstReferenceTest, RefinedRunsFollowEveryReferenceCase) {
  for (const std::string& name : reacting_reference::CaseNames()) {
    SCOPED_TRACE(name);
    const reacting_reference::Case ref = reacting_reference::Load(reacting_reference::Path(name));
    ASSERT_TRUE(ref.ok()) << ref.error;
    const Deviation d = RunCase(ref, 1500, 0.02, 0.02);
    EXPECT_LT(d.worst, 1e-3 * LoadingSignal(ref)) << "at t = " << d.time << " s, r = " << d.radius;
    EXPECT_LT(d.amount, 1e-4);
  }
}

}  // namespace
