// PROVISIONAL (replaced by the run's own header at the merge).
#pragma once

class CExperiment;
namespace platform {
class DC;
}

struct DistributionWorkSpace {
  int n = 0;
  int iMappedMaxExp = 0;
  CExperiment** ppMappedExperiments = nullptr;
  double GlobalNPoints = 0;
  double GlobalNormalEquationsSumSquareData = 0;
  platform::DC* hdcnormEQ = nullptr;

  double *GlobDistSolution = nullptr, *ExperimentAmplitudes = nullptr, *testAmplitudes = nullptr,
         *sumsummmuffsigma = nullptr;
  double** ExpAmpGradient = nullptr;
  double *pGlobalNormalEquationsInhomo = nullptr, *pGlobalNormalEquationsSolution = nullptr;
  double **ppGlobalNormalEquationsMatrix = nullptr, **ppAlphaNormalMatrix = nullptr,
         **ppSquareSecondDerivMatrix = nullptr;
  int* NNLSpset = nullptr;
  double *NNLSgradient = nullptr, *NNLStestb = nullptr, *NNLScholdiag = nullptr,
         *NNLScholsol = nullptr, *NNLStestsol = nullptr;
  double** NNLStestmatrix = nullptr;
  double **MLCurvatureAlpha = nullptr, **MLmrqcovar = nullptr;
  double *MLGradientBeta = nullptr, *MLlogsolution = nullptr, *MLmrqtmpchol1 = nullptr,
         *MLmrqatry = nullptr, *MLmrqda = nullptr, *MaxEntMrqOneda = nullptr,
         *Temp2fsigmavec = nullptr, *MLdisttmp = nullptr, *MLsofarbestdist = nullptr;
  int *MLigooddirections = nullptr, *MLsubspacedimensions = nullptr;
};

void MakeGlobalNormalEquations(DistributionWorkSpace& w, double* a);
double CalculateGlobalNormalEqSOSQ(DistributionWorkSpace& w, double* a, double* c);
void CalculateExpAmplitudeFromGlobalDistribution(DistributionWorkSpace& w, double* a, double* c,
                                                 bool bNormalize);
void CalculateDistConstantC(DistributionWorkSpace& w, double* a, double* c, double alpha);
