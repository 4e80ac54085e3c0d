// Every mass-conservation solver against the independent reference solver, over one table of
// constants (stepwise 1e3 to 9e9 M^-1) and totals (1e-9 to 1e-4 M), in plain mass action and
// averaged over a double-sector cell: the balances close, every complex obeys mass action, no
// concentration is negative, and the species equal the reference's.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "massaction/speciation.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

using Totals = std::array<double, 3>;
using Steps = std::array<double, 4>;  // stepwise constants (M^-1)

// A complex: copies of A, B, C and its overall constant.
struct ComplexSpecies {
  // Copies act three ways below: as exponents in the mass-action product, as weights in the
  // balances and as multiples of the component masses. A component that takes no part has 0, which
  // drops out of all three, since x to the power 0 is 1.
  std::array<int, 3> nu;
  // Overall, not stepwise: formation of the complex from free components, in M^-(n-1) for n
  // molecules in total. Mass action then reads c = K * A^nu[0] * B^nu[1] * C^nu[2].
  double K;
};

// The cell: buoyant masses of A, B, C (g/mol) and the double-sector geometry (cm).
struct Cell {
  // The only member without a default, so it must be assigned before Factor or a solver reads the
  // cell; the test sets it from its parameter.
  CENTERPIECETYPE cp;
  // The reference radius lies between meniscus and bottom, so for a positive mass the exponent
  // sigma * M * (r^2 - r0^2) is negative at the meniscus and positive at the bottom.
  double sigma = 8.998345e-5, Ma = 2700, Mb = 1500, Mc = 800, r0 = 7.0, men = 6.8, bot = 7.2;
  // Masses add up, so {2, 1, 0} weighs 2 * 2700 + 1500 = 6900. The reference's factors rest on
  // this sum, and masses handed to a solver must agree with it or the cell-averaged balances would
  // not close.
  double Mass(const std::array<int, 3>& nu) const { return nu[0] * Ma + nu[1] * Mb + nu[2] * Mc; }
};

// What a solver returned: free A, B, C (as many as the model has), then its complexes in the
// model's order.
struct SolverRun {
  // Starts as false, so a run counts as successful only when a solver's return value has been
  // stored here.
  bool ok = false;
  // The test reads this purely by position: entry j < ncomp is free component j, and entry ncomp +
  // s is complex s of the species list. A wrapper whose solver uses another order has to
  // rearrange.
  std::vector<double> conc;
};

// One row of the solver table. The species function turns the stepwise constants into complexes
// with overall constants; that one list goes to the wrapper, the reference and the checks, so its
// order ties all three together.
struct Model {
  std::string name;
  int ncomp;
  std::function<std::vector<ComplexSpecies>(const Steps&)> species;
  // Receives the constants in both forms because the solvers differ: some wrappers pass the
  // stepwise k, others the overall s[i].K. Passing the wrong form would still compile and would
  // solve a different equilibrium.
  std::function<SolverRun(MassActionContext&, const Cell&, const Totals&, const Steps&,
                    const std::vector<ComplexSpecies>&)>
      run;
};

// Cell-average factor by the closed form, written here independently of the engine.
long double Factor(const Cell& cell, double M) {
  // With a factor of 1 for every species the weighted balances turn into plain sums of
  // concentrations.
  if (cell.cp == NOCENTERPIECE) return 1;
  // The exponent at the meniscus, relative to r0. The cast comes first so that the products with
  // mass and sigma are carried in long double.
  const long double u1 = (long double)M * cell.sigma * (cell.men * cell.men - cell.r0 * cell.r0);
  const long double u2 = (long double)M * cell.sigma * (cell.bot * cell.bot - cell.r0 * cell.r0);
  // Equal exponents, as for a mass of 0, would make the quotient below 0/0. Its limit is exp(u1),
  // which is 1 for zero mass.
  if (u1 == u2) return std::exp(u1);
  // The mean of exp(u) between the two exponents; u is linear in r^2, so this is the average over
  // a sector-shaped volume. For A, u1 is about -0.671 and u2 about 0.690, giving (1.994 - 0.511) /
  // 1.361, or about 1.089.
  return (std::exp(u2) - std::exp(u1)) / (u2 - u1);
}

// Builds the table, grouped by number of components. Each wrapper hands its solver pointers to
// local variables, which live until the call returns, and copies the results into a SolverRun. A
// new row needs its species list, the solver's arguments and the returned vector in matching
// order.
std::vector<Model> Models() {
  std::vector<Model> m;
  using V = std::vector<double>;
  // Self-association.
  m.push_back({"AAn n=2", 1, [](const Steps& k) { return std::vector<ComplexSpecies>{{{2, 0, 0}, k[0]}}; },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 // The n outputs are accepted because the call takes them, but they are not passed
                 // on: the test weighs its balances with its own Factor, so the check does not
                 // lean on the solver's factors.
                 double a, a2, n1, n2;
                 bool ok = MassConservationAAn(ctx,
                                               {.centerpiece = c.cp, .ctota = T[0], .Ka = s[0].K,
                                                .eqsigma = c.sigma, .buoyMa = c.Ma,
                                                .stoichiometrie = 2, .refradius = c.r0,
                                                .meniscus = c.men, .bottom = c.bot},
                                               {.ca = &a, .ccomplex = &a2, .na = &n1,
                                                .ncomplex = &n2});
                 return SolverRun{ok, V{a, a2}};
               }});
  // Two steps are folded into one constant, and no dimer is listed as a species. At scale 1e6 the
  // trimer's constant is 1e6 * 2e6 = 2e12 M^-2.
  m.push_back({"AAn n=3", 1,
               [](const Steps& k) { return std::vector<ComplexSpecies>{{{3, 0, 0}, k[0] * k[1]}}; },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double a, a3, n1, n3;
                 // Ka takes the overall constant here, and the stoichiometry of 3 has to match the
                 // {3, 0, 0} of the species list, which sets the exponent and weight in the
                 // checks.
                 bool ok = MassConservationAAn(ctx,
                                               {.centerpiece = c.cp, .ctota = T[0], .Ka = s[0].K,
                                                .eqsigma = c.sigma, .buoyMa = c.Ma,
                                                .stoichiometrie = 3, .refradius = c.r0,
                                                .meniscus = c.men, .bottom = c.bot},
                                               {.ca = &a, .ccomplex = &a3, .na = &n1,
                                                .ncomplex = &n3});
                 return SolverRun{ok, V{a, a3}};
               }});
  m.push_back({"A124", 1,
               [](const Steps& k) {
                 // The tetramer's constant is the product of three steps, measured from four
                 // monomers rather than from two dimers: at scale 1e6 it is 1e6 * 2e6 * 1.5e6 =
                 // 3e18 M^-3.
                 return std::vector<ComplexSpecies>{{{2, 0, 0}, k[0]}, {{4, 0, 0}, k[0] * k[1] * k[2]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double c1, c2, c4, n1, n2, n4;
                 // The arguments are positional. The masses 2 * Ma and 4 * Ma repeat what
                 // Cell::Mass gives for the two complexes, and must stay equal to it.
                 bool ok = MassConservationA124(ctx,
                                                {c.cp, T[0], s[0].K, s[1].K, c.sigma, c.Ma,
                                                 2 * c.Ma, 4 * c.Ma, 0, c.r0, c.men, c.bot},
                                                {&c1, &c2, &c4, &n1, &n2, &n4});
                 return SolverRun{ok, V{c1, c2, c4}};
               }});
  m.push_back({"Amn m=3 n=5", 1,
               [](const Steps& k) {
                 // Four steps multiply up to 9 * scale^4 for the pentamer. At scale 3e9 that is
                 // about 7.3e38, the largest constant in the table and beyond the range of a
                 // float, so the constants have to stay double.
                 return std::vector<ComplexSpecies>{{{3, 0, 0}, k[0] * k[1]},
                                          {{5, 0, 0}, k[0] * k[1] * k[2] * k[3]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double c1, cm, cn, n1, nm, nn;
                 // The sizes 3 and 5 must follow the order of their constants, trimer first; they
                 // also fix the two masses, 3 * Ma and 5 * Ma.
                 bool ok = MassConservationAmn(ctx,
                                               {c.cp, T[0], s[0].K, s[1].K, 3, 5, c.sigma, c.Ma,
                                                3 * c.Ma, 5 * c.Ma, 0, c.r0, c.men, c.bot},
                                               {&c1, &cm, &cn, &n1, &nm, &nn});
                 return SolverRun{ok, V{c1, cm, cn}};
               }});
  // Two components.
  m.push_back({"ABC", 2, [](const Steps& k) { return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]}}; },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps& k,
                  const std::vector<ComplexSpecies>&) {
                 double a, b, ab, na, nb, nab;
                 // With a single step the stepwise and the overall constant are the same number,
                 // so k[0] can go in directly.
                 bool ok = MassConservationABC(ctx,
                                               {.centerpiece = c.cp, .ctota = T[0], .ctotb = T[1],
                                                .Ka = k[0], .eqsigma = c.sigma, .buoyMa = c.Ma,
                                                .buoyMb = c.Mb, .refradius = c.r0,
                                                .meniscus = c.men, .bottom = c.bot},
                                               {.ca = &a, .cb = &b, .cab = &ab, .na = &na,
                                                .nb = &nb, .nc = &nab});
                 return SolverRun{ok, V{a, b, ab}};
               }});
  m.push_back({"ABB", 2,
               [](const Steps& k) {
                 // The second constant is overall: at scale 1e6, ABB has 1e6 * 2e6 = 2e12 M^-2.
                 return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]}, {{1, 2, 0}, k[0] * k[1]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps& k,
                  const std::vector<ComplexSpecies>&) {
                 double a, b, ab, abb, na, nb, nab, nabb;
                 // This solver is given the stepwise k[0] and k[1], while the species list holds
                 // their product. The mass-action check on ABB therefore also covers how the
                 // solver combines the two.
                 bool ok = MassConservationABB(ctx,
                                               {.centerpiece = c.cp, .ctota = T[0], .ctotb = T[1],
                                                .Ka = k[0], .Ka2 = k[1], .eqsigma = c.sigma,
                                                .buoyMa = c.Ma, .buoyMb = c.Mb, .refradius = c.r0,
                                                .meniscus = c.men, .bottom = c.bot},
                                               {.ca = &a, .cb = &b, .cab = &ab, .cabb = &abb,
                                                .na = &na, .nb = &nb, .nc = &nab, .nabb = &nabb});
                 return SolverRun{ok, V{a, b, ab, abb}};
               }});
  m.push_back({"ABTrimer", 2,
               [](const Steps& k) {
                 // Each further B multiplies in one more step, so the third complex has k[0] *
                 // k[1] * k[2], or 3e18 M^-3 at scale 1e6.
                 return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]},
                                          {{1, 2, 0}, k[0] * k[1]},
                                          {{1, 3, 0}, k[0] * k[1] * k[2]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps& k,
                  const std::vector<ComplexSpecies>&) {
                 double a, b, ab, abb, abbb, n[5];
                 // Takes the three stepwise constants, not the products in the species list.
                 bool ok = MassConservationABTrimer(
                     ctx,
                     {c.cp, T[0], T[1], k[0], k[1], k[2], c.sigma, c.Ma, c.Mb, c.r0, c.men, c.bot},
                     {&a, &b, &ab, &abb, &abbb, &n[0], &n[1], &n[2], &n[3], &n[4]});
                 return SolverRun{ok, V{a, b, ab, abb, abbb}};
               }});
  m.push_back({"AB1B2", 2,
               [](const Steps& k) {
                 // Two complexes share the composition {1, 1, 0} but have different constants, so
                 // they stay separate entries and each counts in both balances. The plain product
                 // for {1, 2, 0} means that binding at one site leaves the other's constant
                 // unchanged.
                 return std::vector<ComplexSpecies>{
                     {{1, 1, 0}, k[0]}, {{1, 1, 0}, k[1]}, {{1, 2, 0}, k[0] * k[1]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double a, b, ab, ba, bab, n[5];
                 // Unlike the two solvers before it, this one takes overall constants, the third
                 // being the complete product for the doubly bound complex.
                 bool ok = MassConservationAB1B2(
                     ctx,
                     {c.cp, T[0], T[1], s[0].K, s[1].K, s[2].K, c.sigma, c.Ma, c.Mb, c.r0, c.men,
                      c.bot},
                     {&a, &b, &ab, &ba, &bab, &n[0], &n[1], &n[2], &n[3], &n[4]});
                 return SolverRun{ok, V{a, b, ab, ba, bab}};
               }});
  m.push_back({"ABBIndep", 2,
               [](const Steps& k) {
                 // Here the doubly bound complex has half the product: at scale 1e6 it is 1e12
                 // instead of 2e12 M^-2, so the second B binds half as tightly as it would alone.
                 return std::vector<ComplexSpecies>{
                     {{1, 1, 0}, k[0]}, {{1, 1, 0}, k[1]}, {{1, 2, 0}, 0.5 * k[0] * k[1]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double a, b, ab, ba, bab, n[5];
                 // The factor of one half reaches the solver inside s[2].K, so changing it in the
                 // species list changes both the solver's input and the reference.
                 bool ok = MassConservationABBIndep(
                     ctx,
                     {c.cp, T[0], T[1], s[0].K, s[1].K, s[2].K, c.sigma, c.Ma, c.Mb, c.r0, c.men,
                      c.bot},
                     {&a, &b, &ab, &ba, &bab, &n[0], &n[1], &n[2], &n[3], &n[4]});
                 return SolverRun{ok, V{a, b, ab, ba, bab}};
               }});
  m.push_back({"AABC2Site", 2,
               [](const Steps& k) {
                 // The larger complexes are built on the A dimer: AAB is k[0] * k[2], and AABB
                 // adds k[3]. The step k[1] appears in AB alone, so AB can be varied without
                 // touching the others.
                 return std::vector<ComplexSpecies>{{{2, 0, 0}, k[0]},
                                          {{1, 1, 0}, k[1]},
                                          {{2, 1, 0}, k[0] * k[2]},
                                          {{2, 2, 0}, k[0] * k[2] * k[3]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[6], n[6];  // A, AA, B, AB, AAB, AABB
                 // The constants follow the species list, whereas the concentrations and masses
                 // follow the solver's own order, in which AA comes before B.
                 const double K[4] = {s[0].K, s[1].K, s[2].K, s[3].K};
                 // Six masses in the solver's order, matching x entry by entry; the order of the
                 // species list would give B the mass of a complex.
                 const double M[6] = {c.Ma,              c.Mass({2, 0, 0}), c.Mb,
                                      c.Mass({1, 1, 0}), c.Mass({2, 1, 0}), c.Mass({2, 2, 0})};
                 bool ok = MassConservationAABC2Site(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 // Moves free B, x[2], ahead of AA, x[1]. Without the swap the test would take the
                 // dimer for free B and every later check would fail to match.
                 return SolverRun{ok, V{x[0], x[2], x[1], x[3], x[4], x[5]}};
               }});
  m.push_back({"AABBCC2Site", 2,
               [](const Steps& k) {
                 // AABB is formed from the two homodimers: k[0] and k[1] make them and k[2] joins
                 // them, 3e18 M^-3 at scale 1e6. The same k[3] adds B to AA and A to BB.
                 return std::vector<ComplexSpecies>{{{2, 0, 0}, k[0]},        {{0, 2, 0}, k[1]},
                                          {{1, 1, 0}, k[2]},        {{2, 1, 0}, k[0] * k[3]},
                                          {{1, 2, 0}, k[1] * k[3]}, {{2, 2, 0}, k[0] * k[1] * k[2]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[8], n[8];  // A, AA, B, BB, AB, AAB, BBA, AABB
                 const double K[6] = {s[0].K, s[1].K, s[2].K, s[3].K, s[4].K, s[5].K};
                 // AAB and BBA differ in mass, 6900 against 5700, so exchanging them would go
                 // unnoticed in plain mass action but not in the cell average.
                 const double M[8] = {c.Ma,              c.Mass({2, 0, 0}), c.Mb,
                                      c.Mass({0, 2, 0}), c.Mass({1, 1, 0}), c.Mass({2, 1, 0}),
                                      c.Mass({1, 2, 0}), c.Mass({2, 2, 0})};
                 bool ok = MassConservationAABBCC2Site(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 // Only AA and B trade places; from BB onwards the solver's order already agrees
                 // with the species list.
                 return SolverRun{ok, V{x[0], x[2], x[1], x[3], x[4], x[5], x[6], x[7]}};
               }});
  m.push_back({"AABBCCHomoHetero", 2,
               [](const Steps& k) {
                 // No complex of three molecules exists in this model. AABB is reached from the
                 // two homodimers through k[3], while AB has its own constant k[2].
                 return std::vector<ComplexSpecies>{{{2, 0, 0}, k[0]},
                                          {{0, 2, 0}, k[1]},
                                          {{1, 1, 0}, k[2]},
                                          {{2, 2, 0}, k[0] * k[1] * k[3]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[6], n[6];  // A, AA, B, BB, AB, AABB
                 const double K[4] = {s[0].K, s[1].K, s[2].K, s[3].K};
                 const double M[6] = {c.Ma,              c.Mass({2, 0, 0}), c.Mb,
                                      c.Mass({0, 2, 0}), c.Mass({1, 1, 0}), c.Mass({2, 2, 0})};
                 bool ok = MassConservationAABBCCHomoHetero(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 return SolverRun{ok, V{x[0], x[2], x[1], x[3], x[4], x[5]}};
               }});
  // Three components.
  m.push_back({"TernABC", 3,
               [](const Steps& k) {
                 // The factor of 2 couples the partners: B binds AC with 2 * k[0], twice as
                 // tightly as it binds free A, and C binds AB with 2 * k[1]. At scale 1e6 the
                 // triple constant is 4e12 M^-2.
                 return std::vector<ComplexSpecies>{
                     {{1, 1, 0}, k[0]}, {{1, 0, 1}, k[1]}, {{1, 1, 1}, 2 * k[0] * k[1]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[6], n[6];
                 const double K[3] = {s[0].K, s[1].K, s[2].K};
                 const double M[6] = {c.Ma, c.Mb, c.Mc, c.Mass({1, 1, 0}), c.Mass({1, 0, 1}),
                                      c.Mass({1, 1, 1})};
                 bool ok = MassConservationTernABC(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 // The solver already returns A, B, C and then the complexes in list order, so the
                 // array is copied whole.
                 return SolverRun{ok, V(x, x + 6)};
               }});
  m.push_back({"TernABCcomp", 3,
               [](const Steps& k) {
                 // Without a complex holding both B and C, the two partners compete for A and are
                 // linked only through its free concentration.
                 return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]}, {{1, 0, 1}, k[1]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[5], n[5];
                 const double K[2] = {s[0].K, s[1].K};
                 const double M[5] = {c.Ma, c.Mb, c.Mc, c.Mass({1, 1, 0}), c.Mass({1, 0, 1})};
                 bool ok = MassConservationTernABCcomp(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 return SolverRun{ok, V(x, x + 5)};
               }});
  m.push_back({"TernABC2Sitecomp2", 3,
               [](const Steps& k) {
                 // The products show which steps exclude each other: k[0] never occurs together
                 // with k[2], nor k[1] with k[3], so B and C compete at each of two sites. The
                 // mixed complexes pair B at one site with C at the other, k[1] * k[2] and k[0] *
                 // k[3].
                 return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]},        {{1, 1, 0}, k[1]},
                                          {{1, 2, 0}, k[0] * k[1]}, {{1, 0, 1}, k[2]},
                                          {{1, 0, 1}, k[3]},        {{1, 0, 2}, k[2] * k[3]},
                                          {{1, 1, 1}, k[1] * k[2]}, {{1, 1, 1}, k[0] * k[3]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[11], n[11];
                 const double K[8] = {s[0].K, s[1].K, s[2].K, s[3].K,
                                      s[4].K, s[5].K, s[6].K, s[7].K};
                 // Just the three component masses go in here, although there are eight complexes;
                 // the cell-averaged run agrees with the reference only if the complexes weigh the
                 // sum of their parts.
                 const double M[3] = {c.Ma, c.Mb, c.Mc};
                 bool ok = MassConservationTernABC2Sitecomp2(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 return SolverRun{ok, V(x, x + 11)};
               }});
  m.push_back({"TernABC2Sitecomp", 3,
               [](const Steps& k) {
                 // B is the shared partner: A and C each bind up to two B, and no complex contains
                 // both A and C. Each pair of 1:1 forms stays split into two entries with separate
                 // constants.
                 return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]}, {{1, 1, 0}, k[1]},
                                          {{1, 2, 0}, k[0] * k[1]}, {{0, 1, 1}, k[2]},
                                          {{0, 1, 1}, k[3]}, {{0, 2, 1}, k[2] * k[3]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[9], n[9];
                 const double K[6] = {s[0].K, s[1].K, s[2].K, s[3].K, s[4].K, s[5].K};
                 const double M[3] = {c.Ma, c.Mb, c.Mc};
                 bool ok = MassConservationTernABC2Sitecomp(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 return SolverRun{ok, V(x, x + 9)};
               }});
  m.push_back({"TernABC2SitecompMACRO", 3,
               [](const Steps& k) {
                 // One entry per composition, so k[0] and k[2] cover the whole 1:1 population of
                 // AB and BC, and the next step multiplies on top.
                 return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]},
                                          {{1, 2, 0}, k[0] * k[1]},
                                          {{0, 1, 1}, k[2]},
                                          {{0, 2, 1}, k[2] * k[3]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps& k,
                  const std::vector<ComplexSpecies>&) {
                 double x[7], n[7];
                 const double M[3] = {c.Ma, c.Mb, c.Mc};
                 // Passes the stepwise constants straight from k, so the solver has to form k[0] *
                 // k[1] and k[2] * k[3] itself to match the species list.
                 bool ok = MassConservationTernABC2SitecompMACRO(
                     ctx, {c.cp, T.data(), k.data(), c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 return SolverRun{ok, V(x, x + 7)};
               }});
  m.push_back({"TernABBC", 3,
               [](const Steps& k) {
                 // C binds A independently of B: each complex with C has the constant of its
                 // counterpart without C times k[2]. At scale 1e6, AB at 1e6 gives ABC at 1e6 *
                 // 1.5e6 = 1.5e12.
                 return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]},        {{1, 1, 0}, k[1]},
                                          {{1, 2, 0}, k[0] * k[1]}, {{1, 0, 1}, k[2]},
                                          {{1, 1, 1}, k[0] * k[2]}, {{1, 1, 1}, k[1] * k[2]},
                                          {{1, 2, 1}, k[0] * k[1] * k[2]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[10], n[10];
                 const double mab = c.Mass({1, 1, 0}), mbab = c.Mass({1, 2, 0});
                 const double mac = c.Mass({1, 0, 1}), mabc = c.Mass({1, 1, 1});
                 const double K[7] = {s[0].K, s[1].K, s[2].K, s[3].K, s[4].K, s[5].K, s[6].K};
                 // The three components come first, then the complexes in list order. Equal masses
                 // appear twice because the two AB forms and the two ABC forms differ only in
                 // their constants.
                 const double M[10] = {c.Ma, c.Mb, c.Mc, mab,  mab,
                                       mbab, mac,  mabc, mabc, c.Mass({1, 2, 1})};
                 bool ok = MassConservationTernABBC(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 return SolverRun{ok, V(x, x + 10)};
               }});
  m.push_back({"TernABBCC", 3,
               [](const Steps& k) {
                 // C binds to B here, not to A, so a complex with two B can hold two C. The halves
                 // lower only the last two entries: at scale 1e6 the two {1, 2, 1} forms have 3e18
                 // and 1.5e18, and {1, 2, 2} has 2.25e24.
                 return std::vector<ComplexSpecies>{{{1, 1, 0}, k[0]},
                                          {{1, 1, 0}, k[1]},
                                          {{1, 2, 0}, k[0] * k[1]},
                                          {{0, 1, 1}, k[2]},
                                          {{1, 1, 1}, k[0] * k[2]},
                                          {{1, 1, 1}, k[1] * k[2]},
                                          {{1, 2, 1}, k[0] * k[1] * k[2]},
                                          {{1, 2, 1}, 0.5 * k[0] * k[1] * k[2]},
                                          {{1, 2, 2}, 0.5 * k[0] * k[1] * k[2] * k[2]}};
               },
               [](MassActionContext& ctx, const Cell& c, const Totals& T, const Steps&,
                  const std::vector<ComplexSpecies>& s) {
                 double x[12], n[12];
                 const double mab = c.Mass({1, 1, 0}), mabc = c.Mass({1, 1, 1});
                 const double mbabc = c.Mass({1, 2, 1});
                 const double K[9] = {s[0].K, s[1].K, s[2].K, s[3].K, s[4].K,
                                      s[5].K, s[6].K, s[7].K, s[8].K};
                 // Twelve masses in the order of x; the order within each equal pair does not
                 // matter for the masses, but it does for the constants above.
                 const double M[12] = {c.Ma, c.Mb,  c.Mc,  mab,   mab,   c.Mass({1, 2, 0}),
                                       c.Mass({0, 1, 1}), mabc, mabc, mbabc, mbabc,
                                       c.Mass({1, 2, 2})};
                 bool ok = MassConservationTernABBCC(
                     ctx, {c.cp, T.data(), K, c.sigma, M, c.r0, c.men, c.bot}, {x, n});
                 return SolverRun{ok, V(x, x + 12)};
               }});
  return m;
}

// Stepwise constants from one scale, and the totals (A, B, C) of the table.
constexpr double kScales[] = {1e3, 1e6, 3e9};
// All four differ, so a solver that exchanges two steps gives a different answer. Scale 3e9 yields
// the steps 3e9, 6e9, 4.5e9 and 9e9.
constexpr double kMultipliers[] = {1.0, 2.0, 1.5, 3.0};
// Equal totals sit beside excesses of up to 1e5 to 1 in either direction. Models with fewer
// components ignore the later columns, so for self-association some rows repeat.
const Totals kTotals[] = {{1e-6, 1e-6, 1e-6}, {1e-4, 1e-9, 1e-6}, {1e-9, 1e-4, 1e-5},
                          {1e-5, 1e-6, 1e-9}, {1e-4, 1e-4, 1e-4}, {1e-9, 1e-9, 1e-9}};

constexpr double kBalanceTolerance = 1e-8;    // relative to each total
constexpr double kMassActionTolerance = 1e-12;  // relative
// Catches errors the balances let through. With A and B at 1e-4 M and K = 3e9, free A is about
// 1.8e-7; raising it by 2e-6 of itself and lowering free B equally leaves AB unchanged and shifts
// each balance by about 4e-13, inside the 1e-12 allowed, yet fails here.
constexpr double kReferenceTolerance = 1e-6;  // relative to each species

class SpeciationTable : public testing_support::VelcaroTest,
                        public ::testing::WithParamInterface<CENTERPIECETYPE> {};

// For each model, scale and row of totals, solves once, then checks the result against itself
// (mass action and balances) and against the reference. The self-checks use only the returned
// concentrations and Factor, so they help to tell a bad solve from a bad reference.
TEST_P(SpeciationTable, EverySolverMatchesTheReference) {
  Cell cell;
  cell.cp = GetParam();
  // A single context serves all solves of the table, so anything a solve leaves in it is carried
  // into the next one.
  MassActionContext ctx;
  for (const Model& model : Models()) {
    for (double scale : kScales) {
      Steps k;
      for (int i = 0; i < 4; ++i) k[i] = scale * kMultipliers[i];
      const std::vector<ComplexSpecies> species = model.species(k);
      for (const Totals& T : kTotals) {
        SCOPED_TRACE(model.name + " K=" + std::to_string(scale) + " T=" + std::to_string(T[0]) +
                     "," + std::to_string(T[1]) + "," + std::to_string(T[2]));
        const SolverRun run = model.run(ctx, cell, T, k, species);
        // The checks below index by position, so a wrong count must stop here. As a fatal
        // assertion it ends the test for this geometry, not just this row, while the ok check lets
        // the row continue.
        ASSERT_EQ(run.conc.size(), model.ncomp + species.size());
        EXPECT_TRUE(run.ok);

        // Components the model lacks keep a total of 0 and a factor of 1, since the reference is
        // handed three of each whatever the model.
        std::array<long double, 3> totals{}, freeFactors{1, 1, 1};
        const double masses[3] = {cell.Ma, cell.Mb, cell.Mc};
        for (int j = 0; j < model.ncomp; ++j) {
          totals[j] = T[j];
          freeFactors[j] = Factor(cell, masses[j]);
        }
        // Filled in the order of the species list, so that index s means the same complex in cx,
        // species, ref.complexes and the tail of run.conc.
        std::vector<reference::Complex> cx;
        for (const ComplexSpecies& s : species)
          cx.push_back({s.nu, (long double)s.K, Factor(cell, cell.Mass(s.nu))});
        const reference::Solution ref = reference::Solve(totals, freeFactors, cx);
        // Without convergence there is nothing to compare with, so the test stops instead of
        // blaming the solver.
        ASSERT_TRUE(ref.converged);

        for (double c : run.conc) {
          // Needed beside the sign check, because positive infinity would pass that one.
          EXPECT_TRUE(std::isfinite(c));
          EXPECT_GE(c, 0.0);
        }
        std::array<long double, 3> balance{};
        // The free species open each balance; the loop over the complexes then adds their shares.
        for (int j = 0; j < model.ncomp; ++j) balance[j] = freeFactors[j] * run.conc[j];
        for (size_t s = 0; s < species.size(); ++s) {
          const double c = run.conc[model.ncomp + s];
          // Recomputed from the returned free concentrations, not from the reference, so this
          // tests the solver's consistency with its own result.
          long double massAction = species[s].K;
          for (int j = 0; j < model.ncomp; ++j)
            massAction *= std::pow((long double)run.conc[j], species[s].nu[j]);
          EXPECT_NEAR(c, (double)massAction, kMassActionTolerance * (double)massAction)
              << "complex " << s;
          // A complex counts once per copy and by its own cell factor: ABB adds N * c to A's
          // balance and 2 * N * c to B's.
          for (int j = 0; j < model.ncomp; ++j) balance[j] += species[s].nu[j] * cx[s].N * c;
        }
        for (int j = 0; j < model.ncomp; ++j)
          EXPECT_NEAR((double)balance[j], T[j], kBalanceTolerance * T[j]) << "component " << j;
        for (int j = 0; j < model.ncomp; ++j)
          EXPECT_NEAR(run.conc[j], (double)ref.free[j], kReferenceTolerance * (double)ref.free[j])
              << "free " << j;
        // The tolerance shrinks with each species, so a trace complex is held to the same relative
        // accuracy as the dominant one.
        for (size_t s = 0; s < species.size(); ++s)
          EXPECT_NEAR(run.conc[model.ncomp + s], (double)ref.complexes[s],
                      kReferenceTolerance * (double)ref.complexes[s])
              << "complex " << s;
      }
    }
  }
}

// Runs the whole table once per value as separate tests, so a failure in one geometry does not
// hide the result of the other.
INSTANTIATE_TEST_SUITE_P(PlainAndCellAveraged, SpeciationTable,
                         ::testing::Values(NOCENTERPIECE, DOUBLESECTOR));

}  // namespace
