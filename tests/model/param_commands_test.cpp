// The global parameter commands, the default files, the model switch questions and the
// writer's failures.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

#include "experiment/experiment.h"
#include "distribution/state.h"
#include "model_fixture.h"

namespace {

using platform::Answer;

// The reference files serve both ways: as input for the reader and as the expected text of a save.
std::string Golden(const std::string& name) {
  return testing_support::ReadFile(testing_support::FixturePath("model/" + name));
}

TEST_F(ModelTest, EveryKeyOffersItsModelWithItsOwnQuestion) {
  struct Prompt {
    int key;
    const char* text;
  };
  const Prompt prompts[] = {
      {148, "switch to monomer-tetramer-octamer self-association model?"},
      {124, "switch to monomer-dimer-tetramer self-association model?"},
      {100, "switch to monomer-'n-mer'-'m-mer' self-association model?"},
      {10, "switch to monomer-'n-mer' self-association model?"},
      {11, "switch to single species of associating system model?"},
      {9, "switch to single species conformational change model?"},
      {12, "switch to monomer-dimer self-association model?"},
      {13, "switch to monomer-trimer self-association model?"},
      {18, "switch to 2step isodesmic self-association model?"},
      {111, "switch to A+B<->C hetero-association model?"},
      {1112, "switch to A + B <-> AB Hetero-Association Global Linked Co-Solvent Analysis"},
      {1113, "switch to A + B <-> AB Hetero-Association Global Temperature Variation Analysis?"},
      {1114, "switch to A + B <-> AB Hetero-Association Global Proton Linkage Analysis?"},
      {1115, "switch to A + B <-> AB Hetero-Association Global Buffer Ionization Analysis?"},
      {113, "switch to A+B+C<->AB+C<->AC+B<->ABC triple complex model?"},
      {114, "switch to A+B+B+C<->BABC triple complex multi-site model?"},
      {115, "switch to A+B+B+C+C<->CBABC triple complex multi-site model?"},
      {116, "switch to A+B+B+B <->...<->ABBB symmetric three site model?"},
      {112, "switch to A+B+B<->AB+B<->ABB hetero-association model?"},
      {212, "switch to mixed A<->A2, A+B<->AB, A2+B<->AAB, A2+2B<->A2BB model?"},
      {222, "switch to mixed A<->A2, B<->B2, A+B<->AB, A+B2<->ABB, A2+B<->AAB, A2+2B<->A2BB model?"},
      {223, "switch to mixed A<->A2, B<->B2, A+B<->AB, AB+AB<->(AB)2 model?"},
      {1000, "switch to hybrid discrete/c(s) model?"},
      {1001, "switch to global hybrid discrete/c(s) model?"},
      {3, "switch to discrete distribution model?"},
      {1, "switch to non-interacting species model?"},
      {8, "switch to empirical boundary shape model?"},
      {2, "switch to non-interacting species with MB model?"},
      {4, "switch to non-ideal sedimentation model?"},
      {5, "switch to multi-wavelength sedimentation velocity mode?"},
      {6, "switch to multi-wavelength sedimentation velocity mode?"},
      {7, "switch to multi-wavelength sedimentation velocity mode?"},
      {1116, "switch to monochrome multi-component flo SV model?"},
      {117, "switch to A+B+C<->AB+C<->AC+B competition model?"},
      {118, "switch to A+B+C<->...<->BAB+C<->A+BCB twosite competition model?"},
      {121, "switch to A+B+C<->...<->BAB+C<->A+BCB macroscopic twosite competition model?"},
      {120, "switch to A+2B+2C<->...<->BAB+2C<->CAC+2B twosite competition model?"},
      {119, "switch to A+B+B<->AB+B<->BA+B<->BAB independent twosite model?"},
  };
  for (const Prompt& p : prompts) {
    // Key 1 is the key of bSpeciesAnalysis itself and would raise no question under it, so that
    // one case starts from bMonoDimer.
    Select(p.key == 1 ? bMonoDimer : bSpeciesAnalysis);
    ui().ClearLog();
    // Declining keeps the selected model, and the read may then add a refusal box of its own. That
    // is why only the first box is compared.
    ui().PushButton(Answer::No);
    // The file has a model line and a count of 0 but no values, so the question can depend on
    // nothing but the key.
    Read(std::to_string(p.key) + " (a model)\n0 (# of parameter follow)\n");
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_FALSE(boxes.empty()) << p.key;
    EXPECT_EQ(boxes[0].text, p.text);
    EXPECT_EQ(boxes[0].caption, "LOAD GLOBAL PARAMETERS");
  }
  // No question for the selected model, nor for another wavelength count of the mode.
  Select(bMultiWLContiDisc, &bMultiWL_1);
  ui().ClearLog();
  // Keys 5, 6 and 7 share one question in the table. The mode is already on with bMultiWL_1, so
  // key 7 is read without asking.
  EXPECT_TRUE(Read("7 (m)\n0 (n)\n"));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  // Keys the table does not know, 0 included.
  for (const char* key : {"0", "999", "-1"}) {
    ui().ClearLog();
    // No answer is queued, because an unknown key is refused with a single message and no switch
    // is offered.
    EXPECT_FALSE(Read(std::string(key) + " (m)\n0 (n)\n"));
    ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
    EXPECT_EQ(ui().LogOf("messagebox")[0].text, "model key not recognized");
  }
}

// A number with text stuck to it is not its leading part: a decimal comma, trailing letters and
// hexadecimal refuse the file at their line; "-0" is 0.
TEST_F(ModelTest, NumbersWithTextAttachedRefuseTheParameterFile) {
  Select(bSpeciesAnalysis);
  const std::string path = Home("species.txt");
  ASSERT_TRUE(window->SaveGlobalParams(path.c_str()));
  // A file written by the program is the template. Each case changes one number in it, so a
  // refusal can only come from that number.
  const std::string saved = testing_support::ReadFile(path);
  const std::string label = " (pfConcentration #1)";
  const size_t at = saved.find(label);
  ASSERT_NE(at, std::string::npos) << saved;
  // The number runs from the character after the previous line break up to the blank that opens
  // the label. If there were no earlier line break, npos + 1 wraps to 0, the start of the text.
  const size_t start = saved.rfind('\n', at) + 1;
  const int line = 1 + static_cast<int>(std::count(saved.begin(), saved.begin() + static_cast<long>(start), '\n'));
  // A conversion that stops at the first character it cannot use would take "1,5" as 1 and "5abc"
  // as 5, and strtod would take "0x10" as 16. Each of these must be refused instead.
  struct Case {
    const char* number;
    bool read;
    float value;
  } cases[] = {{"1,5", false, 0}, {"0,05", false, 0}, {"5abc", false, 0}, {"0x10", false, 0},
               {"-0", true, 0},   {"1.5", true, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // 7 is neither a value of the table nor the leading part of one of its numbers. It shows both
    // outcomes: replaced after a good read, still there after a refusal.
    pfConcentration[1] = 7;
    ui().ClearLog();
    std::string text = saved;
    text.replace(start, at - start, c.number);
    home.Write("species.txt", text);
    EXPECT_EQ(window->ReadGlobalParams(path.c_str(), true), c.read);
    if (c.read) {
      EXPECT_EQ(pfConcentration[1], c.value);
    } else {
      EXPECT_EQ(pfConcentration[1], 7.0f);
      ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
      EXPECT_EQ(ui().LogOf("messagebox")[0].text,
                path + "\nline " + std::to_string(line) + ": no number - nothing read");
    }
  }
}

TEST_F(ModelTest, MissingFilesAndModelsWithoutAFile) {
  // The second argument decides whether a missing file is reported. With false the call only
  // returns false; with true it also shows a message.
  EXPECT_FALSE(window->ReadGlobalParams(Home("nothere.txt").c_str(), false));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_FALSE(window->ReadGlobalParams(Home("nothere.txt").c_str(), true));
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "could not find file " + Home("nothere.txt"));
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "Read Global Parameters From File");

  // A model without a block reads no file.
  Select(bContinuousSDistribution);
  ui().ClearLog();
  // The key 12 file first raises the switch question. No keeps the model without a block, so the
  // refusal is the second box.
  ui().PushButton(Answer::No);
  EXPECT_FALSE(Read(Golden("key12.txt")));
  ASSERT_EQ(ui().LogOf("messagebox").size(), 2u);
  EXPECT_EQ(ui().LogOf("messagebox")[1].text, "not implemented for this model yet");
  EXPECT_EQ(ui().LogOf("messagebox")[1].caption, "Read Global Parameters");

  // Selecting a model whose default file is missing keeps the values, silently.
  ui().ClearLog();
  Select(bHetABC);
  logHetKa = 4;
  EXPECT_FALSE(window->ReadDefaultGlobalParams());
  EXPECT_FLOAT_EQ(logHetKa, 4);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());

  // Pointers to members let one loop run the three commands, each with the caption its message
  // must carry.
  struct Unfiled {
    void (TXLAWindow::*command)();
    const char* caption;
  };
  const Unfiled commands[] = {
      {&TXLAWindow::CmSaveGlobalParams, "Save Global Parameters"},
      {&TXLAWindow::CmSaveGlobalParamsAsDefault, "Save Current Global Parameters As Default"},
      {&TXLAWindow::CmReadDefaultGlobalParams, "Read Default Global Parameters From File"},
  };
  for (bool* model : {&bContinuousSDistribution, &bFloMultiContiDisc}) {
    for (const Unfiled& c : commands) {
      // The address is compared, not the flag's value, to tell which model this round is for. For
      // bFloMultiContiDisc only the save under a chosen name is checked.
      if (model == &bFloMultiContiDisc && c.command != &TXLAWindow::CmSaveGlobalParams) continue;
      Select(*model);
      ui().ClearLog();
      (window.get()->*c.command)();
      ASSERT_EQ(ui().LogOf("messagebox").size(), 1u) << c.caption;
      EXPECT_EQ(ui().LogOf("messagebox")[0].text, "not implemented for this model yet");
      EXPECT_EQ(ui().LogOf("messagebox")[0].caption, c.caption);
      // The refusal comes before the file dialog, so no file name is asked for in vain.
      EXPECT_TRUE(ui().LogOf("savefile").empty());
    }
  }
}

TEST_F(ModelTest, CommandsUseTheModelsFilterAndDefaultFile) {
  Select(bMixContiDisc);
  // This text is what the save dialog will return as the file name, so it has to be queued before
  // command 717 opens the dialog.
  ui().PushText(Home("mine.global_hybdisccs"));
  window->Find(717);
  ASSERT_EQ(ui().LogOf("savefile").size(), 1u);
  EXPECT_EQ(ui().LogOf("savefile")[0].caption, "enter global parameter filename ");
  EXPECT_EQ(window->OpenFileName.spec.filters[0].patterns, "*.global_hybdisccs");
  EXPECT_EQ(testing_support::ReadFile(Home("mine.global_hybdisccs")), Golden("key1000.txt"));

  // The global variant shares the filter but has its own default file.
  Select(bGlobMixContiDisc);
  // Command 715 saves without asking for a name. The two existence checks then show which default
  // file it wrote.
  window->Find(715);
  EXPECT_TRUE(std::filesystem::exists(Home("globhybdistcs.ini")));
  EXPECT_FALSE(std::filesystem::exists(Home("hybdistcs.ini")));
  // The saved file holds 0.2 here. The variable is moved to 3 first, so getting 0.2 back proves
  // that the file was read.
  MCDsmin1 = 3;
  ui().ClearLog();
  EXPECT_TRUE(window->ReadDefaultGlobalParams());
  EXPECT_FLOAT_EQ(MCDsmin1, 0.2f);

  // Reading under a model without a filter offers the general one; a good file opens the
  // global parameter command, which hands this model to its own dialog (Cancel here).
  Select(bFloMultiContiDisc);
  // The extension belongs to another key on purpose. The model line says 1116, which fits the
  // selected model, so no question appears.
  home.Write("other.global_12", "1116 (m)\n0 (n)\n");
  ui().ClearLog();
  ui().PushAnswer(platform::ScriptedAnswer::WithFiles({Home("other.global_12")}));
  window->Find(718);
  ASSERT_EQ(ui().LogOf("openfiles").size(), 1u);
  EXPECT_EQ(ui().LogOf("openfiles")[0].caption, "select global parameters file");
  // The full list of filters is offered here, where a model with a filter of its own has that one
  // in first place.
  EXPECT_EQ(window->OpenFileName.spec.filters.size(), 32u);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  ASSERT_EQ(ui().LogOf("dialog").size(), 1u);
  EXPECT_EQ(ui().LogOf("dialog")[0].caption,
            "Parameters for Fluorescence Monochromatic Multi-Component Continuous/Discrete "
            "Distribution Model");
  // A cancelled dialog reads nothing.
  ui().ClearLog();
  // Nothing is queued for this second call, so the file dialog ends as cancelled.
  window->Find(718);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(ModelTest, SwitchingModelsAsksForNewSpectralEntriesOnce) {
  Select(bHetABC);
  AllocateExperimentArray();
  // Slots count from 1. Slot 1 gets FLUORESCENCEBIND, slot 2 ANISOTROPY and slot 3 ITC.
  for (int slot : {1, 2, 3}) {
    ppAllExperiments[slot] = new CExperiment();
    ppAllExperiments[slot]->bIsActive = true;
    ppAllExperiments[slot]->ExperimentType = slot == 3 ? ITC : slot == 1 ? FLUORESCENCEBIND : ANISOTROPY;
  }
  bDontAskSwitchModels = true;
  window->ReadDefaultGlobalParams();
  const auto boxes = ui().LogOf("messagebox");
  // Two experiments lack entries for this model, yet the message comes once and not once per
  // experiment.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "need new xp entries for species' spectral changes");
  EXPECT_EQ(boxes[0].caption, "SWITCHING MODELS");
  // Entries made for the model need nothing.
  ui().ClearLog();
  // 111 is the file key of bHetABC, the selected model. Slot 3 is left as it was and still no
  // message comes, so the ITC experiment needs no such entry.
  ppAllExperiments[1]->SpecDataModel = ppAllExperiments[2]->SpecDataModel = 111;
  window->ReadDefaultGlobalParams();
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(ModelTest, AFailedSaveLeavesTheOldFileAsItWas) {
  // A folder that does not exist: nothing can be opened.
  const std::string lost = Home("no/such/folder/p.txt");
  EXPECT_FALSE(window->SaveGlobalParams(lost.c_str()));
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "could not open file " + lost + " for writing");
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "ERROR");

  // A disk that fills up while the file is written: the old file survives whole.
  const std::string kept = home.Write("kept.txt", "the old parameters\n");
  // This model's file has well over 150 lines, enough to run past the limit of 1024 bytes set
  // below. A short file would fit and the save would succeed.
  Select(bMultiWLContiDisc, &bMultiWL_1);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the save can report.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  // The copy keeps the hard limit and only the soft one is lowered. A process without privileges
  // may raise its soft limit again up to the hard one, but not the hard limit itself.
  rlimit small = old;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = window->SaveGlobalParams(kept.c_str());
  // The limit holds for the whole process, so it is put back before the first check. Otherwise it
  // could also cut off the output of the test run or the files of later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved);
  EXPECT_EQ(testing_support::ReadFile(kept), "the old parameters\n");
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "could not write file " + kept);
}

}  // namespace
