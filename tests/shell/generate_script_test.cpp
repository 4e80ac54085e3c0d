// The Generate commands by script, as a user runs them under A + B <-> AB: the command, the
// save dialog, the parameter dialog, a right drag on the free-standing plane and its hand-back
// button 8. The generated files are read back by the program's own readers and compared with
// the model evaluated here at the handed-back concentrations.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "config/state.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/headless.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "generate_fixture.h"

namespace {

namespace fs = std::filesystem;

class GenerateScriptTest : public GenerateTest {
 protected:
  std::string Folder() const { return TEMPPATH + "simconfig1.velcaro/"; }
  // A velocity generation of 1 h saved as xp, handed back at 10^-5.5 M of A and B; the log
  // cleared before the hand-back.
  void HandBackVelocity(const std::string& xp) {
    Run("answer text " + xp + "\nanswer text 1\ncommand 1012\n");
    ASSERT_TRUE(GenerationPending());
    Run("down R " + At(-5.5f, -5.5f) + "\nup R " + At(-5.5f, -5.5f) + "\n");
    ui().ClearLog();
    Run("click " + Button(8) + "\n");
    EXPECT_FALSE(GenerationPending());
  }
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
  }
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

// A velocity generation saved as SimSV_3.xp: its 50 scan headers of 1 h at 50000 rpm on the
// template (scan 1 accelerating, scan 4 at full speed); after the hand-back the experiment file,
// its 50 scans in its data folder, no temporary folder, and the generation's configuration saved,
// current, in the caption, naming the experiment. The scans carry the reacting system: the
// first, 72 s into the run, still holds the loading signal across the plateau.
TEST_F(GenerateScriptTest, VelocityGenerationWritesFiftyScansAndItsConfiguration) {
  const std::string xp = Folder() + "SimSV_3.xp";
  Run("answer text " + xp + "\n"
      "answer text 1\n"  // run length (h)
      "command 1012\n");
  ASSERT_TRUE(GenerationPending());
  ASSERT_TRUE(pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->bSVPickTrajectories);
  const CExperiment& t = *pSIMParameterTemplateXP;
  ASSERT_EQ(t.NFILES, 50);
  EXPECT_FLOAT_EQ(t.pAllParams[1].Omega, 14400);
  EXPECT_NEAR(t.pAllParams[1].OmegaSquareT, 5.4575e7, 0.0001e7);
  EXPECT_FLOAT_EQ(t.pAllParams[4].Omega, 50000);
  EXPECT_NEAR(t.pAllParams[4].OmegaSquareT, 3.32642e9, 1e-5 * 3.32642e9);
  Run("down R " + At(-5.5f, -5.5f) + "\nup R " + At(-5.5f, -5.5f) + "\n");
  ui().ClearLog();
  Run("click " + Button(8) + "\n");
  EXPECT_FALSE(GenerationPending());
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_TRUE(fs::exists(xp));
  for (int i = 1; i <= 50; ++i)
    EXPECT_TRUE(fs::exists(Folder() + "_SimSV_3.xp/SimSV_3_" + std::to_string(i) + ".r00")) << i;
  EXPECT_FALSE(fs::exists(Folder() + "_SimSV_3.xp/SimSV_3_51.r00"));
  EXPECT_FALSE(fs::exists(Folder() + "SimSV_3"));
  ASSERT_EQ(GetNExpAllocated(), 1);
  EXPECT_TRUE(bConfigKnown);
  EXPECT_EQ(CurrentConfigPath, Folder() + "simconfig1.velcaro");
  EXPECT_EQ(w->Title(), CurrentConfigPath);
  std::ifstream config(CurrentConfigPath);
  const std::string text((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("SimSV_3.xp"), std::string::npos);

  // Scan 1, 72 s into the run: the plateau holds one level (the loading signal, diluted by at
  // most 2 s w2t ~ 2e-4 of it) well above the noise of 0.005; the two halves of the middle of the
  // cell agree within four standard errors of their means.
  const CExperiment& x = *ExperimentInSlot(1);
  ASSERT_EQ(x.NFILES, 50);
  const int n = x.NDAT[1], q = n / 4;
  double first = 0, second = 0;
  for (int j = q; j < 2 * q; ++j) first += x.ppAData[1][j] / q;
  for (int j = 2 * q; j < 3 * q; ++j) second += x.ppAData[1][j] / q;
  EXPECT_GT(first, 0.05);
  EXPECT_NEAR(first, second, 4 * 0.005 * std::sqrt(2.0 / q) + 2e-4 * first);
}

// A scan file that cannot be put in place (a folder stands at its name in the data folder) ends
// the generation with the scan writer's message: nothing loaded, no experiment file; of the data
// folder, which was there before, only what the user had is left (no scan, no temporary file).
TEST_F(GenerateScriptTest, VelocityScanThatCannotBeWrittenLeavesNothing) {
  const std::string xp = Folder() + "SimSV_3.xp";
  const std::string blocked = Folder() + "_SimSV_3.xp/SimSV_3_7.r00";
  fs::create_directories(blocked);
  HandBackVelocity(xp);
  EXPECT_EQ(GetNExpAllocated(), 0);
  const std::vector<std::string> messages = Messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "\n\aAttention: could not write " + blocked),
            1);
  EXPECT_FALSE(fs::exists(xp));
  EXPECT_FALSE(fs::exists(Folder() + "SimSV_3"));
  EXPECT_EQ(Names(Folder() + "_SimSV_3.xp"), std::vector<std::string>{"SimSV_3_7.r00"});
  EXPECT_FALSE(bConfigKnown);
}

// The experiment file cannot be saved (a folder of the user's stands at its name): "could not
// make the experiment", nothing loaded or saved; the scans written are taken back, the data
// folder too when the generation made it, and everything the user had stays.
TEST_F(GenerateScriptTest, ExperimentFileThatCannotBeSavedTakesBackOnlyItsOwnFiles) {
  for (const bool userFolder : {false, true}) {
    SCOPED_TRACE(userFolder ? "data folder there before" : "data folder made");
    const std::string name = userFolder ? "SimSV_4" : "SimSV_3";
    const std::string xp = Folder() + name + ".xp", data = Folder() + "_" + name + ".xp";
    fs::create_directories(xp);
    std::ofstream(xp + "/keep.txt") << "the user's";
    if (userFolder) {
      fs::create_directories(data);
      std::ofstream(data + "/notes.txt") << "the user's";
    }
    HandBackVelocity(xp);
    EXPECT_EQ(GetNExpAllocated(), 0);
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "could not make the experiment " + xp), 1);
    EXPECT_TRUE(fs::exists(xp + "/keep.txt"));
    EXPECT_EQ(fs::exists(data), userFolder);
    if (userFolder) {
      EXPECT_EQ(Names(data), std::vector<std::string>{"notes.txt"});
    }
    EXPECT_FALSE(fs::exists(Folder() + name));
    EXPECT_FALSE(bConfigKnown);
  }
}

// Noise: 10^4 points of a surface-binding series with the default SD 1 scatter about the
// Langmuir curve with a standard deviation within 3 % of 1 and a mean within 3 standard errors.
TEST_F(GenerateScriptTest, SurfaceBindingNoiseHasTheSetStandardDeviation) {
  const std::string xp = Folder() + "SimSurfBindiso_1.xp";
  Run("answer text " + xp + "\ncommand 1016\n");
  Run(Drag(-6, -8, -6, -5, "answer text 10000\nanswer text 440\nanswer text 10\n"));
  Run("click " + Button(8) + "\n");
  ASSERT_EQ(GetNExpAllocated(), 1);
  const CExperiment& x = *ExperimentInSlot(1);
  ASSERT_EQ(x.NDAT[1], 10000);
  const double K = std::pow(10.0, logHetKa);
  double sum = 0, squares = 0;
  for (int j = 1; j <= 10000; ++j) {
    const double d = x.ppAData[1][j] - SurfaceSignal(100, K, x.ppCBData[1][j]);
    sum += d;
    squares += d * d;
  }
  const double mean = sum / 1e4, sd = std::sqrt(squares / 1e4 - mean * mean);
  EXPECT_NEAR(sd, 1.0, 0.03);
  EXPECT_NEAR(mean, 0.0, 3 / 100.0);
}

// The other isotherm kinds, each by its command: the data file of its kind in the experiment's
// data folder, in the format of the kind, read back by the program's readers at the handed-back
// concentrations.
struct IsothermKindCase {
  int command;
  const char* base;
  const char* extension;
  EXPERIMENTTYPE type;
};

TEST_F(GenerateScriptTest, IsothermKindsWriteTheirFormatsAndLoadBack) {
  // A calibration of the surface competition: µM of A and B and the signal, three lines.
  const std::string calibration = TEMPPATH + "calibration.isotherm";
  std::ofstream(calibration) << "0.1 0.5 1.0\n0.1 1.0 2.0\n0.1 2.0 3.5\n";
  const IsothermKindCase cases[] = {
      {1017, "SimSurfCompiso", "sprsolc", SPRSOLCOMP},
      {1013, "SimSViso", "isotherm", ISOTHERM},
      {1014, "SimAnisoiso", "faniso", ANISOTROPY},
      {1015, "SimSpecoiso", "siso", FLUORESCENCEBIND},
  };
  int slot = 0;
  for (const IsothermKindCase& c : cases) {
    SCOPED_TRACE(c.base);
    const std::string name = std::string(c.base) + "_1";
    const std::string xp = Folder() + name + ".xp";
    std::string script = "answer text " + xp + "\n";
    // Surface competition: species A binds the sensor, then the calibration file.
    if (c.command == 1017) script += "answer text 1\nanswer text " + calibration + "\n";
    Run(script + "command " + std::to_string(c.command) + "\n");
    ASSERT_TRUE(GenerationPending());
    // Samples, volume, (the 3 mm threshold of a velocity isotherm), stocks, no dilution series.
    const std::string threshold = c.type == ISOTHERM ? "answer text 1\n" : "";
    Run(Drag(-7, -7, -5, -5, "answer text 6\nanswer text 440\n" + threshold +
                                 "answer text 10\nanswer text 10\nanswer no\n"));
    std::vector<float> a, b;
    for (int i = 1; i <= 6; ++i) {
      float la, lb;
      ASSERT_TRUE(pMainConcPlaneIsotherm->GetISOPSampleTrajConc(i, true, &la, &lb));
      a.push_back(std::pow(10.0f, la));
      b.push_back(std::pow(10.0f, lb));
    }
    Run("click " + Button(8) + "\n");
    ASSERT_FALSE(GenerationPending());
    const std::string data = Folder() + "_" + name + ".xp/" + name + "_1." + c.extension;
    ASSERT_TRUE(fs::exists(data));
    EXPECT_FALSE(fs::exists(Folder() + name));
    ++slot;
    ASSERT_EQ(GetNExpAllocated(), slot);
    const CExperiment& x = *ExperimentInSlot(slot);
    EXPECT_EQ(x.ExperimentType, c.type);
    ASSERT_EQ(x.NDAT[1], 6);
    for (int j = 1; j <= 6; ++j) {
      EXPECT_NEAR(x.ppCAData[1][j], a[size_t(j - 1)], 1e-6 * a[size_t(j - 1)] + 1e-12) << j;
      EXPECT_NEAR(x.ppCBData[1][j], b[size_t(j - 1)], 1e-6 * b[size_t(j - 1)] + 1e-12) << j;
      EXPECT_TRUE(std::isfinite(x.ppAData[1][j])) << j;
    }
    // Formats B and C as printed.
    std::ifstream in(data);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto columns = [](const std::string& line) {
      std::istringstream s(line);
      int n = 0;
      for (double v; s >> v;) ++n;
      return n;
    };
    if (c.command == 1017) {
      ASSERT_EQ(lines.size(), 1u + 3 + 1 + 6);
      EXPECT_EQ(lines[0], "CALIBRATION");
      EXPECT_EQ(lines[1], "0.500000 1.000000");  // µM of B (read in M, written back) and signal
      EXPECT_EQ(lines[4], "COMPETITION_DATA");
      for (size_t k = 5; k < lines.size(); ++k) EXPECT_EQ(columns(lines[k]), 3) << lines[k];
    } else if (c.command == 1013) {
      ASSERT_EQ(lines.size(), 6u + 1 + 6);
      for (size_t k = 0; k < 6; ++k) EXPECT_EQ(columns(lines[k]), 3) << lines[k];
      EXPECT_EQ(lines[6], "CONFIDENCE");
      for (size_t k = 7; k < lines.size(); ++k) EXPECT_EQ(columns(lines[k]), 2) << lines[k];
    } else {
      ASSERT_EQ(lines.size(), 6u);
      for (const std::string& line : lines) EXPECT_EQ(columns(line), 3) << line;
    }
  }
}

// An equilibrium generation with the simulation defaults: three speeds proposed from the molar
// masses of A + B <-> AB (the complex AB the largest), scans at 100000 s, zero outside the cell.
TEST_F(GenerateScriptTest, EquilibriumGenerationProposesItsSpeeds) {
  const std::string xp = Folder() + "SimSE_1.xp";
  Run("answer text " + xp + "\ncommand 581\n");
  ASSERT_TRUE(GenerationPending());
  EXPECT_TRUE(bSedEqMassConservation);
  ASSERT_TRUE(pMainConcPlaneIsotherm && pMainConcPlaneIsotherm->bSEPickTrajectories);
  Run("down R " + At(-5.5f, -5.5f) + "\nup R " + At(-5.5f, -5.5f) + "\n");
  Run("click " + Button(8) + "\n");
  EXPECT_FALSE(GenerationPending());
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(fs::exists(Folder() + "_SimSE_1.xp/SimSE_1_" + std::to_string(i) + ".r00")) << i;
  ASSERT_EQ(GetNExpAllocated(), 1);
  const CExperiment& x = *ExperimentInSlot(1);
  EXPECT_EQ(x.ExperimentType, MULTISEDEQ);
  ASSERT_EQ(x.NFILES, 3);
  const auto speeds = generate_math::EquilibriumSpeeds(4, 1.005, 0.73, 6.7f, 7.2f,
                                                       std::min(AssocMassA, AssocMassB),
                                                       AssocMassA + AssocMassB);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(x.pAllParams[i].Omega, speeds[size_t(i - 1)]) << i;
    EXPECT_NEAR(x.pAllParams[i].ElapsedSeconds, 1e5, 10) << i;  // as the file holds it
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= x.NDAT[i]; ++j)
      if (x.ppRData[i][j] < 6.7f - 1e-4f || x.ppRData[i][j] > 7.2f + 1e-4f) {
        EXPECT_LT(std::fabs(x.ppAData[i][j]), 6 * 0.005) << i << " " << j;
      }
}

}  // namespace
