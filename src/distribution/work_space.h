// Work space of one global distribution run: the mapped experiments, the global normal system,
// the solution, the amplitudes and the work arrays of the solvers (non-negative least squares,
// the Marquardt-Levenberg solver, Tikhonov-Phillips and maximum entropy) and the solvers' state
// of the run (`s`); their settings are program-wide (distribution/state.h).
//
// The run owns it: AllocateDistributionWorkSpace makes it, FreeDistributionWorkSpace releases
// it, and a run releases it on every return unless a fit or the export of the normal equations
// keeps it. Arrays are 1-based (numeric/nrutil.h): vectors over 1..n, matrices [1..n][1..n], the
// amplitude arrays over 1..slots (slots = size of the experiment set, at least E). The solvers
// read experiment e's weighted normal system (A_e, b_e, SS_e) from ppMappedExperiments[e]
// (ppNormalEquationsMatrix, pNormalEquationsInhomo, NormalEquationSumSquareData).
#pragma once

#include <string>
#include <vector>

#include "distribution/global_system.h"
#include "distribution/ml_factor_cache.h"

class CExperiment;
namespace platform {
class DC;
}

// The solvers' state of one run.
struct DistributionSolverState {
  // Regularisation weights: Tikhonov-Phillips alpha of alpha c'Qc (0 = none) and maximum-entropy
  // lambda of lambda sum c ln(c/S) (the run starts from the last run's lambda).
  double TikhAlpha = 0;
  double MaxEntLambda = 0;
  // Relative tolerance of the inner Tikhonov-Phillips iteration; its count, penalised sums
  // before and after a pass, and whether it met its tolerance.
  double TikhonovSolveDistPrecision = 1e-9;
  int TPcount = 0;
  double TPoldsosq = 0, TPnewsosq = 0;
  bool bTPconverged = false;
  // Target ratio of the regularised to the unregularised misfit; the scale of the weights
  // (trace of the global normal matrix / (6n - 12)) and that trace; the unregularised misfit.
  double AdjustToVarianceRatio = 1;
  double alphascale = 0;
  float TraceNormal = 0;
  double sosq0 = 0;
  // Marquardt-Levenberg solver: S at the start of a solve, the mean concentration,
  // -sum c ln(c/S) of the last evaluation, the Marquardt parameter (-1 starts a solve, 0 asks
  // for the final call), the tolerance in force, the steps made, the objective of the current
  // distribution, the two convergence marks, whether steps stop at the constraint, and whether
  // the next step keeps the marked directions at zero.
  double MaxEntSumSolution = 0;
  double AverageSolution = 0;
  double Entropy = 0;
  double mrqalamda = 1;
  double mrqtolerance = 1e-9;
  int MaxEntItercount = 0;
  double MLtestsosq = 0;
  bool MLbconverged = false, MLbsecondconverged = false;
  bool mrqgotoconstraint = true;
  bool mrqMakeNextStepInSubspace = false;
  // Weight search: its cycle counter and best point (x = ln(weight / alphascale), f).
  int adiabrootiter = 0;
  double sofarbestx = 0, sofarbesty = 0;
};

struct DistributionWorkSpace {
  DistributionWorkSpace() = default;
  DistributionWorkSpace(const DistributionWorkSpace&) = delete;
  DistributionWorkSpace& operator=(const DistributionWorkSpace&) = delete;
  // Releases what Allocate made (arrays filled in by hand are the filler's).
  ~DistributionWorkSpace() { Free(); }

  // Every array below for n grid points, E mapped experiments (mapped[1..E]) and `slots`
  // amplitude slots (raised to E), releasing an earlier allocation first. False for n < 1 or
  // E < 1 (nothing allocated).
  bool Allocate(int n, int E, int slots, CExperiment** mapped);
  // Releases what Allocate made; pointers null, sizes 0.
  void Free();

  int n = 0;                                   // grid points
  int iMappedMaxExp = 0;                       // E, the mapped experiments
  CExperiment** ppMappedExperiments = nullptr;  // [1..E], not owned
  int slots = 0;                               // amplitude slots
  // Fitted points of all mapped experiments and the sum of their weighted sums of squared data
  // (MakeGlobalNormalEquations).
  double GlobalNPoints = 0;
  double GlobalNormalEquationsSumSquareData = 0;
  // xConcentrationFactor of each mapped experiment ([1..E]) when the run computed its unit
  // signals: the normal equations scale with it, so a re-solve or re-import of them sets the
  // factor to this value times the new amplitude.
  std::vector<float> unitSignalFactor;
  // Progress texts: the main window's device context while the run holds it, else null.
  platform::DC* hdcnormEQ = nullptr;
  // The solvers' state (reset by Allocate).
  DistributionSolverState s;

  // Global distribution c and the amplitudes a_e (a_1 = 1).
  double* GlobDistSolution = nullptr;
  double* ExperimentAmplitudes = nullptr;
  // Amplitudes inside the Marquardt-Levenberg solver; c'·A_e·c per experiment; ∂a_e/∂c_k
  // ([1..slots][1..n]).
  double* testAmplitudes = nullptr;
  double* sumsummmuffsigma = nullptr;
  double** ExpAmpGradient = nullptr;
  // Global system: right-hand side, NNLS solution, matrix and its (regularised) copy for NNLS.
  double* pGlobalNormalEquationsInhomo = nullptr;
  double* pGlobalNormalEquationsSolution = nullptr;
  double** ppGlobalNormalEquationsMatrix = nullptr;
  double** ppAlphaNormalMatrix = nullptr;
  // Q = LᵀL of the second-derivative operator.
  double** ppSquareSecondDerivMatrix = nullptr;
  // NNLS: free flags (1 free, 0 held at zero), w = b − A·x, packed sub-system, Cholesky
  // diagonal and packed solution, z scattered to full length.
  int* NNLSpset = nullptr;
  double* NNLSgradient = nullptr;
  double* NNLStestb = nullptr;
  double* NNLScholdiag = nullptr;
  double* NNLScholsol = nullptr;
  double* NNLStestsol = nullptr;
  double** NNLStestmatrix = nullptr;
  // Marquardt-Levenberg: curvature and its damped copy, β, ln(c/S), Cholesky work, trial c,
  // step, step right-hand side, scratch, c before the last step.
  double** MLCurvatureAlpha = nullptr;
  double** MLmrqcovar = nullptr;
  double* MLGradientBeta = nullptr;
  double* MLlogsolution = nullptr;
  double* MLmrqtmpchol1 = nullptr;
  double* MLmrqatry = nullptr;
  double* MLmrqda = nullptr;
  double* MaxEntMrqOneda = nullptr;
  double* Temp2fsigmavec = nullptr;
  double* MLdisttmp = nullptr;
  // Best distribution of the regularisation search.
  double* MLsofarbestdist = nullptr;
  // Free/blocked directions of the constrained step (int flags).
  int* MLigooddirections = nullptr;
  int* MLsubspacedimensions = nullptr;
  // The last factorisation of the damped matrix, reused while the matrix keeps its bits.
  MLFactorCache MLfactor;
  // The copy of it that a step downdates: kept between steps, so that a factor of the same size
  // is made in the memory of the last one.
  MLBlockedSystem MLblocked;
  // A_e c of each experiment e (row e, entries 1..n) for the c of the last
  // CalculateExpAmpGradients: the curvature and the gradient made right after it read them.
  std::vector<double> MLExpProducts;
  // The amplitudes of the last objective evaluation of a Marquardt-Levenberg solve, whose global
  // system (MakeGlobalNormalEquations) is made only when no later one was made in the solve: at
  // its end, so that the global system after a solve is the one of its last evaluation.
  std::vector<double> MLPendingAmplitudes;
  bool MLGlobalSystemPending = false;

 private:
  bool owned_ = false;  // the arrays were made by Allocate
};

// The run's work space: null while none exists (bDistributionWorkSpaceAllocated clear).
DistributionWorkSpace* TheDistributionWorkSpace();

// "" when a run of n grid points over the active experiments fits the memory budget (the room
// of a kept work space, which the run releases first, counted); else the refusal.
std::string DistributionRunMemoryRefusal(double n);
// Refuses (with the message of DistributionRunMemoryRefusal, nothing released) a run beyond the
// memory budget; else frees an existing work space, then allocates every mapped experiment's
// unit-signal store and normal equations for nDistribSpecies grid points
// (CExperiment::AllocateContiLammFitData, AllocateNormalEquationData) and the global arrays.
// False, with everything freed, when any allocation fails. Needs MapActiveExperiments first.
bool AllocateDistributionWorkSpace();
// Frees the experiments' unit signals and normal equations and the global arrays, clears
// bDistributionWorkSpaceAllocated.
void FreeDistributionWorkSpace();
// The work space dropped without touching the experiments (state resets; the experiments
// release their own storage).
void ForgetDistributionWorkSpace();
// The kept work space still belongs to the experiments mapped by its run: each is still in the
// set and holds the normal equations of the run.
bool DistributionWorkSpaceStillBound();

// Draws text at (x, y) through the work space's device context; nothing when none is held.
void DrawDistributionText(DistributionWorkSpace& w, int x, int y, const char* text);
