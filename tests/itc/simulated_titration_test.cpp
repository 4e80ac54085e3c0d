// Simulated titration data files: heats equal to the reference heats of the same scheme, molar
// ratios from the injection formulas evaluated here, Gaussian noise of the asked size.
#include <cmath>
#include <filesystem>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "itcanalysis/simulated_titration.h"
#include "itc/simulation_templates.h"
#include "model/model_catalogue.h"
#include "numeric/nrutil.h"
#include "numeric/random.h"
#include "numeric/state.h"
#include "shell/main_window.h"
#include "titration_fixture.h"

namespace {

using itc_test::TitrationTest;

struct ReadBack {
  int n = 0;
  std::vector<double> x, y, v, Xt, Mt;
};

ReadBack Read(const std::string& path) {
  ReadBack r;
  float *x = nullptr, *y = nullptr, *v = nullptr, *Xt = nullptr, *Mt = nullptr, *q = nullptr;
  float V0 = 0;
  std::string note = "-";
  EXPECT_EQ(LoadVPITCFileAll(path.c_str(), &r.n, &x, &y, &v, &Xt, &Mt, &V0, &q, &note), 1) << path;
  EXPECT_EQ(note, "") << path;  // the program's own file reads without a note
  if (r.n < 1) return r;
  r.x.assign(x, x + r.n + 1);
  r.y.assign(y, y + r.n + 1);
  r.v.assign(v, v + r.n + 1);
  r.Xt.assign(Xt, Xt + r.n + 2);
  r.Mt.assign(Mt, Mt + r.n + 2);
  for (float* p : {x, y, v, q}) free_vector(p, 1, r.n);
  for (float* p : {Xt, Mt}) free_vector(p, 1, r.n + 1);
  return r;
}

class SimulatedTitrationTest : public TitrationTest {
 protected:
  void SetUp() override {
    TitrationTest::SetUp();
    SetUpABModel(window);
    t = MakeTitrationTemplate(100);  // A 100 µM into B 10 µM, 1400 µL
  }
  std::string Make(const std::string& name, float noise, float ninj, float vinj) {
    t->ExperimentalNoise = noise;
    std::string path = dir.File(name + ".xp");
    EXPECT_TRUE(MakeSimulatedITCdatFromScratch(&window, path, t.get(), ninj, vinj));
    EXPECT_EQ(path, dir.File(name + ".dat"));
    EXPECT_EQ(GetNExpAllocated(), 0);  // the working experiment is gone again
    for (const auto& e : ui().LogOf("messagebox")) ADD_FAILURE() << e.caption << ": " << e.text;
    return path;
  }
  testing_support::TempDir dir;
  TXLAWindow window;
  std::unique_ptr<CExperiment> t;
};

TEST_F(SimulatedTitrationTest, NoiseFreeHeatsAndMolarRatios) {
  const ReadBack r = Read(Make("plan", 0, 30, 10));
  ASSERT_EQ(r.n, 30);
  // Reference heats of A + B with log K 6, ΔH -10, 10 µM by 100 µM (unmixed neck).
  const std::pair<int, double> anchors[] = {{1, -9027.83}, {2, -8886.88}, {15, -3442.20}, {30, -424.72}};
  for (const auto& [k, heat] : anchors) EXPECT_NEAR(r.y[k], heat, 0.01) << k;
  // Unmixed neck: S = 10 k; cell M0 (1 - S/2V0)/(1 + S/2V0), titrant X0 S/V0 / (1 + S/2V0).
  auto cell = [](int k) { const double h = 10.0 * k / 2800; return 10 * (1 - h) / (1 + h); };
  auto titrant = [](int k) { const double h = 10.0 * k / 2800; return 100 * (10.0 * k / 1400) / (1 + h); };
  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(r.x[k], titrant(k) / cell(k - 1), 2e-6);  // before injection k, not after
    const double printed = k < 30 ? 1e-3 : 1e-2;  // mM with 6 digits, the closing row with 5
    EXPECT_NEAR(r.Mt[k + 1], cell(k), printed);
    EXPECT_NEAR(r.Xt[k + 1], titrant(k), printed);
    EXPECT_NEAR(r.v[k], 10, 1e-9);
  }
  EXPECT_NEAR(r.x[1], titrant(1) / 10, 2e-6);  // the first uses the initial cell concentration
}

// GenerateITC writes the same file; its noise argument changes nothing.
TEST_F(SimulatedTitrationTest, GenerateItcIsTheDataFileStep) {
  const std::string direct = testing_support::ReadFile(Make("direct", 0, 12, 7.5f));
  t->ExperimentalNoise = 0;
  std::string path = dir.File("forwarded");
  ASSERT_TRUE(t->GenerateITC(&window, path, 500.0f, 12, 7.5f));
  EXPECT_EQ(path, dir.File("forwarded.dat"));
  EXPECT_EQ(testing_support::ReadFile(path), direct);
}

// 20 files of 500 injections minus their noise-free twins: the differences have the asked
// standard deviation and mean 0.
TEST_F(SimulatedTitrationTest, NoiseHasTheAskedSize) {
  gausdevGenerator = Ranlim32(20261215u);
  gausdevSeeded = true;
  const ReadBack twin = Read(Make("twin", 0, 500, 0.5f));
  double sum = 0, sum2 = 0;
  int N = 0;
  for (int f = 1; f <= 20; ++f) {
    const ReadBack noisy = Read(Make("noisy" + std::to_string(f), 100, 500, 0.5f));
    ASSERT_EQ(noisy.n, 500);
    for (int k = 1; k <= 500; ++k) {
      const double d = noisy.y[k] - twin.y[k];
      sum += d;
      sum2 += d * d;
      ++N;
    }
  }
  const double mean = sum / N, sd = std::sqrt(sum2 / N - mean * mean);
  EXPECT_NEAR(sd, 100, 3);
  EXPECT_LT(std::fabs(mean), 3 * 100 / std::sqrt(double(N)));
}

TEST_F(SimulatedTitrationTest, UnusableInjectionsAreRefused) {
  for (auto [ninj, vinj] : {std::pair{0.5f, 10.0f}, {30.0f, 0.0f}, {30.0f, -1.0f}, {2e6f, 1.0f}}) {
    std::string path = dir.File("bad.xp");
    EXPECT_FALSE(MakeSimulatedITCdatFromScratch(&window, path, t.get(), ninj, vinj));
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.dat")));
    EXPECT_EQ(GetNExpAllocated(), 0);
  }
}

}  // namespace
