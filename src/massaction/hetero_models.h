// The two- and three-component hetero-association models of the equilibrium profiles as data:
// per model its species (stoichiometry, decimal logarithm of the overall constant as a sum of
// global parameters, visualisation flag, testing extinction), the slots of the per-scan local
// concentrations written with and without mass conservation, the visualisation order, the
// solver flag cleared on entry and an adapter to the argument order of its speciation solver.
#pragma once
#include <array>

#include "massaction/context.h"
#include "model/state.h"

class CExperiment;

namespace hetero {

constexpr int kMaxSpecies = 12;
constexpr int kMaxLogTerms = 8;
constexpr int kMaxSlots = 8;

// times × a global decimal logarithm.
struct LogTerm {
  float GlobalModelState::*param = nullptr;
  int times = 0;
};
using LogSum = std::array<LogTerm, kMaxLogTerms>;

struct Species {
  const char* name;
  std::array<int, 3> nu;                  // copies of A, B, C
  LogSum logK{};                          // log10 of the overall constant (free: empty)
  bool CExperiment::*visualize = nullptr;  // its visualisation flag, or none
  int testExt = 0;                        // 1..3: testExt1..3 replaces its extinction (SRTESTING)
  // The AABB closure of the model with two dimerising components: this sum replaces logK while
  // bHetAABBCC2SiteClosure is set.
  LogSum closureLogK{};
};

// The solver's view of one scan: totals of A, B, C (mol/l), the overall constants and their
// logarithms and the buoyant masses in species order, the components' buoyant masses.
struct SolveInput {
  CENTERPIECETYPE centerpiece;
  std::array<double, 3> total;
  const double* K;
  const double* logK;
  const double* Mb;
  std::array<double, 3> MbComp;
  double eqsigma, refrad, men, bot;
};
// Calls the model's speciation solver: reference-radius concentrations c and cell-average
// factors F in species order.
using Solver = bool (*)(MassActionContext& ctx, const SolveInput& in, double* c, double* F);

// Which engine flag the model's solver reads and the profile clears on entry.
enum class ExtControl { None, TwoB, Ternary };

// slot (1..8) ← species index.
struct SlotWrite {
  int slot, species;
};

struct Model {
  const char* name;
  int ncomp;  // 2 or 3
  int nspecies;
  std::array<Species, kMaxSpecies> species;  // in the solver's order
  std::array<int, 3> freeIndex;              // species index of free A, B, C
  int nvis;
  std::array<int, kMaxSpecies> visOrder;     // species indices, first set flag wins
  int nslotsOff;
  std::array<SlotWrite, kMaxSlots> slotsOff;  // written without mass conservation
  int nslotsOn;
  std::array<SlotWrite, kMaxSlots> slotsOn;   // written with it
  ExtControl extControl;
  Solver solve;
};

// The fourteen models.
const Model& ABC();
const Model& ABC2Site();
const Model& ABTrimer();
const Model& ABC2Site_indep();
const Model& AABC2Site();
const Model& AABBCC2Site();
const Model& AABBCCHomoHetero();
const Model& HetABCTriple();
const Model& ABC_comp();
const Model& HetABBCTriple();
const Model& HetABBCCTriple();
const Model& ABC2Site_comp();
const Model& ABC2Site_compMACRO();
const Model& ABC2Site_comp2();

// Value of a sum of global decimal logarithms under the current parameters.
double LogSumValue(const LogSum& sum);
// The decimal logarithms of the model's overall constants and the constants, in species order
// (free species: 0 and 1); the AABB closure replaces its sum while bHetAABBCC2SiteClosure is set.
void ModelConstants(const Model& m, double* logK, double* K);

// The profile of one call under model m (massaction/hetero_profiles.cpp).
void CalculateProfile(CExperiment* xp, const Model& m);

}  // namespace hetero
