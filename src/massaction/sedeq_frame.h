// The frame every sedimentation-equilibrium profile runs in: the scans in order of elapsed time,
// σ = ω²/(2RT) of each scan, meniscus and bottom with the rotor-stretch correction, the
// reference radius, the output (distribution kernel, common grid or data radii) and the
// species visualisation. At equilibrium every species is distributed as
// c(r) = c(r_ref)·exp(Mb·σ·(r² − r_ref²)); a profile is a sum of such terms.
#pragma once
#include "experiment/experiment.h"
#include "massaction/sedeq_terms.h"

// The geometry of one scan.
struct SedEqScan {
  int set = 0;           // scan number
  double eqsigma = 0;    // ω²/(2RT) of the scan's speed and temperature, mol/(g·cm²)
  double men = 0;        // meniscus of the scan (stretched), cm
  double bot = 0;        // bottom of the scan (stretched), cm
  double refrad = 0;     // reference radius: the unstretched bottom, cm
  double rref = 0;       // refrad²
};

// Where a profile goes.
enum class SedEqOutput {
  DistributionKernel,  // the unit signal of a distribution grid point, on the common grid
  CommonGrid,          // the component array of the common grid
  DataRadii,           // added to the fit at the scan's own radii
};

// How a profile meets what the common-grid array already holds.
enum class SedEqGridWrite { Replace, Add };

// σ = ω²/(2·R·(T + 273.15)) for a rotor speed in rpm and a temperature in °C.
double SedEqSigma(float omegaRpm, float temperatureC);

// The geometry of scan `set` of xp with the meniscus and bottom of the evaluation (SimMeniscus,
// SimBottom).
SedEqScan SedEqScanGeometry(const CExperiment* xp, int set);

// The scan number that comes k-th in elapsed time (k itself without a time order).
int SedEqScanInTimeOrder(const CExperiment* xp, int k);

// Polls the keyboard once; a key press sets BKBINTERRUPT and nothing else.
void SedEqPollKeyboard();

// The common grid when the loading concentrations are solved by the evaluation or the
// experiment solves time- or radially invariant noise; else the data radii.
SedEqOutput SedEqModelOutput(const CExperiment* xp);

// The experiment whose A loading concentration and per-scan A concentrations xp uses: the one
// its A-concentration link names, xp itself when it is not linked (or outside the set).
CExperiment* SedEqConcentrationSourceA(CExperiment* xp);

// Writes valueAt(r²) at every radius of the output: the data radii always add to the fit, the
// common grid and the distribution kernel replace or add as asked. Arrays that are not there
// receive nothing. r² is formed in double precision from the stored radius.
template <class F>
void SedEqWriteProfile(CExperiment* xp, int set, SedEqOutput mode, SedEqGridWrite gridWrite,
                       const F& valueAt);

// True when the scan's visualisation row is to be written: the option is on, the experiment
// holds visualisation data and the scan's first visualisation radius is above 0.
bool SedEqVisualizationWanted(const CExperiment* xp, int set);

// Writes valueAt(r²) at every visualisation radius of the scan, replacing the row.
template <class F>
void SedEqWriteVisualization(CExperiment* xp, int set, const F& valueAt);

// Fills the scan's visualisation row with zeros.
void SedEqClearVisualization(CExperiment* xp, int set);

// ---- Implementation of the templates ----

namespace sedeq_detail {
float* CommonGridRow(CExperiment* xp, int set, SedEqOutput mode);
}  // namespace sedeq_detail

template <class F>
void SedEqWriteProfile(CExperiment* xp, int set, SedEqOutput mode, SedEqGridWrite gridWrite,
                       const F& valueAt) {
  if (mode == SedEqOutput::DataRadii) {
    if (!xp->ppRData || !xp->ppAFit || !xp->NDAT) return;
    const float* r = xp->ppRData[set];
    float* fit = xp->ppAFit[set];
    if (!r || !fit) return;
    const int n = xp->NDAT[set];
    for (int i = 1; i <= n; ++i) {
      const double ri = r[i];
      fit[i] = static_cast<float>(fit[i] + valueAt(ri * ri));
    }
    return;
  }
  float* row = sedeq_detail::CommonGridRow(xp, set, mode);
  if (!row) return;
  const float* grid = xp->pCommonDataGrid;
  const int n = xp->nCommonGrid;
  for (int i = 1; i <= n; ++i) {
    const double ri = grid[i];
    const double v = valueAt(ri * ri);
    row[i] = static_cast<float>(gridWrite == SedEqGridWrite::Add ? row[i] + v : v);
  }
}

template <class F>
void SedEqWriteVisualization(CExperiment* xp, int set, const F& valueAt) {
  const float* r = xp->ppRVisualize[set];
  float* a = xp->ppAVisualize[set];
  for (int j = 1; j <= xp->nVisualizePoints; ++j) {
    const double rj = r[j];
    a[j] = static_cast<float>(valueAt(rj * rj));
  }
}
