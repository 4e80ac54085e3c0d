// The fourteen hetero-association members as tables, and one adapter per member that passes
// the scan's values to its speciation solver in that solver's argument order. Members with
// stepwise solver constants (two and three sequential sites, the macroscopic competition) pass
// the ratios of successive overall constants, formed from the logarithms.
#include "massaction/hetero_models.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "experiment/experiment.h"
#include "massaction/dimerizing_hetero.h"
#include "massaction/multisite.h"
#include "massaction/abc.h"
#include "massaction/ternary_abc.h"
#include "massaction/ternary_two_b_sites.h"
#include "massaction/two_site_competition.h"

namespace hetero {
namespace {

using G = GlobalModelState;
using X = CExperiment;

// Holds a pointer to the parameter, not its value, so a table built once still follows later
// parameter changes. The multiplier says how often the parameter enters the sum, for example 2 for
// logHetKa in a complex with two bound B.
LogTerm T(float G::*param, int times = 1) { return {param, times}; }

// Fills the terms from the front; the rest keep a null param, which LogSumValue skips. The list
// must fit into LogSum, as nothing here checks its length; the longest one below, for CBABC, has
// seven terms.
LogSum Log(std::initializer_list<LogTerm> terms) {
  LogSum sum{};
  int i = 0;
  for (const LogTerm& t : terms) sum[i++] = t;
  return sum;
}

// nu counts the A, B and C in the species. The empty sum evaluates to log K = 0 and so K = 1,
// which lets free species share the constant arrays with the complexes.
Species Free(const char* name, std::array<int, 3> nu, bool X::*visualize = nullptr) {
  return {name, nu, LogSum{}, visualize, 0, LogSum{}};
}

// logK is the overall constant from the free components, not the constant of the last binding
// step. The closure sum at the end stays empty; a model that needs one assigns it afterwards.
Species Complex(const char* name, std::array<int, 3> nu, LogSum logK,
                bool X::*visualize = nullptr, int testExt = 0) {
  return {name, nu, logK, visualize, testExt, LogSum{}};
}

// A contiguous run of slots from `first`, one species name each.
struct Slots {
  int first = 0;
  std::initializer_list<const char*> names;
};

// Compares the text, not the pointers. A name that is not in the table gives −1, which Make stores
// as it is, so the names in the display and slot lists must be spelled exactly like those of the
// species.
int IndexOf(const std::array<Species, kMaxSpecies>& species, int n, const char* name) {
  for (int i = 0; i < n; ++i)
    if (std::strcmp(species[i].name, name) == 0) return i;
  return -1;
}

// The order of the species list fixes the index used everywhere else: K, logK, the masses and the
// solver outputs c and F all follow it. Reordering a list therefore means changing the indices in
// that model's adapter too.
Model Make(const char* name, int ncomp, std::initializer_list<Species> species,
           std::initializer_list<const char*> visOrder, Slots off, Slots on,
           ExtControl extControl, Solver solve) {
  Model m{};
  m.name = name;
  m.ncomp = ncomp;
  for (const Species& s : species) m.species[m.nspecies++] = s;
  const char* freeNames[3] = {"A", "B", "C"};
  // Free components are looked up by name because they need not come first: in AABC2Site, B is
  // species 2, after AA. A two-component model gets −1 for C.
  for (int j = 0; j < 3; ++j)
    m.freeIndex[j] = j < ncomp ? IndexOf(m.species, m.nspecies, freeNames[j]) : -1;
  // Stores species indices in display order, which may differ from table order; AABC2Site lists A,
  // B, AA and so gets 0, 2, 1 at the start.
  for (const char* v : visOrder) m.visOrder[m.nvis++] = IndexOf(m.species, m.nspecies, v);
  int slot = off.first;
  // Slot numbers run on from the given first one. For ABC the off list starts at 3 and maps slot 3
  // to species 2 (AB), while the on list maps slots 1, 2, 3 to species 0, 1, 2.
  for (const char* s : off.names) m.slotsOff[m.nslotsOff++] = {slot++, IndexOf(m.species, m.nspecies, s)};
  slot = on.first;
  for (const char* s : on.names) m.slotsOn[m.nslotsOn++] = {slot++, IndexOf(m.species, m.nspecies, s)};
  m.extControl = extControl;
  m.solve = solve;
  return m;
}

// K of species j relative to species i, from their logarithms (a stepwise constant).
double Ratio(const SolveInput& in, int j, int i) { return std::pow(10.0, in.logK[j] - in.logK[i]); }

// The solver's problem with the constants K (in the solver's order) and every species' mass.
SpeciationProblem DimerProblem(const SolveInput& in, const double* K) {
  // Only pointers are passed on, so K and the input must outlive the solver call; the adapters
  // keep K in a local array for that long. The fields are filled by position and depend on the
  // member order of SpeciationProblem.
  return {in.centerpiece, in.total.data(), K, in.eqsigma, in.Mb, in.refrad, in.men, in.bot};
}

}  // namespace

// Reads the parameters from the global model state at the time of the call. With logHetKa = 5 and
// logKa2Ka1ratio = −0.6, the ABB sum of ABC2Site gives 2 · 5 − 0.6 = 9.4.
double LogSumValue(const LogSum& sum) {
  const GlobalModelState& g = TheGlobalModelState();
  double v = 0.0;
  for (const LogTerm& t : sum)
    if (t.param) v += t.times * static_cast<double>(g.*(t.param));
  return v;
}

// Both arrays need room for every species of the model. The logarithms are returned along with K
// because the stepwise constants are formed from them.
void ModelConstants(const Model& m, double* logK, double* K) {
  for (int i = 0; i < m.nspecies; ++i) {
    const Species& s = m.species[i];
    // A non-null first term marks a species that has a closure sum, so the switch changes nothing
    // for species without one. In these tables only AABB of AABBCC2Site has one.
    const bool closure = bHetAABBCC2SiteClosure && s.closureLogK[0].param;
    logK[i] = LogSumValue(closure ? s.closureLogK : s.logK);
    K[i] = std::pow(10.0, logK[i]);
  }
}

// ---- Two components ----

const Model& ABC() {
  // Initialised on the first call, which the language makes thread-safe, and kept until the
  // program ends, so callers may hold on to the reference. The other models are built the same
  // way.
  static const Model m = Make(
      "ABC", 2,
      {Free("A", {1, 0, 0}, &X::VisualizeA), Free("B", {0, 1, 0}, &X::VisualizeB),
       Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB, 1)},
      {"A", "B", "AB"}, {3, {"AB"}}, {1, {"A", "B", "AB"}}, ExtControl::None,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        // The adapter maps by index: AB is species 2, so its constant is K[2] and its outputs are
        // c[2] and F[2]. The masses come from MbComp, one per component, as this solver takes only
        // those of A and B.
        return MassConservationABC(ctx,
                                   {.centerpiece = in.centerpiece, .ctota = in.total[0],
                                    .ctotb = in.total[1], .Ka = in.K[2], .eqsigma = in.eqsigma,
                                    .buoyMa = in.MbComp[0], .buoyMb = in.MbComp[1],
                                    .refradius = in.refrad, .meniscus = in.men, .bottom = in.bot},
                                   {.ca = &c[0], .cb = &c[1], .cab = &c[2], .na = &F[0],
                                    .nb = &F[1], .nc = &F[2]});
      });
  return m;
}

const Model& ABC2Site() {
  static const Model m = Make(
      "ABC2Site", 2,
      {Free("A", {1, 0, 0}, &X::VisualizeA), Free("B", {0, 1, 0}, &X::VisualizeB),
       Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB, 1),
       Complex("ABB", {1, 2, 0}, Log({T(&G::logHetKa, 2), T(&G::logKa2Ka1ratio)}),
               &X::VisualizeABB, 2)},
      {"A", "B", "AB", "ABB"}, {3, {"AB", "ABB"}}, {1, {"A", "B", "AB", "ABB"}},
      ExtControl::TwoB, [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        // The solver wants the constant of the second step, while the table holds the overall one.
        // With logHetKa = 5 and logKa2Ka1ratio = −0.6 the logarithms are 5 and 9.4, so Ka2 =
        // 10^4.4. Subtracting logarithms avoids dividing two powers that may already have
        // overflowed or vanished.
        const SequentialSitesProblem p{
            .centerpiece = in.centerpiece, .ctota = in.total[0], .ctotb = in.total[1],
            .Ka = in.K[2], .Ka2 = Ratio(in, 3, 2), .eqsigma = in.eqsigma,
            .buoyMa = in.MbComp[0], .buoyMb = in.MbComp[1], .refradius = in.refrad,
            .meniscus = in.men, .bottom = in.bot};
        return MassConservationABB(ctx, p,
                                   {.ca = &c[0], .cb = &c[1], .cab = &c[2], .cabb = &c[3],
                                    .na = &F[0], .nb = &F[1], .nc = &F[2], .nabb = &F[3]});
      });
  return m;
}

const Model& ABTrimer() {
  static const Model m = Make(
      "ABTrimer", 2,
      {Free("A", {1, 0, 0}, &X::VisualizeA), Free("B", {0, 1, 0}, &X::VisualizeB),
       Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB, 1),
       Complex("ABB", {1, 2, 0}, Log({T(&G::logHetKa, 2), T(&G::logKa2Ka1ratiotrimer)}),
               &X::VisualizeABB, 2),
       Complex("ABBB", {1, 3, 0},
               Log({T(&G::logHetKa, 3), T(&G::logKa2Ka1ratiotrimer), T(&G::logKa3Ka1ratio)}),
               &X::VisualizeABBB, 3)},
      {"A", "B", "AB", "ABB", "ABBB"}, {3, {"AB", "ABB", "ABBB"}},
      {1, {"A", "B", "AB", "ABB", "ABBB"}}, ExtControl::TwoB,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        // logKa2Ka1ratiotrimer is part of both ABB and ABBB and cancels in Ka3, leaving logHetKa +
        // logKa3Ka1ratio. The third step is thus set relative to the first, not to the second.
        const SequentialSitesProblem p{
            .centerpiece = in.centerpiece, .ctota = in.total[0], .ctotb = in.total[1],
            .Ka = in.K[2], .Ka2 = Ratio(in, 3, 2), .Ka3 = Ratio(in, 4, 3), .eqsigma = in.eqsigma,
            .buoyMa = in.MbComp[0], .buoyMb = in.MbComp[1], .refradius = in.refrad,
            .meniscus = in.men, .bottom = in.bot};
        // Filled by position: five concentrations, then five factors, each in species order. A
        // change to the member order of the output struct would silently swap results here.
        return MassConservationABTrimer(
            ctx, p, {&c[0], &c[1], &c[2], &c[3], &c[4], &F[0], &F[1], &F[2], &F[3], &F[4]});
      });
  return m;
}

const Model& ABC2Site_indep() {
  static const Model m = Make(
      "ABC2Site_indep", 2,
      {Free("A", {1, 0, 0}, &X::VisualizeA), Free("B", {0, 1, 0}, &X::VisualizeB),
       Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB),
       Complex("BA", {1, 1, 0}, Log({T(&G::logHetKa), T(&G::logHetKab2Kab)}), &X::VisualizeBA),
       Complex("BAB", {1, 2, 0},
               Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12)}),
               &X::VisualizeBAB)},
      {"A", "B", "AB", "BA", "BAB"}, {}, {1, {"A", "B"}}, ExtControl::Ternary,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        // AB and BA are separate species with one B on different sites, so the overall constants
        // go in unchanged, without ratios. For logHetKa = 5, logHetKab2Kab = −1 and logCoopAB12 =
        // 0.5 they are 10^5, 10^4 and 10^9.5.
        const DistinctSitesProblem p{
            .centerpiece = in.centerpiece, .ctota = in.total[0], .ctotb = in.total[1],
            .KAB = in.K[2], .KBA = in.K[3], .KBAB = in.K[4], .eqsigma = in.eqsigma,
            .buoyMa = in.MbComp[0], .buoyMb = in.MbComp[1], .refradius = in.refrad,
            .meniscus = in.men, .bottom = in.bot};
        return MassConservationABBIndep(
            ctx, p, {&c[0], &c[1], &c[2], &c[3], &c[4], &F[0], &F[1], &F[2], &F[3], &F[4]});
      });
  return m;
}

const Model& AABC2Site() {
  static const Model m = Make(
      "AABC2Site", 2,
      {Free("A", {1, 0, 0}, &X::VisualizeA),
       Complex("AA", {2, 0, 0}, Log({T(&G::logHetKaAMoDi)}), &X::VisualizeAA),
       Free("B", {0, 1, 0}, &X::VisualizeB),
       Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB),
       Complex("AAB", {2, 1, 0},
               Log({T(&G::logHetKaA2), T(&G::logHetKa), T(&G::logHetKaAMoDi)}),
               &X::VisualizeAAB),
       Complex("AABB", {2, 2, 0},
               Log({T(&G::logHetKa, 2), T(&G::logHetKaA2, 2), T(&G::logKa2Ka1ratio),
                    T(&G::logHetKaAMoDi)}),
               &X::VisualizeAABB)},
      {"A", "B", "AA", "AB", "AAB", "AABB"}, {1, {"A", "B", "AA", "AB", "AAB", "AABB"}},
      {1, {"A", "B", "AA", "AB", "AAB", "AABB"}}, ExtControl::None,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        // Leaves out the free species at indices 0 and 2, giving the order AA, AB, AAB, AABB that
        // the solver expects. Since B sits between AA and AB, a plain offset into in.K would not
        // do.
        const double K[4] = {in.K[1], in.K[3], in.K[4], in.K[5]};
        return MassConservationAABC2Site(ctx, DimerProblem(in, K), {c, F});
      });
  return m;
}

const Model& AABBCC2Site() {
  // A lambda builds this table because the closure sum has to be assigned to AABB before Make
  // copies the species.
  static const Model m = [] {
    Species aabb = Complex("AABB", {2, 2, 0},
                           Log({T(&G::logHetKa, 2), T(&G::logHetKaA2, 2),
                                T(&G::logKa2Ka1ratio), T(&G::logHetKaAMoDi)}),
                           &X::VisualizeAABB);
    // The alternative drops 2 · logHetKaA2 and adds the dimerisation of B. With logHetKa = 5,
    // logHetKaA2 = 0.3, logKa2Ka1ratio = −0.6, logHetKaAMoDi = 4 and logHetKaBMoDi = 3, the
    // standard sum is 14 and this one 16.4.
    aabb.closureLogK = Log({T(&G::logHetKa, 2), T(&G::logKa2Ka1ratio), T(&G::logHetKaAMoDi),
                            T(&G::logHetKaBMoDi)});
    return Make(
        "AABBCC2Site", 2,
        {Free("A", {1, 0, 0}, &X::VisualizeA),
         Complex("AA", {2, 0, 0}, Log({T(&G::logHetKaAMoDi)}), &X::VisualizeAA),
         Free("B", {0, 1, 0}, &X::VisualizeB),
         Complex("BB", {0, 2, 0}, Log({T(&G::logHetKaBMoDi)}), &X::VisualizeBB),
         Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB),
         Complex("AAB", {2, 1, 0},
                 Log({T(&G::logHetKaA2), T(&G::logHetKa), T(&G::logHetKaAMoDi)}),
                 &X::VisualizeAAB),
         Complex("ABB", {1, 2, 0},
                 Log({T(&G::logHetKaB2), T(&G::logHetKa), T(&G::logHetKaBMoDi)}),
                 &X::VisualizeABB),
         aabb},
        {"A", "B", "AA", "AB", "AAB", "AABB", "BB", "ABB"},
        {1, {"A", "B", "AA", "BB", "AB", "AAB", "ABB", "AABB"}},
        {1, {"A", "B", "AA", "BB", "AB", "AAB", "ABB", "AABB"}}, ExtControl::None,
        [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
          // Order AA, BB, AB, AAB, ABB, AABB. The species called ABB here is the one the solver
          // calls BBA, so it takes the fifth place.
          const double K[6] = {in.K[1], in.K[3], in.K[4], in.K[5], in.K[6], in.K[7]};
          return MassConservationAABBCC2Site(ctx, DimerProblem(in, K), {c, F});
        });
  }();
  return m;
}

const Model& AABBCCHomoHetero() {
  static const Model m = Make(
      "AABBCCHomoHetero", 2,
      {Free("A", {1, 0, 0}, &X::VisualizeA),
       Complex("AA", {2, 0, 0}, Log({T(&G::logHetKaAMoDi)}), &X::VisualizeAA),
       Free("B", {0, 1, 0}, &X::VisualizeB),
       Complex("BB", {0, 2, 0}, Log({T(&G::logHetKaBMoDi)}), &X::VisualizeBB),
       Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB),
       Complex("AABB", {2, 2, 0}, Log({T(&G::logHetKa, 2), T(&G::logKa2Ka1ratio)}),
               &X::VisualizeAABB)},
      {"A", "B", "AA", "AB", "AABB", "BB"}, {1, {"A", "B", "AA", "BB", "AB", "AABB"}},
      {1, {"A", "B", "AA", "BB", "AB", "AABB"}}, ExtControl::None,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        // Order AA, BB, AB, AABB. The AABB constant contains neither dimer constant, so changing
        // logHetKaAMoDi or logHetKaBMoDi moves AA and BB but leaves the constant of AABB as it is.
        const double K[4] = {in.K[1], in.K[3], in.K[4], in.K[5]};
        return MassConservationAABBCCHomoHetero(ctx, DimerProblem(in, K), {c, F});
      });
  return m;
}

// ---- Three components ----

namespace {
// The three free species must open each three-component table in the order A, B, C, because
// Problem takes the constants from index 3 on.
Species FreeA() { return Free("A", {1, 0, 0}, &X::VisualizeA); }
Species FreeB() { return Free("B", {0, 1, 0}, &X::VisualizeB); }
Species FreeC() { return Free("C", {0, 0, 1}, &X::VisualizeC); }
// The two B sites of A (microscopic constants); flags only where the model offers them.
Species SiteAB(bool flags) {
  return Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), flags ? &X::VisualizeAB : nullptr);
}
Species SiteBA(bool flags) {
  return Complex("BA", {1, 1, 0}, Log({T(&G::logHetKa), T(&G::logHetKab2Kab)}),
                 flags ? &X::VisualizeBA : nullptr);
}
Species SiteBAB(bool flags) {
  // Equals the product of the AB and BA constants times 10^logCoopAB12, so a cooperativity of 0
  // means that the two sites bind independently.
  return Complex("BAB", {1, 2, 0},
                 Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12)}),
                 flags ? &X::VisualizeBAB : nullptr);
}
// The solver's problem of a three-component model: constants from the first complex (slot 3).
SpeciationProblem Problem(const SolveInput& in) {
  // The complexes must stand in the order in which the solver reads its constants, since in.K + 3
  // is handed over without rearranging. Mb holds one mass per species, free ones included.
  return {in.centerpiece, in.total.data(), in.K + 3, in.eqsigma, in.Mb, in.refrad, in.men, in.bot};
}
// The same for the solvers that take the components' masses only.
SpeciationProblem ComponentMassProblem(const SolveInput& in) {
  // Replaces the per-species masses by one per component; these solvers would otherwise read the
  // right values only for the free species.
  SpeciationProblem p = Problem(in);
  p.buoyM = in.MbComp.data();
  return p;
}
}  // namespace

const Model& HetABCTriple() {
  // logHetABCcoop = 0 makes the constant of ABC the product of those of AB and AC. With 5, 4 and a
  // cooperativity of 1, log K of ABC is 10.
  static const Model m = Make(
      "HetABCTriple", 3,
      {FreeA(), FreeB(), FreeC(),
       Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB),
       Complex("AC", {1, 0, 1}, Log({T(&G::logHetKAC)}), &X::VisualizeAC),
       Complex("ABC", {1, 1, 1}, Log({T(&G::logHetKa), T(&G::logHetKAC), T(&G::logHetABCcoop)}),
               &X::VisualizeABC)},
      {"A", "B", "C", "AB", "AC", "ABC"}, {1, {"A", "B", "C", "AB", "AC", "ABC"}},
      {1, {"A", "B", "C", "AB", "AC", "ABC"}}, ExtControl::Ternary,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        return MassConservationTernABC(ctx, Problem(in), {c, F});
      });
  return m;
}

const Model& ABC_comp() {
  // With no species holding both B and C, the two exclude each other on A and are coupled only
  // through free A.
  static const Model m = Make(
      "ABC_comp", 3,
      {FreeA(), FreeB(), FreeC(), Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB),
       Complex("AC", {1, 0, 1}, Log({T(&G::logHetKAC)}), &X::VisualizeAC)},
      {"A", "B", "C", "AB", "AC"}, {1, {"A", "B", "C", "AB", "AC"}},
      {1, {"A", "B", "C", "AB", "AC"}}, ExtControl::Ternary,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        return MassConservationTernABCcomp(ctx, Problem(in), {c, F});
      });
  return m;
}

const Model& HetABBCTriple() {
  // logHetAB2Ccoop counts relative to logHetAB1Ccoop, as BAC contains both. BABC contains neither
  // and takes HetBABCCoop instead, which is here the whole interaction of C with a doubly occupied
  // A.
  static const Model m = Make(
      "HetABBCTriple", 3,
      {FreeA(), FreeB(), FreeC(), SiteAB(false), SiteBA(false), SiteBAB(false),
       Complex("AC", {1, 0, 1}, Log({T(&G::logHetKAC)})),
       Complex("ABC", {1, 1, 1}, Log({T(&G::logHetKa), T(&G::logHetKAC), T(&G::logHetAB1Ccoop)})),
       Complex("BAC", {1, 1, 1},
               Log({T(&G::logHetKa), T(&G::logHetKab2Kab), T(&G::logHetKAC),
                    T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)})),
       Complex("BABC", {1, 2, 1},
               Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12),
                    T(&G::logHetKAC), T(&G::HetBABCCoop)}))},
      {"A", "B", "C"}, {}, {1, {"A", "B", "C"}}, ExtControl::Ternary,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        return MassConservationTernABBC(ctx, Problem(in), {c, F});
      });
  return m;
}

const Model& HetABBCCTriple() {
  static const Model m = [] {
    // Unlike in HetABBCTriple, this sum also contains logHetAB1Ccoop, so HetBABCCoop is an
    // addition to it here and the same value has a different effect in the two models.
    const LogSum babc = Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12),
                             T(&G::logHetKBC), T(&G::HetBABCCoop), T(&G::logHetAB1Ccoop)});
    LogSum cbab = babc;
    // Index 6 is the first free place after the six terms of babc and has to move if that list
    // grows, or a term would be overwritten. CBAB thus differs from BABC by the factor
    // 10^HetCBABCoop.
    cbab[6] = T(&G::HetCBABCoop);
    // Binding a second C to BABC repeats the terms of the first, which is why logHetKBC,
    // HetBABCCoop and logHetAB1Ccoop count twice in CBABC; HetCBABCCoop adds the deviation from
    // that.
    return Make(
        "HetABBCCTriple", 3,
        {FreeA(), FreeB(), FreeC(), SiteAB(false), SiteBA(false), SiteBAB(false),
         Complex("BC", {0, 1, 1}, Log({T(&G::logHetKBC)})),
         Complex("ABC", {1, 1, 1},
                 Log({T(&G::logHetKa), T(&G::logHetKBC), T(&G::logHetAB1Ccoop)})),
         Complex("BAC", {1, 1, 1},
                 Log({T(&G::logHetKa), T(&G::logHetKab2Kab), T(&G::logHetKBC),
                      T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)})),
         Complex("BABC", {1, 2, 1}, babc), Complex("CBAB", {1, 2, 1}, cbab),
         Complex("CBABC", {1, 2, 2},
                 Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12),
                      T(&G::logHetKBC, 2), T(&G::HetBABCCoop, 2), T(&G::logHetAB1Ccoop, 2),
                      T(&G::HetCBABCCoop)}))},
        {"A", "B", "C"}, {}, {1, {"A", "B", "C"}}, ExtControl::Ternary,
        [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
          return MassConservationTernABBCC(ctx, Problem(in), {c, F});
        });
  }();
  return m;
}

const Model& ABC2Site_comp() {
  // A and C each bind up to two B. The shared parameters have another role here: logHetAB1Ccoop is
  // the offset between the two sites of C, and logHetAB2Ccoop the cooperativity between them.
  static const Model m = Make(
      "ABC2Site_comp", 3,
      {FreeA(), FreeB(), FreeC(), SiteAB(true), SiteBA(true), SiteBAB(true),
       Complex("CB", {0, 1, 1}, Log({T(&G::logHetKBC)}), &X::VisualizeCB),
       Complex("BC", {0, 1, 1}, Log({T(&G::logHetKBC), T(&G::logHetAB1Ccoop)}), &X::VisualizeBC),
       Complex("BCB", {0, 2, 1},
               Log({T(&G::logHetKBC, 2), T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)}),
               &X::VisualizeBCB)},
      {"A", "B", "C", "AB", "BA", "BAB", "CB", "BC", "BCB"}, {}, {1, {"A", "B", "C"}},
      ExtControl::Ternary, [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        return MassConservationTernABC2Sitecomp(ctx, ComponentMassProblem(in), {c, F});
      });
  return m;
}

const Model& ABC2Site_compMACRO() {
  static const Model m = Make(
      "ABC2Site_compMACRO", 3,
      {FreeA(), FreeB(), FreeC(), Complex("AB", {1, 1, 0}, Log({T(&G::logHetKa)}), &X::VisualizeAB),
       Complex("BAB", {1, 2, 0}, Log({T(&G::logHetKa, 2), T(&G::logCoopAB12)}), &X::VisualizeBAB),
       Complex("CB", {0, 1, 1}, Log({T(&G::logHetKBC)}), &X::VisualizeCB),
       Complex("BCB", {0, 2, 1}, Log({T(&G::logHetKBC, 2), T(&G::logHetAB2Ccoop)}),
               &X::VisualizeBCB)},
      {"A", "B", "C", "AB", "BAB", "CB", "BCB"}, {}, {1, {"A", "B", "C"}}, ExtControl::Ternary,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        // The solver takes first and second step constants for A, then for C. With logHetKa = 5
        // and logCoopAB12 = −0.6 the first two are 10^5 and 10^4.4; the second C step is logHetKBC
        // + logHetAB2Ccoop.
        const double K[4] = {in.K[3], Ratio(in, 4, 3), in.K[5], Ratio(in, 6, 5)};
        SpeciationProblem p = ComponentMassProblem(in);
        // Replaces the overall constants set by Problem, which this solver would misread as
        // stepwise ones.
        p.K = K;
        return MassConservationTernABC2SitecompMACRO(ctx, p, {c, F});
      });
  return m;
}

const Model& ABC2Site_comp2() {
  // B and C compete for the same two sites of A, and logHetKBC serves here as the constant of C on
  // A. BAC combines BA and AC with HetBABCCoop; CAB combines AB and CA with the sum of HetBABCCoop
  // and HetCBABCoop.
  static const Model m = Make(
      "ABC2Site_comp2", 3,
      {FreeA(), FreeB(), FreeC(), SiteAB(true), SiteBA(true), SiteBAB(true),
       Complex("AC", {1, 0, 1}, Log({T(&G::logHetKBC)}), &X::VisualizeAC),
       Complex("CA", {1, 0, 1}, Log({T(&G::logHetKBC), T(&G::logHetAB1Ccoop)}), &X::VisualizeCA),
       Complex("CAC", {1, 0, 2},
               Log({T(&G::logHetKBC, 2), T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)}),
               &X::VisualizeCAC),
       Complex("BAC", {1, 1, 1},
               Log({T(&G::logHetKa), T(&G::logHetKab2Kab), T(&G::logHetKBC), T(&G::HetBABCCoop)}),
               &X::VisualizeBAC),
       Complex("CAB", {1, 1, 1},
               Log({T(&G::logHetKa), T(&G::logHetKBC), T(&G::logHetAB1Ccoop), T(&G::HetCBABCoop),
                    T(&G::HetBABCCoop)}),
               &X::VisualizeCAB)},
      {"A", "B", "C", "AB", "BA", "BAB", "AC", "CA", "CAC", "BAC", "CAB"}, {},
      {1, {"A", "B", "C"}}, ExtControl::Ternary,
      [](MassActionContext& ctx, const SolveInput& in, double* c, double* F) {
        // Hands over eight overall constants, AB to CAB, in table order; the mixed species BAC and
        // CAB come last and must stay distinct, as each has its own constant.
        return MassConservationTernABC2Sitecomp2(ctx, ComponentMassProblem(in), {c, F});
      });
  return m;
}

}  // namespace hetero
