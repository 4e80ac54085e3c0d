// The equilibrium paths of the concentration plane, by script under A + B <-> AB: an equilibrium
// generation picks a loading point (three scans at three speeds: three paths), and the loaded
// experiment's own plane shows the paths of its scans. Each path is checked against the
// sedimentation equilibrium of the sector solved here: free A and B and the complex AB are
// exponentials of r² with buoyant masses MA, MB and MA + MB, whose reference values follow from
// conserving the loading totals over the sector in closed form.
#include <cmath>
#include <vector>

#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/state.h"
#include "model/state.h"
#include "numeric/curve.h"
#include "generate_fixture.h"

namespace {

constexpr long double kR = 8.314462618e7L;  // erg/(mol K)
constexpr long double kPi = 3.14159265358979323846L;

// Totals of A and B at radius r of a sector from m to b at rpm and T °C, loaded with a0, b0 (M).
class SectorEquilibrium {
 public:
  SectorEquilibrium(long double a0, long double b0, long double K, long double MbA,
                    long double MbB, long double rpm, long double T, long double m, long double b)
      : K_(K), m_(m) {
    const long double w = 2 * kPi * rpm / 60;
    sA_ = MbA * w * w / (2 * kR * (T + 273.15L));
    sB_ = MbB * w * w / (2 * kR * (T + 273.15L));
    const long double H = (b * b - m * m) / 2;
    const long double IA = Integral(sA_, b), IB = Integral(sB_, b), IAB = Integral(sA_ + sB_, b);
    // B's conservation, with A's solved for aR, is increasing in bR: bisection.
    auto aOf = [&](long double bR) { return a0 * H / (IA + K * bR * IAB); };
    long double lo = 0, hi = b0 * H / IB;
    for (int i = 0; i < 300; ++i) {
      const long double mid = (lo + hi) / 2;
      (mid * IB + K * aOf(mid) * mid * IAB < b0 * H ? lo : hi) = mid;
    }
    bR_ = (lo + hi) / 2;
    aR_ = aOf(bR_);
  }
  long double TotalA(long double r) const { return FreeA(r) + Complex(r); }
  long double TotalB(long double r) const { return FreeB(r) + Complex(r); }
  // The radius where the total of A is a (the total rises outward).
  long double RadiusOfTotalA(long double a, long double lo, long double hi) const {
    for (int i = 0; i < 200; ++i) {
      const long double mid = (lo + hi) / 2;
      (TotalA(mid) < a ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  }

 private:
  // ∫ exp(s (r² − m²)) r dr from m to b.
  long double Integral(long double s, long double b) const {
    return std::expm1(s * (b * b - m_ * m_)) / (2 * s);
  }
  long double FreeA(long double r) const { return aR_ * std::exp(sA_ * (r * r - m_ * m_)); }
  long double FreeB(long double r) const { return bR_ * std::exp(sB_ * (r * r - m_ * m_)); }
  long double Complex(long double r) const { return K_ * FreeA(r) * FreeB(r); }
  long double K_, m_, sA_ = 0, sB_ = 0, aR_ = 0, bR_ = 0;
};

class EquilibriumFamilyTest : public GenerateTest {
 protected:
  std::string Folder() const { return TEMPPATH + "simconfig1.velcaro/"; }

  // Paths of a family (1-based, log10 M) checked against the sector of x's scans loaded with
  // (a0, b0): one per scan, radii rising from the fitting window's left end to its right end in
  // steps of the working grid (100 radii from meniscus − 0.01 to bottom + 0.01 cm), and B on the
  // total of B at the radius where A has its total.
  void ExpectPaths(const CExperiment& x, double a0, double b0, int size,
                   const std::vector<int>& points, const std::vector<std::vector<float>>& A,
                   const std::vector<std::vector<float>>& B) {
    ASSERT_EQ(size, x.NFILES);
    const double buoyancy = 1 - double(x.VBAR) * x.fBufferDensity;
    const long double m = x.Meniscus, b = x.Bottom, dr = (b - m + 0.02L) / 99;
    for (int f = 1; f <= size; ++f) {
      SCOPED_TRACE(f);
      const XLAPARAMETER& h = x.pAllParams[f];
      const SectorEquilibrium eq(a0, b0, std::pow(10.0L, logHetKa), buoyancy * AssocMassA,
                                 buoyancy * AssocMassB, h.Omega, h.Temperature, m, b);
      const int n = points[size_t(f)];
      ASSERT_GE(n, 2);
      ASSERT_EQ(A[size_t(f)].size(), size_t(n) + 1);
      long double previous = m - 1;
      for (int k = 1; k <= n; ++k) {
        const long double r =
            eq.RadiusOfTotalA(std::pow(10.0L, A[size_t(f)][size_t(k)]), m - 0.02L, b + 0.02L);
        if (k == 1) {
          EXPECT_NEAR(double(r), x.FitLeftLim, double(dr)) << "first point";
        }
        if (k == n) {
          EXPECT_NEAR(double(r), x.FitRightLim, double(dr)) << "last point";
        }
        if (k > 1) {
          EXPECT_NEAR(double(r - previous), double(dr), 0.05 * double(dr)) << k;
        }
        EXPECT_NEAR(B[size_t(f)][size_t(k)], double(std::log10(eq.TotalB(r))), 2e-4) << k;
        previous = r;
      }
    }
  }
};

// An equilibrium generation with the simulation defaults (three speeds): a right drag picks the
// loading point, whose family has a path per scan; button 8 hands the point back as the
// experiment's loading concentrations; the experiment's own plane shows the paths of its scans.
TEST_F(EquilibriumFamilyTest, PickedPointAndLoadedExperimentFollowTheSectorEquilibrium) {
  const std::string xp = Folder() + "SimSE_1.xp";
  Run("answer text " + xp + "\ncommand 581\n");
  ASSERT_TRUE(GenerationPending());
  CXConcPlaneIsotherm& plane = *pMainConcPlaneIsotherm;
  ASSERT_TRUE(plane.bSEPickTrajectories);
  Run("down R " + At(-5.5f, -5.2f) + "\nup R " + At(-5.5f, -5.2f) + "\n");
  const double a0 = std::pow(10.0, double(plane.AIsoTrajMarker));
  const double b0 = std::pow(10.0, double(plane.BIsoTrajMarker));
  EXPECT_NEAR(std::log10(a0), -5.5, 0.02);
  EXPECT_NEAR(std::log10(b0), -5.2, 0.02);
  ASSERT_EQ(plane.ntrIsoPointFamilySize, 3);
  ExpectPaths(*pSIMParameterTemplateXP, a0, b0, plane.ntrIsoPointFamilySize,
              plane.ntrIsoPointsFamily, plane.ppAIsoTrajFamily, plane.ppBIsoTrajFamily);
  // Drawn: the map, each path twice, the marker twice, the diagonal.
  ASSERT_TRUE(plane.pISOPPlot);
  EXPECT_EQ(plane.pISOPPlot->ppDaten.size(), 1u + 3 * 2 + 2 + 1);

  // A second pick replaces the family.
  Run("down R " + At(-6.5f, -6) + "\nup R " + At(-6.5f, -6) + "\n");
  ASSERT_EQ(plane.ntrIsoPointFamilySize, 3);
  EXPECT_LT(plane.ppAIsoTrajFamily[1][1], -6.3f);

  Run("down R " + At(-5.5f, -5.2f) + "\nup R " + At(-5.5f, -5.2f) + "\n");
  Run("click " + Button(8) + "\n");
  ASSERT_FALSE(GenerationPending());
  ASSERT_EQ(GetNExpAllocated(), 1);
  CExperiment& x = *ExperimentInSlot(1);
  ASSERT_EQ(x.ExperimentType, MULTISEDEQ);
  EXPECT_NEAR(x.pLocalConcentrations[1], a0, 1e-6 * a0);
  EXPECT_NEAR(x.pLocalConcentrations[2], b0, 1e-6 * b0);

  // The experiment's plane (command 1018): its loading point and the paths of its three scans.
  const float fit = x.ppAFit[1][x.NDAT[1] / 2];
  Run("command 1018\n");
  ASSERT_TRUE(ppAllConcPlanes[1]);
  CXConcPlaneIsotherm& own = *ppAllConcPlanes[1];
  EXPECT_TRUE(own.bSEPickTrajectories);
  EXPECT_FLOAT_EQ(own.AIsoTrajXPMarker, float(a0));
  ASSERT_EQ(own.ntrIsoPointFamilyXPSize, 3);
  ExpectPaths(x, a0, b0, own.ntrIsoPointFamilyXPSize, own.ntrIsoPointsFamilyXP,
              own.ppAIsoTrajFamilyXP, own.ppBIsoTrajFamilyXP);
  EXPECT_EQ(x.ppAFit[1][x.NDAT[1] / 2], fit);  // the experiment's own fit untouched
  // Curves: the map, each path twice, the loading point twice (on the map's log10 axes), the
  // diagonal.
  ASSERT_EQ(own.pISOPPlot->ppDaten.size(), 1u + 3 * 2 + 2 + 1);
  EXPECT_NEAR(own.pISOPPlot->ppDaten[7]->Xat(0), std::log10(a0), 1e-5);
  EXPECT_NEAR(own.pISOPPlot->ppDaten[7]->Yat(0), std::log10(b0), 1e-5);
  // A right double click on it picks another loading point with its own paths, drawn beside
  // the experiment's.
  const CWINPlot& p = *own.pISOPPlot;
  Run("dblclick R " + std::to_string(p.RToX(-6)) + " " + std::to_string(p.ODToY(-5.5f)) + "\n");
  ASSERT_TRUE(own.bISOPUserMouseTraj);
  const double a1 = std::pow(10.0, double(own.AIsoTrajMarker));
  const double b1 = std::pow(10.0, double(own.BIsoTrajMarker));
  EXPECT_NEAR(std::log10(a1), -6, 0.05);
  ExpectPaths(x, a1, b1, own.ntrIsoPointFamilySize, own.ntrIsoPointsFamily, own.ppAIsoTrajFamily,
              own.ppBIsoTrajFamily);
  EXPECT_EQ(own.pISOPPlot->ppDaten.size(), 1u + 2 * (3 * 2 + 2) + 1);
  Run("command 1018\n");
  EXPECT_FALSE(ppAllConcPlanes[1]);
}

// A velocity template picks only its point: no family.
TEST_F(EquilibriumFamilyTest, VelocityPickHasNoFamily) {
  Run("answer text " + Folder() + "SimSV_1.xp\nanswer text 1\ncommand 1012\n");
  ASSERT_TRUE(pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->bSVPickTrajectories);
  Run("down R " + At(-5.5f, -5.5f) + "\nup R " + At(-5.5f, -5.5f) + "\n");
  EXPECT_TRUE(pMainConcPlaneIsotherm->bISOPUserMouseTraj);
  EXPECT_EQ(pMainConcPlaneIsotherm->ntrIsoPointFamilySize, 0);
}

}  // namespace
