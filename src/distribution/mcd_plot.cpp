// The distribution plot of the hybrid model family, its s range and the integration over a range.
//
// A plot that is set up again drops the axis curves of its previous set-up (they point at the
// range curve it frees) and releases the range arrays; the integration copies each name bounded
// to its buffer; the axis curves follow the experiments loaded (or removed) after the set-up,
// so a model chosen before the data still gets its axes.
#include "distribution/mcd_plot.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "distribution/mcd_lists.h"
#include "platform/metafile.h"
#include "distribution/state.h"
#include "distribution/test_button.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"
#include "plot/winplot.h"
#include "shell/state.h"

CWINPlot* pMCDPlot = nullptr;

namespace {
CWINPlot* madeMCDPlot = nullptr;  // the plot InitializeMCDPlot made (pMCDPlot may be lent)
}  // namespace
float MCDPlotSmin = 0, MCDPlotSmax = 1;

namespace {

float *psrange = nullptr, *pcrange = nullptr;
CVector *pSRange = nullptr, *pCRange = nullptr;
CCurve* pSCRange = nullptr;

constexpr int kNameChars = 256;

void FreeRangeCurve() {
  if (psrange) free_vector(psrange, 1, 2);
  if (pcrange) free_vector(pcrange, 1, 2);
  psrange = pcrange = nullptr;
  delete pSRange;
  delete pCRange;
  delete pSCRange;
  pSRange = pCRange = nullptr;
  pSCRange = nullptr;
}

// The experiment's amount arrays of the model in force, whatever they were made for.
MCDAmounts StoredAmounts(const CExperiment& x, int component) {
  MCDAmounts a;
  if (bFloMultiContiDisc) {
    a.disc = x.FloLocMultiWLDiscConcs;
    float** rows[3] = {x.FloLocMultiWLCont1Concs, x.FloLocMultiWLCont2Concs,
                       x.FloLocMultiWLCont3Concs};
    const int counts[3] = {gNMULTIWLCONT1, gNMULTIWLCONT2, gNMULTIWLCONT3};
    for (int k = 0; k < 3; ++k)
      if (rows[k] && component >= 1 && component <= counts[k]) a.seg[k] = rows[k][component];
  } else if (bMultiWLContiDisc) {
    a.disc = x.LocMultiWLDiscConcs;
    a.seg[0] = x.LocMultiWLCont1Concs;
    a.seg[1] = x.LocMultiWLCont2Concs;
    a.seg[2] = x.LocMultiWLCont3Concs;
  } else {
    a.disc = x.MCDlocDiscConcs;
    a.seg[0] = x.MCDlocCont1Concs;
    a.seg[1] = x.MCDlocCont2Concs;
    a.seg[2] = x.MCDlocCont3Concs;
  }
  return a;
}

bool Active(const CExperiment* x) { return x && x->bIsActive; }

// Calls f(s, c) for every discrete species and grid point of one set of amounts.
template <class F>
void ForEachPoint(const MCDAmounts& a, F&& f) {
  if (a.disc)
    for (int j = 1; j <= MCDnactivedisc; ++j) f(MCDactivesdiscS[j], a.disc[j]);
  for (int k = 0; k < 3; ++k) {
    const MCDGrid g = MCDGridOf(k + 1);
    if (!a.seg[k] || !g.s) continue;
    for (int i = 1; i <= g.n; ++i) f(g.s[i], a.seg[k][i]);
  }
}

// Amount in [smin, smax] (I0) and its first moment (I1) of one set of amounts.
void Integrate(const MCDAmounts& a, float smin, float smax, double* I0, double* I1) {
  *I0 = *I1 = 0;
  if (a.disc)
    for (int j = 1; j <= MCDnactivedisc; ++j) {
      const float s = MCDactivesdiscS[j];
      if (s >= smin && s <= smax) {
        *I0 += a.disc[j];
        *I1 += double(a.disc[j]) * s;
      }
    }
  for (int k = 0; k < 3; ++k) {
    const MCDGrid g = MCDGridOf(k + 1);
    const float* c = a.seg[k];
    if (!c || !g.s) continue;
    if (!MCDbNormalize) {
      for (int i = 1; i <= g.n; ++i)
        if (g.s[i] >= smin && g.s[i] <= smax) {
          *I0 += c[i];
          *I1 += double(c[i]) * g.s[i];
        }
      continue;
    }
    for (int i = 1; i < g.n; ++i) {
      *I0 += GetAddIntegral(false, smin, smax, g.s[i + 1], g.s[i], c[i], c[i + 1]);
      *I1 += GetAddIntegral(true, smin, smax, g.s[i + 1], g.s[i], c[i], c[i + 1]);
    }
  }
}

int ActiveExperiments() {
  int n = 0;
  for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) n += Active(ppAllExperiments[i]);
  return n;
}

// One range curve per active experiment (it only fixes the axes), coloured by the experiment.
void AddAxisCurves() {
  pMCDPlot->ClearAllCurves();
  for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
    const CExperiment* x = ppAllExperiments[i];
    if (!Active(x)) continue;
    pMCDPlot->AddCurve(pSCRange);
    pMCDPlot->SetSymbol(0, NO);
    pMCDPlot->SetSymbolSize(0);
    pMCDPlot->NoLine();
    pMCDPlot->SetCurveColor(i - 1, GetCurveColor(x->iExperimentNumber, 0));
  }
  pMCDPlot->nLineLegend = GetNExpAllocated();
}

char* NewName(const char* text) {
  char* name = new char[kNameChars];
  std::snprintf(name, kNameChars, "%s", text ? text : "");
  return name;
}

}  // namespace

MCDGrid MCDGridOf(int k) {
  const int n = MCDSegmentPoints(k);
  if (k == 1) return {MCDcont1S, MCDcont1M, n};
  if (k == 2) return {MCDcont2S, MCDcont2M, n};
  return {MCDcont3S, MCDcont3M, n};
}

MCDAmounts MCDAmountsOf(const CExperiment& x, int component) {
  MCDAmounts a = StoredAmounts(x, component);
  // A result made for other grids than the present ones (a resolution changed since, or an
  // experiment left out of the resizing) is not read: its arrays are shorter or longer.
  if (x.allocdisc != MCDnactivedisc) a.disc = nullptr;
  for (int k = 0; k < 3; ++k)
    if (x.MCDSegmentPointsMade(k + 1) != MCDGridOf(k + 1).n) a.seg[k] = nullptr;
  return a;
}

void InitializeMCDPlot() {
  ShrinkExperimentPlotsForDistribution();
  if (!pMCDPlot) pMCDPlot = madeMCDPlot = new CWINPlot();
  pMCDPlot->ClearAllCurves();
  pMCDPlot->SetFrame(CONTINFRAMETOP, CONTINFRAMELEFT, CONTINFRAMEBOTTOM, CONTINFRAMERIGHT);
  MCDPlotSmin = 0;
  MCDPlotSmax = 1;
  FreeRangeCurve();
  psrange = vector(1, 2);
  pcrange = vector(1, 2);
  psrange[1] = MCDPlotSmin;
  psrange[2] = MCDPlotSmax;
  pcrange[1] = 0;
  pcrange[2] = 1;
  pSRange = new CVector();
  pCRange = new CVector();
  pSRange->UseNRCArray(psrange, 2, 1);
  pCRange->UseNRCArray(pcrange, 2, 1);
  pSCRange = new CCurve(pSRange, pCRange);
  pMCDPlot->SetXLabel("sed coefficient [S]");
  pMCDPlot->SetYLabel("concentration");
  AddAxisCurves();
  SetupTestButton();
}

void CleanUpMCDPlot() {
  FreeRangeCurve();
  if (pMCDPlot == madeMCDPlot) madeMCDPlot = nullptr;
  delete pMCDPlot;
  pMCDPlot = nullptr;
  CleanupTestButton();
}

void ReleaseMadeMCDPlot() {
  if (pMCDPlot && pMCDPlot == madeMCDPlot) CleanUpMCDPlot();
  madeMCDPlot = nullptr;
}

void SetMCDDistRange(float smin, float smax) {
  if (!pMCDPlot) return;
  // Experiments loaded or removed since the set-up: the axis curves follow them (without any
  // the plot keeps no range, and a dragged range would read as inf).
  if (pSCRange && pMCDPlot->GetKurvenZahl() != ActiveExperiments()) AddAxisCurves();
  MCDPlotSmin = smin;
  MCDPlotSmax = smax;
  float cmax = 0;
  auto raise = [&](float s, float c) {
    if (s >= smin && s <= smax && c > cmax) cmax = c;
  };
  for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
    const CExperiment* x = ppAllExperiments[i];
    if (!Active(x)) continue;
    const int components = bFloMultiContiDisc ? x->MCDLammNFlo : 1;
    for (int j = 1; j <= components; ++j) ForEachPoint(MCDAmountsOf(*x, j), raise);
  }
  pMCDPlot->SetRange(smin, smax, 0, cmax);
}

void SetMCDFullRange() {
  for (int i = 1; MCDSlist && i <= nMCDlist; ++i) {
    MCDPlotSmin = std::min(MCDPlotSmin, float(MCDSlist[i]));
    MCDPlotSmax = std::max(MCDPlotSmax, float(MCDSlist[i]));
  }
  if (pMCDPlot) SetMCDDistRange(MCDPlotSmin, MCDPlotSmax);
}

platform::MetafileHandle GetMCDMetaFile() {
  if (!pMCDPlot) return nullptr;
  SetMCDDistRange(MCDPlotSmin, MCDPlotSmax);
  pMCDPlot->MakeMetaFile();
  return pMCDPlot->GetHMetaFile();
}

float GetAddIntegral(bool moment, float smin, float smax, float sRight, float sLeft, float cLeft,
                     float cRight) {
  if (sLeft == sRight) return 0;
  const double m = (double(cRight) - cLeft) / (double(sRight) - sLeft);
  const double b = cLeft - m * sLeft;
  const double L = std::max(double(sLeft), double(smin));
  const double R = std::min(double(sRight), double(smax));
  if (!(R > L)) return 0;
  if (!moment) return float(((m * L + b) + (m * R + b)) * 0.5 * (R - L));
  const long double third = 1.0L / 3.0L;
  return float(third * m * (R * R * R - L * L * L) + 0.5 * b * (R * R - L * L));
}

int MCDIntegrationRows() {
  int rows = std::max(iMaxExp, GetNExpAllocated());
  if (bFloMultiContiDisc)
    for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i)
      if (Active(ppAllExperiments[i])) {
        rows = std::max(rows, ppAllExperiments[i]->MCDLammNFlo);
        break;
      }
  return rows + 1;
}

void MCDContiIntegration(float smin, float smax, float* conc, float* avgs, char** names) {
  const int n = GetNExpAllocated();
  auto store = [&](int index, const MCDAmounts& a) {
    double I0, I1;
    Integrate(a, smin, smax, &I0, &I1);
    conc[index] = float(I0);
    avgs[index] = I0 > 0 ? float(I1 / I0) : 0;
  };
  int count = 0;
  for (int i = 1; ppAllExperiments && i <= iMaxExp && count < n; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!Active(x)) continue;
    if (bFloMultiContiDisc) {
      for (int j = 1; j <= x->MCDLammNFlo; ++j) {
        names[j] = NewName(std::to_string(j).c_str());
        store(j, MCDAmountsOf(*x, j));
      }
      return;
    }
    ++count;
    names[i] = NewName(bMultiWLContiDisc ? std::to_string(i).c_str() : x->ExperimentFileName);
    store(i, MCDAmountsOf(*x, 1));
  }
}
