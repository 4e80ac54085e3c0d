// Isotherm panels for the two-dimensional plot viewer. A panel whose selection ends before any
// experiment is accepted ends the panel loop without files of its own (with no panel at all the
// command ends there); a panel led by signal-fraction isotherms writes the "f" family of files;
// the files are written through temporary names; a viewer that cannot be started gets
// "Attention: could not start module %s".
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "explorer/isotherm_exports.h"
#include "explorer/state.h"
#include "explorer/text_files.h"
#include "model/state.h"
#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

// Prepares the input of an external plot viewer: five text files per panel and one control file
// naming the panels' point files. PlotIsotherm2DCommand collects experiments panel by panel, with
// Usable and PanelAccepts deciding what may enter, and WritePanel writes out the finished list.
// The first experiment of a list leads it: it settles the file letter, which types may join, and
// whether the titration arrays or the CX and CY vectors are read. The display questions come once,
// after the last panel, and their answers hold for the whole graph.
constexpr int kMaxPanels = 3;
constexpr const char* kPanelCaption = "SELECT DATA FOR ISOTHERM PLOT";
constexpr const char* kProgramCaption = "VELCARO Analysis";
constexpr const char* kIncompatible = "data type incompatible for combining into same plot";
constexpr float kTitrationScale = 0.001f;  // cal/mol → kcal/mol
constexpr int kTitrationAbscissaCode = 5;

bool Usable(const CExperiment* x) {
  if (!x || !x->bIsActive) return false;
  const int e = x->ExperimentType;
  if (e != ISOTHERM && e != SPRSOLCOMP && e != ANISOTROPY && e != ITC) return false;
  switch (x->DataType) {
    case SWISOTHERMDATA: case MWISOTHERMDATA: case PPOPISOTHERM: case GILBERTSWFASTISO:
    case GILBERTPOPISO: case TITRATION: case SURFCOMPISOTHERM: case ANISOTROPISOTHERM:
    case SWCOMPLEXISOTHERM: case SIGFRACTCOMPLEXISOTHERM:
      return true;
    default:
      return false;
  }
}

// The first flag set wins, in the order A, B, C; titrations get their code before the flags are
// looked at, and 0 means that no flag is set.
int AbscissaCode(const CExperiment& x) {
  if (x.ExperimentType == ITC) return kTitrationAbscissaCode;
  if (x.bAIsAbzissa) return 1;
  if (x.bBIsAbzissa) return 2;
  if (x.bCIsAbzissa) return 3;
  return 0;
}

// Sets count from 1 but the values of a CVector from 0, hence k − 1. A missing table or vector
// gives 0, so the line is still written and the file keeps the line count announced in its pattern
// file.
float At(CVector* const* table, int j, int k) {
  return table && table[j] ? table[j]->GetValue(k - 1) : 0.0f;
}

// The five files of one panel; false when one could not be written.
bool WritePanel(const std::vector<CExperiment*>& xps, const std::string& stem) {
  const bool titration = xps.front()->ExperimentType == ITC;
  // The five files go through this one loop, so their sets come in the same order. The first
  // argument is the one-based place in the panel's list, not the experiment number.
  auto each = [&](auto f) {
    for (size_t p = 0; p < xps.size(); ++p)
      for (int j = 1; j <= xps[p]->NFILES; ++j) f(static_cast<int>(p) + 1, *xps[p], j);
  };
  auto points = [&](FILE* out, bool residual) {
    each([&](int, CExperiment& x, int j) {
      for (int k = 1; k <= x.NDAT[j]; ++k) {
        if (titration) {
          // The table is picked first, then indexed and scaled: 2500 cal/mol is written as 2.5.
          // The abscissa stays unscaled.
          const float y = static_cast<float>(kTitrationScale * (residual ? x.ppARes : x.ppAData)[j][k]);
          std::fprintf(out, "%e %e\n", x.ppRData[j][k], y);
        } else {
          std::fprintf(out, "%e %e\n", At(x.ppCX, j, k), At(residual ? x.ppCYRes : x.ppCY, j, k));
        }
      }
    });
  };
  auto prettyCount = [&](CExperiment& x, int j) {
    // A titration's fit is written at its measured points. Other types have a separate curve with
    // its own count; without counts the set keeps its pattern line with 0 and adds no lines to the
    // fit file.
    return titration ? x.NDAT[j] : (x.PrettyNDAT ? x.PrettyNDAT[j] : 0);
  };
  // The chain stops at the first file that fails, and nothing here removes the ones written before
  // it.
  return WriteTextFileOrWarn(stem + "_xppattern.dat",
                        [&](FILE* out) {
                          each([&](int p, CExperiment& x, int j) {
                            std::fprintf(out, "%d %d %d %d %d\n", p, j, x.NDAT[j], x.DataType,
                                         AbscissaCode(x));
                          });
                        }) &&
         WriteTextFileOrWarn(stem + ".dat", [&](FILE* out) { points(out, false); }) &&
         WriteTextFileOrWarn(stem + "_resdat.dat", [&](FILE* out) { points(out, true); }) &&
         WriteTextFileOrWarn(stem + "_prettyxppattern.dat",
                        [&](FILE* out) {
                          each([&](int p, CExperiment& x, int j) {
                            std::fprintf(out, "%d %d %d\n", p, j, prettyCount(x, j));
                          });
                        }) &&
         WriteTextFileOrWarn(stem + "_prettyfit.dat", [&](FILE* out) {
           each([&](int, CExperiment& x, int j) {
             for (int k = 1; k <= prettyCount(x, j); ++k) {
               if (titration)
                 std::fprintf(out, "%e %e\n", x.ppRData[j][k],
                              static_cast<float>(kTitrationScale * x.ppAFit[j][k]));
               else
                 std::fprintf(out, "%e %e\n", At(x.ppCXPretty, j, k), At(x.ppCYFit, j, k));
             }
           });
         });
}

bool YesNo(platform::AppWindow* w, const char* question) {
  return platform::MessageBox(question, "", platform::Buttons::YesNo, platform::Icon::None,
                              AsPlatformWindow(w)) == platform::Answer::Yes;
}

}  // namespace

// The letter goes in front of "isotherm_" in the file names, as in "sisotherm_4.dat". Types that
// may share a panel can have different letters, 'c' and 'a' for instance; the leader's letter is
// then used.
char PanelLetter(int t) {
  switch (t) {
    case SWISOTHERMDATA: case GILBERTSWFASTISO: case SWCOMPLEXISOTHERM: return 's';
    case MWISOTHERMDATA: return 'M';
    case PPOPISOTHERM: case GILBERTPOPISO: return 'p';
    case SURFCOMPISOTHERM: return 'c';
    case TITRATION: return 'i';
    case ANISOTROPISOTHERM: return 'a';
    default: return 'f';
  }
}

// The groups are symmetric, so which member leads does not change what may be mixed.
// SIGFRACTCOMPLEXISOTHERM falls to the default and accepts nothing, not even its own type, so a
// panel led by it holds a single experiment.
bool PanelAccepts(int ref, int t) {
  auto in = [t](std::initializer_list<int> types) {
    for (int x : types)
      if (x == t) return true;
    return false;
  };
  switch (ref) {
    case TITRATION: return t == TITRATION;
    case MWISOTHERMDATA: return t == MWISOTHERMDATA;
    case SWISOTHERMDATA: case GILBERTSWFASTISO: case SWCOMPLEXISOTHERM:
      return in({SWISOTHERMDATA, GILBERTSWFASTISO, SWCOMPLEXISOTHERM});
    case PPOPISOTHERM: case GILBERTPOPISO: return in({PPOPISOTHERM, GILBERTPOPISO});
    case SURFCOMPISOTHERM: case ANISOTROPISOTHERM: return in({SURFCOMPISOTHERM, ANISOTROPISOTHERM});
    default: return false;
  }
}

std::string PlotIsotherm2DViewerPath() {
  // The fallback is joined without a separator, so VELCAROPATH has to end in one.
  const std::string& pref = TheExplorerState().PLOTISOTHERM2DFILE;
  return pref.empty() ? VELCAROPATH + "bin/plotiso2d.exe" : pref;
}

void PlotIsotherm2DCommand(platform::AppWindow* w) {
  ExplorerState& st = TheExplorerState();
  bool bIsITCPlotType = false;
  std::vector<std::string> dataFiles;
  for (int panel = 1; panel <= kMaxPanels; ++panel) {
    std::vector<CExperiment*> list;
    std::vector<int> numbers;
    const std::string question =
        "include in panel " + std::to_string(panel) + " data from xp# (0 to finish)";
    for (;;) {
      float entry = 0;
      if (!GetCount(AsPlatformWindow(w), &entry, 0, true, question.c_str(), kPanelCaption)) break;
      const double n = std::floor(static_cast<double>(entry));
      // Unlike in the map export, a number out of range ends the list instead of repeating the
      // question. floor turns 3.8 into 3 and 0.5 into 0, which also ends it.
      if (n < 1 || n > iMaxExp) break;
      const int xp = static_cast<int>(n);
      CExperiment* x = ppAllExperiments ? ppAllExperiments[xp] : nullptr;
      bool listed = false;
      for (int m : numbers) listed = listed || m == xp;
      // The list of numbers belongs to one panel, so an experiment may appear again in another
      // panel.
      if (listed || !Usable(x)) {
        platform::MessageBox(kIncompatible, kProgramCaption, platform::Buttons::Ok,
                             platform::Icon::None, AsPlatformWindow(w));
        continue;
      }
      // These two rejections give no message; the question simply returns. The flag comes from the
      // panel before: after a titration panel only titrations are taken, while other panels do not
      // bar titrations from the next one.
      if (bIsITCPlotType && x->ExperimentType != ITC) continue;
      if (!list.empty() && !PanelAccepts(list.front()->DataType, x->DataType)) continue;
      list.push_back(x);
      numbers.push_back(xp);
    }
    if (list.empty()) break;
    bIsITCPlotType = list.front()->ExperimentType == ITC;
    // Each panel takes its own number: with the counter at 7, two panels become 8 and 9.
    const int N = ++st.countisothermdata2d;
    const std::string stem = TempFolder() + PanelLetter(list.front()->DataType) + "isotherm_" +
                             std::to_string(N);
    // A failed write ends the whole command, so no control file is written and no viewer starts,
    // even when earlier panels succeeded.
    if (!WritePanel(list, stem)) return;
    dataFiles.push_back(stem + ".dat");
    if (panel == kMaxPanels || GetNExpAllocated() <= 0 ||
        !YesNo(w, "add another panel for same graph?"))
      break;
  }
  if (dataFiles.empty()) return;
  const bool bincolor = YesNo(w, "plot in color?");
  const bool baxistight = YesNo(w, "plot with tight axis limits?");
  const bool bwithresiduals = YesNo(w, "plot with residuals?");
  const bool bwithvariablesymbols = YesNo(w, "plot with different symbols?");
  const std::string controlfile = TempFolder() + "2dplotcontrolfile.dat";
  // One line per panel, with the same four flags as 1 or 0. Their order is color, symbols,
  // residuals, tight axes, which differs from the order of the questions. The name is fixed, so
  // the next plot replaces this file.
  if (!WriteTextFileOrWarn(controlfile, [&](FILE* out) {
        for (const std::string& f : dataFiles)
          std::fprintf(out, "%d %d %d %d %s\n", bincolor, bwithvariablesymbols, bwithresiduals,
                       baxistight, f.c_str());
      }))
    return;
  const std::string viewer = PlotIsotherm2DViewerPath();
  // Checked before the start so that a wrong path gets a message of its own, apart from a program
  // that exists but does not start.
  if (!file_exists(viewer.c_str())) {
    ErrorMessage("\n\aAttention: could not find module " + viewer, 0);
    return;
  }
  if (!platform::StartProgram(viewer, {std::to_string(kPlotIso2DViewerId), controlfile}, false))
    ErrorMessage("\n\aAttention: could not start module " + viewer, 0);
}
