// Local data of one experiment of a multi-wavelength set: the hybrid Lamm solutions and species
// normal equations through the hybrid model's cache, list route and builders, and the local
// extinction matrix over the multi-wavelength list.
//
// The key poll of the change tracking is made once before the Lamm step; when it (or an earlier
// key) stops the Lamm step, the interrupt is kept so that the set ends with "user interrupt" and
// solves nothing on solutions of other species, and the species not solved are forgotten (the
// hybrid step does that) so that the next run solves them; a key during the build of the normal
// equations, which leaves them part made (zeros the next run would take as they are), makes the
// next run build them anew.
#include <vector>

#include "distribution/mcd_run.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/mwl_list.h"
#include "multiwavelength/mwl_local.h"
#include "multiwavelength/mwl_set.h"
#include "numeric/keypoll.h"
#include "numeric/nrutil.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/dc.h"

void PrepareMultiWLContiDiscLocal(CExperiment& x, platform::AppWindow* pTWindow) {
  MCDTrackChanges(x, false);
  if (nMCDlist <= 0 || x.MCDLammFitnmws != nMCDlist || x.MCDNormalEquationnmws != nMCDlist) return;
  if (WinKbHit()) BKBINTERRUPT = true;
  const bool interrupted = BKBINTERRUPT;
  if (!MCDLammStep(x, pTWindow, false, nullptr)) return;
  if (interrupted) {
    BKBINTERRUPT = true;
    return;
  }
  if (hdcnormEQ)
    hdcnormEQ->TextOut(10, 470, PrintfText("calculating normal equations experiment #%d ",
                                           x.iExperimentNumber));
  MCDBuildSpeciesNormalEquations(x);
  // A key during the build leaves the equations part made: the next run builds them anew.
  if (BKBINTERRUPT) x.MCDNormalEquationsNeedRecalc = true;
}

bool AllocateMultiWLLocMatrices(CExperiment& x, int n, int nwl, int ncont1, int ncont2, int ncont3) {
  // Matrices left by the fluorescence model have a column per fluorophore only.
  if (x.ppMultiWLLocExtinctionMatFloShortToLongIndices) FreeMultiWLLocMatricesFlo(x);
  if (n != x.nMultiWLAlloc) {
    FreeMultiWLLocMatrices(x);
    if (n > 0) {
      x.ppMultiWLLocExtinctionMat = dmatrix(1, n, 1, n);
      x.pMultiWLLocExtinctionInh = dvector(1, n);
      x.nMultiWLAlloc = n;
    }
  }
  x.nmultiwl = nwl;
  x.nmultiwlcont1 = ncont1;
  x.nmultiwlcont2 = ncont2;
  x.nmultiwlcont3 = ncont3;
  return true;
}

void FreeMultiWLLocMatrices(CExperiment& x) {
  if (x.ppMultiWLLocExtinctionMat && x.nMultiWLAlloc > 0)
    free_dmatrix(x.ppMultiWLLocExtinctionMat, 1, x.nMultiWLAlloc, 1, x.nMultiWLAlloc);
  if (x.pMultiWLLocExtinctionInh && x.nMultiWLAlloc > 0) free_dvector(x.pMultiWLLocExtinctionInh, 1, x.nMultiWLAlloc);
  x.ppMultiWLLocExtinctionMat = nullptr;
  x.pMultiWLLocExtinctionInh = nullptr;
  x.nMultiWLAlloc = 0;
}

void MakeLocalExtinctionMatrix(CExperiment& x, int w, double scale) {
  const int n = CmwlXSet::nMultiWLlist;
  if (n <= 0 || n != x.nMultiWLAlloc || !x.ppMultiWLLocExtinctionMat) return;
  std::vector<double> e(static_cast<size_t>(n) + 1, 0.0);
  MultiWLListExtinctions(w, e.data());
  const double f = 1.0 / scale;
  double* v = x.pMultiWLLocExtinctionInh;
  for (int k = 1; k <= n; ++k) v[k] = f * x.Pathlength * e[k];
  for (int k = 1; k <= n; ++k) {
    double* row = x.ppMultiWLLocExtinctionMat[k];
    for (int l = 1; l <= n; ++l) row[l] = v[k] * v[l];
  }
  // A key pressed meanwhile stops the set after its first solve (once per component).
  for (int c = 1; c <= CmwlXSet::NMULTIWLVEL; ++c)
    if (WinKbHit()) BKBINTERRUPT = true;
}
