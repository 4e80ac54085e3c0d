// Fields of the experiment record: the hybrid multi-component distribution (MCD), the
// multi-wavelength local data and the fluorescence multi-wavelength local data. The
// distribution and fluorescence analyses make and release this storage (FreeMCDLammFitData,
// FreePrimaryLammFitDataFlo).
#pragma once

#include "experiment/record_normal_equations.h"

struct ExperimentHybridDistribution {
  // ---- Hybrid multi-component distribution (MCD) and multi-wavelength data ----
  XPMemoryBlock hMCDArraysFlo = nullptr;
  int MCDLammNFlo = 0;
  float**** ppppAMCDLammFitDataFlo = nullptr;
  int** MCDupdateFlo = nullptr;
  int MCDupdateFloSizeNWLS = 0;
  int MCDupdateFloSizeNMWS = 0;
  float*** pppAMCDLammFitData = nullptr;
  int MCDLammFitnmws = 0;
  double** ppAMCDLammFitScanAverage = nullptr;
  double** ppAMCDLammFitRadAverage = nullptr;
  double* pNEMCDScanAvgData = nullptr;
  double* pNEMCDRadAvgData = nullptr;
  XPMemoryBlock hMCDArrays = nullptr;
  int allocdisc = 0;
  int allocflodisc = 0;
  int alloccont1 = 0;
  int allocflo1 = 0;
  int alloccont2 = 0;
  int allocflo2 = 0;
  int alloccont3 = 0;
  int allocflo3 = 0;
  double* pMCDLammScanRadAverages = nullptr;
  double NEMCDScanRadAvgData = 0;
  double MCDNormalEquationSumSquareData = 0;
  double MCDNormalEquationSumData = 0;
  double MCDNEntot = 0;
  double* PBMCDNormalEquationTIScanAvgs = nullptr;
  double* PBMCDNormalEquationRIRadAvgs = nullptr;
  bool bMCDNormalEquationWeighted = false;
  double dMCDNEWeightSquare = 1;
  XPMemoryBlock hMCDNormalEquations = nullptr;
  double** MCDppNormalEquationsMatrix = nullptr;
  double** MCDppNormalEquationsMatrix2 = nullptr;
  double** MCDppAlphaNormalMatrix = nullptr;
  double** MCDppAlphaNormalMatrix2 = nullptr;
  double* MCDpNormalEquationsInhomo = nullptr;
  double* MCDpNormalEquationsSolution = nullptr;
  double* MCDNNLSgradient = nullptr;
  double** MCDNNLStestmatrix = nullptr;
  double* MCDNNLStestb = nullptr;
  double* MCDNNLScholdiag = nullptr;
  double* MCDNNLScholsol = nullptr;
  double* MCDNNLStestsol = nullptr;
  int* MCDNNLSpset = nullptr;
  XPMemoryBlock hMCDGlobNormalEquations = nullptr;
  double** MCDppGlobNormalEquationsMatrix = nullptr;
  double** MCDppAlphaGlobNormalMatrix = nullptr;
  double* MCDpGlobNormalEquationsInhomo = nullptr;
  double* MCDpGlobNormalEquationsSolution = nullptr;
  double MCDGlobNormalEquationSumSquareData = 0;
  double MCDGlobNormalEquationSumData = 0;
  double MCDGlobNEntot = 0;
  int MCDNormalEquationnmws = 0;
  int MCDGlobNormalEquationnmws = 0;
  bool MCDCalculateNew = true;
  float MCDMeniscus = 0;
  float MCDBottom = 0;
  float MCDFitLeftLim = 0;
  float MCDFitRightLim = 0;
  float MCDVBAR = 0;
  double* MCDlocSlist = nullptr;
  double* MCDlocDlist = nullptr;
  double* ExpCondMCDlocSlist = nullptr;
  double* ExpCondMCDlocDlist = nullptr;
  int* MCDupdate = nullptr;
  bool MCDNormalEquationsNeedRecalc = false;
  float* MCDlocDiscConcs = nullptr;
  float* MCDlocCont1Concs = nullptr;
  float* MCDlocCont2Concs = nullptr;
  float* MCDlocCont3Concs = nullptr;
  float* LocMultiWLDiscConcs = nullptr;
  float* LocMultiWLCont1Concs = nullptr;
  float* LocMultiWLCont2Concs = nullptr;
  float* LocMultiWLCont3Concs = nullptr;
  float* LocMultiWLPrior1 = nullptr;
  float* LocMultiWLPrior2 = nullptr;
  float* LocMultiWLPrior3 = nullptr;
  bool bWithLocMultiWLPrior1 = false;
  bool bWithLocMultiWLPrior2 = false;
  bool bWithLocMultiWLPrior3 = false;
  int nMultiWLAlloc = 0;
  int nmultiwl = 0;
  int nmultiwlcont1 = 0;
  int nmultiwlcont2 = 0;
  int nmultiwlcont3 = 0;
  double** ppMultiWLLocExtinctionMat = nullptr;
  int** ppMultiWLLocExtinctionMatFloShortToLongIndices = nullptr;
  double* pMultiWLLocExtinctionInh = nullptr;
  double MCDalphascale = 0;
  double MCDtestsosq = 0;
  double MCDsosq0 = 0;
  double MCDCurrentSOSQ = 0;
  double MCDalphaopt = 0;
  double MCDAdjustToVarianceRatio = 0;
  double MCDdegfree1 = 0;
  double MCDdegfree2 = 0;

  // ---- Fluorescence multi-wavelength local data ----
  float* FloLocMultiWLDiscConcs = nullptr;
  float** FloLocMultiWLCont1Concs = nullptr;
  float** FloLocMultiWLCont2Concs = nullptr;
  float** FloLocMultiWLCont3Concs = nullptr;
  float** FloLocMultiWLPrior1 = nullptr;
  float** FloLocMultiWLPrior2 = nullptr;
  float** FloLocMultiWLPrior3 = nullptr;
  bool* FlobWithLocMultiWLPrior1 = nullptr;
  bool* FlobWithLocMultiWLPrior2 = nullptr;
  bool* FlobWithLocMultiWLPrior3 = nullptr;
};
