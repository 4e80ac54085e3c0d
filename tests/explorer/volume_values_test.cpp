// The concentration volume as an object: its values against an independent speciation (a
// long-double root solve of the competition model written here, and the reference solver of
// the support folder), the relative species signals, the cube's geometry, the shown values
// under crop and difference, the zero first slice, the gestures and the planner's table.
#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "explorer/state.h"
#include "explorer/ept_state.h"
#include "explorer/volume_object.h"
#include "massaction/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "plot/button_bank.h"
#include "plot/screen_button.h"
#include "shell/state.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

// The expectations below use these constants and never the program's globals, so they have to
// agree with the logarithms written in SetUp: 10^6 for logHetKa and 10^5 for logHetKAC. Changing
// one side alone breaks every comparison with SolveCompetition.
constexpr long double kKAB = 1e6L, kKAC = 1e5L;  // log K 6 and 5
// The three components differ in both extinction coefficient and molar mass, so a mix-up of two
// components changes the expected signal average.
constexpr float kEpsA = 40000, kEpsB = 25000, kEpsC = 15000;
constexpr float kMassA = 50000, kMassB = 20000, kMassC = 10000;

// B and C compete for A: free A from its balance by bisection in long double, then B and C.
struct Competition {
  // Free A, B and C and the complexes AB and AC, all in mol/l.
  long double a, b, c, ab, ac;
};
Competition SolveCompetition(long double A0, long double B0, long double C0) {
  auto freeB = [&](long double a) { return B0 / (1 + kKAB * a); };
  auto freeC = [&](long double a) { return C0 / (1 + kKAC * a); };
  // The root lies between 0 and A0: the excess is -A0 at a = 0 and cannot be negative at a = A0,
  // and it rises steadily with a because K a / (1 + K a) does. With A0 = 0 the bracket has no
  // width and A, AB and AC come out as zero.
  long double lo = 0, hi = A0;
  for (int k = 0; k < 300; ++k) {
    const long double a = (lo + hi) / 2;
    // B and C are eliminated through their own balances, which leaves one equation in a. With C0 =
    // 0 freeC returns 0 and the last complex drops out, so points without C need no separate
    // branch.
    const long double excess = a + kKAB * a * freeB(a) + kKAC * a * freeC(a) - A0;
    (excess > 0 ? hi : lo) = a;
  }
  const long double a = (lo + hi) / 2, b = freeB(a), c = freeC(a);
  return {a, b, c, kKAB * a * b, kKAC * a * c};
}

// The signal-weighted molar mass Σ M ε c / Σ ε T of the competition model.
double WeightAverageMass(long double A0, long double B0, long double C0) {
  // A complex carries the summed mass and the summed extinction of its parts, e.g. AB counts with
  // 70000 x 65000. The denominator can therefore use the totals, since binding does not change the
  // signal. At least one total has to be above zero, or the quotient is 0/0.
  const Competition s = SolveCompetition(A0, B0, C0);
  const long double num = kMassA * kEpsA * s.a + kMassB * kEpsB * s.b + kMassC * kEpsC * s.c +
                          (kMassA + kMassB) * (kEpsA + kEpsB) * s.ab +
                          (kMassA + kMassC) * (kEpsA + kEpsC) * s.ac;
  return double(num / (kEpsA * A0 + kEpsB * B0 + kEpsC * C0));
}

class VolumeValuesTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    // The model is chosen by global flags, so the old ones are cleared before the competition
    // model is switched on; the reverse order would clear the new choice as well.
    ClearModelFlags();
    bHetABC_comp = true;
    bNonInteract = bIASingleSpec = bConfChangeKin = bSimForDistribution = false;
    logHetKa = 6;
    logHetKAC = 5;
    AssocMassA = kMassA;
    AssocMassB = kMassB;
    AssocMassC = kMassC;
  }
  void TearDown() override {
    // The volume is owned through the global pointer. It is deleted before the base class tears
    // down, and the pointer is nulled so that the next Open has nothing stale to delete.
    delete pMainConcVolumeIsotherm;
    pMainConcVolumeIsotherm = nullptr;
    VelcaroTest::TearDown();
  }
  static std::unique_ptr<CExperiment> Template(EXPERIMENTTYPE type, DATATYPE data) {
    auto x = std::make_unique<CExperiment>();
    CExperiment& t = *x;
    t.ExperimentType = type;
    t.DataType = data;
    t.bBufferCorrectionsMade = true;
    t.xExtinctionCoeffA = kEpsA;
    t.xExtinctionCoeffB = kEpsB;
    t.xExtinctionCoeffC = kEpsC;
    t.Pathlength = 1;
    t.ITCcellvolume = 1400;
    return x;
  }
  // A small explorer of the template, drawn.
  CXConcVolumeIsotherm& Open(EXPERIMENTTYPE type, DATATYPE data, int n = 5, int slices = 4) {
    // A test may open a second volume; the reference returned by the first call is dead from here
    // on, so values needed later must be copied out beforehand.
    delete pMainConcVolumeIsotherm;
    auto* v = new CXConcVolumeIsotherm();
    pMainConcVolumeIsotherm = v;
    // The grid size is set before the set-up, and the number of points follows from it: n x n per
    // slice times the slices, 5 x 5 x 4 = 100 by default.
    v->npp1dIso = n;
    v->npp1dIsoC = slices;
    // The template is a temporary destroyed at the end of this statement, so none of the later
    // calls may reach it through the pointer passed here.
    v->SetupXConcVolumeIsothermGivenData(nullptr, Template(type, data).get(), false);
    v->MakeISOPPlot3d(nullptr);
    // True computes the values anew; false, as used in the crop test, redraws from the values
    // already computed.
    v->RecalculateISOPPlot3d(nullptr, true);
    return *v;
  }
  // Zero concentration has no logarithm and is stored as the code kLogZero, which has to be caught
  // before the power is taken. The exact comparison works because the code is stored as such and
  // not computed.
  static double Linear(float logValue) {
    return logValue == volume_math::kLogZero ? 0.0 : std::pow(10.0, double(logValue));
  }
};

TEST_F(VolumeValuesTest, MappedMolarMassEqualsTheReferenceSpeciation) {
  CXConcVolumeIsotherm& v = Open(ISOTHERM, MWISOTHERMDATA);
  ASSERT_EQ(v.npptheoIso3d, 100);
  // Points are numbered from 1, slice after slice with 25 in each, so these three lie in slices 1,
  // 2 and 4. The expected value starts from the totals stored for the point, so this loop tests
  // the speciation and not the axes.
  for (long K : {7L, 38L, 96L}) {
    const double expected = WeightAverageMass(Linear(v.pAisoComp[K]), Linear(v.pBisoComp[K]),
                                              Linear(v.pCisoComp[K]));
    EXPECT_NEAR(v.pSigisoComp[K], expected, 1e-5 * expected) << "point " << K;
  }
  EXPECT_FALSE(bMCForIsotherm);

  // The cube's zero-C code: the two-component A + B <-> AB value at the same point.
  float A[] = {0, -6, -5.5f}, B[] = {0, -6, -6.5f}, C[] = {0, volume_math::kLogZero,
                                                           volume_math::kLogZero};
  // Arrays are 1-based here: element 0 is a placeholder, and two points need three elements.
  float out[3] = {};
  v.CalculateIsoPVec3d(nullptr, 2, A, B, C, out);
  for (int k = 1; k <= 2; ++k) {
    const long double A0 = std::pow(10.0L, (long double)A[k]), B0 = std::pow(10.0L, (long double)B[k]);
    const long double S = A0 + B0 + 1 / kKAB;
    // The smaller root of the quadratic for AB. For A0 = B0 = 1 µM and 1/K = 1 µM, S is 3 µM and
    // ab = (3 - √5)/2 = 0.382 µM, which gives a weighted mass of about 50508.
    const long double ab = (S - std::sqrt(S * S - 4 * A0 * B0)) / 2;
    const long double mw = (kMassA * kEpsA * (A0 - ab) + kMassB * kEpsB * (B0 - ab) +
                            (kMassA + kMassB) * (kEpsA + kEpsB) * ab) /
                           (kEpsA * A0 + kEpsB * B0);
    EXPECT_NEAR(out[k], double(mw), 1e-5 * double(mw)) << k;
  }
}

TEST_F(VolumeValuesTest, CubeInBlocksOnWorkersEqualsOneBlock) {
  bWITHMULTITHREAD = false;
  CXConcVolumeIsotherm& v = Open(ISOTHERM, MWISOTHERMDATA, 12, 5);
  // The values are copied, element 0 included, because the next calculation overwrites the array
  // in place.
  const std::vector<float> serial(v.pSigisoComp, v.pSigisoComp + v.npptheoIso3d + 1);
  bWITHMULTITHREAD = true;
  iNUMBEROFTHREADS = 4;
  // The full calculation has to be asked for: a mere redraw would leave the serial values standing
  // and the comparison would pass without any worker.
  v.RecalculateISOPPlot3d(nullptr, true);
  // Equality is exact, without a tolerance: the value of a point must not depend on how the cube
  // is cut into blocks.
  EXPECT_TRUE(std::equal(serial.begin(), serial.end(), v.pSigisoComp));
  // The titration quantity (relative signals in blocks, then the derivative) too.
  SimITCtype = 3;
  // Open already computes the cube, so threading is switched off before it to get the serial
  // values.
  bWITHMULTITHREAD = false;
  CXConcVolumeIsotherm& t = Open(ITC, TITRATION, 8, 4);
  const std::vector<float> heat(t.pSigisoComp, t.pSigisoComp + t.npptheoIso3d + 1);
  bWITHMULTITHREAD = true;
  t.RecalculateISOPPlot3d(nullptr, true);
  EXPECT_TRUE(std::equal(heat.begin(), heat.end(), t.pSigisoComp));
  bWITHMULTITHREAD = false;
}

TEST_F(VolumeValuesTest, RelativeSignalsOfBothModels) {
  CXConcVolumeIsotherm& v = Open(ISOTHERM, MWISOTHERMDATA, 3, 2);
  // Four points of their own, independent of the grid of v. The fourth has no C and tests the zero
  // code in both models.
  const float A[] = {0, -6, -5, -7, -6}, B[] = {0, -6, -6.5f, -5, -5};
  const float C[] = {0, -5, -6, -6, volume_math::kLogZero};
  const int n = 4;

  // Triple complex: 7 rows; the shares add up to 1 and follow the reference speciation.
  ClearModelFlags();
  // The flags are read when the signals are calculated, so the model can be changed on a volume
  // that is already open.
  bHetABCTriple = true;
  logHetABCcoop = 0.5f;
  const auto mw = Template(ISOTHERM, MWISOTHERMDATA);
  ASSERT_EQ(v.SpeciesRelativeSignals3d(mw.get(), n, A, B, C, true), 7);
  EXPECT_FALSE(bMCForIsotherm);
  EXPECT_EQ(v.RelativeSignalNames[7], "(signal ABC)/(signal tot)");
  // The overall constant of ABC from the free components: log K 6 + 5 plus the cooperativity 0.5
  // gives 11.5.
  const long double KABC = std::pow(10.0L, 11.5L);
  for (int i = 1; i <= n; ++i) {
    double sum = 0;
    // Row 1 holds the total signal and not a share, so the sum starts at row 2.
    for (int r = 2; r <= 7; ++r) sum += v.ppRelativeSignalMat[r][i];
    EXPECT_NEAR(sum, 1, 2e-3) << i;
    const std::array<long double, 3> tot = {std::pow(10.0L, (long double)A[i]),
                                            std::pow(10.0L, (long double)B[i]),
                                            (long double)Linear(C[i])};
    // The order of this list fixes the indices used below: complexes[0] is AB and complexes[2] is
    // ABC.
    const reference::Solution s = reference::Solve(
        tot, {1, 1, 1}, {{{1, 1, 0}, kKAB, 1}, {{1, 0, 1}, kKAC, 1}, {{1, 1, 1}, KABC, 1}});
    ASSERT_TRUE(s.converged);
    // The total signal from the loaded totals; at point 1 it is 0.04 + 0.025 + 0.15 = 0.215.
    const long double T = kEpsA * tot[0] + kEpsB * tot[1] + kEpsC * tot[2];
    EXPECT_NEAR(v.ppRelativeSignalMat[1][i], double(T), 1e-6 * double(T));
    EXPECT_NEAR(v.ppRelativeSignalMat[5][i], double(s.complexes[0] * (kEpsA + kEpsB) / T), 2e-3)
        << i;
    EXPECT_NEAR(v.ppRelativeSignalMat[7][i],
                double(s.complexes[2] * (kEpsA + kEpsB + kEpsC) / T), 2e-3)
        << i;
  }
  // The zero-C point: no C, no C rows.
  EXPECT_EQ(v.ppRelativeSignalMat[4][4], 0.0f);
  EXPECT_EQ(v.ppRelativeSignalMat[6][4], 0.0f);
  EXPECT_EQ(v.ppRelativeSignalMat[7][4], 0.0f);

  // Competition with a titration, type 1: 3 rows whose shares add up to 1.
  ClearModelFlags();
  bHetABC_comp = true;
  SimITCtype = 1;
  const auto itcTemplate = Template(ITC, TITRATION);
  CExperiment* itc = itcTemplate.get();
  ASSERT_EQ(v.SpeciesRelativeSignals3d(itc, n, A, B, C, true), 3);
  for (int i = 1; i <= n; ++i) {
    // The shares are fractions of this total heat, so they mean something only where it is not
    // zero.
    ASSERT_NE(v.ppRelativeSignalMat[1][i], 0.0f);
    EXPECT_NEAR(v.ppRelativeSignalMat[2][i] + v.ppRelativeSignalMat[3][i], 1, 1e-5) << i;
    const Competition s = SolveCompetition(std::pow(10.0L, (long double)A[i]),
                                           std::pow(10.0L, (long double)B[i]), Linear(C[i]));
    const double Q = double(1000 * (s.ab * HetEnthalpyAB + s.ac * HetEnthalpyAC));
    EXPECT_NEAR(v.ppRelativeSignalMat[1][i], Q, 2e-3 * std::fabs(Q)) << i;
  }
  EXPECT_FALSE(bMCForIsotherm);

  // Type 8 with the syringe at the point's A: less [AC] of the syringe times its enthalpy.
  SimITCtype = 8;
  SimITCsyringconc = 1e-6f;
  const float A1[] = {0, -6}, B1[] = {0, -6}, C1[] = {0, -5.5f};
  ASSERT_EQ(v.SpeciesRelativeSignals3d(itc, 1, A1, B1, C1, true), 3);
  // The syringe holds C at the point's C/A ratio: 3.162 µM / 1 µM x 1 µM = 3.162 µM.
  const long double S = SimITCsyringconc, CS = std::pow(10.0L, -5.5L) / 1e-6L * S;
  const long double sum = S + CS + 1 / kKAC;
  // AC in the syringe on its own, again the smaller root: with sum = 14.162 µM it is about 0.227
  // µM.
  const long double acS = (sum - std::sqrt(sum * sum - 4 * S * CS)) / 2;
  const Competition s = SolveCompetition(1e-6L, 1e-6L, std::pow(10.0L, -5.5L));
  const double Q =
      double(1000 * (s.ab * HetEnthalpyAB + s.ac * HetEnthalpyAC) - acS * HetEnthalpyAC);
  EXPECT_NEAR(v.ppRelativeSignalMat[1][1], Q, 2e-3 * std::fabs(Q));

  // Mass mode: the larger complex's molar mass, no rows touched.
  v.bPiggyBackSpeciesSignalsToMass = true;
  v.SpeciesRelativeSignals3d(itc, 1, A1, B1, C1, true);
  // AB with 70000 outweighs AC with 60000.
  EXPECT_EQ(v.largestcomplexmass, kMassA + kMassB);
  EXPECT_FALSE(bMCForIsotherm);
  v.bPiggyBackSpeciesSignalsToMass = false;
}

TEST_F(VolumeValuesTest, GeneratorEntryGeometryAndTheSliceShownFirst) {
  const auto t = Template(ISOTHERM, MWISOTHERMDATA);
  // The answer is queued first because the question is asked inside the call.
  ui().PushButton(platform::Answer::No);
  ASSERT_TRUE(SetupGraphic3compIsothermConcs(nullptr, t.get(), nullptr, nullptr, nullptr, nullptr));
  CXConcVolumeIsotherm& v = *pMainConcVolumeIsotherm;
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "high resolution?");
  EXPECT_EQ(ui().LogOf("messagebox").back().caption, "generate SE data");
  EXPECT_EQ(v.npp1dIso, 55);
  EXPECT_EQ(v.SymbolSize3d, 8);
  // 55 x 55 x 31 points.
  EXPECT_EQ(v.npptheoIso3d, 93775);
  EXPECT_EQ(v.currentHMetaFilenumber, 17);
  // The 31 slices run in 30 equal steps from log10 [C] = -8 to -4, so slice 17 lies at -8 + 16 x
  // 4/30 = -5.867.
  EXPECT_NEAR(v.pCiIso[17], -5.867f, 5e-4);
  EXPECT_TRUE(v.bISOPWaitingForReturn);
  // The slider: 0.49 shows slice 16, 0.48 slice 15.
  v.SliderAction(nullptr, 0.49f);
  EXPECT_EQ(v.currentHMetaFilenumber, 16);
  v.SliderAction(nullptr, 0.48f);
  EXPECT_EQ(v.currentHMetaFilenumber, 15);
  // The slice-mode button in force does nothing; another recomputes in its mode.
  v.pSigisoComp[1] = 12345;
  v.SelectionButtonsAction(1, nullptr);
  EXPECT_EQ(v.pSigisoComp[1], 12345);
  v.SelectionButtonsAction(2, nullptr);
  EXPECT_NE(v.pSigisoComp[1], 12345);
  EXPECT_TRUE(v.bCRatioAisConstant && !v.bCisConstant && v.pCSelectionButtons[2]->bonstate);
  EXPECT_NEAR(v.pCiIso[1], -2, 1e-6);  // ratios 0.01 .. 100
  // The high resolution.
  ui().PushButton(platform::Answer::Yes);
  ASSERT_TRUE(SetupGraphic3compIsothermConcs(nullptr, t.get(), nullptr, nullptr, nullptr, nullptr));
  // Read through the global pointer again, since v was bound before this second set-up.
  EXPECT_EQ(pMainConcVolumeIsotherm->npp1dIso, 110);
  EXPECT_EQ(pMainConcVolumeIsotherm->SymbolSize3d, 4);
  EXPECT_EQ(pMainConcVolumeIsotherm->npptheoIso3d, 375100);
}

TEST_F(VolumeValuesTest, SpeciesButtonsMapTheirFractionAndMakeTheSlicesAnew) {
  CXConcVolumeIsotherm& v = Open(ISOTHERM, MWISOTHERMDATA, 4, 3);
  // Leaves the constant-[C] mode first, so that the return to it by the species button can be
  // seen.
  v.SelectionButtonsAction(3, nullptr);
  v.ISOPButtonActions(2, nullptr);  // species fraction
  ASSERT_TRUE(v.bISOPShowSpecies);
  ASSERT_GE(v.nISOPSpeciesButtons, 1);
  ASSERT_EQ(ExternRelPopspeciesnamemat[1], "free A");
  v.ISOPSpeciesButtonActions(1, nullptr);
  EXPECT_TRUE(v.bCisConstant && !v.bCRatioBisConstant);  // the map is made anew
  EXPECT_EQ(v.nISOPSpeciesNumber, 1);
  // One point from each of the three slices of 16.
  for (long K : {5L, 22L, 47L}) {
    const long double A0 = Linear(v.pAisoComp[K]);
    const Competition s = SolveCompetition(A0, Linear(v.pBisoComp[K]), Linear(v.pCisoComp[K]));
    // The mapped fraction is free A over total A, a number between 0 and 1, hence the absolute
    // tolerance.
    EXPECT_NEAR(v.pSigisoComp[K], double(s.a / A0), 1e-4) << K;
  }
}

TEST_F(VolumeValuesTest, CropAndDifferenceAreRedrawnFromTheComputedValues) {
  CXConcVolumeIsotherm& v = Open(ISOTHERM, MWISOTHERMDATA, 6, 3);
  const long n = v.npptheoIso3d;
  v.bIsoPCropConc = true;
  // The limit is in mg/ml: 0.5 / 50000 g/mol = 1e-5 M.
  v.PPCropAMaxMgml = 0.5f;  // 10 µM of A
  v.PPExtA = v.PPExtB = v.PPExtC = 0;
  v.RecalculateISOPPlot3d(nullptr, false);
  const std::vector<float> cropped(v.pSigisoComp, v.pSigisoComp + n + 1);
  // A cropped point shows -1, which no molar mass can take. Counting starts after the unused
  // element 0.
  const long blanks = std::count(cropped.begin() + 1, cropped.end(), -1.0f);
  EXPECT_GT(blanks, 0);
  EXPECT_LT(blanks, n);
  // A second redraw must give the same map, so the crop may not build up on values already
  // cropped.
  v.RecalculateISOPPlot3d(nullptr, false);
  EXPECT_TRUE(std::equal(cropped.begin(), cropped.end(), v.pSigisoComp));

  // A reference, new parameters, the difference on and redrawn twice, then off.
  v.ISOPButtonActions(9, nullptr);
  ASSERT_TRUE(v.bISOPReferenceAvailable);
  logHetKAC = 5.5f;
  v.RecalculateISOPPlot3d(nullptr, true);
  const std::vector<float> fresh(v.pSigisoComp, v.pSigisoComp + n + 1);
  v.ISOPButtonActions(10, nullptr);
  ASSERT_TRUE(v.bISOPShowDifference);
  const std::vector<float> diff(v.pSigisoComp, v.pSigisoComp + n + 1);
  for (long k = 1; k <= n; ++k) {
    // A point blank in the reference stays blank and does not become a difference. Elsewhere the
    // result is one float subtraction, so exact equality is expected.
    const float expected = cropped[size_t(k)] == -1 ? -1.0f : fresh[size_t(k)] - cropped[size_t(k)];
    EXPECT_EQ(diff[size_t(k)], expected) << k;
  }
  // Redrawing with the difference on must not subtract the reference a second time.
  v.RecalculateISOPPlot3d(nullptr, false);
  EXPECT_TRUE(std::equal(diff.begin(), diff.end(), v.pSigisoComp));
  v.ISOPButtonActions(10, nullptr);
  EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), v.pSigisoComp));
  // Crop off gives the computed values back.
  v.ISOPButtonActions(4, nullptr);
  EXPECT_FALSE(v.bIsoPCropConc);
  EXPECT_EQ(std::count(v.pSigisoComp + 1, v.pSigisoComp + n + 1, -1.0f), 0);
}

TEST_F(VolumeValuesTest, TitrationZeroFirstSliceInEveryMode) {
  SimITCtype = 9;
  // A separate local volume, never stored in the global pointer. The type is set before its set-up
  // because the name checked below is fixed there.
  CXConcVolumeIsotherm fresh;
  fresh.SetupXConcVolumeIsothermGivenData(nullptr, Template(ITC, TITRATION).get(), false);
  EXPECT_EQ(fresh.ISOPSpeciesName, "partial dQ/dc tit BC into AC");
  SimITCtype = 3;
  CXConcVolumeIsotherm& v = Open(ITC, TITRATION, 4, 5);
  EXPECT_FALSE(v.bfirstCvalueZero);  // type 3 and constant [C]
  // Button 4 selects the constant [B]/[A] ratio; the first slice then stands for ratio zero and
  // holds no B.
  v.SelectionButtonsAction(4, nullptr);
  ASSERT_TRUE(v.bfirstCvalueZero);
  EXPECT_EQ(v.currentHMetaFilenumber, 1);
  // Points per slice, 4 x 4: slice 1 is 1 to 16, and adding N2 to an index gives the same place on
  // slice 2.
  const int N2 = 16;
  for (int k = 1; k <= N2; ++k) {
    EXPECT_EQ(v.pBisoComp[k], volume_math::kLogZero) << k;
    EXPECT_EQ(v.pCisoComp[k], v.pBiIso[k]) << k;  // C from the y axis
    EXPECT_NE(v.pBisoComp[k + N2], volume_math::kLogZero);  // slice 2 has B
  }
  // Type 1 in the constant-[C] mode: slice 1 without C.
  SimITCtype = 1;
  v.SelectionButtonsAction(1, nullptr);
  ASSERT_TRUE(v.bfirstCvalueZero);
  for (int k = 1; k <= N2; ++k) EXPECT_EQ(v.pCisoComp[k], volume_math::kLogZero);
  float a, b, c;
  // x and y go in as logarithms but the results are molar, so missing C is a plain 0 here and not
  // the code.
  v.CalculateABCmolarFromXandY(-6, -6, 1, &a, &b, &c);
  EXPECT_EQ(c, 0.0f);
}

TEST_F(VolumeValuesTest, TitrationDragTakesTheCornerAndOffersTheMixedType) {
  SimITCtype = 1;
  bXPSimStandardParams = true;
  CXConcVolumeIsotherm& v = Open(ITC, TITRATION, 4, 5);
  v.SliderAction(nullptr, 1.0f);  // slice 5: C = 100 µM
  // Drawn from right to left: stored left to right; the corner is larger x and larger y.
  v.ISOPMouseTrajStart(-5.0f, -7.0f, nullptr);
  ui().PushButton(platform::Answer::Yes);  // switch to A -> BC
  ui().PushButton(platform::Answer::Ok);   // the report
  v.ISOPMouseTrajEnd(-6.5f, -5.5f, nullptr);
  EXPECT_EQ(bPPUserMouseXStart, -6.5f);
  EXPECT_EQ(bPPUserMouseXEnd, -5.0f);
  EXPECT_EQ(SimITCtype, 11);
  // In a titration the markers hold molar values; the picked point of the pick mode is returned as
  // logarithms.
  EXPECT_NEAR(v.AIsoTrajMarker, 1e-5, 1e-11);
  EXPECT_NEAR(v.BIsoTrajMarker, std::pow(10.0, -5.5), 1e-11);
  // C of the slice over B of the corner: 100 µM / 3.16 µM = 31.6.
  EXPECT_NEAR(SimITCmixcellratio, 1e-4 / std::pow(10.0, -5.5), 1e-3);
  // The corner's A is the amount reached after all injections, so the syringe is stronger by the
  // injected fraction: 350 µl into 1400 µl is 0.25, hence 40 µM.
  EXPECT_NEAR(SimITCsyringconc, 1e-5 / SimITCtotinjfraction, 1e-10);
  const std::vector<std::string> boxes = Messages();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2], "C is non-zero: switch to A -> BC injection model?");
  EXPECT_NE(boxes.back().find("25 injections of 14.00 ul each\n[using default parameters: with "
                              "total 350 ul in syringe (1400 ul in cell)]"),
            std::string::npos)
      << boxes.back();
  EXPECT_TRUE(v.bISOPUserMouseTraj);
  EXPECT_EQ(v.PlayMouseTrajMetafile, 5);
  ASSERT_NE(v.pCIsoTraj, nullptr);
  // One trajectory point for each of the 25 injections.
  EXPECT_EQ(v.ntrIsoPoints, 25);

  // Without an injection type the set-up asks for one through the bank.
  SimITCtype = 0;
  v.ISOPMouseTrajStart(-6.0f, -6.0f, nullptr);
  v.ISOPMouseTrajEnd(-5.5f, -5.5f, nullptr);
  EXPECT_FALSE(v.bISOPUserMouseTraj);
  EXPECT_NE(v.pITCSelectionButtons, nullptr);
  v.RemoveITCSelectionButtons(nullptr);
  EXPECT_EQ(v.pITCSelectionButtons, nullptr);
}

TEST_F(VolumeValuesTest, PickModeMarkersCarryTheShownTotals) {
  const auto t = Template(SEDVELOCITY, ABSORBANCE);
  auto* v = new CXConcVolumeIsotherm();
  pMainConcVolumeIsotherm = v;
  v->npp1dIso = 4;
  v->npp1dIsoC = 5;
  v->SetupXConcVolumeIsothermGivenData(nullptr, t.get(), false);
  ASSERT_TRUE(v->bSVPickTrajectories);
  v->MakeISOPPlot3d(nullptr);
  v->RecalculateISOPPlot3d(nullptr, true);
  // 1 + 0.25 x 4 = 2, and five slices over four decades lie one decade apart, hence -8 + 1 = -7.
  v->SliderAction(nullptr, 0.25f);  // slice 2: log C −7
  v->ISOPMouseTrajRDblClk(-6.2f, -5.4f, nullptr);
  float a, b, c;
  ASSERT_TRUE(v->GetISOPSampleTrajConc3d(1, true, &a, &b, &c));
  EXPECT_FLOAT_EQ(a, -6.2f);
  EXPECT_FLOAT_EQ(b, -5.4f);
  EXPECT_NEAR(c, -7.0f, 1e-5);
}

TEST_F(VolumeValuesTest, PlannerWritesTheThreeComponentTable) {
  testing_support::TempDir temp;  // the planner writes its table into the temp folder
  // File names are appended directly to this path, so it has to end in a slash.
  TEMPPATH = temp.path().string() + "/";
  CXConcVolumeIsotherm& v = Open(ISOTHERM, MWISOTHERMDATA, 4, 31);
  v.SliderAction(nullptr, 0.5f);  // slice 16: C = 1 µM
  ASSERT_NEAR(v.pCiIso[v.currentHMetaFilenumber], -6, 1e-5);
  // From 1 µM A with 10 µM B to 10 µM A with 1 µM B, on the slice with 1 µM C.
  auto drag = [&] {
    v.ISOPMouseTrajStart(-6, -5, nullptr);
    v.ISOPMouseTrajEnd(-5, -6, nullptr);
  };
  // 1.9 samples: the gesture ends without a trajectory or a table.
  ui().PushText("1.9");
  drag();
  EXPECT_FALSE(v.bISOPUserMouseTraj);
  for (const char* answer : {"2", "100", "1", "1", "1", "0.1"}) ui().PushText(answer);
  ui().PushButton(platform::Answer::Yes);  // make Job series?
  drag();
  ASSERT_TRUE(v.bISOPUserMouseTraj);
  EXPECT_TRUE(v.bPPWantJob);
  const std::string plan = testing_support::ReadFile(TEMPPATH + "ExperimentalPlan.txt");
  EXPECT_EQ(plan.rfind("proposed 2 samples along trajectory:\n\n", 0), 0u);
  // First sample: 1, 10 and 1 µM are 0.05, 0.2 and 0.01 mg/ml. Out of 100 in volume, stocks of 1,
  // 1 and 0.1 mg/ml give parts of 5, 20 and 10, and 65 remain.
  EXPECT_NE(plan.find("1.000\t  0.050\t\t  10.000    0.200\t  1.000    0.010\t  5.0\t   20.0\t  "
                      " 10.0\t    65.0        100.0\n"),
            std::string::npos)
      << plan;
  EXPECT_EQ(plan.substr(plan.size() - 2), "\n ");
  // An unwritable temp folder: the error message, no editor.
  const std::string keep = TEMPPATH;
  // On Linux no folder or file can be created under /proc, whatever the rights of the user, so
  // opening the table fails reliably.
  TEMPPATH = "/proc/no such folder/";
  for (const char* answer : {"2", "100", "1", "1", "1", "0.1"}) ui().PushText(answer);
  ui().PushButton(platform::Answer::No);
  ui().PushButton(platform::Answer::Ok);
  drag();
  EXPECT_EQ(Messages().back(),
            "could not open file /proc/no such folder/ExperimentalPlan.txt for writing");
  TEMPPATH = keep;
}

}  // namespace
