// Curve colours of an experiment's data and residual curves: fixed colours for the isotherm and
// titration kinds, otherwise the ramp or palette of GetCurveColor (plot/winplot.h).
#include "experiment/experiment.h"
#include "plot/winplot.h"

namespace {

struct Rgb3 {
  int r, g, b;
};

platform::Color Pack(int r, int g, int b) { return platform::Rgb(r & 0xFF, g & 0xFF, b & 0xFF); }

// Fixed colours of the isotherm and titration kinds; i = 0 matches any curve.
struct KindColor {
  DATATYPE type;
  int i;
  Rgb3 color;
};
constexpr KindColor kKindColors[] = {
    {TITRATION, 0, {255, 69, 0}},
    {SWISOTHERMDATA, 0, {0, 0, 255}},
    {SURFTITRATION, 0, {218, 165, 32}},
    {SURFCOMPISOTHERM, 0, {184, 134, 11}},
    {FLUORQUENCHISOTHERM, 0, {32, 178, 170}},
    {ANISOTROPISOTHERM, 0, {34, 139, 34}},
    {GILBERTSWFASTISO, 0, {148, 0, 211}},
    {SWCOMPLEXISOTHERM, 0, {75, 0, 130}},
    {SIGFRACTCOMPLEXISOTHERM, 0, {217, 73, 114}},
    {MWISOTHERMDATA, 0, {255, 99, 71}},
    {PPOPISOTHERM, 1, {119, 49, 10}},
    {PPOPISOTHERM, 2, {205, 72, 72}},
    {PPOPISOTHERM, 3, {205, 133, 63}},
    {GILBERTPOPISO, 1, {235, 0, 127}},
    {GILBERTPOPISO, 2, {255, 105, 180}},
};

}  // namespace

platform::Color CExperiment::XPGetCurveColor(int i, int n) const {
  for (const KindColor& kc : kKindColors) {
    if (kc.type == DataType && (kc.i == 0 || kc.i == i))
      return Pack(kc.color.r, kc.color.g, kc.color.b);
  }
  return GetCurveColor(i, n);
}
