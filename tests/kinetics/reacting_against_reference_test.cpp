// The reacting-system solver object at the program's default settings against the offline
// method-of-lines references (tests/fixtures/kinetics): A + B <-> AB at koff 1e-4 and 1e-2 /s,
// monomer-dimer, conformational change, monomer-dimer-tetramer and the A + B + C triple complex.
// The signal is the sum of the component totals (unit extinction, µM); it must lie within 2e-3
// of the loading signal of the reference at every scan and radius up to 0.05 cm from the bottom.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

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

// Not met yet at the default settings: the largest deviations (relative to the loading signal,
// all at r = 7.12 to 7.15 cm late in the run) are 1.1e-2 (AB koff 1e-4), 2.2e-3 (AB koff 1e-2),
// 7.6e-3 (conformational change), 3.1e-3 (1-2-4) and 2.7e-3 (ABC triple); the monomer-dimer is
// within. Up to r = 7.0 cm only AB koff 1e-4 (2.1e-3), 1-2-4 (2.9e-3) and the triple (2.1e-3)
// exceed 2e-3. Enabled once the solver holds 2e-3 everywhere.
TEST_F(ReactingAgainstReferenceTest, DISABLED_EveryCaseFollowsTheReferenceScans) {
  for (const std::string& name : reacting_reference::CaseNames()) {
    SCOPED_TRACE(name);
    const reacting_reference::Case ref = reacting_reference::Load(reacting_reference::Path(name));
    ASSERT_TRUE(ref.ok()) << ref.error;
    const ReactingCase c = TableOf(ref);
    std::vector<lamm_test::ScanSpec> scans;
    for (double t : ref.times) scans.push_back({t, float(ref.rpm)});
    // Output on the reference radii up to 0.05 cm from the bottom.
    std::vector<size_t> at;
    for (size_t j = 0; j < ref.radii.size(); ++j)
      if (ref.radii[j] <= ref.bottom - 0.05 + 1e-9) at.push_back(j);
    lamm_test::LammRig rig(scans, int(at.size()), 6.0f, 7.2f);
    for (size_t k = 0; k < at.size(); ++k) rig.radii()[k + 1] = float(ref.radii[at[k]]);
    CSedKinetix solver;
    c.Load(solver);
    LoadDefaults(solver, rig, ref.meniscus, ref.bottom);
    ASSERT_EQ(solver.CKXRunSedimentationReact(), 0);
    double loading = 0;
    for (double t : ref.totals) loading += t;
    double worst = 0, worstTime = 0, worstRadius = 0;
    for (size_t f = 0; f < ref.times.size(); ++f)
      for (size_t k = 0; k < at.size(); ++k) {
        double truth = 0;
        for (const auto& component : ref.signal[f]) truth += component[at[k]];
        const double d = std::fabs(rig.rows()[f + 1][k + 1] - truth);
        if (d > worst) worst = d, worstTime = ref.times[f], worstRadius = ref.radii[at[k]];
      }
    EXPECT_LT(worst, 2e-3 * loading) << "at t = " << worstTime << " s, r = " << worstRadius;
  }
}

}  // namespace
