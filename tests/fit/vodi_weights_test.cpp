// Weight optimisation and weight range on the linear test model (three experiments, y = a + b_s x):
// the scaled resolution at trial factors equals NumPy's sum of squared error ratios
// (tools/vodi_reference.py), the bounds of the factors, the keep-or-restore question (also after
// an interruption), the corners of the range, its summary (standard deviation over n) and the
// bound on the number of refits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fit/state.h"
#include "fit/vodi_weights.h"
#include "numeric/state.h"
#include "support/seed_clock.h"
#include "vodi_problem.h"

namespace vodi_test {
namespace {

using platform::Answer;

class VodiWeightsTest : public VodiTest {
 protected:
  // Answers up to the initial fit: no simplex, no grouping, reference 1, maximum 10.
  void PrepareAnswers() {
    ui().PushButton(Answer::No);
    ui().PushButton(Answer::No);
    Texts({"1", "10"});
  }
  double Noise(int s) const { return ppAllExperiments[s]->ExperimentalNoise; }
};

TEST_F(VodiWeightsTest, ScaledResolutionAtTrialFactors) {
  PrepareAnswers();
  ASSERT_TRUE(VODIPrepareWeightOptimization(window.get()));
  EXPECT_EQ(VODIOptimWeights_npar, 4);
  EXPECT_EQ(iVODIOptimReferenceGroup, 1);
  EXPECT_EQ(VODIOptimWeightsFixed[1], 1);
  EXPECT_EQ(VODIOptimWeightsFixed[2], 0);
  EXPECT_FLOAT_EQ(VODIOptimWeightsMax[2], std::log(10.0f));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 4u);  // the two questions, the groups, the reference
  EXPECT_EQ(boxes[0].caption, "FIND BEST VODI WEIGHTS");
  EXPECT_EQ(boxes[1].text, "group experiments?");
  EXPECT_EQ(boxes[2].caption, "Information Matrix");
  EXPECT_EQ(boxes[2].text,
            "groups:  \ngroup 1: xp 1 -SV-AUC (sigma = 0.100000)\ngroup 2: xp 2 -SV-AUC (sigma = "
            "0.200000)\ngroup 3: xp 3 -SV-AUC (sigma = 0.050000)\n\n\nOne group (or xp) needs "
            "unchanged weights for reference - please decide which one!");
  EXPECT_EQ(boxes[3].text, "OK, constant reference for optimization of weights is xp 1 -SV-AUC");

  // At factor 1 every parameter's error ratio is 1.
  float x0[] = {0, 0, 0};
  EXPECT_NEAR(VODIWeightSim(x0, window.get()), 4.0, 2e-3);
  struct Case {
    float x[3];
    double resolution;
    double noise2, noise3;
  };
  const Case cases[] = {
      {{0, 0.7f, 1.2f}, 3.524637891939422, 0.2 * std::exp(0.7), 0.05 * std::exp(1.2)},
      // 3 is bounded to ln 10 and -0.5 to 0 (factor 1).
      {{0, 3.0f, -0.5f}, 77.44904490049976, 2.0, 0.05},
  };
  for (const Case& c : cases) {
    float x[3] = {c.x[0], c.x[1], c.x[2]};
    EXPECT_NEAR(VODIWeightSim(x, window.get()), c.resolution, 5e-3 * c.resolution);
    EXPECT_NEAR(Noise(1), 0.1, 1e-12);
    EXPECT_NEAR(Noise(2), c.noise2, 1e-6);
    EXPECT_NEAR(Noise(3), c.noise3, 1e-6);
  }
  // The progress text: the reference group shows 1.0.
  nGMMAsimpl = 0;
  EXPECT_EQ(VODISimplexMinDisplayText(cases[1].x, 77.5f),
            "ssrs (0) = 77.500000 ( (1.0), 10.000000, 1.000000)         ");
  FreeVODIWeightsOpim();
}

TEST_F(VodiWeightsTest, NoAtTheEndRestoresEveryNoiseAndParameter) {
  PrepareAnswers();
  ui().PushButton(Answer::No);  // keep new weights?
  window->Find(595);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().caption, "FIND BEST VODI WEIGHTS");
  EXPECT_EQ(boxes.back().text.rfind("xp\tinitial sigma  estimated sigma\n1\t1.000000e-01   "
                                    "1.000000e-01 (fixed)\n2\t2.000000e-01   ",
                                    0),
            0u);
  EXPECT_NE(boxes.back().text.find("\n\ncovariance parameter sigmas: initial - final(scaled)\n"
                                   "shared intercep:\t"),
            std::string::npos);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(Noise(s), kNoise[s - 1]) << s;
  const std::vector<double> p = problem.Values();
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[static_cast<size_t>(i)], kBest[i], 2e-4 * (1 + std::fabs(kBest[i])));
  EXPECT_TRUE(VODIInitialParameters.empty());  // the store is freed
  EXPECT_FALSE(bInOptimization);
}

// A key press during the search stops it; the answer is still honoured: No gives back the
// initial noise, Yes the best factors found before the stop. The generator that scatters the
// start vertices is seeded: vertices that all fall on the bound of factor 1 (as the clock's
// seed at some seconds gives) leave the search no trial to interrupt.
TEST_F(VodiWeightsTest, AnswerIsHonouredAfterAnInterruption) {
  testing_support::SeedRandomGenerators(20261216);
  for (Answer answer : {Answer::No, Answer::Yes}) {
    // The key is pressed during the first trial of the simplex (its fourth evaluation).
    bool pressed = false;
    problem.onEvaluate = [&pressed](int) {
      if (nVODIEvals == 4 && !pressed) pressed = BKBINTERRUPT = true;
    };
    PrepareAnswers();
    ui().PushButton(answer);
    window->Find(595);
    problem.onEvaluate = nullptr;
    EXPECT_TRUE(pressed);
    EXPECT_EQ(nVODIEvals, 5);  // three vertices, the stopped trial, the final refit
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_FALSE(boxes.empty());
    if (answer == Answer::No) {
      for (int s = 1; s <= 3; ++s) EXPECT_EQ(Noise(s), kNoise[s - 1]) << s;
    } else {
      // The estimated sigmas listed are those of the best evaluation before the stop only when
      // it was the last; the noise now is exp(best) times the initial noise, within the bounds.
      EXPECT_EQ(Noise(1), 0.1);
      for (int s = 2; s <= 3; ++s) {
        EXPECT_GE(Noise(s), kNoise[s - 1] * (1 - 1e-6));
        EXPECT_LE(Noise(s), 10 * kNoise[s - 1] * (1 + 1e-6));
      }
    }
    EXPECT_FALSE(JUMPOUT);
    for (int s = 1; s <= 3; ++s) ppAllExperiments[s]->ExperimentalNoise = kNoise[s - 1];
    ui().ClearLog();
  }
}

// ---- Weight range ----

class VodiRangeTest : public VodiWeightsTest {
 protected:
  // No simplex, no grouping, factor ranges (0.5..2, 0..3 i.e. 1..3, 0.5..1), extra sets.
  void RangeAnswers(const char* extra) {
    ui().PushButton(Answer::No);
    ui().PushButton(Answer::No);
    Texts({"0.5", "2", "0", "3", "0.5", "1", extra});
  }
  testing_support::TempDir folder;
};

TEST_F(VodiRangeTest, CornersAndSummaryMatchTheWeightedFits) {
  problem.config = folder.File("run1.velcaro");
  RangeAnswers("0");
  ui().PushButton(Answer::No);  // no confidence search
  window->Find(597);
  const std::string path = folder.File("run1_.velcaro_WeightRangeDetailedResults.txt");
  ASSERT_EQ(InformationMatrixFile, path);
  const std::string text = testing_support::ReadFile(path);
  const auto prompts = ui().LogOf("prompt");
  ASSERT_GE(prompts.size(), 7u);
  EXPECT_EQ(prompts[0].caption, "VODI WEIGHTS RANGE");
  EXPECT_EQ(prompts[0].text.substr(0, prompts[0].text.find('\n')),
            "min sigma factor for group 1: xp 1 -SV-AUC (sigma = 0.100000):");

  // Rows 1..8: group 1 the most significant bit, group 3 alternating; row 2 has only group 3
  // at its maximum.
  const char* factors[] = {"  1   0.500        1.000        0.500       ",
                           "  2   0.500        1.000        1.000       ",
                           "  3   0.500        3.000        0.500       ",
                           "  4   0.500        3.000        1.000       ",
                           "  5   2.000        1.000        0.500       ",
                           "  6   2.000        1.000        1.000       ",
                           "  7   2.000        3.000        0.500       ",
                           "  8   2.000        3.000        1.000       "};
  for (const char* f : factors) EXPECT_NE(text.find(std::string("\n") + f + " ---->  "), std::string::npos) << f;
  const double rows[8][4] = {
      {1.953508872625333, 0.5109768097781081, 0.8226150759212121, -0.3009155824628286},
      {1.9676131557105407, 0.5081559531610665, 0.8203880838551265, -0.3027552715608992},
      {1.9521279803309446, 0.5112529882369858, 0.8228331115466418, -0.30073546607660406},
      {1.9642050699843214, 0.5088375703063105, 0.8209262026540032, -0.302310738640088},
      {1.9476071416895777, 0.5121571559652592, 0.8235469281742259, -0.3001457914712084},
      {1.9541060120555083, 0.5108573818920732, 0.8225207907480264, -0.3009934702145906},
      {1.9459309438239911, 0.5124923955383766, 0.823811590995108, -0.29992715696700145},
      {1.9479348624015167, 0.5120916118228714, 0.8234951827986566, -0.30018853765102654}};
  for (int e = 0; e < 8; ++e) {
    const size_t at = text.find(factors[e]);
    ASSERT_NE(at, std::string::npos);
    const char* cursor = text.c_str() + text.find(" ---->  ", at) + 8;
    for (int i = 0; i < 4; ++i) {
      char* end = nullptr;
      EXPECT_NEAR(std::strtod(cursor, &end), rows[e][i], 3e-5) << e << " " << i;
      cursor = std::strchr(end, '|') + 2;
    }
  }
  EXPECT_NE(text.find("  0   1.000        1.000        1.000        ---->  "), std::string::npos);
  EXPECT_NE(text.find(" (expected scaled resolution = 4)\n\n"), std::string::npos);
  // Mean and standard deviation over n (ddof 0).
  const double mean[] = {1.9541292548277167, 0.5108527333376315, 0.822517120836625, -0.3009965018805309};
  const double sd[] = {0.007381132269451199, 0.0014762264538902585, 0.0011654419372817853, 0.0009627563829718884};
  const auto line = [&](const char* label, int i) {
    const size_t at = text.find(label);
    const char* cursor = text.c_str() + at + std::strlen(label);
    char* end = nullptr;
    double v = 0;
    for (int k = 0; k <= i; ++k, cursor = end) v = std::strtod(cursor, &end);
    return v;
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(line("avg sampled:    ", i), mean[i], 2e-5) << i;
    EXPECT_NEAR(line("stddev sampled: ", i), sd[i], 2e-5) << i;
  }
  // Afterwards: the initial noise, the parameters refitted at factor 1.
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(Noise(s), kNoise[s - 1]) << s;
  const std::vector<double> p = problem.Values();
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[static_cast<size_t>(i)], kBest[i], 2e-4);
  EXPECT_EQ(ui().LogOf("editor").size(), 1u);
}

// 2^G corners and their storage are bounded: above 64 refits the user is asked, above 4096 the
// command refuses.
TEST_F(VodiRangeTest, ManyRefitsAreAskedOrRefused) {
  problem.config = folder.File("run1.velcaro");
  RangeAnswers("62");
  ui().PushButton(Answer::No);  // this takes 70 refits - continue?
  window->Find(597);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "this takes 70 refits - continue?");
  EXPECT_EQ(problem.evaluations, 0);

  ui().ClearLog();
  RangeAnswers("5000");
  window->Find(597);
  boxes = ui().LogOf("messagebox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "sorry, 3 groups with 5000 extra random weights need more than 4096 refits - please "
            "form fewer groups");
  EXPECT_EQ(problem.evaluations, 0);
  EXPECT_TRUE(ui().LogOf("editor").empty());
}

}  // namespace
}  // namespace vodi_test
