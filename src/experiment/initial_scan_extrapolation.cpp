// Extension of the measured initial-condition scan to the meniscus and to the bottom: the scan
// beyond the fitting window is replaced by the polynomial (Neville interpolation, polint)
// through IniPolOrder + 1 nodes, each the mean radius and value of one block of the points just
// inside the window, floored at the baseline; towards the meniscus the values are then made not
// to rise.
//
// When the base region holds fewer points than nodes (no block has a point to average) or the
// scan does not reach the window end, the scan is left as measured: averaging empty blocks
// would make NaN nodes and write NaN into the scan.
#include <cmath>
#include <vector>

#include "experiment/experiment.h"
#include "numeric/interpolation.h"
#include "platform/services.h"

namespace {

constexpr float kBottomBaseWidthFactor = 3.0f;  // base width at the bottom, per window gap

bool RefusedKind(const CExperiment& x) {
  switch (x.DataType) {
    case NODATA:
    case INTERFERENCE:
    case INTENSITY:
    case AUTOCORRELATIONFCT:
    case ELECTROPHORESISDATA:
    case SWISOTHERMDATA:
    case MWISOTHERMDATA:
    case PPOPISOTHERM:
    case GILBERTSWFASTISO:
    case GILBERTPOPISO:
    case TITRATION:
    case SURFTITRATION:
    case SWCOMPLEXISOTHERM:
    case SIGFRACTCOMPLEXISOTHERM:
      return true;
    default:
      break;
  }
  return x.ExperimentType == SPRSOLCOMP || x.ExperimentType == FLUORESCENCEBIND ||
         x.ExperimentType == ANISOTROPY;
}

void ReportRefusal() {
  platform::MessageBox("extrapolation of initial scan for these data not implemented!", "ERROR");
}

// Nodes of `blocks` consecutive blocks of `size` points of the initial scan, starting at point
// `start` and walking by `dir` (+1 or -1); the nodes come out in ascending radius. Returns false
// when the polynomial cannot be formed.
bool MakeNodes(const CExperiment& x, int start, int dir, int blocks, int size, float* nodeR,
               float* nodeA) {
  for (int b = 0; b < blocks; ++b) {
    double sr = 0, sa = 0;
    for (int p = 0; p < size; ++p) {
      const int i = start + dir * (b * size + p);
      sr += x.pIniScanR[i];
      sa += x.pIniScanA[i];
    }
    const int slot = dir > 0 ? b + 1 : blocks - b;
    nodeR[slot] = static_cast<float>(sr / size);
    nodeA[slot] = static_cast<float>(sa / size);
  }
  for (int k = 2; k <= blocks; ++k)
    if (!(nodeR[k] > nodeR[k - 1])) return false;
  return true;
}

}  // namespace

void CExperiment::ExtrapolateIniToMeniscus() {
  if (!(FitLeftLim > Meniscus)) return;
  if (RefusedKind(*this)) {
    ReportRefusal();
    return;
  }
  const int n = NDATIni;
  if (n < 1 || !pIniScanR || !pIniScanA || IniPolOrder < 0) return;
  int i0 = 1;
  while (i0 <= n && pIniScanR[i0] < Meniscus) ++i0;
  int nfll = i0;
  while (nfll <= n && pIniScanR[nfll] < FitLeftLim) ++nfll;
  if (nfll > n) return;  // the scan does not reach the window
  const float rmaxexbase = FitLeftLim + (FitLeftLim - Meniscus) * INIEXTRADISTFACT;
  int nend = nfll;
  while (nend < n && pIniScanR[nend] < rmaxexbase) ++nend;
  const int nodes = IniPolOrder + 1;
  const int ntoavg = (nend - nfll + 1) / nodes;
  if (ntoavg < 1) return;  // nothing to average: refuse

  std::vector<float> nodeR(nodes + 1), nodeA(nodes + 1);
  if (!MakeNodes(*this, nfll, +1, nodes, ntoavg, nodeR.data(), nodeA.data())) return;
  std::vector<float> values(nfll + 1);
  for (int i = 1; i <= nfll; ++i) {
    float y = 0, dy = 0;
    if (!polint(nodeR.data(), nodeA.data(), nodes, pIniScanR[i], &y, &dy) || !std::isfinite(y))
      return;
    values[i] = y < xBaseline ? xBaseline : y;
  }
  for (int i = 1; i <= nfll; ++i) pIniScanA[i] = values[i];
  for (int i = nfll - 1; i >= 1; --i)
    if (pIniScanA[i + 1] < pIniScanA[i]) pIniScanA[i] = pIniScanA[i + 1];
}

void CExperiment::ExtrapolateIniToBottom() {
  if (!(FitRightLim < Bottom)) return;
  if (RefusedKind(*this)) {
    ReportRefusal();
    return;
  }
  const int n = NDATIni;
  if (n < 1 || !pIniScanR || !pIniScanA || IniPolOrder < 0) return;
  int nfrl = n;
  while (nfrl >= 1 && pIniScanR[nfrl] > Bottom) --nfrl;
  while (nfrl >= 1 && pIniScanR[nfrl] > FitRightLim) --nfrl;
  if (nfrl < 1) return;  // the scan does not reach the window
  const float rminexbase = FitRightLim - (Bottom - FitRightLim) * kBottomBaseWidthFactor;
  int nstart = nfrl;
  while (nstart > 1 && pIniScanR[nstart] > rminexbase) --nstart;
  const int nodes = IniPolOrder + 1;
  const int ntoavg = (nfrl - nstart + 1) / nodes;
  if (ntoavg < 1) return;  // nothing to average: refuse

  std::vector<float> nodeR(nodes + 1), nodeA(nodes + 1);
  if (!MakeNodes(*this, nfrl, -1, nodes, ntoavg, nodeR.data(), nodeA.data())) return;
  std::vector<float> values(n + 1);
  for (int i = n; i >= nfrl; --i) {
    float y = 0, dy = 0;
    if (!polint(nodeR.data(), nodeA.data(), nodes, pIniScanR[i], &y, &dy) || !std::isfinite(y))
      return;
    values[i] = y < xBaseline ? xBaseline : y;
  }
  for (int i = n; i >= nfrl; --i) pIniScanA[i] = values[i];
}
