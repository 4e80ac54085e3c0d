// Arithmetic of the concentration volume: slices, the totals of a slice point in the four modes,
// the nearest grid point, the slider's slice, the thirteen injection types, mixing from three
// stocks, the crop rule, the three-dimensional titration derivative, the titration plan of a
// corner and the mixing table.
#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/itc_type_bank.h"
#include "explorer/state.h"
#include "explorer/volume_coordinates.h"
#include "support/testing.h"

namespace {

using volume_math::SliceMode;

constexpr double kMicro = 1e-6;

std::vector<float> SliceValues(float lo, float hi, int n) {
  std::vector<float> v(size_t(n) + 1, 0.0f);
  for (int l = 1; l <= n; ++l) v[size_t(l)] = volume_math::SliceValue(lo, hi, n, l);
  return v;
}

TEST(VolumeSlices, DefaultsRunFromMinus8ToMinus4AndTheSliderPicksTheNearestSlice) {
  const std::vector<float> v = SliceValues(-8, -4, 31);
  EXPECT_FLOAT_EQ(v[1], -8.0f);
  EXPECT_FLOAT_EQ(v[31], -4.0f);
  for (int l = 2; l <= 31; ++l) EXPECT_NEAR(v[size_t(l)] - v[size_t(l) - 1], 4.0 / 30, 1e-6);
  EXPECT_NEAR(v[17], -8 + 16 * 4.0 / 30, 1e-6);  // ≈ −5.867, the slice shown first
  EXPECT_NEAR(v[17], -5.867, 5e-4);
  const struct {
    float p;
    int slice;
  } cases[] = {{0.49f, 16}, {0.48f, 15}, {0.0f, 1}, {1.0f, 31}, {-0.2f, 1}, {1.3f, 31}};
  for (const auto& c : cases) EXPECT_EQ(volume_math::SliceOfFraction(31, c.p), c.slice) << c.p;
  for (int s = 1; s <= 31; ++s)
    EXPECT_EQ(volume_math::SliceOfFraction(31, volume_math::FractionOfSlice(31, s)), s);
}

TEST(VolumeSlices, PointTotalsInTheFourModesAndTheirRoundTrip) {
  // [C]/[A] with a range of 1 decade: ratios 0.1 .. 10; (log A −6, ratio 10) has C = 10 µM.
  const std::vector<float> ratios = SliceValues(-1, 1, 31);
  volume_math::Slices s{SliceMode::kCRatioA, false, ratios.data(), 31};
  double A, B, C;
  EXPECT_NEAR(std::pow(10.0, double(ratios[1])), 0.1, 1e-7);
  volume_math::TotalsOfPoint(s, -6, -5, 31, &A, &B, &C);
  EXPECT_NEAR(C, 10 * kMicro, 1e-12);
  // [B]/[A] mode: (−6, −5) on the slice of ratio 2 is A 1 µM, B 2 µM, C 10 µM.
  const float two[] = {0, std::log10(2.0f)};
  s = {SliceMode::kBRatioA, false, two, 1};
  volume_math::TotalsOfPoint(s, -6, -5, 1, &A, &B, &C);
  EXPECT_NEAR(A, 1 * kMicro, 1e-12);
  EXPECT_NEAR(B, 2 * kMicro, 1e-12);
  EXPECT_NEAR(C, 10 * kMicro, 1e-11);

  // (x, y, slice) → (A, B, C) → the mode's quantity of that slice, in every mode.
  const std::vector<float> conc = SliceValues(-8, -4, 31);
  const struct {
    SliceMode mode;
    const std::vector<float>* values;
  } modes[] = {{SliceMode::kC, &conc},
               {SliceMode::kCRatioA, &ratios},
               {SliceMode::kCRatioB, &ratios},
               {SliceMode::kBRatioA, &ratios}};
  for (const auto& m : modes)
    for (int slice : {1, 9, 31})
      for (const auto& [x, y] : {std::pair{-7.2f, -5.1f}, std::pair{-4.5f, -6.9f}}) {
        s = {m.mode, false, m.values->data(), 31};
        volume_math::TotalsOfPoint(s, x, y, slice, &A, &B, &C);
        EXPECT_NEAR(std::log10(A), x, 1e-6);
        const double q = m.mode == SliceMode::kC         ? C
                         : m.mode == SliceMode::kCRatioA ? C / A
                         : m.mode == SliceMode::kCRatioB ? C / B
                                                         : B / A;
        EXPECT_NEAR(std::log10(q), (*m.values)[size_t(slice)], 1e-6)
            << int(m.mode) << " slice " << slice;
        EXPECT_NEAR(std::log10(m.mode == SliceMode::kBRatioA ? C : B), y, 1e-6);
        // The cube's log totals of the same point agree.
        const volume_math::CubeTotals t = volume_math::CubePoint(s, x, y, slice);
        EXPECT_NEAR(t.logA, std::log10(A), 1e-5);
        EXPECT_NEAR(t.logB, std::log10(B), 1e-5);
        EXPECT_NEAR(t.logC, std::log10(C), 1e-5);
      }
}

TEST(VolumeSlices, TheZeroFirstSliceHoldsNoneOfTheSliceQuantity) {
  const std::vector<float> ratios = SliceValues(-2, 2, 31);
  for (SliceMode m : {SliceMode::kC, SliceMode::kCRatioA, SliceMode::kCRatioB}) {
    const volume_math::Slices s{m, true, ratios.data(), 31};
    double A, B, C;
    volume_math::TotalsOfPoint(s, -6, -5, 1, &A, &B, &C);
    EXPECT_EQ(C, 0.0);
    const volume_math::CubeTotals t = volume_math::CubePoint(s, -6, -5, 1);
    EXPECT_EQ(t.logC, volume_math::kLogZero);
    EXPECT_EQ(t.logB, -5.0f);
    EXPECT_GT(volume_math::ThirdTotal(s, 1e-6, 1e-5, 2), 0.0);
  }
  // [B]/[A]: slice 1 has no B, and C from the y axis (not C = 0 and B = 10^0 M).
  const volume_math::Slices s{SliceMode::kBRatioA, true, ratios.data(), 31};
  const volume_math::CubeTotals t = volume_math::CubePoint(s, -6, -5, 1);
  EXPECT_EQ(t.logB, volume_math::kLogZero);
  EXPECT_EQ(t.logC, -5.0f);
  double A, B, C;
  volume_math::TotalsOfPoint(s, -6, -5, 1, &A, &B, &C);
  EXPECT_EQ(B, 0.0);
  EXPECT_NEAR(C, 10 * kMicro, 1e-11);
}

TEST(VolumeSlices, NearestGridPointTakesTheLowerIndexOnATie) {
  const float grid[] = {0, -8, -7, -6, -5};
  auto at = [&](int i) { return grid[i]; };
  EXPECT_EQ(volume_math::NearestIndex(-6.5f, 4, at), 2);
  EXPECT_EQ(volume_math::NearestIndex(-6.49f, 4, at), 3);
  EXPECT_EQ(volume_math::NearestIndex(-9.0f, 4, at), 1);
  EXPECT_EQ(volume_math::NearestIndex(-1.0f, 4, at), 4);
}

// The table of what each type holds, written out: A, B, C from the injected total s,
// the cell total c and the ratios.
struct Expected {
  int type;
  double (*A)(double s, double c, double rc, double rs);
  double (*B)(double s, double c, double rc, double rs);
  double (*C)(double s, double c, double rc, double rs);
};
const Expected kExpected[] = {
    {1, [](double s, double, double, double) { return s; },
     [](double, double c, double, double) { return c; }, [](double, double, double, double) { return 0.0; }},
    {2, [](double, double c, double, double) { return c; },
     [](double s, double, double, double) { return s; }, [](double, double, double, double) { return 0.0; }},
    {3, [](double, double c, double, double) { return c; },
     [](double, double, double, double) { return 0.0; }, [](double s, double, double, double) { return s; }},
    {4, [](double s, double, double, double) { return s; },
     [](double, double, double, double) { return 0.0; }, [](double, double c, double, double) { return c; }},
    {5, [](double, double, double, double) { return 0.0; },
     [](double s, double, double, double) { return s; }, [](double, double c, double, double) { return c; }},
    {6, [](double, double, double, double) { return 0.0; },
     [](double, double c, double, double) { return c; }, [](double s, double, double, double) { return s; }},
    {7, [](double, double c, double, double) { return c; },
     [](double s, double, double, double) { return s; },
     [](double, double c, double rc, double) { return rc * c; }},
    {8, [](double s, double, double, double) { return s; },
     [](double, double c, double, double) { return c; },
     [](double s, double, double, double rs) { return rs * s; }},
    {9, [](double, double c, double, double) { return c; },
     [](double s, double, double, double) { return s; },
     [](double s, double c, double rc, double rs) { return rc * c + rs * s; }},
    {10, [](double, double c, double, double) { return c; },
     [](double s, double, double, double) { return s; },
     [](double s, double, double, double rs) { return rs * s; }},
    {11, [](double s, double, double, double) { return s; },
     [](double, double c, double, double) { return c; },
     [](double, double c, double rc, double) { return rc * c; }},
    {12, [](double, double c, double, double) { return c; },
     [](double, double c, double rc, double) { return rc * c; },
     [](double s, double, double, double) { return s; }},
    {13, [](double s, double, double, double) { return s; },
     [](double s, double, double, double rs) { return rs * s; },
     [](double, double c, double, double) { return c; }},
};

TEST(VolumeInjectionTypes, EachTypeFillsSyringeAndCellAsItsTableSays) {
  volume_math::Titration t;
  t.cellVolume = 1400;
  t.injectionVolume = 14;
  t.syringeConc = 2e-4f;
  t.cellConc = 1.5e-5f;
  t.cellRatio = 0.7f;
  t.syringeRatio = 1.9f;
  for (const Expected& e : kExpected) {
    t.type = e.type;
    for (int i : {0, 1, 25}) {
      const double v = i * 14.0, V = 1400;
      const double s = v * double(t.syringeConc) / (V + v), c = V * double(t.cellConc) / (V + v);
      double A, B, C;
      ASSERT_TRUE(volume_math::InjectionSample(t, i, &A, &B, &C));
      const double rc = t.cellRatio, rs = t.syringeRatio;
      EXPECT_NEAR(A, e.A(s, c, rc, rs), 1e-12) << "type " << e.type << " i " << i;
      EXPECT_NEAR(B, e.B(s, c, rc, rs), 1e-12) << "type " << e.type << " i " << i;
      EXPECT_NEAR(C, e.C(s, c, rc, rs), 1e-12) << "type " << e.type << " i " << i;
    }
    EXPECT_STREQ(volume_math::InjectionTypeRow(e.type)->label,
                 TitrationDirection(e.type));  // the bank's label is the generator's
  }
  t.type = 0;
  EXPECT_FALSE(volume_math::InjectionSample(t, 1, nullptr, nullptr, nullptr));
}

TEST(VolumeInjectionTypes, TypeGoesToTheExperimentsFlagsAndBack) {
  testing_support::ResetAllState();
  for (int type = 1; type <= 13; ++type) {
    SimITCtype = type;
    SimITCmixcellratio = 0.25f;
    SimITCmixsyringeratio = 0.5f;
    CExperiment x;
    TranslateSimITCConditions(&x);
    SimITCtype = 0;
    SimITCTypeFromFlags(x);
    EXPECT_EQ(SimITCtype, type);
  }
  testing_support::ResetAllState();
}

TEST(VolumeInjectionTypes, TheCornerPlanAndItsReport) {
  // Type 1 on a slice with C: the question offers 11, whose cell ratio is C/B of the corner.
  const double corner[3] = {4e-6, 2e-6, 5e-7};
  const itc_types::TypeSwitch* s = itc_types::OfferedSwitch(1, corner);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->question, "C is non-zero: switch to A -> BC injection model?");
  EXPECT_EQ(s->to, 11);
  volume_math::Titration t;
  ASSERT_TRUE(itc_types::PlanFromCorner(11, corner, 0.25f, &t));
  EXPECT_FLOAT_EQ(t.syringeConc, 16e-6f);
  EXPECT_FLOAT_EQ(t.cellConc, 2e-6f);
  EXPECT_FLOAT_EQ(t.cellRatio, 0.25f);
  EXPECT_EQ(t.syringeRatio, 0.0f);
  // No C: no question.
  const double noC[3] = {4e-6, 2e-6, 0};
  EXPECT_EQ(itc_types::OfferedSwitch(1, noC), nullptr);
  EXPECT_EQ(itc_types::OfferedSwitch(7, corner), nullptr);
  // Prompts of a pre-mixed syringe and cell, in order.
  std::vector<std::string> texts;
  for (const itc_types::Prompt& p : itc_types::PromptsOf(9)) texts.push_back(p.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"syringe concentration B [uM]", "C/B ratio in syringe ",
                                             "cell concentration A [uM]", "C/A ratio in cell "}));
  // The report: 25 injections of 14.00 ul (350 ul for a 1400 µl cell with f = 0.25).
  t.injectionVolume = 0.25f * 1400 / 25;
  EXPECT_EQ(itc_types::TitrationReport(t, 25),
            "cell concentration B = 2.000 uM mixed with C = 0.500 uM\n"
            "syringe concentration A = 16.00 uM\n25 injections of 14.00 ul each");
  t.type = 8;
  t.syringeRatio = 0.5f;
  EXPECT_EQ(itc_types::TitrationReport(t, 25),
            "cell concentration B = 2.000 uM\nsyringe concentration A = 16.00 uM mixed with C = "
            "8.000 uM\n25 injections of 14.00 ul each");
}

TEST(VolumeMixing, ThreeStocksTheTwoComponentFallbackAndImpossibleStocks) {
  // The volumes give back the wanted concentrations; stocks adding up to V leave no buffer.
  float vA, vB, vC, vBuf;
  ASSERT_TRUE(volume_math::IsoMixABCFromStock3d(0.5f, 1.0f, 0.2f, 2, 4, 1, 400, &vA, &vB, &vC, &vBuf));
  EXPECT_FLOAT_EQ(vA * 2 / 400, 0.5f);
  EXPECT_FLOAT_EQ(vB * 4 / 400, 1.0f);
  EXPECT_FLOAT_EQ(vC * 1 / 400, 0.2f);
  EXPECT_FLOAT_EQ(vA + vB + vC + vBuf, 400);
  ASSERT_TRUE(volume_math::IsoMixABCFromStock3d(1, 1, 2, 4, 4, 4, 400, &vA, &vB, &vC, &vBuf));
  EXPECT_FLOAT_EQ(vBuf, 0);
  EXPECT_FALSE(volume_math::IsoMixABCFromStock3d(1, 1, 2.1f, 4, 4, 4, 400, &vA, &vB, &vC, &vBuf));
  EXPECT_EQ(vA + vB + vC + vBuf, 0);
  // A zero concentration of one component: the two-component rule of the other two.
  for (int zero = 0; zero < 3; ++zero) {
    float want[3] = {0.5f, 1.0f, 0.2f};
    const float stock[3] = {2, 4, 1};
    want[zero] = 0;
    float v[3], buf;
    ASSERT_TRUE(volume_math::IsoMixABCFromStock3d(want[0], want[1], want[2], stock[0], stock[1],
                                                  stock[2], 400, &v[0], &v[1], &v[2], &buf));
    const int p = zero == 0 ? 1 : 0, q = zero == 2 ? 1 : 2;
    float va, vb, vbuf;
    ASSERT_TRUE(IsoMixABFromStock(want[p], want[q], stock[p], stock[q], 400, &va, &vb, &vbuf));
    EXPECT_EQ(v[zero], 0.0f);
    EXPECT_EQ(v[p], va);
    EXPECT_EQ(v[q], vb);
    EXPECT_EQ(buf, vbuf);
  }
  // A stock of 0 or below makes every sample unmixable, also one without that component.
  for (float bad : {0.0f, -1.0f}) {
    EXPECT_FALSE(volume_math::IsoMixABCFromStock3d(0.5f, 1, 0, 2, 4, bad, 400, nullptr, nullptr,
                                                   nullptr, nullptr));
    EXPECT_FALSE(volume_math::IsoMixABCFromStock3d(0, 1, 0.2f, bad, 4, 1, 400, nullptr, nullptr,
                                                   nullptr, nullptr));
  }
}

TEST(VolumeMixing, CropRuleKeepsAPointAtItsStockAndReadsTheZeroCode) {
  volume_math::CropLimits lim;
  lim.massA = 50000, lim.massB = 20000, lim.massC = 10000;
  lim.maxA = 0.05f, lim.maxB = 10, lim.maxC = 10;
  lim.extA = lim.extB = lim.extC = 0;
  // 1 µM of A at 50 kDa is exactly the stock of 0.05 mg/ml: kept (with no B and no C).
  const float z = volume_math::kLogZero;
  EXPECT_FALSE(volume_math::CroppedOut(lim, -6, z, z));
  EXPECT_TRUE(volume_math::CroppedOut(lim, -5.9f, z, z));
  // The absorbance window, with C's extinction.
  lim.extC = 1e6f;
  lim.maxSignal = 0.5f;
  EXPECT_FALSE(volume_math::CroppedOut(lim, -7, -7, -6.4f));  // 0.398
  EXPECT_TRUE(volume_math::CroppedOut(lim, -7, -7, -6.2f));   // 0.631
  // A stock of C of 0 blanks points without C too.
  lim.maxC = 0;
  EXPECT_TRUE(volume_math::CroppedOut(lim, -7, -7, z));
  // Titration: type 1 blanks where stock A takes more than the maximum injection volume.
  volume_math::CropLimits tit = lim;
  tit.titration = true;
  tit.maxC = 10;
  tit.cellVolume = 1400;
  tit.maxInjectionVolume = 350;
  tit.titrationType = 1;
  tit.maxA = 1;  // 1 mg/ml: 1 µM A (0.05 mg/ml) takes 70 µl
  EXPECT_FALSE(volume_math::CroppedOut(tit, -6, -6, z));
  EXPECT_TRUE(volume_math::CroppedOut(tit, -5.3f, -6, z));  // 5 µM: 351 µl
}

TEST(VolumeTitrationDerivative, SlopesAlongTheTitratedDirectionsAndTheCopyRule) {
  // A cube of 3 × 3 points and 3 slices, R linear in the totals: R = α·A + β·B + γ·C.
  const int N = 3, NC = 3, n = N * N * NC;
  const double alpha = 2e6, beta = -5e5, gamma = 3e5;
  std::vector<float> a(n + 1), b(n + 1), c(n + 1), R(n + 1), out(n + 1);
  for (int l = 1; l <= NC; ++l)
    for (int i = 1; i <= N; ++i)
      for (int j = 1; j <= N; ++j) {
        const int K = (i - 1) * N + j + (l - 1) * N * N;
        a[K] = -7 + 0.5f * i, b[K] = -7.2f + 0.4f * j, c[K] = -6.9f + 0.3f * l;
        R[K] = float(alpha * std::pow(10.0, a[K]) + beta * std::pow(10.0, b[K]) +
                     gamma * std::pow(10.0, c[K]));
      }
  const struct {
    int type;
    double slope;
  } single[] = {{1, alpha}, {4, alpha}, {2, beta}, {7, beta}, {3, gamma}, {12, gamma}};
  for (const auto& s : single) {
    volume_math::TitrationDerivative3d(N, NC, a.data(), b.data(), c.data(), R.data(), s.type, 0,
                                       out.data());
    for (int K = 1; K <= n; ++K)
      EXPECT_NEAR(out[K], s.slope, 2e-3 * std::fabs(s.slope)) << "type " << s.type << " K " << K;
  }
  // Type 13 with r = 0.5 at an inner point: the root of the mixed slopes.
  const double r = 0.5;
  volume_math::TitrationDerivative3d(N, NC, a.data(), b.data(), c.data(), R.data(), 13, float(r),
                                     out.data());
  const int K = 1;
  const double dA = std::pow(10.0, a[K + N]) - std::pow(10.0, a[K]);
  const double dB = std::pow(10.0, b[K + 1]) - std::pow(10.0, b[K]);
  const double expected =
      std::sqrt((r * r * beta * beta * dB * dB + alpha * alpha * dA * dA) / (r * r * dB * dB + dA * dA));
  EXPECT_NEAR(out[K], expected, 2e-3 * expected);
  // Neither A nor B changes anywhere but at the first point: every point copies the one before.
  std::fill(a.begin() + 2, a.end(), -6.0f);
  std::fill(b.begin() + 1, b.end(), -6.0f);
  a[1] = -6.5f;
  volume_math::TitrationDerivative3d(N, NC, a.data(), b.data(), c.data(), R.data(), 13, float(r),
                                     out.data());
  EXPECT_GT(out[1], 0.0f);
  for (int k = 2; k <= n; ++k) EXPECT_EQ(out[k], out[1]) << k;
}

TEST(VolumePlanText, JobSeriesTableTypedFromTheLayout) {
  // A Job series from (A, B) = (1, 10) µM to (10, 1) µM on the slice of 1 µM C.
  const float cSlice[] = {0, -6};
  const volume_math::Slices s{SliceMode::kC, false, cSlice, 1};
  const TrajectoryLine line{-6, -5, -5, -6};
  std::vector<double> A, B, C;
  for (int i = 1; i <= 2; ++i) {
    double a, b, c;
    float total = 0;
    volume_math::LineSample(s, line, 1, true, 2, i, &a, &b, &c, &total);
    EXPECT_NEAR(total, 11e-6, 1e-11);
    EXPECT_NEAR(a + b, 11e-6, 1e-11);
    A.push_back(a), B.push_back(b), C.push_back(c);
  }
  EXPECT_NEAR(B[0] / A[0], 10, 1e-5);
  // A single sample is the start of the line (no division by n − 1 = 0).
  double a1, b1, c1;
  volume_math::LineSample(s, line, 1, false, 1, 1, &a1, &b1, &c1, nullptr);
  EXPECT_NEAR(a1, 1e-6, 1e-12);
  EXPECT_NEAR(b1, 1e-5, 1e-11);
  EXPECT_NEAR(c1, 1e-6, 1e-12);
  EXPECT_NEAR(B[1] / A[1], 0.1, 1e-6);
  const auto rows =
      volume_math::MixSamples3(A, B, C, 50000, 20000, 10000, 1, 1, 0.1f, 100, 1);
  const std::string expected =
      "proposed 2 samples along trajectory:\n\n"
      "based on available stock of A: 1.000 mg/ml\n"
      "on available stock of B:   1.000 mg/ml\n"
      "and available stock of C:   0.100 mg/ml\n\n\n"
      "A (uM)\t  A (mg/ml)\t  B(uM)\t  B (mg/ml)\t  C(uM)\t  C (mg/ml)\t  A (ul)   B (ul)   C (ul)"
      "   buffer (ul)  total (ul)\n" +
      std::string(117, '-') + "\n" +
      "1.000\t  0.050\t\t  10.000    0.200\t  1.000    0.010\t  5.0\t   20.0\t   10.0\t    65.0"
      "        100.0\n"
      "10.000\t  0.500\t\t  1.000    0.020\t  1.000    0.010\t  50.0\t   2.0\t   10.0\t    38.0"
      "        100.0\n" +
      std::string(93, '-') + "\n\n" +
      "requires total stock volume of A: 55.0 ul  (0.055 mg)\n"
      "         total stock volume of B: 22.0 ul  (0.022 mg)\n"
      "     and total stock volume of C: 20.0 ul  (0.002 mg)\n";
  EXPECT_EQ(volume_math::ThreeComponentPlanText(rows, 1, 1, 0.1f), expected);

  // 2 mg/ml of A over a threshold of 1 mg/ml: a quarter volume; only C above it: the full one.
  const auto quarter = volume_math::MixSamples3({40e-6}, {1e-6}, {1e-6}, 50000, 20000, 10000, 10,
                                                10, 10, 400, 1);
  EXPECT_FLOAT_EQ(quarter[0].vA + quarter[0].vB + quarter[0].vC + quarter[0].vBuffer, 100);
  const auto full = volume_math::MixSamples3({1e-6}, {1e-6}, {200e-6}, 50000, 20000, 10000, 10,
                                             10, 10, 400, 1);
  EXPECT_FLOAT_EQ(full[0].vA + full[0].vB + full[0].vC + full[0].vBuffer, 400);
  // Stock of C of 0: every row "(not possible)", also one without C.
  const auto none = volume_math::MixSamples3({1e-6, 1e-6}, {1e-6, 1e-6}, {1e-6, 0}, 50000, 20000,
                                             10000, 10, 10, 0, 400, 1);
  const std::string text = volume_math::ThreeComponentPlanText(none, 10, 10, 0);
  size_t count = 0;
  for (size_t at = text.find(" (not possible)\n"); at != std::string::npos;
       at = text.find(" (not possible)\n", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
}

}  // namespace
