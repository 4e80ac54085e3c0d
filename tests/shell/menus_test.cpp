// Menus and accelerators, the response table, the edition switch and the menu adaptation.
#include <algorithm>
#include <set>

#include "experiment/experiment.h"
#include "shell/command_table.h"
#include "shell/menus.h"
#include "platform/message_loop.h"
#include "shell_fixture.h"

namespace {

// Checks the two menu resources and their accelerator tables as loaded, the command table against
// those menus, and then the running window as commands and experiments change its menu. The
// resource tests reduce a menu to counts with Shape or to id sets with Checked and CommandIds. The
// window tests call Start, which leaves the second edition in place (rOZUROVIVU is 1), send ids
// through Find or Dispatch, and read the window's menu afterwards. The menu adaptation reads the
// global experiment slots, so a test fills them with AddOfType before it calls
// UpdateXPDependentMenu.
struct PopupShape {
  const char* label;
  int commands;
  int separators;
};

// Commands and separators of each top-level entry, nested popups included; a bare command in
// the bar counts as one command.
std::vector<PopupShape> Shape(const platform::Menu& m) {
  std::vector<PopupShape> out;
  // A std::function, because the lambda calls itself by name for nested popups. A popup adds
  // nothing for itself, only its contents count, and they go into the total of the top-level entry
  // that holds it.
  std::function<void(const platform::MenuItem&, PopupShape&)> walk = [&](const platform::MenuItem& i,
                                                                         PopupShape& s) {
    for (const auto& c : i.children) {
      if (c.kind == platform::MenuItem::Command) ++s.commands;
      if (c.kind == platform::MenuItem::Separator) ++s.separators;
      if (c.kind == platform::MenuItem::Popup) walk(c, s);
    }
  };
  for (const auto& top : m.bar) {
    // A popup starts at 0 and gets its count from walk; a bare command starts at 1 and walk finds
    // nothing to add, so "Plot" (592) gives {1, 0}.
    PopupShape s{"", top.kind == platform::MenuItem::Command ? 1 : 0, 0};
    walk(top, s);
    out.push_back(s);
  }
  return out;
}

std::set<int> Checked(const platform::Menu& m) {
  std::set<int> ids;
  for (int id : m.CommandIds())
    if (m.Find(id)->checked) ids.insert(id);
  return ids;
}

TEST_F(ShellTest, MenuResourcesHaveTheirShape) {
  platform::Menu main = LoadMenuResource(kMainMenu);
  platform::Menu second = LoadMenuResource(kSecondEditionMenu);
  // Pairs of commands and separators in bar order. One more command anywhere under the first
  // entry, however deep, would turn {29, 7} into {30, 7}.
  const std::vector<std::pair<int, int>> mainShape = {{29, 7}, {9, 1}, {21, 7}, {46, 11}, {1, 0},
                                                      {1, 0},  {1, 0}, {2, 0},  {2, 0},  {4, 0},
                                                      {15, 5}, {9, 4}, {21, 7}, {2, 0},  {4, 0}};
  const std::vector<std::pair<int, int>> secondShape = {{12, 4}, {4, 1}, {10, 4}, {18, 3}, {1, 0},
                                                        {1, 0},  {2, 0}, {10, 2}, {7, 2},  {5, 0},
                                                        {1, 0},  {5, 0}};
  auto shapeOf = [](const platform::Menu& m) {
    std::vector<std::pair<int, int>> v;
    for (const PopupShape& s : Shape(m)) v.push_back({s.commands, s.separators});
    return v;
  };
  EXPECT_EQ(shapeOf(main), mainShape);
  EXPECT_EQ(shapeOf(second), secondShape);
  EXPECT_EQ(main.bar.back().text, "&Help");
  EXPECT_EQ(second.bar.back().text, "&Help");
  EXPECT_EQ(second.bar[10].kind, platform::MenuItem::Command);  // "Plot" is a bar command
  EXPECT_EQ(second.bar[10].id, 592);
  // The marks of the bare resource, before a running program sets them from its state: 959 is
  // checked here, but the check mark test below finds it unchecked once 818 was sent.
  EXPECT_EQ(Checked(main), (std::set<int>{971, 232, 209, 671, 343, 247, 600, 217, 959}));
  EXPECT_EQ(Checked(second), (std::set<int>{959}));
  EXPECT_EQ(main.Find(523)->text, "Load Experiment\t^E");
  EXPECT_EQ(main.Find(819)->text, "Update Current Configuration \t^U");
  EXPECT_EQ(main.Find(1036)->text, "switch to Zizuv mode");
  EXPECT_EQ(second.Find(1036)->text, "switch to VODI VELCARO mode");
  EXPECT_EQ(second.Find(128)->text, "Show Individual Heat Contribution");
  EXPECT_EQ(second.Find(566)->text, "Exclude Titration Data Points");
  for (int id : {200, 236, 298, 735, 936})
    EXPECT_EQ(second.Find(id), nullptr) << id;
}

TEST_F(ShellTest, EveryCommandOfTheTableIsReachableAsTheMenusSay) {
  platform::Menu main = LoadMenuResource(kMainMenu);
  platform::Menu second = LoadMenuResource(kSecondEditionMenu);
  // Ids of both menus together, so a command offered by only one edition still counts as
  // reachable.
  std::set<int> inMenus;
  for (const platform::Menu* m : {&main, &second})
    for (int id : m->CommandIds()) inMenus.insert(id);
  // Ids counted as items added while the program runs. Some, such as 128 and 566, are in the
  // second edition's resource as well; the overlap does no harm, since either set excuses an id.
  const std::set<int> runTime = {128, 129, 165, 333, 551, 566, 567, 568, 569, 575, 526, 713, 806};
  std::set<int> without;
  for (const CommandEntry& e : CommandTable()) {
    EXPECT_TRUE(e.name && e.name[0] == 'C') << e.id;
    if (!inMenus.count(e.id) && !runTime.count(e.id)) without.insert(e.id);
  }
  // Reached only when a command message with that id is sent (accelerators included). The
  // distribution models, their plot axes and the commands of their exported problems have
  // items in the model menu's popup of distributions.
  const std::set<int> expected = {132, 199, 214, 216, 233, 234, 248, 265, 335, 336, 350, 499,
                                  530, 580, 582, 583, 817, 134, 594};
  // Equality works both ways: a new table entry without a menu item fails until it is listed, and
  // a listed id that gains a menu item fails until it is taken out.
  EXPECT_EQ(without, expected);
  EXPECT_EQ(CommandTable().size(), 200u);
  EXPECT_EQ(MessageTable().size(), 11u);
  // The opposite direction: a menu item whose id has no entry in the command table would do
  // nothing when chosen.
  for (int id : inMenus) EXPECT_NE(FindCommand(id), nullptr) << id;
}

TEST_F(ShellTest, AcceleratorTables) {
  platform::AcceleratorTable main = LoadAcceleratorResource(kMainAccelerators);
  platform::AcceleratorTable second = LoadAcceleratorResource(kSecondAccelerators);
  EXPECT_EQ(main.entries.size(), 20u);
  EXPECT_EQ(second.entries.size(), 13u);
  EXPECT_EQ(main.Lookup('L', true, false, false), 200);
  EXPECT_EQ(main.Lookup('G', false, true, false), 711);
  // The modifier is part of the key: G gives 711 with the second flag and 594 with the first. 594
  // and 134 have no menu item, so these keys are how a user reaches them.
  EXPECT_EQ(main.Lookup('G', true, false, false), 594);
  EXPECT_EQ(main.Lookup('M', false, true, false), 134);
  // Lookup gives 0 for a key without an entry. The second edition has no command 200 in its menu
  // and no key for it either.
  EXPECT_EQ(second.Lookup('L', true, false, false), 0);
  EXPECT_EQ(second.Lookup('X', true, false, false), 525);
  EXPECT_EQ(second.Lookup('V', true, false, false), 0);
}

TEST_F(ShellTest, EditionSwitchSwapsMenuAndAccelerators) {
  TXLAWindow& w = Start();
  EXPECT_EQ(rOZUROVIVU, 1);
  EXPECT_EQ(w.accelerators.entries.size(), 13u);
  // Taken before the first switch, so the comparison at the end shows that going there and back
  // leaves the title alone.
  const std::string title = w.Title();
  w.Find(1036);
  EXPECT_EQ(rOZUROVIVU, 0);
  EXPECT_NE(w.menu.Find(200), nullptr);
  EXPECT_EQ(w.accelerators.entries.size(), 20u);
  w.Find(1036);
  EXPECT_EQ(rOZUROVIVU, 1);
  EXPECT_EQ(w.menu.Find(200), nullptr);
  EXPECT_EQ(w.accelerators.entries.size(), 13u);
  EXPECT_EQ(w.Title(), title);
}

// Every switch's check mark tells its state after each edition switch (the fresh menu
// resource's marks are not the program's): "Use Simulation Defaults" on at start, then off; the
// model; the optimiser; the frames shown.
TEST_F(ShellTest, CheckMarksTellTheStateAfterEveryEditionSwitch) {
  TXLAWindow& w = Start();
  // Looks the item up anew each time, because an edition switch replaces the menu and its items.
  // An id missing from the current menu reads as unchecked.
  auto checked = [&](int id) {
    const platform::MenuItem* item = w.menu.Find(id);
    return item && item->checked;
  };
  ASSERT_TRUE(bXPSimStandardParams);
  EXPECT_TRUE(checked(1019));
  w.Find(1036);  // to the main menu
  EXPECT_TRUE(checked(1019));
  EXPECT_TRUE(checked(267));  // the model selected at start
  w.Find(1019);
  EXPECT_FALSE(bXPSimStandardParams);
  EXPECT_FALSE(checked(1019));
  w.Find(818);  // Marquardt-Levenberg
  w.Find(232);  // data frames off (with no experiment: nothing changes)
  // Each round starts and ends in the main menu: the first 1036 goes to the second edition, the
  // second one back. The second round shows that the marks survive repeated switches.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.Find(1036);
    EXPECT_FALSE(checked(1019));
    EXPECT_TRUE(checked(818));
    EXPECT_FALSE(checked(959));
    EXPECT_TRUE(checked(267));
    w.Find(1036);
    EXPECT_FALSE(checked(1019));
    EXPECT_TRUE(checked(818));
    EXPECT_FALSE(checked(959));
    // Compared with the variables and not with fixed values, since both items are checked in the
    // bare resource and 232 changes nothing without an experiment.
    EXPECT_EQ(checked(232), bPaintData);
    EXPECT_EQ(checked(671), CExperiment::bShowStacked);
    EXPECT_TRUE(checked(267));
  }
}

TEST_F(ShellTest, UnknownCommandIsIgnored) {
  TXLAWindow& w = Start();
  ui().ClearLog();
  EXPECT_FALSE(w.Find(12345));
  w.Dispatch(platform::CommandMsg(w.Id(), 12345));
  EXPECT_TRUE(ui().Log().empty());
}


// Puts a bare experiment into a slot without loading data. The slot array then owns it. The old
// pointer is overwritten without being deleted, so a used slot must be deleted and set to null
// first. Slots count from 1.
CExperiment* AddOfType(int slot, EXPERIMENTTYPE type, DATATYPE data = ABSORBANCE) {
  AllocateExperimentArray();
  auto* x = new CExperiment();
  x->ExperimentType = type;
  x->DataType = data;
  ppAllExperiments[slot] = x;
  return x;
}

// The types go into slots 1, 2 and so on in the order given, and the items found must equal the
// present set exactly.
struct CensusCase {
  const char* name;
  std::vector<EXPERIMENTTYPE> types;
  std::set<int> present;  // run-time items present afterwards
  bool itcEnabled;
};

TEST_F(ShellTest, MenuAdaptationFollowsTheExperimentCensus) {
  // The ids looked for in each case; 526, 713 and 806 of the longer list above are not among them.
  const std::set<int> runTimeIds = {128, 129, 333, 165, 551, 566, 567, 568, 569, 575};
  const CensusCase cases[] = {
      {"velocity", {SEDVELOCITY}, {}, false},
      {"titration", {ITC, SEDVELOCITY}, {128, 129, 566}, true},
      {"equilibrium", {SEDEQUILIBRIUM}, {128, 129, 333}, false},
      {"isotherm", {ISOTHERM, SEDVELOCITY}, {165, 566}, false},
  };
  for (const CensusCase& c : cases) {
    Start();
    int slot = 1;
    for (EXPERIMENTTYPE t : c.types) AddOfType(slot++, t);
    window->UpdateXPDependentMenu();
    // Start leaves 1 here. Every case holds at least one experiment that is not a titration, and
    // the update must then bring up the main edition.
    EXPECT_EQ(rOZUROVIVU, 0) << c.name;
    std::set<int> present;
    for (int id : runTimeIds)
      if (window->menu.Find(id)) present.insert(id);
    EXPECT_EQ(present, c.present) << c.name;
    EXPECT_EQ(window->menu.Find(598)->enabled, c.itcEnabled) << c.name;
    // Empties the slots for the next case, which fills them from 1 again.
    ResetState();
  }
}

TEST_F(ShellTest, MenuAdaptationRemovesItemsWhenTheDataChange) {
  TXLAWindow& w = Start();
  AddOfType(1, SEDEQUILIBRIUM);
  w.UpdateXPDependentMenu();
  ASSERT_NE(w.menu.Find(333), nullptr);
  // Set by hand, so that finding it false below shows the update cleared it.
  bShowConcLinkButtons = true;
  delete ppAllExperiments[1];
  ppAllExperiments[1] = nullptr;
  AddOfType(1, SEDVELOCITY);
  w.UpdateXPDependentMenu();
  for (int id : {128, 129, 333}) EXPECT_EQ(w.menu.Find(id), nullptr) << id;
  EXPECT_FALSE(bShowConcLinkButtons);
  EXPECT_FALSE(bVisualizeFreeComplexMenu);

  // All titrations varying temperature only: 568 before 267; a salt titration removes it.
  delete ppAllExperiments[1];
  ppAllExperiments[1] = nullptr;
  AddOfType(1, ITC)->fAverageTemperature = 25;
  // With 25 in slot 1 and 30 here, temperature is the one condition in which the two titrations
  // differ.
  CExperiment* warm = AddOfType(2, ITC);
  warm->fAverageTemperature = 30;
  w.UpdateXPDependentMenu();
  ASSERT_NE(w.menu.Find(568), nullptr);
  std::vector<int> ids = w.menu.CommandIds();
  // CommandIds keeps menu order, so the id after 568 is the item below it. The assertion above
  // ensures that find does not return end().
  EXPECT_EQ(*(std::find(ids.begin(), ids.end(), 568) + 1), 267);
  warm->fCosolventConc = 50;
  w.UpdateXPDependentMenu();
  EXPECT_EQ(w.menu.Find(568), nullptr);
}

TEST_F(ShellTest, NoExperimentKeepsTheSecondEditionMenu) {
  TXLAWindow& w = Start();
  // A copy, since the update changes the window's own menu in place.
  platform::Menu before = w.menu;
  w.UpdateXPDependentMenu();
  EXPECT_EQ(w.menu.CommandIds(), before.CommandIds());
  EXPECT_EQ(rOZUROVIVU, 1);
}

TEST_F(ShellTest, ExitAsksOnlyWithExperimentsAndClosingAsksToo) {
  TXLAWindow& w = Start();
  // Set although no experiment is loaded: command 230 must still ask nothing.
  bShouldSaveGlobal = true;
  ui().ClearLog();
  w.Find(230);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  platform::Message quit;
  // Exit shows up as a Quit message in the thread's queue; giving Quit as both ends of the range
  // leaves other types out.
  EXPECT_TRUE(platform::ThisThreadQueue().Peek(&quit, 0, platform::MsgType::Quit,
                                               platform::MsgType::Quit));
  AddOfType(1, SEDVELOCITY);
  // One answer for each of the two questions, queued beforehand because the boxes open while Close
  // is being dispatched. No to both saves nothing, and closing still goes on.
  ui().PushButton(platform::Answer::No);
  ui().PushButton(platform::Answer::No);
  platform::Message close;
  close.type = platform::MsgType::Close;
  w.Dispatch(close);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "save all data sets with current parameters?");
  EXPECT_EQ(boxes[1].text, "save current global parameters?");
  EXPECT_EQ(GetNExpAllocated(), 0);  // the data were freed
}

}  // namespace
