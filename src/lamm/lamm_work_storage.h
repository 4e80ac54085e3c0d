// Fields of the Lamm solver: the iteration vectors over the N grid nodes, slices of a few
// zero-filled memory blocks (made by CLInitializeIterationVectors). Per object: a copy from a
// template starts with the constructor's values.
#pragma once

#include "lamm/work_block.h"

struct LammWorkStorage {
  double* CLCopyFree = nullptr;  // snapshot of the solution written into a scan (owned block)
  double* CLFree = nullptr;      // concentration at each grid node, the solution
  double* CLGrid = nullptr;      // radius of each grid node, cm

  // Iteration vectors (1..N): the first sixteen in one block, CLhMainVectorsMem.
  double* CLOldFree = nullptr;
  double* CLTestFree = nullptr;  // in the CLhsrad block
  double* CLtmpvec1 = nullptr;
  double* CLtmpvec2 = nullptr;
  double* CLvol = nullptr;
  double* CLgam = nullptr;
  double* CLEsub = nullptr;
  double* CLEdiag = nullptr;
  double* CLEup = nullptr;
  double* CLEdiagadd1 = nullptr;
  double* CLEdiagminus1 = nullptr;
  double* CLphiup = nullptr;
  double* CLphidiag = nullptr;
  double* CLphisub = nullptr;
  double* CLbup = nullptr;  // CLhbup block
  double* CLbdiag = nullptr;
  double* CLbsub = nullptr;
  double* CLconvabs = nullptr;
  // Products of neighbouring Claverie factors, so that the substitutions advance two nodes per
  // dependent operation: CLsubpair[j] = s_j s_(j-1) with s_j = CLEdiagminus1[j] / beta_j,
  // CLgampair[j] = CLgam[j+1] CLgam[j+2]. Formed with the factors (CLhbup block).
  double* CLsubpair = nullptr;
  double* CLgampair = nullptr;

  // Memory blocks behind the vectors: one zero-filled allocation each.
  LammBlock CLhMainVectorsMem;    // the sixteen main vectors
  LammBlock CLhbup;               // CLbup, CLbdiag, CLbsub, CLbetspeed, CLconvabs, pairs
  LammBlock CLhsrad;              // concentration-dependent models, 18 vectors
  LammBlock CLhmmats;             // moving hat, 17 vectors
  unsigned long reffreesize = 0;  // bytes of the CLFree vector
  unsigned long testsize = 0;     // bytes of the CLhsrad block

  // Moving-hat matrix vectors (CLhmmats block; the NEXT three alias main vectors).
  double* CLmha1sub = nullptr;
  double* CLmha1diag = nullptr;
  double* CLmha1up = nullptr;
  double* CLmha2sub = nullptr;
  double* CLmha2diag = nullptr;
  double* CLmha2up = nullptr;
  double* CLmha3or4sub = nullptr;
  double* CLmha3or4diag = nullptr;
  double* CLmha3or4up = nullptr;
  double* CLmhr = nullptr;
  double* CLphiNEXTsub = nullptr;
  double* CLphiNEXTdiag = nullptr;
  double* CLphiNEXTup = nullptr;
  double* CLphimaxspeedsub = nullptr;
  double* CLphimaxspeeddiag = nullptr;
  double* CLphimaxspeedup = nullptr;
  double* CLemaxspeedsub = nullptr;
  double* CLemaxspeeddiag = nullptr;
  double* CLemaxspeedup = nullptr;
  double* CLgamspeed = nullptr;
  double* CLbetspeed = nullptr;  // CLhbup block

  // Concentration-dependent models (CLhsrad block).
  double* CLaonediagim = nullptr;
  double* CLaonesubim = nullptr;
  double* CLaonediag = nullptr;
  double* CLaonesub = nullptr;
  double* CLaoneup = nullptr;
  double* CLaonediagip = nullptr;
  double* CLaoneupip = nullptr;
  double* CLatwodiagim = nullptr;
  double* CLatwosubim = nullptr;
  double* CLatwodiag = nullptr;
  double* CLatwosub = nullptr;
  double* CLatwoup = nullptr;
  double* CLatwodiagip = nullptr;
  double* CLatwoupip = nullptr;
  double* CLsrad = nullptr;
  double* CLdrad = nullptr;
  double* SimNonidCtotVec = nullptr;  // CLhsrad block
  // Ideal s and D of the association rules at the step's old concentrations: the predictor
  // stores them, the corrector averages them with the values at the predictor's result.
  double* CLMDsIdealOld = nullptr;
  double* CLMDDIdealOld = nullptr;

  // Releases the blocks; every vector is absent.
  void ReleaseWorkVectors() {
    CLhMainVectorsMem.Release();
    CLCopyFree = CLFree = CLGrid = CLOldFree = CLtmpvec1 = CLtmpvec2 = CLvol = CLgam = nullptr;
    CLEsub = CLEdiag = CLEup = CLEdiagadd1 = CLEdiagminus1 = nullptr;
    CLphiup = CLphidiag = CLphisub = nullptr;
    CLhbup.Release();
    CLbup = CLbdiag = CLbsub = CLbetspeed = CLconvabs = CLsubpair = CLgampair = nullptr;
    CLhmmats.Release();
    CLmha1sub = CLmha1diag = CLmha1up = CLmha2sub = CLmha2diag = CLmha2up = nullptr;
    CLmha3or4sub = CLmha3or4diag = CLmha3or4up = CLmhr = nullptr;
    CLphimaxspeedsub = CLphimaxspeeddiag = CLphimaxspeedup = nullptr;
    CLemaxspeedsub = CLemaxspeeddiag = CLemaxspeedup = CLgamspeed = nullptr;
    CLphiNEXTsub = CLphiNEXTdiag = CLphiNEXTup = nullptr;
    CLhsrad.Release();
    CLsrad = CLaonediagim = CLaonesubim = CLaonediag = CLaonesub = CLaoneup = nullptr;
    CLaonediagip = CLaoneupip = CLatwodiagim = CLatwosubim = CLatwodiag = CLatwosub = nullptr;
    CLatwoup = CLatwodiagip = CLatwoupip = CLdrad = CLTestFree = SimNonidCtotVec = nullptr;
    CLMDsIdealOld = CLMDDIdealOld = nullptr;
  }
};
