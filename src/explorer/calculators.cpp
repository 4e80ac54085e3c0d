// The mass-action calculator and the species population calculators, driven by the model table
// (explorer/species_models.h). The texts grow as needed (no fixed 1000-character buffers); a
// concentration range bound of 0 or below is refused with a message (it has no logarithm), and so
// is a negative total of the mass-action calculator (it is not solved as 0), and binding constants
// that even in units of the largest total lie beyond the doubles' range (from log K 309 on the
// three-component models would bind nothing, without a message); the piggy-back result is one owned
// block, released whole before each call.
#include "explorer/calculators.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "explorer/psp_plot.h"
#include "explorer/species_models.h"
#include "explorer/state.h"
#include "massaction/context.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/services.h"

namespace {

constexpr double kMicro = 1e-6;         // uM → M
constexpr int kMenuPoints = 100;        // points of a menu-mode series
constexpr int kNameLength = 100;        // length of a species-name buffer
constexpr float kRangeMin = 1e-9f;      // default range (M)
constexpr float kRangeMax = 1e-3f;
constexpr const char* kTrajectoryCaption = "input isotherm data";
constexpr const char* kBadRange = "the concentration range needs bounds above 0";
constexpr const char* kNegativeTotal = "a concentration cannot be negative: %s = %f";
// A binding constant times the largest total must be a double: beyond, nothing can be solved.
const double kLog10MaxDouble = std::log10(DBL_MAX);
constexpr const char* kConstantsBeyondRange =
    "the binding constants are too large to be solved: with these totals a log K (log10 of the "
    "constant in 1/M) must not exceed %.1f";

// Plain mass action on the caller's context while it lives; cleared on every exit.
class PlainMassAction {
 public:
  explicit PlainMassAction(MassActionContext& ctx) : ctx_(ctx) {
    ctx_.bMCForIsotherm = true;
    ctx_.bMCABBExtControl = false;
    ctx_.bMCTernABCExtControl = false;
  }
  ~PlainMassAction() { ctx_.bMCForIsotherm = false; }
  PlainMassAction(const PlainMassAction&) = delete;
  PlainMassAction& operator=(const PlainMassAction&) = delete;

 private:
  MassActionContext& ctx_;
};

bool Ask(platform::AppWindow* w, float& value, float def, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &value, def, true, prompt, "");
}
void Tell(platform::AppWindow* w, const char* text) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None,
                       AsPlatformWindow(w));
}
bool YesTo(platform::AppWindow* w, const char* question) {
  return platform::MessageBox(question, kTrajectoryCaption, platform::Buttons::YesNo,
                              platform::Icon::None, AsPlatformWindow(w)) == platform::Answer::Yes;
}

// ---- Populations ----

// The names and fractions of a series: rows 1..nspec of nvals points.
struct PopulationSeries {
  std::vector<std::string> names;  // 1-based
  int nspec = 0;
};

// Solves the model at every point and hands each row's fraction to store(row, point, value).
template <class Store>
PopulationSeries ComputeSeries(const SpeciesModel& m, MassActionContext& ctx, int nvals,
                               const std::vector<float>& ta, const std::vector<float>& tb,
                               const std::vector<float>& tc, Store store) {
  if (m.fixParameters) m.fixParameters();
  const std::vector<ModelSpecies> species = m.species();
  const std::vector<PopulationRow> rows = PopulationRows(m, species);
  std::vector<double> conc, fractions;
  for (int i = 1; i <= nvals; ++i) {
    const double tot[3] = {ta[i], tb[i], tc[i]};
    m.solve(ctx, tot, conc);
    PopulationFractions(rows, species, tot, conc, fractions);
    for (size_t r = 0; r < rows.size(); ++r)
      store(static_cast<int>(r) + 1, i, static_cast<float>(fractions[r]));
  }
  PopulationSeries out;
  out.nspec = static_cast<int>(rows.size());
  out.names.assign(rows.size() + 1, "");
  for (size_t r = 0; r < rows.size(); ++r) out.names[r + 1] = rows[r].label.substr(0, kNameLength - 1);
  return out;
}

bool PiggyBackMode() {
  return bPiggyBackForNamesAndPercentOnly && iExternalRelPopInputnmax >= 1 &&
         pExternalRelPopInputpAiconc && pExternalRelPopInputpBiconc;
}

// Releases the piggy-back result: no species, no matrix, no names.
void ClearPiggyBackResult() {
  ExplorerState& s = TheExplorerState();
  s.hMemExtRelPopSpecs.clear();
  s.hMemExtRelPopSpecs.shrink_to_fit();
  s.ExternRelPopRowIndex.clear();
  s.ppExternRelPopspeciespercentconcmat = nullptr;
  s.ExternRelPopspeciesnamemat.clear();
  s.iExternRelPopnamemaxlength = kNameLength;
  s.iExternRelPopnspec = 0;
  s.iExternRelPopnvals = 0;
}

// Computes the series of the piggy-back inputs into the piggy-back result.
void PiggyBackSeries(const SpeciesModel& m, MassActionContext& ctx) {
  const int nvals = iExternalRelPopInputnmax;
  std::vector<float> ta(nvals + 1, 0.0f), tb(nvals + 1, 0.0f), tc(nvals + 1, 0.0f);
  for (int i = 1; i <= nvals; ++i) {
    ta[i] = pExternalRelPopInputpAiconc[i];
    tb[i] = pExternalRelPopInputpBiconc[i];
    tc[i] = pExternalRelPopInputpCiconc ? pExternalRelPopInputpCiconc[i] : 0.0f;
  }
  if (m.fixParameters) m.fixParameters();
  const size_t nspec = PopulationRows(m, m.species()).size();
  ExplorerState& s = TheExplorerState();
  const size_t stride = static_cast<size_t>(nvals) + 1;
  s.hMemExtRelPopSpecs.assign((nspec + 1) * stride, 0.0f);
  s.ExternRelPopRowIndex.assign(nspec + 1, nullptr);
  for (size_t r = 1; r <= nspec; ++r)
    s.ExternRelPopRowIndex[r] = s.hMemExtRelPopSpecs.data() + (r - 1) * stride;
  float** rows = s.ExternRelPopRowIndex.data();
  const PopulationSeries series =
      ComputeSeries(m, ctx, nvals, ta, tb, tc, [&](int r, int i, float v) { rows[r][i] = v; });
  s.ppExternRelPopspeciespercentconcmat = rows;
  s.ExternRelPopspeciesnamemat = series.names;
  s.iExternRelPopnspec = series.nspec;
  s.iExternRelPopnvals = nvals;
}

// Logarithmic grid of n points from cmin to cmax (single-precision bounds, M).
void LogGrid(std::vector<float>& c, int n, float cmin, float cmax) {
  const double l0 = std::log10(static_cast<double>(cmin));
  const double l1 = std::log10(static_cast<double>(cmax));
  for (int i = 1; i <= n; ++i)
    c[i] = static_cast<float>(std::pow(10.0, l0 + (l1 - l0) * (i - 1) / (n - 1)));
}

// Asks "<what> min [uM]" and "<what> max [uM]" into a grid; false on cancel or a refused bound.
bool AskRange(platform::AppWindow* w, const char* minPrompt, const char* maxPrompt,
              std::vector<float>& grid, int n) {
  float lo = 1.0f, hi = 1.0f;
  if (!Ask(w, lo, static_cast<float>(1e6 * kRangeMin), minPrompt)) return false;
  if (!Ask(w, hi, static_cast<float>(1e6 * kRangeMax), maxPrompt)) return false;
  if (!(lo > 0.0f) || !(hi > 0.0f)) {
    Tell(w, kBadRange);
    return false;
  }
  LogGrid(grid, n, static_cast<float>(kMicro * lo), static_cast<float>(kMicro * hi));
  return true;
}

// The trajectories of a two-component series: the question, the prompt of the constant (a total
// in uM, or the ratio B/A as typed), the range prompts of the varied total.
struct Trajectory {
  const char* question;
  const char* constantPrompt;
  const char* minPrompt;
  const char* maxPrompt;
  bool variesB;  // total B follows the grid (else total A)
  bool ratio;    // total B is the constant times total A
};
constexpr Trajectory kTrajectories[] = {
    {"titration of constant A?", "cA const [uM]", "cB min [uM]", "cB max [uM]", true, false},
    {"titration of constant B?", "cB const [uM]", "cA min [uM]", "cA max [uM]", false, false},
    {"constant ratio B/A?", "cB/cA ratio", "cA min [uM]", "cA max [uM]", false, true},
};

// The trajectory dialogue: fills the totals and the abscissa (the varied total); false when it
// ends without a series. A cancelled constant still shows the range prompts.
bool AskTrajectory(platform::AppWindow* w, int n, std::vector<float>& ta, std::vector<float>& tb,
                   std::vector<float>& absc) {
  for (const Trajectory& t : kTrajectories) {
    if (!YesTo(w, t.question)) continue;
    float value = 1.0f;
    const bool constant = Ask(w, value, 1.0f, t.constantPrompt);
    std::vector<float>& varied = t.variesB ? tb : ta;
    std::vector<float>& fixed = t.variesB ? ta : tb;
    if (!AskRange(w, t.minPrompt, t.maxPrompt, varied, n) || !constant) return false;
    for (int i = 1; i <= n; ++i)
      fixed[i] = t.ratio ? value * ta[i] : static_cast<float>(kMicro * value);
    absc = varied;
    return true;
  }
  Tell(w, "sorry, no other trajectory implemented");
  return false;
}

}  // namespace

std::string MassActionLawText(const SpeciesModel& m, const std::vector<ModelSpecies>& species,
                              const double* tot, const std::vector<double>& conc) {
  std::string text;
  if (m.ncomp == 1) {
    text = PrintfText("with c(A,tot) = %.6f uM:\n\n", 1e6 * tot[0]);
  } else if (m.ncomp == 2) {
    text = PrintfText("with c(A,tot) = %.6f uM, c(B,tot) = %.6f uM:\n\n", 1e6 * tot[0],
                      1e6 * tot[1]);
  } else {
    text = PrintfText("with c(A,tot) = %.6f uM, c(B,tot) = %.6f uM, c(C,tot) = %.6f uM:\n\n",
                      1e6 * tot[0], 1e6 * tot[1], 1e6 * tot[2]);
  }
  const bool isodesmic = m.group == ModelGroup::Isodesmic;
  for (size_t s = 0; s < species.size(); ++s) {
    if (s) text += '\n';
    text += species[s].label + PrintfText(isodesmic ? " = %e uM" : " = %f uM", 1e6 * conc[s]);
  }
  if (isodesmic) text += "\n...";
  if (m.totalsLine) {
    double sums[3] = {0, 0, 0};
    for (size_t s = 0; s < species.size(); ++s)
      for (int c = 0; c < 3; ++c) sums[c] += species[s].units[c] * conc[s];
    text += PrintfText("\n(total A = %.6f, total B = %.6f", 1e6 * sums[0], 1e6 * sums[1]);
    text += m.ncomp == 3 ? PrintfText(", total C = %.6f)", 1e6 * sums[2]) : ")";
  }
  return text;
}

void MassActionLawCommand(platform::AppWindow* w, MassActionContext& ctx) {
  PlainMassAction plain(ctx);
  if (SpeciesModelsOutOfScope()) return;
  const SpeciesModel* m = CurrentSpeciesModel();
  if (!m) return;
  static const char* const kPrompts[3] = {"c(A) [uM]", "c(B) [uM]", "c(C) [uM]"};
  double tot[3] = {0, 0, 0};
  for (int c = 0; c < m->ncomp; ++c) {
    float typed = 1.0f;
    if (!Ask(w, typed, 1.0f, kPrompts[c])) return;
    if (typed < 0.0f) {
      platform::MessageBox(PrintfText(kNegativeTotal, kPrompts[c], double(typed)), "Input Error",
                           platform::Buttons::Ok, platform::Icon::Error, AsPlatformWindow(w));
      return;
    }
    tot[c] = kMicro * typed;
  }
  if (m->fixParameters) m->fixParameters();
  const std::vector<ModelSpecies> species = m->species();
  std::vector<double> conc;
  ctx.ternConstantsBeyondRange = false;
  m->solve(ctx, tot, conc);
  if (ctx.ternConstantsBeyondRange) {
    const double largest = std::max({tot[0], tot[1], tot[2]});
    platform::MessageBox(PrintfText(kConstantsBeyondRange, kLog10MaxDouble - std::log10(largest)),
                         "Input Error", platform::Buttons::Ok, platform::Icon::Error,
                         AsPlatformWindow(w));
    return;
  }
  const std::string text = MassActionLawText(*m, species, tot, conc);
  ctx.bMCForIsotherm = false;
  Tell(w, text.c_str());
}

void SpeciesRelPopCommand(platform::AppWindow* w, MassActionContext& ctx) {
  const bool piggy = PiggyBackMode();
  if (piggy) ClearPiggyBackResult();
  PlainMassAction plain(ctx);
  if (SpeciesModelsOutOfScope()) return;
  const SpeciesModel* m = CurrentSpeciesModel();
  if (!m || m->ncomp == 3 || !m->inPopulations) {
    if (m && m->ncomp == 3) Tell(w, "not yet implemented");
    return;
  }
  if (piggy) {
    PiggyBackSeries(*m, ctx);
    return;
  }
  const int n = kMenuPoints;
  std::vector<float> absc(n + 1, 0.0f), ta(n + 1, 0.0f), tb(n + 1, 0.0f), tc(n + 1, 0.0f);
  if (m->ncomp == 1) {
    if (!AskRange(w, "c min [uM]", "c max [uM]", ta, n)) return;
    absc = ta;
  } else if (!AskTrajectory(w, n, ta, tb, absc)) {
    return;
  }
  std::vector<std::vector<float>> matrix;
  const PopulationSeries series = ComputeSeries(*m, ctx, n, ta, tb, tc, [&](int r, int i, float v) {
    if (matrix.size() <= static_cast<size_t>(r)) matrix.resize(r + 1, std::vector<float>(n + 1));
    matrix[r][i] = v;
  });
  ctx.bMCForIsotherm = false;
  if (series.nspec < 1) return;
  std::vector<const float*> rows(series.nspec + 1, nullptr);
  for (int r = 1; r <= series.nspec; ++r) rows[r] = matrix[r].data();
  MakePSPPlot(w, n, series.nspec, absc.data(), rows.data(), series.names);
  SavePSPPlot(w, n, series.nspec, absc.data(), rows.data(), ta.data(), tb.data(), tc.data(),
              series.names);
}

void SpeciesRelPop3Command(platform::AppWindow* w, MassActionContext& ctx) {
  if (!PiggyBackMode()) return;
  ClearPiggyBackResult();
  PlainMassAction plain(ctx);
  for (const SpeciesModel& m : SpeciesModelTable()) {
    if (m.ncomp == 3 && m.inPopulations && m.isSet()) {
      PiggyBackSeries(m, ctx);
      return;
    }
  }
  Tell(w, "not yet implemented");
}
