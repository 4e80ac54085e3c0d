// Conservation of mass over the column: with mass conservation, an extinction of 1 for one
// component and 0 for the others makes a profile that component's local total; its r-weighted
// mean from each scan's meniscus to its bottom, by a quadrature in long double, is the loading
// total, for every member, at three speeds, with and without rotor stretch and incompetent
// fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "massaction/sedeq_profiles.h"
#include "model/state.h"
#include "sedeq_experiment.h"
#include "sedeq_members.h"
#include "support/testing.h"

namespace {

using sedeq_test::EqExperiment;
using sedeq_test::ScanSpec;

class SedEqConservationTest : public testing_support::VelcaroTest {};

struct Column {
  std::string name;
  int ncomp;
  std::function<void(CExperiment*)> profile;
  std::function<void()> setup;
};

std::vector<Column> Columns() {
  std::vector<Column> c;
  for (const sedeq_test::Member& m : sedeq_test::Members())
    c.push_back({m.name, m.ncomp, m.profile, [&m] { m.setup(6.0); }});
  // One species given by its buoyant mass and signal-unit loading (here the total of A).
  c.push_back({"single species", 1,
               [](CExperiment* xp) { SedEqCalculate(xp, 9000, xp->pLocalConcentrations[1]); },
               [] {}});
  c.push_back({"isodesmic n=2 m=1", 1, SedEqCalculate2StepIsodesmic, [] {
                 IsodeFirstStepN = 2;
                 IsodeAddN = 1;
                 logIsodeKStep1 = 5.5f;
                 logIsodeKStep2 = -0.3f;
               }});
  c.push_back({"isodesmic n=3 m=2", 1, SedEqCalculate2StepIsodesmic, [] {
                 IsodeFirstStepN = 3;
                 IsodeAddN = 2;
                 logIsodeKStep1 = 11.0f;
                 logIsodeKStep2 = 10.5f;
               }});
  return c;
}

TEST_F(SedEqConservationTest, EveryProfileAveragesToItsLoadingTotal) {
  const std::vector<ScanSpec> plain = {{8000}, {14000}, {20000}};
  const std::vector<ScanSpec> stretched = {{8000, 20, 0.0f}, {14000, 20, 0.003f},
                                           {20000, 20, 0.008f}};
  const float totals[] = {1e-6f, 1.7e-6f, 0.6e-6f};
  for (const Column& col : Columns())
    for (bool stretch : {false, true})
      for (bool incompetent : {false, true})
        for (int component = 0; component < col.ncomp; ++component) {
          SCOPED_TRACE(col.name + (stretch ? " stretched" : "") +
                       (incompetent ? " incompetent" : "") + " component " +
                       std::to_string(component));
          testing_support::ResetAllState();
          sedeq_test::SetComponentMasses();
          col.setup();
          bAutoVaryConc = false;
          bSedEqMassConservation = true;
          if (incompetent) {
            IncompetentFractA = 0.2f;
            IncompetentFractB = 0.1f;
            IncompetentFractC = 0.3f;
            ihomoassocincompn = 2;
          }
          EqExperiment xp(stretch ? stretched : plain, 2);
          std::vector<sedeq_test::RadialQuadrature> quad;
          for (int s = 1; s <= 3; ++s) {
            const double shift = stretch ? stretched[s - 1].stretch : 0.0;
            quad.push_back(sedeq_test::MeanQuadrature(6.8f + shift, 7.2f + shift, 40));
            xp.SetRadii(s, quad.back().radii);
          }
          for (int j = 0; j < col.ncomp; ++j) xp->pLocalConcentrations[j + 1] = totals[j];
          xp->xExtinctionCoeffA = component == 0 ? 1.0f : 0.0f;
          xp->xExtinctionCoeffB = component == 1 ? 1.0f : 0.0f;
          xp->xExtinctionCoeffC = component == 2 ? 1.0f : 0.0f;
          col.profile(xp.get());
          for (int s = 1; s <= 3; ++s) {
            const long double mean = sedeq_test::WeightedMean(quad[s - 1], xp.Fit(s));
            EXPECT_NEAR(mean, totals[component], 1e-7 * totals[component]) << "scan " << s;
          }
        }
}

}  // namespace
