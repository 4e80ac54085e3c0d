// The commands of the Copy menu: tables of one experiment (data, fit, residuals, noise, heat
// contributions), of the size distribution and of its prior, on the clipboard as text; and the
// local rms report opened in the text editor.
//
// - A multi-signal set number or a wavelength (chromophore) number outside the computed ones
//   copies nothing and says so.
// - The exclusion mask covers the points of data set 1; rows of longer sets past its end count
//   as used (clipboard_tables.h).
#include <algorithm>
#include <string>
#include <vector>

#include "distribution/state.h"
#include "distribution/grid.h"
#include "distribution/mcd_plot.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "shell/clipboard_tables.h"
#include "shell/experiment_commands.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/state.h"

namespace {

constexpr const char* kCopyDataCaption = "COPY DATA TABLE";
constexpr const char* kCopyFitCaption = "COPY FIT DATA TABLE";
constexpr const char* kCopyDistribCaption = "COPY DISTRIBUTION TABLE";
constexpr const char* kCopyPriorCaption = "COPY PRIOR TABLE";
// The caption of a box without one of its own: the application's name.
constexpr const char* kApplicationCaption = "Data Analysis";

// The wait cursor for the time of a copy, the arrow afterwards whichever way it ends.
struct CopyCursor {
  CopyCursor() { platform::SetCursor(platform::CursorShape::Wait); }
  ~CopyCursor() { platform::SetCursor(platform::CursorShape::Arrow); }
  CopyCursor(const CopyCursor&) = delete;
  CopyCursor& operator=(const CopyCursor&) = delete;
};

bool AskCopyYesNo(TXLAWindow* w, const std::string& text, const char* caption) {
  return platform::MessageBox(text, caption, platform::Buttons::YesNo, platform::Icon::Question,
                              w) == platform::Answer::Yes;
}

void TellCopy(TXLAWindow* w, const std::string& text) {
  platform::MessageBox(text, kApplicationCaption, platform::Buttons::Ok, platform::Icon::None, w);
}

int MaskLengthOf(const CExperiment& x) {
  return x.piMaskExcludedIsothermDataPoints && x.NDAT && x.NFILES > 0 ? x.NDAT[1] : 0;
}

bool IsIsothermKind(EXPERIMENTTYPE t) {
  return t == ISOTHERM || t == SURFBIND || t == SPRSOLCOMP || t == FLUORESCENCEBIND ||
         t == ANISOTROPY;
}

bool IsSingleXDataType(DATATYPE d) {
  return d == INTERFERENCE || d == AUTOCORRELATIONFCT || d == TITRATION ||
         d == ELECTROPHORESISDATA || d == FLUORESCENCEDATA;
}

// ---- Data, fit and residual tables: the experiment's layout, then one writer per layout ----

enum class TableKind { Data, Fit, Residuals };

enum class Layout {
  None,               // nothing is copied
  IsoXY,              // cA, cB, value per file, masked
  IsoXYZ,             // cA, cB, cC, value per file, masked
  IsoPrettyXY1,       // the smooth curves: cA, cB, fit
  IsoPrettyXYZ1,      // cA, cB, cC, fit
  IsoPointsXY1,       // the fit at the data points: cA, cB, fit, masked
  IsoPointsXYZ1,      // cA, cB, cC, fit, masked
  PerScan,            // radius, value per scan, the scans' own limits
  SingleX,            // one x column, then a column per file (limits of file 1), masked
  PerScanStretch,     // per scan within the rotor-stretch limits
};

Layout LayoutOf(TXLAWindow* w, const CExperiment& x, TableKind kind) {
  if (IsIsothermKind(x.ExperimentType)) {
    if (x.PCIsoNComp > 3) return Layout::None;
    const bool three = x.PCIsoNComp == 3;
    if (kind != TableKind::Fit) return three ? Layout::IsoXYZ : Layout::IsoXY;
    const bool pretty =
        AskCopyYesNo(w, "pretty curves? (otherwise for discrete data points)", "MAKE DLS DATA");
    if (pretty) return three ? Layout::IsoPrettyXYZ1 : Layout::IsoPrettyXY1;
    return three ? Layout::IsoPointsXYZ1 : Layout::IsoPointsXY1;
  }
  if (x.ExperimentType == SEDVELOCITY && x.bPartialBoundaryFit) return Layout::PerScan;
  if (x.bCorrectRotorStretchTI) return Layout::PerScanStretch;
  const bool partialBlocksSingle = kind != TableKind::Data && x.bPartialBoundaryFit;
  if (IsSingleXDataType(x.DataType) && !partialBlocksSingle) return Layout::SingleX;
  return Layout::PerScan;
}

float** ValuesOf(CExperiment& x, TableKind kind) {
  switch (kind) {
    case TableKind::Data: return x.ppAData;
    case TableKind::Fit: return x.ppAFit;
    case TableKind::Residuals: return x.ppARes;
  }
  return nullptr;
}

struct LayoutWriter {
  Layout layout;
  void (*write)(CExperiment& x, float** v);
};

// One writer per layout (arrays and limits as each layout takes them).
const LayoutWriter kLayoutWriters[] = {
    {Layout::IsoXY,
     [](CExperiment& x, float** v) {
       MultiXYTableToClipboard(x.ppCAData, x.ppCBData, v, x.pFitLeftLimInd, x.pFitRightLimInd,
                               x.NFILES, x.piMaskExcludedIsothermDataPoints, MaskLengthOf(x));
     }},
    {Layout::IsoXYZ,
     [](CExperiment& x, float** v) {
       MultiXYZTableToClipboard(x.ppCAData, x.ppCBData, x.ppCCData, v, x.pFitLeftLimInd,
                                x.pFitRightLimInd, x.NFILES, x.piMaskExcludedIsothermDataPoints,
                                MaskLengthOf(x));
     }},
    {Layout::IsoPrettyXY1,
     [](CExperiment& x, float**) {
       MultiXY1TableToClipboard(x.ppPrettyCAData, x.ppPrettyCBData, x.ppPrettyFit, 1,
                                x.PrettyNDAT, x.NFILES, nullptr, 0);
     }},
    {Layout::IsoPrettyXYZ1,
     [](CExperiment& x, float**) {
       MultiXYZ1TableToClipboard(x.ppPrettyCAData, x.ppPrettyCBData, x.ppPrettyCCData,
                                 x.ppPrettyFit, 1, x.PrettyNDAT, x.NFILES, nullptr, 0);
     }},
    {Layout::IsoPointsXY1,
     [](CExperiment& x, float** v) {
       MultiXY1TableToClipboard(x.ppCAData, x.ppCBData, v, 1, x.NDAT, x.NFILES,
                                x.piMaskExcludedIsothermDataPoints, MaskLengthOf(x));
     }},
    {Layout::IsoPointsXYZ1,
     [](CExperiment& x, float** v) {
       MultiXYZ1TableToClipboard(x.ppCAData, x.ppCBData, x.ppCCData, v, 1, x.NDAT, x.NFILES,
                                 x.piMaskExcludedIsothermDataPoints, MaskLengthOf(x));
     }},
    {Layout::PerScan,
     [](CExperiment& x, float** v) {
       MultiXTableToClipboard(x.ppRData, v, x.pFitLeftLimInd, x.pFitRightLimInd, x.NFILES);
     }},
    {Layout::SingleX,
     [](CExperiment& x, float** v) {
       if (!x.ppRData || !x.pFitLeftLimInd || !x.pFitRightLimInd) return;
       SingleXTableToClipboard(x.ppRData[1], v, x.pFitLeftLimInd[1], x.pFitRightLimInd[1],
                               x.NFILES, x.piMaskExcludedIsothermDataPoints, MaskLengthOf(x));
     }},
    {Layout::PerScanStretch,
     [](CExperiment& x, float** v) {
       MultiXTableToClipboard(x.ppRData, v, x.pStretchFitLeftLimInd, x.pStretchFitRightLimInd,
                              x.NFILES);
     }},
};

void CopyExperimentTable(TXLAWindow* w, TableKind kind, const char* caption) {
  CExperiment* x = ChooseCopyExperiment(w, caption);
  if (!x || x->NFILES < 1) return;
  CopyCursor cursor;
  const Layout layout = LayoutOf(w, *x, kind);
  for (const LayoutWriter& lw : kLayoutWriters)
    if (lw.layout == layout) lw.write(*x, ValuesOf(*x, kind));
  if (kind != TableKind::Data) return;
  // The error bars of a single-file experiment, replacing the data table when asked.
  if (x->bWeightWithDataConfidenceLimit && x->NFILES == 1 && x->ppADataConfidenceLimitDown &&
      x->ppADataConfidenceLimitUp && x->ppADataConfidenceLimitDown[1] &&
      x->ppADataConfidenceLimitUp[1] && x->pFitLeftLimInd && x->pFitRightLimInd &&
      AskCopyYesNo(w, "copy now error bars into clipboard? (please paste current contents first)",
                   kCopyDataCaption))
    SingleXTableToClipboard(x->ppADataConfidenceLimitDown[1], x->ppADataConfidenceLimitUp,
                            x->pFitLeftLimInd[1], x->pFitRightLimInd[1], 1,
                            x->piMaskExcludedIsothermDataPoints, MaskLengthOf(*x));
}

// ---- Distribution and prior tables ----

bool HybridModel() { return bMixContiDisc || bGlobMixContiDisc; }
bool MultiSignalModel() { return bMultiWLContiDisc || bFloMultiContiDisc; }

// The rows s, M, value of n grid points (value as floats).
template <class T>
void CopySMValue(const float* s, const float* m, const T* value, int n) {
  if (!s || !m || n < 1) return;
  std::vector<float> v(static_cast<size_t>(n) + 1, 0.0f);
  if (value)
    for (int i = 1; i <= n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(value[i]);
  float* columns[] = {nullptr, const_cast<float*>(m), v.data()};
  SingleXTableToClipboard(s, columns, 1, n, 2, nullptr, 0);
}

struct Segment {
  int n;
  const float* s;
  const float* m;
};

// Segment k's grid as the species list holds it (its points those the list was built with).
Segment SegmentOf(int k) {
  const MCDGrid g = MCDGridOf(k);
  return {g.n, g.s, g.M};
}

// The amounts of a table of `n` rows, or null after a message: amounts that no run computed
// (none, or not `solved`: a table of zeros would stand for a result that does not exist), and
// amounts made for `made` points (the arrays are shorter or longer than the grid beside them).
template <class T>
const T* AmountsForRows(TXLAWindow* w, const T* amounts, bool solved, int made, int n,
                        const std::string& what) {
  if (!amounts || !solved) {
    TellCopy(w, what + " was not computed for the grid the model has now - run the model to "
                       "copy it");
    return nullptr;
  }
  if (made == n) return amounts;
  TellCopy(w, what + " was computed for " + std::to_string(made) + " points, not the " +
                  std::to_string(n) + " the model has now - run the model again to copy it");
  return nullptr;
}

// The six-column table of the continuous distributions: the grid points of the result held,
// which the run made (a resolution set since applies from the next run on); without one (none
// computed, or every run since the model was chosen stopped or failed), a message says so.
void CopySixColumnDistribution(TXLAWindow* w) {
  const int n = DistributionGridPoints();
  const bool held = bDistributionDataAllocated && pSArray && n > 0;
  if (!AmountsForRows(w, held ? pDistributionArray : nullptr, true, n, n, "the distribution"))
    return;
  float* columns[] = {nullptr, pDArray, pMArray, pFF0Array, pRhArray, pDistributionArray};
  for (int c = 1; c <= 5; ++c)
    if (!columns[c]) return;
  SingleXTableToClipboard(pSArray, columns, 1, n, 5, nullptr, 0);
}

// The multi-signal set to copy from: 1, or the user's answer when there are several; null after
// Cancel or, with a message, for a set that was not computed. With needSet false the number only
// has to be asked (the tables do not depend on it).
bool AskMultiWLSet(TXLAWindow* w, const char* caption, CmwlXSet** set, bool needSet) {
  int n = 1;
  if (gNSETS > 1) {
    float answer = 1;
    if (!GetCount(w, &answer, 1.0f, true, "Multi-WL Set #", caption)) return false;
    n = FloorToInt(answer);
  }
  *set = ComputedMultiWLSet(n);
  if (!*set && needSet) {
    TellCopy(w, "no computed Multi-WL set #" + std::to_string(n));
    return false;
  }
  return true;
}

// Asks "WL or Chromophore #" with the running default; 0 after Cancel, -1 (after a message) for
// a number outside the computed signals.
int AskSignal(TXLAWindow* w, int* proposal, const char* caption) {
  float answer = static_cast<float>(*proposal);
  if (!GetCount(w, &answer, static_cast<float>(*proposal), true, "WL or Chromophore #", caption))
    return 0;
  ++*proposal;
  const int c = FloorToInt(answer);
  if (c < 1 || c > gNMULTIWLVEL || c > NMAXWL) {
    TellCopy(w, "no computed WL or chromophore #" + std::to_string(c));
    return -1;
  }
  return c;
}

double* PriorOfSegment(int k) { return k == 1 ? PriorProb1P : k == 2 ? PriorProb2P : PriorProb3P; }
bool WithPriorOfSegment(int k) {
  return k == 1 ? bWithPriorProb1 : k == 2 ? bWithPriorProb2 : bWithPriorProb3;
}
double* PriorMapOf(int segment, int signal) {
  double* maps[4][4] = {
      {},
      {nullptr, MapPriorProbMWLSeg11P, MapPriorProbMWLSeg12P, MapPriorProbMWLSeg13P},
      {nullptr, MapPriorProbMWLSeg21P, MapPriorProbMWLSeg22P, MapPriorProbMWLSeg23P},
      {nullptr, MapPriorProbMWLSeg31P, MapPriorProbMWLSeg32P, MapPriorProbMWLSeg33P}};
  if (segment < 1 || segment > 3 || signal < 1 || signal > 3) return nullptr;
  return maps[segment][signal];
}


}  // namespace

CExperiment* ChooseCopyExperiment(TXLAWindow* w, const char* caption) {
  const int n = GetNExpAllocated();
  if (n == 0) return nullptr;
  int slot = 1;
  if (n > 1) {
    float answer = 1;
    if (!GetCount(w, &answer, 1.0f, true, "Data Set #", caption)) return nullptr;
    slot = TruncToInt(answer);
  }
  CExperiment* x = ExperimentInSlot(slot);
  if (!x) TellCopy(w, "invalid data set #");
  return x;
}

void TXLAWindow::CmCopyDataTable() { CopyExperimentTable(this, TableKind::Data, kCopyDataCaption); }
void TXLAWindow::CmCopyFitTable() { CopyExperimentTable(this, TableKind::Fit, kCopyFitCaption); }
void TXLAWindow::CmCopyResTable() {
  CopyExperimentTable(this, TableKind::Residuals, kCopyFitCaption);
}

void TXLAWindow::CmCopyRITable() {
  CExperiment* x = ChooseCopyExperiment(this, "COPY RI TABLE");
  if (!x || !x->blocalFitRINoise || !x->pCommonRIBaseline || x->NFILES < 1) return;
  const bool correlation = x->DataType == AUTOCORRELATIONFCT;
  if (correlation ? !x->pAllDLSParams : !x->pAllParams) return;
  CopyCursor cursor;
  std::vector<float> time(static_cast<size_t>(x->NFILES) + 1, 0.0f);
  std::vector<float> noise(time.size(), 0.0f);
  for (int j = 1; j <= x->NFILES; ++j) {
    const int f = x->CTIMEORDER ? x->CTIMEORDER[j] : j;
    const double t =
        correlation ? x->pAllDLSParams[f].ElapsedSeconds : x->pAllParams[f].ElapsedSeconds;
    time[static_cast<size_t>(j)] = ToFloat(t);
    noise[static_cast<size_t>(j)] = x->pCommonRIBaseline[f];
  }
  float* columns[] = {nullptr, noise.data()};
  SingleXTableToClipboard(time.data(), columns, 1, x->NFILES, 1, nullptr, 0);
}

void TXLAWindow::CmCopyTITable() {
  CExperiment* x = ChooseCopyExperiment(this, "COPY TI TABLE");
  if (!x || !x->blocalFitTimeIndepNoise || !x->pCommonDataGrid || !x->pCommonTIBaseline) return;
  CopyCursor cursor;
  float* columns[] = {nullptr, x->pCommonTIBaseline};
  SingleXTableToClipboard(x->pCommonDataGrid, columns, x->iCommonGridLeftLimInd,
                          std::min(x->iCommonGridRightLimInd, x->nCommonGrid), 1, nullptr, 0);
}

void TXLAWindow::CmCopyVisualizeSpecies() {
  if (!bVisualizeFreeComplex) {
    // Nothing is shown to copy: the command says where a species is chosen.
    if (SpeciesDisplayOffered()) {
      const platform::MenuItem* show = menu.Find(128);
      std::string item = show ? show->text.substr(0, show->text.find('\t')) : "";
      item.erase(std::remove(item.begin(), item.end(), '&'), item.end());
      platform::MessageBox("no species is shown to copy: choose one with \"" + item + "\" first",
                           kCopyDataCaption, platform::Buttons::Ok, platform::Icon::Information,
                           this);
    }
    return;
  }
  CExperiment* x = ChooseCopyExperiment(this, kCopyDataCaption);
  if (!x) return;
  CopyCursor cursor;
  if (x->VisualizationDataAllocated)
    MultiXTableToClipboard(x->ppRVisualize, x->ppAVisualize, 1, x->nVisualizePoints, x->NFILES);
}

void TXLAWindow::CmCopyDistribTable() {
  if (GetNExpAllocated() == 0) return;
  const char* caption = kCopyDistribCaption;
  if (HybridModel()) {
    CExperiment* x = ChooseCopyExperiment(this, caption);
    if (!x) return;
    CopyCursor cursor;
    const std::string set = "the distribution of data set #" + std::to_string(x->iExperimentNumber);
    if (AskCopyYesNo(this, "copy discrete species to clipboard?", caption) &&
        MCDnactivedisc > 0)
      if (const float* c = AmountsForRows(this, x->MCDlocDiscConcs, x->MCDAmountsSolved,
                                          x->allocdisc, MCDnactivedisc,
                                          "the discrete species of " + set))
        CopySMValue(MCDactivesdiscS, MCDactivesdiscM, c, MCDnactivedisc);
    for (int k = 1; k <= 3; ++k) {
      const Segment seg = SegmentOf(k);
      if (seg.n > 0 &&
          AskCopyYesNo(this, "copy continuous distribution " + std::to_string(k) +
                                 " to clipboard?", caption))
        if (const float* c = AmountsForRows(this, x->MCDSegmentConcs(k), x->MCDAmountsSolved,
                                            x->MCDSegmentPointsMade(k), seg.n,
                                            "segment " + std::to_string(k) + " of " + set))
          CopySMValue(seg.s, seg.m, c, seg.n);
    }
    return;
  }
  if (MultiSignalModel()) {
    CmwlXSet* set = nullptr;
    if (!AskMultiWLSet(this, caption, &set, true)) return;
    CopyCursor cursor;
    const std::string what = "Multi-WL set #" + std::to_string(set->setnb);
    if (MCDnactivedisc > 0 && AskCopyYesNo(this, "copy discrete species to clipboard?", caption))
      if (const float* c = AmountsForRows(this, set->MultiWLDiscConcs, true,
                                          set->MultiWLndiscalloc, MCDnactivedisc,
                                          "the discrete species of " + what))
        CopySMValue(MCDactivesdiscS, MCDactivesdiscM, c, MCDnactivedisc);
    for (int k = 1; k <= 3; ++k) {
      const Segment seg = SegmentOf(k);
      if (seg.n <= 0 ||
          !AskCopyYesNo(this, "copy continuous segment " + std::to_string(k) + " to clipboard?",
                        caption))
        continue;
      float** concs = set->SegmentConcs(k);
      if (!AmountsForRows(this, concs, true, set->SegmentPointsMade(k), seg.n,
                          "segment " + std::to_string(k) + " of " + what))
        continue;
      int proposal = 1;
      for (int i = 1; i <= gNMULTIWLVEL; ++i) {
        const int c = AskSignal(this, &proposal, caption);
        if (c == 0) return;
        if (c > 0) CopySMValue(seg.s, seg.m, concs[c], seg.n);
      }
    }
    return;
  }
  CopyCursor cursor;
  CopySixColumnDistribution(this);
}

void TXLAWindow::CmCopyPriorTable() {
  if (GetNExpAllocated() == 0) return;
  const char* caption = kCopyPriorCaption;
  if (HybridModel()) {
    if (!ChooseCopyExperiment(this, caption)) return;
    CopyCursor cursor;
    for (int k = 1; k <= 3; ++k) {
      const Segment seg = SegmentOf(k);
      if (seg.n > 0 && WithPriorOfSegment(k) &&
          AskCopyYesNo(this, "copy prior of continuous distribution " + std::to_string(k) +
                                 " to clipboard?", caption))
        CopySMValue(seg.s, seg.m, PriorOfSegment(k), seg.n);
    }
    return;
  }
  if (MultiSignalModel()) {
    CmwlXSet* set = nullptr;
    if (!AskMultiWLSet(this, caption, &set, false)) return;
    CopyCursor cursor;
    for (int k = 1; k <= 3; ++k) {
      const Segment seg = SegmentOf(k);
      if (seg.n <= 0 || !AskCopyYesNo(this, "copy prior of continuous segment " +
                                                std::to_string(k) + " to clipboard?",
                                      caption))
        continue;
      int proposal = 1;
      for (int i = 1; i <= gNMULTIWLVEL; ++i) {
        const int c = AskSignal(this, &proposal, caption);
        if (c == 0) return;
        if (c > 0) CopySMValue(seg.s, seg.m, PriorMapOf(k, c), seg.n);
      }
    }
    return;
  }
  CopyCursor cursor;
  CopySixColumnDistribution(this);
}

void TXLAWindow::CmLocalRmsd() {
  CExperiment* x = ChooseCopyExperiment(this, kCopyDataCaption);
  if (!x) return;
  const std::string path = TempFolder() + "localrmsd.txt";
  if (x->MakeLocalRMSDFile(this, path.c_str())) OpenInTextEditor(this, path);
}
