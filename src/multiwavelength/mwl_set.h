// One multi-wavelength (or fluorescence multi-component) data set: the velocity experiments of one
// sample, the joint normal equations over all wavelengths, the non-negative solution with its
// work arrays, the state of the regularisation and of the total-concentration constraint, and the
// concentrations of every species of the hybrid model. All arrays are 1-based (numeric/nrutil.h).
#pragma once

#include <cstdint>
#include <functional>

class CExperiment;
namespace platform {
class AppWindow;
}

// Capacity of ppmwlXSets (slots 1..iMaxmwlXSets).
constexpr int iMaxmwlXSets = 20;

class CmwlXSet {
 public:
  // ---- Class-wide counts (all 0 at start) ----
  // Wavelengths of the current mode (1..3); also the number of chromophores (fluorophore channels).
  static int32_t NMULTIWLVEL;
  // Chromophores carried by continuous segment 1, 2, 3 (each at most NMULTIWLVEL).
  static int32_t NMWLCONT1, NMWLCONT2, NMWLCONT3;
  // Variables of the global problem: MCDnactivedisc + NMWLCONTk * nMCDspeciesk summed over k.
  static int32_t nMultiWLlist;

  CmwlXSet();
  ~CmwlXSet();
  CmwlXSet(const CmwlXSet&) = delete;
  CmwlXSet& operator=(const CmwlXSet&) = delete;

  // ---- Construction, mode, sizing, allocation ----
  // Stores pX at wavelength slot wl (1..NMULTIWLVEL); else "cannot assign experiment to CmwlXSet".
  bool AssignExperiment(int wl, CExperiment* pX);
  // Every slot 1..NMULTIWLVEL holds an active experiment.
  bool IsComplete();
  // Sets the class-wide counts (components capped at nwl); nwl outside 1..3 is refused.
  bool SetMWLMode(int nwl, int ncont1, int ncont2, int ncont3);
  // nMultiWLlist from the current counts and the hybrid model's counts.
  void SetNSpec();
  // Releases what an earlier call made, then makes every array for the current sizes.
  void AllocateMultiWLGlobalData();
  // Releases every array present with its recorded size; harmless when called twice.
  void DeallocateMultiWLGlobalData();
  // Segment k = 1..3: its rows of amounts per chromophore, and the grid size they were made with.
  float** SegmentConcs(int k) const {
    return k == 1 ? MultiWLCont1Concs : k == 2 ? MultiWLCont2Concs : MultiWLCont3Concs;
  }
  int SegmentPointsMade(int k) const {
    return k == 1 ? MultiWLncont1alloc : k == 2 ? MultiWLncont2alloc : MultiWLncont3alloc;
  }

  // Non-negative solve of A x = b (size nMultiWLlistalloc) into MultiWLpNormalEquationsSolution on
  // the set's work arrays (TempppMultiWLGlobMatrix is overwritten); false when it did not converge.
  bool MultiWLCholNNLS(double** A, double* b);

  // ---- The set solve ----
  void RunMultiWLXSet(platform::AppWindow* window);
  // After the global system is assembled: the first non-negative solve, the constraint terms (or
  // the plain copy), then unless interrupted the priors and the regularisation or the final
  // solve; false (solution 0) when a non-negative solve failed.
  bool SolveGlobalSystem();
  // Global normal system from the experiments' species normal equations and extinction matrices.
  void MakeGlobalMultiWLMatrix();
  // S - 2 x.b + x'Ax of MultiWLpNormalEquationsSolution on the residual copies.
  double MultiWLCalculateSOSQ();
  // Turns the segment concentrations into densities over s.
  void MultiWLContiNormalization();

  // ---- The fluorescence set solve (flo_set.cpp): experiment 1 only, fluorophores as wavelengths ----
  void RunFloMCMCXSet(platform::AppWindow* window);
  // Global system := the experiment's normal equations over the fluorescence list.
  void MakeGlobalMultiWLMatrixFlo();
  // Targets, factors and weights (stoichiometries of the experiment); false when off or missing.
  bool MakeTotalConcContributionsWeightsFlo();

  // ---- Total-concentration constraint ----
  // Targets, factors and weights; false (nothing changed) when off or its arrays are missing.
  bool MakeTotalConcContributionsWeights();
  // _MC system := global system + penalty(alphaTC).
  void AddTotalConcConstraintsToGlobalMultiWLMatrix(double alphaTC);
  // Regularised system := global system + penalty(alphaTC).
  void MultiWLMakeRegularizedNormalMatrixTotalConc(double alphaTC);
  // dFoundTotalConc1..3 from the current solution.
  void ReportChromophoreTotalConc();
  // Largest relative deviation of a total from its target minus the tolerance.
  double ReportTotalConcDefectFromTarget();

  // ---- Regularisation ----
  void MultiWLContiRegularization();
  // One trial at t = ln(alpha / MultiWLalphascale): SOSQ / MultiWLsosq0 - MultiWLAdjustToVarianceRatio.
  double MultiWLRegOptiSim(double t);
  double MultiWLzbrentRegOptiSim(double t1, double t2, double tol);
  // Regularised system := starting (_MC) system + second-derivative terms(alpha).
  void MultiWLMakeRegularizedNormalMatrix_MC(double alpha);
  void MultiWLAddTikhTermsToRegularizedNormalMatrix(double alpha);
  void MultiWLMakeRegularizedNormalMatrix(double alpha);

  // ---- Total-concentration weight search ----
  bool MultiWLRegTotalConcSim(double t, double* chiCriterion, double* constraintCriterion);
  double MultiWLzbrentRegTotalConcSim(double t1, double t2, double tol, int mode);
  double AutoAdjustWLTotalConcRegularization();
  double AdjustTotalConcRegGivenTikhonovReg(double tikhonovWeight);

  // ---- Fields ----
  int32_t setnb = 0;  // slot in ppmwlXSets (1 upward); messages name the set by it
  // Experiment at wavelength slot 1..NMAXWL (not owned).
  CExperiment** ppmwlX = nullptr;
  // Results: active discrete species (solution / ExtScale) and per chromophore row c, grid point j
  // of segment 1, 2, 3 (rows beyond the segment's count hold 0).
  float* MultiWLDiscConcs = nullptr;
  float** MultiWLCont1Concs = nullptr;
  float** MultiWLCont2Concs = nullptr;
  float** MultiWLCont3Concs = nullptr;
  // Sizes the arrays were made with (0: absent).
  int32_t MultiWLndiscalloc = 0;
  int32_t MultiWLncont1alloc = 0, MultiWLncont2alloc = 0, MultiWLncont3alloc = 0;
  int32_t nMultiWLlistalloc = 0;
  // The variables are concentrations times ExtScale; set by the creator.
  double ExtScale = 0;
  double* MultiWLpNormalEquationsSolution = nullptr;  // [N] non-negative solution, global order
  double** ppMultiWLGlobMatrix = nullptr;             // [N][N] global normal matrix
  double** ppMultiWLGlobAlphaRegMatrix = nullptr;     // [N][N] system solved (regularised)
  double* pMultiWLGlobAlphaRegInhomo = nullptr;       // [N] its right-hand side
  double* pMultiWLGlobInhomo = nullptr;               // [N] global right-hand side
  double** ppMultiWLGlobMatrixSOSQ = nullptr;         // [N][N] copy taken after assembly
  double* pMultiWLGlobInhomoSOSQ = nullptr;           // [N] copy taken after assembly
  double** ppMultiWLGlobMatrix_MC = nullptr;          // [N][N] global matrix + constraint terms
  double* pMultiWLGlobInhomo_MC = nullptr;            // [N] right-hand side + constraint terms
  double MultiWLGlobSumSquareData = 0;                // sum of the squared data of the set
  double** TempppMultiWLGlobMatrix = nullptr;         // [N][N] work matrix
  double* TemppMultiWLGlobInhomo = nullptr;           // [N] work vector
  // Work vectors of the non-negative solve.
  double* MultiWLNNLSgradient = nullptr;
  double* MultiWLNNLStestb = nullptr;
  double* MultiWLNNLStestsol = nullptr;
  double* MultiWLNNLScholsol = nullptr;
  double* MultiWLNNLScholdiag = nullptr;
  int32_t* MultiWLNNLSpset = nullptr;
  // Pass limit and passes of the last MultiWLCholNNLS (a test hook sets them as it likes).
  double MultiWLNNLSmaxpasses = 0, MultiWLNNLSpasses = 0;
  double MultiWLCurrentSOSQ = 0;              // residual sum of squares of the current solution
  double MultiWLsosq0 = 0;                    // that of the unregularised solution
  double MultiWLAdjustToVarianceRatio = 1.0;  // regularised / unregularised SOSQ aimed at
  double MultiWLdegfree1 = 0, MultiWLdegfree2 = 0;  // degrees of freedom of the F-statistic
  double MultiWLalphascale = 0;  // scale of the regularisation parameter
  double MultiWLalphaopt = 0;    // regularisation parameter chosen
  // [1..NMAXWL][1..N]: weight of each variable in chromophore c's total (0 outside the s-range).
  double** ppdMultiWLTotalConcsCountWeights = nullptr;
  double* pMultiWLTotalConcVec = nullptr;  // [1..3] targets times ExtScale
  // Totals of chromophores 1, 2, 3 in the solution.
  double dFoundTotalConc1 = 0, dFoundTotalConc2 = 0, dFoundTotalConc3 = 0;
};

// The sets of the last run, slots 1..iMaxmwlXSets (slot 0 unused; null: none). Made on first use
// with every slot null; owns its sets.
extern CmwlXSet** ppmwlXSets;
// [1..3] weight of each chromophore's constraint term (1/target when relative, else 1); belongs to
// the most recent allocation of a set's global data.
extern double* pMultiWLTotalConcVecGamma;

// Test hook: when set, MultiWLCholNNLS calls it instead of the solver.
extern std::function<bool(CmwlXSet&, double**, double*)> MultiWLCholNNLSHook;

// Steps of the set solve shared by the multi-wavelength and the fluorescence set: copy of an n × n
// system, whether any segment has grid points, the concentration rows of segment g (1..3), the
// mapped prior of segment g and component c, and the scale-back of the solution into the set's
// concentrations (rows of components a segment does not carry are 0).
void MultiWLCopyNormalSystem(int n, double** fromA, const double* fromb, double** toA, double* tob);
bool MultiWLSegmentsHavePoints();
float** MultiWLSegmentRows(CmwlXSet& set, int g);
double* MultiWLMappedPrior(int g, int c);
void MultiWLScaleBack(CmwlXSet& set);
// A key that stopped a set's solve before its result: "user interrupt" ("ERROR"); inside a fit's
// evaluation (bInMCDOpt) captioned "FITTING" for the end of the fit command, which shows it over
// the picture painted where the fit stopped.
void SayMultiWLSetInterrupted();

// Points ppmwlXSets at the program's own slot array, made with every slot null on first use.
void AllocateMultiWLSetSlots();
// Deletes the sets and the slot array this program made; ppmwlXSets becomes null.
void ReleaseMultiWLSets();
// Deletes every set held in ppmwlXSets (the slots stay).
void DeleteMultiWLSets();
// Stores set in slot s (1..iMaxmwlXSets), deleting what was there.
void StoreMultiWLSet(int s, CmwlXSet* set);
// The set numbered n when it exists, else null.
CmwlXSet* ComputedMultiWLSet(int n);
