// Planner arithmetic of the concentration explorers. A single-sample series (n = 1, as a drag
// leaves it before the number of samples is asked) gives the start point, as its step would
// divide by n − 1 = 0.
#include "explorer/plane_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numeric/printf_text.h"

namespace {

constexpr float kThreeMMFraction = 0.25f;  // 3 mm centerpieces take a quarter of the volume
// Passed as the stock of A when no A is wanted. IsoMixABFromStock refuses a stock of 0 even for an
// absent component, so this value has to be positive, but it never enters a volume.
constexpr float kBOnlyStockA = 1000.0f;    // nominal stock of A of a B-only series (mg/ml)
const std::string kDashes(93, '-');

// Position of sample nb along a series of n (0 at the start, 1 at the end).
double Fraction(int n, int nb) { return n > 1 ? double(nb - 1) / double(n - 1) : 0.0; }

}  // namespace

// Each stock volume follows from mass balance, V × wanted / stock, and buffer fills the rest. For
// V = 100, a = 2 from a stock of 10 and b = 3 from a stock of 10 this gives 20 of A, 30 of B and
// 50 of buffer. The outputs are written on failure too, so a caller never keeps volumes from an
// earlier sample.
bool IsoMixABFromStock(float a, float b, float sa, float sb, float V, float* needAvol,
                       float* needBvol, float* needBuffvol) {
  float va = 0, vb = 0, vbuf = 0;
  bool ok = !(b > sb || a > sa || sa <= 0 || sb <= 0);
  if (ok) {
    va = a > 0 ? V * a / sa : 0;
    vb = b > 0 ? V * b / sb : 0;
    // Each component can fit its stock while the pair does not: a = 6 and b = 7 from stocks of 10
    // need 60 + 70 = 130 of a volume of 100.
    if (va + vb > V) {
      ok = false;
      va = vb = 0;
    } else {
      vbuf = V - va - vb;
    }
  }
  if (needAvol) *needAvol = va;
  if (needBvol) *needBvol = vb;
  if (needBuffvol) *needBuffvol = vbuf;
  return ok;
}

void LinearSample(const TrajectoryLine& l, int n, int nb, float* logA, float* logB) {
  const double f = Fraction(n, nb);
  if (logA) *logA = static_cast<float>(l.xStart + (double(l.xEnd) - l.xStart) * f);
  if (logB) *logB = static_cast<float>(l.yStart + (double(l.yEnd) - l.yStart) * f);
}

// Works with the ratio q = B/A: A is total / (1 + q) and B the remainder. A line from (−5, −6) to
// (−6, −5) has a total of 11 µM; with n = 3 the middle sample has q = 1 and 5.5 µM of each, and
// the first has q = 0.1, giving 10 and 1 µM.
void JobSample(const TrajectoryLine& l, int n, int nb, float* logA, float* logB,
               float* jobTotal) {
  const double a0 = std::pow(10.0, l.xStart), b0 = std::pow(10.0, l.yStart);
  const double a1 = std::pow(10.0, l.xEnd), b1 = std::pow(10.0, l.yEnd);
  // The mean of the two ends' totals. The series passes through the drawn ends only when both have
  // the same total; otherwise it keeps their ratios but not their concentrations.
  const double total = (a0 + b0 + a1 + b1) * 0.5;
  const double r0 = std::log10(b0 / a0), r1 = std::log10(b1 / a1);
  const double q = std::pow(10.0, r0 + (r1 - r0) * Fraction(n, nb));
  if (jobTotal) *jobTotal = static_cast<float>(total);
  if (logA) *logA = static_cast<float>(std::log10(total / (1 + q)));
  if (logB) *logB = static_cast<float>(std::log10(total * q / (1 + q)));
}

// The injected volume adds to the cell volume, so both components are diluted by V + v. With V =
// 200, 10 injections of 2, a syringe at 100 µM and a cell at 10 µM, each component ends at 2000 /
// 220 = 9.09 µM. At nb = 0 the injected component is exactly 0 and has no logarithm, which the
// caller must handle.
void TitrationSample(const TitrationSettings& t, int nb, double* cA, double* cB) {
  const double v = double(nb) * t.injectionVolume, V = t.cellVolume;
  const double injected = v * t.syringeConc / (V + v), cell = V * t.cellConc / (V + v);
  if (cA) *cA = t.direction == 1 ? injected : cell;
  if (cB) *cB = t.direction == 1 ? cell : injected;
}

// Compares spans in log units, that is, the factors by which A and B change, and ignores the sense
// of the drag.
int TitrationDirectionOfLine(const TrajectoryLine& l) {
  const float dA = std::fabs(l.xEnd - l.xStart), dB = std::fabs(l.yEnd - l.yStart);
  return dB <= dA ? 1 : 2;
}

// Changes the line in place, so the caller has to store it again. The fraction is a divisor and
// must not be 0.
void PlanTitration(TrajectoryLine& l, int direction, float fraction, const TitrationLimits& lim,
                   float* syringeConc, float* cellConc) {
  float syringe, cell;
  if (direction == 1) {
    l.yEnd = l.yStart;
    cell = static_cast<float>(std::pow(10.0, l.yStart));
    // A larger end of 10 µM with a fraction of 0.2 asks for a syringe at 50 µM.
    syringe = static_cast<float>(std::pow(10.0, std::max(l.xStart, l.xEnd)) / fraction);
  } else {
    l.xEnd = l.xStart;
    cell = static_cast<float>(std::pow(10.0, l.xStart));
    syringe = static_cast<float>(std::pow(10.0, std::max(l.yStart, l.yEnd)) / fraction);
  }
  if (lim.capped) {
    // Da times mol/l is g/l, which equals mg/ml, so the product compares directly with the stock.
    // At 50000 Da, 100 µM is 5 mg/ml; a stock of 2 mg/ml caps it at 40 µM. A molar mass of 0 or
    // below skips the cap and so avoids dividing by it. The line itself does not move when a cap
    // applies.
    const float mSyr = direction == 1 ? lim.massA : lim.massB;
    const float mCell = direction == 1 ? lim.massB : lim.massA;
    const float sSyr = direction == 1 ? lim.stockA : lim.stockB;
    const float sCell = direction == 1 ? lim.stockB : lim.stockA;
    if (mSyr > 0 && mSyr * syringe > sSyr) syringe = sSyr / mSyr;
    if (mCell > 0 && mCell * cell > sCell) cell = sCell / mCell;
  }
  *syringeConc = syringe;
  *cellConc = cell;
}

// The length of cA sets the number of rows; cB and readable must be at least as long, since they
// are indexed without a check.
std::vector<MixRow> MixSamples(const std::vector<double>& cA, const std::vector<double>& cB,
                               const std::vector<bool>& readable, float massA, float massB,
                               float stockA, float stockB, float sampleVolume, float threshold) {
  std::vector<MixRow> rows(cA.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    MixRow& r = rows[i];
    r.cA = cA[i];
    r.cB = cB[i];
    r.mA = static_cast<float>(massA * cA[i]);
    r.mB = static_cast<float>(massB * cB[i]);
    const float volume =
        (r.mA > threshold || r.mB > threshold) ? sampleVolume * kThreeMMFraction : sampleVolume;
    // An unreadable sample stops before the mixing call, so its volumes keep their initial 0.
    r.feasible = readable[i] &&
                 IsoMixABFromStock(r.mA, r.mB, stockA, stockB, volume, &r.vA, &r.vB, &r.vBuffer);
  }
  return rows;
}

std::vector<MixRow> MixBOnlySamples(const std::vector<double>& cB,
                                    const std::vector<bool>& readable, float massB, float stockB,
                                    float sampleVolume, float threshold) {
  std::vector<MixRow> rows(cB.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    MixRow& r = rows[i];
    r.cB = cB[i];
    r.mB = static_cast<float>(massB * cB[i]);
    const float volume = r.mB > threshold ? sampleVolume * kThreeMMFraction : sampleVolume;
    // With 0 wanted of A the volume of A comes out as 0, and cA and mA keep their initial 0 as
    // well.
    r.feasible = readable[i] &&
                 IsoMixABFromStock(0, r.mB, kBOnlyStockA, stockB, volume, &r.vA, &r.vB, &r.vBuffer);
  }
  return rows;
}

std::string TwoComponentPlanText(const std::vector<MixRow>& rows, float stockA, float stockB) {
  std::string t = PrintfText("proposed %d samples along trajectory:\n\n", int(rows.size()));
  t += PrintfText("based on available stock of A: %.3f mg/ml\n", stockA);
  t += PrintfText("and on available stock of B:   %.3f mg/ml\n\n\n", stockB);
  t += "A (uM)\t  A (mg/ml)\t  B(uM)\t  B (mg/ml)\t  A (ul)   B (ul)  buffer (ul)  total (ul)\n";
  t += kDashes + "\n";
  double sumA = 0, sumB = 0;
  // Concentrations are printed for each row, but only rows that can be made add to the stock
  // totals.
  for (const MixRow& r : rows) {
    t += PrintfText("%3.3f", 1e6 * r.cA) + "\t  " + PrintfText("%3.3f", r.mA) + "\t\t  " +
         PrintfText("%3.3f", 1e6 * r.cB) + "    " + PrintfText("%3.3f", r.mB) + "\t  ";
    if (r.feasible) {
      t += PrintfText("%3.1f\t   %3.1f\t    %3.1f        %3.1f\n", r.vA, r.vB, r.vBuffer,
                  double(r.vA) + r.vB + r.vBuffer);
      sumA += r.vA;
      sumB += r.vB;
    } else {
      t += " (not possible)\n";
    }
  }
  t += kDashes + "\n\n";
  // µl × 0.001 is ml, and times mg/ml is mg: 50 µl of a 10 mg/ml stock is 0.5 mg.
  t += PrintfText("requires total stock volume of A: %4.1f ul  (%2.3f mg)\n", sumA,
              sumA * 0.001 * stockA);
  t += PrintfText("     and total stock volume of B: %4.1f ul  (%2.3f mg)\n", sumB,
              sumB * 0.001 * stockB);
  return t;
}

std::string BOnlyPlanText(const std::vector<MixRow>& rows, float stockB) {
  std::string t = PrintfText("proposed %d samples along trajectory:\n\n", int(rows.size()));
  t += PrintfText("based on available stock of B:   %.3f mg/ml\n\n\n", stockB);
  t += "B(uM)\t  B (mg/ml)\t  B (ul)  buffer (ul)  total (ul)\n";
  t += kDashes + "\n";
  double sumB = 0;
  for (const MixRow& r : rows) {
    t += PrintfText("%3.3f", 1e6 * r.cB) + "\t  " + PrintfText("%3.3f", r.mB) + "\t  ";
    if (r.feasible) {
      // The total leaves out the volume of A, which MixBOnlySamples makes 0.
      t += PrintfText("%3.1f\t    %3.1f        %3.1f\n", r.vB, r.vBuffer, double(r.vB) + r.vBuffer);
      sumB += r.vB;
    } else {
      t += " (not possible)\n";
    }
  }
  t += kDashes + "\n\n";
  t += PrintfText("requires total stock volume of B: %4.1f ul  (%2.3f mg)\n", sumB,
              sumB * 0.001 * stockB);
  return t;
}
