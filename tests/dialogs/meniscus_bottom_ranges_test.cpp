// The ranges of a fitted meniscus and bottom: suggestions at least 0.03 cm beyond the current
// value, the suggestion kept on cancel, nothing for experiments without a cell.
#include <gtest/gtest.h>

#include "evaluation/meniscus_bottom_ranges.h"
#include "model/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

class MeniscusBottomRangesTest : public EvaluationTest {
 protected:
  CExperiment* Make(EXPERIMENTTYPE kind) {
    return AddScanExperiment(2, CellLayout(kind, 6.0f, 7.2f, 1, 40000, 600, 13),
                             [](int, int) { return 0.0f; });
  }
};

TEST_F(MeniscusBottomRangesTest, SuggestionsReachBeyondTheCurrentValues) {
  CExperiment* x = Make(SEDVELOCITY);
  x->blocalVaryMeniscus = x->blocalVaryBottom = true;
  x->MAXMENISCUS = 6.01f;  // too close: widened to 6.03
  x->MINMENISCUS = 5.9f;   // far enough: kept
  ui().PushCancel();
  ui().PushCancel();
  ui().PushText("7.4");
  ui().PushCancel();
  CmGetMinMaxMenBot(2);
  EXPECT_FLOAT_EQ(x->MAXMENISCUS, 6.03f);
  EXPECT_FLOAT_EQ(x->MINMENISCUS, 5.9f);
  EXPECT_FLOAT_EQ(x->MAXBOTTOM, 7.4f);
  EXPECT_FLOAT_EQ(x->MINBOTTOM, 7.17f);
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 4u);
  EXPECT_EQ(prompts[0].caption, "DATA #2: set range for meniscus variation");
  EXPECT_EQ(prompts[2].caption, "DATA #2: set range for bottom variation");
}

TEST_F(MeniscusBottomRangesTest, OnlyFloatingValuesOfCellExperimentsAreAsked) {
  CExperiment* x = Make(SEDVELOCITY);
  x->blocalVaryBottom = true;
  ui().PushCancel();
  ui().PushCancel();
  CmGetMinMaxMenBot(2);
  EXPECT_EQ(ui().LogOf("prompt").size(), 2u);
  EXPECT_EQ(x->MAXMENISCUS, 0.0f);
  ui().ClearLog();
  x->ExperimentType = ITC;
  CmGetMinMaxMenBot(2);
  CmGetMinMaxMenBot(5);  // empty slot
  EXPECT_TRUE(ui().LogOf("prompt").empty());
}

}  // namespace
