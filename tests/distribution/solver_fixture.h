// A global distribution problem for the solver tests: E experiments, each with a design X_e of
// m rows (unit signals of the n grid points) and data y_e, given to the solvers as their
// normal equations A_e = X_e'X_e, b_e = X_e'y_e, SS_e = y_e'y_e, in a work space of their own.
#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include "distribution/work_space.h"
#include "experiment/experiment.h"
#include "numeric/nrutil.h"

namespace distribution_test {

// Builds the normal equations of a small least-squares problem from explicit designs and keeps the
// designs, so that a solver's result can be checked against a sum of squares computed without
// those equations. The constructor allocates every array and hangs it into w; SetExperiment then
// fills one experiment at a time, and DirectSosq reads back what it stored. Indices of grid points
// and experiments run from 1, while the designs and data passed in count from 0. The object owns
// the raw arrays and frees them in its destructor, so pointers taken from w end with it.
class SolverProblem {
 public:
  SolverProblem(int n, int E) : n_(n), E_(E) {
    w.n = n;
    w.iMappedMaxExp = E;
    experiments_.resize(size_t(E) + 1);
    // Slot 0 stays null in both tables, as experiments are numbered from 1.
    mapped_.assign(size_t(E) + 1, nullptr);
    for (int e = 1; e <= E; ++e) {
      experiments_[size_t(e)] = std::make_unique<CExperiment>();
      CExperiment& x = *experiments_[size_t(e)];
      x.ppNormalEquationsMatrix = Matrix();
      x.pNormalEquationsInhomo = Vector();
      mapped_[size_t(e)] = &x;
    }
    // w keeps a bare pointer into mapped_, so mapped_ must not be resized from here on.
    w.ppMappedExperiments = mapped_.data();
    // Vector leaves the contents unset; only Matrix clears what it allocates.
    for (double** v : {&w.GlobDistSolution, &w.pGlobalNormalEquationsInhomo,
                       &w.pGlobalNormalEquationsSolution, &w.NNLSgradient, &w.NNLStestb,
                       &w.NNLScholdiag, &w.NNLScholsol, &w.NNLStestsol, &w.MLGradientBeta,
                       &w.MLlogsolution, &w.MLmrqtmpchol1, &w.MLmrqatry, &w.MLmrqda,
                       &w.MaxEntMrqOneda, &w.Temp2fsigmavec, &w.MLdisttmp,
                       &w.MLsofarbestdist})
      *v = Vector();
    for (double*** m : {&w.ppGlobalNormalEquationsMatrix, &w.ppAlphaNormalMatrix,
                        &w.ppSquareSecondDerivMatrix, &w.NNLStestmatrix, &w.MLCurvatureAlpha,
                        &w.MLmrqcovar})
      *m = Matrix();
    for (int** v : {&w.NNLSpset, &w.MLigooddirections, &w.MLsubspacedimensions}) {
      *v = ivector(1, n);
      ints_.push_back(*v);
    }
    // With E = 0 one slot is still allocated, so the range 1..slots is never empty. The destructor
    // must repeat this formula to free the same range.
    const int slots = std::max(E, 1);
    for (double** v : {&w.ExperimentAmplitudes, &w.testAmplitudes, &w.sumsummmuffsigma}) {
      *v = dvector(1, slots);
      slotVectors_.push_back(*v);
    }
    // Kept out of matrices_, whose entries are all freed as n by n; this one is slots by n.
    w.ExpAmpGradient = dmatrix(1, slots, 1, n);
  }
  ~SolverProblem() {
    for (double* v : vectors_) free_dvector(v, 1, n_);
    for (double** m : matrices_) free_dmatrix(m, 1, n_, 1, n_);
    for (int* v : ints_) free_ivector(v, 1, n_);
    const int slots = std::max(E_, 1);
    for (double* v : slotVectors_) free_dvector(v, 1, slots);
    free_dmatrix(w.ExpAmpGradient, 1, slots, 1, n_);
    // The arrays are already freed above through matrices_ and vectors_. The experiments are
    // destroyed only after this body, so their pointers are cleared to leave none to freed
    // storage.
    for (int e = 1; e <= E_; ++e) {
      experiments_[size_t(e)]->ppNormalEquationsMatrix = nullptr;
      experiments_[size_t(e)]->pNormalEquationsInhomo = nullptr;
    }
  }
  SolverProblem(const SolverProblem&) = delete;
  SolverProblem& operator=(const SolverProblem&) = delete;

  // Experiment e from its design X (m rows of n) and data y.
  void SetExperiment(int e, const std::vector<std::vector<double>>& X,
                     const std::vector<double>& y) {
    CExperiment& x = *experiments_[size_t(e)];
    x.NormalEquationSumSquareData = 0;
    for (double v : y) x.NormalEquationSumSquareData += v * v;
    // X and y need the same number of rows: b sums over the rows of y, the matrix over those of X.
    for (int i = 1; i <= n_; ++i) {
      double b = 0;
      for (size_t r = 0; r < y.size(); ++r) b += X[r][size_t(i - 1)] * y[r];
      x.pNormalEquationsInhomo[i] = b;
      for (int j = 1; j <= n_; ++j) {
        double s = 0;
        for (const auto& row : X) s += row[size_t(i - 1)] * row[size_t(j - 1)];
        x.ppNormalEquationsMatrix[i][j] = s;
      }
    }
    // An experiment that was never set keeps empty data and adds nothing to DirectSosq.
    designs_.resize(size_t(E_) + 1);
    data_.resize(size_t(E_) + 1);
    designs_[size_t(e)] = X;
    data_[size_t(e)] = y;
  }

  // Gaussian bands of width 0.15 centred at the n grid points on m rows over [0, 1].
  static std::vector<std::vector<double>> Kernel(int m, int n, double shift) {
    std::vector<std::vector<double>> X(size_t(m), std::vector<double>(size_t(n), 0.0));
    for (int r = 0; r < m; ++r)
      for (int k = 0; k < n; ++k) {
        // m must be at least 2 because of the division by m - 1. With n = 4 and no shift the
        // centres are 0.125, 0.375, 0.625 and 0.875.
        const double t = double(r) / (m - 1), centre = (k + 0.5) / n + shift;
        X[size_t(r)][size_t(k)] = std::exp(-std::pow((t - centre) / 0.15, 2));
      }
    return X;
  }

  // |y_e - a_e X_e c|^2 summed, straight from the designs.
  double DirectSosq(const double* a, const double* c) const {
    double s = 0;
    for (int e = 1; e <= E_; ++e)
      for (size_t r = 0; r < data_[size_t(e)].size(); ++r) {
        // Both a and c are read from index 1, like the solvers' vectors.
        double fit = 0;
        for (int k = 1; k <= n_; ++k) fit += designs_[size_t(e)][r][size_t(k - 1)] * c[k];
        const double d = data_[size_t(e)][r] - a[e] * fit;
        s += d * d;
      }
    return s;
  }

  CExperiment& Experiment(int e) { return *experiments_[size_t(e)]; }
  DistributionWorkSpace w;

 private:
  double* Vector() {
    vectors_.push_back(dvector(1, n_));
    return vectors_.back();
  }
  double** Matrix() {
    double** m = dmatrix(1, n_, 1, n_);
    for (int i = 1; i <= n_; ++i)
      for (int j = 1; j <= n_; ++j) m[i][j] = 0;
    matrices_.push_back(m);
    return m;
  }

  // The sizes given at construction; the destructor frees by these, so a test that changes w.n
  // does not disturb it.
  int n_, E_;
  std::vector<std::unique_ptr<CExperiment>> experiments_;
  std::vector<CExperiment*> mapped_;
  std::vector<double*> vectors_, slotVectors_;
  std::vector<double**> matrices_;
  std::vector<int*> ints_;
  std::vector<std::vector<std::vector<double>>> designs_;
  std::vector<std::vector<double>> data_;
};

}  // namespace distribution_test
