// The committed reference scans of reacting systems (reacting_reference.h) checked against facts
// that hold whatever method made them: the case's cell, speed and scans; a loading at chemical
// equilibrium of the totals; each component's amount conserved; radial dilution in the plateau
// (in closed form for the linear conformational change); no negative species; finite
// dissociation rates that show in the profiles. Also the speciation references: mass action and
// balances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "reacting_reference.h"

namespace {
using reacting_reference::Case;

Case ReadReactingCase(const std::string& name) {
  Case c = reacting_reference::Load(reacting_reference::Path(name));
  EXPECT_TRUE(c.ok()) << c.error;
  return c;
}

// Simpson's rule over the runs of equally spaced radii (each run must hold an even number of
// intervals) of f(r) r.
double AmountOverTable(const std::vector<double>& r, const std::vector<double>& f) {
  double total = 0;
  size_t i = 0;
  while (i + 1 < r.size()) {
    const double h = r[i + 1] - r[i];
    size_t j = i + 1;
    while (j + 1 < r.size() && std::fabs(r[j + 1] - r[j] - h) < 1e-7) ++j;
    EXPECT_EQ((j - i) % 2, 0u) << "run from " << r[i];
    double sum = f[i] * r[i] + f[j] * r[j];
    for (size_t k = i + 1; k < j; ++k) sum += ((k - i) % 2 ? 4 : 2) * f[k] * r[k];
    total += h / 3 * sum;
    i = j;
  }
  return total;
}

TEST(ReactingReferenceTest, EveryCaseHasCaseAsCellSpeedAndScans) {
  for (const std::string& name : reacting_reference::CaseNames()) {
    SCOPED_TRACE(name);
    const Case c = ReadReactingCase(name);
    if (!c.ok()) continue;
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.rpm, 50000);
    EXPECT_EQ(c.meniscus, 6.0);
    EXPECT_EQ(c.bottom, 7.2);
    ASSERT_EQ(c.times.size(), 40u);
    for (size_t k = 0; k < c.times.size(); ++k) EXPECT_EQ(c.times[k], 300.0 * double(k + 1));
    // Every 0.02 cm from the meniscus to the bottom is among the radii, which rise.
    EXPECT_TRUE(std::is_sorted(c.radii.begin(), c.radii.end()));
    for (int k = 0; k <= 60; ++k) {
      const double r = 6.0 + 0.02 * k;
      EXPECT_TRUE(std::any_of(c.radii.begin(), c.radii.end(), [r](double x) {
        return std::fabs(x - r) < 1e-9;
      })) << r;
    }
    const size_t ns = c.species.size();
    ASSERT_EQ(c.content.size(), ns);
    EXPECT_EQ(c.koff.size(), ns + (c.model == "bHetABCTriple" ? 1 : 0));
    for (size_t i = 0; i < ns; ++i) {
      EXPECT_GT(c.s[i], 0);
      EXPECT_GT(c.D[i], 0);
      // Kinetic, except the case the solvers take as instantaneous.
      EXPECT_LE(c.koff[i], name == "AB_1e0" ? 1.0 : 0.1);
    }
  }
}

// The uniform start holds the loading totals and obeys mass action: a complex of K with free
// parts x_c (content n_c) is prod x_c^n_c / K; the free components come first.
TEST(ReactingReferenceTest, TheLoadingIsTheChemicalEquilibriumOfTheTotals) {
  for (const std::string& name : reacting_reference::CaseNames()) {
    SCOPED_TRACE(name);
    const Case c = ReadReactingCase(name);
    if (!c.ok()) continue;
    const size_t nc = c.components.size();
    for (size_t comp = 0; comp < nc; ++comp) {
      double sum = 0;
      for (size_t i = 0; i < c.species.size(); ++i) sum += c.content[i][comp] * c.start[i];
      EXPECT_NEAR(sum, c.totals[comp], 1e-11 * c.totals[comp]) << c.components[comp];
    }
    for (size_t i = nc; i < c.species.size(); ++i) {
      double product = 1;
      for (size_t comp = 0; comp < nc; ++comp)
        product *= std::pow(c.start[comp], c.content[i][comp]);
      EXPECT_NEAR(c.start[i], product / c.K[i], 1e-11 * c.start[i]) << c.species[i];
    }
  }
}

// In the plateau no gradient acts: each component's total T obeys dT/dt = -2 w^2 sum(n s c), so
// it falls at least as fast as with the slowest and at most as fast as with the fastest of its
// species (radial dilution).
TEST(ReactingReferenceTest, ThePlateauDilutesBetweenItsSlowestAndFastestSpecies) {
  for (const std::string& name : reacting_reference::CaseNames()) {
    SCOPED_TRACE(name);
    const Case c = ReadReactingCase(name);
    if (!c.ok()) continue;
    const double w2 = std::pow(2 * M_PI * c.rpm / 60, 2) * 1e-13;
    const size_t mid = size_t(
        std::find_if(c.radii.begin(), c.radii.end(), [](double r) { return r > 6.6 - 1e-9; }) -
        c.radii.begin());
    for (size_t comp = 0; comp < c.components.size(); ++comp) {
      double slowest = 1e9, fastest = 0;
      for (size_t i = 0; i < c.species.size(); ++i)
        if (c.content[i][comp] > 0) {
          slowest = std::min(slowest, c.s[i]);
          fastest = std::max(fastest, c.s[i]);
        }
      for (size_t k = 0; k < 5; ++k) {  // to 1500 s: 6.6 cm lies well inside the plateau
        const double t = c.times[k], T = c.signal[k][comp][mid], T0 = c.totals[comp];
        EXPECT_GE(T, T0 * std::exp(-2 * w2 * fastest * t) * (1 - 1e-6)) << t;
        EXPECT_LE(T, T0 * std::exp(-2 * w2 * slowest * t) * (1 + 1e-6)) << t;
        if (slowest < fastest) {  // a mixture: strictly between
          EXPECT_GT(T, T0 * std::exp(-2 * w2 * fastest * t) * (1 + 1e-5)) << t;
          EXPECT_LT(T, T0 * std::exp(-2 * w2 * slowest * t) * (1 - 1e-5)) << t;
        }
      }
    }
  }
}

TEST(ReactingReferenceTest, SpeciesStayNonNegativeAndSignalsAreTheirContentSums) {
  for (const std::string& name : reacting_reference::CaseNames()) {
    SCOPED_TRACE(name);
    const Case c = ReadReactingCase(name);
    if (!c.ok()) continue;
    double lowest = 0, worst = 0;
    for (size_t k = 0; k < c.times.size(); ++k)
      for (size_t j = 0; j < c.radii.size(); ++j) {
        for (size_t comp = 0; comp < c.components.size(); ++comp) {
          double sum = 0;
          for (size_t i = 0; i < c.species.size(); ++i) {
            lowest = std::min(lowest, c.conc[k][i][j]);
            sum += c.content[i][comp] * c.conc[k][i][j];
          }
          worst = std::max(worst, std::fabs(sum - c.signal[k][comp][j]) / (1 + sum));
        }
      }
    EXPECT_GE(lowest, 0);
    EXPECT_LT(worst, 1e-7);
  }
}

// Nothing leaves the closed cell: each component's amount over the table (the bottom layer
// included) stays at the loading's, within the 1e-4 the script states for its quadrature.
TEST(ReactingReferenceTest, EachComponentsAmountIsConserved) {
  for (const std::string& name : reacting_reference::CaseNames()) {
    SCOPED_TRACE(name);
    const Case c = ReadReactingCase(name);
    if (!c.ok()) continue;
    for (size_t comp = 0; comp < c.components.size(); ++comp) {
      const double loaded = c.totals[comp] * 0.5 * (c.bottom * c.bottom - c.meniscus * c.meniscus);
      double worst = 0;
      for (size_t k = 0; k < c.times.size(); ++k)
        worst =
            std::max(worst, std::fabs(AmountOverTable(c.radii, c.signal[k][comp]) / loaded - 1));
      EXPECT_LT(worst, 1e-4) << c.components[comp];
    }
  }
}

// A + B <-> AB: at koff 1e-2 /s the complex follows the local equilibrium of its parts closely,
// at 1e-4 /s it lags far behind in the boundaries; the two tables differ accordingly.
TEST(ReactingReferenceTest, DissociationRateShowsInTheProfiles) {
  const Case slow = ReadReactingCase("AB_1e-4"), fast = ReadReactingCase("AB_1e-2");
  ASSERT_TRUE(slow.ok() && fast.ok());
  ASSERT_EQ(slow.radii, fast.radii);
  EXPECT_EQ(slow.koff[2], 1e-4);
  EXPECT_EQ(fast.koff[2], 1e-2);
  auto lag = [](const Case& c) {
    double worst = 0;
    for (size_t k = 0; k < c.times.size(); ++k)
      for (size_t j = 0; j < c.radii.size() && c.radii[j] <= c.bottom - 0.05 + 1e-9; ++j)
        worst = std::max(worst,
                         std::fabs(c.conc[k][2][j] - c.conc[k][0][j] * c.conc[k][1][j] / c.K[2]));
    return worst;
  };
  EXPECT_LT(lag(fast), 0.02);
  EXPECT_GT(lag(slow), 0.1);
  double apart = 0;
  for (size_t k = 0; k < slow.times.size(); ++k)
    for (size_t j = 0; j < slow.radii.size() && slow.radii[j] <= 7.15 + 1e-9; ++j)
      apart = std::max(apart, std::fabs(slow.conc[k][2][j] - fast.conc[k][2][j]));
  EXPECT_GT(apart, 0.05);
}

// The conformational change is linear: in the plateau (no gradient) A and B follow
// d(A, B)/dt = M (A, B) with radial dilution 2 w^2 s on the diagonal and the relaxation
// dB/dt = koff ((A + B) / (1 + K) - B), that is A -> B at koff / (1 + K) and B -> A at
// koff K / (1 + K); exp(M t) in closed form.
TEST(ReactingReferenceTest, ConformationalChangeInThePlateauFollowsTheLinearKinetics) {
  const Case c = ReadReactingCase("CONF");
  ASSERT_TRUE(c.ok());
  ASSERT_EQ(c.species.size(), 2u);
  const double w2 = std::pow(2 * M_PI * c.rpm / 60, 2) * 1e-13, K = c.K[1], koff = c.koff[1];
  const double forward = koff / (1 + K), back = koff * K / (1 + K);
  const double m00 = -2 * w2 * c.s[0] - forward, m01 = back, m10 = forward,
               m11 = -2 * w2 * c.s[1] - back;
  const double mu = (m00 + m11) / 2, nu = std::sqrt(mu * mu - (m00 * m11 - m01 * m10));
  const size_t mid =
      size_t(std::find_if(c.radii.begin(), c.radii.end(), [](double r) { return r > 6.6 - 1e-9; }) -
             c.radii.begin());
  EXPECT_NEAR(c.start[0] / c.start[1], K, 1e-11);
  for (size_t k = 0; k < 5; ++k) {
    const double t = c.times[k], e = std::exp(mu * t), ch = std::cosh(nu * t),
                 sh = std::sinh(nu * t) / nu;
    const double A = e * ((ch + sh * (m00 - mu)) * c.start[0] + sh * m01 * c.start[1]);
    const double B = e * (sh * m10 * c.start[0] + (ch + sh * (m11 - mu)) * c.start[1]);
    EXPECT_NEAR(c.conc[k][0][mid], A, 1e-7 * A) << t;
    EXPECT_NEAR(c.conc[k][1][mid], B, 1e-7 * B) << t;
  }
}

// A missing file, a number the checked parser refuses, a truncated scan, a scan before the
// header and a radius outside the list are errors, never tables.
TEST(ReactingReferenceTest, BrokenFilesAreReportedNotRead) {
  EXPECT_FALSE(reacting_reference::Load(testing_support::FixturePath("kinetics/none.txt")).ok());
  const std::string head =
      "case X\nmodel bHetABC\nrpm 50000\nmeniscus 6.0\nbottom 7.2\ncomponents A\n"
      "totals 1.0\nspecies A 4.0 7e-07 0.0 0.0 1\nstart 1.0\ntimes 300\nradii 2 6.0 7.2\n";
  const testing_support::TempDir dir;
  EXPECT_TRUE(reacting_reference::Load(dir.Write("good.txt", head + "scan 1 6.0 1 1\n"
                                                                    "scan 1 7.2 2 2\n"))
                  .ok());
  const struct {
    const char* what;
    std::string text;
  } broken[] = {
      {"hex number", head + "scan 1 6.0 0x1 1\nscan 1 7.2 2 2\n"},
      {"nan", head + "scan 1 6.0 nan 1\nscan 1 7.2 2 2\n"},
      {"missing radius", head + "scan 1 6.0 1 1\n"},
      {"short line", head + "scan 1 6.0 1\nscan 1 7.2 2 2\n"},
      {"scan number beyond the times", head + "scan 2 6.0 1 1\nscan 1 7.2 2 2\n"},
      {"radius not listed", head + "scan 1 6.5 1 1\nscan 1 7.2 2 2\n"},
      {"scan before the header", "scan 1 6.0 1 1\n" + head},
      {"no scans", head},
  };
  for (const auto& b : broken)
    EXPECT_FALSE(reacting_reference::Load(dir.Write("broken.txt", b.text)).ok()) << b.what;
}

// Each solver's species as complexes of the free components: totals and (content, beta) from
// its inputs (overall constants, stepwise in ABB and ABTrimer).
struct SpeciationScheme {
  std::vector<double> totals;
  std::vector<std::pair<std::vector<int>, double>> complexes;
};

bool SpeciationSchemeOf(const reacting_reference::Speciation& row, SpeciationScheme* out) {
  const std::vector<double>& x = row.in;
  const std::string& n = row.solver;
  const size_t want = n == "ABC" || n == "AAn" || n == "A124"         ? 3
                      : n == "ABB"                                    ? 4
                      : n == "ABTrimer" || n == "AB1B2" || n == "Amn" ? 5
                      : n == "AABC2Site" || n == "TernABC"            ? 6
                      : n == "TernABBC"                               ? 10
                      : n == "TernABBCC"                              ? 12
                                                                      : 0;
  if (want == 0 || x.size() != want) return false;
  using C = std::vector<int>;
  if (n == "ABC") *out = {{x[0], x[1]}, {{C{1, 1}, x[2]}}};
  if (n == "ABB") *out = {{x[0], x[1]}, {{C{1, 1}, x[2]}, {C{1, 2}, x[2] * x[3]}}};
  if (n == "ABTrimer")
    *out = {{x[0], x[1]}, {{C{1, 1}, x[2]}, {C{1, 2}, x[2] * x[3]}, {C{1, 3}, x[2] * x[3] * x[4]}}};
  if (n == "AB1B2") *out = {{x[0], x[1]}, {{C{1, 1}, x[2]}, {C{1, 1}, x[3]}, {C{1, 2}, x[4]}}};
  if (n == "AABC2Site")
    *out = {{x[0], x[1]}, {{C{2, 0}, x[2]}, {C{1, 1}, x[3]}, {C{2, 1}, x[4]}, {C{2, 2}, x[5]}}};
  if (n == "AAn") *out = {{x[0]}, {{C{int(x[2])}, x[1]}}};
  if (n == "Amn") *out = {{x[0]}, {{C{int(x[3])}, x[1]}, {C{int(x[4])}, x[2]}}};
  if (n == "A124") *out = {{x[0]}, {{C{2}, x[1]}, {C{4}, x[2]}}};
  if (n == "TernABC")
    *out = {{x[0], x[1], x[2]}, {{C{1, 1, 0}, x[3]}, {C{1, 0, 1}, x[4]}, {C{1, 1, 1}, x[5]}}};
  if (n == "TernABBC")
    *out = {{x[0], x[1], x[2]},
            {{C{1, 1, 0}, x[3]},
             {C{1, 1, 0}, x[4]},
             {C{1, 2, 0}, x[5]},
             {C{1, 0, 1}, x[6]},
             {C{1, 1, 1}, x[7]},
             {C{1, 1, 1}, x[8]},
             {C{1, 2, 1}, x[9]}}};
  if (n == "TernABBCC")
    *out = {{x[0], x[1], x[2]},
            {{C{1, 1, 0}, x[3]},
             {C{1, 1, 0}, x[4]},
             {C{1, 2, 0}, x[5]},
             {C{0, 1, 1}, x[6]},
             {C{1, 1, 1}, x[7]},
             {C{1, 1, 1}, x[8]},
             {C{1, 2, 1}, x[9]},
             {C{1, 2, 1}, x[10]},
             {C{1, 2, 2}, x[11]}}};
  return true;
}

// Every line obeys mass action and its balances to the digits written, and every solver of the
// family has lines.
TEST(ReactingReferenceTest, SpeciationReferencesSatisfyMassActionAndTheirBalances) {
  std::string error;
  const auto rows = reacting_reference::LoadSpeciations(&error);
  ASSERT_FALSE(rows.empty()) << error;
  std::vector<std::string> seen;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.solver + " line of inputs " + std::to_string(row.in[0]));
    SpeciationScheme sch;
    ASSERT_TRUE(SpeciationSchemeOf(row, &sch));
    const size_t nc = sch.totals.size();
    ASSERT_EQ(row.out.size(), nc + sch.complexes.size());
    std::vector<double> sum(row.out.begin(), row.out.begin() + long(nc));
    for (size_t i = 0; i < sch.complexes.size(); ++i) {
      const auto& [content, beta] = sch.complexes[i];
      double product = beta;
      for (size_t c = 0; c < nc; ++c) product *= std::pow(row.out[c], content[c]);
      EXPECT_NEAR(row.out[nc + i], product, 1e-13 * std::max(product, 1e-300)) << i;
      for (size_t c = 0; c < nc; ++c) sum[c] += content[c] * row.out[nc + i];
    }
    for (size_t c = 0; c < nc; ++c) {
      EXPECT_GE(row.out[c], 0);
      EXPECT_NEAR(sum[c], sch.totals[c], 1e-13 * sch.totals[c]) << c;
    }
    if (std::find(seen.begin(), seen.end(), row.solver) == seen.end()) seen.push_back(row.solver);
  }
  for (const char* name : {"ABC", "ABB", "ABTrimer", "AB1B2", "AABC2Site", "AAn", "Amn", "A124",
                           "TernABC", "TernABBC", "TernABBCC"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
  // A + B <-> AB at totals 1 and 2 with K 3: 3 A^2 + 4 A - 1 = 0.
  const auto abc = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
    return r.solver == "ABC" && r.in == std::vector<double>{1, 2, 3};
  });
  ASSERT_NE(abc, rows.end());
  EXPECT_NEAR(abc->out[0], (std::sqrt(28.0) - 4) / 6, 1e-16);
  EXPECT_NEAR(abc->out[0], 0.215250437, 5e-10);
  EXPECT_NEAR(abc->out[1], 1.215250437, 5e-10);
}

}  // namespace
