// Every equilibrium-profile member against the long-double reference solver: the species at the
// reference radius (from the loading totals over a double-sector cell, or by mass action from the
// scan's free concentrations), each with its own exponential, summed as Σ ε·L·f·c. Constants 1e4
// to 1e8 per step, totals 1e-7 to 1e-5 M, three speeds. Also the slots each member writes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "model/state.h"
#include "sedeq_experiment.h"
#include "sedeq_members.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

using sedeq_test::EqExperiment;
using sedeq_test::Member;
using sedeq_test::MemberSpecies;
using sedeq_test::SectorFactor;
using sedeq_test::Sigma;

constexpr float kRpm[] = {8000, 14000, 20000};
constexpr float kExtinction[] = {41000, 23000, 17000};
constexpr float kPath = 1.2f, kFactor = 0.9f;
constexpr float kTotalShare[] = {1.0f, 1.7f, 0.6f};  // totals of A, B, C per unit total
constexpr float kFreeShare[] = {0.5f, 0.8f, 0.3f};   // free A, B, C per unit total (slots given)

class SedEqReferenceTest : public testing_support::VelcaroTest {};

struct Expected {
  std::vector<long double> conc;  // per species of the member, at the reference radius
  std::vector<long double> Mb;
  std::vector<long double> ext;
};

Expected Species(const Member& m, CExperiment* xp, bool conserve, const std::vector<float>& slots,
                 long double sigma) {
  const long double buoyancy = 1.0L - (long double)xp->VBAR * xp->fBufferDensity;
  const long double Mcomp[3] = {buoyancy * AssocMassA, buoyancy * AssocMassB,
                                buoyancy * AssocMassC};
  const long double r0 = 7.2f, men = 6.8f, bot = 7.2f;
  Expected e;
  for (const MemberSpecies& s : m.species) {
    long double M = 0, ext = 0;
    for (int j = 0; j < 3; ++j) {
      M += s.nu[j] * Mcomp[j];
      ext += s.nu[j] * (long double)kExtinction[j];
    }
    e.Mb.push_back(M);
    e.ext.push_back(ext);
  }
  if (!conserve) {
    std::array<long double, 3> free{};
    for (int j = 0; j < m.ncomp; ++j) free[j] = slots[j];
    for (const MemberSpecies& s : m.species) {
      long double c = std::pow(10.0L, s.logK());
      for (int j = 0; j < 3; ++j) c *= std::pow(free[j], s.nu[j]);
      e.conc.push_back(c);
    }
    return e;
  }
  std::array<long double, 3> totals{}, factors{1, 1, 1};
  for (int j = 0; j < m.ncomp; ++j) {
    totals[j] = xp->pLocalConcentrations[j + 1];
    factors[j] = SectorFactor(Mcomp[j], sigma, r0, men, bot);
  }
  std::vector<reference::Complex> complexes;
  for (size_t i = m.ncomp; i < m.species.size(); ++i)
    complexes.push_back({m.species[i].nu, std::pow(10.0L, m.species[i].logK()),
                         SectorFactor(e.Mb[i], sigma, r0, men, bot)});
  const reference::Solution ref = reference::Solve(totals, factors, complexes);
  EXPECT_TRUE(ref.converged);
  for (int j = 0; j < m.ncomp; ++j) e.conc.push_back(ref.free[j]);
  for (long double c : ref.complexes) e.conc.push_back(c);
  return e;
}

void CheckMember(const Member& m, double Lg, double T, bool conserve) {
  testing_support::ResetAllState();
  sedeq_test::SetComponentMasses();
  m.setup(Lg);
  bAutoVaryConc = false;
  bSedEqMassConservation = conserve;
  EqExperiment xp({{kRpm[0]}, {kRpm[1]}, {kRpm[2]}}, 12);
  xp->xExtinctionCoeffA = kExtinction[0];
  xp->xExtinctionCoeffB = kExtinction[1];
  xp->xExtinctionCoeffC = kExtinction[2];
  xp->Pathlength = kPath;
  xp->xConcentrationFactor = kFactor;
  for (int j = 0; j < m.ncomp; ++j) {
    xp->pLocalConcentrations[j + 1] = static_cast<float>(T * kTotalShare[j]);
    if (!conserve)
      for (int s = 1; s <= 3; ++s)
        xp->ppMultiLocalConcentrations[s][j + 1] = static_cast<float>(T * kFreeShare[j]) * s;
  }
  std::vector<std::vector<float>> before;
  for (int s = 1; s <= 3; ++s)
    before.emplace_back(xp->ppMultiLocalConcentrations[s] + 1, xp->ppMultiLocalConcentrations[s] + 9);

  m.profile(xp.get());

  const auto& slots = conserve ? m.slotsOn : m.slotsOff;
  for (int s = 1; s <= 3; ++s) {
    const long double sigma = Sigma(kRpm[s - 1], 20);
    // The species from the slots as they were given (mass action) or from the totals.
    const Expected e = Species(m, xp.get(), conserve, before[s - 1], sigma);
    const std::vector<float> r = xp.Radii(s), fit = xp.Fit(s);
    for (size_t i = 0; i < r.size(); ++i) {
      long double want = 0;
      for (size_t k = 0; k < e.conc.size(); ++k)
        want += e.ext[k] * kPath * kFactor * e.conc[k] *
                std::exp(e.Mb[k] * sigma * ((long double)r[i] * r[i] - (long double)7.2f * 7.2f));
      EXPECT_NEAR(fit[i], want, 1e-6 * want) << m.name << " scan " << s << " radius " << r[i];
    }
    // Written slots hold their species; the others keep what they held.
    std::set<int> written;
    for (const auto& [slot, name] : slots) {
      written.insert(slot);
      size_t k = 0;
      while (m.species[k].name != name) ++k;
      const long double want = e.conc[k];
      EXPECT_NEAR(xp->ppMultiLocalConcentrations[s][slot], want, 1e-6 * want + 1e-30)
          << m.name << " slot " << slot;
    }
    for (int slot = 1; slot <= 8; ++slot) {
      if (written.count(slot)) continue;
      EXPECT_EQ(xp->ppMultiLocalConcentrations[s][slot], before[s - 1][slot - 1])
          << m.name << " slot " << slot;
    }
  }
}

TEST_F(SedEqReferenceTest, EveryMemberWithMassConservation) {
  for (const Member& m : sedeq_test::Members())
    for (double Lg : {4.0, 6.0, 8.0})
      for (double T : {1e-7, 1e-6, 1e-5}) {
        SCOPED_TRACE(m.name + " log K " + std::to_string(Lg) + " total " + std::to_string(T));
        CheckMember(m, Lg, T, true);
      }
}

TEST_F(SedEqReferenceTest, EveryMemberFromTheScansFreeConcentrations) {
  for (const Member& m : sedeq_test::Members())
    for (double Lg : {4.0, 6.0, 8.0})
      for (double T : {1e-7, 1e-6, 1e-5}) {
        SCOPED_TRACE(m.name + " log K " + std::to_string(Lg) + " total " + std::to_string(T));
        CheckMember(m, Lg, T, false);
      }
}

}  // namespace
