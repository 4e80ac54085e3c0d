// Work storage of the fluorescence multi-component model per experiment.
//
// The display arrays are made again whenever any count they were shaped by changes (discrete
// species, grid sizes, slots), and the stoichiometry matrices whenever the short list, the list,
// the fluorophores or the slots change, not only with the list length: writing into arrays of an
// older shape would overrun them. The remembered species values live in the per-fluorophore block,
// one pair per fluorophore and species, so every reallocation forgets them.
#include "multiwavelength/flo_storage.h"

#include <limits>
#include <new>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "multiwavelength/state.h"
#include "numeric/memory_budget.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"


namespace {

// The per-fluorophore block behind hMCDArraysFlo: rows of nCommonGrid + 1 floats for every
// (fluorophore w, species k, scan f), the 1-based tables onto them, the update flags and, per
// (w, k), the standard-condition s and D of the stored solution (known: one was computed).
struct FloLammBlock {
  int nflo = 0, nshort = 0;
  std::vector<float> data;
  std::vector<float*> rows;      // [(w·(nshort + 1) + k)·(F + 1) + f]
  std::vector<float**> species;  // [w·(nshort + 1) + k]
  std::vector<float***> flo;     // [w]
  std::vector<int> update;       // [w·(nshort + 1) + k]
  std::vector<int*> updateRows;  // [w]
  std::vector<double> s, D;      // [w·(nshort + 1) + k]
  std::vector<char> known;       // [w·(nshort + 1) + k]
  std::vector<int> absolute;     // [w]: fluorophore solved for at active index w (0: none)
  // Stoichiometries each list element's signal was built with, for builtN elements.
  std::vector<double> built;
  int builtN = 0, builtFlo = 0;
  size_t At(int w, int k) const { return static_cast<size_t>(w) * (nshort + 1) + k; }
};

FloLammBlock* BlockOf(const CExperiment& x) { return static_cast<FloLammBlock*>(x.hMCDArraysFlo); }

size_t Count(int n) { return static_cast<size_t>(n > 0 ? n : 0); }

FloLammBlock* NewFloLammBlock(int nflo, int nshort, int F, int G) {
  if (bFloAllocationFails) return nullptr;
  // The block's rows estimated in double first: within the memory budget, or a message.
  const double rows = double(Count(nflo)) * double(Count(nshort)) * double(Count(F));
  if (!MemoryFits(rows * (double(Count(G)) + 1) * sizeof(float) + rows * sizeof(float*),
                  PrintfText("the signals of %d fluorophores and %d species", nflo, nshort)))
    return nullptr;
  auto* b = new (std::nothrow) FloLammBlock;
  if (!b) return nullptr;
  try {
    const size_t W = Count(nflo), K = Count(nshort), S = Count(F), N1 = Count(G) + 1;
    b->nflo = nflo;
    b->nshort = nshort;
    b->data.assign(W * K * S * N1, 0.0f);
    b->rows.assign((W + 1) * (K + 1) * (S + 1), nullptr);
    b->species.assign((W + 1) * (K + 1), nullptr);
    b->flo.assign(W + 1, nullptr);
    b->update.assign((W + 1) * (K + 1), 0);
    b->updateRows.assign(W + 1, nullptr);
    b->s.assign((W + 1) * (K + 1), 0.0);
    b->D.assign((W + 1) * (K + 1), 0.0);
    b->known.assign((W + 1) * (K + 1), 0);
    b->absolute.assign(W + 1, 0);
    for (size_t w = 1; w <= W; ++w) {
      for (size_t k = 1; k <= K; ++k) {
        float** table = &b->rows[(w * (K + 1) + k) * (S + 1)];
        for (size_t f = 1; f <= S; ++f)
          table[f] = &b->data[((w - 1) * K * S + (k - 1) * S + (f - 1)) * N1];
        b->species[w * (K + 1) + k] = table;
      }
      b->flo[w] = &b->species[w * (K + 1)];
      b->updateRows[w] = &b->update[w * (K + 1)];
    }
  } catch (const std::bad_alloc&) {
    delete b;
    return nullptr;
  }
  return b;
}

// A zero-filled float matrix [1..rows][1..cols], or null when either count is below 1.
float** FloatRows(int rows, int cols) {
  if (rows < 1 || cols < 1) return nullptr;
  float** m = matrix(1, rows, 1, cols);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) m[r][c] = 0;
  return m;
}

void FreeRows(float**& m, int rows, int cols) {
  if (m) free_matrix(m, 1, rows, 1, cols);
  m = nullptr;
}

void FreeDisplayArrays(CExperiment& x) {
  if (x.FloLocMultiWLDiscConcs) free_vector(x.FloLocMultiWLDiscConcs, 1, x.allocflodisc);
  x.FloLocMultiWLDiscConcs = nullptr;
  float*** concs[3] = {&x.FloLocMultiWLCont1Concs, &x.FloLocMultiWLCont2Concs, &x.FloLocMultiWLCont3Concs};
  float*** priors[3] = {&x.FloLocMultiWLPrior1, &x.FloLocMultiWLPrior2, &x.FloLocMultiWLPrior3};
  bool** with[3] = {&x.FlobWithLocMultiWLPrior1, &x.FlobWithLocMultiWLPrior2, &x.FlobWithLocMultiWLPrior3};
  const int slots[3] = {x.allocflo1, x.allocflo2, x.allocflo3};
  const int points[3] = {x.alloccont1, x.alloccont2, x.alloccont3};
  for (int g = 0; g < 3; ++g) {
    FreeRows(*concs[g], slots[g], points[g]);
    FreeRows(*priors[g], slots[g], points[g]);
    delete[] *with[g];
    *with[g] = nullptr;
  }
  x.allocflodisc = x.allocflo1 = x.allocflo2 = x.allocflo3 = 0;
}

void ZeroCounts(CExperiment& x) {
  x.allocdisc = x.allocflodisc = 0;
  x.alloccont1 = x.alloccont2 = x.alloccont3 = 0;
  x.allocflo1 = x.allocflo2 = x.allocflo3 = 0;
}

int ShortLength() { return MCDnactivedisc + nMCDspecies1 + nMCDspecies2 + nMCDspecies3; }

// The display arrays no longer fit the current counts.
bool DisplayShapeChanged(const CExperiment& x) {
  return x.allocdisc != MCDnactivedisc || x.alloccont1 != nMCDspecies1 ||
         x.alloccont2 != nMCDspecies2 || x.alloccont3 != nMCDspecies3 ||
         x.allocflo1 != gNMULTIWLCONT1 || x.allocflo2 != gNMULTIWLCONT2 ||
         x.allocflo3 != gNMULTIWLCONT3;
}

// Rows of the index map the stoichiometry matrices were made for (kept beside them).
int IndexMapRows(const CExperiment& x) {
  const FloLammBlock* b = BlockOf(x);
  return b ? b->nshort : 0;
}

}  // namespace

// ---- Per-fluorophore Lamm storage ----

namespace {

void ReleaseLammBlock(CExperiment& x) {
  delete BlockOf(x);
  x.hMCDArraysFlo = nullptr;
  x.ppppAMCDLammFitDataFlo = nullptr;
  x.MCDLammNFlo = 0;
  x.MCDupdateFlo = nullptr;
  x.MCDupdateFloSizeNWLS = x.MCDupdateFloSizeNMWS = 0;
}

void FreeIndexMap(CExperiment& x) {
  if (x.ppMultiWLLocExtinctionMatFloShortToLongIndices)
    free_imatrix(x.ppMultiWLLocExtinctionMatFloShortToLongIndices, 1, 1, 1, 1);
  x.ppMultiWLLocExtinctionMatFloShortToLongIndices = nullptr;
}

}  // namespace

bool AllocatePrimaryLammFitDataFlo(CExperiment& x, int nflo, int nshort) {
  if (nflo <= 0 || nshort <= 0) return false;
  ReleaseLammBlock(x);
  FloLammBlock* b = NewFloLammBlock(nflo, nshort, x.NFILES, x.nCommonGrid);
  if (!b) return false;
  x.hMCDArraysFlo = b;
  x.MCDLammNFlo = nflo;
  x.ppppAMCDLammFitDataFlo = b->flo.data();
  x.MCDupdateFlo = b->updateRows.data();
  x.MCDupdateFloSizeNWLS = nflo;
  x.MCDupdateFloSizeNMWS = nshort;
  return true;
}

// The record's release: the Lamm block with its flags, and what no other release of the record
// frees (the display arrays and the index map). Safe on a record that never used the model.
void CExperiment::FreePrimaryLammFitDataFlo() {
  ReleaseLammBlock(*this);
  FreeDisplayArrays(*this);
  FreeIndexMap(*this);
}

void (*const ReleaseFluorescenceStorage)(CExperiment& x) = [](CExperiment& x) {
  x.FreePrimaryLammFitDataFlo();
};

bool FloRememberedSpecies(const CExperiment& x, int w, int k, double* s, double* D) {
  const FloLammBlock* b = BlockOf(x);
  if (!b || w < 1 || w > b->nflo || k < 1 || k > b->nshort || !b->known[b->At(w, k)]) return false;
  *s = b->s[b->At(w, k)];
  *D = b->D[b->At(w, k)];
  return true;
}

void FloRememberSpecies(CExperiment& x, int w, int k, double s, double D) {
  FloLammBlock* b = BlockOf(x);
  if (!b || w < 1 || w > b->nflo || k < 1 || k > b->nshort) return;
  b->s[b->At(w, k)] = s;
  b->D[b->At(w, k)] = D;
  b->known[b->At(w, k)] = 1;
}

void FloForgetSpecies(CExperiment& x, int w, int k) {
  FloLammBlock* b = BlockOf(x);
  if (b && w >= 1 && w <= b->nflo && k >= 1 && k <= b->nshort) b->known[b->At(w, k)] = 0;
}

int FloSolvedFluorophore(const CExperiment& x, int w) {
  const FloLammBlock* b = BlockOf(x);
  return b && w >= 1 && w <= b->nflo ? b->absolute[static_cast<size_t>(w)] : 0;
}

void FloSetSolvedFluorophore(CExperiment& x, int w, int absolute) {
  FloLammBlock* b = BlockOf(x);
  if (b && w >= 1 && w <= b->nflo) b->absolute[static_cast<size_t>(w)] = absolute;
}

double* FloBuiltStoichiometries(CExperiment& x, int n, int nflo) {
  FloLammBlock* b = BlockOf(x);
  if (!b || n < 1 || nflo < 1) return nullptr;
  if (b->builtN != n || b->builtFlo != nflo) {
    b->built.assign(Count(n + 1) * Count(nflo + 1), std::numeric_limits<double>::quiet_NaN());
    b->builtN = n;
    b->builtFlo = nflo;
  }
  return b->built.data();
}

// ---- Signals and display arrays ----

bool AllocateMCDLammFitDataAllFlo(CExperiment& x, int n, int ndisc, int N1, int N2, int N3) {
  if (x.hMCDArrays || x.FloLocMultiWLDiscConcs || x.FloLocMultiWLCont1Concs ||
      x.FloLocMultiWLCont2Concs || x.FloLocMultiWLCont3Concs)
    FreeMCDLammFitDataFlo(x);
  if (n != MCDnSimSpecsFlo) return false;
  if (bFloAllocationFails || !AllocateMCDLammFitData(&x, n, ndisc, N1, N2, N3)) return false;
  if (ndisc >= 1) {
    x.FloLocMultiWLDiscConcs = vector(1, ndisc);
    for (int a = 1; a <= ndisc; ++a) x.FloLocMultiWLDiscConcs[a] = 0;
  }
  float*** concs[3] = {&x.FloLocMultiWLCont1Concs, &x.FloLocMultiWLCont2Concs, &x.FloLocMultiWLCont3Concs};
  float*** priors[3] = {&x.FloLocMultiWLPrior1, &x.FloLocMultiWLPrior2, &x.FloLocMultiWLPrior3};
  bool** with[3] = {&x.FlobWithLocMultiWLPrior1, &x.FlobWithLocMultiWLPrior2, &x.FlobWithLocMultiWLPrior3};
  const int slots[3] = {gNMULTIWLCONT1, gNMULTIWLCONT2, gNMULTIWLCONT3};
  const int points[3] = {N1, N2, N3};
  for (int g = 0; g < 3; ++g) {
    if (slots[g] <= 0) continue;
    *concs[g] = FloatRows(slots[g], points[g]);
    *priors[g] = FloatRows(slots[g], points[g]);
    *with[g] = new bool[static_cast<size_t>(slots[g]) + 1]();
  }
  x.allocdisc = x.allocflodisc = ndisc;
  x.alloccont1 = N1;
  x.alloccont2 = N2;
  x.alloccont3 = N3;
  x.allocflo1 = gNMULTIWLCONT1;
  x.allocflo2 = gNMULTIWLCONT2;
  x.allocflo3 = gNMULTIWLCONT3;
  return true;
}

void FreeMCDLammFitDataFlo(CExperiment& x) {
  FreeDisplayArrays(x);
  AllocateMCDLammFitData(&x, 0, 0, 0, 0, 0);  // releases the signal block, makes nothing
  ZeroCounts(x);
}

// ---- Stoichiometry matrices ----

bool AllocateMultiWLLocMatricesFlo(CExperiment& x, int n, int nflo, int ndisc, int N1, int N2,
                                   int N3) {
  FreeMultiWLLocMatricesFlo(x);
  x.nMultiWLAlloc = n;
  x.nmultiwl = nflo;
  x.nmultiwlcont1 = gNMULTIWLCONT1;
  x.nmultiwlcont2 = gNMULTIWLCONT2;
  x.nmultiwlcont3 = gNMULTIWLCONT3;
  const int nshort = ndisc + N1 + N2 + N3;
  if (n >= 1 && nflo >= 1) {
    x.ppMultiWLLocExtinctionMat = dmatrix(1, n, 1, nflo);
    x.pMultiWLLocExtinctionInh = dvector(1, n);
  }
  if (nshort >= 1 && nflo >= 1) x.ppMultiWLLocExtinctionMatFloShortToLongIndices = imatrix(1, nshort, 1, nflo);
  return true;
}

void FreeMultiWLLocMatricesFlo(CExperiment& x) {
  if (x.ppMultiWLLocExtinctionMat) free_dmatrix(x.ppMultiWLLocExtinctionMat, 1, x.nMultiWLAlloc, 1, x.nmultiwl);
  if (x.pMultiWLLocExtinctionInh) free_dvector(x.pMultiWLLocExtinctionInh, 1, x.nMultiWLAlloc);
  FreeIndexMap(x);
  x.ppMultiWLLocExtinctionMat = nullptr;
  x.pMultiWLLocExtinctionInh = nullptr;
  x.nMultiWLAlloc = 0;
}

void MakeLocalExtinctionMatrixFlo(CExperiment& x) {
  const int n = x.nMultiWLAlloc, nflo = x.nmultiwl;
  double** E = x.ppMultiWLLocExtinctionMat;
  int** map = x.ppMultiWLLocExtinctionMatFloShortToLongIndices;
  if (!E || !map || !x.pMultiWLLocExtinctionInh || !pFLUOROPHORES) return;
  const int nshort = IndexMapRows(x);
  for (int L = 1; L <= n; ++L) {
    x.pMultiWLLocExtinctionInh[L] = 0;
    for (int w = 1; w <= nflo; ++w) E[L][w] = 0;
  }
  for (int k = 1; k <= nshort; ++k)
    for (int c = 1; c <= nflo; ++c) map[k][c] = 0;
  const std::vector<int>& absolute = pFLUOROPHORES->ActiveToAbsoluteIndex;
  auto fluorophore = [&](int w) {
    return static_cast<size_t>(w) < absolute.size() ? absolute[static_cast<size_t>(w)] : 0;
  };
  // Discrete species a: its stoichiometries, and element a in every slot.
  int a = 0;
  for (int i = 1; i <= MAXMIXCONTIDISC && a < MCDnactivedisc && a < n; ++i) {
    if (MCDSpecExistArray[i] != 1) continue;
    ++a;
    for (int w = 1; w <= nflo; ++w) {
      const int f = fluorophore(w);
      E[a][w] = f >= 1 && f <= NMAXWL ? MultiWLExtDisc[i][f] : 0.0;
    }
    for (int c = 1; c <= nflo && a <= nshort; ++c) map[a][c] = a;
  }
  const float(*stoich[3])[NMAXWL + 1] = {MultiWLExtCont1, MultiWLExtCont2, MultiWLExtCont3};
  const int* order[3] = {Cont1Indx, Cont2Indx, Cont3Indx};
  const int slots[3] = {x.nmultiwlcont1, x.nmultiwlcont2, x.nmultiwlcont3};
  const int points[3] = {nMCDspecies1, nMCDspecies2, nMCDspecies3};
  int L = MCDnactivedisc;
  for (int c = 1; c <= nflo; ++c) {
    if (WinKbHit()) BKBINTERRUPT = true;
    int k = MCDnactivedisc;
    for (int g = 0; g < 3; ++g) {
      if (c <= slots[g]) {
        const int component = order[g][c];
        for (int j = 1; j <= points[g] && L < n; ++j) {
          ++L;
          if (k + j <= nshort) map[k + j][c] = L;
          for (int w = 1; w <= nflo; ++w) {
            const int f = fluorophore(w);
            E[L][w] = f >= 1 && f <= NMAXWL && component >= 1 && component <= NMAXWL
                          ? stoich[g][component][f]
                          : 0.0;
          }
        }
      }
      k += points[g];
    }
  }
}

// ---- Sizing ----

bool AllocateLocalFloLammAndNormalEqs(CExperiment* x) {
  if (!x) return false;
  auto refuse = [] {
    ErrorMessage(kFloAllocationRefused, 0);
    return false;
  };
  // Whatever is made afresh holds zeros: the next preparation treats the experiment as new.
  const int n = CalculateMCDnSimSpecsFlo();
  if (n != x->MCDNormalEquationnmws) {
    x->MCDNormalEquationsNeedRecalc = true;
    if (bFloAllocationFails) return refuse();
    if (!MCDAllocateNormalEquationData(x, n)) return false;  // the builder shows its refusal
  }
  if (n != x->MCDLammFitnmws || DisplayShapeChanged(*x)) {
    x->MCDNormalEquationsNeedRecalc = true;
    if (!AllocateMCDLammFitDataAllFlo(*x, n, MCDnactivedisc, nMCDspecies1, nMCDspecies2, nMCDspecies3))
      return refuse();
  }
  const int nflo = pFLUOROPHORES ? pFLUOROPHORES->GetNFLOs() : 0;
  const int nshort = ShortLength();
  bool shortChanged = false;
  if (nflo != x->MCDupdateFloSizeNWLS || nshort != x->MCDupdateFloSizeNMWS) {
    if (nflo <= 0 || nshort <= 0) return false;  // nothing to solve: no refusal to report
    x->MCDNormalEquationsNeedRecalc = true;
    if (!AllocatePrimaryLammFitDataFlo(*x, nflo, nshort)) return refuse();
    shortChanged = true;
  }
  if (shortChanged || n != x->nMultiWLAlloc || nflo != x->nmultiwl ||
      x->nmultiwlcont1 != gNMULTIWLCONT1 || x->nmultiwlcont2 != gNMULTIWLCONT2 ||
      x->nmultiwlcont3 != gNMULTIWLCONT3 || !x->ppMultiWLLocExtinctionMatFloShortToLongIndices)
    AllocateMultiWLLocMatricesFlo(*x, n, nflo, MCDnactivedisc, nMCDspecies1, nMCDspecies2, nMCDspecies3);
  MakeLocalExtinctionMatrixFlo(*x);
  return true;
}

void InitializeMonoChromFloPlot() { InitializeMCDPlot(); }
