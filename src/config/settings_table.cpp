// The settings block as a table: each row names its written form, its variable and how the
// read number sets it. Values are written in the shortest text that reads back exactly; float
// variables take the number in single precision, double variables as read.
#include "config/settings_table.h"

#include <cmath>
#include <cstdio>

#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "experiment/scan_file.h"
#include "fit/state.h"
#include "globalsolver/work_storage.h"
#include "globalsolver/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/conversions.h"
#include "numeric/decimal_text.h"
#include "experiment/data_text.h"
#include "numeric/state.h"
#include "platform/app_window.h"

namespace {

enum class Kind {
  kCompressibility,  // "%d %s": on/off and the value
  kFloat,            // written with format ("%s": the value's exact text), read as v
  kDouble,
  kInt,              // written "%d", read as the largest integer not above v
  kBool,             // "1 (label)" or "0 (label)", read as v > 0
  kGridSize,         // written with decimals; a changed value goes through ChangeNGrid
  kTimeStep,         // the maximal relative increase, negative for a fixed step
  kSAFinal,          // 1 final ML step, 2 final simplex step, 0 none
};

struct Row {
  Kind kind;
  const char* text;  // format, or the label of a flag
  float* f = nullptr;
  double* d = nullptr;
  int* i = nullptr;
  bool* b = nullptr;
  int missing = -1;  // value a flag takes when the block has fewer lines (-1: unchanged)
};

const Row* Table() {
  static const Row rows[kSettingsLines + 1] = {
      {Kind::kInt, ""},  // unused: lines count from 1
      {Kind::kCompressibility, "%d %s\n"},
      {Kind::kFloat, "%s (CompressLimit)\n", &CompressLimit},
      {Kind::kFloat, "%s (threshold s for switching algorithms)\n", &SCHANGEMETHOD},
      {Kind::kGridSize, "%f (nGridSize)\n"},
      {Kind::kTimeStep, ""},
      {Kind::kDouble, "%s (SRMAXSED)\n", nullptr, &SRMAXSED},
      {Kind::kDouble, "%s (SRMAXREACT)\n", nullptr, &SRMAXREACT},
      {Kind::kBool, "SRLIMITRANGE", nullptr, nullptr, nullptr, &SRLIMITRANGE},
      {Kind::kBool, "SRTESTING", nullptr, nullptr, nullptr, &SRTESTING},
      {Kind::kInt, "%d (SRCORRLEVEL)\n", nullptr, nullptr, &SRCORRLEVEL},
      {Kind::kBool, "SRTESTING", nullptr, nullptr, nullptr, &SRTESTING, 0},
      {Kind::kBool, "bSRFixedDt", nullptr, nullptr, nullptr, &bSRFixedDt, 0},
      {Kind::kBool, "bShutOffBackDiffusion", nullptr, nullptr, nullptr, &bShutOffBackDiffusion, 0},
      {Kind::kBool, "bRampOmega", nullptr, nullptr, nullptr, &bRampOmega, 1},
      {Kind::kInt, "%d (nSAItMax)\n", nullptr, nullptr, &nSAItMax},
      {Kind::kFloat, "%s (SAmaxTemp)\n", &SAmaxTemp},
      {Kind::kInt, "%d (nSANumberOfTemps)\n", nullptr, nullptr, &nSANumberOfTemps},
      {Kind::kSAFinal, ""},
      {Kind::kInt, "%d (nDefaultGridSize)\n", nullptr, nullptr, &nDefaultGridSize},
      {Kind::kInt, "%d (nGridSizeUpperLimit)\n", nullptr, nullptr, &nGridSizeUpperLimit},
      {Kind::kInt, "%d (nGridSizeLowerLimit)\n", nullptr, nullptr, &nGridSizeLowerLimit},
      {Kind::kFloat, "%s (fGridSizePPS)\n", &fGridSizePPS},
      {Kind::kBool, "bAutoDynamicGridSize", nullptr, nullptr, nullptr, &bAutoDynamicGridSize},
      {Kind::kBool, "bAutoGridSed", nullptr, nullptr, nullptr, &bAutoGridSed},
      {Kind::kDouble, "%s (GridSedCoeff)\n", nullptr, &GridSedCoeff},
      {Kind::kFloat, "%s (SCHANGEMETHODOPT)\n", &SCHANGEMETHODOPT},
      {Kind::kBool, "bOptimizeClaverieGrid", nullptr, nullptr, nullptr, &bOptimizeClaverieGrid},
      {Kind::kBool, "bWithLowLimCutOffIfPossible", nullptr, nullptr, nullptr,
       &bWithLowLimCutOffIfPossible},
      {Kind::kDouble, "%s (RELCUTOFFLIM)\n", nullptr, &RELCUTOFFLIM},
      {Kind::kFloat, "%s (fAbsorbanceScanVelocity)\n", &fAbsorbanceScanVelocity},
      {Kind::kFloat, "%s (fAbsorbanceScanRadialResolution)\n", &fAbsorbanceScanRadialResolution},
      {Kind::kBool, "bCorrectAbsorbanceTimeRes", nullptr, nullptr, nullptr,
       &bCorrectAbsorbanceTimeRes},
      {Kind::kBool, "bCorrectAbsorbanceRadialRes", nullptr, nullptr, nullptr,
       &bCorrectAbsorbanceRadialRes},
      {Kind::kDouble, "%s (SettingsBackDiffusionLimit)\n", nullptr, &SettingsBackDiffusionLimit},
  };
  return rows;
}

void AppendRow(std::string& out, const char* format, auto... args) {
  char line[200];
  std::snprintf(line, sizeof line, format, args...);
  out += line;
}

void WriteRow(const Row& r, std::string& out) {
  switch (r.kind) {
    case Kind::kCompressibility:
      AppendRow(out, r.text, bWithCompressibility ? 1 : 0, ExactDecimal(COMPRESSIBILITY).c_str());
      break;
    case Kind::kFloat: AppendRow(out, r.text, ExactDecimal(*r.f).c_str()); break;
    case Kind::kDouble: AppendRow(out, r.text, ExactDecimal(*r.d).c_str()); break;
    case Kind::kInt: AppendRow(out, r.text, *r.i); break;
    case Kind::kBool: AppendRow(out, "%d (%s)\n", *r.b ? 1 : 0, r.text); break;
    case Kind::kGridSize: AppendRow(out, r.text, double(nGridSize)); break;
    case Kind::kTimeStep:
      if (bFixedDt)
        AppendRow(out, "%s (fixed -dt)\n", ExactDecimal(-MaxRelativeIncrease).c_str());
      else
        AppendRow(out, "%s (adjust dt with max relative increase)\n",
               ExactDecimal(MaxRelativeIncrease).c_str());
      break;
    case Kind::kSAFinal:
      out += bSAFinalML       ? "1 (bSAFinalML)\n"
             : bSAFinalSimplex ? "2 (bSAFinalSimplex)\n"
                               : "0 (no final SA step)\n";
      break;
  }
}

void ReadRow(platform::AppWindow* w, const Row& r, double v, float compressibility) {
  switch (r.kind) {
    case Kind::kCompressibility:
      bWithCompressibility = v == 1.0f;
      if (w) w->menu.Check(817, bWithCompressibility);
      COMPRESSIBILITY = compressibility;
      CompressLimit = 40000.0f;
      break;
    case Kind::kFloat: *r.f = ToFloat(v); break;
    case Kind::kDouble: *r.d = v; break;
    case Kind::kInt: *r.i = FloorToInt(v); break;
    case Kind::kBool: *r.b = v > 0; break;
    case Kind::kGridSize: {
      // Before the first run nothing is allocated and ChangeNGrid changes nothing: the size
      // read is taken all the same, so that reopening a configuration keeps it.
      const int n = FloorToInt(v);
      if (n != nGridSize && !ChangeNGrid(n)) nGridSize = n;
      break;
    }
    case Kind::kTimeStep: {
      const double a = std::fabs(v);
      bFixedDt = v < 0;
      MaxRelativeIncrease = a;
      MinRelativeIncrease = 0.05 * a;
      DesiredRelativeIncrease = 0.2 * a;
      break;
    }
    case Kind::kSAFinal: {
      const int k = FloorToInt(v);
      bSAFinalML = k == 1;
      bSAFinalSimplex = k == 2;
      break;
    }
  }
}

// Velocity scans take their times from ω²t, or from the recorded time when the rotor ramps.
void ApplyScanTimes() {
  bTimesFromWWT = !bRampOmega;
  if (!bXpContainSVEL) return;
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ExperimentInSlot(s);
    if (!x || x->ExperimentType != SEDVELOCITY || !x->pAllParams) continue;
    for (int k = 1; k <= x->NFILES; ++k) {
      XLAPARAMETER& p = x->pAllParams[k];
      p.ElapsedSeconds =
          bTimesFromWWT ? ElapsedFromOmegaSquareT(p.OmegaSquareT, p.Omega) : p.RealTime;
    }
  }
}

}  // namespace

double ElapsedFromOmegaSquareT(double omegaSquareT, float rpm) {
  const float omega = rpm * 2.0f * _PI_ / 60.0f;
  const float omega2 = omega * omega;
  return omegaSquareT / omega2;
}

void WriteSettingsLines(std::string& out) {
  const Row* rows = Table();
  for (int n = 1; n <= kSettingsLines; ++n) WriteRow(rows[n], out);
}

bool ParseSettingsLine(int n, std::string_view text, SettingsValues& values) {
  const char* p = text.data();
  const char* end = p + text.size();
  double v = 0, c = 0;
  if (!datatext::ScanNumber(p, end, &v)) return false;
  if (n == 1 && !datatext::ScanNumber(p, end, &c)) return false;
  // Double variables take the number as read; the others as single precision.
  values.value[n] = Table()[n].kind == Kind::kDouble || Table()[n].kind == Kind::kTimeStep
                        ? v
                        : double(ToFloat(v));
  if (n == 1) values.compressibility = ToFloat(c);
  // A value its variable cannot hold (1e39 in a float) would be saved as "inf", which no reader
  // takes back.
  return std::isfinite(values.value[n]) && std::isfinite(values.compressibility);
}

void ApplySettings(platform::AppWindow* window, const SettingsValues& values) {
  const Row* rows = Table();
  for (int n = 1; n <= values.lines && n <= kSettingsLines; ++n)
    ReadRow(window, rows[n], values.value[n], values.compressibility);
  for (int n = values.lines + 1; n <= kSettingsLines; ++n)
    if (rows[n].kind == Kind::kBool && rows[n].missing >= 0) *rows[n].b = rows[n].missing == 1;
  if (!values.present) {
    COMPRESSIBILITY = 0;
    CompressLimit = 40000.0f;
  }
  ApplyScanTimes();
}
