// Templates of simulated titrations. The syringe rules: a fixed syringe/cell ratio; a final
// titrant concentration of a multiple of the reference Kd but at least twice the cell
// concentration; and the ratio Rm = 6.4/c^0.2 + 13/c of Tellinghuisen (Anal. Biochem. 2008) for
// c = M0/Kd.
#include "itc/simulation_templates.h"

#include <cmath>
#include <cstdio>
#include <variant>

#include "experiment/experiment.h"
#include "experiment/experiment_types.h"
#include "experiment/text_sizes.h"
#include "numeric/nrutil.h"

namespace {

// One field of the template and its built-in value.
using TemplateField = std::variant<float CExperiment::*, double CExperiment::*, bool CExperiment::*>;
// The value is held as double whatever the field's type; ApplyTemplateSetting casts it, so 1
// becomes true for a switch.
struct TemplateSetting {
  TemplateField field;
  double value;
};

const TemplateSetting kTemplateSettings[] = {
    {&CExperiment::ITCInicellconc, 10},           // µM
    {&CExperiment::ITCSyringConcCorrFactor, 1},
    {&CExperiment::ITCCellConcCorrFactor, 1},
    {&CExperiment::ITCcellvolume, 1400},          // µL
    {&CExperiment::bITCTitrateAintoB, 1},
    {&CExperiment::ExperimentalNoise, 100},       // normalised heat units
    {&CExperiment::blocalAutoVaryBaseline, 1},
    {&CExperiment::fAverageTemperature, 25},      // °C
    {&CExperiment::bIsActive, 1},
};

// The visitor is instantiated once per member-pointer type, so a field of a new type only needs
// another alternative in TemplateField.
void ApplyTemplateSetting(CExperiment& t, const TemplateSetting& s) {
  std::visit(
      [&](auto member) {
        using Value = std::remove_reference_t<decltype(t.*member)>;
        t.*member = static_cast<Value>(s.value);
      },
      s.field);
}

// Valid indices are 1 to n, as vector(1, n) allocates them; index 0 must not be touched. The
// caller takes over the allocation.
float* FilledVector(int n, float value) {
  float* v = vector(1, n);
  for (int i = 1; i <= n; ++i) v[i] = value;
  return v;
}

// The three rules, one function each; ratioCellConc is used by the ratio rule only.
SyringeDesign RatioRule(const ITCSeriesSettings&, float, float ratio, float ratioCellConc,
                        SyringeDesign d) {
  // M0 plays no part here, and finalTitrant and Rm stay 0. A ratio of 10 and a ratioCellConc of 5
  // give a syringe of 50 µM.
  d.syringe = ratio * ratioCellConc;
  return d;
}

SyringeDesign KdRule(const ITCSeriesSettings& s, float M0, float ratio, float, SyringeDesign d) {
  float T = ratio * s.RefKd;
  // Once M0 exceeds the dilution factor times RefKd, T is capped at 2 × M0; with the floor on the
  // next line it then equals exactly 2 × M0. With RefKd 1 and factor 6, M0 = 10 and ratio 50 cut T
  // from 50 to 20 (syringe 120), while M0 = 3 and ratio 10 keep T = 10 (syringe 60).
  if (d.dilutionsyrcellfactor * s.RefKd < M0 && T > 2 * M0) T = 2 * M0;
  if (T < 2 * M0) T = 2 * M0;
  d.finalTitrant = T;
  d.syringe = d.dilutionsyrcellfactor * T;
  return d;
}

// M0 and RefKd must be positive. For M0 = 10, RefKd = 1, V0 = 1400 and S = 280, c is 10 and Rm
// about 4.04 + 1.3 = 5.34; the final titrant is then 5.34 × 10 / 1.2, about 44.5 µM, and the
// syringe six times that, about 267 µM.
SyringeDesign TellinghuisenRule(const ITCSeriesSettings& s, float M0, float, float,
                                SyringeDesign d) {
  const double c = double(M0) / s.RefKd;
  double Rm = 6.4 / std::pow(c, 0.2) + 13.0 / c;
  // Rm falls as c grows, so tight binding needs this floor: at c = 10000 the formula gives about
  // 1.02, which the default minimum raises to 1.3.
  if (Rm < s.TellingminRm) Rm = s.TellingminRm;
  d.Rm = float(Rm);
  d.finalTitrant = float(Rm * M0 / d.dilutioncellfactor);
  d.syringe = float(double(d.finalTitrant) * d.dilutionsyrcellfactor);
  return d;
}

using SyringeRuleFunction = SyringeDesign (*)(const ITCSeriesSettings&, float, float, float,
                                              SyringeDesign);
// DesignSyringe indexes this table with the numeric value of SyringeRule and no range check, so
// the order must match the enum.
constexpr SyringeRuleFunction kSyringeRules[] = {RatioRule, KdRule, TellinghuisenRule};

}  // namespace

std::unique_ptr<CExperiment> MakeTitrationTemplate(float syringe) {
  auto t = std::make_unique<CExperiment>();
  t->DataType = TITRATION;
  t->ExperimentType = ITC;
  // The concentration vectors start at 0 but the molar ratios at 1.
  t->pLocalConcentrations = FilledVector(4, 0);
  t->pLocalExtraConcs = FilledVector(NEXTRACONCS, 0);
  t->ABCMolarRatios = FilledVector(4, 1);
  for (const TemplateSetting& s : kTemplateSettings) ApplyTemplateSetting(*t, s);
  t->ITCsyringconc = t->ITCsyingeconcIniRef = syringe;
  return t;
}

void SetTemplateFileName(CExperiment& t, const std::string& name) {
  // The buffer is allocated once and reused by later calls; snprintf cuts longer names to fit and
  // always terminates them.
  if (!t.ExperimentFileName) t.ExperimentFileName = new char[experiment_storage::kPathChars]();
  std::snprintf(t.ExperimentFileName, experiment_storage::kPathChars, "%s", name.c_str());
}

// Both limits must be positive because their logarithms are taken. From 1 to 100 with n = 3 the
// entries are 1, 10 and 100, behind an unused entry 0.
std::vector<float> GeometricGrid(float cmin, float cmax, int n) {
  // At least two points are needed, since the step divides by n - 1.
  if (n < 2) n = 2;
  std::vector<float> grid(static_cast<size_t>(n) + 1, 0.0f);
  const double a = std::log(double(cmin)), step = (std::log(double(cmax)) - a) / (n - 1);
  for (int k = 1; k <= n; ++k) grid[static_cast<size_t>(k)] = float(std::exp(a + (k - 1) * step));
  return grid;
}

SyringeDesign DesignSyringe(SyringeRule rule, const ITCSeriesSettings& s, float M0, float ratio,
                            float ratioCellConc, float V0, float S) {
  SyringeDesign d;
  // S and V0 must not be 0. With S = 280 and V0 = 1400 the factors are 6 and 1.2: the first scales
  // a final titrant concentration up to the syringe, the second is the growth of the total volume.
  d.dilutionsyrcellfactor = (S + V0) / S;
  d.dilutioncellfactor = (S + V0) / V0;
  return kSyringeRules[static_cast<int>(rule)](s, M0, ratio, ratioCellConc, d);
}

// The cell volume is read from t, so it must be set before the call.
SyringeDesign PrepareSeriesTemplate(CExperiment& t, const ITCSeriesSettings& s, float M0,
                                    float ratioCellConc, int j, int r, int i, float S) {
  t.ITCInicellconc = M0;
  // Index 0 is the unused slot of the 1-based list; it and any index past the end fall back to a
  // ratio of 1.
  const float ratio = j >= 1 && static_cast<size_t>(j) < s.psyrcellratios.size()
                          ? s.psyrcellratios[static_cast<size_t>(j)]
                          : 1.0f;
  const SyringeDesign d = DesignSyringe(s.rule, s, M0, ratio, ratioCellConc, t.ITCcellvolume, S);
  t.ITCsyringconc = t.ITCsyingeconcIniRef = d.syringe;
  char name[96];
  std::snprintf(name, sizeof name, "simITC_xp%d_rep%d_scratio%d", i, r, j);
  SetTemplateFileName(t, name);
  // The constant and the concentration-proportional noise add in quadrature: 100 and 10 per µM at
  // M0 = 7.5 give sqrt(100² + 75²) = 125.
  t.ExperimentalNoise = std::sqrt(double(s.NoiseConstant) * s.NoiseConstant +
                                  double(M0 * s.NoiseCellConcPropFact) * (M0 * s.NoiseCellConcPropFact));
  return d;
}
