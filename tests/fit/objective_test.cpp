// The objective's stop behaviour and the trajectory file it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "fit/objective.h"
#include "fit/optimize.h"
#include "fit/state.h"
#include "fit/trajectory.h"
#include "fit_problems.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using fit_test::FunctionProblem;

// Runs small problems with a known function through the fit objective and reads back the text
// files that record each evaluation. Every test installs a FunctionProblem through
// ScopedFitProblem, then calls SimplexSim or the trajectory functions directly, or runs a whole
// Optimize. InitializeSavingFitTrajectory comes first and picks the file; below its header,
// SaveFitTrajectory writes a number and the parameters, and AddChiSquareToFitTrajectory finishes
// that line with the arrow and value. The fixture points the global TEMPPATH at its own temporary
// folder, which makes the file numbers predictable.
class ObjectiveTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    // The trailing slash is needed because file names are appended to TEMPPATH directly.
    TEMPPATH = temp.path().string() + "/";
  }
  std::vector<std::string> Lines(const std::string& path) {
    // A file that cannot be opened gives an empty vector, not an error, so it shows up as a failed
    // size check.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  testing_support::TempDir temp;
};

TEST_F(ObjectiveTest, AStopDuringAnEvaluationEndsTheFollowingCalls) {
  FunctionProblem problem({1, 2, 3}, fit_test::Bowl({2, 2, 2}));
  problem.interruptAt = 2;
  ScopedFitProblem scoped(problem);
  bSaveFitTrajectory = true;
  ASSERT_TRUE(InitializeSavingFitTrajectory(nullptr));
  // Parameters are 1-based: v[0] is a placeholder and v[1] to v[3] land in problem.x[0] to x[2].
  float v[4] = {0, 1, 2, 3};
  EXPECT_FLOAT_EQ(SimplexSim(v, nullptr), 3.0f);
  v[1] = 2;
  EXPECT_FLOAT_EQ(SimplexSim(v, nullptr), 2.0f);  // the call that sees the key still counts
  EXPECT_TRUE(JUMPOUT);
  // The interrupt has been turned into JUMPOUT and must not stay pending.
  EXPECT_FALSE(BKBINTERRUPT);
  v[1] = 5;
  // With JUMPOUT set the call returns the stop value before touching the problem: x[0] stays 2
  // rather than 5, and neither the scatter count nor nOptiItTot moves past 2.
  EXPECT_FLOAT_EQ(SimplexSim(v, nullptr), kStoppedChiSquare);
  EXPECT_EQ(problem.scatters, 2);
  EXPECT_EQ(problem.x[0], 2);
  EXPECT_EQ(nOptiItTot, 2);

  const std::vector<std::string> lines = Lines(TrajectoryFile);
  // The header plus the two completed evaluations; the refused third call leaves no line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "fitting ");
  // A line is the evaluation number, any count of tab-ended numbers in exponent form, then the
  // arrow and the value.
  const std::regex line(R"(^\d+:\t(\S+e[+-]\d+\t)*--> \S+e[+-]\d+$)");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], line)) << lines[i];
  EXPECT_EQ(lines[2], "2:\t2.000000e+00\t2.000000e+00\t3.000000e+00\t--> 2.000000e+00");
}

TEST_F(ObjectiveTest, EachFitTakesTheNextFreeTrajectoryFile) {
  temp.Write("FitTrajectory_0.dat", "old\n");
  temp.Write("FitTrajectory_1.dat", "old\n");
  FunctionProblem problem({1.0}, fit_test::Bowl({3}));
  problem.config = "/data/run1.velcaro";
  ScopedFitProblem scoped(problem);
  bSaveFitTrajectory = true;
  ASSERT_TRUE(Optimize(nullptr));
  EXPECT_EQ(TrajectoryFile, temp.File("FitTrajectory_2.dat"));
  const std::vector<std::string> first = Lines(TrajectoryFile);
  ASSERT_GT(first.size(), 2u);
  EXPECT_EQ(first[0], "fitting /data/run1.velcaro");
  EXPECT_EQ(first.size() - 1, static_cast<size_t>(problem.evaluations));  // one line each
  EXPECT_TRUE(first[1].rfind("1:\t", 0) == 0);

  // A second fit in the same process moves on to file 3 and numbers its lines from 1 again.
  ASSERT_TRUE(Optimize(nullptr));
  EXPECT_EQ(TrajectoryFile, temp.File("FitTrajectory_3.dat"));
  EXPECT_TRUE(Lines(TrajectoryFile)[1].rfind("1:\t", 0) == 0);
}

// 102 fits with the trajectory on in one program folder, over two runs of the program: the first
// 100 each record in a file of their own (numbers 0 to 99, one header each); the two after them
// find every number taken, say so and append to no file.
TEST_F(ObjectiveTest, HundredAndTwoFitsEachTakeAFileOrSayThatNoneIsLeft) {
  FunctionProblem problem({1.0}, fit_test::Bowl({3}));
  ScopedFitProblem scoped(problem);
  for (int fit = 1; fit <= 102; ++fit) {
    SCOPED_TRACE("fit " + std::to_string(fit));
    // Files 0 to 59 exist by now, so a search restarted at 0 has to pass them all and take 60 for
    // fit 61.
    if (fit == 61) TrajectoryNumber = 0;  // the program started again on the same folder
    bSaveFitTrajectory = true;
    ResetOncePerCommandMessages();  // each fit its own command
    // Counted anew before each fit, so the checks below see only the boxes this fit added.
    const size_t boxes = ui().LogOf("messagebox").size();
    ASSERT_TRUE(Optimize(nullptr));
    if (fit <= 100) {
      EXPECT_EQ(TrajectoryFile, temp.File("FitTrajectory_" + std::to_string(fit - 1) + ".dat"));
      EXPECT_EQ(ui().LogOf("messagebox").size(), boxes);
    } else {
      const auto shown = ui().LogOf("messagebox");
      ASSERT_EQ(shown.size(), boxes + 1);
      EXPECT_EQ(shown.back().text,
                "Attention: the fit trajectory is not recorded: FitTrajectory_0.dat to "
                "FitTrajectory_99.dat in " + TEMPPATH + " are all taken (remove those no longer "
                "needed)");
    }
  }
  for (int n = 0; n < 100; ++n) {
    const std::vector<std::string> lines =
        Lines(temp.File("FitTrajectory_" + std::to_string(n) + ".dat"));
    ASSERT_GT(lines.size(), 1u) << n;
    // A second header in a file would mean that two fits had shared it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("fitting", 0) == 0; }),
              1)
        << n;
  }
  EXPECT_FALSE(std::filesystem::exists(temp.File("FitTrajectory_100.dat")));
  // A file removed meanwhile is taken again by the next fit.
  std::filesystem::remove(temp.File("FitTrajectory_42.dat"));
  // Number 42 lies below the last one taken, so the search must also find gaps behind it.
  ASSERT_TRUE(Optimize(nullptr));
  EXPECT_EQ(TrajectoryFile, temp.File("FitTrajectory_42.dat"));
}

TEST_F(ObjectiveTest, PrefixesJoinTheNextLine) {
  FunctionProblem problem({1.0, 2.0}, fit_test::Bowl({0, 0}));
  ScopedFitProblem scoped(problem);
  ASSERT_TRUE(InitializeSavingFitTrajectory(nullptr));
  float v[3] = {0, 1, 2};
  // A prefix ends in a tab, not a line break, and takes no evaluation number, so the lines below
  // are still numbered 1 and 2.
  StartSavingFitTrajectory(0.5f, nullptr);
  SaveFitTrajectory(v, nullptr);
  AddChiSquareToFitTrajectory(6, nullptr);
  // With this flag set the one-value prefix reads "(start ML ...)" instead of "(start ...)"; the
  // two-value form keeps its "a | b" layout, and both prefixes pile up on one line.
  bInMLOptimConstr = true;
  StartSavingFitTrajectory(0.25f, 0.75f, nullptr);
  StartSavingFitTrajectory(1.5f, nullptr);
  SaveFitTrajectory(v, nullptr);
  AddChiSquareToFitTrajectory(6, nullptr);
  const std::vector<std::string> lines = Lines(TrajectoryFile);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "(start 5.000000e-01)\t1:\t1.000000e+00\t2.000000e+00\t--> 6.000000e+00");
  EXPECT_EQ(lines[2],
            "(start 2.500000e-01 | 7.500000e-01)\t(start ML 1.500000e+00)\t2:\t1.000000e+00\t"
            "2.000000e+00\t--> 6.000000e+00");
}

TEST_F(ObjectiveTest, AFileThatCannotBeOpenedIsReportedAndNothingIsWritten) {
  // The folder is never created, so opening a file in it fails.
  TEMPPATH = temp.File("missing") + "/";
  FunctionProblem problem({1.0}, fit_test::Bowl({0}));
  ScopedFitProblem scoped(problem);
  EXPECT_FALSE(InitializeSavingFitTrajectory(nullptr));
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Attention: could not open " + TEMPPATH + "FitTrajectory_0.dat");
  float v[2] = {0, 1};
  // Writing after the failed start must be harmless: the value call returns false and the box
  // count stays at 1, so the failure is reported once and not per evaluation.
  SaveFitTrajectory(v, nullptr);
  EXPECT_FALSE(AddChiSquareToFitTrajectory(1, nullptr));
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
}

}  // namespace
