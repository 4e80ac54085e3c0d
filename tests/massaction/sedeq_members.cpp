/*
 * Describes the association models as data, so that one test can run through them in a loop. Each
 * entry joins a profile function with its species, their stoichiometry and log association
 * constants, numbered slots, and a setup that writes the global parameters. The constants are
 * functions reading those globals when called, so setup has to run before they are evaluated. The
 * formulas are written out here separately from the profile functions, and a change to a model's
 * parameters must be repeated in its entry. Members() builds the list on first use and then
 * returns the same one.
 */
#include "sedeq_members.h"

#include "massaction/sedeq_profiles.h"
#include "model/state.h"

namespace sedeq_test {

namespace {

using L = long double;

MemberSpecies Free(const char* name, std::array<int, 3> nu) {
  // An unbound component counts as its own reference, so its log constant is 0 and its association
  // factor 1.
  return {name, nu, [] { return 0.0L; }};
}

// The parameters every hetero member reads, with distinct values so that a mix-up shows.
void HeteroSetup(double Lg) {
  // Lg sets the overall strength and the others keep a fixed distance from it: Lg = 6 gives 6,
  // 5.6, 5.8, 5.5 and 5.1. The ratios and cooperativities below do not follow Lg; they have both
  // signs, so a dropped term shifts a sum.
  logHetKa = static_cast<float>(Lg);
  logHetKAC = static_cast<float>(Lg - 0.4);
  logHetKBC = static_cast<float>(Lg - 0.2);
  logHetKaAMoDi = static_cast<float>(Lg - 0.5);
  logHetKaBMoDi = static_cast<float>(Lg - 0.9);
  logKa2Ka1ratio = -0.5f;
  logKa2Ka1ratiotrimer = -0.4f;
  logKa3Ka1ratio = -0.7f;
  logHetKab2Kab = -0.2f;
  logCoopAB12 = 0.4f;
  logHetABCcoop = 0.3f;
  logHetAB1Ccoop = -0.25f;
  logHetAB2Ccoop = 0.15f;
  HetBABCCoop = 0.35f;
  HetCBABCoop = -0.3f;
  HetCBABCCoop = 0.2f;
  logHetKaA2 = 0.3f;
  logHetKaB2 = -0.2f;
}

// Returning long double makes the sums built on these wider than the float globals. Formulas
// without such a term first cast a parameter to L for the same reason.
L Ka() { return logHetKa; }
L Kac() { return logHetKAC; }
L Kbc() { return logHetKBC; }

std::vector<MemberSpecies> AB() { return {Free("A", {1, 0, 0}), Free("B", {0, 1, 0})}; }
std::vector<MemberSpecies> ABC3() {
  return {Free("A", {1, 0, 0}), Free("B", {0, 1, 0}), Free("C", {0, 0, 1})};
}
std::vector<MemberSpecies> With(std::vector<MemberSpecies> base,
                                std::vector<MemberSpecies> complexes) {
  // The base arrives as a copy, so the caller's list is unchanged. The free components stay in
  // front of the complexes.
  base.insert(base.end(), complexes.begin(), complexes.end());
  return base;
}

// The two B sites of A.
std::vector<MemberSpecies> TwoBSites() {
  // AB and BA have the same composition and differ only in the site that is filled, so each needs
  // its own constant. With Lg = 6 they are 6 and 5.8, and BAB is 12 - 0.2 + 0.4 = 12.2.
  return {{"AB", {1, 1, 0}, [] { return Ka(); }},
          {"BA", {1, 1, 0}, [] { return Ka() + logHetKab2Kab; }},
          {"BAB", {1, 2, 0}, [] { return 2 * Ka() + logHetKab2Kab + logCoopAB12; }}};
}

std::vector<Member> Build() {
  std::vector<Member> m;
  // One setup serves the hetero members, so a model also runs with values set for parameters that
  // its own formulas do not use.
  const auto hetero = [](double Lg) { HeteroSetup(Lg); };
  m.push_back({"ABC", SedEqCalculateABC, 2, With(AB(), {{"AB", {1, 1, 0}, [] { return Ka(); }}}),
               {{3, "AB"}}, {{1, "A"}, {2, "B"}, {3, "AB"}}, hetero});
  // The ratio places the second step relative to the first: for Lg = 6 the steps are 6 and 5.5,
  // and ABB is their sum, 11.5.
  m.push_back({"ABC2Site", SedEqCalculateABC2Site, 2,
               With(AB(), {{"AB", {1, 1, 0}, [] { return Ka(); }},
                           {"ABB", {1, 2, 0}, [] { return 2 * Ka() + logKa2Ka1ratio; }}}),
               {{3, "AB"}, {4, "ABB"}}, {{1, "A"}, {2, "B"}, {3, "AB"}, {4, "ABB"}}, hetero});
  // Both ratios refer to the first step, so Lg = 6 gives steps of 6, 5.6 and 5.3, and ABBB is
  // 16.9.
  m.push_back(
      {"ABTrimer", SedEqCalculateABTrimer, 2,
       With(AB(), {{"AB", {1, 1, 0}, [] { return Ka(); }},
                   {"ABB", {1, 2, 0}, [] { return 2 * Ka() + logKa2Ka1ratiotrimer; }},
                   {"ABBB", {1, 3, 0},
                    [] { return 3 * Ka() + logKa2Ka1ratiotrimer + logKa3Ka1ratio; }}}),
       {{3, "AB"}, {4, "ABB"}, {5, "ABBB"}},
       {{1, "A"}, {2, "B"}, {3, "AB"}, {4, "ABB"}, {5, "ABBB"}}, hetero});
  m.push_back({"ABC2Site_indep", SedEqCalculateABC2Site_indep, 2, With(AB(), TwoBSites()), {},
               {{1, "A"}, {2, "B"}}, hetero});
  const std::vector<std::pair<int, std::string>> aabc2 = {{1, "A"},  {2, "B"},   {3, "AA"},
                                                          {4, "AB"}, {5, "AAB"}, {6, "AABB"}};
  // AAB contains the dimer constant as well as the binding step: 0.3 + 6 + 5.5 = 11.8 for Lg = 6.
  // AABB binds B twice to the same dimer, so logHetKaA2 counts twice but logHetKaAMoDi once,
  // giving 17.6.
  m.push_back(
      {"AABC2Site", SedEqCalculateAABC2Site, 2,
       With(AB(), {{"AA", {2, 0, 0}, [] { return (L)logHetKaAMoDi; }},
                   {"AB", {1, 1, 0}, [] { return Ka(); }},
                   {"AAB", {2, 1, 0}, [] { return (L)logHetKaA2 + Ka() + logHetKaAMoDi; }},
                   {"AABB", {2, 2, 0},
                    [] { return 2 * Ka() + 2 * (L)logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi; }}}),
       aabc2, aabc2, hetero});
  const std::vector<std::pair<int, std::string>> aabbcc = {
      {1, "A"}, {2, "B"}, {3, "AA"}, {4, "BB"}, {5, "AB"}, {6, "AAB"}, {7, "ABB"}, {8, "AABB"}};
  m.push_back(
      {"AABBCC2Site", SedEqCalculateAABBCC2Site, 2,
       With(AB(),
            {{"AA", {2, 0, 0}, [] { return (L)logHetKaAMoDi; }},
             {"BB", {0, 2, 0}, [] { return (L)logHetKaBMoDi; }},
             {"AB", {1, 1, 0}, [] { return Ka(); }},
             {"AAB", {2, 1, 0}, [] { return (L)logHetKaA2 + Ka() + logHetKaAMoDi; }},
             {"ABB", {1, 2, 0}, [] { return (L)logHetKaB2 + Ka() + logHetKaBMoDi; }},
             {"AABB", {2, 2, 0},
              [] {
                // The flag is read when the constant is evaluated, not when the list is built, so
                // a test may switch it between runs. With Lg = 6 the closed form gives 12 - 0.5 +
                // 5.5 + 5.1 = 22.1, the other 17.6.
                return bHetAABBCC2SiteClosure
                           ? 2 * Ka() + logKa2Ka1ratio + logHetKaAMoDi + logHetKaBMoDi
                           : 2 * Ka() + 2 * (L)logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi;
              }}}),
       aabbcc, aabbcc, hetero});
  const std::vector<std::pair<int, std::string>> hh = {{1, "A"},  {2, "B"},  {3, "AA"},
                                                       {4, "BB"}, {5, "AB"}, {6, "AABB"}};
  // AABB is made from two AB here, so neither homodimer constant enters: 2 · 6 - 0.5 = 11.5.
  m.push_back({"AABBCCHomoHetero", SedEqCalculateAABBCCHomoHetero, 2,
               With(AB(), {{"AA", {2, 0, 0}, [] { return (L)logHetKaAMoDi; }},
                           {"BB", {0, 2, 0}, [] { return (L)logHetKaBMoDi; }},
                           {"AB", {1, 1, 0}, [] { return Ka(); }},
                           {"AABB", {2, 2, 0}, [] { return 2 * Ka() + logKa2Ka1ratio; }}}),
               hh, hh, hetero});

  const std::vector<std::pair<int, std::string>> abc = {{1, "A"}, {2, "B"}, {3, "C"}};
  const std::vector<std::pair<int, std::string>> triple = {{1, "A"},  {2, "B"},  {3, "C"},
                                                           {4, "AB"}, {5, "AC"}, {6, "ABC"}};
  m.push_back({"HetABCTriple", SedEqCalculateHetABCTriple, 3,
               With(ABC3(), {{"AB", {1, 1, 0}, [] { return Ka(); }},
                             {"AC", {1, 0, 1}, [] { return Kac(); }},
                             {"ABC", {1, 1, 1}, [] { return Ka() + Kac() + logHetABCcoop; }}}),
               triple, triple, hetero});
  const std::vector<std::pair<int, std::string>> comp = {
      {1, "A"}, {2, "B"}, {3, "C"}, {4, "AB"}, {5, "AC"}};
  // B and C exclude each other on A, so there is no species that holds all three.
  m.push_back({"ABC_comp", SedEqCalculateABC_comp, 3,
               With(ABC3(), {{"AB", {1, 1, 0}, [] { return Ka(); }},
                             {"AC", {1, 0, 1}, [] { return Kac(); }}}),
               comp, comp, hetero});
  std::vector<MemberSpecies> abbc = With(ABC3(), TwoBSites());
  // C can join either of the one-B complexes, and BAC carries both cooperativity terms where ABC
  // has one. For Lg = 6 this gives ABC 11.35, BAC 11.3 and BABC 18.15.
  abbc = With(abbc, {{"AC", {1, 0, 1}, [] { return Kac(); }},
                     {"ABC", {1, 1, 1}, [] { return Ka() + Kac() + logHetAB1Ccoop; }},
                     {"BAC", {1, 1, 1},
                      [] { return Ka() + logHetKab2Kab + Kac() + logHetAB1Ccoop + logHetAB2Ccoop; }},
                     {"BABC", {1, 2, 1},
                      [] { return 2 * Ka() + logHetKab2Kab + logCoopAB12 + Kac() + HetBABCCoop; }}});
  m.push_back({"HetABBCTriple", SedEqCalculateHetABBCTriple, 3, abbc, {}, abc, hetero});
  // Shared because CBAB is defined relative to BABC: 18.1 and 18.1 - 0.3 = 17.8 for Lg = 6. The
  // lambda is captured by copy, since this local is gone by the time the constants are evaluated.
  const auto babc = [] {
    return 2 * Ka() + logHetKab2Kab + logCoopAB12 + Kbc() + HetBABCCoop + logHetAB1Ccoop;
  };
  std::vector<MemberSpecies> abbcc = With(ABC3(), TwoBSites());
  abbcc = With(abbcc, {{"BC", {0, 1, 1}, [] { return Kbc(); }},
                       {"ABC", {1, 1, 1}, [] { return Ka() + Kbc() + logHetAB1Ccoop; }},
                       {"BAC", {1, 1, 1},
                        [] { return Ka() + logHetKab2Kab + Kbc() + logHetAB1Ccoop + logHetAB2Ccoop; }},
                       {"BABC", {1, 2, 1}, babc},
                       {"CBAB", {1, 2, 1}, [babc] { return babc() + HetCBABCoop; }},
                       {"CBABC", {1, 2, 2}, [] {
                          // Both B carry a C, so the contact, its cooperativity and logHetAB1Ccoop
                          // all count twice, and HetCBABCCoop comes on top: 24.2 for Lg = 6.
                          return 2 * Ka() + logHetKab2Kab + logCoopAB12 + 2 * Kbc() +
                                 2 * (L)HetBABCCoop + 2 * (L)logHetAB1Ccoop + HetCBABCCoop;
                        }}});
  m.push_back({"HetABBCCTriple", SedEqCalculateHetABBCCTriple, 3, abbcc, {}, abc, hetero});
  // A and C compete for B, and each has two sites for it. logHetAB1Ccoop acts here as the
  // difference between the two sites of C, and logHetAB2Ccoop as their cooperativity.
  m.push_back(
      {"ABC2Site_comp", SedEqCalculateABC2Site_comp, 3,
       With(With(ABC3(), TwoBSites()),
            {{"CB", {0, 1, 1}, [] { return Kbc(); }},
             {"BC", {0, 1, 1}, [] { return Kbc() + logHetAB1Ccoop; }},
             {"BCB", {0, 2, 1}, [] { return 2 * Kbc() + logHetAB1Ccoop + logHetAB2Ccoop; }}}),
       {}, abc, hetero});
  // One species stands for both singly bound forms, so logHetKab2Kab does not occur. BAB is 12.4
  // for Lg = 6, against 12.2 in the two-site list.
  m.push_back({"ABC2Site_compMACRO", SedEqCalculateABC2Site_compMACRO, 3,
               With(ABC3(), {{"AB", {1, 1, 0}, [] { return Ka(); }},
                             {"BAB", {1, 2, 0}, [] { return 2 * Ka() + logCoopAB12; }},
                             {"CB", {0, 1, 1}, [] { return Kbc(); }},
                             {"BCB", {0, 2, 1}, [] { return 2 * Kbc() + logHetAB2Ccoop; }}}),
               {}, abc, hetero});
  // C binds to A in this model, yet the constant comes from logHetKBC and not logHetKAC. Replacing
  // Kbc() by Kac() because of the species names would shift each C contact by 0.2.
  m.push_back(
      {"ABC2Site_comp2", SedEqCalculateABC2Site_comp2, 3,
       With(With(ABC3(), TwoBSites()),
            {{"AC", {1, 0, 1}, [] { return Kbc(); }},
             {"CA", {1, 0, 1}, [] { return Kbc() + logHetAB1Ccoop; }},
             {"CAC", {1, 0, 2}, [] { return 2 * Kbc() + logHetAB1Ccoop + logHetAB2Ccoop; }},
             {"BAC", {1, 1, 1}, [] { return Ka() + logHetKab2Kab + Kbc() + HetBABCCoop; }},
             {"CAB", {1, 1, 1},
              [] { return Ka() + Kbc() + logHetAB1Ccoop + HetCBABCoop + HetBABCCoop; }}}),
       {}, abc, hetero});

  // Self-association: slot 1 the monomer, slots 2 and 3 the oligomers (molar).
  const std::vector<MemberSpecies> mono = {Free("A", {1, 0, 0})};
  m.push_back({"HomoAssoc", SedEqCalculateHomoAssoc, 1,
               With(mono, {{"A3", {3, 0, 0}, [] { return (L)HomoAssocKa; }}}), {{2, "A3"}},
               {{1, "A"}},
               [](double Lg) {
                 // Must agree with the stoichiometry 3 of A3 above. The constant is for the whole
                 // trimer, which takes two binding steps, hence twice Lg.
                 ihomoassocn = 3;
                 HomoAssocKa = static_cast<float>(2 * Lg);
               }});
  m.push_back({"HomoAssocMoDiTe", SedEqCalculateHomoAssocMoDiTe, 1,
               With(mono, {{"A2", {2, 0, 0}, [] { return (L)logKaMoTe148; }},
                           {"A4", {4, 0, 0}, [] { return 2 * (L)logKaMoTe148 + logKaMoOct148; }}}),
               {{2, "A2"}, {3, "A4"}}, {{1, "A"}},
               [](double Lg) {
                 // The second constant then counts as a step of its own, two dimers forming a
                 // tetramer, so A4 is 2 · 6 + 5.7 = 17.7 for Lg = 6.
                 Vary148SecondStepDiff = 1;
                 logKaMoTe148 = static_cast<float>(Lg);
                 logKaMoOct148 = static_cast<float>(Lg - 0.3);
               }});
  m.push_back({"HomoMN", SedEqCalculateHomoMN, 1,
               With(mono, {{"A3", {3, 0, 0}, [] { return (L)logKaMoTe148; }},
                           {"A6", {6, 0, 0}, [] { return 2 * (L)logKaMoTe148 + logKaMoOct148; }}}),
               {{2, "A3"}, {3, "A6"}}, {{1, "A"}},
               [](double Lg) {
                 Vary148SecondStepDiff = 1;
                 // M and N must match the 3 and 6 of A3 and A6. The larger oligomer is two of the
                 // smaller, so for Lg = 6 it is 2 · 12 + 5.5 = 29.5.
                 MoMNassocM = 3;
                 MoMNassocN = 6;
                 logKaMoTe148 = static_cast<float>(2 * Lg);
                 logKaMoOct148 = static_cast<float>(Lg - 0.5);
               }});
  return m;
}

}  // namespace

// The name must match exactly, and an unknown one gives null, which the caller has to check. The
// pointer refers to this member's own list and is valid only as long as the member is.
const MemberSpecies* Member::Find(const std::string& n) const {
  for (const MemberSpecies& s : species)
    if (s.name == n) return &s;
  return nullptr;
}

const std::vector<Member>& Members() {
  // Static storage keeps references into the list valid until the program ends. The conservation
  // test relies on this when its setup lambda captures a member by reference.
  static const std::vector<Member> members = Build();
  return members;
}

void SetComponentMasses() {
  // The setups do not write the masses, so a test calls this itself after resetting the state. The
  // three values differ, so exchanged components change the exponents.
  AssocMassA = 30000;
  AssocMassB = 18000;
  AssocMassC = 11000;
}

}  // namespace sedeq_test
