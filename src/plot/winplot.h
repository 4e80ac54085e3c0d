// CWINPlot: the one plot object of the system. A two-dimensional plot of curves that the caller
// keeps, placed in a frame on the shared plot canvas (1399 x 1000 units, y downward), with
// linear or logarithmic axes, ticks, labels, caption, legends, error bars, shades, an excluded
// point mask and a colour-density (heat-map) mode. It records itself into a metafile that the main
// window plays, and records small overlay metafiles on request.
//
// The implementation is split by concern: settings (winplot.cpp), geometry and ranges
// (plot_geometry.cpp), ticks (plot_ticks.cpp), the whole-plot metafile (plot_metafile.cpp), the
// curve drawing (curve_drawing.cpp), marks (plot_symbols.cpp), dashes (plot_dash.cpp), overlays
// (plot_overlay.cpp), the colour map and projections (color_map.cpp) and corner buttons
// (plot_buttons.cpp).
#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/metafile.h"
#include "plot/plot_dc.h"
#include "plot/symbol.h"

class CVector;
class CCurve;
class CScreenButton;

namespace platform {
class Window;
}

// Capacity of the plot's short text buffers (99 characters and the terminator) and of the
// colour-bar caption.
constexpr int kPlotTextLen = 100;
constexpr int kPlotCaptionTextLen = 500;

class CWINPlot {
 public:
  CWINPlot();
  // A plot of one curve: the plot keeps its own curve that views the given curve's vectors.
  explicit CWINPlot(CCurve& curve);
  ~CWINPlot();
  CWINPlot(const CWINPlot&) = delete;
  CWINPlot& operator=(const CWINPlot&) = delete;

  // ---- Curves -------------------------------------------------------------------------------
  // Appends a curve (kept, not owned), recomputes the automatic mapping and, for the first curve
  // of a plot whose mapping did not move, makes the metafile.
  void AddCurve(CCurve* curve);
  // AddCurve for a batch: the first curve of a plot goes through AddCurve; later ones are only
  // appended. Rescale() after the last one gives the mapping AddCurve one by one would, with one
  // pass over the data instead of one per curve.
  void AddCurveInBatch(CCurve* curve);
  // Replaces the last curve pointer, rescales and remakes the metafile.
  bool ChangeLastCurve(CCurve* curve);
  void DeleteLastCurve();
  void ClearAllCurves();
  void ExchangeCurveAddress(int i, CCurve* curve);
  int GetKurvenZahl() const { return KurvenZahl; }
  CCurve* GetpData(int i) const;

  // ---- Per-curve settings ---------------------------------------------------------------------
  void SetCurveColor(int i, platform::Color c);
  platform::Color GetCurveColor(int i) const;
  void SetSymbol(int i, SYMBOL s);
  SYMBOL GetCurveSymbol(int i) const;
  void SetDefaultSymbol(int s);
  void LoadIndexLimits(int i, int first, int last);
  void AddLegendText(int i, const char* text);
  void LegendOn() { withlegend = 1; }
  void LegendOff() { withlegend = 0; }

  // ---- Stock colours --------------------------------------------------------------------------
  void InitializeStockColors();
  platform::Color GetStockColor(int i) const;
  void SetStockColor(int i, platform::Color c);

  // ---- Error values, bars, shades, mask -------------------------------------------------------
  void AddUpErrorBars(int i, float* values, int n);
  void AddDownErrorBars(int i, float* values, int n);
  void SetBarGraphLims(int i, float* left, float* right, int n);
  void AddShadeRange(CVector* range);
  void LoadExcludedPointMask(const int* mask, int n, SYMBOL symbol, platform::Color color,
                             int size);

  // ---- Colour density -------------------------------------------------------------------------
  void AddColorDensity(int curve, float* values, int first, int last, bool projections);
  void AddColorDensityFixMinMax(float min, float max);
  void AddColorDensityFixYScale(float a, float b);
  void AddColorDensityTicks() { bWithColorDensityTicks = true; }
  void MakeColorDensityStartPurple(bool on) { bColorDensityStartPurple = on; }
  void AddColorDensityBar(int xoffset) {
    bWithColorDensityBar = true;
    ColorDensityBarXOffset = xoffset;
  }
  void AddColorDensityBarMinMaxLabels(int xoffset, const char* minlabel, const char* maxlabel);
  void AddColorDensityBarCaption(int xoffset, int yoffset, const char* text);
  void SetColorDensityMinus1BlackON() { ColorDensityMinus1Black = true; }
  void SetColorDensityMinus1BlackOFF() { ColorDensityMinus1Black = false; }
  void SetColorDensityMinus1WhiteON() { ColorDensityMinus1White = true; }
  void SetColorDensityMinus1WhiteOFF() { ColorDensityMinus1White = false; }
  void SetColorDensityMinus1SkipON() { ColorDensityMinus1Skip = true; }
  void SetColorDensityMinus1SkipOFF() { ColorDensityMinus1Skip = false; }
  // Colour of a relative value 0..1 (-1 marks points without a value).
  platform::Color CalculateRelativeColorFromMap(float reltemp) const;
  // Relative colour-density value of point i of the colour-density curve.
  float RelativeColorDensityValue(int i) const;
  // Makes or partly reshuffles the random drawing order for the point range min .. max - 1.
  void MakeRandomPlotOrderForCurve(int min, int max);

  // ---- Texts ----------------------------------------------------------------------------------
  void SetXLabel(const char* text);
  void SetYLabel(const char* text);
  void AddCaptionText(const char* text);
  void SetYAxisMinLabel(const char* text);
  void SetYAxisMaxLabel(const char* text);
  void RemoveXLabel();
  void RemoveYLabel();
  void SetXLabelOffset(int v) { xlabeloffset = v; }
  void SetYLabelOffset(int v) { ylabeloffset = v; }
  void SetCaptionXOffset(int v) { captionxoffset = v; }
  void SetCaptionYOffset(int v) { captionyoffset = v; }

  // ---- One-field setters ----------------------------------------------------------------------
  void TwoSidedYLabelsOn() { bTwoSidedYLabels = true; }
  void TwoSidedYLabelsOff() { bTwoSidedYLabels = false; }
  void ToggleAbszissaFromZero() { AbszissaFromZero = AbszissaFromZero == 0 ? 1 : 0; }
  void AbszissaNotZero() { AbszissaFromZero = 0; }
  void ToggleLine() { WITHLINE = WITHLINE == 0 ? 1 : 0; }
  void NoLine() { WITHLINE = 0; }
  void NoAxisScaleLabels() { bNoAxisScaleLabels = true; }
  void WithAxisScaleLabels() { bNoAxisScaleLabels = false; }
  void SetBackgroundWhite(bool on) { bBackground = on; }
  void SetSymbolSize(int n) {
    DataMarkSize = n;
    ErrorBarCaption = int(std::floor(1.5 * n));
  }
  void SetSymbolSize2(int n) { DataMarkSize2 = n; }
  int GetSymbolSize() const { return DataMarkSize; }
  void SwitchPlotXlindataaslogON() { bPlotXLinDataInLogScale = true; }
  void SwitchPlotXlindataaslogOFF() { bPlotXLinDataInLogScale = false; }
  bool IsPlotXlindataaslog() const { return bPlotXLinDataInLogScale; }
  void SwitchPlotYlindataaslogON() { bPlotYLinDataInLogScale = true; }
  void SwitchPlotYlindataaslogOFF() { bPlotYLinDataInLogScale = false; }
  bool IsPlotYlindataaslog() const { return bPlotYLinDataInLogScale; }
  void SetTightAxisBottom(bool on) { bTightBottomAxis = on; }
  void SetTightAxisTop(bool on) { bTightTopAxis = on; }
  void SetBackgrdColor(platform::Color c) { BckgrdColor = c; }
  void SetFrameColor(platform::Color c) { FrameColor = c; }
  void SetYLabelScaleFactor(float f) { YLabelScaleFactor = f; }

  // ---- Geometry, ranges and mapping -----------------------------------------------------------
  // Frame on the 1000 x 1000 frame scale; x is multiplied by xyExtentRatio.
  void SetFrame(int top, int left, int bottom, int right);
  void SetAbbildungsmatrix();
  void Rescale() { SetAbbildungsmatrix(); }
  void SetFullRange();
  void SetRange(float xmin, float xmax, float ymin, float ymax);
  void SetXRange(float xmin, float xmax);
  void SetYRange(float ymin, float ymax);
  // The x range fixed, the y range fitted to the points inside it; with margins widened by 5 % of
  // its span at both ends (a residual plot: its largest deviations inside the frame).
  void SetXAutoYRange(float xmin, float xmax, bool margins = false);
  // [lo, hi] widened by the margins of an automatic range (5 % of the span on both sides, in
  // decades on a logarithmic axis), so that marks at its ends lie inside the frame.
  static void WidenByAutoMargins(float& lo, float& hi, bool log);
  float GetRMin() const { return RMin; }
  float GetRMax() const { return RMax; }
  float GetODMin() const { return ODMin; }
  float GetODMax() const { return ODMax; }
  // Data to canvas (truncated toward zero) and back, with the logarithmic-axis rules.
  int RToX(float x) const;
  int ODToY(float y) const;
  float XToR(int X) const;
  float YToOD(int Y) const;
  // Canvas length of a y distance on a linear axis.
  int ODSizeToYSize(float d) const { return CanvasInt(double(d) * abb22); }
  // Canvas y of a value on the fixed colour-density y scale.
  int ODToColorDensityFixY(float od) const;
  float YToODColorDensityScale(int Y) const;
  // Hit test of a frame-scale point; on a hit the data coordinates go to the non-null outputs.
  bool CheckClickAction(float x, float y, float* px, float* py);
  // Tick positions between min and max (decades on a logarithmic axis); major 1 or 0 (minor).
  static void ComputeTicks(int major, float min, float max, CVector** ticks);

  // ---- Corner buttons -------------------------------------------------------------------------
  void SetupTRButton_i(int number);
  void ResizeButtons();

  // ---- Whole-plot metafile --------------------------------------------------------------------
  // Records the whole plot into a new metafile that replaces the old one; rescales at most once.
  bool MakeMetaFile();
  // While a hold is open, MakeMetaFile puts off the recording of a plot whose recording leaves
  // nothing behind that its next SetFrame does not reset (no dashes, no random order, no colour
  // density, linear x): for a picture that is framed and recorded again before it is shown.
  class RecordingHold {
   public:
    RecordingHold();
    ~RecordingHold();
    RecordingHold(const RecordingHold&) = delete;
    RecordingHold& operator=(const RecordingHold&) = delete;
  };
  // Records the plots whose recording a hold put off and that were not recorded since.
  static void RecordHeldPlots();
  platform::MetafileHandle GetHMetaFile() const { return hMetaFile; }
  bool GetHMetaFileEmpty() const { return hMetaFile == nullptr; }
  // Deletes the plot's own metafile.
  void ReleaseMetaFile();
  // An open recording with the canvas extent and the used area filled with the background.
  std::unique_ptr<platform::RecordingDC> GetBackgroundHMetaFile();
  // Plays the plot's metafile into a context whose mapping the caller has set.
  void Draw(platform::DC& dc) const;

  // ---- Curve drawing --------------------------------------------------------------------------
  void DrawCurve(PlotDC& DC, int nr);
  // Runs body(t) for t = 1 .. n, each on a thread of its own, and returns when all have ended.
  using BlockRunner = std::function<void(int n, const std::function<void(int t)>& body)>;
  // While recording, the points of the colour-density curve are recorded in up to `blocks`
  // contiguous blocks on the runner's threads and appended in order: the same recording as one
  // pass. 1 (the default) or no runner: one pass on the calling thread.
  void SetMarkRecordingBlocks(int blocks, BlockRunner runner);
  // A plot recorded in blocks leaves the storage of its large recording, when it goes, to the
  // next such recording (mapped memory is faster to write than fresh pages); this frees it.
  static void ReleaseRecordingStorage();
  static void StartDash(platform::DC& DC, int x, int y);
  static void Dash(platform::DC& DC, int xfrom, int yfrom, int xto, int yto);
  static void EndDash(platform::DC& DC, int x, int y);
  void DrawErrorBars(PlotDC& DC, int iCurve, const float* sigups, const float* sigdowns,
                     int lowind, int highind, platform::Color col);
  void DrawFunction(PlotDC& DC, float (*func)(float), int Resolution, platform::Color col);
  void NumberMark(PlotDC& DC, int X, int Y, int curve, int index);

  // ---- Overlay metafiles (owned by the caller; null when nothing was recorded) --------------
  platform::MetafileHandle GetExternVLineMetafile(float x, platform::Color col);
  platform::MetafileHandle GetExternVDottedLineMetafile(float x, platform::Color col);
  platform::MetafileHandle GetHighlightFrameMetaFile(platform::Color col);
  platform::MetafileHandle GetExternCurveMetafileLimInd(CCurve* pR, int imin, int imax,
                                                        platform::Color col, SYMBOL symb,
                                                        int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafile(CCurve* pR, platform::Color col, SYMBOL symb,
                                                  int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafile(float* pX, float* pY, int ndat,
                                                  platform::Color col, SYMBOL symb,
                                                  int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafile(const double* pX, const double* pY, int ndat,
                                                  platform::Color col, SYMBOL symb,
                                                  int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafile(float* pX, const double* pY, int ndat,
                                                  platform::Color col, SYMBOL symb,
                                                  int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafileLimInd(float* pX, float* pY, int ndat, int imin,
                                                        int imax, platform::Color col,
                                                        SYMBOL symb, int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafileRescaled(float* pX, const double* pY, int ndat,
                                                          double plotmax, platform::Color col,
                                                          SYMBOL symb, int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafileRescaled(float* pX, const float* pY, int ndat,
                                                          double plotmax, platform::Color col,
                                                          SYMBOL symb, int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafileColorGradientLimInd(CCurve* pR, int imin,
                                                                     int imax, int** ppRGB,
                                                                     SYMBOL symb,
                                                                     int newDataMarkSize);
  platform::MetafileHandle GetExternCurveMetafileColorGradient(float* pX, float* pY, int ndat,
                                                               int** ppRGB, SYMBOL symb,
                                                               int newDataMarkSize);
  // Puts the plot's own metafile on the clipboard as a 130 mm x 90 mm picture.
  bool MetaFileToClipboard(platform::Window* pWnd);

  // ---- Fields (public: callers set several directly) ------------------------------------------
  platform::MetafileHandle hMetaFile = nullptr;  // current whole-plot metafile
  bool MetaFileNoData = false;   // metafile without curves and colour bar
  bool OwnMetaFile = false;      // the plot deletes hMetaFile
  bool bNoSymbolOnFrame = false; // overlays: no marks within the mark size of the frame
  int iDiluteDisplayEveryNth = 1;
  bool bWithUpErrors = false;
  bool bWithDownErrors = false;
  // Error-value views per curve, ErrorDataMax + 1 entries once made (the values stay the caller's).
  std::vector<std::unique_ptr<CVector>> ppUpErrorData;
  std::vector<std::unique_ptr<CVector>> ppDownErrorData;
  int ErrorDataMax = 100;
  std::vector<std::unique_ptr<CVector>> ppBarGraphLeftLims;
  std::vector<std::unique_ptr<CVector>> ppBarGraphRightLims;
  bool bBarGraphLimsSet = false;
  int BarGraphDataMax = 100;
  int ColorDensityCurveNb = -1;
  bool bWithColorDensity = false;
  bool bWithColorDensityBar = false;
  int ColorDensityBarXOffset = 0;
  float fColorDensityColorMax = 0;
  float fColorDensityColorMin = 0;
  bool bColorDensityFixRange = false;
  // Copy of the caller's mask, 1-based (entry j + 1 belongs to point j; 0 = excluded).
  std::vector<int> pExcludedPointMask;
  int nExcludedPointMaskLength = 0;
  platform::Color cExcludedColor = 0xC8C8C8;
  int iExcludedSize = 3;
  SYMBOL sExcludedSymbol = CROSS;
  bool bDontScaleExcluded = false;
  int ColorDensityBarLabelsXOffset = 0;
  bool bWithColorDensityBarLabels = false;
  char ColorBarMinLabel[kPlotTextLen] = {};
  char ColorBarMaxLabel[kPlotTextLen] = {};
  int* pPlotOrder = nullptr;  // 1-based random drawing order (ivector), owned
  int iPlotOrderSize = 0;
  bool bRandomizePlotOrder = false;
  bool bWithColorDensityBarCaption = false;
  int ColorDensityBarCaptionXOffset = 0;
  int ColorDensityBarCaptionYOffset = 0;
  char ColorBarCaption[kPlotCaptionTextLen] = {};
  bool ColorDensityMinus1Black = false;
  bool ColorDensityMinus1Skip = false;
  bool ColorDensityMinus1White = false;
  int ShadeZahl = 0;
  int ShadeZahlMaX = 10;
  std::vector<CVector*> ppShades;  // 1-based, the caller's vectors
  float* pColorDensity = nullptr;  // the caller's values, element 0 for point 0
  float ColorDensityScale = 0;
  int ColorDensityLength = 0;
  bool bWithColorDensityTicks = false;
  bool bColorDensityStartPurple = false;
  bool bWithColorDensityProjections = false;
  bool bwithColorDensityFixYScale = false;
  float ColorDensityFixYScaleMin = 0;
  float ColorDensityFixYScaleMax = 0;
  // Projections of the colour-density curve (1-based; exist only while they are drawn).
  int nxprojections = 0;
  float* pxcoordXprojections = nullptr;
  float* pycoordXprojections = nullptr;
  int nyprojections = 0;
  float* pxcoordYprojections = nullptr;
  float* pycoordYprojections = nullptr;
  bool bTwoSidedYLabels = false;
  bool bBackground = true;
  int nLineLegend = 0;
  bool bNoAxisScaleLabels = false;
  std::vector<platform::Color> CurveColorlist;
  std::vector<int> ExtColorlistSet;
  int DataMarkSize = 10;
  int AsymDataMarkSize = 10;
  int DataMarkSize2 = 10;
  int AsymDataMarkSize2 = 10;
  int bXaxisInLog = 0;  // x data are already decadic logarithms
  int bYaxisInLog = 0;
  bool bNoXBackTrack = false;
  float YLabelScaleFactor = 1.0f;
  bool bPlotXLinDataInLogScale = false;
  bool bPlotYLinDataInLogScale = false;
  int PlotLogZeroDist = 20;
  std::vector<int> piUseIndexLimits;
  std::vector<int> piLowerIndexLimit;
  std::vector<int> piUpperIndexLimit;
  bool bTightXFrame = false;
  bool bTightBottomAxis = false;
  bool bTightTopAxis = false;
  bool bBidirectionalTopTicks = false;
  int KurvenZahl = 0;
  std::vector<CCurve*> ppDaten;  // the curves, 0-based, not owned
  std::vector<SYMBOL> psymbs;
  char yaxisminlabel[kPlotTextLen] = {};
  int withyaxisminlabel = 0;
  char yaxismaxlabel[kPlotTextLen] = {};
  int withyaxismaxlabel = 0;
  char xlabel[kPlotTextLen] = {};
  int xlabeloffset = 0;
  char ylabel[kPlotTextLen] = {};
  int ylabeloffset = 0;
  char caption[kPlotTextLen] = {};
  int captionxoffset = 0;
  int captionyoffset = 0;
  int withcaption = 0;
  int withxlabel = 0;
  int withylabel = 0;
  std::vector<std::string> legend;  // per curve; empty = no legend text
  int withlegend = 0;
  int XRMin = 0, XRMax = 0;    // left and right frame edge, canvas units
  int YODMin = 0, YODMax = 0;  // bottom and top frame edge (bottom is larger)
  int ExternXRange = 0;
  int ExternYRange = 0;
  int AbszissaFromZero = 0;
  int HasChanged = 1;
  // Mapping: canvas x = abb11 * x + abb01, canvas y = abb22 * y + abb02.
  float abb11 = 0, abb22 = 0, abb01 = 0, abb02 = 0;
  float RMin = 0, RMax = 0;
  float ODMin = 0, ODMax = 0;
  int MinUsedx = 0, MinUsedy = 0, MaxUsedx = 0, MaxUsedy = 0;
  int WITHLINE = 0;
  SYMBOL defaultSymbol = LINE;
  std::vector<platform::Color> StockColorlist;
  platform::Color BckgrdColor = 0xFFFFFF;
  platform::Color FrameColor = 0x000000;
  std::vector<CScreenButton*> ppButtons;  // 1-based, owned
  int nButtons = 0;
  int nButtonSize = 20;

  // ---- Values shared by all plots: references into the plotting state (plot/state.h) ---------
  static int& ErrorBarCaption;        // half-width of error-bar caps
  static int& MinorTickSize;          // 5
  static int& MajorTickSize;          // 8
  static int& MinimalNumberOfLabels;  // 3
  static int& TicksOnAllSides;        // 1
  static int& TmpLogTicks;            // set only around the tick computation of a log axis
  static platform::Font &hTickFont, &hXLabelFont, &hYLabelFont, &hCaptionFont;

 private:
  friend class CWINPlot3d;
  // Truncates a canvas value toward zero, clamped to a range that cannot overflow an int.
  static int CanvasInt(double v);
  // First and last point index (inclusive) of curve k after its index limits.
  void PointRange(int k, int* lo, int* hi) const;
  void ComputeXCoefficients();
  void ComputeYCoefficients();
  void ResetMapping();
  bool MakeMetaFileOnce(bool mayRescale);
  void DrawMetaFileAxes(PlotDC& DC, int* labelWidth);
  void DrawColorDensityBar(PlotDC& DC);
  void DrawAxisTexts(PlotDC& DC, int labelWidth);
  void DrawProjections(PlotDC& DC, int end, const platform::Pen& curvePen,
                       const platform::Brush& curveBrush);
  struct MarkPens {
    platform::Pen curve;  // selected again after an erasing mark
    platform::Pen white;
  };
  // The mark of a symbol at (x, y); (px, py) is the previous canvas point of the run (the
  // point itself at the start of a run). nr and i name the curve and point (NUMBER, BARGRAPH);
  // lastPoint ends a dashed line.
  void DrawMark(PlotDC& DC, int symb, int x, int y, int px, int py, int nr, int i,
                const MarkPens& pens, bool firstOfRun, bool lastPoint);
  // One curve's point loop: its settings and the state carried from point to point.
  struct CurvePass;
  // Points k = from .. to - 1 of the pass (curve_drawing.cpp).
  void DrawCurvePoints(PlotDC& DC, CurvePass& p, int from, int to);
  // Canvas position of point i; false when it is not shown.
  bool CurvePointPosition(const CurvePass& p, int i, int* xx, int* yy) const;
  // Whether the points from .. end - 1 of the pass may be recorded in blocks, and the blocks.
  int MarkBlocks(const CurvePass& p, int from, int end) const;
  void RecordPointsInBlocks(PlotDC& DC, platform::Metafile& target, CurvePass& p, int from,
                            int end, int blocks);
  // The storage kept from a large recording (records still in it), and the hand-over to it.
  static std::vector<platform::MetaOp> TakeRecordingStorage();
  static void KeepRecordingStorage(std::vector<platform::MetaOp>& ops);
  // Gives ops (records kept) the kept storage when its own holds fewer than `needed` records
  // and the kept one enough; the kept records after ops' own are left to the caller.
  static void UseKeptStorage(std::vector<platform::MetaOp>& ops, size_t needed);
  // The records of each piece of the last recording in pieces, when it had as many pieces of
  // as many points (else none), and the keeping of them.
  static std::vector<size_t> KeptPieceRecords(int pieces, long long points);
  static void KeepPieceRecords(const std::vector<size_t>& records, long long points);
  platform::MetafileHandle RecordCurveOverlay(CCurve* pR, int imin, int imax,
                                              platform::Color col, int** ppRGB, SYMBOL symb,
                                              int newDataMarkSize);
  void AppendCurveEntry(CCurve* curve);

  // The curve entry of the one-curve constructor (a view of the caller's vectors), owned.
  std::unique_ptr<CCurve> own_curve_;
  // Blocks and threads for recording the colour-density curve (SetMarkRecordingBlocks).
  int markBlocks_ = 1;
  BlockRunner markRunner_;
};

// Window extent of every plot metafile: floor(xyExtentRatio * MaxExtent) by floor(MaxExtent),
// the product in double precision (1399 x 1000).
platform::Size PlotCanvasExtent();

// The colour of the i-th (1-based) of n curves: a ramp over i/n while bScaleColorTime is set
// (n >= 1), otherwise a fixed palette by index.
platform::Color GetCurveColor(int i, int n);
