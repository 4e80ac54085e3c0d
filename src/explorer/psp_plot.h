// The species population plot and its tables: a full-window plot of the species fractions
// against log10 of the varied molar total, one line and one legend entry per species, shown until
// Escape, and four text tables beside the current configuration (or in the temp folder).
#pragma once
#include <memory>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/winplot.h"

namespace platform {
class AppWindow;
}

// What the plot owns: its copies of the data (1-based, entry 0 unused) and the vector views and
// curves over them that the plot draws.
struct PSPPlotStore {
  std::vector<float> abscissa;                  // log10 of the molar totals
  std::vector<std::vector<float>> specdata;     // [s][i], s = 1..nspec
  std::vector<std::unique_ptr<CVector>> cx, cy;  // [s]: views of abscissa and specdata[s]
  std::vector<std::unique_ptr<CCurve>> curves;   // [s]
  std::unique_ptr<CWINPlot> plot;
};

// Makes the plot of nspec curves over nvals points (abszissavals: molar totals, 1-based; the
// fractions [s][i] and the names [s], s = 1..nspec), replacing a shown one, and repaints. The
// data are copied.
void MakePSPPlot(platform::AppWindow* window, int nvals, int nspec, const float* abszissavals,
                 const float* const* speciespercentconcmat,
                 const std::vector<std::string>& speciesnamemat);
// Writes the four tables. False after "Attention: could not open %s" (the tables written before
// stay, the later ones are not written).
bool SavePSPPlot(platform::AppWindow* window, int nvals, int nspec, const float* abszissavals,
                 const float* const* speciespercentconcmat, const float* ctota,
                 const float* ctotb, const float* ctotc,
                 const std::vector<std::string>& speciesnamemat);
// Releases the plot (nothing when none is shown), clears bShowPSPPlot and repaints.
void DeletePSPPlot(platform::AppWindow* window);
// Releases the plot without a repaint (the state reset).
void ReleasePSPPlot();
