// The three-component generations handed back from the concentration volume, end to end by
// script: the command, the save path, the parameter dialog (noise 0), the volume, a right drag on
// a slice, button 8. The files are loaded back by the program's readers and compared with the
// models solved here in long double by nested bisection: for the equilibrium the sector's
// exponentials with the loading totals conserved (also the radial paths of the picked point),
// for the titration the heats of the complexes between the injections' totals.
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "config/state.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "model/state.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "slider_script.h"
#include "volume_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr long double kR = 8.314462618e7L;  // erg/(mol K)
constexpr long double kPi = 3.14159265358979323846L;

// A complex of one copy each of the components it names, with its association constant.
struct Complex {
  std::array<int, 3> nu;
  long double K;
};

// The complexes of the model switched on in the test.
std::vector<Complex> ModelComplexes() {
  const long double KAB = std::pow(10.0L, (long double)logHetKa);
  const long double KAC = std::pow(10.0L, (long double)logHetKAC);
  std::vector<Complex> c = {{{1, 1, 0}, KAB}, {{1, 0, 1}, KAC}};
  if (bHetABCTriple) c.push_back({{1, 1, 1}, KAB * KAC * std::pow(10.0L, (long double)logHetABCcoop)});
  return c;
}

// Free concentrations (a, b, c) of a mixture of totals T whose species are weighted by factor(ν)
// in the balances (1 in a solution, the sector mean of the exponential in a centrifuge cell):
// c closed for given a and b, b by bisection for given a, a by bisection.
template <class Factor>
std::array<long double, 3> SolveFree(const std::array<long double, 3>& T,
                                     const std::vector<Complex>& complexes, Factor factor) {
  auto freeC = [&](long double a, long double b) {
    long double d = factor({0, 0, 1});
    for (const Complex& s : complexes)
      if (s.nu[2]) d += s.K * (s.nu[0] ? a : 1) * (s.nu[1] ? b : 1) * factor(s.nu);
    return T[2] / d;
  };
  auto balance = [&](int j, long double a, long double b) {
    const long double c = freeC(a, b), f[3] = {a, b, c};
    long double sum = f[j] * factor({j == 0, j == 1, j == 2});
    for (const Complex& s : complexes)
      if (s.nu[size_t(j)])
        sum += s.K * (s.nu[0] ? a : 1) * (s.nu[1] ? b : 1) * (s.nu[2] ? c : 1) * factor(s.nu);
    return sum;
  };
  auto freeB = [&](long double a) {
    long double lo = 0, hi = T[1] / factor({0, 1, 0});
    for (int i = 0; i < 250; ++i) {
      const long double mid = (lo + hi) / 2;
      (balance(1, a, mid) < T[1] ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  };
  long double lo = 0, hi = T[0] / factor({1, 0, 0});
  for (int i = 0; i < 250; ++i) {
    const long double mid = (lo + hi) / 2;
    (balance(0, mid, freeB(mid)) < T[0] ? lo : hi) = mid;
  }
  const long double a = (lo + hi) / 2, b = freeB(a);
  return {a, b, freeC(a, b)};
}

// Totals of a sector from m to b (cm) at rpm and T °C, loaded with the totals L (M), buoyant
// molar masses Mb: every species an exponential of r² from its free value at the meniscus.
class Sector {
 public:
  Sector(const std::array<long double, 3>& L, const std::array<long double, 3>& Mb,
         long double rpm, long double T, long double m, long double b)
      : complexes_(ModelComplexes()), m_(m) {
    const long double w = 2 * kPi * rpm / 60;
    for (int j = 0; j < 3; ++j) s_[size_t(j)] = Mb[size_t(j)] * w * w / (2 * kR * (T + 273.15L));
    const long double H = (b * b - m * m) / 2;
    // The sector mean of exp(σ (r² − m²)).
    auto mean = [&](const std::array<int, 3>& nu) {
      const long double sigma = Sigma(nu);
      return std::expm1(sigma * (b * b - m * m)) / (2 * sigma) / H;
    };
    free_ = SolveFree(L, complexes_, mean);
  }
  // Total of component j at radius r.
  long double Total(int j, long double r) const {
    const long double u = r * r - m_ * m_;
    long double t = free_[size_t(j)] * std::exp(s_[size_t(j)] * u);
    for (const Complex& s : complexes_)
      if (s.nu[size_t(j)]) t += Species(s, u);
    return t;
  }
  // The radius where the total of A is a (rising outward).
  long double RadiusOfTotalA(long double a, long double lo, long double hi) const {
    for (int i = 0; i < 200; ++i) {
      const long double mid = (lo + hi) / 2;
      (Total(0, mid) < a ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  }

 private:
  long double Sigma(const std::array<int, 3>& nu) const {
    return nu[0] * s_[0] + nu[1] * s_[1] + nu[2] * s_[2];
  }
  long double Species(const Complex& s, long double u) const {
    long double c = s.K * std::exp(Sigma(s.nu) * u);
    for (int j = 0; j < 3; ++j)
      if (s.nu[size_t(j)]) c *= free_[size_t(j)];
    return c;
  }
  std::vector<Complex> complexes_;
  std::array<long double, 3> s_{}, free_{};
  long double m_;
};

class VolumeHandBackTest : public VolumeWindowTest {
 protected:
  std::string Folder() const { return TEMPPATH + "simconfig1.velcaro/"; }
};

// Equilibrium (command 581) under both three-component models: the picked point of the shown
// slice is the loading point; its radial paths, and after button 8 the three generated scans as
// loaded back, follow the sector equilibrium of its totals.
TEST_F(VolumeHandBackTest, EquilibriumFollowsTheSectorAtThePickedTotals) {
  for (const char* model : {"358", "888"}) {
    SCOPED_TRACE(model);
    ResetState();
    w = &Start();
    Run(std::string("command ") + model + "\n");
    ASSERT_TRUE(bHetABC_comp || bHetABCTriple);
    if (bHetABCTriple) logHetABCcoop = 0.5f;
    fs::remove_all(Folder());
    const std::string xp = Folder() + "SimSE_1.xp";
    Run("answer text " + xp + "\nanswer dialog 471=0 ok\nanswer no\ncommand 581\n");
    ASSERT_TRUE(GenerationPending());
    CXConcVolumeIsotherm* v = pMainConcVolumeIsotherm;
    ASSERT_TRUE(v && v->bSEPickTrajectories && v->pISOPPlot3d);
    ASSERT_EQ(v->currentHMetaFilenumber, 17);
    const std::string before = Paint("before.svg");
    Run("down R " + At(-5.5f, -5.8f) + "\nup R " + At(-5.5f, -5.8f) + "\n");
    ASSERT_TRUE(v->bISOPUserMouseTraj);
    // The totals of the picked point: x, y on the map, C the slice's (−8 + 16 × 4/30).
    const long double A0 = std::pow(10.0L, (long double)v->AIsoTrajMarker);
    const long double B0 = std::pow(10.0L, (long double)v->BIsoTrajMarker);
    const long double C0 = std::pow(10.0L, (long double)v->CIsoTrajMarker);
    EXPECT_NEAR(double(std::log10(A0)), -5.5, 0.03);
    EXPECT_NEAR(double(std::log10(B0)), -5.8, 0.03);
    EXPECT_NEAR(double(std::log10(C0)), -8 + 16 * 4.0 / 30, 1e-5);

    const CExperiment& t = *pSIMParameterTemplateXP;
    const long double buoyancy = 1 - (long double)t.VBAR * t.fBufferDensity;
    const std::array<long double, 3> Mb = {buoyancy * AssocMassA, buoyancy * AssocMassB,
                                           buoyancy * AssocMassC};
    const long double m = t.Meniscus, b = t.Bottom;
    // The paths: one per scan, from the left to the right fitting limit; at the radius where A
    // has its total, B and C have theirs.
    ASSERT_EQ(v->ntrIsoPointFamilySize, t.NFILES);
    ASSERT_EQ(v->ppCIsoTrajFamily.size(), size_t(t.NFILES) + 1);
    for (int f = 1; f <= t.NFILES; ++f) {
      SCOPED_TRACE(f);
      const Sector sector({A0, B0, C0}, Mb, t.pAllParams[f].Omega, t.pAllParams[f].Temperature, m,
                          b);
      const int n = v->ntrIsoPointsFamily[size_t(f)];
      ASSERT_GE(n, 50);
      ASSERT_EQ(v->ppCIsoTrajFamily[size_t(f)].size(), size_t(n) + 1);
      for (int k = 1; k <= n; ++k) {
        const long double r = sector.RadiusOfTotalA(
            std::pow(10.0L, (long double)v->ppAIsoTrajFamily[size_t(f)][size_t(k)]), m - 0.02L,
            b + 0.02L);
        if (k == 1) {
          EXPECT_NEAR(double(r), t.FitLeftLim, 0.006);
        }
        if (k == n) {
          EXPECT_NEAR(double(r), t.FitRightLim, 0.006);
        }
        EXPECT_NEAR(v->ppBIsoTrajFamily[size_t(f)][size_t(k)],
                    double(std::log10(sector.Total(1, r))), 2e-4) << k;
        EXPECT_NEAR(v->ppCIsoTrajFamily[size_t(f)][size_t(k)],
                    double(std::log10(sector.Total(2, r))), 2e-4) << k;
      }
    }

    // Drawn over the slice it was picked on, as on the plane: each path a black line with
    // light-green open circles at its points, the point a magenta mark; not over another slice.
    size_t points = 0;
    for (int f = 1; f <= v->ntrIsoPointFamilySize; ++f) points += size_t(v->ntrIsoPointsFamily[size_t(f)]);
    auto curves = [](const std::string& svg) {
      return std::array<size_t, 3>{slider_script::Count(svg, "stroke=\"#000000\""),
                                   slider_script::Count(svg, "stroke=\"#ccff33\""),
                                   slider_script::Count(svg, "stroke=\"#ff00ff\"")};
    };
    const std::array<size_t, 3> none = curves(before);
    std::array<size_t, 3> drawn = curves(Paint("picked.svg"));
    EXPECT_GE(drawn[0], none[0] + size_t(v->ntrIsoPointFamilySize) + 1);
    EXPECT_GT(drawn[1], none[1] + size_t(v->ntrIsoPointFamilySize));  // points off the axes clipped
    EXPECT_LE(drawn[1], none[1] + points);
    EXPECT_GE(drawn[2], none[2] + 1);
    Run("key Right\n");
    ASSERT_EQ(v->currentHMetaFilenumber, 18);
    EXPECT_EQ(curves(Paint("next.svg")), none);
    Run("key Left\n");
    EXPECT_EQ(curves(Paint("back.svg")), drawn);

    Run("click " + Mid(*v->ppISOPButtons[8]) + "\n");
    ASSERT_FALSE(GenerationPending());
    EXPECT_EQ(pMainConcVolumeIsotherm, nullptr);
    for (int i = 1; i <= 3; ++i)
      EXPECT_TRUE(fs::exists(Folder() + "_SimSE_1.xp/SimSE_1_" + std::to_string(i) + ".r00")) << i;
    EXPECT_FALSE(fs::exists(Folder() + "SimSE_1"));
    EXPECT_EQ(CurrentConfigPath, Folder() + "simconfig1.velcaro");
    ASSERT_EQ(GetNExpAllocated(), 1);
    const CExperiment& x = *ExperimentInSlot(1);
    ASSERT_EQ(x.ExperimentType, MULTISEDEQ);
    ASSERT_EQ(x.NFILES, 3);
    for (int j = 1; j <= 3; ++j) {
      const long double L = j == 1 ? A0 : j == 2 ? B0 : C0;
      EXPECT_NEAR(x.pLocalConcentrations[j], double(L), 1e-6 * double(L)) << j;
    }
    const long double perM = (long double)x.Pathlength * x.xConcentrationFactor;
    const long double eps[3] = {x.xExtinctionCoeffA, x.xExtinctionCoeffB, x.xExtinctionCoeffC};
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      const Sector sector({A0, B0, C0}, Mb, x.pAllParams[i].Omega, x.pAllParams[i].Temperature,
                          m, b);
      auto signalAt = [&](long double r) {
        long double signal = 0;
        for (int k = 0; k < 3; ++k) signal += eps[k] * sector.Total(k, r);
        return perM * signal;
      };
      int compared = 0;
      for (int j = 1; j <= x.NDAT[i]; ++j) {
        // The file holds radii to 1e-4 cm (the scan was computed up to 5e-5 cm beside the radius
        // read) and values to six digits.
        const long double r = x.ppRData[i][j];
        if (r < m + 1e-4L || r > b) continue;
        const long double slope = (signalAt(r + 1e-4L) - signalAt(r - 1e-4L)) / 2e-4L;
        const double signal = double(signalAt(r));
        EXPECT_NEAR(x.ppAData[i][j], signal, 6e-5 * double(std::fabs(slope)) + 1e-5 * signal)
            << r;
        ++compared;
      }
      EXPECT_GT(compared, 400);
    }
  }
}

// Titration (command 579) under the competition model: on a slice with C the drag of type 1
// switches to A into BC (cell B with C at the corner's ratio); after button 8 the heats loaded
// back are those of AB and AC formed between the injections' totals.
TEST_F(VolumeHandBackTest, TitrationIntoAMixedCellHoldsTheHeatsOfBothComplexes) {
  Run("command 358\n");
  ASSERT_TRUE(bHetABC_comp);
  const std::string xp = Folder() + "SimITC_1.xp";
  Run("answer text " + xp + "\nanswer dialog 471=0 ok\nanswer no\ncommand 579\n");
  ASSERT_TRUE(GenerationPending());
  CXConcVolumeIsotherm* v = pMainConcVolumeIsotherm;
  ASSERT_TRUE(v && v->IsTitrationTemplate() && v->pSlider);
  ASSERT_EQ(SimITCtype, 1);
  const std::string track = slider_script::TrackAt(*v->pSlider, 0.5f);
  Run("down L " + track + "\nup L " + track + "\n");
  ASSERT_EQ(v->currentHMetaFilenumber, 16);  // log10 [C] = -8 + 15 x 4/30 = -6
  ui().ClearLog();
  Run("answer yes\nanswer ok\ndown R " + At(-6.5f, -6.5f) + "\nmove " + At(-6, -6) + "\nup R " +
      At(-5.5f, -5.5f) + "\n");
  ASSERT_TRUE(v->bISOPUserMouseTraj);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);  // the question and the report; nothing from the preview
  EXPECT_EQ(boxes[0].text, "C is non-zero: switch to A -> BC injection model?");
  EXPECT_EQ(boxes[1].caption, "simulate ITC");
  ASSERT_EQ(SimITCtype, 11);
  // Cell: B of the corner with C at the ratio C/B; syringe: A of the corner over a quarter.
  const double B0 = SimITCcellconc, r = SimITCmixcellratio, X0 = SimITCsyringconc;
  EXPECT_NEAR(std::log10(B0), -5.5, 0.03);
  EXPECT_NEAR(std::log10(r * B0), -6, 1e-5);
  EXPECT_NEAR(std::log10(0.25 * X0), -5.5, 0.03);
  const double v0 = SimITCInjVols;
  EXPECT_FLOAT_EQ(SimITCInjVols, 0.25f * 1400 / 25);

  Run("click " + Mid(*v->ppISOPButtons[8]) + "\n");
  ASSERT_FALSE(GenerationPending());
  EXPECT_TRUE(fs::exists(Folder() + "_SimITC_1.xp/SimITC_1_1.dat"));
  ASSERT_EQ(GetNExpAllocated(), 1);
  const CExperiment& x = *ExperimentInSlot(1);
  ASSERT_EQ(x.ExperimentType, ITC);
  ASSERT_EQ(x.NDAT[1], 25);
  // Unmixed neck: after S ul injected, the cell's components M (1 - S/2V)/(1 + S/2V), the
  // titrant X (S/V)/(1 + S/2V); the heat per mole of injectant from the change of both complexes.
  const double V = 1400;
  auto totals = [&](int k) -> std::array<long double, 3> {
    const double S = v0 * k, cell = (1 - S / (2 * V)) / (1 + S / (2 * V));
    return {X0 * (S / V) / (1 + S / (2 * V)), B0 * cell, r * B0 * cell};
  };
  const std::vector<Complex> complexes = ModelComplexes();
  auto heatContent = [&](int k) {  // sum of ΔH [complex] (kcal/mol x M)
    const auto T = totals(k);
    const auto f = SolveFree(T, complexes, [](const std::array<int, 3>&) { return 1.0L; });
    return (long double)HetEnthalpyAB * complexes[0].K * f[0] * f[1] +
           (long double)HetEnthalpyAC * complexes[1].K * f[0] * f[2];
  };
  for (int k = 1; k <= 25; ++k) {
    const long double q = (heatContent(k) * (1 + 0.5 * v0 / V) -
                           heatContent(k - 1) * (1 - 0.5 * v0 / V)) * 1000;
    const double model = double(q * V / (1e6L * X0 * v0 * 1e-6L));
    EXPECT_NEAR(x.ppAData[1][k], model, 1e-5 * std::fabs(model) + 2e-6) << k;
    const auto T = totals(k);
    EXPECT_NEAR(x.ppRData[1][k], double(T[0] / T[1]), 1e-5 * double(T[0] / T[1])) << k;
  }
}

}  // namespace
