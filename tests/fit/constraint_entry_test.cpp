// The entry of box constraints through the parameter dialogs, driven by scripts: the store it
// makes, the two passes over the experiment dialogs, and the model restored on every way out.
// The global parameter dialog is answered with a plain OK in each pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "shell/constraint_entry.h"
#include "fit/constraint_store.h"
#include "fit/float_store.h"
#include "fit/state.h"
#include "shell/main_window.h"
#include "shell/script_driver.h"
#include "shell/state.h"

namespace catalogue_test {
namespace {

// Plays scripted answers through the two-pass entry of parameter limits and compares the resulting
// store, messages and model with what was entered. The first pass collects the minima of the
// checked parameters, the second their maxima, and only a complete entry replaces the store. Both
// passes work in the ordinary parameter dialogs and so alter the model itself, which is why
// snapshots from before and after are compared. The answers are queued ahead of command 589, in
// the order in which the questions come.
constexpr XpSpec kEntryVelocity{SEDVELOCITY, ABSORBANCE, 5};
constexpr const char* kExtA = "extinction coefficient A (xp 1)";
constexpr const char* kExtB = "extinction coefficient B (xp 1)";

// Floating flags and every adjustable value of the model, bit for bit.
struct Snapshot {
  // One entry per position of the float store, including the unused element 0.
  std::vector<int> flags;
  std::vector<float> values;
  bool operator==(const Snapshot&) const = default;
};

class ConstraintEntryTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // Gives every test an empty constraint store, which the tests of first entries rely on.
    StartupInitializeConstraints();
    window = std::make_unique<TXLAWindow>();
    // The global pointer must refer to the window while the commands run; it is cleared again in
    // TearDown once the window is gone.
    pMainWindow = window.get();
    Select(bHetABC);
    CExperiment& x = Add(1, kEntryVelocity);
    x.xExtinctionCoeffA = 10;
    x.xExtinctionCoeffB = 20;
    // Makes log10(KAB) the only floating parameter. The extinction coefficients are fixed, so a
    // test that constrains them has to check their boxes first.
    VarylogHetKa = 1;
    logHetKa = 4.5f;
  }
  void TearDown() override {
    window.reset();
    pMainWindow = nullptr;
    CatalogueTest::TearDown();
  }
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*window, script);
    EXPECT_TRUE(r.ok) << r.error;
  }
  // Values can be gathered only while a parameter floats, so everything is floated for a moment.
  // The flags must be remembered before that and are written back afterwards, which leaves the
  // model as it was found.
  static Snapshot Take() {
    Snapshot s;
    RememberWhatToFloat();
    s.flags.assign(std::begin(FLOATSTORE), std::end(FLOATSTORE));
    FloatEverything();
    s.values = Gathered();
    // Puts the copied flags back into the store, so the restore below does not depend on what the
    // calls in between left there.
    for (int p = 1; p <= kFloatStoreSize; ++p) FLOATSTORE[p] = s.flags[static_cast<size_t>(p)];
    RestoreWhatToFloat();
    return s;
  }
  std::vector<std::string> Boxes(const std::string& caption) {
    std::vector<std::string> out;
    for (const platform::LogEntry& e : ui().LogOf("messagebox"))
      if (e.caption == caption) out.push_back(e.text);
    return out;
  }
  // Counting over the whole store also reveals marks left at positions that no constraint uses.
  static int Marked() {
    int n = 0;
    for (int p = 1; p <= kFloatStoreSize; ++p) n += CONSTRAINSTOREABSPOS[p] == 1;
    return n;
  }

  std::unique_ptr<TXLAWindow> window;
};

// Minima 1 and 3, maxima 2 and 0.5 for the two extinction coefficients of experiment 1.
const char* const kTwoConstraints =
    "answer yes\nanswer ok\nanswer dialog 475=1 473=1 476=1 474=3 ok\n"
    "answer yes\nanswer ok\nanswer dialog 473=2 474=0.5 ok\n"
    "command 589\n";

// In the dialog answers 475 and 476 check the two coefficients, while 473 and 474 are their
// values. Coefficient B gets minimum 3 and maximum 0.5, which is stored as 0.5 to 3.
TEST_F(ConstraintEntryTest, TwoConstraintsEnteredByScript) {
  const Snapshot before = Take();
  Run(kTwoConstraints);
  ASSERT_EQ(iConstrainParams, 2);
  EXPECT_EQ(ConstrainParamsNames[1], kExtA);
  EXPECT_EQ(ConstrainParamsNames[2], kExtB);
  EXPECT_EQ(ConstrainParamsMin[1], 1.0f);
  EXPECT_EQ(ConstrainParamsMax[1], 2.0f);
  EXPECT_EQ(ConstrainParamsMin[2], 0.5f);  // entered the wrong way round: swapped
  EXPECT_EQ(ConstrainParamsMax[2], 3.0f);
  EXPECT_GT(ConstrainParamsAbsoluteIndex[1], 0);
  // The entries follow the order of the parameters in the float store.
  EXPECT_GT(ConstrainParamsAbsoluteIndex[2], ConstrainParamsAbsoluteIndex[1]);
  EXPECT_EQ(CONSTRAINSTOREABSPOS[ConstrainParamsAbsoluteIndex[1]], 1);
  EXPECT_EQ(CONSTRAINSTOREABSPOS[ConstrainParamsAbsoluteIndex[2]], 1);
  EXPECT_EQ(Marked(), 2);
  EXPECT_EQ(Boxes("Constrain Parameters"),
            std::vector<std::string>{
                "constrained are:\n"
                "extinction coefficient A (xp 1):  [1.000000 - 2.000000]\n"
                "extinction coefficient B (xp 1):  [0.500000 - 3.000000]\n"});
  EXPECT_TRUE(bFitWithConstraints);
  EXPECT_TRUE(window->IsMenuItemChecked(587));
  EXPECT_TRUE(window->menu.Find(588)->enabled);
  // The model is back: log10(KAB) floats alone, the coefficients hold their values.
  EXPECT_EQ(Take(), before);
  EXPECT_FALSE(bDontRefreshScreen2);
  // An answer left over would mean that fewer questions were asked than expected.
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(ConstraintEntryTest, OneConstraintSummaryAndQuestions) {
  // The second pass does not check 475 again: the parameter is still floating from the first one.
  Run("answer yes\nanswer ok\nanswer dialog 475=1 473=1 ok\n"
      "answer yes\nanswer ok\nanswer dialog 473=2 ok\ncommand 589\n");
  ASSERT_EQ(iConstrainParams, 1);
  EXPECT_EQ(Boxes("Constrain Parameters"),
            std::vector<std::string>{"constrained is:\n"
                                     "extinction coefficient A (xp 1):  [1.000000 - 2.000000]\n"});
  EXPECT_EQ(Boxes("Constrain Parameters MINIMUM"),
            std::vector<std::string>{
                "\ncheck parameters that should have lower/upper limits, and enter MINIMUM:"});
  EXPECT_EQ(Boxes("Constrain Parameters MAXIMUM"),
            std::vector<std::string>{"\nnow enter MAXIMUM for all (don't uncheck parameters)"});
}

TEST_F(ConstraintEntryTest, ReEntryShowsTheStoredBounds) {
  Run(kTwoConstraints);
  // Removes the boxes and dialogs of the first entry from the log.
  ui().ClearLog();
  // Both passes answered with OK alone: the dialogs showed the stored minima and maxima, so the
  // new store is the old one.
  Run("answer yes\nanswer ok\nanswer ok\nanswer yes\nanswer ok\nanswer ok\ncommand 589\n");
  ASSERT_EQ(iConstrainParams, 2);
  EXPECT_EQ(ConstrainParamsMin[1], 1.0f);
  EXPECT_EQ(ConstrainParamsMax[1], 2.0f);
  EXPECT_EQ(ConstrainParamsMin[2], 0.5f);
  EXPECT_EQ(ConstrainParamsMax[2], 3.0f);
}

TEST_F(ConstraintEntryTest, TwoExperimentsAreVisitedInBothPasses) {
  Add(2, kEntryVelocity);
  // With two experiments each dialog is preceded by a prompt for the experiment number, answered
  // here with 1 and then 2. Experiment 2 gets minimum 5 in the first pass and maximum 6 in the
  // second.
  Run("answer yes\nanswer ok\n"
      "answer text 1\nanswer dialog 475=1 473=1 ok\nanswer text 2\nanswer dialog 475=1 473=5 ok\n"
      "answer yes\nanswer ok\n"
      "answer text 1\nanswer dialog 473=2 ok\nanswer text 2\nanswer dialog 473=6 ok\n"
      "command 589\n");
  ASSERT_EQ(iConstrainParams, 2);
  EXPECT_EQ(ConstrainParamsNames[2], "extinction coefficient A (xp 2)");
  EXPECT_EQ(ConstrainParamsMin[2], 5.0f);
  EXPECT_EQ(ConstrainParamsMax[2], 6.0f);
  const std::vector<platform::LogEntry> prompts = ui().LogOf("prompt");
  // Two experiments in two passes give four prompts, and likewise four experiment dialogs.
  ASSERT_EQ(prompts.size(), 4u);
  for (const platform::LogEntry& p : prompts) {
    EXPECT_EQ(p.caption, "EDIT EXPERIMENTAL PARAMETERS");
    // Compares the first 16 characters, the length of the expected beginning; the rest of the
    // prompt is left open.
    EXPECT_EQ(p.text.substr(0, 16), "edit experiment#");
  }
  int experimentDialogs = 0;
  // Filtered by caption, because the global parameter dialog is answered in each pass too.
  for (const platform::LogEntry& d : ui().LogOf("dialog"))
    experimentDialogs += d.caption == "Experimental Parameters";
  EXPECT_EQ(experimentDialogs, 4);
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(ConstraintEntryTest, CancelsAndErrorsLeaveEverythingAsItWas) {
  int positions[kFloatStoreSize + 1] = {};
  positions[700] = 1;
  // An older constraint on a different parameter. It has to survive every failed entry, which
  // shows that the store is not emptied before the new entry is complete.
  const std::vector<ConstraintEntry> old = {{"sA", 3.5f, 4, 700}};
  struct Case {
    const char* name;
    const char* script;
    const char* caption;  // of the box that says why ("" when none)
    const char* text;
  };
  const Case cases[] = {
      {"no at the first question", "answer no\ncommand 589\n", "", ""},
      {"nothing checked", "answer yes\nanswer ok\nanswer ok\ncommand 589\n",
       "Constrain Parameters MAXIMUM", "no parameters checked --> no constraints will be used"},
      {"no at the second question",
       "answer yes\nanswer ok\nanswer dialog 475=1 473=1 ok\nanswer no\ncommand 589\n", "", ""},
      {"unchecked in the maxima pass",
       "answer yes\nanswer ok\nanswer dialog 475=1 473=1 ok\n"
       "answer yes\nanswer ok\nanswer dialog 475=0 473=2 ok\ncommand 589\n",
       "Constrain Parameters MAXIMUM",
       "error:  all parameters with lower limit need to have upper limit \n(do not uncheck "
       "parameters at this point)\nno constraints will be used."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same store with constraints switched off, whatever the previous
    // one did.
    ReplaceConstraintStore(old, positions);
    bFitWithConstraints = false;
    // Taken before the log is cleared and the script runs, so it describes the model the user
    // would expect to get back.
    const Snapshot before = Take();
    ui().ClearLog();
    Run(c.script);
    EXPECT_EQ(Take(), before);
    ASSERT_EQ(iConstrainParams, 1);
    EXPECT_EQ(ConstrainParamsNames[1], "sA");
    EXPECT_EQ(ConstrainParamsMin[1], 3.5f);
    EXPECT_EQ(CONSTRAINSTOREABSPOS[700], 1);
    // Exactly one mark: none of the positions checked in the abandoned entry may remain.
    EXPECT_EQ(Marked(), 1);
    EXPECT_FALSE(bFitWithConstraints);
    EXPECT_FALSE(window->IsMenuItemChecked(587));
    if (*c.caption) {
      // The question of the second pass can appear under the same caption, so the last box is the
      // one that gives the reason.
      EXPECT_EQ(Boxes(c.caption).back(), c.text);
    }
    // The summary box belongs to a completed entry and must not appear.
    EXPECT_TRUE(Boxes("Constrain Parameters").empty());
    EXPECT_FALSE(bDontRefreshScreen2);
    EXPECT_EQ(ui().PendingAnswers(), 0u);
  }
}

TEST_F(ConstraintEntryTest, NothingFloatingAsksNothing) {
  // Fixes the only floating parameter, so there is nothing to constrain. The function is called
  // directly here, which makes its return value visible.
  VarylogHetKa = 0;
  EXPECT_FALSE(GetParameterConstraints(window.get()));
  EXPECT_TRUE(ui().Log().empty());
  EXPECT_EQ(iConstrainParams, 0);
  EXPECT_FALSE(bDontRefreshScreen2);
}

}  // namespace
}  // namespace catalogue_test
