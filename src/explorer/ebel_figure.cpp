// The Ebel plot's figure: parameters at their defaults, arrays and curve wrappers, the slice
// plot, and the recalculation of every slice (curves on worker threads, each with its own copy
// of the parameters; a curve does not depend on another, so the result is the serial one).
// The root finder's "Maximum number of iterations exceeded in zbrent" is shown once after the
// recalculation (on the window's thread), not from inside it; the axes are named (the
// partial-specific volume of the bound detergent across, the amount bound up); a key pressed
// during the recalculation ends it (the points not solved yet count as not found), and a worker
// thread that cannot be made leaves its curves to the threads there are.
#include "explorer/ebel_figure.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "numeric/curve.h"
#include "numeric/keypoll.h"
#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "plot/symbol.h"
#include "shell/state.h"

namespace {

struct EbelCurveStyle {
  CCurve* CXEbelPlotFigure::*curve;
  SYMBOL symbol;
  platform::Color colour;
  const char* legend;
};
const EbelCurveStyle kEbelCurves[] = {
    {&CXEbelPlotFigure::psminHCurve, BOLDLINE, platform::Rgb(150, 255, 150), "smin (H2O)"},
    {&CXEbelPlotFigure::psmaxHCurve, BOLDLINE, platform::Rgb(0, 255, 0), "smax (H2O)"},
    {&CXEbelPlotFigure::psminDCurve, BOLDLINE, platform::Rgb(150, 150, 255), "smin (D2O)"},
    {&CXEbelPlotFigure::psmaxDCurve, BOLDLINE, platform::Rgb(0, 0, 255), "smax (D2O)"},
    {&CXEbelPlotFigure::ppolyCurve, FILLEDPOLYGON, platform::Rgb(255, 0, 0), "possible region"},
};

CVector* EbelView(float* a, int n) {
  auto* v = new CVector();
  v->UseNRCArray(a, unsigned(n), 1);
  return v;
}

// How long the window thread sleeps between two key polls while it waits for the workers.
constexpr int kEbelWaitMs = 2;

// 0 asks for the program's setting: its thread count when threads are on, else one.
int EbelWorkerCount(int wanted, int slices) {
  if (wanted <= 0) wanted = bWITHMULTITHREAD ? iNUMBEROFTHREADS : 1;
  return std::max(1, std::min(wanted, slices));
}

}  // namespace

CXEbelPlotFigure::CXEbelPlotFigure()
    : IsoFRAMEtop(PPPFRAMEtop),
      IsoFRAMEbottom(PPPFRAMEbottom),
      IsoFRAMEleft(PPPFRAMEleft),
      IsoFRAMEright(PPPFRAMEright) {
  currentHMetaFilenumber = nff0vals;  // declared before the sizes
}

CXEbelPlotFigure::~CXEbelPlotFigure() { DeleteIsoPPlot3d(true); }

bool CXEbelPlotFigure::AllocateArrays() {
  if (bArraysAllocated) RemoveArrays();
  const int n = BV_npoints;
  BV_vvec = vector(1, n);
  for (int i = 1; i <= n; ++i)
    BV_vvec[i] = BV_VPLOTMIN + (BV_VPLOTMAX - BV_VPLOTMIN) * float(i - 1) / float(n - 1);
  BV_BsminHvec = vector(1, n);
  BV_BsminDvec = vector(1, n);
  BV_BsmaxHvec = vector(1, n);
  BV_BsmaxDvec = vector(1, n);
  pvvec = EbelView(BV_vvec, n);
  psminHvec = EbelView(BV_BsminHvec, n);
  psmaxHvec = EbelView(BV_BsmaxHvec, n);
  psminDvec = EbelView(BV_BsminDvec, n);
  psmaxDvec = EbelView(BV_BsmaxDvec, n);
  psminHCurve = new CCurve(pvvec, psminHvec);
  psmaxHCurve = new CCurve(pvvec, psmaxHvec);
  psminDCurve = new CCurve(pvvec, psminDvec);
  psmaxDCurve = new CCurve(pvvec, psmaxDvec);
  ff0vec = vector(1, nff0vals);
  for (int j = 1; j <= nff0vals; ++j)
    ff0vec[j] =
        BV_FF0PLOTMIN + (BV_FF0PLOTMAX - BV_FF0PLOTMIN) * float(j - 1) / float(nff0vals - 1);
  sminHmat = matrix(1, nff0vals, 1, n);
  smaxHmat = matrix(1, nff0vals, 1, n);
  sminDmat = matrix(1, nff0vals, 1, n);
  smaxDmat = matrix(1, nff0vals, 1, n);
  polyv = vector(1, npolytot);
  polyB = vector(1, npolytot);
  pCpolyv = EbelView(polyv, npolytot);
  pCpolyB = EbelView(polyB, npolytot);
  ppolyCurve = new CCurve(pCpolyv, pCpolyB);
  bArraysAllocated = true;
  return true;
}

void CXEbelPlotFigure::RemoveArrays() {
  for (CCurve** c : {&psminHCurve, &psmaxHCurve, &psminDCurve, &psmaxDCurve, &ppolyCurve}) {
    delete *c;
    *c = nullptr;
  }
  for (CVector** v : {&pvvec, &psminHvec, &psmaxHvec, &psminDvec, &psmaxDvec, &pCpolyv, &pCpolyB}) {
    delete *v;
    *v = nullptr;
  }
  for (float** a : {&BV_vvec, &BV_BsminHvec, &BV_BsminDvec, &BV_BsmaxHvec, &BV_BsmaxDvec}) {
    free_vector(*a, 1, BV_npoints);
    *a = nullptr;
  }
  free_vector(ff0vec, 1, nff0vals);
  ff0vec = nullptr;
  for (float*** m : {&sminHmat, &smaxHmat, &sminDmat, &smaxDmat}) {
    free_matrix(*m, 1, nff0vals, 1, BV_npoints);
    *m = nullptr;
  }
  for (float** a : {&polyv, &polyB}) {
    free_vector(*a, 1, npolytot);
    *a = nullptr;
  }
  bArraysAllocated = false;
}

void CXEbelPlotFigure::DeleteIsoPPlot3d(bool bAll) {
  RemoveArrays();
  if (bAll) {
    delete pISOPPlot3d;
    pISOPPlot3d = nullptr;
    delete pSlider;
    pSlider = nullptr;
    HoldDCtmp.reset();
    ISOPKillButtons();
  }
  bShowPlot = false;
}

void CXEbelPlotFigure::SetupEbelPlot(platform::AppWindow* w) {
  if (bShowPlot) {
    RemoveArrays();
    delete pISOPPlot3d;
    pISOPPlot3d = nullptr;
    delete pSlider;
    pSlider = nullptr;
  }
  AllocateArrays();
  fnpp1dIsoC = float(nff0vals);
  currentHMetaFilenumber = SliceOfFraction(0.5f);
  SetupSlider(w);
  pISOPPlot3d = new CWINPlot3d();
  pISOPPlot3d->SetFrame(IsoFRAMEtop, IsoFRAMEleft, IsoFRAMEbottom, IsoFRAMEright);
  pISOPPlot3d->SetBackgroundWhite(true);
  pISOPPlot3d->AllocateAllMetaFiles(nff0vals);
  pISOPPlot3d->SetXLabel(kEbelXLabel);
  pISOPPlot3d->SetYLabel(kEbelYLabel);
  pISOPPlot3d->LegendOn();
  for (int k = 0; k < int(std::size(kEbelCurves)); ++k) {
    pISOPPlot3d->AddCurve(this->*kEbelCurves[k].curve);
    pISOPPlot3d->SetSymbol(k, kEbelCurves[k].symbol);
    pISOPPlot3d->SetCurveColor(k, kEbelCurves[k].colour);
    pISOPPlot3d->AddLegendText(k, kEbelCurves[k].legend);
  }
  RecalculateISOPPlot3d(w);
  bShowPlot = true;
}

bool CXEbelPlotFigure::RecalculateISOPPlot3d(platform::AppWindow* w) {
  platform::SetCursor(platform::CursorShape::Wait);
  for (int j = 1; j <= nff0vals; ++j)
    ff0vec[j] =
        BV_FF0PLOTMIN + (BV_FF0PLOTMAX - BV_FF0PLOTMIN) * float(j - 1) / float(nff0vals - 1);
  pISOPPlot3d->SetRange(BV_VPLOTMIN, BV_VPLOTMAX, BV_BPLOTMIN, BV_BPLOTMAX);
  SetSliderValues();
  zbrentFailures = 0;
  CalculateIsoPVec3d();
  const int n = BV_npoints;
  for (int j = 1; j <= nff0vals; ++j) {
    std::copy(sminHmat[j] + 1, sminHmat[j] + n + 1, BV_BsminHvec + 1);
    std::copy(smaxHmat[j] + 1, smaxHmat[j] + n + 1, BV_BsmaxHvec + 1);
    std::copy(sminDmat[j] + 1, sminDmat[j] + n + 1, BV_BsminDvec + 1);
    std::copy(smaxDmat[j] + 1, smaxDmat[j] + n + 1, BV_BsmaxDvec + 1);
    CalculatePolygon(ff0vec[j]);
    pISOPPlot3d->MakeMetaFile(j);
  }
  platform::SetCursor(platform::CursorShape::Arrow);
  if (zbrentFailures > 0) ErrorMessage("Maximum number of iterations exceeded in zbrent", 0);
  RepaintMainWindow(w);
  return true;
}

void CXEbelPlotFigure::CalculateBVCurves(float ff0) {
  EbelCurveModel::CalculateBVCurves(ff0, BV_npoints, BV_vvec, BV_BsminHvec, BV_BsmaxHvec,
                                    BV_BsminDvec, BV_BsmaxDvec);
}

void CXEbelPlotFigure::CalculateIsoPVec3d(int workers) {
  const int n = BV_npoints, slices = nff0vals;
  const int nw = EbelWorkerCount(workers, slices);
  // The work items are the curves, slice by slice: their costs differ by two orders of
  // magnitude (a curve without a root walks the whole B range at every point, and those
  // gather at the small f/f0), so each worker takes the next curve when it is free. A curve
  // depends on no other; each worker solves on its own copy of the parameters straight into
  // the curve's row.
  constexpr int kCurvesPerSlice = 4;
  float** const rows[kCurvesPerSlice] = {sminHmat, smaxHmat, sminDmat, smaxDmat};
  const int items = slices * kCurvesPerSlice;
  std::atomic<int> next{0};
  auto run = [&](EbelCurveModel& model) {
    for (int k = next++; k < items; k = next++) {
      const int j = k / kCurvesPerSlice + 1, c = k % kCurvesPerSlice;
      model.CalculateBVCurve(ff0vec[j], c, n, BV_vvec, rows[c][j]);
    }
  };
  // A key pressed while the curves are computed ends them (the window thread polls between
  // its own steps and while it waits for the workers).
  std::atomic<bool> stop{false};
  const auto pollKeys = [&stop] {
    if (!stop.load() && WinKbHit()) stop.store(true);
  };
  std::vector<EbelCurveModel> copies(size_t(nw), static_cast<const EbelCurveModel&>(*this));
  for (EbelCurveModel& c : copies) {
    c.zbrentCalls = c.zbrentFailures = 0;
    c.stop = &stop;
  }
  copies[0].poll = pollKeys;
  std::atomic<int> running{nw - 1};
  std::vector<std::thread> threads;
  for (int t = 1; t < nw; ++t) {
    const auto work = [&run, &running, &copies, t] {
      run(copies[size_t(t)]);
      running.fetch_sub(1);
    };
    // A thread that cannot be made leaves its share to the others.
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      running.fetch_sub(1);
    }
  }
  run(copies[0]);
  while (running.load() > 0) {
    pollKeys();
    std::this_thread::sleep_for(std::chrono::milliseconds(kEbelWaitMs));
  }
  for (std::thread& t : threads) t.join();
  for (const EbelCurveModel& c : copies) {
    zbrentCalls += c.zbrentCalls;
    zbrentFailures += c.zbrentFailures;
  }
  // The last slice's curves stay in the four B vectors, as after the serial run.
  std::copy(sminHmat[slices] + 1, sminHmat[slices] + n + 1, BV_BsminHvec + 1);
  std::copy(smaxHmat[slices] + 1, smaxHmat[slices] + n + 1, BV_BsmaxHvec + 1);
  std::copy(sminDmat[slices] + 1, sminDmat[slices] + n + 1, BV_BsminDvec + 1);
  std::copy(smaxDmat[slices] + 1, smaxDmat[slices] + n + 1, BV_BsmaxDvec + 1);
  BV_FF0HYP = ff0vec[slices];
}

bool CXEbelPlotFigure::CalculatePolygon(float) {
  return EbelPolygon(BV_npoints, BV_vvec, BV_BsminHvec, BV_BsmaxHvec, BV_BsminDvec, BV_BsmaxDvec,
                     BV_BPLOTMIN, BV_BPLOTMAX, npolyseg, polyv, polyB);
}

namespace {
// The figure of the command (pCEbelPlot points at it while it exists).
std::unique_ptr<CXEbelPlotFigure>& EbelOwned() {
  static std::unique_ptr<CXEbelPlotFigure> figure;
  return figure;
}
}  // namespace

void DeleteEbelFigure() {
  if (pCEbelPlot == EbelOwned().get()) pCEbelPlot = nullptr;
  EbelOwned().reset();
}

void CmEbelPlot(platform::AppWindow* w) {
  DeleteEbelFigure();
  EbelOwned() = std::make_unique<CXEbelPlotFigure>();
  pCEbelPlot = EbelOwned().get();
  pCEbelPlot->SetupEbelPlot(w);
  pCEbelPlot->ISOPSetupButtons(w);
}
