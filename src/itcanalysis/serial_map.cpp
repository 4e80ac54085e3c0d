// The map of a serial analysis: the width of each configuration's confidence interval over the
// decimal logarithms of its two cell concentrations, drawn as the colour map of the error-surface
// plot in its external mode; command 583 draws it from a stored results file.
// A results file with more rows than the series has points gives its first rows only.
#include <cmath>
#include <string>
#include <vector>

#include "fit/error_surface_plot.h"
#include "fit/state.h"
#include "itcanalysis/serial_analysis.h"
#include "itcanalysis/series_list.h"
#include "itc/state.h"
#include "numeric/matrix_file.h"
#include "numeric/nrutil.h"
#include "platform/services.h"
#include "plot/winplot.h"
#include "experiment/last_directory.h"
#include "platform/app_window.h"

namespace {

// Turns the results table and the two coordinate lists into map points and hands them to the
// error-surface plot. A running analysis sets the plot up once and updates it after each
// configuration, so finished points fill in among those still open. The stored-file command loads
// rows and series first and then goes through the same two steps. Both depend on nMaxResults, the
// number of points, and on the two-dimensional flag, without which nothing is drawn.
constexpr float kMapUnanalysed = -1;      // a point analysed no further (not drawn)
// Value of every point while the table is empty, so that the first drawing has points to show.
constexpr float kMapBeforeFirstResult = 1;
constexpr float kMapFarAway = 1e10f;

// Gives 0 when the list is too short for i; a concentration of 1e-5 gives -5.
float Log10Coordinate(const std::vector<float>& list, int i) {
  return static_cast<size_t>(i) < list.size() ? float(std::log10(list[static_cast<size_t>(i)]))
                                              : 0.0f;
}

}  // namespace

// The points are stored before the plot is made, and the title needs ResultParameterName to be set
// already.
void SetupSerialAnalyisPlot(platform::AppWindow* pTWindow) {
  if (!b2dmap) return;
  CleanUpErrorSurfacePlot(pTWindow, true);
  const std::string title = "confidence intervals of " + ResultParameterName;
  ESSetExternalMode(true, "SAVE data", "COPY data", nullptr, "CANCEL", "Rescale color",
                    title.c_str(), "log10 cell conc 1", "log10 cell conc 2");
  CopyParametersToPlot();
  MakeErrorSurfacePlot(pTWindow, 2);
}

// Builds all nMaxResults points, analysed or not, in arrays counted from 1.
void CopyParametersToPlot() {
  if (!b2dmap || nMaxResults <= 0) return;
  const int n = nMaxResults;
  std::vector<float> x(static_cast<size_t>(n) + 1), y(x.size()), value(x.size());
  const int rows = std::min(nResults, n);
  for (int i = 1; i <= n; ++i) {
    const size_t k = static_cast<size_t>(i);
    x[k] = Log10Coordinate(ParamList1, i);
    y[k] = Log10Coordinate(ParamList2, i);
    if (i <= rows)
      value[k] = std::fabs(ConfigResults[k].lower - ConfigResults[k].upper);
    else
      value[k] = nResults == 0 ? kMapBeforeFirstResult : kMapUnanalysed;
  }
  // While points are still open, widths are capped at five times the smallest, so that one unfound
  // limit does not swallow the colour scale: 0.2, 0.5 and 2e10 become 0.2, 0.5 and 1. A complete
  // table is drawn with its full widths.
  if (nResults < n) {
    float m = kMapFarAway;
    for (int i = 1; i <= rows; ++i) m = std::min(m, value[static_cast<size_t>(i)]);
    for (int i = 1; i <= rows; ++i) value[static_cast<size_t>(i)] = std::min(value[static_cast<size_t>(i)], 5 * m);
  }
  ESStoreMap(n, x.data(), y.data(), value.data());
}

void UpdateSerialAnalysisPlot(platform::AppWindow* pTWindow) {
  if (!b2dmap || nMaxResults <= 0 || !pESErrorSurfacePlot) return;
  if (!(Param1Min > 0 && Param2Min > 0)) return;  // no logarithmic axes
  CopyParametersToPlot();
  // The colour range leaves out the -1 of open points, which would otherwise become its lower end.
  float lo = kMapFarAway, hi = -kMapFarAway;
  for (int i = 1; i <= nChiSquareMap; ++i) {
    const float v = pChiSquareMapChi[static_cast<size_t>(i)];
    if (v == kMapUnanalysed) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  pESErrorSurfacePlot->AddColorDensityFixMinMax(lo, hi);
  // Leaves a 5% margin on each side: concentrations from 1e-6 to 1e-4 give an axis from -6.1 to
  // -3.9.
  const float x1 = std::log10(Param1Min), x2 = std::log10(Param1Max);
  const float y1 = std::log10(Param2Min), y2 = std::log10(Param2Max);
  const float s1 = x2 - x1, s2 = y2 - y1;
  pESErrorSurfacePlot->SetRange(x1 - 0.05f * s1, x2 + 0.05f * s1, y1 - 0.05f * s2,
                                y2 + 0.05f * s2);
  // Scales the marks to a square grid: 100 points in a frame 400 high give 400 / 20 + 3 = 23, a
  // little over half the grid spacing of 40.
  const double root = 2 * std::sqrt(double(nMaxResults));
  const int h = int((ESFRAMEbottom - ESFRAMEtop) / root) + 3;
  const int w = int(1.4 * (ESFRAMEright - ESFRAMEleft) / root) + 3;
  if (h >= 0) pESErrorSurfacePlot->DataMarkSize = h;
  if (w >= 0) pESErrorSurfacePlot->AsymDataMarkSize = w;
  CWINPlot::ErrorBarCaption = int(std::floor(1.5 * pESErrorSurfacePlot->DataMarkSize));
  ESDrawErrorSurfacePlotNow(pTWindow, nResults < nMaxResults);
}

// Returns the lines in the file even when limit keeps fewer rows, so the caller can compare them
// with the number of points.
int ReadSerialResultsFile(const std::string& path, int limit) {
  int lines = 0;
  float** m = ReadNRCMatrix(path.c_str(), 3, &lines);
  if (!m || lines < 1) {
    if (m) free_matrix(m, 1, 3, 1, lines);
    return 0;
  }
  const int rows = limit > 0 ? std::min(lines, limit) : lines;
  ResetConfigResults(nullptr);
  // The matrix is indexed by column, then row; the third column, the width, is not needed because
  // the map computes it from the limits.
  for (int i = 1; i <= rows; ++i) AddConfigResult(m[1][i], m[2][i]);
  free_matrix(m, 1, 3, 1, lines);
  return lines;
}

void SerialAnalysisPlotCommand(platform::AppWindow* w) {
  platform::FileDialogSpec spec;
  spec.title = "enter table of config series names";
  spec.filters = {{"results (*.dat)", "*.dat"}, {"All Files (*.*)", "*.*"}};
  std::vector<std::string> files;
  if (!platform::OpenFilesDialog(spec, files, w) || files.empty()) return;
  const std::string path = files[0];
  DeleteConfigFileNames();
  const int lines = ReadSerialResultsFile(path, 0);
  if (lines < 1) return;
  const PathParts p = SplitPath(path);
  ResultParameterName = p.name;
  // The series list is expected beside the results file, where the analysis and the list writer
  // both put their files.
  const std::string listfile = p.drive + p.dir + "confignamelist.dat";
  // Needed before the list is loaded, so that the second coordinate file is read, and for the map
  // to be drawn at all.
  SetSeriesKind(2);
  // The table is kept aside: loading the list empties it.
  const std::vector<TitrationState::ConfigResultRow> rows = ConfigResults;
  const std::string name = ResultParameterName;
  const int points = PopulateConfigNames(listfile);
  // Without its series the table has no coordinates, so the rows are dropped as well.
  if (points == 0) {
    ResetConfigResults(nullptr);
    return;
  }
  ConfigResults = rows;
  // Element 0 is not a result: 25 points keep 26 elements and nResults becomes 25. With fewer rows
  // than points, the rest are shown as not analysed.
  if (static_cast<int>(ConfigResults.size()) - 1 > points) ConfigResults.resize(static_cast<size_t>(points) + 1);
  nResults = static_cast<int>(ConfigResults.size()) - 1;
  ResultParameterName = name;
  // Only a notice; the map is still drawn with the rows that fit.
  if (points != lines)
    platform::MessageBox("could not find compatible # of points in " + listfile, "ERROR",
                         platform::Buttons::Ok, platform::Icon::None, w);
  SetupSerialAnalyisPlot(w);
  UpdateSerialAnalysisPlot(w);
}
