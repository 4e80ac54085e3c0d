// CWINPlot: construction, destruction, the curve list and the settings.
#include "plot/winplot.h"

#include <algorithm>
#include <cstring>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/nrutil.h"
#include "plot/screen_button.h"
#include "plot/state.h"

namespace {

constexpr platform::Color kStockColors[10] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0x6464FF,
                                              0xFFFF00, 0xFF0000, 0xFFC864, 0xFF00FF, 0x006464};
constexpr platform::Color kNegativeIndexColor = 0xC8C8C8;

// Copies at most cap - 1 characters of text and terminates the buffer.
void CopyText(char* dst, int cap, const char* text) {
  if (text == nullptr) text = "";
  // cap must be at least 1, since cap - 1 is converted to an unsigned size.
  size_t n = std::min(std::strlen(text), size_t(cap - 1));
  std::memcpy(dst, text, n);
  dst[n] = '\0';
}

}  // namespace

CWINPlot::CWINPlot() {
  InitializeStockColors();
  // One slot more than the maximum, because AddShadeRange counts from 1 and leaves slot 0 unused.
  ppShades.assign(size_t(ShadeZahlMaX) + 1, nullptr);
}

// Delegating first fills the stock colours, which AppendCurveEntry reads for the new curve. The
// mapping is computed last, once the curve is in the list.
CWINPlot::CWINPlot(CCurve& curve) : CWINPlot() {
  defaultSymbol = NO;
  // The plot owns this curve entry (a view of the given vectors), released in the destructor.
  own_curve_ = std::make_unique<CCurve>(curve.X, curve.Y);
  AppendCurveEntry(own_curve_.get());
  psymbs[0] = NO;
  SetAbbildungsmatrix();
}

CWINPlot::~CWINPlot() {
  // Takes this plot off the shared list of held plots, so that no pointer to it stays there after
  // destruction.
  std::vector<CWINPlot*>& held = ThePlotState().HeldPlots;
  held.erase(std::remove(held.begin(), held.end(), this), held.end());
  for (CScreenButton* b : ppButtons) delete b;
  ppButtons.clear();
  if (pPlotOrder != nullptr) free_ivector(pPlotOrder, 1, iPlotOrderSize);
  pPlotOrder = nullptr;
  // Must precede DeleteMetafile, because it works on the operations stored in the metafile. The
  // curves in ppDaten are not deleted here.
  if (OwnMetaFile && hMetaFile != nullptr && markRunner_) KeepRecordingStorage(hMetaFile->ops);
  if (OwnMetaFile) platform::DeleteMetafile(hMetaFile);
  hMetaFile = nullptr;
}

// Null means an index outside the list, but a stored entry can itself be null, so callers must
// test the result either way.
CCurve* CWINPlot::GetpData(int i) const {
  if (i < 0 || i >= KurvenZahl) return nullptr;
  return ppDaten[size_t(i)];
}

// Keeps the per-curve lists in step: each gains one element, so an index below KurvenZahl is valid
// in them all. A new per-curve list must also be handled in DeleteLastCurve and ClearAllCurves.
// Only the pointer is stored, so the curve must outlive its entry.
void CWINPlot::AppendCurveEntry(CCurve* curve) {
  int k = KurvenZahl;
  ppDaten.push_back(curve);
  legend.emplace_back();
  psymbs.push_back(defaultSymbol);
  // Curves 0 and 1 both get stock colour 1; later curves stock colour k.
  CurveColorlist.push_back(k == 0 ? GetStockColor(1) : GetStockColor(k));
  ExtColorlistSet.push_back(0);
  piUseIndexLimits.push_back(0);
  piLowerIndexLimit.push_back(0);
  piUpperIndexLimit.push_back(0);
  KurvenZahl = k + 1;
}

void CWINPlot::DeleteLastCurve() {
  if (KurvenZahl <= 0) return;
  --KurvenZahl;
  ppDaten.pop_back();
  legend.pop_back();
  psymbs.pop_back();
  CurveColorlist.pop_back();
  ExtColorlistSet.pop_back();
  piUseIndexLimits.pop_back();
  piLowerIndexLimit.pop_back();
  piUpperIndexLimit.pop_back();
  // Without curves there is nothing to map, so the mapping coefficients are zeroed.
  if (KurvenZahl == 0) abb11 = abb22 = abb01 = abb02 = 0;
}

// Forgets the curve pointers without deleting the curves. With an empty list it returns at once,
// leaving the bar limits and the legend flag as they were.
void CWINPlot::ClearAllCurves() {
  if (KurvenZahl <= 0) return;
  ppBarGraphLeftLims.clear();
  ppBarGraphRightLims.clear();
  ppDaten.clear();
  legend.clear();
  withlegend = 0;
  psymbs.clear();
  CurveColorlist.clear();
  ExtColorlistSet.clear();
  piUseIndexLimits.clear();
  piLowerIndexLimit.clear();
  piUpperIndexLimit.clear();
  KurvenZahl = 0;
  bBarGraphLimsSet = false;
  BarGraphDataMax = 100;
}

// No command uses it: one of the plot's curve operations.
void CWINPlot::ExchangeCurveAddress(int i, CCurve* curve) {
  // Only the pointer changes: the old curve is not deleted, and colour, symbol, legend and index
  // limits stay with the entry.
  if (i < 0 || i >= KurvenZahl) return;
  ppDaten[size_t(i)] = curve;
}

void CWINPlot::SetCurveColor(int i, platform::Color c) {
  if (i < 0 || i >= KurvenZahl) return;
  CurveColorlist[size_t(i)] = c;
  // Marks the colour as set explicitly, as opposed to the stock colour given by AppendCurveEntry.
  ExtColorlistSet[size_t(i)] = 1;
}

platform::Color CWINPlot::GetCurveColor(int i) const {
  if (i < 0 || i >= KurvenZahl) return 0;
  return CurveColorlist[size_t(i)];
}

void CWINPlot::SetSymbol(int i, SYMBOL s) {
  if (i < 0 || i >= KurvenZahl) return;
  psymbs[size_t(i)] = s;
}

SYMBOL CWINPlot::GetCurveSymbol(int i) const {
  if (i < 0 || i >= KurvenZahl) return NO;
  return psymbs[size_t(i)];
}

// Affects only curves appended later. Values above 4 wrap by remainder: 5 gives CROSS, 7 gives
// TRIANGLE and 8 gives NO.
void CWINPlot::SetDefaultSymbol(int s) {
  if (s < 1)
    defaultSymbol = NO;
  else if (s <= 4)
    defaultSymbol = SYMBOL(s);
  else
    defaultSymbol = SYMBOL(s % 4);
}

// Limits are zero-based and inclusive. For a curve of 10 points, a first of -3 becomes 0, and a
// last of 12 or -1 becomes 9. A missing or empty curve gets an upper limit of -1, below the lower
// one.
void CWINPlot::LoadIndexLimits(int i, int first, int last) {
  if (i < 0 || i >= KurvenZahl) return;
  unsigned n = ppDaten[size_t(i)] != nullptr && ppDaten[size_t(i)]->X != nullptr
                   ? ppDaten[size_t(i)]->X->GetSize()
                   : 0;
  piUseIndexLimits[size_t(i)] = 1;
  piLowerIndexLimit[size_t(i)] = first < 0 ? 0 : first;
  // Compared as unsigned: a negative last counts as beyond the end.
  piUpperIndexLimit[size_t(i)] = unsigned(last) >= n ? int(n) - 1 : last;
}

void CWINPlot::AddLegendText(int i, const char* text) {
  if (i < 0 || i >= KurvenZahl) return;
  std::string t = text != nullptr ? text : "";
  if (t.size() > size_t(kPlotTextLen - 1)) t.resize(size_t(kPlotTextLen - 1));
  legend[size_t(i)] = t;
}

void CWINPlot::InitializeStockColors() {
  StockColorlist.assign(std::begin(kStockColors), std::end(kStockColors));
}

platform::Color CWINPlot::GetStockColor(int i) const {
  if (i < 0) return kNegativeIndexColor;
  // Indices repeat after ten colours, so 12 gives the same colour as 2.
  return StockColorlist[size_t(i % 10)];
}

void CWINPlot::SetStockColor(int i, platform::Color c) {
  if (i < 0 || i > 9) return;
  StockColorlist[size_t(i)] = c;
}

namespace {
// Attaches a view of values[1..n] to entry i of a table of ErrorDataMax + 1 entries.
bool AttachView(std::vector<std::unique_ptr<CVector>>& table, int maxIndex, int i, int count,
                CCurve* curve, float* values, int n) {
  // The length must equal the curve's point count exactly. A refused call leaves the table as it
  // was, so an earlier view of the same curve survives.
  if (values == nullptr || i < 0 || i >= count || i > maxIndex || curve == nullptr ||
      curve->X == nullptr || n < 0 || unsigned(n) != curve->X->GetSize())
    return false;
  if (table.empty()) table.resize(size_t(maxIndex) + 1);
  auto v = std::make_unique<CVector>();
  // The view refers to the caller's array, indexed from 1, so that array must stay valid while the
  // view is in use. A view stored earlier at this entry is released by the assignment below.
  v->UseNRCArray(values, unsigned(n), 1);
  table[size_t(i)] = std::move(v);
  return true;
}
}  // namespace

void CWINPlot::AddUpErrorBars(int i, float* values, int n) {
  CCurve* c = GetpData(i);
  if (!AttachView(ppUpErrorData, ErrorDataMax, i, KurvenZahl, c, values, n)) return;
  bWithUpErrors = true;
  // ErrorBarCaption is shared by all plots, so this changes the caps of every one. A mark size of
  // 5 gives floor(7.5) = 7.
  ErrorBarCaption = int(std::floor(1.5 * DataMarkSize));
}

void CWINPlot::AddDownErrorBars(int i, float* values, int n) {
  CCurve* c = GetpData(i);
  if (!AttachView(ppDownErrorData, ErrorDataMax, i, KurvenZahl, c, values, n)) return;
  bWithDownErrors = true;
  ErrorBarCaption = int(std::floor(1.5 * DataMarkSize));
}

void CWINPlot::SetBarGraphLims(int i, float* left, float* right, int n) {
  CCurve* c = GetpData(i);
  if (left == nullptr || right == nullptr) return;
  if (!AttachView(ppBarGraphLeftLims, BarGraphDataMax, i, KurvenZahl, c, left, n)) return;
  // Both arrays were tested for null and the other arguments are those just accepted, so this
  // second attachment passes the same checks and its result needs no test.
  AttachView(ppBarGraphRightLims, BarGraphDataMax, i, KurvenZahl, c, right, n);
  bBarGraphLimsSet = true;
}

void CWINPlot::AddShadeRange(CVector* range) {
  // A range beyond the maximum is dropped silently. Stored ranges occupy slots 1..ShadeZahl as
  // bare pointers, so the caller keeps them alive.
  if (ShadeZahl >= ShadeZahlMaX) return;
  if (ppShades.size() < size_t(ShadeZahlMaX) + 1) ppShades.resize(size_t(ShadeZahlMaX) + 1);
  ++ShadeZahl;
  ppShades[size_t(ShadeZahl)] = range;
}

void CWINPlot::LoadExcludedPointMask(const int* mask, int n, SYMBOL symbol, platform::Color color,
                                     int size) {
  if (n <= 0 || mask == nullptr) return;
  // The mask is 1-based: n = 3 copies four elements, mask[0] included, so that element must be
  // readable although it is then overwritten with 0.
  pExcludedPointMask.assign(mask, mask + n + 1);
  pExcludedPointMask[0] = 0;
  nExcludedPointMaskLength = n;
  sExcludedSymbol = symbol;
  cExcludedColor = color;
  iExcludedSize = size;
}

void CWINPlot::AddColorDensity(int curve, float* values, int first, int last, bool projections) {
  if (values == nullptr) return;
  ColorDensityLength = last - first + 1;
  // Shifts to a zero-based view without copying: first = 1 and last = 50 give length 50, with
  // pColorDensity[0] being values[1]. The array must outlive its use by the plot.
  pColorDensity = values + first;
  bWithColorDensity = true;
  ColorDensityCurveNb = curve;
  bWithColorDensityProjections = projections;
}

void CWINPlot::AddColorDensityFixMinMax(float min, float max) {
  fColorDensityColorMin = min;
  fColorDensityColorMax = max;
  // Separates equal ends: 3 and 3 become 3 and 6. Doubling zero changes nothing, so 0 and 0 reach
  // the second test and become 0 and 1.
  if (fColorDensityColorMax == fColorDensityColorMin) fColorDensityColorMax = 2 * min;
  if (fColorDensityColorMax == fColorDensityColorMin) fColorDensityColorMax = min + 1;
  bColorDensityFixRange = true;
}

void CWINPlot::AddColorDensityFixYScale(float a, float b) {
  // Equal ends are the way to switch the fixed scale off; otherwise the order is free, and 5 and 2
  // give 2..5.
  if (a == b) {
    bwithColorDensityFixYScale = false;
    ColorDensityFixYScaleMin = ColorDensityFixYScaleMax = 0;
    return;
  }
  bwithColorDensityFixYScale = true;
  ColorDensityFixYScaleMin = std::min(a, b);
  ColorDensityFixYScaleMax = std::max(a, b);
}

// No command uses it: one of the plot's label operations.
void CWINPlot::AddColorDensityBarMinMaxLabels(int xoffset, const char* minlabel,
                                              const char* maxlabel) {
  ColorDensityBarLabelsXOffset = xoffset;
  CopyText(ColorBarMinLabel, kPlotTextLen, minlabel);
  CopyText(ColorBarMaxLabel, kPlotTextLen, maxlabel);
  bWithColorDensityBarLabels = true;
}

void CWINPlot::AddColorDensityBarCaption(int xoffset, int yoffset, const char* text) {
  ColorDensityBarCaptionXOffset = xoffset;
  ColorDensityBarCaptionYOffset = yoffset;
  CopyText(ColorBarCaption, kPlotCaptionTextLen, text);
  bWithColorDensityBarCaption = true;
}

void CWINPlot::SetXLabel(const char* text) {
  // The text is copied, so the caller's buffer may be reused. Null stores an empty label but still
  // sets the flag; RemoveXLabel clears both.
  CopyText(xlabel, kPlotTextLen, text);
  withxlabel = 1;
}

void CWINPlot::SetYLabel(const char* text) {
  CopyText(ylabel, kPlotTextLen, text);
  withylabel = 1;
}

void CWINPlot::AddCaptionText(const char* text) {
  CopyText(caption, kPlotTextLen, text);
  withcaption = 1;
}

void CWINPlot::SetYAxisMinLabel(const char* text) {
  CopyText(yaxisminlabel, kPlotTextLen, text);
  withyaxisminlabel = 1;
}

// No command uses it (nor SetYAxisMinLabel): one of the plot's label operations.
void CWINPlot::SetYAxisMaxLabel(const char* text) {
  CopyText(yaxismaxlabel, kPlotTextLen, text);
  withyaxismaxlabel = 1;
}

void CWINPlot::RemoveXLabel() {
  xlabel[0] = '\0';
  withxlabel = 0;
}

void CWINPlot::RemoveYLabel() {
  ylabel[0] = '\0';
  withylabel = 0;
}

// No command uses it: one of the plot's picture operations.
void CWINPlot::ReleaseMetaFile() {
  // A metafile that is not owned is merely forgotten. Clearing the pointer and the flag makes a
  // repeated call do nothing.
  if (OwnMetaFile) platform::DeleteMetafile(hMetaFile);
  hMetaFile = nullptr;
  OwnMetaFile = false;
}

void CWINPlot::Draw(platform::DC& dc) const {
  // Replays the last recording and draws nothing if there is none. Changes to curves or settings
  // show only once the plot has been recorded again.
  if (hMetaFile != nullptr) hMetaFile->Play(dc);
}
