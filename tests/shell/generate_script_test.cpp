// The Generate commands by script, as a user runs them under A + B <-> AB: the command, the
// save dialog, the parameter dialog, a right drag on the free-standing plane and its hand-back
// button 8. The generated files are read back by the program's own readers and compared with
// the model evaluated here at the handed-back concentrations.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/state.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/stand_ins.h"
#include "explorer/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/headless.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

class GenerateScriptTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    w = &Start();
    gausdevGenerator = Ranlim32{20261215};
    gausdevSeeded = true;
    gausdevPending = false;
    Run("command 267\n");  // A + B <-> AB
  }
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*w, script);
    ASSERT_TRUE(r.ok) << r.error;
  }
  static std::string At(float x, float y) {
    const CWINPlot& p = *pMainConcPlaneIsotherm->pISOPPlot;
    return std::to_string(p.RToX(x)) + " " + std::to_string(p.ODToY(y));
  }
  static std::string Button(int i) {
    const CScreenButton& b = *pMainConcPlaneIsotherm->ppISOPButtons[i];
    return std::to_string((b.xlower + b.xupper) / 2) + " " +
           std::to_string((b.yupper + b.ylower) / 2);
  }
  // A right drag on the plane from (a0, b0) to (a1, b1), log10 M; answers for its prompts first.
  std::string Drag(float a0, float b0, float a1, float b1, const std::string& answers) {
    return "down R " + At(a0, b0) + "\nmove " + At((a0 + a1) / 2, (b0 + b1) / 2) + "\n" +
           answers + "up R " + At(a1, b1) + "\n";
  }
  std::string Folder() const { return TEMPPATH + "simconfig1.velcaro/"; }
  TXLAWindow* w = nullptr;
};

// Langmuir binding of B to immobilised A: S K b / (1 + K b).
double SurfaceSignal(double S, double K, double b) { return S * K * b / (1 + K * b); }
// What a file printed with six decimals (µM and signal) and single-precision arithmetic allow:
// half a unit of the last decimal of b carried through the slope, plus float rounding.
double SurfaceTolerance(double S, double K, double b) {
  const double slope = S * K / ((1 + K * b) * (1 + K * b));
  return slope * 0.5e-12 + 3e-7 * SurfaceSignal(S, K, b) + 1e-6;
}

TEST_F(GenerateScriptTest, SurfaceBindingRoundTripWithoutNoise) {
  const std::string xp = Folder() + "SimSurfBindiso_1.xp";
  Run("command 1019\n"  // simulation defaults off: the dialog opens
      "answer text " + xp + "\n"
      "answer dialog 471=0 ok\n"
      "command 1016\n");
  ASSERT_TRUE(GenerationPending());
  ASSERT_TRUE(pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->bISOPWaitingForReturn);
  Run(Drag(-6, -8, -6, -5, "answer text 12\nanswer text 440\nanswer text 10\n"));
  ASSERT_TRUE(pMainConcPlaneIsotherm->bISOPUserMouseTraj);
  std::vector<float> handedB;
  for (int i = 1; i <= 12; ++i) {
    float a, b;
    ASSERT_TRUE(pMainConcPlaneIsotherm->GetISOPSampleTrajConc(i, true, &a, &b));
    handedB.push_back(std::pow(10.0f, b));
  }
  Run("click " + Button(8) + "\n");
  EXPECT_FALSE(GenerationPending());
  EXPECT_EQ(pMainConcPlaneIsotherm, nullptr);

  // The files: experiment file, its data folder, no temporary folder; the configuration.
  EXPECT_TRUE(fs::exists(xp));
  EXPECT_TRUE(fs::exists(Folder() + "_SimSurfBindiso_1.xp/SimSurfBindiso_1_1.surfiso"));
  EXPECT_FALSE(fs::exists(Folder() + "SimSurfBindiso_1"));
  EXPECT_TRUE(fs::exists(Folder() + "simconfig1.velcaro"));
  EXPECT_TRUE(bConfigKnown);
  EXPECT_EQ(CurrentConfigPath, Folder() + "simconfig1.velcaro");
  EXPECT_EQ(w->Title(), CurrentConfigPath);

  // Format A: twelve lines, the capacity first on each, then µM of B and the signal.
  std::ifstream in(Folder() + "_SimSurfBindiso_1.xp/SimSurfBindiso_1_1.surfiso");
  std::string line;
  int lines = 0;
  const double K = std::pow(10.0, logHetKa);
  while (std::getline(in, line)) {
    std::istringstream s(line);
    double cap, b, signal;
    ASSERT_TRUE(s >> cap >> b >> signal) << line;
    EXPECT_EQ(cap, 100.0);
    ASSERT_LT(lines, 12);
    EXPECT_NEAR(b, 1e6 * handedB[size_t(lines)], 5e-7 + 1e-6 * b);
    const double b0 = handedB[size_t(lines)];
    EXPECT_NEAR(signal, SurfaceSignal(100, K, b0), SurfaceTolerance(100, K, b0)) << lines;
    ++lines;
  }
  EXPECT_EQ(lines, 12);

  // The experiment loaded back from its file.
  ASSERT_EQ(GetNExpAllocated(), 1);
  const CExperiment& x = *ExperimentInSlot(1);
  EXPECT_EQ(x.ExperimentType, SURFBIND);
  ASSERT_EQ(x.NDAT[1], 12);
  for (int j = 1; j <= 12; ++j)
    EXPECT_NEAR(x.ppAData[1][j], SurfaceSignal(100, K, handedB[size_t(j - 1)]),
                SurfaceTolerance(100, K, handedB[size_t(j - 1)])) << j;
}

// Complex AB at totals a, b (M) and association constant K (1/M): the root of the quadratic.
double ComplexAB(double a, double b, double K) {
  const double s = a + b + 1 / K;
  return (s - std::sqrt(s * s - 4 * a * b)) / 2;
}

TEST_F(GenerateScriptTest, TitrationRoundTripWithoutNoise) {
  const std::string xp = Folder() + "SimITC_1.xp";
  Run("answer text " + xp + "\n"
      "answer dialog 471=0 ok\n"
      "command 579\n");
  ASSERT_TRUE(GenerationPending());
  EXPECT_FLOAT_EQ(SimITCInjVols, 18.6f);
  EXPECT_EQ(SimITCtype, 1);
  ASSERT_TRUE(pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->IsTitrationTemplate());
  // A drag along A at log B = -5.5 plans A (syringe) into B (cell) with 25 injections.
  Run(Drag(-7, -5.5f, -5, -5.5f, ""));
  // The plan: B in the cell at the drag's height, A in the syringe, a quarter of the cell volume
  // in 25 equal injections (to the canvas' resolution of the drag).
  EXPECT_NEAR(std::log10(SimITCcellconc), -5.5, 0.01);
  EXPECT_NEAR(std::log10(SimITCsyringconc * 0.25), -5, 0.01);
  EXPECT_FLOAT_EQ(SimITCInjVols, 0.25f * 1400 / 25);
  const double M0 = 1e6 * double(SimITCcellconc), X0 = 1e6 * double(SimITCsyringconc);
  Run("click " + Button(8) + "\n");
  EXPECT_FALSE(GenerationPending());
  EXPECT_TRUE(fs::exists(xp));
  EXPECT_TRUE(fs::exists(Folder() + "_SimITC_1.xp/SimITC_1_1.dat"));
  EXPECT_FALSE(fs::exists(Folder() + "SimITC_1"));

  ASSERT_EQ(GetNExpAllocated(), 1);
  const CExperiment& x = *ExperimentInSlot(1);
  EXPECT_EQ(x.ExperimentType, ITC);
  ASSERT_EQ(x.NDAT[1], 25);
  // Unmixed neck: after S µl injected, cell M0 (1 - S/2V0)/(1 + S/2V0), titrant
  // X0 (S/V0)/(1 + S/2V0); heat per mole of injectant from the change of AB.
  const double V0 = 1400, v = SimITCInjVols, K = std::pow(10.0, logHetKa), dH = HetEnthalpyAB;
  auto cell = [&](int k) { const double S = v * k; return M0 * (1 - S / (2 * V0)) / (1 + S / (2 * V0)); };
  auto titrant = [&](int k) { const double S = v * k; return X0 * (S / V0) / (1 + S / (2 * V0)); };
  for (int k = 1; k <= 25; ++k) {
    const double before = ComplexAB(1e-6 * titrant(k - 1), 1e-6 * cell(k - 1), K);
    const double after = ComplexAB(1e-6 * titrant(k), 1e-6 * cell(k), K);
    const double heat = (after * (1 + 0.5 * v / V0) - before * (1 - 0.5 * v / V0)) * dH * 1000;
    const double model = heat * V0 / (X0 * v * 1e-6);
    EXPECT_NEAR(x.ppAData[1][k], model, 1e-5 * std::fabs(model) + 2e-6) << k;
    EXPECT_NEAR(x.ppRData[1][k], titrant(k) / cell(k), 1e-5 * titrant(k) / cell(k)) << k;
  }
}

// A velocity generation saved as SimSV_3.xp: 50 scan files in its data folder, no temporary
// folder, the configuration saved, current, in the caption and naming the experiment; every
// radius outside meniscus .. bottom carries 0 plus noise.
TEST_F(GenerateScriptTest, VelocityGenerationLeavesItsFilesAndConfiguration) {
  const std::string xp = Folder() + "SimSV_3.xp";
  Run("answer text " + xp + "\n"
      "answer text 1\n"  // run length (h)
      "command 1012\n");
  ASSERT_TRUE(GenerationPending());
  ASSERT_TRUE(pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->bSVPickTrajectories);
  Run("down R " + At(-5.5f, -5.5f) + "\nup R " + At(-5.5f, -5.5f) + "\n");
  Run("click " + Button(8) + "\n");
  EXPECT_FALSE(GenerationPending());
  EXPECT_TRUE(fs::exists(xp));
  for (int i = 1; i <= 50; ++i)
    EXPECT_TRUE(fs::exists(Folder() + "_SimSV_3.xp/SimSV_3_" + std::to_string(i) + ".r00")) << i;
  EXPECT_FALSE(fs::exists(Folder() + "_SimSV_3.xp/SimSV_3_51.r00"));
  EXPECT_FALSE(fs::exists(Folder() + "SimSV_3"));
  const std::string config = Folder() + "simconfig1.velcaro";
  EXPECT_EQ(CurrentConfigPath, config);
  EXPECT_EQ(w->Title(), config);
  EXPECT_NE(testing_support::ReadFile(config).find("SimSV_3.xp"), std::string::npos);

  ASSERT_EQ(GetNExpAllocated(), 1);
  const CExperiment& x = *ExperimentInSlot(1);
  EXPECT_EQ(x.ExperimentType, SEDVELOCITY);
  ASSERT_EQ(x.NFILES, 50);
  EXPECT_NEAR(x.pLocalConcentrations[1], std::pow(10.0, -5.5), 0.03 * std::pow(10.0, -5.5));
  // Headers of 1 h, 50 scans, 50000 rpm: scan 1 accelerating, scan 4 at full speed.
  EXPECT_FLOAT_EQ(x.pAllParams[1].Omega, 14400);
  EXPECT_NEAR(x.pAllParams[1].OmegaSquareT, 5.4575e7, 0.0001e7);
  EXPECT_FLOAT_EQ(x.pAllParams[4].Omega, 50000);
  EXPECT_NEAR(x.pAllParams[4].OmegaSquareT, 3.32642e9, 1e-4 * 3.32642e9);  // as the file prints it
  // Outside meniscus .. bottom: noise about 0 (SD 0.005).
  int outside = 0;
  for (int i = 1; i <= x.NFILES; ++i)
    for (int j = 1; j <= x.NDAT[i]; ++j)
      if (x.ppRData[i][j] < 6.1f - 1e-4f || x.ppRData[i][j] > 7.2f + 1e-4f) {
        EXPECT_LT(std::fabs(x.ppAData[i][j]), 6 * 0.005) << i << " " << j;
        ++outside;
      }
  EXPECT_GE(outside, 50 * 8);  // 6.09 .. 6.098 and 7.202 .. 7.208 cm
}

}  // namespace
