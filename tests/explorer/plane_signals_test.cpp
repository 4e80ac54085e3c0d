// Relative species signals of the concentration plane against the test-only long-double
// mass-action reference (tests/support), with conservation checks (optical rows summing to 1,
// heat shares summing to 1) for every model, the titration rows and the mass mode.
#include <cmath>

#include "experiment/experiment.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "massaction/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "support/reference_mass_action.h"
#include "support/testing.h"

namespace {

// Log10 molar totals, read in pairs with the next list. Entry 0 is a filler, as the plane counts
// points from 1. Point 1 has tenfold excess of B, while point 5 has more than tenfold excess of A.
const std::vector<float> kSignalLogA = {0, -7, -6, -5.5f, -6.3f, -4.8f};  // 1-based
const std::vector<float> kSignalLogB = {0, -6, -6.5f, -5, -7.2f, -5.9f};
// Has to stay one less than the length of both lists, or the plane would read past their end.
constexpr int kSignalPoints = 5;

struct SignalModelFlag {
  const char* name;
  bool* flag;
  // Optical rows are free A, free B and one per complex. Heat rows are the total and one share per
  // complex, so two sites with two complexes give 4 and 3. A + B has a single complex, whose share
  // would always be 1, and keeps just the total.
  int opticalRows, heatRows;
  // A function and not a number, because the masses are globals and are to be read when the check
  // runs.
  double (*mass)();
};
std::vector<SignalModelFlag> SignalModelFlags() {
  return {
      {"A + B", &bHetABC, 3, 1, [] { return double(AssocMassA) + AssocMassB; }},
      {"two sites", &bHetABC2Site, 4, 3, [] { return double(AssocMassA) + 2.0 * AssocMassB; }},
      {"two distinct sites", &bHetABC2Site_indep, 5, 4,
       [] { return double(AssocMassA) + 2.0 * AssocMassB; }},
      {"three sites", &bHetABTrimer, 5, 4, [] { return double(AssocMassA) + 3.0 * AssocMassB; }},
      {"AA + B", &bHetAABC2Site, 6, 5, [] { return 2.0 * AssocMassA + 2.0 * AssocMassB; }},
      {"AA + BB", &bHetAABBCC2Site, 8, 7, [] { return 2.0 * AssocMassA + 2.0 * AssocMassB; }},
      {"homo-hetero", &bHetAABBCCHomoHetero, 6, 5,
       [] { return 2.0 * AssocMassA + 2.0 * AssocMassB; }},
  };
}

// Use selects one model and Signals runs the plane on the five fixed points. The tests then
// compare the plane's signal matrix with conservation rules, closed formulas or the independent
// solver.
class PlaneSignalsTest : public testing_support::VelcaroTest {
 protected:
  // Clearing comes first so that exactly the wanted model is on; set before the clearing, the flag
  // would be lost.
  void Use(bool& flag) {
    ClearModelFlags();
    bNonInteract = bIASingleSpec = bConfChangeKin = bSimForDistribution = false;
    flag = true;
  }
  int Signals(EXPERIMENTTYPE type, DATATYPE data) {
    xp.ExperimentType = type;
    xp.DataType = data;
    // The pointers are to the filler entry, which makes index 1 in the plane the first real point.
    const int rows = plane.SpeciesRelativeSignals(&xp, kSignalPoints, kSignalLogA.data(),
                                                  kSignalLogB.data(), true);
    // Checked after each run so that the flag does not stay on and affect later calculations.
    EXPECT_FALSE(bMCForIsotherm);
    return rows;
  }
  void SetUp() override {
    VelcaroTest::SetUp();
    xp.xExtinctionCoeffA = 40000;
    xp.xExtinctionCoeffB = 25000;
    // The expected values below contain no path length, so a value other than 1 shows that it
    // cancels from the relative signals.
    xp.Pathlength = 1.2f;
  }
  CExperiment xp;
  CXConcPlaneIsotherm plane;
};

TEST_F(PlaneSignalsTest, OpticalRowsSumToOneAndMatchTheReferenceSpecies) {
  for (const SignalModelFlag& m : SignalModelFlags()) {
    SCOPED_TRACE(m.name);
    Use(*m.flag);
    ASSERT_EQ(Signals(ISOTHERM, SWISOTHERMDATA), m.opticalRows);
    EXPECT_EQ(plane.nidatRelativeSignals, kSignalPoints);
    EXPECT_EQ(plane.RelativeSignalNames[1], "(signal A)/(signal tot)");
    for (int i = 1; i <= kSignalPoints; ++i) {
      double sum = 0;
      // A complex absorbs as much as the A and B in it, so the signals of all species add up to
      // that of the totals and the fractions to 1.
      for (int r = 1; r <= m.opticalRows; ++r) sum += plane.ppRelativeSignalMat[r][i];
      EXPECT_NEAR(sum, 1.0, 2e-5) << "point " << i;
    }
  }

  // The species themselves, for the sequential-site models, from the independent solver.
  const double K1 = std::pow(10.0, double(logHetKa));
  struct Reference {
    bool* flag;
    std::vector<reference::Complex> complexes;
  };
  // The constants are overall ones, from free A and B to the complex. The second step is K1 times
  // a ratio, so the complex of A with two B gets K1² times that ratio; the third step multiplies
  // by K1 and its own ratio again.
  const Reference refs[] = {
      {&bHetABC, {{{1, 1, 0}, K1}}},
      {&bHetABC2Site,
       {{{1, 1, 0}, K1}, {{1, 2, 0}, K1 * K1 * std::pow(10.0, double(logKa2Ka1ratio))}}},
      {&bHetABTrimer,
       {{{1, 1, 0}, K1},
        {{1, 2, 0}, K1 * K1 * std::pow(10.0, double(logKa2Ka1ratiotrimer))},
        {{1, 3, 0},
         K1 * K1 * K1 * std::pow(10.0, double(logKa2Ka1ratiotrimer) + double(logKa3Ka1ratio))}}},
  };
  for (const Reference& ref : refs) {
    Use(*ref.flag);
    const int rows = Signals(ISOTHERM, SWISOTHERMDATA);
    ASSERT_EQ(rows, 2 + int(ref.complexes.size()));
    for (int i = 1; i <= kSignalPoints; ++i) {
      // The powers are taken in long double so that the reference is not limited by the float
      // arithmetic it is meant to check.
      const long double A0 = std::pow(10.0L, (long double)kSignalLogA[i]);
      const long double B0 = std::pow(10.0L, (long double)kSignalLogB[i]);
      const reference::Solution s = reference::Solve({A0, B0, 0}, {1, 1, 1}, ref.complexes);
      ASSERT_TRUE(s.converged);
      // The total comes from the total concentrations and needs no knowledge of the species.
      const double eA = 40000, eB = 25000, total = double(A0) * eA + double(B0) * eB;
      EXPECT_NEAR(plane.ppRelativeSignalMat[1][i], double(s.free[0]) * eA / total, 1e-5);
      EXPECT_NEAR(plane.ppRelativeSignalMat[2][i], double(s.free[1]) * eB / total, 1e-5);
      for (size_t c = 0; c < ref.complexes.size(); ++c) {
        const auto& nu = ref.complexes[c].nu;
        // Complex rows start at 3, behind free A and free B. The complex with two B has a
        // coefficient of 40000 + 2 · 25000 = 90000.
        EXPECT_NEAR(plane.ppRelativeSignalMat[3 + c][i],
                    double(s.complexes[c]) * (nu[0] * eA + nu[1] * eB) / total, 1e-5)
            << "complex " << c << " point " << i;
      }
    }
  }
}

TEST_F(PlaneSignalsTest, SpectralChangeEntersTheSpeciesSignalButNotTheTotal) {
  Use(bHetABC);
  xp.pSpectralChanges = vector(1, NMAXSpectralChanges);
  // The array is allocated without values that can be relied on, so every entry is zeroed before
  // the first is set.
  for (int k = 1; k <= NMAXSpectralChanges; ++k) xp.pSpectralChanges[k] = 0;
  xp.pSpectralChanges[1] = 20000;
  ASSERT_EQ(Signals(FLUORESCENCEBIND, FLUORQUENCHISOTHERM), 3);
  const double K = std::pow(10.0, double(logHetKa));
  for (int i = 1; i <= kSignalPoints; ++i) {
    const double A = std::pow(10.0, double(kSignalLogA[i])), B = std::pow(10.0, double(kSignalLogB[i]));
    // The smaller root of the binding quadratic; the larger one would exceed the totals of A and
    // B.
    const double S = A + B + 1 / K, ab = (S - std::sqrt(S * S - 4 * A * B)) / 2;
    const double total = A * 40000 + B * 25000;
    // The complex now counts with 85000 instead of 65000, while the denominator keeps the
    // unchanged coefficients.
    EXPECT_NEAR(plane.ppRelativeSignalMat[3][i], ab * (65000 + 20000) / total, 1e-5);
    // The sum therefore exceeds 1 by ab · 20000 / total, and the rule of the test before does not
    // hold here.
    EXPECT_GT(plane.ppRelativeSignalMat[1][i] + plane.ppRelativeSignalMat[2][i] +
                  plane.ppRelativeSignalMat[3][i],
              1.0 + 1e-4);
  }
}

TEST_F(PlaneSignalsTest, TitrationRowsHoldTheComplexHeatAndItsShares) {
  Use(bHetABC);
  ASSERT_EQ(Signals(ITC, TITRATION), 1);
  EXPECT_EQ(plane.RelativeSignalNames[1], "total reaction heat (AB)");
  const double K = std::pow(10.0, double(logHetKa));
  for (int i = 1; i <= kSignalPoints; ++i) {
    const double A = std::pow(10.0, double(kSignalLogA[i])), B = std::pow(10.0, double(kSignalLogB[i]));
    const double S = A + B + 1 / K, ab = (S - std::sqrt(S * S - 4 * A * B)) / 2;
    const double heat = 1000 * ab * HetEnthalpyAB;
    // The tolerance scales with the size of the heat, whose sign depends on the enthalpy.
    EXPECT_NEAR(plane.ppRelativeSignalMat[1][i], heat, 1e-5 * std::fabs(heat));
  }

  // Stored as a difference to HetEnthalpyAB; the last check of this test expects the plane to have
  // turned it into the absolute HetEnthalpyABB.
  diffHetEnthalpyABB = -2.5f;
  for (const SignalModelFlag& m : SignalModelFlags()) {
    if (m.heatRows < 2) continue;
    SCOPED_TRACE(m.name);
    Use(*m.flag);
    SimITCtype = 0;  // no syringe term
    ASSERT_EQ(Signals(ITC, TITRATION), m.heatRows);
    EXPECT_EQ(plane.RelativeSignalNames[1], "total complex heat change");
    for (int i = 1; i <= kSignalPoints; ++i) {
      // With no total heat the shares have no defined value.
      if (plane.ppRelativeSignalMat[1][i] == 0) continue;
      double shares = 0;
      // Row 1 is the total itself, so the shares start at row 2.
      for (int r = 2; r <= m.heatRows; ++r) shares += plane.ppRelativeSignalMat[r][i];
      EXPECT_NEAR(shares, 1.0, 1e-5) << "point " << i;
    }
    if (m.flag == &bHetABC2Site) {
      EXPECT_FLOAT_EQ(HetEnthalpyABB, HetEnthalpyAB - 2.5f);
    }
  }
}

TEST_F(PlaneSignalsTest, MassModeGateAndRelease) {
  Use(bHetABC2Site);
  ASSERT_EQ(Signals(ISOTHERM, SWISOTHERMDATA), 4);
  // Set between two calls to show that recalculating the matrix keeps the chosen species.
  plane.nISOPSpeciesSignalNumber = 2;
  ASSERT_EQ(Signals(ISOTHERM, MWISOTHERMDATA), 4);  // a second call replaces; the choice stays
  EXPECT_EQ(plane.nISOPSpeciesSignalNumber, 2);

  plane.bPiggyBackSpeciesSignalsToMass = true;
  for (const SignalModelFlag& m : SignalModelFlags()) {
    SCOPED_TRACE(m.name);
    Use(*m.flag);
    // In mass mode neither an experiment nor concentrations are needed, hence the null pointers;
    // the result is left in largestcomplexmass.
    plane.SpeciesRelativeSignals(nullptr, 1, nullptr, nullptr, true);
    EXPECT_FALSE(bMCForIsotherm);
    EXPECT_FLOAT_EQ(plane.largestcomplexmass, float(m.mass()));
    // Still the 4 rows of the two-site model from before, even for models that would have 8.
    EXPECT_EQ(plane.nNumberRelativeSignals, 4);  // the matrix is untouched
  }
  // Has to be tested while mass mode is on, as that is what makes the allocation refuse.
  EXPECT_FALSE(plane.AllocateRelativeSignals(2, 10));
  plane.bPiggyBackSpeciesSignalsToMass = false;

  Use(bHetABC);  // types without signals, and a three-component model, release everything
  EXPECT_EQ(Signals(ISOTHERM, SWCOMPLEXISOTHERM), 0);
  // Release means a null matrix here, and with it the row count and the chosen species go back to
  // 0, so no stale choice can point into a missing matrix.
  EXPECT_EQ(plane.ppRelativeSignalMat, nullptr);
  Use(bHetABC_comp);
  EXPECT_EQ(Signals(ISOTHERM, SWISOTHERMDATA), 0);
  EXPECT_EQ(plane.nNumberRelativeSignals, 0);
  EXPECT_EQ(plane.nISOPSpeciesSignalNumber, 0);
}

}  // namespace
