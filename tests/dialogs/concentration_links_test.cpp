// Loading concentrations and their links: the prompt sequence by model and experiment type, the
// refusals of links, and the actions of the concentration buttons with their texts and colours.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/concentration_links.h"
#include "numeric/nrutil.h"
#include "plot/screen_button.h"
#include "shell/menus.h"

namespace {

// A sedimentation record with local concentrations and n data files.
CExperiment* Sample(int s, EXPERIMENTTYPE type, int files = 1) {
  // Put enters the record in slot s at once, so the dialog code finds it by its number; a record
  // already in that slot is replaced without being deleted.
  CExperiment* x = DialogTest::Put(s, type);
  // vector and matrix take their first and last index, so the four entries here are 1 to 4 and
  // index 0 must not be touched.
  x->pLocalConcentrations = vector(1, 4);
  x->ABCMolarRatios = vector(1, 4);
  x->NFILES = files;
  // One row per data file and eight columns, both counted from 1: row 2, column 1 is the first
  // concentration of the second file.
  x->ppMultiLocalConcentrations = matrix(1, files, 1, 8);
  // File names count from 1 as well, hence the extra entry; the trailing () leaves entry 0 null.
  x->ppDataFileNames = new char*[size_t(files) + 1]();
  for (int i = 1; i <= files; ++i) {
    x->ppDataFileNames[i] = new char[experiment_storage::kFileNameChars]();
    std::snprintf(x->ppDataFileNames[i], experiment_storage::kFileNameChars, "f%d.ip1", i);
    // Zeroed by hand, so that a value found later in a row can only come from the test or from the
    // code under test.
    for (int k = 1; k <= 8; ++k) x->ppMultiLocalConcentrations[i][k] = 0;
  }
  for (int k = 1; k <= 4; ++k) x->pLocalConcentrations[k] = x->ABCMolarRatios[k] = 0;
  return x;
}

// Reduces the logged prompts to their questions, in the order asked. The caption is checked on the
// way, so a prompt from another dialog fails the calling test too.
std::vector<std::string> PromptTexts(platform::HeadlessBackend& ui) {
  std::vector<std::string> out;
  for (const auto& p : ui.LogOf("prompt")) {
    EXPECT_EQ(p.caption, "INITIALIZE CONCENTRATIONS");
    // A prompt may carry its default value on a second line: "total ca loaded [uM] in experiment
    // 3:\n3.000000" is cut at the line break. Without a break find gives npos and the whole text
    // stays.
    out.push_back(p.text.substr(0, p.text.find('\n')));
  }
  return out;
}

// With one experiment in the set there is nothing to link to, so both scripted answers go straight
// to the concentration prompts. Scripted answers are used up in the order they were pushed, which
// is why A's value comes first.
TEST_F(DialogTest, SingleExperimentAsksNoLink) {
  bHetABC = true;
  CExperiment* x = Sample(1, SEDVELOCITY);
  AnswerText("2.5");
  AnswerText("7");
  InitializeSedEqABC(window.get(), 1);
  EXPECT_EQ(PromptTexts(ui()), (std::vector<std::string>{"total ca loaded [uM] in experiment 1:",
                                                         "total cb loaded [uM] in experiment 1:"}));
  // Entries are typed in micromolar and stored in molar. The expected value repeats the same
  // arithmetic, a double product narrowed to float, because EXPECT_EQ compares exactly.
  EXPECT_EQ(x->pLocalConcentrations[1], float(2.5f * 1e-06));
  EXPECT_EQ(x->pLocalConcentrations[2], float(7.0f * 1e-06));
  EXPECT_EQ(iLINKCONCSA[1], 1);
  EXPECT_EQ(iLINKCONCSC[1], 1);  // two components: C stays its own
}

// Experiment 2 is asked about its links while experiment 1 stands by as a target. Answering 1
// links the component and skips its concentration prompt; answering 2, the experiment's own
// number, brings that prompt up next.
TEST_F(DialogTest, LinkPromptsByModel) {
  struct Case {
    const char* what;
    // Flag of the model to switch on for the case; null runs it with no model flag set.
    bool* model;
    bool ratio;
    std::vector<std::string> answers;  // "" cancels
    std::vector<std::string> prompts;
  };
  Sample(1, SEDVELOCITY);
  // In the three-component case the answers 1 and 1 link A and B, 2 keeps C's own concentration,
  // and 4 is then its value: four answers for four prompts. The expected prompts thus follow from
  // the answers as much as from the model.
  const Case cases[] = {
      {"two components",
       &bHetABC,
       false,
       {"1", "2", ""},  // A from experiment 1; B its own, its prompt cancelled
       {"conc A of exp #2 linked to exp #", "conc B of exp #2 linked to exp #",
        "total cb loaded [uM] in experiment 2:"}},
      {"two components, B as a ratio",
       &bHetABC,
       true,
       {"2", "1.5", "2", "0.5"},
       {"conc A of exp #2 linked to exp #", "total ca loaded [uM] in experiment 2:",
        "molar ratio B/A of exp #2 linked to exp #", "molar ratio of total cb/ca in experiment 2:"}},
      {"three components",
       &bHetABC_comp,
       false,
       {"1", "1", "2", "4"},
       {"conc A of exp #2 linked to exp #", "conc B of exp #2 linked to exp #",
        "conc C of exp #2 linked to exp #", "total c loaded [uM] in experiment 2:"}},
      {"one component, no complex partner",
       &bMonoDimer,
       false,
       {"2", "3"},
       {"concs of exp #2 linked to exp #", "total ca loaded [uM] in experiment 2:"}},
      {"one component with B", nullptr, false, {"2", "3", "4"},
       {"concs of exp #2 linked to exp #", "total ca loaded [uM] in experiment 2:",
        "total cb loaded [uM] in experiment 2:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui().ClearLog();
    if (c.model) *c.model = true;
    // Assigned in each pass, not just set, so the ratio case does not leak into those after it.
    bConcBMolarRatio = c.ratio;
    CExperiment* x = Sample(2, SEDVELOCITY);
    for (const std::string& a : c.answers)
      if (a.empty()) AnswerCancel();
      else AnswerText(a);
    InitializeSedEqABC(window.get(), 2);
    // A leftover answer would mean that fewer questions were asked than scripted.
    EXPECT_EQ(ui().PendingAnswers(), 0u);
    EXPECT_EQ(PromptTexts(ui()), c.prompts);
    EXPECT_TRUE(Boxes().empty());
    if (c.ratio) {
      // A ratio has no unit, so the typed 0.5 is stored as it is, without the factor 1e-06 that
      // concentrations get.
      EXPECT_EQ(x->ABCMolarRatios[1], 0.5f);  // unscaled
    }
    if (c.model) *c.model = false;
    // The next pass builds a new record for slot 2; this one is deleted first and its slot cleared
    // so that no stale pointer remains.
    delete ppAllExperiments[2];
    ppAllExperiments[2] = nullptr;
    // The answers change the link tables, as in the first case, where A ends up linked to 1. Back
    // to 2, each component keeps its own concentration again.
    iLINKCONCSA[2] = iLINKCONCSB[2] = iLINKCONCSC[2] = 2;
  }
}

// Experiments 1 and 2 have two data files and experiment 3 has three. That difference decides
// whether a link between multi-speed sets without mass conservation is accepted with a reminder or
// turned down.
TEST_F(DialogTest, RefusedConcentrationLinks) {
  bMonoDimer = true;  // one component: the A link, then its free concentration per file
  Sample(1, MULTISEDEQ, 2);
  Sample(2, MULTISEDEQ, 2);
  CExperiment* three = Sample(3, MULTISEDEQ, 3);
  struct Case {
    int xp;
    const char* link;
    // Expected link after the dialog: the target if the link was taken, the experiment's own
    // number if it was refused or not wanted.
    int entry;
    std::vector<std::string> boxes;
  };
  // 2 to 1 joins sets of equal file count and stays, with a message; 3 to 1 has three files
  // against two and is refused. 9 and 0 name no experiment of the set, one above its range and one
  // below it.
  const Case cases[] = {
      {2, "1", 1,
       {"redirection between MULTISEDEQ: make sure that files are loaded in the same order"}},
      {3, "1", 3,
       {"invalid redirection for MULTISEDEQ sets without mass conservation \n(redirection will "
        "be ignored)"}},
      {2, "9", 2, {"invalid redirection (will be ignored)"}},
      {2, "0", 2, {"invalid redirection (will be ignored)"}},
      {2, "2", 2, {}},  // its own number: its own concentration, no message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " for " + std::to_string(c.xp));
    ui().ClearLog();
    AnswerText(c.link);
    // A refused link falls back to the own concentration, so the per-file prompts still come: two
    // for experiment 2, three for experiment 3. An accepted link asks nothing more, and an answer
    // pushed for it would stay pending.
    if (c.entry == c.xp)  // the concentration of each data file follows
      for (int i = 1; i <= ExperimentInSlot(c.xp)->NFILES; ++i) AnswerCancel();
    InitializeSedEqABC(window.get(), c.xp);
    EXPECT_EQ(ui().PendingAnswers(), 0u);
    EXPECT_EQ(iLINKCONCSA[size_t(c.xp)], c.entry);
    EXPECT_EQ(Boxes(), c.boxes);
    // The first case leaves 2 linked to 1; the later cases must start from an unlinked experiment.
    iLINKCONCSA[size_t(c.xp)] = c.xp;
  }
  // Per data file: free concentrations at the reference radius, one prompt a file.
  ui().ClearLog();
  // The leading 3 answers the link question with the experiment's own number; 1, 2 and 3 are the
  // concentrations of its three files.
  for (const char* v : {"3", "1", "2", "3"}) AnswerText(v);
  InitializeSedEqABC(window.get(), 3);
  const auto prompts = PromptTexts(ui());
  ASSERT_EQ(prompts.size(), 4u);
  // Index 0 holds the link question, so prompts[i] belongs to file i.
  EXPECT_EQ(prompts[1], "free ca(at rb in uM) in exp 3, file f1.ip1:");
  EXPECT_EQ(prompts[3], "free ca(at rb in uM) in exp 3, file f3.ip1:");
  // Row 2 is the second file and column 1 its A concentration, which got the answer 2.
  EXPECT_EQ(three->ppMultiLocalConcentrations[2][1], float(2.0f * 1e-06));
}

TEST_F(DialogTest, SingleSpeciesModelAsksFreeBPerFileButNoTotalB) {
  bIASingleSpec = true;
  Sample(1, SEDEQUILIBRIUM, 1);
  CExperiment* x = Sample(2, SEDEQUILIBRIUM, 2);
  // After the own number 2, the answers go to A and B of the first file (1 and 2), then of the
  // second (3 and 4).
  for (const char* v : {"2", "1", "2", "3", "4"}) AnswerText(v);
  InitializeSedEqABC(window.get(), 2);
  EXPECT_EQ(PromptTexts(ui()), (std::vector<std::string>{
                                   "concs of exp #2 linked to exp #",
                                   "free ca(at rb in uM) in exp 2, file f1.ip1:",
                                   "free cb(at rb in uM) in exp 2, file f1.ip1:",
                                   "free ca(at rb in uM) in exp 2, file f2.ip1:",
                                   "free cb(at rb in uM) in exp 2, file f2.ip1:"}));
  // Row 2, column 2 is B of the second file, the last answer given.
  EXPECT_EQ(x->ppMultiLocalConcentrations[2][2], float(4.0f * 1e-06));

  ui().ClearLog();
  // The same model and experiment now give one total in place of four per-file values.
  bSedEqMassConservation = true;  // totals, and the single species has no B
  AnswerText("2");
  AnswerText("5");
  InitializeSedEqABC(window.get(), 2);
  EXPECT_EQ(PromptTexts(ui()), (std::vector<std::string>{
                                   "concs of exp #2 linked to exp #",
                                   "total ca loaded [uM] in experiment 2:"}));
}

TEST_F(DialogTest, IsothermTypesKeepTheirOwnConcentrations) {
  bHetABC = true;
  Put(1, ITC, TITRATION);
  // The links start at 2 so that the expected 1 shows that they were rewritten, not left alone. No
  // answer is scripted, since no question may come up.
  iLINKCONCSA[1] = iLINKCONCSB[1] = iLINKCONCSC[1] = 2;
  InitializeSedEqABC(window.get(), 1);
  EXPECT_EQ(iLINKCONCSA[1], 1);
  EXPECT_EQ(iLINKCONCSB[1], 1);
  EXPECT_EQ(iLINKCONCSC[1], 1);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
}

TEST_F(DialogTest, PreferredButtonsReplaceThePrompts) {
  bHetABC = true;
  bXpContainSVEL = true;
  bAlwaysConcLinkButtonEntry = true;
  Sample(1, SEDVELOCITY);
  InitializeSedEqABC(window.get(), 1);
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  EXPECT_TRUE(bShowConcLinkButtons);
  // ASSERT stops the test here if the array is missing, because an element of it is read below.
  ASSERT_NE(ppConcAButtons, nullptr);
  ASSERT_NE(ppConcBButtons, nullptr);
  EXPECT_EQ(ppConcCButtons, nullptr);  // two components
  EXPECT_NE(ppConcAButtons[1], nullptr);
  window->ConcLinkButtonsKill();
  EXPECT_FALSE(bShowConcLinkButtons);
  EXPECT_EQ(ppConcAButtons, nullptr);
}

// Builds the A buttons by hand, without placing them on the window, so that the link logic can be
// tested apart from layout and mouse handling.
class ConcButtonTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    bHetABC = true;
    // Experiment s starts with s micromolar of A, which tells the five apart: the prompt for
    // experiment 3 must offer 3.000000.
    for (int s = 1; s <= 5; ++s) Sample(s, SEDVELOCITY)->pLocalConcentrations[1] = 1e-6f * float(s);
    // Indexed by experiment number from 1, with one extra entry; slots without a button stay null.
    ppConcAButtons = new CScreenButton*[size_t(iMaxExp) + 1]();
    for (int s = 1; s <= 5; ++s) ppConcAButtons[s] = new CScreenButton();
    bShowConcLinkButtons = true;
  }
  void TearDown() override {
    // The buttons go while the window still exists, as the base class destroys it.
    window->ConcLinkButtonsKill();
    DialogTest::TearDown();
  }
  // A press on the A button of `from` and the release on that of `to`.
  void Drag(int from, int to) {
    // The handlers are called directly with the experiment numbers, so finding the button under
    // the mouse is not part of these tests.
    window->ConcLinkAEvLClick(from, 10, 10);
    window->ConcLinkAEvLAction(to, 20, 20);
  }
  const CScreenButton& A(int s) { return *ppConcAButtons[s]; }
};

// The direction of the drag does not decide who borrows: the experiment that keeps its own
// concentration becomes the source. Dragging 5 to 2 can therefore change either entry, depending
// on the links before it.
TEST_F(ConcButtonTest, DragsLinkToTheExperimentThatKeepsItsOwn) {
  Drag(5, 2);  // 2 keeps its own: 5 uses 2's
  EXPECT_EQ(iLINKCONCSA[5], 2);
  EXPECT_STREQ(A(5).ButtonText, " as in  #2 ");
  EXPECT_STREQ(A(5).ButtonOnText, " as in  #2 ");
  EXPECT_EQ(A(5).ButtonBackgroundColorON, platform::Rgb(230, 230, 230));
  EXPECT_TRUE(A(5).bonstate);
  EXPECT_TRUE(A(5).bUseBoldFont);

  iLINKCONCSA[2] = 4;  // 2 borrows, 5 keeps its own: 2 uses 5's
  iLINKCONCSA[5] = 5;
  Drag(5, 2);
  EXPECT_EQ(iLINKCONCSA[2], 5);
  EXPECT_EQ(iLINKCONCSA[5], 5);

  iLINKCONCSA[5] = 3;  // both borrow: refused
  Drag(2, 5);
  EXPECT_EQ(iLINKCONCSA[2], 5);
  EXPECT_EQ(iLINKCONCSA[5], 3);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"invalid redirection"});
  // A refused drag must end as well, or the next release would still count as part of it.
  EXPECT_EQ(ConcLinkAClicked, 0);  // the drag ended
}

TEST_F(ConcButtonTest, SameButtonGivesTheOwnValueBack) {
  // Linked first, so that the return to 3 is a change the test can see.
  iLINKCONCSA[3] = 1;
  AnswerText("2.5");
  Drag(3, 3);
  EXPECT_EQ(iLINKCONCSA[3], 3);
  // The second line offers the stored concentration in micromolar, here the 3e-6 from the set-up.
  EXPECT_EQ(ui().LogOf("prompt")[0].text, "total ca loaded [uM] in experiment 3:\n3.000000");
  EXPECT_EQ(ExperimentInSlot(3)->pLocalConcentrations[1], float(2.5f * 1e-06));
  EXPECT_STREQ(A(3).ButtonText, " cA=2.50 uM ");
  EXPECT_EQ(A(3).ButtonBackgroundColorON, platform::Rgb(250, 230, 230));

  iLINKCONCSA[4] = 1;  // cancelled: own value all the same, the button left as it was
  AnswerCancel();
  Drag(4, 4);
  EXPECT_EQ(iLINKCONCSA[4], 4);
  EXPECT_FALSE(A(4).bonstate);
  EXPECT_EQ(ConcLinkAClicked, 0);
}

TEST_F(ConcButtonTest, ClicksOnTheWindowReachTheButtons) {
  // Buttons where the shell's set-up puts them, then a press and a release by mouse messages.
  window->ConcLinkButtonsKill();
  // Both flags are set before the buttons are requested, as in the test of the preferred buttons.
  bXpContainSVEL = true;
  bAlwaysConcLinkButtonEntry = true;
  window->CmShowConcLinkButtons();
  ASSERT_NE(ppConcAButtons, nullptr);
  const platform::Size client = window->ClientSize();
  // Centre of a button, converted from paint-canvas units to client pixels, since mouse messages
  // carry pixels. A centre at half of kPaintCanvasWidth comes out at half the client width.
  auto pixel = [&](const CScreenButton& b) {
    return platform::Point{(b.xlower + b.xupper) / 2 * client.cx / kPaintCanvasWidth,
                           (b.yupper + b.ylower) / 2 * client.cy / kPaintCanvasHeight};
  };
  // Put gives the records the same default frame; the shift separates the places of buttons 4 and
  // 1, so press and release land on different ones.
  ExperimentInSlot(4)->XDataFrameTop += 200;  // rebuilt lower down than experiment 1's
  window->CmShowConcLinkButtons();
  window->CmShowConcLinkButtons();
  // Read after the rebuild: positions taken earlier would belong to the old layout.
  const platform::Point p4 = pixel(A(4)), p1 = pixel(A(1));
  window->Dispatch(platform::MouseMsg(platform::MsgType::LButtonDown, window->Id(), p4.x, p4.y));
  window->Dispatch(platform::MouseMsg(platform::MsgType::LButtonUp, window->Id(), p1.x, p1.y));
  // Both experiments kept their own concentration, so the one pressed borrows from the one
  // released on, the same result as Drag(4, 1).
  EXPECT_EQ(iLINKCONCSA[4], 1);
  EXPECT_STREQ(A(4).ButtonText, " as in  #1 ");
}

}  // namespace
