// Arithmetic of the concentration-volume explorer:
// - In the [B]/[A] mode a zero first slice holds B = 0 (the log total kLogZero) and C from the
//   y axis; the third total is B there, so no "log 0" of B is taken as 1 M.
// - A single-sample series gives the start point, as its step would divide by n − 1 = 0.
// - The crop rule takes a log total of kLogZero as a concentration of 0, not 10^999999.
#include "explorer/volume_coordinates.h"

#include <cmath>

#include "numeric/printf_text.h"

namespace volume_math {

namespace {

// Computes the totals, slice positions, derivatives, injection series and mixing volumes of a
// concentration volume from its arguments alone. A point is given by log10 values x and y and a
// slice whose log10 value is a concentration or a ratio, depending on the mode; TotalsOfPoint
// turns these into molar totals and CubePoint into log totals. Slices and grid arrays count from
// 1, mixing rows from 0. Logs return to concentrations through Linear in both CroppedOut and
// TitrationDerivative3d. CroppedOut and MixSamples3 share IsoMixABCFromStock3d as their test of
// whether a sample can be prepared.
double Linear(float logValue) {
  return logValue == kLogZero ? 0.0 : std::pow(10.0, double(logValue));
}

constexpr float kQuarterVolume = 0.25f;  // 3 mm centerpieces take a quarter of the volume

}  // namespace

// X and Y are molar, not logs. A ratio slice multiplies one of them: in the C/A mode a slice value
// of -1 with X = 2e-6 gives 0.1 * 2e-6 = 2e-7. A slice out of range, missing values or a zero
// first slice give 0.
double ThirdTotal(const Slices& s, double X, double Y, int slice) {
  if (slice < 1 || slice > s.n || !s.values) return 0;
  if (s.firstZero && slice == 1) return 0;
  const double q = std::pow(10.0, double(s.values[slice]));
  switch (s.mode) {
    case SliceMode::kCRatioA:
    case SliceMode::kBRatioA:
      return q * X;
    case SliceMode::kCRatioB:
      return q * Y;
    case SliceMode::kC:
      break;
  }
  return q;
}

// In the B/A mode y carries C and the slice yields B, so the last two outputs trade sources. Null
// outputs are skipped.
void TotalsOfPoint(const Slices& s, float x, float y, int slice, double* A, double* B,
                   double* C) {
  const double X = std::pow(10.0, double(x)), Y = std::pow(10.0, double(y));
  const double t = ThirdTotal(s, X, Y, slice);
  const bool bRatio = s.mode == SliceMode::kBRatioA;
  if (A) *A = X;
  if (B) *B = bRatio ? t : Y;
  if (C) *C = bRatio ? Y : t;
}

int SliceOfFraction(int n, float p) {
  int s = int(std::floor(float(n - 1) * p + 0.5f)) + 1;
  if (s > n) s = n;
  if (s < 1) s = 1;
  return s;
}

// The inverse of SliceOfFraction at exact slice positions: slice 4 of 11 gives 0.3. A single slice
// gives 0 instead of dividing by zero.
float FractionOfSlice(int n, int slice) { return n > 1 ? float(slice - 1) / float(n - 1) : 0.0f; }

// Evenly spaced values with both ends included: from -2 to 2 in 5 slices, slice 2 is -1.
float SliceValue(float lo, float hi, int n, int l) {
  return n > 1 ? lo + (hi - lo) * float(l - 1) / float(n - 1) : lo;
}

CubeTotals CubePoint(const Slices& s, float x, float y, int l) {
  CubeTotals t;
  t.logA = x;
  // The zero slice is decided before any addition, because kLogZero is a marker that must stay
  // exact for Linear to recognise it. Otherwise a ratio is added as a log: -1 at x = -6 gives -7.
  const bool zero = s.firstZero && l == 1;
  const float v = s.values && l >= 1 && l <= s.n ? s.values[l] : 0.0f;
  switch (s.mode) {
    case SliceMode::kC:
      t.logB = y;
      t.logC = zero ? kLogZero : v;
      break;
    case SliceMode::kCRatioA:
      t.logB = y;
      t.logC = zero ? kLogZero : v + x;
      break;
    case SliceMode::kCRatioB:
      t.logB = y;
      t.logC = zero ? kLogZero : v + y;
      break;
    case SliceMode::kBRatioA:
      t.logC = y;
      t.logB = zero ? kLogZero : v + x;
      break;
  }
  return t;
}

// Forward differences of the signal R per change of the injected concentration. An invalid type or
// size returns with out untouched.
void TitrationDerivative3d(int N, int NC, const float* pA, const float* pB, const float* pC,
                           const float* R, int type, float r, float* out) {
  if (type < 1 || type > 13 || N < 1 || NC < 1) return;
  const long N2 = long(N) * N;
  auto change = [](const float* c, long from, long to) {
    // A step that starts at zero concentration counts as no step, so the point takes its
    // neighbour's value below.
    return c[from] == kLogZero ? 0.0 : Linear(c[to]) - Linear(c[from]);
  };
  const double r2 = double(r) * r;
  for (int l = 1; l <= NC; ++l)
    for (int i = 1; i <= N; ++i)
      for (int j = 1; j <= N; ++j) {
        // A runs over i in strides of N, B over j in strides of 1, and slices in strides of N * N:
        // N = 10, i = 2, j = 3, l = 2 gives K = 113.
        const long K = long(i - 1) * N + j + long(l - 1) * N2;
        // At the upper edge the neighbour is the point itself, which makes the differences 0 and
        // avoids reading past the arrays.
        const long KA = i < N ? K + N : K, KB = j < N ? K + 1 : K, KC = l < NC ? K + N2 : K;
        const double dSA = double(R[KA]) - R[K], dSB = double(R[KB]) - R[K],
                     dSC = double(R[KC]) - R[K];
        const double dcA = change(pA, K, KA), dcB = change(pB, K, KB), dcC = change(pC, K, KC);
        double v = 0;
        bool none = false;
        switch (type) {
          // The types are grouped by what the syringe holds: A here, then B, then C, and below
          // them the mixtures AC, BC and AB.
          case 1: case 4: case 11:
            none = dcA == 0;
            v = none ? 0 : dSA / dcA;
            break;
          case 2: case 5: case 7:
            none = dcB == 0;
            v = none ? 0 : dSB / dcB;
            break;
          case 3: case 6: case 12:
            none = dcC == 0;
            v = none ? 0 : dSC / dcC;
            break;
          case 8:
            none = dcA == 0 && r * dcC == 0;
            // For a mixed syringe the result is the length of the signal change over the length of
            // the concentration change, the second component weighted by r. With r = 1, signal
            // steps 3 and 4 and concentration steps 0.6 and 0.8 give 5 / 1 = 5. It is never
            // negative.
            v = none ? 0 : std::sqrt((r2 * dSC * dSC + dSA * dSA) / (r2 * dcC * dcC + dcA * dcA));
            break;
          case 9: case 10:
            none = dcB == 0 && r * dcC == 0;
            v = none ? 0 : std::sqrt((r2 * dSC * dSC + dSB * dSB) / (r2 * dcC * dcC + dcB * dcB));
            break;
          default:  // 13
            none = dcA == 0 && r * dcB == 0;
            v = none ? 0 : std::sqrt((r2 * dSB * dSB + dSA * dSA) / (r2 * dcB * dcB + dcA * dcA));
            break;
        }
        // Without a concentration step the previous point's value is repeated, which avoids a
        // division by zero; the very first point gets 0.
        out[K] = none ? (K > 1 ? out[K - 1] : 0.0f) : float(v);
      }
  // A second pass gives the upper edges, which have no forward neighbour, the value of the point
  // before them. It needs the first pass complete, and its ascending order ensures that the copied
  // point is already final. The last slice becomes a copy of the one before it.
  for (int l = 1; l <= NC; ++l)
    for (int i = 1; i <= N; ++i)
      for (int j = 1; j <= N; ++j) {
        const long K = long(i - 1) * N + j + long(l - 1) * N2;
        if (i == N && N > 1) out[K] = out[K - N];
        if (j == N && N > 1) out[K] = out[K - 1];
        if (l == NC && NC > 1) out[K] = out[K - N2];
      }
}

// ---- Injection types ----

const InjectionType kInjectionTypes[13] = {
    {1, "A into B", 0, 1, 2, false, false},   {2, "B into A", 1, 0, 2, false, false},
    {3, "C into A", 2, 0, 1, false, false},   {4, "A into C", 0, 2, 1, false, false},
    {5, "B into C", 1, 2, 0, false, false},   {6, "C into B", 2, 1, 0, false, false},
    {7, "B into AC", 1, 0, 2, true, false},   {8, "AC into B", 0, 1, 2, false, true},
    {9, "BC into AC", 1, 0, 2, true, true},   {10, "BC into A", 1, 0, 2, false, true},
    {11, "A into BC", 0, 1, 2, true, false},  {12, "C into AB", 2, 0, 1, true, false},
    {13, "AB into C", 0, 2, 1, false, true},
};

// Type numbers start at 1 and the table at 0; null for any other number is what makes
// InjectionSample return false.
const InjectionType* InjectionTypeRow(int type) {
  return type >= 1 && type <= 13 ? &kInjectionTypes[type - 1] : nullptr;
}

const char* ComponentName(int c) { return c == 0 ? "A" : c == 1 ? "B" : "C"; }

bool InjectionSample(const Titration& t, int i, double* A, double* B, double* C) {
  const InjectionType* row = InjectionTypeRow(t.type);
  if (!row) return false;
  const double v = double(i) * t.injectionVolume, V = t.cellVolume;
  // After i injections the total volume is V + v, and both solutions are diluted into it. With V =
  // 1400 and v = 100, a syringe at 150 gives 10 and a cell at 15 gives 14.
  const double s = V + v > 0 ? v * t.syringeConc / (V + v) : 0.0;
  const double c = V + v > 0 ? V * t.cellConc / (V + v) : 0.0;
  double tot[3] = {0, 0, 0};
  tot[row->syringe] = s;
  tot[row->cell] = c;
  // The third component has no concentration of its own: it accompanies the cell or syringe
  // component at a fixed ratio. Type 9 has it on both sides, so the two parts add up.
  tot[row->third] = (row->cellMixed ? double(t.cellRatio) * c : 0.0) +
                    (row->syringeMixed ? double(t.syringeRatio) * s : 0.0);
  if (A) *A = tot[0];
  if (B) *B = tot[1];
  if (C) *C = tot[2];
  return true;
}

// Both samplers deliver log coordinates, which TotalsOfPoint converts for the given slice.
// jobTotal is passed on only in the job case and is otherwise left untouched.
void LineSample(const Slices& s, const TrajectoryLine& line, int slice, bool job, int n, int i,
                double* A, double* B, double* C, float* jobTotal) {
  float lx = 0, ly = 0;
  if (job)
    JobSample(line, n, i, &lx, &ly, jobTotal);
  else
    LinearSample(line, n, i, &lx, &ly);
  TotalsOfPoint(s, lx, ly, slice, A, B, C);
}

// ---- Mixing and cropping ----

bool IsoMixABCFromStock3d(float a, float b, float c, float sa, float sb, float sc, float V,
                          float* vA, float* vB, float* vC, float* vBuffer) {
  float va = 0, vb = 0, vc = 0, vbuf = 0;
  // Mixing can only dilute, so no target may exceed its stock, and all three stocks must be
  // positive even if a component is not wanted.
  bool ok = !(a > sa || b > sb || c > sc || sa <= 0 || sb <= 0 || sc <= 0);
  if (ok) {
    // A component that is absent reduces the task to mixing the other two.
    if (a <= 0)
      ok = IsoMixABFromStock(b, c, sb, sc, V, &vb, &vc, &vbuf);
    else if (b <= 0)
      ok = IsoMixABFromStock(a, c, sa, sc, V, &va, &vc, &vbuf);
    else if (c <= 0)
      ok = IsoMixABFromStock(a, b, sa, sb, V, &va, &vb, &vbuf);
    else {
      // Each volume is V times target over stock, and buffer fills the rest. With V = 100, 1 from
      // a stock of 4 and twice 1 from stocks of 2 need 25 + 50 + 50 = 125, which does not fit.
      va = V * a / sa;
      vb = V * b / sb;
      vc = V * c / sc;
      if (va + vb + vc <= V) {
        vbuf = V - va - vb - vc;
      } else {
        ok = false;
      }
    }
  }
  // A failed mix reports zero volumes, never a partial recipe.
  if (!ok) va = vb = vc = vbuf = 0;
  if (vA) *vA = va;
  if (vB) *vB = vb;
  if (vC) *vC = vc;
  if (vBuffer) *vBuffer = vbuf;
  return ok;
}

bool CroppedOut(const CropLimits& lim, float la, float lb, float lc) {
  const double A = Linear(la), B = Linear(lb), C = Linear(lc);
  // The mass factors convert molar totals to mg/ml, the unit in which the limits and stocks are
  // compared.
  const float mA = float(A * lim.massA), mB = float(B * lim.massB), mC = float(C * lim.massC);
  if (lim.titration) {
    if (mA > lim.maxA || mB > lim.maxB || mC > lim.maxC) return true;
    float vA = 0, vB = 0;
    if (!IsoMixABCFromStock3d(mA, mB, mC, lim.maxA, lim.maxB, lim.maxC, lim.cellVolume, &vA, &vB,
                              nullptr, nullptr))
      return true;
    // The injected component's stock volume must fit the maximum injection: A for type 1, B for
    // type 2. Other types have no such limit here.
    if (lim.titrationType == 1 && vA > lim.maxInjectionVolume) return true;
    if (lim.titrationType == 2 && vB > lim.maxInjectionVolume) return true;
    return false;
  }
  if (mA < lim.minA || mA > lim.maxA || mB < lim.minB || mB > lim.maxB || mC < lim.minC ||
      mC > lim.maxC)
    return true;
  if (!IsoMixABCFromStock3d(mA, mB, mC, lim.maxA, lim.maxB, lim.maxC, lim.sampleVolume, nullptr,
                            nullptr, nullptr, nullptr))
    return true;
  const double L = lim.pathlength;
  // Uses the molar totals, not the mg/ml values: an extinction coefficient of 50000, a path of 1.2
  // and 1e-5 M contribute 0.6.
  const double absorbance = lim.extA * L * A + lim.extB * L * B + lim.extC * L * C;
  return absorbance < lim.minSignal || absorbance > lim.maxSignal;
}

// ---- Mixing table ----

std::vector<MixRow3> MixSamples3(const std::vector<double>& cA, const std::vector<double>& cB,
                                 const std::vector<double>& cC, float massA, float massB,
                                 float massC, float stockA, float stockB, float stockC,
                                 float sampleVolume, float thresholdMgml) {
  // cA sets the number of rows, so cB and cC must be at least as long.
  std::vector<MixRow3> rows(cA.size());
  for (size_t i = 0; i < cA.size(); ++i) {
    MixRow3& r = rows[i];
    r.cA = cA[i];
    r.cB = cB[i];
    r.cC = cC[i];
    r.mA = float(r.cA * massA);
    r.mB = float(r.cB * massB);
    r.mC = float(r.cC * massC);
    // One concentrated component, A or B, is enough to choose the smaller volume, and the mix is
    // then worked out for that volume.
    const float V =
        r.mA > thresholdMgml || r.mB > thresholdMgml ? kQuarterVolume * sampleVolume
                                                     : sampleVolume;
    r.feasible = IsoMixABCFromStock3d(r.mA, r.mB, r.mC, stockA, stockB, stockC, V, &r.vA, &r.vB,
                                      &r.vC, &r.vBuffer);
  }
  return rows;
}

std::string ThreeComponentPlanText(const std::vector<MixRow3>& rows, float stockA, float stockB,
                                   float stockC) {
  std::string t = PrintfText("proposed %d samples along trajectory:\n\n", int(rows.size()));
  t += PrintfText("based on available stock of A: %.3f mg/ml\n", double(stockA));
  t += PrintfText("on available stock of B:   %.3f mg/ml\n", double(stockB));
  t += PrintfText("and available stock of C:   %.3f mg/ml\n\n\n", double(stockC));
  t += "A (uM)\t  A (mg/ml)\t  B(uM)\t  B (mg/ml)\t  C(uM)\t  C (mg/ml)\t  A (ul)   B (ul)   C (ul)"
       "   buffer (ul)  total (ul)\n";
  t += std::string(117, '-') + "\n";
  double sumA = 0, sumB = 0, sumC = 0;
  for (const MixRow3& r : rows) {
    t += PrintfText("%3.3f\t  %3.3f\t\t  %3.3f    %3.3f\t  %3.3f    %3.3f\t  ", 1e6 * r.cA,
                    double(r.mA), 1e6 * r.cB, double(r.mB), 1e6 * r.cC, double(r.mC));
    if (r.feasible) {
      t += PrintfText("%3.1f\t   %3.1f\t   %3.1f\t    %3.1f        %3.1f\n", double(r.vA),
                      double(r.vB), double(r.vC), double(r.vBuffer),
                      double(r.vA) + r.vB + r.vC + r.vBuffer);
      // Only feasible rows enter the sums, so the stock needed covers just the samples that can be
      // made.
      sumA += r.vA;
      sumB += r.vB;
      sumC += r.vC;
    } else {
      t += " (not possible)\n";
    }
  }
  t += std::string(93, '-') + "\n\n";
  // Microlitres times 0.001 are millilitres, and times mg/ml give mg: 200 ul of a 5 mg/ml stock is
  // 1.000 mg.
  t += PrintfText("requires total stock volume of A: %4.1f ul  (%2.3f mg)\n", sumA,
                  sumA * 0.001 * stockA);
  t += PrintfText("         total stock volume of B: %4.1f ul  (%2.3f mg)\n", sumB,
                  sumB * 0.001 * stockB);
  t += PrintfText("     and total stock volume of C: %4.1f ul  (%2.3f mg)\n", sumC,
                  sumC * 0.001 * stockC);
  return t;
}

}  // namespace volume_math
