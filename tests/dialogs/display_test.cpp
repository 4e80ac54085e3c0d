// The parameter texts drawn into the main window (on the headless backend's recording of the
// window) and printed into a recording context.
#include <memory>

#include "dialogs/parameter_display.h"
#include "experiment/state.h"
#include "platform/metafile.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "texts_fixture.h"

namespace {

// One drawn text with its position. The defaulted comparison lets whole vectors of texts be
// checked at once.
struct Text {
  int x, y;
  std::string text;
  bool operator==(const Text&) const = default;
};

// Lets a failed comparison print position and text instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Text& t) {
  return os << "(" << t.x << ", " << t.y << ") \"" << t.text << "\"";
}

// Picks the text operations out of a recording and keeps their drawing order, on which the indices
// in the tests rely.
std::vector<Text> TextsOf(const platform::Metafile& mf) {
  std::vector<Text> out;
  for (const platform::MetaOp& o : mf.ops)
    if (auto* t = std::get_if<platform::op::TextOut>(&o)) out.push_back({t->p.x, t->p.y, t->text});
  return out;
}

class DisplayTest : public TextsTest {
 protected:
  void SetUp() override {
    // The base class prepares the state first; the window is created on top of it and released
    // before it in TearDown.
    TextsTest::SetUp();
    window = std::make_unique<TXLAWindow>();
    window->SetClientSize({700, 500});
  }
  void TearDown() override {
    window.reset();
    TextsTest::TearDown();
  }
  std::vector<Text> Shown() {
    // Cleared first, so that the result holds the texts of this one call and not those of earlier
    // ones.
    ui().ClearDirectDrawing(window->Id());
    DisplayInfo(window.get());
    return TextsOf(ui().DirectDrawing(window->Id()));
  }
  std::vector<Text> Printed() {
    platform::RecordingDC dc;
    // The offsets 100 and 500 are added to the positions; the expected printed coordinates below
    // start from them.
    PrintDisplayInfo(window.get(), dc, 100, 500);
    return TextsOf(dc.Recorded());
  }
  // Experiment 1 at frame left 75 and experiment 2 ("two.xp") at the given frame; no species
  // model, so no concentration lines unless a test selects a model.
  CExperiment& TwoExperiments(int left2, int top2) {
    Add(1, SEDVELOCITY).XFrameLeft = 75;
    CExperiment& two = Add(2, SEDVELOCITY, "/data/two.xp");
    two.XFrameLeft = left2;
    two.XDataFrameTop = top2;
    bSpeciesAnalysis = false;
    return two;
  }
  // The texts at x in the order drawn.
  static std::vector<Text> At(const std::vector<Text>& all, int x) {
    std::vector<Text> out;
    for (const Text& t : all)
      if (t.x == x) out.push_back(t);
    return out;
  }

  std::unique_ptr<TXLAWindow> window;
};

TEST_F(DisplayTest, GlobalAndLocalBlocksOnTheScreen) {
  CExperiment& two = TwoExperiments(517, 540);
  CExperiment& one = *ppAllExperiments[1];
  const std::vector<Text> all = Shown();

  // Experiment 1's block stands at its own frame left and has sixteen lines, 20 units apart from y
  // = 30; index k is therefore also the slot of the line.
  const std::vector<Text> global = At(all, 75);
  ASSERT_EQ(global.size(), 16u);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(global[k].y, 30 + 20 * k) << k;
  EXPECT_EQ(global[3].text, "run1.xp");
  // 1.2 × 517 + 100 = 720.4, truncated.
  const std::vector<Text> local = At(all, 720);
  ASSERT_EQ(local.size(), 16u);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(local[k].y, 540 + 20 * k) << k;
  EXPECT_EQ(local[3].text, "two.xp");

  // The font of the texts: 18 units high, bold, the sans-serif family, no face.
  const platform::Metafile mf = ui().DirectDrawing(window->Id());
  // Without a selected font the loop below would check nothing and pass.
  ASSERT_GT(mf.Count<platform::op::SelectFont>(), 0u);
  for (const platform::MetaOp& o : mf.ops)
    if (auto* f = std::get_if<platform::op::SelectFont>(&o)) {
      EXPECT_EQ(f->font->height, 18);
      EXPECT_EQ(f->font->weight, 700);
      EXPECT_EQ(f->font->pitchAndFamily, 32);
      EXPECT_EQ(f->font->face, "");
    }
  ASSERT_NE(CExperiment::hInfoFont, nullptr);

  // Inactive: experiment 1 without its rms slot, the others with their name line alone.
  one.bIsActive = two.bIsActive = false;
  const std::vector<Text> inactive = Shown();
  const std::vector<Text> g = At(inactive, 75);
  ASSERT_EQ(g.size(), 15u);
  // Slot 2 is left blank and the lines after it do not move up: the third text stands at slot 3, y
  // = 90.
  EXPECT_EQ(g[2].y, 30 + 20 * 3);
  EXPECT_EQ(At(inactive, 720), (std::vector<Text>{{720, 540 + 60, "two.xp - inactive"}}));
}

TEST_F(DisplayTest, ConcentrationLinesOfTheInteractingModels) {
  CExperiment& one = Add(1, SEDVELOCITY);
  SetLocalConcs(one, {2e-6f, 3e-6f, 0, 0});
  bSpeciesAnalysis = false;
  bHetABC = true;
  std::vector<Text> global = At(Shown(), one.XFrameLeft);
  ASSERT_EQ(global.size(), 17u);
  // The concentrations take the seventeenth line, slot 16. Stored as 2e-6 and 3e-6 molar, they
  // appear in micromolar.
  EXPECT_EQ(global[16], (Text{one.XFrameLeft, 30 + 20 * 16, "ca(tot in uM)= 2.000,  cb= 3.000"}));
  // B is now given by its ratio to A, so the line shows the 1.5 from ABCMolarRatios and no longer
  // the stored 3e-6.
  bConcBMolarRatio = true;
  one.ABCMolarRatios = vector(1, 4);
  one.ABCMolarRatios[1] = 1.5f;
  EXPECT_EQ(At(Shown(), one.XFrameLeft)[16].text, "ca(tot in uM)= 2.000,  cb/ca= 1.500");

  // Equilibrium without mass conservation: one line per data file in slot 15 + f.
  CExperiment& two = Add(2, SEDEQUILIBRIUM);
  // 1.2 × 500 + 100 = 700, the column searched from here on.
  two.XFrameLeft = 500;
  // Two files give two lines in slots 16 and 17, eighteen texts in total. Values are set for the
  // second file, so the last line is the one to look at.
  SetFiles(two, 2);
  two.ppMultiLocalConcentrations[2][1] = 1e-6f;
  two.ppMultiLocalConcentrations[2][2] = 4e-6f;
  two.ppMultiLocalConcentrations[2][3] = 0.5e-6f;
  Add(3, SEDEQUILIBRIUM);
  // The link replaces A's value in the text: "xp#3" stands where 1.000 would be, while cb and cab
  // still come from experiment 2.
  Link(iLINKCONCSA, 2, 3);
  const std::vector<Text> local = At(Shown(), 700);
  ASSERT_EQ(local.size(), 18u);
  EXPECT_EQ(local[16].y, two.XDataFrameTop + 20 * 16);
  EXPECT_EQ(local[17], (Text{700, two.XDataFrameTop + 20 * 17,
                             "00002.RA1: ca(rb in uM)= xp#3, cb= 4.000, cab= 0.500"}));

  // A linked self-association concentration shows the link alone, whatever the files.
  bHetABC = false;
  bMonoDimer = true;
  EXPECT_EQ(At(Shown(), 700).back(), (Text{700, two.XDataFrameTop + 20 * 16, "c in xp#3"}));
  // An empty link table has to be read as no link instead of being indexed, so the stored 1.000
  // shows again.
  iLINKCONCSA.clear();
  EXPECT_EQ(At(Shown(), 700).back().text, "ca(rb in uM)= 1.000");

  // Titrations never get a concentration line; a record without per-file rows shows the
  // labels without values instead of reading them.
  two.ExperimentType = ITC;
  EXPECT_EQ(At(Shown(), 700).size(), 16u);
  two.ExperimentType = MULTISEDEQ;
  two.ReleasePerSetConcentrations();
  bMonoDimer = false;
  bHetABC2Site_indep = true;
  const std::vector<Text> bare = At(Shown(), 700);
  // The count still follows the number of files; the missing rows take away the values, not the
  // lines.
  ASSERT_EQ(bare.size(), 18u);
  EXPECT_EQ(bare[17].text, "00002.RA1: ca(rb in uM)=  cb= ");
}

TEST_F(DisplayTest, PrintedBlocksUseTheOffsetsAndHalfTheStep) {
  CExperiment& two = TwoExperiments(300, 50);
  const std::vector<Text> all = Printed();
  // 75 from the frame plus the offset of 100. The first line is at 500 + 30 and the next 10 lower,
  // half the step on the screen.
  const std::vector<Text> global = At(all, 175);
  ASSERT_EQ(global.size(), 16u);
  EXPECT_EQ(global[0].y, 530);
  EXPECT_EQ(global[1].y, 540);
  // Local column: 100 + (1.2 × 300 / 3 + 100 + 100).
  const std::vector<Text> local = At(all, 420);
  ASSERT_EQ(local.size(), 16u);
  EXPECT_EQ(local[0].y, 500 + 50 + 1);
  EXPECT_EQ(local[3].text, "two.xp");
  two.bIsActive = false;
  // The name keeps slot 3 even when it stands alone, three steps of 10 below the start of the
  // block.
  EXPECT_EQ(At(Printed(), 420), (std::vector<Text>{{420, 500 + 50 + 1 + 30, "two.xp - inactive"}}));
}

TEST_F(DisplayTest, PrintedConcentrationTexts) {
  struct Case {
    const char* what;
    std::function<void(CExperiment&, CExperiment&)> setup;
    // Column of the block to read: 175 for experiment 1, 420 for experiment 2 with its frame at
    // 300.
    int x;
    const char* text;
  };
  const Case cases[] = {
      {"three components, C linked",
       [](CExperiment& one, CExperiment&) {
         bHetABCTriple = true;
         SetLocalConcs(one, {1e-6f, 2e-6f, 3e-6f, 0});
         Link(iLINKCONCSC, 1, 2);
       },
       175, "ca(tot in uM)= 1.000, cb= 2.000, cc= xp#2,"},
      {"self-association, A linked",
       [](CExperiment&, CExperiment&) { bMonoDimer = true; Link(iLINKCONCSA, 1, 2); }, 175,
       "concs linked to experiment #2"},
      {"self-association, per file",
       [](CExperiment& one, CExperiment&) {
         bMonoDimer = true;
         one.ExperimentType = SEDEQUILIBRIUM;
         SetFiles(one, 1);
         one.ppMultiLocalConcentrations[1][1] = 2.5e-6f;
       },
       175, "ca1(at rb in uM)= 2.500"},
      {"species of a multi-speed equilibrium",
       [](CExperiment& one, CExperiment&) {
         bSpeciesAnalysis = true;
         one.ExperimentType = MULTISEDEQ;
         SetFiles(one, 1);
         // Species values are printed as they are stored, 0.5 as 0.500, without the conversion to
         // micromolar that the other cases show.
         for (int k = 1; k <= 4; ++k) one.ppMultiLocalConcentrations[1][k] = 0.5f * k;
       },
       175, "00001.RA1: c1= 0.500, c2= 1.000, c3= 1.500, c4 = 2.000"},
      {"local A + B",
       [](CExperiment&, CExperiment& two) {
         bHetABC = true;
         SetLocalConcs(two, {4e-6f, 5e-6f, 0, 0});
       },
       420, "ca(tot in uM)= 4.000,  cb= 5.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the model flags and links of the case before. The set-up then has to run after
    // TwoExperiments, which switches bSpeciesAnalysis off and would undo the species case.
    ResetAll();
    CExperiment& two = TwoExperiments(300, 50);
    c.setup(*ppAllExperiments[1], two);
    const std::vector<Text> block = At(Printed(), c.x);
    // Sixteen fixed lines and one concentration line, so the latter has index 16.
    ASSERT_EQ(block.size(), 17u);
    EXPECT_EQ(block[16].text, c.text);
  }
  // The screen forms of the same lines.
  EXPECT_EQ(At(Shown(), 460).back().text, "ca(tot in uM)= 4.000,  cb= 5.000");
}

TEST_F(DisplayTest, APaintAfterAFitDrawsTheTextsOnce) {
  Add(1, SEDVELOCITY);
  bSpeciesAnalysis = false;
  // Counts texts on both targets, the direct drawing and the paint context, so it does not matter
  // to which of them a text goes.
  auto paintTexts = [&] {
    ui().ClearDirectDrawing(window->Id());
    platform::RecordingDC dc;
    window->Paint(dc, true, platform::Rect{0, 0, 700, 500});
    return TextsOf(ui().DirectDrawing(window->Id())).size() + TextsOf(dc.Recorded()).size();
  };
  const size_t plain = paintTexts();  // the view's own texts
  bWithSSROutput = true;
  EXPECT_EQ(paintTexts(), plain + 16u);  // the parameter texts drawn with the picture
  // The paint itself clears the flag. Otherwise the parameter texts would come back with each
  // later paint, which the last count rules out.
  EXPECT_FALSE(bWithSSROutput);
  EXPECT_EQ(paintTexts(), plain);
}

TEST_F(DisplayTest, ThePrinterPassPrintsTheTextsOnRequest) {
  CExperiment& one = Add(1, SEDVELOCITY);
  one.XFrameLeft = 75;
  bSpeciesAnalysis = false;
  bPaintForPrinter = true;
  // The answers must be pushed in the order in which the paint asks its two questions.
  ui().PushButton(platform::Answer::No);   // data and residuals
  ui().PushButton(platform::Answer::Yes);  // best-fit information
  platform::RecordingDC dc;
  window->Paint(dc, true, platform::Rect{0, 0, 700, 500});
  // The same column and first height as in the direct print test, 75 + 100 and 500 + 30, so the
  // printer pass uses the offsets 100 and 500.
  const std::vector<Text> printed = At(TextsOf(dc.Recorded()), 175);
  ASSERT_EQ(printed.size(), 16u);
  EXPECT_EQ(printed[0].y, 530);
  EXPECT_EQ(printed[3].text, "run1.xp");
}

}  // namespace
