// Work space of one global distribution run: the global normal system, the solution, the
// amplitudes of the active experiments and the work arrays and state of the solvers (non-negative
// least squares, the Marquardt-Levenberg solver, Tikhonov-Phillips and maximum entropy). The run
// owns it: AllocateDistributionWorkSpace makes it, FreeDistributionWorkSpace releases it, and a
// run releases it on every return unless a fit or the export of the normal equations keeps it.
//
// Arrays are 1-based (numeric/nrutil.h): vectors over 1..n, matrices over [1..n][1..n], the
// amplitude arrays over 1..slots. n = grid points, E = active experiments of the run (their
// mapped numbers 1..E), slots = size of the experiment set (at least E).
//
// The solvers read the experiments' normal systems through `systems[e]` (e = 1..E): pointers into
// the mapped experiment's weighted normal equations, or into storage the work space owns
// (AllocateOwnSystems, for tests and benchmarks without experiments).
#pragma once

#include <memory>
#include <vector>

namespace platform {
class DC;
}

// Experiment e's weighted normal system after noise elimination: A_e (n x n, both triangles), b_e
// (n) and SS_e (its weighted sum of squared data).
struct ExperimentSystemView {
  double** A = nullptr;
  double* b = nullptr;
  double* SS = nullptr;
};

// State of the solvers during one run (reset with the work space). Settings and values that
// outlive a run (TikhAlpha, MaxEntLambda, the regularisation choice, tolerances) are in
// distribution/state.h.
struct DistributionSolverState {
  // Global system (MakeGlobalNormalEquations): fitted points of all active experiments, and
  // the sum of their weighted sums of squared data.
  double GlobalNPoints = 0;
  double GlobalNormalEquationsSumSquareData = 0;

  // Non-negative least squares: number m of free variables, index freed last, step fraction,
  // iteration limit n² and outer-iteration counter.
  int NNLSnPosRows = 0;
  int NNLSttest = 0;
  double NNLSalpha = 0;
  float itmax = 0;
  float countiterations = 0;

  // Marquardt-Levenberg solver: S (sum of c at the start of a solve), mean of c, entropy
  // −Σ c ln(c/S) of the last evaluation, Marquardt parameter (−1 initialise, 0 final call),
  // tolerance in force, steps of the current solve, objective of the current distribution,
  // the two convergence marks, constraint mode and the pending subspace step.
  double MaxEntSumSolution = 0;
  double AverageSolution = 0;
  double Entropy = 0;
  double mrqalamda = 1;
  double mrqtolerance = 1e-9;
  int MaxEntItercount = 0;
  double MLtestsosq = 0;
  bool MLbconverged = false;
  bool MLbsecondconverged = false;
  bool mrqgotoconstraint = true;
  bool mrqMakeNextStepInSubspace = false;

  // Regularisation: SOSQ of the unregularised solution, target misfit ratio, scale of the
  // weight (trace / (6n − 12)) and the trace (single precision), inner Tikhonov iteration.
  double sosq0 = 0;
  double AdjustToVarianceRatio = 1;
  double alphascale = 0;
  float TraceNormal = 0;
  double TikhonovSolveDistPrecision = 1e-9;
  int TPcount = 0;
  double TPoldsosq = 0;
  double TPnewsosq = 0;
  bool bTPconverged = false;

  // Root search of the regularisation weight: cycle counter, best point (x, f) and the number
  // of evaluations of the root function (for the benchmark).
  int adiabrootiter = 0;
  double sofarbestx = 0;
  double sofarbesty = 0;
  long rootEvaluations = 0;
};

struct DistributionWorkSpace {
  DistributionWorkSpace() = default;
  DistributionWorkSpace(const DistributionWorkSpace&) = delete;
  DistributionWorkSpace& operator=(const DistributionWorkSpace&) = delete;
  ~DistributionWorkSpace() { Free(); }

  // Allocates every array below for n grid points, E experiments and `slots` amplitude slots
  // (raised to E when smaller), releasing an earlier allocation first; solver state reset.
  // False (nothing allocated) for n < 1 or E < 1.
  bool Allocate(int n, int E, int slots);
  // Releases everything (also the own systems); the pointers become null, the sizes 0.
  void Free();
  // Zero-filled A_e, b_e, SS_e owned by the work space for e = 1..E, bound into `systems`.
  void AllocateOwnSystems();
  bool Allocated() const { return n > 0; }

  int n = 0;      // grid points
  int E = 0;      // active experiments
  int slots = 0;  // amplitude slots

  std::vector<ExperimentSystemView> systems;  // [1..E]; index 0 unused

  // Global distribution c (14.102 result) and the amplitudes a_e (a_1 = 1).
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

  DistributionSolverState s;

  // Progress text of normal equations and solvers: the main window's device context while the
  // run holds it, else null (nothing is drawn).
  std::unique_ptr<platform::DC> hdcnormEQ;

 private:
  // Storage of AllocateOwnSystems.
  std::vector<double**> ownA_;
  std::vector<double*> ownB_;
  std::vector<double> ownSS_;
};

// The run's work space: null while none exists (bDistributionWorkSpaceAllocated clear).
DistributionWorkSpace* TheDistributionWorkSpace();

// Frees an existing work space, then allocates every active experiment's unit-signal store and
// normal equations for n grid points (CExperiment::AllocateContiLammFitData,
// AllocateNormalEquationData) and the global arrays; binds systems[e] to mapped experiment e.
// False, with everything freed, when any allocation fails. Needs MapActiveExperiments first.
bool AllocateDistributionWorkSpace();
// Frees the experiments' unit signals and normal equations and the global arrays (the device
// context too), clears bDistributionWorkSpaceAllocated.
void FreeDistributionWorkSpace();

// The work space dropped without touching the experiments (state resets; the experiments
// release their own storage).
void ForgetDistributionWorkSpace();
// The kept work space still belongs to the experiments mapped by its run: each is still in the
// set and holds the normal equations the work space reads.
bool DistributionWorkSpaceStillBound();

// Draws text at (x, y) through the work space's device context; nothing when none is held.
void DrawDistributionText(DistributionWorkSpace& w, int x, int y, const char* text);
