// Command 598: a reference titration subtracted from a sample titration of the same schedule.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "experiment/itc_file.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "shell/main_window.h"
#include "titration_fixture.h"

namespace {

using namespace itc_test;
using platform::Answer;

class ReferenceSubtractionTest : public TitrationTest {
 protected:
  void SetUp() override {
    TitrationTest::SetUp();
    AllocateExperimentArray();
    for (int slot = 1; slot <= 3; ++slot) Add(slot, slot == 1 ? "sample" : "reference");
    CheckXpTypes();
  }
  // A titration in slot with heats, limits and the files' names under name.
  void Add(int slot, const std::string& name) {
    auto* x = new CExperiment();
    MakeTitration(*x, Schedule{});
    x->iExperimentNumber = slot;
    if (!x->LoadFilenamesString) x->LoadFilenamesString = new char[experiment_storage::kLoadNamesChars]();
    std::snprintf(x->LoadFilenamesString, experiment_storage::kLoadNamesChars, "\"%s\" \"\"%s.dat\"",
                  dir.path().c_str(), name.c_str());
    std::snprintf(x->ppDataFileNames[1], experiment_storage::kFileNameChars, "%s.dat", name.c_str());
    std::snprintf(x->ExperimentFileName, experiment_storage::kPathChars, "%s",
                  dir.File(name + ".xp").c_str());
    x->ppADataConfidenceLimitUp = new float*[2]();
    x->ppADataConfidenceLimitDown = new float*[2]();
    x->ppADataConfidenceLimitUp[1] = vector(1, 30);
    x->ppADataConfidenceLimitDown[1] = vector(1, 30);
    for (int i = 1; i <= 30; ++i) {
      const float heat = slot == 1 ? -9000.0f + 250.0f * i : 40.0f + slot * i;
      x->ppAData[1][i] = heat;
      x->ppADataConfidenceLimitUp[1][i] = heat + (slot == 1 ? 30.0f : 40.0f);
      x->ppADataConfidenceLimitDown[1][i] = heat - (slot == 1 ? 60.0f : 80.0f);
    }
    x->bWeightWithDataConfidenceLimit = true;
    ppAllExperiments[slot] = x;
  }
  // Answers the question and the two prompts, then runs the command.
  void Run(const std::string& sample, const std::string& reference, Answer proceed = Answer::Yes) {
    ui().PushButton(proceed);
    ui().PushText(sample);
    ui().PushText(reference);
    ASSERT_TRUE(window.Find(598));  // "Subtract Reference Titration for ITC"
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> texts;
    for (const auto& e : ui().LogOf("messagebox")) texts.push_back(e.text);
    return texts;
  }
  testing_support::TempDir dir;
  TXLAWindow window;
};

TEST_F(ReferenceSubtractionTest, DecliningOrTooFewTitrationsEndSilently) {
  Run("1", "2", Answer::No);
  EXPECT_EQ(ui().LogOf("prompt").size(), 0u);
  delete ppAllExperiments[2];
  delete ppAllExperiments[3];
  ppAllExperiments[2] = ppAllExperiments[3] = nullptr;
  CheckXpTypes();
  Run("1", "2");
  EXPECT_EQ(ui().LogOf("prompt").size(), 0u);
  EXPECT_EQ(Errors().size(), 2u);  // the two questions only
}

// The whole part of the number entered names the slot: 2.9 is experiment 2, so 2.9 and 2 are
// one experiment twice, which is refused with every experiment kept.
TEST_F(ReferenceSubtractionTest, NumbersRoundDownAndOneExperimentCannotBeBoth) {
  const float before = ppAllExperiments[2]->ppAData[1][5];
  Run("2.9", "2");
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1], "error: sample and reference must be two different experiments");
  EXPECT_EQ(ppAllExperiments[2]->ppAData[1][5], before);
  EXPECT_EQ(GetNExpAllocated(), 3);
  // A number naming no titration ends the command.
  ui().ClearLog();
  Run("7", "2");
  EXPECT_EQ(ui().LogOf("prompt").size(), 1u);
}

TEST_F(ReferenceSubtractionTest, MismatchesStopWithBothExperimentsUnchanged) {
  struct Mismatch {
    const char* message;
    void (*spoil)(CExperiment&);
  };
  const Mismatch cases[] = {
      {"error: # of injections must be equal", [](CExperiment& r) { r.NDAT[1] = 29; }},
      {"error: cell volume must be equal", [](CExperiment& r) { r.ITCcellvolume = 1400.5f; }},
      {"error: injection schedule must be same", [](CExperiment& r) { r.ITCinjvol[17] = 9.99f; }},
  };
  for (const Mismatch& m : cases) {
    SCOPED_TRACE(m.message);
    ui().ClearLog();
    delete ppAllExperiments[2];
    Add(2, "reference");
    m.spoil(*ppAllExperiments[2]);
    const std::vector<double> sample = Fit(*ppAllExperiments[1]);
    Run("1", "2");
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], m.message);
    EXPECT_EQ(Fit(*ppAllExperiments[1]), sample);
    EXPECT_FLOAT_EQ(ppAllExperiments[1]->ppAData[1][3], -9000.0f + 750.0f);
    EXPECT_FALSE(testing_support::ReadFile(dir.File("sample_corr.dat")).size());
  }
}

// The corrected heats and their limits, added in quadrature, are written beside the sample.
TEST_F(ReferenceSubtractionTest, CorrectedDataAndLimitsInQuadrature) {
  Run("1", "3");
  float *lower = nullptr, *upper = nullptr;
  std::string note = "-";
  ASSERT_TRUE(ReadITCErrorFile(dir.File("sample_corr.error-dat").c_str(), 30, &lower, &upper, &note));
  EXPECT_EQ(note, "");  // the files the program writes read without a note
  int n = 0;
  float *x = nullptr, *y = nullptr, *v = nullptr, *Xt = nullptr, *Mt = nullptr, *q = nullptr;
  float V0 = 0;
  note = "-";
  ASSERT_EQ(LoadVPITCFileAll(dir.File("sample_corr.dat").c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0, &q,
                             &note),
            1);
  EXPECT_EQ(note, "");
  ASSERT_EQ(n, 30);
  for (int i = 1; i <= 30; ++i) {
    SCOPED_TRACE(i);
    const double S = -9000.0 + 250.0 * i, R = 40.0 + 3 * i;
    EXPECT_NEAR(y[i], S - R, 1e-3);
    EXPECT_NEAR(upper[i], S - R + std::sqrt(30.0 * 30 + 40.0 * 40), 1e-3);
    EXPECT_NEAR(lower[i], S - R - std::sqrt(60.0 * 60 + 80.0 * 80), 1e-3);
    EXPECT_FLOAT_EQ(x[i], ppAllExperiments[1]->ppRData[1][i]);
  }
  for (float* p : {lower, upper, x, y, v, Xt, Mt, q})
    if (p) free_vector(p, 1, 1);
}

// The corrected titration is written as an experiment file that replaces sample and reference
// in the set, and it reads back with the corrected heats.
TEST_F(ReferenceSubtractionTest, TheCorrectedTitrationReplacesSampleAndReference) {
  Run("1", "3");
  ASSERT_TRUE(std::filesystem::exists(dir.File("sample_corr.xp")));
  EXPECT_EQ(GetNExpAllocated(), 2);
  const CExperiment* c = nullptr;
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ppAllExperiments[s];
    if (x && std::strcmp(x->ppDataFileNames[1], "sample_corr.dat") == 0) c = x;
  }
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->NDAT[1], 30);
  EXPECT_EQ(c->ExperimentType, ITC);
  for (int i = 1; i <= 30; ++i)
    EXPECT_NEAR(c->ppAData[1][i], -9000.0 + 250.0 * i - (40.0 + 3 * i), 1e-2) << i;
}

// Limits only on the sample keep their values.
TEST_F(ReferenceSubtractionTest, LimitsOfTheSampleAloneStay) {
  ppAllExperiments[3]->bWeightWithDataConfidenceLimit = false;
  Run("1", "3");
  float *lower = nullptr, *upper = nullptr;
  ASSERT_TRUE(ReadITCErrorFile(dir.File("sample_corr.error-dat").c_str(), 30, &lower, &upper));
  for (int i = 1; i <= 30; ++i) {
    EXPECT_FLOAT_EQ(upper[i], -9000.0f + 250.0f * i + 30.0f);
    EXPECT_FLOAT_EQ(lower[i], -9000.0f + 250.0f * i - 60.0f);
  }
  free_vector(lower, 1, 1);
  free_vector(upper, 1, 1);
}

// A corrected data file or companion that cannot be written leaves the sample as it was and
// the set unchanged.
TEST_F(ReferenceSubtractionTest, FailedWritesChangeNeitherTheSampleNorTheSet) {
  for (const char* blocked : {"sample_corr.dat", "sample_corr.error-dat"}) {
    SCOPED_TRACE(blocked);
    ui().ClearLog();
    const std::string path = dir.File(blocked);
    std::filesystem::create_directories(path + "/x");  // a folder where the file goes
    CExperiment* sample = ppAllExperiments[1];
    const std::vector<double> fit = Fit(*sample);
    const std::string locator = sample->LoadFilenamesString;
    Run("1", "2");
    EXPECT_EQ(ppAllExperiments[1], sample);
    EXPECT_EQ(GetNExpAllocated(), 3);
    EXPECT_EQ(Fit(*sample), fit);
    EXPECT_EQ(std::string(sample->LoadFilenamesString), locator);
    EXPECT_STREQ(sample->ppDataFileNames[1], "sample.dat");
    EXPECT_FLOAT_EQ(sample->ppAData[1][1], -8750.0f);
    EXPECT_TRUE(sample->bITCRecalcConcs);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "\n\aAttention: could not open " + path);
    std::filesystem::remove_all(path);
  }
}

}  // namespace
