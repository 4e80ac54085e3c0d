// Every isotherm core against the independent long-double mass-action reference: the species
// of each model are stated here with their overall constants from the parameter tables, solved
// by the reference, and every rule (signal-weighted average with non-ideality, complex-only
// average, signal fraction, population, A-invisible average, anisotropy, plain sum, surface
// sum) is formed here from those species; the core's value must agree to 1e-6 relative, with
// and without incompetent fractions, over totals 1e-8 to 1e-4 M (one component 0; C = 0) and
// constants from 1e4 to 1e9 per M.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "evaluation/state.h"
#include "fit/state.h"
#include "isotherm/isotherm_cores.h"
#include "isotherm/isotherm_experiment.h"
#include "isotherm/state.h"
#include "model/state.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

using isotherm_test::Points;
using isotherm_test::Totals;
using W = std::vector<double>;

// Sums of log constants passed in are widened to double first. At logK 9 the BAB exponent is 18.1,
// where neighbouring floats lie 1.9e-6 apart; rounding there could shift the constant by about
// 2e-6 relative, more than the 1e-6 the test allows.
double P10(double x) { return std::pow(10.0, x); }

// One species of a model, given by its composition and overall constant. K = 0 marks a free
// component: Reference takes its concentration from the free monomers instead of the complexes,
// and Expected uses the same mark to tell free species from complexes.
struct Species {
  const char* name;
  int nA, nB, nC;
  double K;    // overall constant from the free monomers (0 for a free component)
  int d1 = 0;  // spectral change factor·d[d1]·d[d2] (d1 = 0: none)
  double factor = 1;
  int d2 = 0;
};

// Rules present besides the signal-weighted average (the models' tables).
struct Rules {
  // The first three flags decide whether the test runs that rule for a model. The fourth only
  // changes the expected surface sum, which includes the incompetent material when it is set.
  bool population, plain, anisotropy, surfaceWithIncompetent;
  // Components that also dimerise: a point with one of A and B alone is solved too.
  bool selfAssociating = false;
};

// The position of a species in the list is also its position in the weight vector, followed by one
// incompetent weight per component. The list and the argument order of the core call must
// therefore change together.
struct Model {
  const char* name;
  int ncomp;
  Rules rules;
  // A function rather than a stored list, because the constants are read from the global
  // parameters at the time of the call; it has to run after SetConstants and after the closure
  // switch is set.
  std::function<std::vector<Species>()> species;  // from the current parameters
  // Calls the named core with the species weights, the incompetent weights and the
  // non-ideality coefficient(s).
  std::function<void(CExperiment*, const W&, double, double)> core;
};

// AB and BA are separate species with their own constants, and BAB is the product of both times
// the cooperativity. With logK 4 the exponents are 4, 3.7 and 8 − 0.3 + 0.4 = 8.1. Callers assign
// spectral changes by index, so the order AB, BA, BAB must stay.
std::vector<Species> Distinct() {
  return {{"AB", 1, 1, 0, P10(logHetKa)},
          {"BA", 1, 1, 0, P10(double(logHetKab2Kab) + logHetKa)},
          {"BAB", 1, 2, 0, P10(2.0 * logHetKa + logHetKab2Kab + logCoopAB12)}};
}

// Appends in order, which matters because weights and population data sets are matched to species
// by position.
std::vector<Species> With(std::vector<Species> head, const std::vector<Species>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Free A has to be the first species of every model: the A-invisible rule leaves it out by
// starting its loop at index 1.
const Species kA{"A", 1, 0, 0, 0}, kB{"B", 0, 1, 0, 0}, kC{"C", 0, 0, 1, 0};

std::vector<Model> Models() {
  const Rules all{true, true, true, true};
  const Rules triple{true, false, false, true};
  const Rules selfAssoc{false, false, false, true, true};
  const Rules competition{true, true, true, false};
  std::vector<Model> m;
  m.push_back({"ABC", 2, all,
               [] {
                 return std::vector<Species>{kA, kB, {"AB", 1, 1, 0, P10(logHetKa), 1}};
               },
               [](CExperiment* x, const W& w, double cA, double cB) {
                 IsothermCalculateABC(x, w[0], w[1], w[2], w[3], w[4], cA, cB);
               }});
  m.push_back(
      {"ABC2Site", 2, all,
       [] {
         // K2 is a stepwise constant relative to K1, so the overall constant of ABB is K1·K2. With
         // logK 4 that is 10^4 · 10^3.5 = 10^7.5.
         const double K1 = P10(logHetKa), K2 = K1 * P10(logKa2Ka1ratio);
         return std::vector<Species>{kA, kB, {"AB", 1, 1, 0, K1, 1}, {"ABB", 1, 2, 0, K1 * K2, 2}};
       },
       [](CExperiment* x, const W& w, double cA, double cB) {
         IsothermCalculateABC2Site(x, w[0], w[1], w[2], w[3], w[4], w[5], cA, cB);
       }});
  m.push_back({"ABC2Site_indep", 2, all,
               [] {
                 std::vector<Species> d = Distinct();
                 // The numbering is not in list order here: BA takes change 3 and the doubly
                 // occupied species change 2, unlike the competition models below, which use 1, 2,
                 // 3 for AB, BA, BAB.
                 d[0].d1 = 1, d[1].d1 = 3, d[2].d1 = 2;
                 d[2].name = "ABB";
                 return With({kA, kB}, d);
               },
               [](CExperiment* x, const W& w, double cA, double cB) {
                 IsothermCalculateABC2Site_indep(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], cA,
                                                 cB);
               }});
  m.push_back({"ABTrimer", 2, all,
               [] {
                 // Both later steps are relative to K1, not to the step before. With logK 4 the
                 // steps are 10^4, 10^3.6 and 10^3.1, which gives ABBB an overall constant of
                 // 10^10.7.
                 const double K1 = P10(logHetKa), K2 = K1 * P10(logKa2Ka1ratiotrimer),
                              K3 = K1 * P10(logKa3Ka1ratio);
                 // ABB and ABBB have product changes, 2·d[1]·d[2] and 3·d[1]·d[3]. With the test's
                 // values −0.25, −0.15 and −0.05 these come to 0.075 and 0.0375.
                 return std::vector<Species>{kA,
                                             kB,
                                             {"AB", 1, 1, 0, K1, 1},
                                             {"ABB", 1, 2, 0, K1 * K2, 1, 2, 2},
                                             {"ABBB", 1, 3, 0, K1 * K2 * K3, 1, 3, 3}};
               },
               [](CExperiment* x, const W& w, double cA, double cB) {
                 IsothermCalculateABTrimer(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], cA, cB);
               }});
  m.push_back({"AABC2Site", 2, selfAssoc,
               [] {
                 // The mixed species build on the AA dimer, so their overall constants contain its
                 // constant once. With logK 4 the exponent of AAB is 0.3 + 4 + 3 = 7.3 and that of
                 // AABB is 0.6 − 0.5 + 8 + 3 = 11.1.
                 return std::vector<Species>{
                     kA,
                     {"AA", 2, 0, 0, P10(logHetKaAMoDi)},
                     kB,
                     {"AB", 1, 1, 0, P10(logHetKa)},
                     {"AAB", 2, 1, 0, P10(double(logHetKaA2) + logHetKa + logHetKaAMoDi)},
                     {"AABB", 2, 2, 0,
                      P10(2.0 * logHetKaA2 + logKa2Ka1ratio + 2.0 * logHetKa + logHetKaAMoDi)}};
               },
               [](CExperiment* x, const W& w, double cA, double cB) {
                 IsothermCalculateAABC2Site(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], cA,
                                            cB);
               }});
  m.push_back({"AABBCC2Site", 2, selfAssoc,
               [] {
                 // With the closure switch AABB is built from both homodimers, without it from the
                 // AA dimer and logHetKaA2. With logK 4 the exponents are 8 − 0.5 + 3 + 2.5 = 13
                 // and 0.6 − 0.5 + 8 + 3 = 11.1, so the two forms give clearly different values.
                 const double k22 =
                     bHetAABBCC2SiteClosure
                         ? 2.0 * logHetKa + logKa2Ka1ratio + logHetKaAMoDi + logHetKaBMoDi
                         : 2.0 * logHetKaA2 + logKa2Ka1ratio + 2.0 * logHetKa + logHetKaAMoDi;
                 return std::vector<Species>{
                     kA,
                     {"AA", 2, 0, 0, P10(logHetKaAMoDi)},
                     kB,
                     {"BB", 0, 2, 0, P10(logHetKaBMoDi)},
                     {"AB", 1, 1, 0, P10(logHetKa)},
                     {"AAB", 2, 1, 0, P10(double(logHetKaA2) + logHetKa + logHetKaAMoDi)},
                     {"BBA", 1, 2, 0, P10(double(logHetKaB2) + logHetKa + logHetKaBMoDi)},
                     {"AABB", 2, 2, 0, P10(k22)}};
               },
               [](CExperiment* x, const W& w, double cA, double cB) {
                 IsothermCalculateAABBCC2Site(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7],
                                              w[8], w[9], cA, cB);
               }});
  m.push_back({"AABBCCHomoHetero", 2, selfAssoc,
               [] {
                 // There are no AAB or BBA species here, and the AABB constant is formed from two
                 // AB, independent of the homodimer constants: 8 − 0.5 = 7.5 as exponent with logK
                 // 4.
                 return std::vector<Species>{
                     kA,
                     {"AA", 2, 0, 0, P10(logHetKaAMoDi)},
                     kB,
                     {"BB", 0, 2, 0, P10(logHetKaBMoDi)},
                     {"AB", 1, 1, 0, P10(logHetKa)},
                     {"AABB", 2, 2, 0, P10(2.0 * logHetKa + logKa2Ka1ratio)}};
               },
               [](CExperiment* x, const W& w, double cA, double cB) {
                 IsothermCalculateAABBCCHomoHetero(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6],
                                                   w[7], cA, cB);
               }});
  m.push_back({"HetABCTriple", 3, triple,
               [] {
                 return std::vector<Species>{
                     kA,
                     kB,
                     kC,
                     {"AB", 1, 1, 0, P10(logHetKa)},
                     {"AC", 1, 0, 1, P10(logHetKAC)},
                     {"ABC", 1, 1, 1, P10(double(logHetKa) + logHetKAC + logHetABCcoop)}};
               },
               [](CExperiment* x, const W& w, double c, double) {
                 IsothermCalculateHetABCTriple(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7],
                                               w[8], c);
               }});
  m.push_back(
      {"HetABCTriple_comp", 3, all,
       [] {
         return std::vector<Species>{
             kA, kB, kC, {"AB", 1, 1, 0, P10(logHetKa), 1}, {"AC", 1, 0, 1, P10(logHetKAC), 2}};
       },
       [](CExperiment* x, const W& w, double c, double) {
         IsothermCalculateHetABCTriple_comp(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], c);
       }});
  m.push_back(
      {"HetABBCTriple", 3, triple,
       [] {
         return With(
             With({kA, kB, kC}, Distinct()),
             {{"AC", 1, 0, 1, P10(logHetKAC)},
              {"ABC", 1, 1, 1, P10(double(logHetKa) + logHetKAC + logHetAB1Ccoop)},
              {"BAC", 1, 1, 1,
               P10(double(logHetKab2Kab) + logHetKa + logHetKAC + logHetAB1Ccoop + logHetAB2Ccoop)},
              {"BABC", 1, 2, 1,
               P10(2.0 * logHetKa + logHetKab2Kab + logCoopAB12 + logHetKAC + HetBABCCoop)}});
       },
       [](CExperiment* x, const W& w, double c, double) {
         IsothermCalculateHetABBCTriple(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8],
                                        w[9], w[10], w[11], w[12], c);
       }});
  m.push_back({"HetABBCCTriple", 3, triple,
               [] {
                 // Shared by BABC and CBAB, which differ only by HetCBABCoop. CBABC counts the C
                 // binding terms twice and uses HetCBABCCoop instead. With logK 4 the exponents
                 // are 11.2, 11.35 and 14.2.
                 const double babc = 2.0 * logHetKa + logHetKab2Kab + logCoopAB12 + logHetKBC +
                                     HetBABCCoop + logHetAB1Ccoop;
                 return With(With({kA, kB, kC}, Distinct()),
                             {{"BC", 0, 1, 1, P10(logHetKBC)},
                              {"ABC", 1, 1, 1, P10(double(logHetKa) + logHetKBC + logHetAB1Ccoop)},
                              {"BAC", 1, 1, 1,
                               P10(double(logHetKab2Kab) + logHetKa + logHetKBC + logHetAB1Ccoop +
                                   logHetAB2Ccoop)},
                              {"BABC", 1, 2, 1, P10(babc)},
                              {"CBAB", 1, 2, 1, P10(babc + HetCBABCoop)},
                              {"CBABC", 1, 2, 2,
                               P10(2.0 * logHetKa + logHetKab2Kab + logCoopAB12 + 2.0 * logHetKBC +
                                   2.0 * HetBABCCoop + 2.0 * logHetAB1Ccoop + HetCBABCCoop)}});
               },
               [](CExperiment* x, const W& w, double c, double) {
                 IsothermCalculateHetABBCCTriple(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7],
                                                 w[8], w[9], w[10], w[11], w[12], w[13], w[14], c);
               }});
  m.push_back({"HetABC2Site_comp", 3, competition,
               [] {
                 std::vector<Species> d = Distinct();
                 d[0].d1 = 1, d[1].d1 = 2, d[2].d1 = 3;
                 return With(
                     With({kA, kB, kC}, d),
                     {{"CB", 0, 1, 1, P10(logHetKBC), 4},
                      {"BC", 0, 1, 1, P10(double(logHetKBC) + logHetAB1Ccoop), 5},
                      {"BCB", 0, 2, 1, P10(2.0 * logHetKBC + logHetAB1Ccoop + logHetAB2Ccoop), 6}});
               },
               [](CExperiment* x, const W& w, double c, double) {
                 IsothermCalculateHetABC2Site_comp(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6],
                                                   w[7], w[8], w[9], w[10], w[11], c);
               }});
  m.push_back({"HetABC2Site_compMACRO", 3, competition,
               [] {
                 // The second B step is scaled by logCoopAB12, not by logKa2Ka1ratio. Changes 2
                 // and 5 are left unused, so that the remaining species keep the numbers they have
                 // in HetABC2Site_comp.
                 const double K1 = P10(logHetKa), K2 = K1 * P10(logCoopAB12);
                 const double C1 = P10(logHetKBC), C2 = C1 * P10(logHetAB2Ccoop);
                 return std::vector<Species>{kA,
                                             kB,
                                             kC,
                                             {"AB", 1, 1, 0, K1, 1},
                                             {"BAB", 1, 2, 0, K1 * K2, 3},
                                             {"CB", 0, 1, 1, C1, 4},
                                             {"BCB", 0, 2, 1, C1 * C2, 6}};
               },
               [](CExperiment* x, const W& w, double c, double) {
                 IsothermCalculateHetABC2Site_compMACRO(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6],
                                                        w[7], w[8], w[9], c);
               }});
  m.push_back(
      {"HetABC2Site_comp2", 3, competition,
       [] {
         std::vector<Species> d = Distinct();
         d[0].d1 = 1, d[1].d1 = 2, d[2].d1 = 3;
         // C binds to A in this model, yet its constants come from logHetKBC; logHetKAC does not
         // enter. The change numbers run up to 8, which sets how many spectral changes the test
         // has to fill.
         return With(
             With({kA, kB, kC}, d),
             {{"AC", 1, 0, 1, P10(logHetKBC), 4},
              {"CA", 1, 0, 1, P10(double(logHetKBC) + logHetAB1Ccoop), 5},
              {"CAC", 1, 0, 2, P10(2.0 * logHetKBC + logHetAB1Ccoop + logHetAB2Ccoop), 6},
              {"BAC", 1, 1, 1, P10(double(logHetKa) + logHetKab2Kab + logHetKBC + HetBABCCoop), 7},
              {"CAB", 1, 1, 1,
               P10(double(logHetKa) + logHetKBC + logHetAB1Ccoop + HetCBABCoop + HetBABCCoop), 8}});
       },
       [](CExperiment* x, const W& w, double c, double) {
         IsothermCalculateHetABC2Site_comp2(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8],
                                            w[9], w[10], w[11], w[12], w[13], c);
       }});
  return m;
}

// Model parameters with the first constant of each scheme at logK and the others near it.
void SetConstants(double logK) {
  // The parameters are floats, and the reference widens these same stored floats. Rounding a value
  // such as 7.8 to float therefore affects the core and the reference alike and does not count as
  // a difference.
  logHetKa = float(logK);
  logKa2Ka1ratio = -0.5f;
  logHetKab2Kab = -0.3f;
  logCoopAB12 = 0.4f;
  logKa2Ka1ratiotrimer = -0.4f;
  logKa3Ka1ratio = -0.9f;
  logHetKaAMoDi = float(logK - 1);
  logHetKaA2 = 0.3f;
  logHetKaBMoDi = float(logK - 1.5);
  logHetKaB2 = 0.2f;
  logHetKAC = float(logK - 0.5);
  logHetABCcoop = 0.5f;
  logHetKBC = float(logK - 1.2);
  logHetAB1Ccoop = 0.2f;
  logHetAB2Ccoop = -0.2f;
  HetBABCCoop = 0.1f;
  HetCBABCoop = 0.15f;
  HetCBABCCoop = -0.1f;
}

// Crosses three levels per component and adds points with one component absent. Two components
// give 9 + 2 = 11 points, three give 9 · (3 + 1) + 3 = 39. Each point keeps at least one positive
// total, so the total signal in the anisotropy denominator is never 0.
Points Grid(int ncomp) {
  const double levels[] = {1e-8, 1e-6, 1e-4};
  Points p;
  for (double a : levels)
    for (double b : levels) {
      if (ncomp == 2) {
        p.push_back({a, b, 0});
        continue;
      }
      for (double c : levels) p.push_back({a, b, c});
      p.push_back({a, b, 0});  // C = 0
    }
  p.push_back({1e-6, 0, 0});
  p.push_back({0, 1e-6, 0});
  if (ncomp == 3) p.push_back({1e-6, 0, 1e-5});
  return p;
}

// Signal coefficients per component, with l and k scaling all of them. A complex carries the sum
// over its composition, for example 1.3 + 0.7 = 2.0 for AB and 2.7 for ABB, before any spectral
// change.
struct Signal {
  double eA = 1.3, eB = 0.7, eC = 2.1, l = 1.2, k = 0.9;
  double Coef(const Species& s) const { return s.nA * eA + s.nB * eB + s.nC * eC; }
  double E(int c) const { return c == 0 ? eA : c == 1 ? eB : eC; }
};

enum class Rule {
  Weighted,
  ComplexOnly,
  Fraction,
  Population,
  AInvisible,
  Anisotropy,
  Plain,
  Surface
};

// Reference solution of one point. The totals include the incompetent part, while conc holds only
// what is left to take part in binding.
struct Point {
  std::vector<long double> conc;  // species in model order
  std::array<long double, 3> inc{}, tot{};
};

// Takes the incompetent part off each total, solves mass action for the rest and returns the
// concentrations in the order of the species list.
Point Reference(const std::vector<Species>& sp, const Model& m, const Totals& t,
                const std::array<double, 3>& dinc, bool split) {
  const int ncomp = m.ncomp;
  Point p;
  // A point without A, or without B (and C), is not solved: no incompetent part either.
  const bool solvable = m.rules.selfAssociating
                            ? t[0] > 0 || t[1] > 0
                            : t[0] > 0 && (t[1] > 0 || (ncomp == 3 && t[2] > 0));
  // For example, the point (1e-6, 0, 0) in a model without self-association keeps all of A as free
  // A with that species' weight. Splitting it would move a tenth of A to the incompetent weight
  // and change the expected average.
  split = split && solvable;
  std::array<long double, 3> solve{};
  for (int c = 0; c < 3; ++c) {
    p.tot[c] = c < ncomp ? t[c] : 0;
    // A total of 1e-6 with a fraction of 0.1 leaves 9e-7 to be solved and 1e-7 that carries signal
    // but does not bind.
    p.inc[c] = split ? dinc[c] * p.tot[c] : 0;
    solve[c] = p.tot[c] - p.inc[c];
  }
  // Only true complexes go to the solver, in list order. The loop that collects the results relies
  // on that order: k advances once per complex, while free components are looked up by their
  // composition.
  std::vector<reference::Complex> cx;
  for (const Species& s : sp)
    if (s.K > 0) cx.push_back({{s.nA, s.nB, s.nC}, (long double)s.K, 1});
  const reference::Solution r = reference::Solve(solve, {1, 1, 1}, cx);
  EXPECT_TRUE(r.converged);
  size_t k = 0;
  for (const Species& s : sp)
    p.conc.push_back(s.K > 0 ? r.complexes[k++] : r.free[s.nA ? 0 : s.nB ? 1 : 2]);
  return p;
}

// The rule's value from the reference species, by the models' formulas; set is the data set.
double Expected(Rule rule, const Model& m, const std::vector<Species>& sp, const Point& p,
                const W& w, const Signal& sg, const float* d, const std::array<double, 3>& cdf,
                int set) {
  // Weights from index ns on belong to the incompetent components.
  const int ns = static_cast<int>(sp.size()), nc = m.ncomp;
  const long double lk = sg.l * sg.k;
  long double signaltot = 0, complexSig = 0, all = 0, inc = 0;
  for (int c = 0; c < nc; ++c) {
    // Uses the full totals, so the incompetent material counts in the denominator of the averages
    // even where its weight is 0, as in the signal fraction.
    signaltot += sg.E(c) * p.tot[c] * lk;
    inc += w[ns + c] * sg.E(c) * p.inc[c] * lk;
  }
  std::vector<long double> sig(ns);
  for (int s = 0; s < ns; ++s) {
    sig[s] = w[s] * sg.Coef(sp[s]) * p.conc[s] * lk;
    all += sig[s];
    // Summed without the weight, since this is the denominator of the complex-only average; the
    // weights belong in the numerator alone.
    if (sp[s].K > 0) complexSig += sg.Coef(sp[s]) * p.conc[s] * lk;
  }
  switch (rule) {
    case Rule::AInvisible: {
      long double num = 0, den = 0;
      // Plain concentrations without signal coefficients. Only free A is left out: complexes
      // containing A count once each, and incompetent material does not enter.
      for (int s = 1; s < ns; ++s) num += p.conc[s] * w[s], den += p.conc[s];
      return den > 0 ? double(num / den) : 0;
    }
    case Rule::Population: {
      // The first nc data sets are the free components, each together with its own incompetent
      // part.
      if (set <= nc) {
        for (int s = 0; s < ns; ++s)
          if (sp[s].K == 0 && (set == 1 ? sp[s].nA : set == 2 ? sp[s].nB : sp[s].nC))
            return double(sig[s] + w[ns + set - 1] * sg.E(set - 1) * p.inc[set - 1] * lk);
      }
      // Counts down through the complexes in list order. For ABC, set 3 gives k = 1 and returns
      // AB; set 4 gives k = 2, finds no second complex and returns 0.
      int k = set - nc;
      for (int s = 0; s < ns; ++s)
        if (sp[s].K > 0 && --k == 0) return double(sig[s]);
      return 0;
    }
    case Rule::Surface:
      return double(all + (m.rules.surfaceWithIncompetent ? inc : 0));
    case Rule::Plain:
      return double(all + inc);
    case Rule::Anisotropy: {
      // Both sums start from parts without spectral change. The loop then adds the free and
      // complexed species to the numerator, but only the changes to the denominator, because by
      // conservation of mass signaltot already holds the unchanged signal of every species.
      long double num = inc, den = signaltot;
      for (int s = 0; s < ns; ++s) {
        if (sp[s].K == 0) {
          num += sig[s];
          continue;
        }
        long double change = 0;
        // Index 0 means no change, which works because the changes are stored from index 1. For AB
        // the coefficient becomes 2.0 − 0.25 = 1.75.
        if (sp[s].d1) change = sp[s].factor * d[sp[s].d1] * (sp[s].d2 ? d[sp[s].d2] : 1);
        num += p.conc[s] * w[s] * (sg.Coef(sp[s]) + change) * lk;
        den += p.conc[s] * change * lk;
      }
      return double(num / den);
    }
    case Rule::ComplexOnly:
      // Only the denominator changes; free and incompetent species stay in the numerator with
      // their weights. A point without complexes has a denominator of 0 and is expected to give 0.
      signaltot = complexSig;
      [[fallthrough]];
    default: {
      long double nonideal = 1;
      // Depends on the totals, not on free concentrations. With 1e-4 M of A and B and coefficients
      // 2e3 and 3e3 the divisor is 1 + 0.2 + 0.3 = 1.5.
      for (int c = 0; c < nc; ++c) nonideal += cdf[c] * p.tot[c];
      return signaltot > 0 ? double((all + inc) / signaltot / nonideal) : 0;
    }
  }
}

class CoreReferenceTest : public testing_support::VelcaroTest {};

// For each model and parameter set the reference is solved once per point. Each rule then sets its
// switches and weights, runs the core on the same experiment and compares the result with the
// value formed from the reference species.
TEST_F(CoreReferenceTest, EveryRuleOfEveryCoreMatchesTheReferenceSpecies) {
  const Signal sg;
  const std::array<double, 3> dinc{0.1, 0.25, 0.15};
  const struct {
    Rule rule;
    const char* name;
  } rules[] = {{Rule::Weighted, "sw"},
               {Rule::ComplexOnly, "complex-only sw"},
               {Rule::Fraction, "fraction"},
               {Rule::Population, "population"},
               {Rule::AInvisible, "A-invisible"},
               {Rule::Anisotropy, "anisotropy"},
               {Rule::Plain, "plain sum"},
               {Rule::Surface, "surface sum"}};
  for (const Model& m : Models()) {
    // The model with two dimerising components has two forms of its AABB constant.
    const std::string name = m.name;
    for (bool closure : {true, false}) {
      // The other models do not depend on the switch and run only in the first pass, with the
      // closure on.
      if (!closure && name != "AABBCC2Site") continue;
      bHetAABBCC2SiteClosure = closure;
      for (double logK : {4.0, 6.5, 9.0}) {
        SetConstants(logK);
        // Has to follow SetConstants and the closure assignment, as the list captures the
        // constants in force now.
        const std::vector<Species> sp = m.species();
        const int ns = static_cast<int>(sp.size());
        for (bool split : {false, true}) {
          IncompetentFractA = split ? -float(dinc[0]) : 0;  // the absolute value is used
          IncompetentFractB = split ? float(dinc[1]) : 0;
          IncompetentFractC = split ? float(dinc[2]) : 0;
          const Points pts = Grid(m.ncomp);
          CExperiment x;
          // Population needs one data set per species. The further ncomp sets have no species of
          // their own and are expected to be 0.
          isotherm_test::FillIsotherm(x, ns + m.ncomp, pts);
          x.xExtinctionCoeffA = float(sg.eA);
          x.xExtinctionCoeffB = float(sg.eB);
          x.xExtinctionCoeffC = float(sg.eC);
          x.Pathlength = float(sg.l);
          x.xConcentrationFactor = float(sg.k);
          for (int i = 1; i <= 8; ++i) x.pSpectralChanges[i] = 0.1f * i - 0.35f;
          // The rules only weight concentrations differently, so one solution per point serves all
          // of them.
          std::vector<Point> ref;
          for (const Totals& t : pts) ref.push_back(Reference(sp, m, t, dinc, split));
          for (const auto& r : rules) {
            const bool present = (r.rule != Rule::Population || m.rules.population) &&
                                 (r.rule != Rule::Plain || m.rules.plain) &&
                                 (r.rule != Rule::Anisotropy || m.rules.anisotropy);
            if (!present) continue;
            SCOPED_TRACE(testing::Message() << m.name << " closure " << closure << " logK " << logK
                                            << " split " << split << " " << r.name);
            W w(ns + m.ncomp);
            // Distinct weights (1, 1.37, 1.74, ...) make a swapped argument or a species weighted
            // with its neighbour's value show up in the result.
            for (int s = 0; s < ns + m.ncomp; ++s) w[s] = 1.0 + 0.37 * s;
            // Fraction has no switch of its own: it is the signal-weighted average with weight 1
            // on complexes, 0 on everything else and no non-ideality.
            if (r.rule == Rule::Fraction)
              for (int s = 0; s < ns + m.ncomp; ++s) w[s] = s < ns && sp[s].K > 0 ? 1 : 0;
            // Non-ideality: one coefficient per component for two components, one for three.
            const bool sw = r.rule == Rule::Weighted || r.rule == Rule::ComplexOnly;
            // The three-component cores take a single coefficient for all totals, so the expected
            // value repeats 2e3 three times while the core gets it once. The other rules pass 0.
            const std::array<double, 3> cdf = !sw            ? std::array<double, 3>{0, 0, 0}
                                              : m.ncomp == 2 ? std::array<double, 3>{2e3, 3e3, 0}
                                                             : std::array<double, 3>{2e3, 2e3, 2e3};
            // Each rule turns on at most one switch. All six are assigned every time because x is
            // reused, and a flag left from the previous rule could select another average.
            SimSwAInvisible = r.rule == Rule::AInvisible;
            SimComplexOnlyVisible = r.rule == Rule::ComplexOnly;
            bPartialPop = r.rule == Rule::Population;
            x.bAnisotropyIsothermAveraging = r.rule == Rule::Anisotropy;
            x.bNoIsothermAveragingForSpectroscopy = r.rule == Rule::Plain;
            x.SurfCompBindFreeB = r.rule == Rule::Surface;
            m.core(&x, w, cdf[0], cdf[1]);
            for (int set = 1; set <= x.NFILES; ++set) {
              // Only the population rule gives the data sets different meanings; for the others
              // the first set is compared.
              if (r.rule != Rule::Population && set > 1) break;
              for (size_t j = 0; j < pts.size(); ++j) {
                const double expected =
                    Expected(r.rule, m, sp, ref[j], w, sg, x.pSpectralChanges, cdf, set);
                const double got = x.ppAFit[set][j + 1];
                // The tolerance is relative, with room for the float storage of about 6e-8. Where
                // 0 is expected only an exact 0 passes, since the smallest nonzero float is about
                // 1.4e-45.
                EXPECT_NEAR(got, expected, 1e-6 * std::fabs(expected) + 1e-300)
                    << "point " << j << " set " << set;
              }
            }
            // These three are globals and would otherwise outlast the loop, unlike the flags in x,
            // which end with the experiment.
            SimSwAInvisible = SimComplexOnlyVisible = bPartialPop = false;
          }
        }
      }
    }
  }
}

}  // namespace
