// Synthetic experiments from the current model: grids, times with and without rotor
// acceleration, data = model + noise, files that load like measured ones, and the safety of
// what is written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "experiment/dls_file.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "xp_fixture.h"

namespace {

namespace fs = std::filesystem;

// The model: one non-interacting species of 2 S and 2e-8 cm²/s at loading concentration 1. Its
// plateau beyond the boundary dilutes radially as exp(-2 s ω²t) (s at the experiment's
// conditions, as the evaluation took it), whatever the rotor did before.
constexpr float kSed = 2, kDiff = 0.2f;  // S, 1e-7 cm²/s

// Plateau value of scan f relative to that of scan 1, at radius index j, against the closed form.
void ExpectRadialDilution(const CExperiment& x, int j, double tolerance) {
  const double s = SimSedcoeff * 1e-13;
  for (int f = 2; f <= x.NFILES; ++f) {
    const double dw2t = x.pAllParams[f].OmegaSquareT - x.pAllParams[1].OmegaSquareT;
    EXPECT_NEAR(x.ppAFit[f][j] / x.ppAFit[1][j], std::exp(-2 * s * dw2t), tolerance) << "scan " << f;
  }
}

class SyntheticDataTest : public xp_test::XpTest {
 protected:
  void SetUp() override {
    XpTest::SetUp();
    AllocateExperimentArray();
    bNonInteract = bSpeciesAnalysis = true;
    bFitMandS = false;
    for (int c = 1; c <= NMAXCOMPONENTS; ++c) piComponentExist[c] = 0;
    piComponentExist[1] = 1;
    pfSed[1] = kSed;
    pfDiffCoeff[1] = kDiff;
    pfConcentration[1] = 1;
    fs::create_directories(dir.path() / "gen");
    // One fixed noise realisation: the statistics below are then checked against the same draws
    // at every run instead of failing now and then on an unlucky clock seed.
    gausdevGenerator = Ranlim32(20261214u);
    gausdevSeeded = true;
    gausdevPending = false;
  }
  void TearDown() override {
    FreeExperimentArray();
    XpTest::TearDown();
  }
  // An experiment made active in the next slot of the set, which owns it from then on.
  CExperiment* InSet(std::unique_ptr<CExperiment> x) {
    x->iExperimentNumber = ++slots;
    x->bIsActive = true;
    ppAllExperiments[slots] = x.get();
    return x.release();
  }
  // A velocity template of its meniscus and bottom.
  CExperiment* Template(float meniscus, float bottom) {
    CExperiment* x = InSet(Loaded(SEDVELOCITY));
    x->Meniscus = meniscus;
    x->Bottom = bottom;
    return x;
  }
  std::string Out(const std::string& name = "run") { return dir.File("gen/" + name); }
  int slots = 0;
};

TEST_F(SyntheticDataTest, VelocityGridTimesAndFiles) {
  CExperiment* x = Template(6.2f, 7.2f);
  x->GenerateSedVelData(nullptr, false, 0.003f, 50000, 0, 500, 0, 20, -1, Out().c_str());
  ASSERT_EQ(x->NFILES, 20);
  ASSERT_EQ(x->NDAT[1], 334);
  EXPECT_FLOAT_EQ(x->ppRData[1][1], 6.2f);
  EXPECT_NEAR(x->ppRData[1][334], 7.199, 1e-5);
  for (int i = 1; i <= 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.r00", i);
    EXPECT_STREQ(x->ppDataFileNames[i], name);
    EXPECT_TRUE(fs::exists(dir.path() / "gen" / name));
    EXPECT_EQ(x->pAllParams[i].ElapsedSeconds, 500.0 * i);
    EXPECT_EQ(x->pAllParams[i].Omega, 50000);
    EXPECT_NEAR(x->pAllParams[i].OmegaSquareT, 4 * M_PI * M_PI * 50000.0 * 50000 * 500 * i / 3600, 1);
  }
  EXPECT_STREQ(x->pAllParams[1].commentline, "synthetic");
  EXPECT_EQ(x->ExperimentType, SEDVELOCITY);
  EXPECT_FLOAT_EQ(x->FitLeftLim, 6.205f);  // the meniscus, kept 0.005 cm off it as for every scan
  EXPECT_FALSE(x->blocalFitTimeIndepNoise || x->blocalFitRINoise || x->blocalAutoVaryBaseline);
  EXPECT_FALSE(bAutoVaryConc);
  EXPECT_FALSE(NoAlgebOpt);  // set around the evaluation only
  EXPECT_TRUE(bSimulationOutput);
  EXPECT_TRUE(bRampOmega);  // restored
  EXPECT_FALSE(bTimesFromWWT);
  // The model: the plateau at 7.001 cm, beyond every boundary and the bottom's layer.
  EXPECT_FLOAT_EQ(x->ppRData[1][268], 7.001f);
  ExpectRadialDilution(*x, 268, 1e-5);

  // A zero step generates nothing.
  CExperiment* y = Template(6.2f, 7.2f);
  const int before = y->NFILES;
  y->GenerateSedVelData(nullptr, false, 0, 50000, 0, 500, 0, 20, -1, Out("none").c_str());
  EXPECT_EQ(y->NFILES, before);
}

TEST_F(SyntheticDataTest, RotorAcceleration) {
  CExperiment* x = Template(6.2f, 7.2f);
  x->GenerateSedVelData(nullptr, false, 0.01f, 50000, 0, 100, 0, 5, 200, Out().c_str());
  const XLAPARAMETER& early = x->pAllParams[1];  // 100 s, still accelerating
  EXPECT_EQ(early.Omega, 20000);
  EXPECT_NEAR(early.OmegaSquareT, 1.46216e8, 1e-5 * 1.46216e8);
  EXPECT_EQ(early.AccelerationTime, 100);
  const XLAPARAMETER& late = x->pAllParams[5];  // 500 s
  EXPECT_EQ(late.Omega, 50000);
  EXPECT_EQ(late.AccelerationTime, 250);
  EXPECT_EQ(late.Accelerationdwdt, 200);
  EXPECT_NEAR(late.OmegaSquareT, 9.13852e9, 1e-5 * 9.13852e9);
}

TEST_F(SyntheticDataTest, DataAreModelPlusNoise) {
  CExperiment* quiet = Template(6.2f, 7.2f);
  fs::create_directories(dir.path() / "gen" / "quiet");  // apart from the noisy scans below
  quiet->GenerateSedVelData(nullptr, false, 0.01f, 50000, 0, 300, 0, 3, -1, Out("quiet/q").c_str());
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= quiet->NDAT[i]; ++j) {
      ASSERT_EQ(quiet->ppARes[i][j], 0.0f);
      ASSERT_EQ(quiet->ppAData[i][j], quiet->ppAFit[i][j]);
    }
  EXPECT_GT(quiet->ppAFit[1][81], 0.9f);  // 7.0 cm: the loading concentration, barely diluted
  ExpectRadialDilution(*quiet, 81, 1e-5);

  CExperiment* x = Template(6.0f, 6.999f);
  constexpr float kNoise = 0.01f;
  x->GenerateSedVelData(nullptr, false, 0.001f, 50000, kNoise, 600, 0, 10, -1, Out().c_str());
  ASSERT_EQ(x->NDAT[1], 1000);
  double sum = 0, squares = 0;
  const int n = 10 * 1000;
  for (int i = 1; i <= 10; ++i)
    for (int j = 1; j <= 1000; ++j) {
      ASSERT_EQ(x->ppAData[i][j], x->ppAFit[i][j] + x->ppARes[i][j]);
      sum += x->ppARes[i][j];
      squares += static_cast<double>(x->ppARes[i][j]) * x->ppARes[i][j];
    }
  const double mean = sum / n, sd = std::sqrt(squares / n - mean * mean);
  EXPECT_NEAR(sd, kNoise, 0.03 * kNoise);
  EXPECT_LT(std::fabs(mean), 3 * kNoise / std::sqrt(static_cast<double>(n)));

  // The files load as an experiment, and so does the experiment file of the synthetic one.
  EXPECT_STREQ(x->ExperimentFileName, "not saved");
  CExperiment y;
  std::string names;
  for (int i = 1; i <= x->NFILES; ++i) names += std::string(" ") + x->ppDataFileNames[i];
  ASSERT_TRUE(y.LoadData(nullptr, dir.File("gen").c_str(), names.c_str(), SEDVELOCITY));
  ASSERT_EQ(y.NFILES, 10);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_NEAR(y.pAllParams[i].RealTime, 600.0 * i, 0.05);
    EXPECT_NEAR(y.pAllParams[i].ElapsedSeconds, 600.0 * i, 1e-4 * 600 * i);
    for (int j = 1; j <= 1000; j += 37) {
      EXPECT_NEAR(y.ppRData[i][j], x->ppRData[i][j], 5e-5);
      EXPECT_NEAR(y.ppAData[i][j], x->ppAData[i][j], 5e-6 * std::fabs(x->ppAData[i][j]) + 1e-30);
    }
  }
  const std::string xp = Out("synthetic.xp");
  ASSERT_TRUE(x->SaveExperiment(nullptr, xp.c_str()));
  auto z = Reloaded(xp);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(z->NFILES, 10);
  for (int j = 1; j <= 1000; j += 37) EXPECT_EQ(z->ppAData[7][j], y.ppAData[7][j]);
}

TEST_F(SyntheticDataTest, Equilibrium) {
  CExperiment* x = InSet(Loaded(SEDEQUILIBRIUM));
  x->Meniscus = 6.8f;
  x->Bottom = 7.1f;
  x->GenerateSedEqData(nullptr, false, 0.01f, 20000, 0, Out("equil").c_str());
  ASSERT_EQ(x->NFILES, 1);
  EXPECT_STREQ(x->ppDataFileNames[1], "equil.r00");
  EXPECT_EQ(x->pAllParams[1].ElapsedSeconds, 100000);
  const double w = 2 * 3.14159274 / 60;
  EXPECT_NEAR(x->pAllParams[1].OmegaSquareT, w * w * 20000.0 * 20000 * 100000, 1e-6 * 4.4e13);
  EXPECT_TRUE(fs::exists(Out("equil.r00")));
  EXPECT_EQ(x->ExperimentType, SEDEQUILIBRIUM);

  // Template scans: their radii and headers, one file each.
  CExperiment* m = InSet(Loaded(MULTISEDEQ));
  const float r5 = m->ppRData[2][5];
  m->GenerateSedEqData(nullptr, true, 0, 0, 0, Out("equil").c_str());
  ASSERT_EQ(m->NFILES, 2);
  EXPECT_EQ(m->ppRData[2][5], r5);
  EXPECT_TRUE(fs::exists(Out("equil.R1")));
  EXPECT_TRUE(fs::exists(Out("equil.R2")));
  EXPECT_EQ(m->ExperimentType, SEDEQUILIBRIUM);
}

// Correlation curves are written as g(2) - 1 = g(1)·|g(1)|, so that a curve that noise took
// below zero reads back as it was.
TEST_F(SyntheticDataTest, CorrelationCurvesHoldTheSignedSquare) {
  std::string d = "d\nA 25 200 1 1.33 0.01 90 6.328e-07\n";
  for (int k = 0; k < 24; ++k) d += " " + std::to_string(1e-6 * std::pow(10.0, k / 4.0)) + " 0.5\n";
  dir.Write("data/d.dlsdat", d);
  WriteData(DLS);
  auto loaded = std::make_unique<CExperiment>();
  ASSERT_TRUE(loaded->LoadData(nullptr, Folder().c_str(), "c.dlsdat d.dlsdat", DLS));
  CExperiment* x = InSet(std::move(loaded));
  x->GenerateDLSData(nullptr, false, 0.05f, Out("g").c_str());
  EXPECT_STREQ(x->ppDataFileNames[1], "g.dlsdat");  // both templates end in .dlsdat
  EXPECT_STREQ(x->ppDataFileNames[2], "g_2.dlsdat");
  ASSERT_EQ(x->NDAT[2], 24);
  DLSPARAMETER h{};
  int n = 0;
  float *lag = nullptr, *g2 = nullptr, *g1 = nullptr;
  ASSERT_TRUE(LoadDLSFile(Out("g_2.dlsdat").c_str(), &h, &n, &lag, &g2, true));
  free_vector(lag, 1, n);
  ASSERT_TRUE(LoadDLSFile(Out("g_2.dlsdat").c_str(), &h, &n, &lag, &g1, false));
  ASSERT_EQ(n, 24);
  bool negative = false;
  for (int j = 1; j <= n; ++j) {
    const double a = x->ppAData[2][j];
    ASSERT_EQ(x->ppAData[2][j], x->ppAFit[2][j] + x->ppARes[2][j]);
    negative = negative || a < 0;
    EXPECT_NEAR(g2[j], a * std::fabs(a), 1e-5 * a * a + 1e-12) << j;
    EXPECT_NEAR(g1[j], a, 1e-5 * std::fabs(a) + 1e-6) << j;
  }
  EXPECT_TRUE(negative);  // the noise reaches below zero
  free_vector(g2, 1, n);
  free_vector(g1, 1, n);
  free_vector(lag, 1, n);

  auto v = Loaded(SEDVELOCITY);
  v->GenerateDLSData(nullptr, false, 0, Out("g").c_str());
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "incompatible DLS data as template");
}

// Generated data never replace a loaded experiment's data, and the experiment that carries them
// never replaces its template's experiment file.
TEST_F(SyntheticDataTest, WhatIsWrittenIsSafe) {
  dir.Write("gen/00001.r00", xp_test::ScanText(1, 30, 6.0, 1000));
  dir.Write("gen/00002.r00", xp_test::ScanText(2, 30, 6.0, 2000));
  auto x = std::make_unique<CExperiment>();
  ASSERT_TRUE(x->LoadData(nullptr, dir.File("gen").c_str(), "00001.r00 00002.r00", SEDVELOCITY));
  const std::string before = testing_support::ReadFile(Out("00001.r00"));
  x->GenerateSedVelData(nullptr, false, 0.01f, 50000, 0, 300, 0, 3, -1, Out().c_str());
  EXPECT_EQ(testing_support::ReadFile(Out("00001.r00")), before);
  EXPECT_EQ(x->NDAT[1], 30);
  EXPECT_NE(ui().LogOf("messagebox").back().text.find("holds data of a loaded experiment"), std::string::npos);

  auto t = Loaded(SEDVELOCITY);
  const std::string xp = dir.File("template.xp");
  ASSERT_TRUE(t->SaveExperiment(nullptr, xp.c_str()));
  auto reloaded = Reloaded(xp);
  ASSERT_NE(reloaded, nullptr);
  CExperiment* y = InSet(std::move(reloaded));
  y->GenerateSedVelData(nullptr, false, 0.01f, 50000, 0, 300, 0, 3, -1, dir.File("out/run").c_str());
  // (the folder does not exist: the scans cannot be written, the experiment still names them)
  EXPECT_STREQ(y->ExperimentFileName, "not saved");
  EXPECT_FALSE(y->bKnowExperimentFileName);
  EXPECT_EQ(std::string(y->LoadFilenamesString).find("00003.r00"), std::string(y->LoadFilenamesString).size() - 10);
}

}  // namespace
