// Local data of one experiment of a multi-wavelength set.
#pragma once

class CExperiment;
namespace platform {
class AppWindow;
}

// The hybrid Lamm solutions and species normal equations of x, reused where the species' s and D
// and the experiment's geometry are unchanged.
void PrepareMultiWLContiDiscLocal(CExperiment& x, platform::AppWindow* window);
// The local extinction matrix (n x n) and vector (n), made again only when n changes; the counts
// are recorded each time.
bool AllocateMultiWLLocMatrices(CExperiment& x, int n, int nwl, int ncont1, int ncont2, int ncont3);
void FreeMultiWLLocMatrices(CExperiment& x);
// v[k] = P e(k, w) / scale and M[k][l] = v[k] v[l] over the multi-wavelength list; a key pressed
// meanwhile sets BKBINTERRUPT.
void MakeLocalExtinctionMatrix(CExperiment& x, int w, double scale);
