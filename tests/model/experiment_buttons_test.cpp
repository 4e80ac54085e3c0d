// The five buttons of each experiment and the plot layouts chosen by the number of experiments.
#include <filesystem>

#include "explorer/state.h"
#include "model/set_fixture.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"

namespace {

using platform::Answer;

// Presses the buttons of loaded experiments through ExperimentButtonAction, given a slot and a
// button number, and checks the set, the plots and the button states afterwards. Experiments come
// in through AddExperiment from scan files on disk, so that their plots and buttons exist before
// the first press. Button 2 removes the experiment, 3 switches it off and on, 4 opens one of its
// data files and 5 toggles its concentration plane. YLabel and Button look the slot up on each
// call, which matters once a removal has moved records.
class ButtonsTest : public SetTest {
 protected:
  // Adds a velocity experiment from n scans as a user would (compaction, layout, buttons).
  int Add(int n, const std::string& prefix) {
    return AddExperiment(window.get(), data.path().string().c_str(), Scans(n, prefix).c_str(),
                         SEDVELOCITY);
  }
  static std::string YLabel(int s) { return ppAllExperiments[s]->pDataPlot->ylabel; }
  static CScreenButton* Button(int s, int b) { return ppAllExperiments[s]->pDataPlot->ppButtons[b]; }
};

TEST_F(ButtonsTest, LayoutSwitchesAtFourExperimentsAndBack) {
  for (const char* prefix : {"a", "b", "c"}) ASSERT_GT(Add(2, prefix), 0);
  EXPECT_EQ(CExperiment::AllXFrameHorSpacing, 60);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(YLabel(s), "absorbance [OD280]") << s;

  // The pointer is kept because the removal below moves this record from slot 4 to slot 3.
  CExperiment* fourth = ppAllExperiments[Add(2, "d")];
  EXPECT_EQ(CExperiment::AllXFrameHorSpacing, 30);
  // The fourth experiment empties the labels of the three earlier plots as well, so all plots have
  // to be redone and not just the new one.
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(YLabel(s), "") << s;

  // Removing experiment 2 by its "X" button: relaxed again, numbers follow the slots.
  ppAllExperiments[1]->pAllParams[1].Wavelength = 280.7f;
  ExperimentButtonAction(window.get(), 2, 2);
  ASSERT_EQ(GetNExpAllocated(), 3);
  EXPECT_EQ(ppAllExperiments[3], fourth);
  EXPECT_EQ(CExperiment::AllXFrameHorSpacing, 60);
  // The wavelength of 280.7 appears as 280: the decimals are cut, since rounding would give 281.
  EXPECT_EQ(YLabel(1), "absorbance [OD280]");
  // Button 1 carries the slot number, so its text must be rewritten when a record moves.
  for (int s = 1; s <= 3; ++s) EXPECT_STREQ(Button(s, 1)->ButtonText, std::to_string(s).c_str());
}

TEST_F(ButtonsTest, SwitchButtonTurnsTheExperimentOffAndOn) {
  ASSERT_EQ(Add(2, "a"), 1);
  CExperiment& x = *ppAllExperiments[1];
  ExperimentButtonAction(window.get(), 1, 3);
  EXPECT_FALSE(x.bIsActive);
  EXPECT_FALSE(x.bShowExperiment);
  // The pressed state is the reverse of bIsActive: pressed means switched off.
  EXPECT_TRUE(Button(1, 3)->bonstate);
  EXPECT_EQ(GetNExpActive(), 0);
  ExperimentButtonAction(window.get(), 1, 3);
  EXPECT_TRUE(x.bIsActive);
  EXPECT_TRUE(x.bShowExperiment);
  EXPECT_FALSE(Button(1, 3)->bonstate);
  // A switched-off experiment shows its button pressed whenever the buttons are played.
  x.bIsActive = false;
  PlayAllExperimentButtons(window.get());
  EXPECT_TRUE(Button(1, 3)->bonstate);
}

TEST_F(ButtonsTest, EditorButtonOpensTheChosenFileInTimeOrder) {
  // Five scans listed latest first, in a folder whose name holds a blank.
  const std::vector<std::string> names = WriteVelocityScans(data, 5, "t");
  const std::filesystem::path folder = home.path() / "my data";
  std::filesystem::create_directory(folder);
  std::string list;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    std::filesystem::copy_file(data.path() / *it, folder / *it);
    // Gives a blank-separated list that starts with t00005.RA1 and ends with t00001.RA1.
    list += (list.empty() ? "" : " ") + *it;
  }
  bLOADSILENT = true;
  ASSERT_EQ(AddExperiment(window.get(), folder.string().c_str(), list.c_str(), SEDVELOCITY), 1);
  bLOADSILENT = false;
  ASSERT_EQ(ppAllExperiments[1]->NFILES, 5);
  // The typed number is cut to a whole one and held within 1 to 5: 9 opens the fifth file, 0 the
  // first, and 2.6 the second and not the third. -1e30 does not fit an int, so the range has to be
  // applied before the conversion. A dismissed prompt still opens the first file.
  const struct {
    const char* answer;  // null: dismissed
    const char* file;
  } cases[] = {{"9", "t00005.RA1"}, {"0", "t00001.RA1"}, {"2.6", "t00002.RA1"},
               {"-1e30", "t00001.RA1"}, {nullptr, "t00001.RA1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "dismissed");
    ui().ClearLog();
    if (c.answer)
      ui().PushText(c.answer);
    else
      ui().PushCancel();
    ExperimentButtonAction(window.get(), 1, 4);
    const auto prompts = ui().LogOf("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].caption, "OPEN DATA FILE");
    // Only the first line of the prompt is compared, so the text after the line break may change
    // freely.
    EXPECT_EQ(prompts[0].text.substr(0, prompts[0].text.find('\n')), "open data set #: (1 - 5)");
    const auto opened = ui().LogOf("editor");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, (folder / c.file).string());
  }

  // Without a text editor the user is told so.
  ui().ClearLog();
  ui().SetEditorMissing(true);
  ui().PushText("1");
  ExperimentButtonAction(window.get(), 1, 4);
  ui().SetEditorMissing(false);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "could not open " + (folder / "t00001.RA1").string() + " in a text editor");
}

TEST_F(ButtonsTest, PlaneButtonOpensAViewOnlyUnderATwoComponentModel) {
  ASSERT_EQ(Add(2, "a"), 1);
  window->Find(197);
  ExperimentButtonAction(window.get(), 1, 5);
  // The refused press must also leave the button up, or it would show a view that does not exist.
  EXPECT_EQ(ppAllConcPlanes[1], nullptr);
  EXPECT_FALSE(Button(1, 5)->bonstate);

  window->Find(267);
  ExperimentButtonAction(window.get(), 1, 5);
  EXPECT_NE(ppAllConcPlanes[1], nullptr);
  EXPECT_TRUE(Button(1, 5)->bonstate);
  // The same button closes the view, and the slot's entry goes back to null.
  ExperimentButtonAction(window.get(), 1, 5);
  EXPECT_EQ(ppAllConcPlanes[1], nullptr);
  EXPECT_FALSE(Button(1, 5)->bonstate);

  // Other indices and empty slots do nothing.
  ExperimentButtonAction(window.get(), 1, 6);
  // Slot 7 holds no experiment, so the slot must be checked before its record is used.
  ExperimentButtonAction(window.get(), 7, 3);
  EXPECT_TRUE(ppAllExperiments[1]->bIsActive);
}

}  // namespace
