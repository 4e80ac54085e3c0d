// The MSSV and MCMC condition calculators. The spectra's Gram matrix is diagonalised by cyclic
// Jacobi rotations in single precision (numeric/eigen.h); the fluorophores' by
// CAllFluorophores::CalculateConditionNumber.
//
// The MSSV calculator refuses more than 3 components with a message (the spectra matrix has three
// rows and columns); with fewer than two active fluorophores the MCMC report gives the condition
// number alone (there are no eigenvalues, signals or Gram matrix to show), and no fluorophore set
// counts as none active; a pair of fluorophores whose Gram determinant is not above the rounding of
// its single-precision entries (2 FLT_EPSILON A_ii A_jj) gets "indistinguishable" for its minimal
// concentration, not inf or nan.
#include "multiwavelength/flo_calculators.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"
#include "multiwavelength/mwl_run.h"
#include "numeric/constants.h"
#include "numeric/eigen.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/printf_text.h"
#include "numeric/sort.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/metafile.h"
#include "platform/services.h"
#include "plot/adhoc_plot.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {

// Default answers of the prompts.
constexpr float kDefaultScans = 50;
constexpr float kDefaultIntervalSec = 600;
constexpr float kDefaultRpm = 50000;
constexpr float kDefaultMeniscusCm = 6.0f;
constexpr float kDefaultNoiseCounts = 5.0f;
constexpr float kFirstSValue = 2.8f;  // S
constexpr float kDefaultExperiment = 1;
constexpr float kDefaultComponents = 2;

constexpr const char* kMSSVCaption = "MSSV CALCULATOR";
constexpr const char* kConditionCaption = "MSSV Condition Calculator";
constexpr const char* kMCMCCaption = "MCMC Condition Calculator";

// Plot of the weighted fluorophore signals.
constexpr int kCalcPlotMarkSize = 2;
constexpr platform::Color kCurveColours[] = {0xff0000, 0x00ff00, 0xff00ff, 0xffff00};

// Relative rounding of a 2 x 2 Gram determinant from entries rounded to single precision.
constexpr double kGramRounding = 2 * FLT_EPSILON;

void Show(platform::Window* owner, const std::string& text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, owner);
}

// Whole part of a prompt's answer (the prompts give finite floats).
int WholePart(float v) { return v >= 2e9f ? 2000000000 : v <= -2e9f ? -2000000000 : int(v); }

// The boundary position at time t (cm).
double BoundaryAt(double meniscus, double k, double t) { return meniscus * std::exp(k * t); }

// Reads eig from index 1. Bars go between the values and the newline after the last, so n = 2
// gives " a | b" and a newline, and n = 0 gives an empty string.
std::string EigenvalueLine(const float* eig, int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += PrintfText(i < n ? " %.3e |" : " %.3e \n", double(eig[i]));
  return s;
}

// The distinguishability lines shared by both reports ("chromophores" or "fluorophores").
std::string ConditionLines(const char* what, int n, double kappa, double N, const float* eig) {
  std::string s;
  // A kappa of 0 is the callers' mark for signals that cannot be separated, so it selects the
  // other wording rather than printing a number.
  if (kappa > 0) {
    s += PrintfText("%d %s distinguishable with condition number = %.3e\n", n, what, kappa);
    // For kappa = 10 and N = 2500 this is 0.01 * 10 / 50 = 0.002, shown as 0.20 %. With no
    // effective points the result is -1 and the sentence is dropped.
    const double e = PropagatedRelativeError(kappa, N);
    if (e > 0)
      s += PrintfText(" with %d effective data points, a 1%% relative error of data acquisition will "
                      "propagate to a relative error in component concentrations of:  %.2f %%\n",
                      int(N), 100 * e);
    s += "eigenvalues:";
  } else {
    s += PrintfText("%d %s indistinguishable!!!\n eigenvalues:", n, what);
  }
  return s + EigenvalueLine(eig, n);
}

// Time points 1..count every interval seconds.
std::vector<float> EvenTimes(int count, float interval) {
  // Element 0 is padding, so that the index is the scan number. The first scan falls one interval
  // after the start, not at zero: 50 scans of 600 s run from 600 to 30000 s.
  std::vector<float> t(size_t(count) + 1, 0.0f);
  for (int i = 1; i <= count; ++i) t[size_t(i)] = float(i) * interval;
  return t;
}

// Asks "# of scans:" and "time between scans (sec):" (a cancelled one keeps its default); false
// when the count is below 1 or the interval not positive.
bool AskScanTimes(platform::Window* owner, const char* caption, std::vector<float>* times) {
  float scans = kDefaultScans, interval = kDefaultIntervalSec;
  GetCount(owner, &scans, kDefaultScans, true, "# of scans:", caption);
  // Tested before truncation, so 0.5 is refused while 2.7 later becomes 2 scans.
  if (scans < 1) return false;
  GetFloat(owner, &interval, kDefaultIntervalSec, true, "time between scans (sec):", caption);
  if (interval <= 0) return false;
  *times = EvenTimes(WholePart(scans), interval);
  return true;
}

// The next s-value (S); false on cancel or an answer of 0 or below.
bool AskSValue(platform::Window* owner, const char* caption, float* s) {
  // The last accepted value is offered as the default. Working on a copy keeps a cancel or a 0
  // from overwriting it.
  float v = *s;
  if (!GetFloat(owner, &v, *s, true, "s-value (0 to quit):", caption) || v <= 0) return false;
  *s = v;
  return true;
}

}  // namespace

// One svedberg is 1e-13 s. 50000 rpm is about 5236 rad/s, so 2.8 S gives k of about 7.68e-6 per
// second.
double CalcSedimentationRate(double rpm, double sSvedberg) {
  const double omega = rpm * kRpmToRadPerSec;
  return omega * omega * sSvedberg * 1e-13;
}

double EffectiveDataPoints(const float* times, int n, double meniscus, double k, const double* a) {
  double N = 0;
  for (int i = 1; i <= n; ++i) {
    const double rb = BoundaryAt(meniscus, k, times[i]);
    // A boundary at or past the bottom leaves no plateau, and its term would be negative and
    // reduce N. The negated test also skips a nan. With a 6 cm meniscus, 50000 rpm and 2.8 S the
    // bottom is reached after about 22840 s, so of 50 scans 600 s apart the first 38 count.
    if (!(rb < kCalcBottomCm)) continue;
    // With the same settings the first scan has its boundary at 6.028 cm: 1.122 / 0.002 is about
    // 561 points, which the dilution factor 0.991 reduces to about 556.
    N += (kCalcBottomCm - rb) * std::exp(-2 * k * times[i]) * (a ? a[i] : 1.0) / kCalcSpacingCm;
  }
  return N;
}

double PropagatedRelativeError(double kappa, double N) {
  return N > 0 ? kCalcRelativeError * kappa / std::sqrt(N) : -1;
}

// The result is 1 for orthogonal rows and 0 for proportional ones, whatever the scale of each row.
// Rows (1, 0) and (1, 1) give 1 / (1 * 1.414) = 0.707. Any n other than 2 that is above 1 takes
// the three-row branch, so callers must keep n within NMAXWL.
double ChromophoreDNorm(const float (&e)[NMAXWL + 1][NMAXWL + 1], int n) {
  if (n <= 1) return 1;
  if (n == 2) {
    const float d = std::fabs(e[1][1] * e[2][2] - e[2][1] * e[1][2]);
    const float r1 = std::sqrt(e[1][1] * e[1][1] + e[1][2] * e[1][2]);
    const float r2 = std::sqrt(e[2][1] * e[2][1] + e[2][2] * e[2][2]);
    return r1 == 0 || r2 == 0 ? 0.0 : double(d / (r1 * r2));
  }
  // e is const and two-dimensional, while det3 is handed an array of mutable row pointers; the
  // rows are therefore copied, with index 0 kept as padding.
  float row1[NMAXWL + 1], row2[NMAXWL + 1], row3[NMAXWL + 1];
  for (int w = 0; w <= NMAXWL; ++w) row1[w] = e[1][w], row2[w] = e[2][w], row3[w] = e[3][w];
  float* rows[] = {nullptr, row1, row2, row3};
  const float d = std::fabs(det3(rows));
  float r[4] = {};
  for (int c = 1; c <= 3; ++c)
    r[c] = std::sqrt(e[c][1] * e[c][1] + e[c][2] * e[c][2] + e[c][3] * e[c][3]);
  // A row of zeros would otherwise lead to 0 / 0.
  if (r[1] == 0 || r[2] == 0 || r[3] == 0) return 0;
  return double(d / (r[1] * r[2] * r[3]));
}

std::string MSSVConditionReport(int m, const float (&e)[NMAXWL + 1][NMAXWL + 1], const float* eig,
                                double kappa, double N, double dnorm) {
  std::string s;
  if (m == 2)
    s = PrintfText("C1w1 = %f, C1w2 = %f\nC2w1 = %f, C2w2 = %f\n\n", double(e[1][1]),
                   double(e[1][2]), double(e[2][1]), double(e[2][2]));
  else if (m == 3)
    s = PrintfText("C1w1 = %f, C1w2 = %f, C1w3 = %f\nC2w1 = %f, C2w2 = %f, C2w3 = %f\n"
                   "C3w1 = %f, C3w2 = %f, C3w3 = %f\n\n",
                   double(e[1][1]), double(e[1][2]), double(e[1][3]), double(e[2][1]),
                   double(e[2][2]), double(e[2][3]), double(e[3][1]), double(e[3][2]),
                   double(e[3][3]));
  s += ConditionLines("chromophores", m, kappa, N, eig);
  return s + PrintfText("\nDnorm = %f", dnorm);
}

std::string MCMCConditionReport(int n, double kappa, const float* eig, float** A, double N,
                                float noise) {
  if (n < 2)
    return kappa > 0
               ? PrintfText("%d fluorophores distinguishable with condition number = %.3e\n", n, kappa)
               : PrintfText("%d fluorophores indistinguishable!!!\n", n);
  std::string s = ConditionLines("fluorophores", n, kappa, N, eig);
  // The concentrations below scale with sqrt(N), so without effective points they would come out
  // as 0 or nan.
  if (!(N > 0)) return s;
  for (int i = 1; i <= n; ++i) {
    s += PrintfText("minimal concentration of component %d to be distinguishable\n", i);
    for (int j = 1; j <= n; ++j) {
      if (j == i) continue;
      // The pair's Gram determinant from the single-precision entries; within their rounding
      // of 0 the two signals cannot be told apart and c_min has no value.
      const double diagonal = double(A[i][i]) * A[j][j];
      // Both products are formed in double, which holds the product of two floats exactly; the
      // rounding left to allow for is that of the entries themselves.
      const double det = diagonal - double(A[i][j]) * A[i][j];
      // With both diagonals 1 the limit is about 2.4e-7. An off-diagonal 0.9 gives det = 0.19 and
      // passes; the largest float below 1 gives about 1.2e-7 and does not. Written as a negation
      // so that a nan or a zero diagonal also lands here, before the division.
      if (!(det > kGramRounding * diagonal)) {
        s += PrintfText("\t\tfrom component %d:  indistinguishable\n", j);
        continue;
      }
      // For noise = 5, N = 400, A_jj = 1 and det = 0.19 this gives 5 * sqrt(400 / 0.19), about
      // 229. A det near 0 drives the value up.
      s += PrintfText("\t\tfrom component %d:  %.3e\n", j, noise * std::sqrt(N * A[j][j] / det));
    }
  }
  return s;
}

// ---- MSSV ----

namespace {

// Asks the m x m spectra into MultiWLChromoExt (row by row); false when a prompt is cancelled.
bool AskSpectra(platform::Window* owner, int m, bool existed) {
  float previous = float(m);
  for (int c = 1; c <= m; ++c)
    for (int w = 1; w <= m; ++w) {
      // Once spectra exist, the stored values are the defaults. Before that, the first row offers
      // the answer just given (the very first prompt offers m), and later rows offer the first
      // row's value at the same wavelength.
      float def = existed ? MultiWLChromoExt[c][w] : c == 1 ? previous : MultiWLChromoExt[1][w];
      float v = def;
      const std::string prompt = PrintfText("component %d, extinction %d:", c, w);
      // Values are stored as they are answered, so a cancel partway leaves the earlier ones in
      // MultiWLChromoExt.
      if (!GetFloat(owner, &v, def, true, prompt.c_str(), kMSSVCaption)) return false;
      MultiWLChromoExt[c][w] = v;
      previous = v;
    }
  return true;
}

}  // namespace

void RunDNormCalculator(platform::Window* owner) {
  for (;;) {
    // Must be read before the flag is set on the next line, or the first pass would take the
    // array's contents for earlier answers.
    const bool existed = bMultiWLChromoExtMade || bMultiWLFirstUseDone;
    bMultiWLChromoExtMade = true;
    float answer = kDefaultComponents;
    if (!GetCount(owner, &answer, kDefaultComponents, true, "number of components", kMSSVCaption))
      return;
    const int m = WholePart(answer);
    if (m > NMAXWL) {
      Show(owner, "number of components must be 1, 2 or 3", kMSSVCaption);
    } else if (m >= 1) {
      if (m == 1) {
        dMultiWLDNorm = 1.0;
        Show(owner, "Dnorm = 1", kMSSVCaption);
      } else {
        if (!AskSpectra(owner, m, existed)) return;
        dMultiWLDNorm = ChromophoreDNorm(MultiWLChromoExt, m);
      }
      // For m = 1 this returns at once, as a single chromophore has nothing to be told apart from.
      // It reads the spectra from MultiWLChromoExt, so they must be filled in by now.
      RunMWLConditionCalculator(owner, m, float(dMultiWLDNorm));
    }
    if (platform::MessageBox("check another set of chromophores?", kMSSVCaption,
                             platform::Buttons::YesNo, platform::Icon::Question,
                             owner) != platform::Answer::Yes)
      return;
  }
}

void RunMWLConditionCalculator(platform::Window* owner, int m, float dnorm) {
  if (m <= 1 || m > NMAXWL) return;
  std::vector<float> times;
  if (!AskScanTimes(owner, kConditionCaption, &times)) return;
  const int nt = int(times.size()) - 1;
  float rpm = kDefaultRpm, meniscus = kDefaultMeniscusCm;
  // Both prompts are shown before either result is checked, so cancelling the first still brings
  // up the second.
  const bool rpmOk = GetFloat(owner, &rpm, kDefaultRpm, true, "rotor speed (rpm):", kConditionCaption);
  const bool menOk =
      GetFloat(owner, &meniscus, kDefaultMeniscusCm, true, "meniscus (cm):", kConditionCaption);
  if (!rpmOk || !menOk) return;
  float s = kFirstSValue;
  // Allocated only after the last early return, and reused for each s-value; the matching frees
  // follow the loop.
  float** A = matrix(1, m, 1, m);
  float** V = matrix(1, m, 1, m);
  float* eig = vector(1, m);
  while (AskSValue(owner, kConditionCaption, &s)) {
    for (int c = 1; c <= m; ++c)
      for (int d = 1; d <= m; ++d) {
        // Element (c, d) is the product of two spectra summed over the wavelengths. It does not
        // depend on s, but is refilled on each pass so that jacobi, which is handed A itself,
        // starts from the true products.
        float sum = 0;
        for (int w = 1; w <= m; ++w) sum += MultiWLChromoExt[c][w] * MultiWLChromoExt[d][w];
        A[c][d] = sum;
      }
    int rotations = 0;
    jacobi(A, m, eig, V, &rotations);
    eigsrt(eig, V, m);
    // This relies on eigsrt having put the largest eigenvalue first. Spectra (1, 0) and (1, 1)
    // have eigenvalues 2.618 and 0.382, so kappa is 6.85. Proportional spectra have a smallest
    // eigenvalue of 0, which rounding can make negative; kappa is then 0, meaning
    // indistinguishable.
    const double kappa = eig[m] > 0 ? double(eig[1] / eig[m]) : 0.0;
    const double N = EffectiveDataPoints(times.data(), nt, meniscus, CalcSedimentationRate(rpm, s),
                                         nullptr);
    Show(owner, MSSVConditionReport(m, MultiWLChromoExt, eig, kappa, N, dnorm), kConditionCaption);
  }
  free_vector(eig, 1, m);
  free_matrix(V, 1, m, 1, m);
  free_matrix(A, 1, m, 1, m);
}

// ---- MCMC ----

namespace {

bool IsVelocity(const CExperiment* x) { return x && x->ExperimentType == SEDVELOCITY; }

// The experiment whose scan times serve, or null.
CExperiment* ChooseExperiment(platform::Window* owner) {
  if (!ppAllExperiments) return nullptr;
  const int loaded = GetNExpAllocated();
  // A single loaded experiment is used without asking, but only if it is a velocity run. Null
  // makes the caller offer simulated times instead.
  if (loaded == 1) {
    for (int i = 1; i <= iMaxExp; ++i)
      if (ppAllExperiments[i]) return IsVelocity(ppAllExperiments[i]) ? ppAllExperiments[i] : nullptr;
    return nullptr;
  }
  if (loaded < 1) return nullptr;
  CExperiment* only = nullptr;
  int velocity = 0;
  for (int i = 1; i <= iMaxExp; ++i)
    if (IsVelocity(ppAllExperiments[i])) ++velocity, only = ppAllExperiments[i];
  if (velocity == 1) return only;
  if (velocity == 0) return nullptr;
  // Reached only with two or more velocity runs. The prompt's result is ignored, and a slot that
  // is out of range, empty or of another type yields null.
  float answer = kDefaultExperiment;
  GetCount(owner, &answer, kDefaultExperiment, true, "calculate for experiment #:", kMCMCCaption);
  const int slot = WholePart(answer);
  return slot >= 1 && slot <= iMaxExp && IsVelocity(ppAllExperiments[slot]) ? ppAllExperiments[slot]
                                                                             : nullptr;
}

// The scan times of an experiment in time order.
std::vector<float> ScanTimes(const CExperiment& x) {
  std::vector<float> t(1, 0.0f);
  for (int i = 1; i <= x.NFILES; ++i) {
    // Without a time order the scans are taken in file order.
    const int scan = x.CTIMEORDER ? x.CTIMEORDER[i] : i;
    // Missing parameters give time 0 rather than a shorter list, so the count still equals NFILES.
    t.push_back(x.pAllParams ? float(x.pAllParams[scan].RealTime) : 0.0f);
  }
  return t;
}

// The plot of sqrt(w_i) T[f][i] over the times, drawn at once into the window.
void PlotWeightedSignals(platform::AppWindow* window, std::unique_ptr<CAdHocPlot>& plot, int n,
                         const std::vector<float>& times, const std::vector<float>& w, float** T) {
  const int nt = int(times.size()) - 1;
  // The globals are cleared first because the assignment to plot destroys the previous one; they
  // must not point at it meanwhile.
  pCAdHocPlot = nullptr;
  pAdHocPlot = nullptr;
  plot = std::make_unique<CAdHocPlot>();
  pCAdHocPlot = plot.get();
  pAdHocPlot = plot->pCPlot;
  CWINPlot& p = *plot->pCPlot;
  p.SetSymbolSize(kCalcPlotMarkSize);
  for (int f = 1; f <= n; ++f) {
    float* x = vector(1, nt);
    float* y = vector(1, nt);
    for (int i = 1; i <= nt; ++i) {
      x[i] = times[size_t(i)];
      // Taking the root splits the weight between two signals: the product of two plotted curves
      // carries w_i once.
      y[i] = std::sqrt(w[size_t(i)]) * T[f][i];
    }
    const int curve = plot->AddNRCPlot(nt, x, y);
    // The arrays are freed here only when the curve is refused; otherwise they are left to the
    // plot, which is why each curve gets its own pair.
    if (curve < 0) {
      free_vector(x, 1, nt);
      free_vector(y, 1, nt);
      continue;
    }
    p.SetSymbol(curve, CIRCLE);
    // The fourth colour serves every curve from index 3 on.
    p.SetCurveColor(curve, kCurveColours[curve < 3 ? curve : 3]);
  }
  p.SetFrame(100, 100, 900, 900);
  p.SetXLabel("time");
  p.SetYLabel("weighted signal contribution T*sqrt(w)");
  if (!p.MakeMetaFile() || !window) return;
  if (std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*window))
    if (const platform::Metafile* mf = p.GetHMetaFile())
      platform::PlayMetafileMapped(*dc, *mf, window->ClientSize());
}

}  // namespace

void RunMCMCConditionCalculator(platform::AppWindow* window) {
  std::vector<float> times;
  if (CExperiment* x = ChooseExperiment(window)) {
    times = ScanTimes(*x);
  } else {
    if (platform::MessageBox("sorry, no SV data available for time-points ... simulate?",
                             kMCMCCaption, platform::Buttons::YesNo, platform::Icon::Question,
                             window) != platform::Answer::Yes)
      return;
    if (!AskScanTimes(window, kMCMCCaption, &times)) return;
  }
  const int nt = int(times.size()) - 1;
  const int n = pFLUOROPHORES ? pFLUOROPHORES->GetNFLOs() : 0;
  float rpm = kDefaultRpm, meniscus = kDefaultMeniscusCm, noise = kDefaultNoiseCounts;
  const bool rpmOk = GetFloat(window, &rpm, kDefaultRpm, true, "rotor speed (rpm):", kMCMCCaption);
  const bool menOk = GetFloat(window, &meniscus, kDefaultMeniscusCm, true, "meniscus (cm):", kMCMCCaption);
  const bool noiseOk = GetFloat(window, &noise, kDefaultNoiseCounts, true,
                                "data acquisition noise (counts):", kMCMCCaption);
  // nt is 0 when the chosen experiment has no files, since the list then holds only its padding
  // element.
  if (!rpmOk || !menOk || !noiseOk || nt < 1) return;

  // At least one row, so the allocations have a valid range even without active fluorophores.
  const int rows = n > 0 ? n : 1;
  float* eig = vector(1, rows);
  float** T = matrix(1, rows, 1, nt);
  float** A = matrix(1, rows, 1, rows);
  std::vector<float> w(size_t(nt) + 1, 0.0f);
  // Starts at 1 and is rewritten only for two or more fluorophores, so with fewer N counts points
  // without signal weighting.
  std::vector<double> a(size_t(nt) + 1, 1.0);
  std::unique_ptr<CAdHocPlot> plot;
  float s = kFirstSValue;
  while (AskSValue(window, kMCMCCaption, &s)) {
    const double k = CalcSedimentationRate(rpm, s);
    for (int i = 1; i <= nt; ++i) {
      const double rb = BoundaryAt(meniscus, k, times[size_t(i)]);
      // The exponent is twice that of the plateau dilution, because a product of two signals
      // carries the factor exp(-2 k t) twice. Scans whose boundary has reached the bottom get
      // weight 0, which also keeps the plot's square root real.
      w[size_t(i)] = rb < kCalcBottomCm
                         ? float((kCalcBottomCm - rb) * std::exp(-4 * k * times[size_t(i)]) / kCalcSpacingCm)
                         : 0.0f;
    }
    const double kappa =
        pFLUOROPHORES ? pFLUOROPHORES->CalculateConditionNumber(nt, times.data(), w.data(), eig, T, A) : 0;
    if (n >= 2) {
      for (int i = 1; i <= nt; ++i) {
        double sum = 0;
        // Averages the signals relative to their first scan: ratios 0.5 and 1.0 give a weight of
        // 0.75. A signal that starts at 0 adds 0 instead of dividing by it. T is an output of
        // CalculateConditionNumber, so this must come after that call.
        for (int f = 1; f <= n; ++f) sum += T[f][1] != 0 ? double(T[f][i]) / T[f][1] : 0.0;
        a[size_t(i)] = sum / n;
      }
    }
    const double N = EffectiveDataPoints(times.data(), nt, meniscus, k, a.data());
    // Drawn before the modal report opens.
    if (n >= 2) PlotWeightedSignals(window, plot, n, times, w, T);
    Show(window, MCMCConditionReport(n, kappa, eig, A, N, noise), kMCMCCaption);
  }
  // Cleared before plot.reset() destroys the object they point to.
  pCAdHocPlot = nullptr;
  pAdHocPlot = nullptr;
  bAdHocPlotShown = false;
  plot.reset();
  free_matrix(A, 1, rows, 1, rows);
  free_matrix(T, 1, rows, 1, nt);
  free_vector(eig, 1, rows);
}
