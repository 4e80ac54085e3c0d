// Fields of the experiment record: the hybrid multi-component distribution (MCD), the
// multi-wavelength local data and the fluorescence multi-wavelength local data. The
// distribution and fluorescence analyses make and release this storage (FreeMCDLammFitData,
// FreePrimaryLammFitDataFlo).
#pragma once

#include "experiment/record_normal_equations.h"

struct ExperimentHybridDistribution {
  // ---- Hybrid multi-component distribution (MCD) and multi-wavelength data ----
  XPMemoryBlock hMCDArraysFlo = nullptr;  // block of the fluorescence MCD Lamm solutions
  int MCDLammNFlo = 0;  // number of fluorescence MCD solutions; not 0 means allocated
  float**** ppppAMCDLammFitDataFlo = nullptr;   // fluorescence MCD Lamm solutions
  int** MCDupdateFlo = nullptr;                 // recompute flags of the fluorescence solutions
  int MCDupdateFloSizeNWLS = 0;                 // first dimension of MCDupdateFlo
  int MCDupdateFloSizeNMWS = 0;                 // second dimension of MCDupdateFlo
  float*** pppAMCDLammFitData = nullptr;        // MCD Lamm solutions
  int MCDLammFitnmws = 0;                       // number of MCD species; not 0 means allocated
  double** ppAMCDLammFitScanAverage = nullptr;  // scan averages of the MCD solutions
  double** ppAMCDLammFitRadAverage = nullptr;   // radial averages of the MCD solutions
  double* pNEMCDScanAvgData = nullptr;          // scan averages of the data
  double* pNEMCDRadAvgData = nullptr;           // radial averages of the data
  XPMemoryBlock hMCDArrays = nullptr;           // block of the MCD solutions
  int allocdisc = 0;                            // allocated number of discrete species
  int allocflodisc = 0;                         // the same for fluorescence
  int alloccont1 = 0;  // allocated grid size of the first continuous distribution
  int allocflo1 = 0;   // the same for fluorescence
  int alloccont2 = 0;  // allocated grid size of the second continuous distribution
  int allocflo2 = 0;   // the same for fluorescence
  int alloccont3 = 0;  // allocated grid size of the third continuous distribution
  int allocflo3 = 0;   // the same for fluorescence
  double* pMCDLammScanRadAverages = nullptr;  // overall averages of the MCD solutions
  double NEMCDScanRadAvgData = 0;             // overall average of the data
  double MCDNormalEquationSumSquareData = 0;  // sum of the squared data
  double MCDNormalEquationSumData = 0;        // sum of the data
  double MCDNEntot = 0;                       // number of data points
  // Scan averages of the time-invariant noise in partial-boundary fits.
  double* PBMCDNormalEquationTIScanAvgs = nullptr;
  // Radial averages of the radially-invariant noise in partial-boundary fits.
  double* PBMCDNormalEquationRIRadAvgs = nullptr;
  bool bMCDNormalEquationWeighted = false;         // the MCD normal equations are weighted
  double dMCDNEWeightSquare = 1;                   // square of that weight
  XPMemoryBlock hMCDNormalEquations = nullptr;     // block of the MCD normal equations
  double** MCDppNormalEquationsMatrix = nullptr;   // normal matrix
  double** MCDppNormalEquationsMatrix2 = nullptr;  // second normal matrix
  double** MCDppAlphaNormalMatrix = nullptr;       // regularised normal matrix
  double** MCDppAlphaNormalMatrix2 = nullptr;      // second regularised normal matrix
  double* MCDpNormalEquationsInhomo = nullptr;     // right-hand side
  double* MCDpNormalEquationsSolution = nullptr;   // solution
  double* MCDNNLSgradient = nullptr;               // non-negative least-squares work: gradient
  double** MCDNNLStestmatrix = nullptr;            // non-negative least-squares work: test matrix
  double* MCDNNLStestb = nullptr;     // non-negative least-squares work: test right-hand side
  double* MCDNNLScholdiag = nullptr;  // non-negative least-squares work: Cholesky diagonal
  double* MCDNNLScholsol = nullptr;   // non-negative least-squares work: Cholesky solution
  double* MCDNNLStestsol = nullptr;   // non-negative least-squares work: test solution
  int* MCDNNLSpset = nullptr;         // non-negative least-squares work: passive set
  XPMemoryBlock hMCDGlobNormalEquations = nullptr;    // block of the global MCD normal equations
  double** MCDppGlobNormalEquationsMatrix = nullptr;  // global normal matrix
  double** MCDppAlphaGlobNormalMatrix = nullptr;      // regularised global normal matrix
  double* MCDpGlobNormalEquationsInhomo = nullptr;    // global right-hand side
  double* MCDpGlobNormalEquationsSolution = nullptr;  // global solution
  double MCDGlobNormalEquationSumSquareData = 0;      // sum of the squared data (global)
  double MCDGlobNormalEquationSumData = 0;            // sum of the data (global)
  double MCDGlobNEntot = 0;                           // number of data points (global)
  int MCDNormalEquationnmws = 0;                      // dimension of the MCD normal equations
  int MCDGlobNormalEquationnmws = 0;  // dimension of the global MCD normal equations
  bool MCDCalculateNew = true;        // the MCD Lamm solutions must be recomputed
  float MCDMeniscus = 0;              // meniscus at which the stored MCD solutions were computed
  float MCDBottom = 0;                // bottom at which they were computed
  float MCDFitLeftLim = 0;            // left fitting limit at which they were computed
  float MCDFitRightLim = 0;           // right fitting limit at which they were computed
  float MCDVBAR = 0;                  // partial specific volume at which they were computed
  // They were computed on the held Lamm discretisation of a fit (else on a run's own).
  bool MCDOnHeldLammRuns = false;
  double* MCDlocSlist = nullptr;  // sedimentation coefficients of the species (standard conditions)
  double* MCDlocDlist = nullptr;  // diffusion coefficients of the species (standard conditions)
  // Sedimentation coefficients at the experiment's conditions.
  double* ExpCondMCDlocSlist = nullptr;
  double* ExpCondMCDlocDlist = nullptr;  // diffusion coefficients at the experiment's conditions
  int* MCDupdate = nullptr;              // recompute flags of the MCD solutions
  bool MCDNormalEquationsNeedRecalc = false;  // the MCD normal equations must be rebuilt
  // The amounts below hold a run's solution for the sizes they were made with (false from
  // their allocation until a run stores its solution).
  bool MCDAmountsSolved = false;
  float* MCDlocDiscConcs = nullptr;           // local concentrations of the discrete species
  float* MCDlocCont1Concs = nullptr;  // local amplitudes of the first continuous distribution
  float* MCDlocCont2Concs = nullptr;  // the same for the second distribution
  float* MCDlocCont3Concs = nullptr;  // the same for the third distribution
  // Multi-wavelength local concentrations of the discrete species.
  float* LocMultiWLDiscConcs = nullptr;
  // Multi-wavelength local amplitudes of the first distribution.
  float* LocMultiWLCont1Concs = nullptr;
  float* LocMultiWLCont2Concs = nullptr;  // the same for the second distribution
  float* LocMultiWLCont3Concs = nullptr;  // the same for the third distribution
  float* LocMultiWLPrior1 = nullptr;      // prior of the first distribution
  float* LocMultiWLPrior2 = nullptr;      // prior of the second distribution
  float* LocMultiWLPrior3 = nullptr;      // prior of the third distribution
  bool bWithLocMultiWLPrior1 = false;     // the first prior is in use
  bool bWithLocMultiWLPrior2 = false;     // the second prior is in use
  bool bWithLocMultiWLPrior3 = false;     // the third prior is in use
  int nMultiWLAlloc = 0;                  // allocated size of the multi-wavelength local arrays
  int nmultiwl = 0;       // number of discrete species of the multi-wavelength analysis
  int nmultiwlcont1 = 0;  // grid size of the first distribution
  int nmultiwlcont2 = 0;  // grid size of the second distribution
  int nmultiwlcont3 = 0;  // grid size of the third distribution
  double** ppMultiWLLocExtinctionMat = nullptr;  // local extinction matrix (species by wavelength)
  // Index map from the short to the long species list of the fluorescence extinction matrix.
  int** ppMultiWLLocExtinctionMatFloShortToLongIndices = nullptr;
  double* pMultiWLLocExtinctionInh = nullptr;  // right-hand side of the extinction equations
  double MCDalphascale = 0;                    // scale of the regularisation parameter
  double MCDtestsosq = 0;                      // sum of squares of the current test
  double MCDsosq0 = 0;                         // sum of squares without regularisation
  double MCDCurrentSOSQ = 0;                   // current sum of squares
  double MCDalphaopt = 0;                      // chosen regularisation parameter
  double MCDAdjustToVarianceRatio = 0;         // target variance ratio of the regularisation
  double MCDdegfree1 = 0;                      // degrees of freedom, numerator
  double MCDdegfree2 = 0;                      // degrees of freedom, denominator

  // ---- Fluorescence multi-wavelength local data ----
  float* FloLocMultiWLDiscConcs = nullptr;  // local concentrations of the discrete species
  // Local amplitudes of the first continuous distribution.
  float** FloLocMultiWLCont1Concs = nullptr;
  float** FloLocMultiWLCont2Concs = nullptr;  // the same for the second distribution
  float** FloLocMultiWLCont3Concs = nullptr;  // the same for the third distribution
  float** FloLocMultiWLPrior1 = nullptr;      // prior of the first distribution
  float** FloLocMultiWLPrior2 = nullptr;      // prior of the second distribution
  float** FloLocMultiWLPrior3 = nullptr;      // prior of the third distribution
  bool* FlobWithLocMultiWLPrior1 = nullptr;   // per entry: the first prior is in use
  bool* FlobWithLocMultiWLPrior2 = nullptr;   // the same for the second prior
  bool* FlobWithLocMultiWLPrior3 = nullptr;   // the same for the third prior

  // Continuous segment k = 1..3: its local amplitudes, and the grid size they were made for.
  float* MCDSegmentConcs(int k) const {
    return k == 1 ? MCDlocCont1Concs : k == 2 ? MCDlocCont2Concs : MCDlocCont3Concs;
  }
  int MCDSegmentPointsMade(int k) const {
    return k == 1 ? alloccont1 : k == 2 ? alloccont2 : alloccont3;
  }
};
