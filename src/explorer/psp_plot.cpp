// The species population plot and its tables. The four tables are written through a temporary name
// each, and a table that cannot be opened (the fraction table included) ends the writing with
// "Attention: could not open %s".
#include "explorer/psp_plot.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "config/state.h"
#include "explorer/state.h"
#include "explorer/text_files.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/files.h"
#include "shell/state.h"

namespace {

// The order top, left, bottom, right is the one SetFrame is called with below; the frame is a
// square of 900 by 900 units.
constexpr int kFrameTop = 50, kFrameLeft = 75, kFrameBottom = 950, kFrameRight = 975;

// Folder (ending in '/') and base name of the tables.
void TableFolderAndBase(std::string& folder, std::string& base) {
  // With the path "/data/run1.cfg" the folder becomes "/data/" and the base "run1". A path without
  // a folder leaves the folder empty, since a lone '/' would point to the root.
  if (bConfigKnown && !CurrentConfigPath.empty()) {
    const std::filesystem::path p(CurrentConfigPath);
    folder = p.parent_path().string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    base = p.stem().string();
    return;
  }
  // Nothing appends a '/' here, so TempFolder has to return one at its end. The "_" base gives
  // names such as "__abscissa.dat".
  folder = TempFolder();
  base = "_";
}

}  // namespace

// The store owns everything and pPSPPlot only points into it, so both are cleared together.
// Deleting a null store does nothing, which makes a second call harmless.
void ReleasePSPPlot() {
  ExplorerState& s = TheExplorerState();
  delete s.pPSPStore;  // the plot first (its members), then the curves and data it points into
  s.pPSPStore = nullptr;
  s.pPSPPlot = nullptr;
  s.nPSPPlotspec = s.nPSPPlotvals = 0;
  s.bShowPSPPlot = false;
}

void DeletePSPPlot(platform::AppWindow* window) {
  ReleasePSPPlot();
  RepaintMainWindow(window);
}

// Copies the data, lays vectors and curves over the copies, fills the plot, and only then hands
// the store to the explorer state, which owns it until ReleasePSPPlot.
void MakePSPPlot(platform::AppWindow* window, int nvals, int nspec, const float* abszissavals,
                 const float* const* speciespercentconcmat,
                 const std::vector<std::string>& speciesnamemat) {
  if (pPSPPlot || TheExplorerState().pPSPStore) DeletePSPPlot(window);
  auto* st = new PSPPlotStore;
  // A total of 1e-6 M becomes -6. Totals must be above zero, as log10 of zero is minus infinity.
  st->abscissa.assign(nvals + 1, 0.0f);
  for (int i = 1; i <= nvals; ++i)
    st->abscissa[i] = static_cast<float>(std::log10(static_cast<double>(abszissavals[i])));
  st->specdata.assign(nspec + 1, {});
  st->cx.resize(nspec + 1);
  st->cy.resize(nspec + 1);
  st->curves.resize(nspec + 1);
  for (int s = 1; s <= nspec; ++s) {
    // Each buffer gets its final size before its address goes to UseNRCArray; resizing it later
    // could move the data away from the view.
    st->specdata[s].assign(nvals + 1, 0.0f);
    for (int i = 1; i <= nvals; ++i) st->specdata[s][i] = speciespercentconcmat[s][i];
    st->cx[s] = std::make_unique<CVector>();
    st->cx[s]->UseNRCArray(st->abscissa.data(), nvals, 1);
    st->cy[s] = std::make_unique<CVector>();
    st->cy[s]->UseNRCArray(st->specdata[s].data(), nvals, 1);
    st->curves[s] = std::make_unique<CCurve>(st->cx[s].get(), st->cy[s].get());
  }
  st->plot = std::make_unique<CWINPlot>();
  CWINPlot& plot = *st->plot;
  plot.SetFrame(kFrameTop, kFrameLeft, kFrameBottom, kFrameRight);
  // Species count from 1 but the plot's curves from 0, so species s is curve s - 1.
  for (int s = 1; s <= nspec; ++s) {
    plot.AddCurve(st->curves[s].get());
    plot.SetSymbol(s - 1, LINE);
    plot.SetCurveColor(s - 1, GetCurveColor(s, nspec));
    plot.AddLegendText(s - 1, speciesnamemat[s].c_str());
  }
  plot.SetYLabel("fraction protomer component concentration");
  plot.SetXLabel("log10(total molar component concentration)");
  plot.LegendOn();
  // Made last, when the curves, labels and legend are all set.
  plot.MakeMetaFile();
  ExplorerState& s = TheExplorerState();
  s.pPSPStore = st;
  s.pPSPPlot = st->plot.get();
  s.nPSPPlotspec = nspec;
  s.nPSPPlotvals = nvals;
  // Set before the repaint, so that the repaint already finds the new plot.
  s.bShowPSPPlot = true;
  RepaintMainWindow(window);
}

// The && chain stops at the first table that fails.
bool SavePSPPlot(platform::AppWindow*, int nvals, int nspec, const float* abszissavals,
                 const float* const* speciespercentconcmat, const float* ctota,
                 const float* ctotb, const float* ctotc,
                 const std::vector<std::string>& speciesnamemat) {
  std::string folder, base;
  TableFolderAndBase(folder, base);
  const std::string stem = folder + base;
  return WriteTextFileOrWarn(stem + "_species_protomer_percent.dat",
                    [&](FILE* f) {
                      // One line per point and one column per species; each line starts with a
                      // tab, so splitting at tabs gives an empty first field.
                      for (int i = 1; i <= nvals; ++i) {
                        for (int s = 1; s <= nspec; ++s)
                          std::fprintf(f, "\t%f", speciespercentconcmat[s][i]);
                        std::fputc('\n', f);
                      }
                    }) &&
         WriteTextFileOrWarn(stem + "_abscissa.dat",
                    [&](FILE* f) {
                      // Molar values are written in micromolar: 2.5e-6 becomes 2.500000.
                      for (int i = 1; i <= nvals; ++i)
                        std::fprintf(f, "%f\n", 1e6 * abszissavals[i]);
                    }) &&
         WriteTextFileOrWarn(stem + "_ctotA_ctotB_ctotC.dat",
                    [&](FILE* f) {
                      for (int i = 1; i <= nvals; ++i)
                        std::fprintf(f, "%f\t%f\t%f\n", 1e6 * ctota[i], 1e6 * ctotb[i],
                                     1e6 * ctotc[i]);
                    }) &&
         WriteTextFileOrWarn(stem + "_species_protomer_percent_headers.txt", [&](FILE* f) {
           // One name per line, in the column order of the first table.
           for (int s = 1; s <= nspec; ++s) std::fprintf(f, "%s\n", speciesnamemat[s].c_str());
         });
}
