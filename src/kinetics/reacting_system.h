// The numerical state of a reacting system sedimenting in a sector-shaped cell and the kernels
// that advance it: the finite-element sedimentation of every species (Crank-Nicolson with stored
// factors) on a grid refined toward the bottom, the reaction step (finite-rate relaxation toward
// the local equilibrium targets, or the instantaneous local equilibrium) in two halves around the
// sedimentation, the initial equilibrium, the component amounts and the step-size tests. The
// solver object owns one ReactingSystemState; another solver can bind its own arrays to the same
// kernels.
//
// Species i = 1..nSpecies, components c = 1..nComponents and grid points j = 1..n are numbered
// from 1; concentrations on the grid are scaled by `scale` (the molar concentration of one
// working unit).
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "kinetics/state.h"
#include "massaction/context.h"

// The reacting models, in the order in which the model flags are tested.
enum class ReactingModel {
  None,
  HetABC,         // A + B <-> AB
  HetABC2Site,    // A with two B sites (AB, ABB; stepwise constants)
  HetAABC2Site,   // self-associating A with two B sites (instantaneous only)
  HetABTrimer,    // A with three B sites (AB, ABB, ABBB; stepwise)
  HetABCTriple,   // A binding B and C, ternary complex ABC
  HetABBCTriple,  // two B sites and a C site on A (instantaneous only)
  HetABBCCTriple, // two B sites whose B bind C (instantaneous only)
  ConfChange,     // A <-> B, one component
  OneStepSelf,    // monomer - n-mer
  TwoStepSelf,    // monomer - m-mer - n-mer
};

// The model the program-wide model flags choose (the first flag set in the order above).
ReactingModel CurrentReactingModel();

// Choices in which the two users of the kernels differ.
struct ReactingKernelOptions {
  // ABC triple: AC + B <-> ABC uses K_D4·alpha and AB + C <-> ABC uses K_D5·alpha (alpha =
  // K_D6/(K_D4·K_D5)), so that both paths relax to the one ABC of the initial equilibrium.
  // False: the crosswise pairing (K_D5 for AC + B, K_D4 for AB + C).
  bool abcTripleConsistentPairing = true;
  // Finite rates taken by the stiffly stable relaxation (a fast reaction steps onto its
  // equilibrium, a slow one follows its exponential to second order); false: the explicit
  // relaxation k = koff·dt, unstable once koff·dt·(1 + K·(A + B)) exceeds 2.
  bool implicitRates = true;
  // Evaluate the finite rates of a whole-step reaction (the corrector of level 3) on the mean
  // of the start-of-step and current concentrations; the half steps of the predictor take the
  // concentrations they start from.
  bool reactCentered = true;
  // Closed bottom: material reaching the bottom leaves the cell (false: reflecting bottom).
  bool shutOffBackDiffusion = false;
  // The regime: chosen from the rate constants (finite rates unless every koff exceeds 0.1/s,
  // instantaneous for the models without finite rates), or imposed.
  enum class Regime { FromRates, FiniteRate, Instantaneous } regime = Regime::FromRates;
};

// Species-by-grid matrix: rows 0..species, each holding grid points 0..n (row 0 and point 0
// unused). The rows are one block of its own, or rows another solver owns bound to it (Bind).
class SpeciesProfiles {
 public:
  void Resize(int species, int n) {
    const std::size_t stride = static_cast<std::size_t>(n) + 1;
    block_.assign((static_cast<std::size_t>(species) + 1) * stride, 0.0);
    view_.resize(static_cast<std::size_t>(species) + 1);
    n_ = n;
    Point();
  }
  // Views rows[0..species] (each of n + 1 values) instead of storage of its own.
  void Bind(double* const* rows, int species, int n) {
    block_.clear();
    view_.assign(rows, rows + species + 1);
    n_ = n;
  }
  double* operator[](int i) { return view_[static_cast<std::size_t>(i)]; }
  const double* operator[](int i) const { return view_[static_cast<std::size_t>(i)]; }
  SpeciesProfiles() = default;
  SpeciesProfiles(const SpeciesProfiles& o) { *this = o; }
  SpeciesProfiles& operator=(const SpeciesProfiles& o) {
    if (this == &o) return *this;
    block_ = o.block_;
    n_ = o.n_;
    view_ = o.view_;
    if (!block_.empty()) Point();
    return *this;
  }
  bool empty() const { return view_.empty(); }
  bool operator==(const SpeciesProfiles& o) const {
    if (n_ != o.n_ || view_.size() != o.view_.size()) return false;
    for (std::size_t i = 0; i < view_.size(); ++i)
      if (view_[i] && o.view_[i] && !std::equal(view_[i], view_[i] + n_ + 1, o.view_[i]))
        return false;
    return true;
  }

 private:
  void Point() {
    for (std::size_t i = 0; i < view_.size(); ++i)
      view_[i] = block_.data() + i * (static_cast<std::size_t>(n_) + 1);
  }
  std::vector<double> block_;
  std::vector<double*> view_;
  int n_ = 0;
};

// A grid vector 0..n of its own, or storage another solver owns bound to it (Bind).
class GridVector {
 public:
  GridVector() = default;
  GridVector(const GridVector& o) { *this = o; }
  GridVector& operator=(const GridVector& o) {
    if (this == &o) return *this;
    own_ = o.own_;
    size_ = o.size_;
    p_ = o.p_ == o.own_.data() ? own_.data() : o.p_;
    return *this;
  }
  void assign(std::size_t size, double v) {
    own_.assign(size, v);
    p_ = own_.data();
    size_ = size;
  }
  void Bind(double* p, std::size_t size) {
    own_.clear();
    p_ = p;
    size_ = size;
  }
  double* data() { return p_; }
  const double* data() const { return p_; }
  double& operator[](std::size_t i) { return p_[i]; }
  double operator[](std::size_t i) const { return p_[i]; }
  std::size_t size() const { return size_; }
  bool operator==(const GridVector& o) const {
    return size_ == o.size_ && (size_ == 0 || std::equal(p_, p_ + size_, o.p_));
  }

 private:
  std::vector<double> own_;
  double* p_ = nullptr;
  std::size_t size_ = 0;
};

// What the grid of a reacting system is refined for (ReactingGrid): the thinnest layer the
// species pile up in at the bottom and the narrowest boundary's spread at the first scan (cm;
// 0: nothing to refine).
struct ReactingGridShape {
  double layer = 0;
  double spread = 0;
  bool operator==(const ReactingGridShape&) const = default;
};

struct ReactingSystemState {
  // ---- The reacting system (tables as loaded; molar units) ----
  ReactingModel model = ReactingModel::None;
  int nSpecies = 0;
  int nComponents = 0;
  double s[MAXSEDREACT + 2] = {};      // S
  double D[MAXSEDREACT + 2] = {};      // cm²/s
  double signal[MAXSEDREACT + 2] = {}; // per molar concentration
  double koff[MAXSEDREACT + 2] = {};   // 1/s; the ABC triple reads entry 7 too
  double KD[MAXSEDREACT + 2] = {};     // M
  double KA[MAXSEDREACT + 2] = {};     // 1/M
  double content[MAXSEDREACT + 2][MAXSEDREACTCOMPONENTS + 1] = {};
  double loading[MAXSEDREACTCOMPONENTS + 1] = {};  // component totals (M)
  double initialMolar[MAXSEDREACT + 2] = {};       // initial species concentrations (M)
  int stoich1 = 1;        // monomers in the first oligomer
  int stoich2 = 1;        // monomers in the second oligomer
  double seqStep2 = 1;    // first oligomers in the second oligomer
  ReactingKernelOptions options;

  // ---- Run-wide values of the initial equilibrium ----
  double scale = 1;          // molar concentration of one working unit
  double minTestCon = 0;     // scaled concentration the step tests ignore
  bool instantaneous = false;

  // ---- Grid and matrices ----
  int n = 0;
  GridVector r;  // radii 1..n, refined toward the bottom (ReactingGrid)
  ReactingGridShape gridShape;  // what the grid is refined for (none: equidistant)
  GridVector bSub, bDiag, bUp;  // mass matrix B
  SpeciesProfiles phiSub, phiDiag, phiUp;  // Φ of each species
  // L = B − (dt/2)Φ factorised for the step oldTimeInc (R = B + (dt/2)Φ and L themselves are
  // formed from B and Φ as the steps need them).
  SpeciesProfiles lGam, lBet;
  GridVector bGam, bBet;                   // B's stored factors
  bool bFactored = false;
  double oldTimeInc = 0;  // dt of R, L and L's factors
  bool newDiffMat = true; // rebuild R and L at the next step
  int factorisations = 0; // count of L factorisations (for the reuse check)

  // ---- Concentrations (scaled) ----
  SpeciesProfiles c, old, test, eq, eqTest, flux, testFlux, ref, sedCorrect;
  // The predictor's first half of the reaction: the concentrations it leaves (which sediment)
  // and its change.
  SpeciesProfiles half, halfFlux;
  GridVector work;  // right-hand side

  // ---- Errors ----
  int triDiagError = 0;  // 0, or 1/2 (first or later zero pivot)
  int triDiagSpecies = 0;
  bool discretizationError = false;

  // ---- Speciation ----
  MassActionContext mass;  // plain mass action (bMCForIsotherm set by Prepare)
  // The context the speciation runs on: `mass`, or another bound to the state (null: `mass`).
  MassActionContext* boundMass = nullptr;
  MassActionContext& Mass() { return boundMass ? *boundMass : mass; }

  // Sizes every vector for n points on the grid between meniscus and bottom (single-precision
  // end radii, as the solver object holds them) refined for `shape` (ReactingGrid; none:
  // equidistant), with a row for each species of the table and at least for those the model's
  // reactions name.
  void Prepare(int points, float meniscus, float bottom, const ReactingGridShape& shape = {});
};

// ---- Grid and step ceiling (chosen from the case) ----

// The species that sediment (s > 0, D > 0) pile up at the bottom b in layers of thickness
// L = D/(s ω² b) that relax in τ = L/(s ω² b) = D/(s ω² b)²; the thinnest layer (cm) and the
// shortest relaxation time (s) at the rotor speed rpm, 0 when no species sediments.
double ThinnestBottomLayer(const ReactingSystemState& st, double rpm, double bottom);
double ShortestLayerRelaxation(const ReactingSystemState& st, double rpm, double bottom);
// The shape of the case: the thinnest bottom layer at the rotor speed rpm and the narrowest
// spread sqrt(2 D t) of a sedimenting species at the first scan's time t (s; 0: none).
ReactingGridShape GridShapeOfCase(const ReactingSystemState& st, double rpm, double bottom,
                                  double firstScan);
// The radii r[1..n] of n points from m to b: equidistant, except that the spacing falls to
// 0.15 L over the last 6 L at the bottom (L the shape's layer) and to a quarter of the shape's
// spread at the meniscus, growing from either by 3 % of the distance; the points stay n, so
// the equidistant part takes the rest of the cell (equidistant when it resolves both, or when
// n is too small). For a fixed shape the radii move continuously with m and b.
void ReactingGrid(int n, double m, double b, const ReactingGridShape& shape, double* r);
// The longest time step (s) with which the splitting of sedimentation and reaction follows the
// bottom layers and the boundaries: an eighth of the shortest layer relaxation time plus a third
// of the fastest reaction's 1/koff (0.4 of the relaxation time when the reactions are
// instantaneous); HUGE_VAL when no species sediments or nothing reacts.
double ReactingStepCeiling(const ReactingSystemState& st, double rpm, double bottom);

// ---- Sedimentation ----

// B and every species' Φ at the rotor speed rpm.
void BuildSedimentationMatrices(ReactingSystemState& st, double rpm);
// Crank-Nicolson step dt of every species from `from` into `to`. L is rebuilt and factorised
// only when dt differs from the last step's or a rebuild was requested. A zero pivot sets
// triDiagError, and the failing species and every later one keep `from`.
void SedimentAllSpecies(ReactingSystemState& st, double dt, const SpeciesProfiles& from,
                        SpeciesProfiles& to);
// Corrector: c = test + B⁻¹·Φ·(−dt/2·testFlux) for every species.
void CorrectSedimentation(ReactingSystemState& st, double dt);
// Cell averages (M) of every component in `p` into amounts[1..nComponents].
void ComponentAverages(const ReactingSystemState& st, const SpeciesProfiles& p, double* amounts);
// Cell weights of the grid points, ∫ r φ_j dr (sum = cell volume per radian and unit height).
double CellWeight(const ReactingSystemState& st, int j);

// ---- Equilibrium ----

// Equilibrium species (M) of the component totals tot[1..3] (M) into out[1..nSpecies] by the
// model's speciation solver on the state's context, with the context's search controls as set.
void SpeciateMolar(ReactingSystemState& st, const double* tot, double* out);
// Initial equilibrium: scale, test threshold, the regime, the species concentrations of the
// loading totals (initialMolar) and the uniform scaled profiles in c. minTestFactor scales the
// test threshold. Loading totals that are all 0 leave the scale at 1 and every profile 0.
void InitialEquilibrium(ReactingSystemState& st, double minTestFactor);
// Local equilibrium targets of the complexes from `src` into `dst` (complex rows only).
void MakeEqMolar(ReactingSystemState& st, const SpeciesProfiles& src, SpeciesProfiles& dst);
// The pair equilibrium X + Y <-> XY with totals x, y and association constant K, by the regimes
// of limiting cases and the exact quadratic.
void PairEquilibrium(double x, double y, double K, double* freeX, double* freeY, double* xy);
// Instantaneous local equilibrium of the profiles p at every grid point: each point's component
// totals speciated anew, in closed form where a component is absent, one is in large excess or
// binding is negligible, by the model's solver otherwise; every total of every point is kept.
void LocalEquilibrium(ReactingSystemState& st, SpeciesProfiles& p);

// ---- Reaction step ----

// Reaction over dt on the trial (test) or accepted concentrations; finite-rate relaxation or
// the instantaneous equilibrium by st.instantaneous. Fluxes go to testFlux / flux.
void ReactAllSpecies(ReactingSystemState& st, double dt, bool test);
// The predictor of a step dt, a symmetric splitting: in the finite-rate regime half the
// reaction on `old` (into `half`), the sedimentation over dt into `test`, and the other half on
// `test` (testFlux the whole change by reaction); in the instantaneous regime the
// sedimentation of `old` and the local equilibrium. SedimentPredictor takes the part up to the
// sedimentation (repeated when the step is halved), ReactPredictor the rest.
void SedimentPredictor(ReactingSystemState& st, double dt);
void ReactPredictor(ReactingSystemState& st, double dt);

// ---- Step tests ----

// Largest relative change of the trial concentrations against `old`; a negative trial value
// below −1e-8 returns −1.
double MaxRelativeDifference(const ReactingSystemState& st, double desiredIncrease);
// dt limited so that no complex moves more than maxReact of its way to equilibrium (except where
// the stiff relaxation brings it onto its equilibrium within dt), but not below minDt unless dt
// already was.
double LimitTimeStepForReaction(const ReactingSystemState& st, double dt, double maxReact,
                                double minDt, int first, int last);
// The sedimentation limit: no point of the model's test species changes by more than maxSed.
bool SedimentationPerStepOK(const ReactingSystemState& st, double maxSed, int first, int last);

// ---- Output ----

// The species profiles (M: scale × profile) and the total signal total[1..n] at the grid radii as
// radial scan files "<folder><nb>.R<species>" and "<folder>total<nb>.R00"; the headers hold the
// whole rotor speed rpm and time t (s) and ω²t with ω = 2π·rpm/60 (rad/s).
void SaveSpeciesScans(const ReactingSystemState& st, const double* total, int nb,
                      const char* folder, double rpm, double t);

// The state the kernels of the global-state reacting evolution work on: views of the
// program-wide reaction block (kinetics/sed_react_binding.cpp, SedReactKernelTable).
ReactingSystemState& GlobalReactingSystem();
