// The experiment set: slots, additions, removal with renumbering, exchange of experiments with
// their links, and the one reading of a link entry.
#include <filesystem>
#include <random>

#include "model/set_fixture.h"

namespace {

using platform::ScriptedAnswer;

// The tables whose entries name slots.
std::vector<std::vector<int>*> SlotLinkTables() {
  // Pointers to the global tables themselves, so writing through them changes the live links.
  // ppiLINKSPECCHANGES also names slots but has a second index, so tests that need it handle it
  // separately.
  return {&iLINKCONCSA,    &iLINKCONCSB,    &iLINKCONCSC,   &iLINKMENBOTS,
          &iLINKEXTCOEFFA, &iLINKEXTCOEFFB, &iLINKEXTCOEFFC};
}

TEST_F(SetTest, LinkEntryNamesItsSlotOnlyWhenThatSlotHoldsAnExperiment) {
  Put(1, SEDVELOCITY);
  Put(2, SEDVELOCITY);
  Put(3, SEDVELOCITY);
  const struct {
    int entry;
    int slot;
  } cases[] = {{3, 3}, {2, 2}, {1, 1}, {0, 3}, {-1, 3}, {5, 3}, {30, 3}, {31, 3}, {-2147483647, 3}};
  // Only 1, 2 and 3 name filled slots. An empty slot, zero, a negative number or one past the last
  // slot gives back the slot that asked, here 3.
  for (const auto& c : cases) EXPECT_EQ(LinkedSlot(3, c.entry), c.slot) << c.entry;
  // The table form: the entry of the slot; a table without that entry is the own link.
  iLINKCONCSB[3] = 2;
  EXPECT_EQ(LinkedSlot(iLINKCONCSB, 3), 2);
  // This table ends at index 1, so reading entry 3 without a size check would run past its end.
  EXPECT_EQ(LinkedSlot(std::vector<int>{0, 1}, 3), 3);
  EXPECT_EQ(LinkedSlot(iLINKCONCSB, 40), 40);
}

TEST_F(SetTest, FreshTablesLinkEverySlotToItself) {
  for (int s = 1; s <= iMaxExp; ++s) {
    // The unlinked state is the slot's own number, not 0.
    for (std::vector<int>* t : SlotLinkTables()) EXPECT_EQ((*t)[s], s);
    for (int k = 1; k <= NMAXSpectralChanges; ++k) EXPECT_EQ(ppiLINKSPECCHANGES[s][k], s);
    // These two tables start at 0 instead of the slot number, so they do not belong in
    // SlotLinkTables.
    EXPECT_EQ(iLINKMWLSET[s], 0);
    EXPECT_EQ(iLINKMWLWL[s], 0);
  }
  EXPECT_EQ(GetNExpAllocated(), 0);
  EXPECT_EQ(GetNExpActive(), 0);
}

TEST_F(SetTest, DataExperimentTakesItsTypesNoiseAndTheSettingsOfExperimentOne) {
  ASSERT_EQ(AddVelocity(Scans(3, "a")), 1);
  CExperiment& first = *ppAllExperiments[1];
  EXPECT_DOUBLE_EQ(first.ExperimentalNoise, 0.01);
  EXPECT_DOUBLE_EQ(first.MonteCarloNoise, 0.01);
  // The values differ from one another and are set after loading, so a field copied into the wrong
  // place, or not at all, shows up in experiment 2.
  first.VBAR = 0.71f;
  first.fBufferDensity = 1.1f;
  first.fBufferViscosity = 1.3f;
  first.fBufferRelativeViscosity = 1.7f;
  first.xExtinctionCoeffA = 11;
  first.xExtinctionCoeffB = 12;
  first.xExtinctionCoeffC = 13;
  first.Rotor = EIGHTHOLE;
  first.bCorrectRotorStretchTI = true;
  first.bCorrectRotorStretchMC = true;
  // Differs from the 0.01 of the type, so that noise wrongly copied to the second experiment would
  // be noticed.
  first.ExperimentalNoise = 0.5;
  // Slot 2 is still empty here. Its entries are filled beforehand to show which of them the
  // addition clears.
  iLINKMWLSET[2] = 4;
  iLINKMWLWL[2] = 2;
  iLINKCONCSA[2] = 1;

  ASSERT_EQ(AddVelocity(Scans(2, "b")), 2);
  EXPECT_EQ(newExperimentNumber, 2);
  const CExperiment& second = *ppAllExperiments[2];
  EXPECT_EQ(second.VBAR, 0.71f);
  EXPECT_EQ(second.fBufferDensity, 1.1f);
  EXPECT_EQ(second.fBufferViscosity, 1.3f);
  // The relative viscosity is the exception among the buffer values: it is not taken over from
  // experiment 1.
  EXPECT_NE(second.fBufferRelativeViscosity, 1.7f);
  EXPECT_EQ(second.xExtinctionCoeffA, 11);
  EXPECT_EQ(second.xExtinctionCoeffB, 12);
  EXPECT_EQ(second.xExtinctionCoeffC, 13);
  EXPECT_EQ(second.Rotor, EIGHTHOLE);
  EXPECT_TRUE(second.bCorrectRotorStretchTI);
  EXPECT_TRUE(second.bCorrectRotorStretchMC);
  EXPECT_DOUBLE_EQ(second.ExperimentalNoise, 0.01);  // its own type's noise
  EXPECT_TRUE(second.bIsActive);
  // The multi-wavelength entries of the slot are cleared, the other links left alone.
  EXPECT_EQ(iLINKMWLSET[2], 0);
  EXPECT_EQ(iLINKMWLWL[2], 0);
  EXPECT_EQ(iLINKCONCSA[2], 1);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(SetTest, DefaultNoiseByType) {
  const struct {
    EXPERIMENTTYPE type;
    double noise;
  } cases[] = {{SEDVELOCITY, 0.01},     {DLS, 0.0003},          {ISOTHERM, 0.0001},
               {ITC, 100.0},            {SURFBIND, 1.0},        {SPRSOLCOMP, 1.0},
               {FLUORESCENCEBIND, 1.0}, {ANISOTROPY, 0.01},     {ELECTROPHORESIS, 0.005},
               {SEDEQUILIBRIUM, 0.005}, {MULTISEDEQ, 0.005},    {LEBSISOTHERMXP, 0.005}};
  // Compared as doubles, so a float constant such as 0.01f would already fail.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(DefaultExperimentalNoise(c.type), c.noise) << c.type;
}

TEST_F(SetTest, ThirtyFirstAdditionIsRefused) {
  const std::string names = Scans(2);
  // The same two files are loaded each time: repeated data are accepted, and each addition returns
  // the next slot number.
  for (int k = 1; k <= 30; ++k) ASSERT_EQ(AddVelocity(names), k);
  ui().ClearLog();
  EXPECT_EQ(AddVelocity(names), 0);
  // newExperimentNumber follows the return value, so a refused addition sets it to 0 and does not
  // leave the 30 of the last success.
  EXPECT_EQ(newExperimentNumber, 0);
  EXPECT_EQ(GetNExpAllocated(), 30);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "AddExperiment: maximum # of experiments reached");
  EXPECT_EQ(boxes[0].caption, "LOADING FAILED");
}

TEST_F(SetTest, UnreadableDataLeaveTheSetAsItWas) {
  ASSERT_EQ(AddVelocity(Scans(2)), 1);
  CExperiment* before = ppAllExperiments[1];
  ui().ClearLog();
  EXPECT_EQ(AddVelocity("missing.RA1"), 0);
  EXPECT_EQ(newExperimentNumber, 0);
  EXPECT_EQ(GetNExpAllocated(), 1);
  // The same record must still be there. A failed load may not replace or rebuild what was loaded
  // before.
  EXPECT_EQ(ppAllExperiments[1], before);
  bool told = false;
  // Looks for the one message among all boxes, because the reader of the data may show others of
  // its own.
  for (const auto& box : ui().LogOf("messagebox"))
    told |= box.text == "AddExperiment: could not load data" && box.caption == "LOADING FAILED";
  EXPECT_TRUE(told);
}

TEST_F(SetTest, RemovingTheMiddleOfThreeRenumbersAndResetsTheLinks) {
  const char* kReenter =
      "Re-enter redirections (links) of concentrations, meniscus/bottom, ext coeffs";
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a link was set" : "no link set");
    // Fresh tables for each round, so that no link or message of the first round counts in the
    // second.
    FreeExperimentArray();
    AllocateExperimentArray();
    ui().ClearLog();
    Put(1, SEDVELOCITY);
    Put(2, SEDVELOCITY);
    CExperiment* third = Put(3, SEDEQUILIBRIUM);
    iLINKMWLSET[3] = 7;
    // One changed entry in the two-index table is enough to bring up the request to enter the
    // links again.
    if (linked) ppiLINKSPECCHANGES[3][4] = 1;

    // The return value is the number of experiments left. It equals the removed slot here only by
    // coincidence.
    EXPECT_EQ(RemoveExperiment(window.get(), 2), 2);
    // The record itself moves down from slot 3, so pointers to it stay good while its number
    // changes to 2.
    EXPECT_EQ(ppAllExperiments[2], third);
    EXPECT_EQ(third->iExperimentNumber, 2);
    EXPECT_EQ(ppAllExperiments[3], nullptr);
    // Reset to its own slot even though slot 3 is now empty, so an experiment added there later
    // starts unlinked.
    EXPECT_EQ(ppiLINKSPECCHANGES[3][4], 3);
    EXPECT_EQ(iLINKMWLSET[3], 7);  // the multi-wavelength entries stay with their slots
    size_t told = 0;
    for (const auto& box : ui().LogOf("messagebox")) told += box.text == kReenter ? 1 : 0;
    // The user is told only if a link really was lost.
    EXPECT_EQ(told, linked ? 1u : 0u);
  }
}

TEST_F(SetTest, RemovalOfNothingStillCompactsAndResetsLinks) {
  Put(1, SEDVELOCITY);
  CExperiment* x = Put(3, SEDVELOCITY);  // a gap the compaction closes
  iLINKCONCSA[1] = 3;
  // Both numbers lie outside the slots. The first call moves the record from 3 to 2 and resets the
  // link; the second finds nothing left to do and returns the same count.
  for (int n : {0, 31}) {
    EXPECT_EQ(RemoveExperiment(window.get(), n), 2);
    EXPECT_EQ(ppAllExperiments[2], x);
    EXPECT_EQ(iLINKCONCSA[1], 1);
  }
  // Removing the last experiment leaves the links as they were and tells nothing.
  RemoveExperiment(window.get(), 1);
  iLINKCONCSA[1] = 1;
  iLINKCONCSA[2] = 1;
  ui().ClearLog();
  EXPECT_EQ(RemoveExperiment(window.get(), 1), 0);
  // With no experiment left the reset is skipped, so this entry still names slot 1.
  EXPECT_EQ(iLINKCONCSA[2], 1);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(SetTest, ActiveCountIgnoresSwitchedOffExperiments) {
  Put(1, SEDVELOCITY)->bIsActive = false;
  Put(2, ITC)->bIsActive = false;
  EXPECT_EQ(GetNExpAllocated(), 2);
  // Allocated counts the filled slots, active only those whose flag is set, whatever their type.
  EXPECT_EQ(GetNExpActive(), 0);
  ppAllExperiments[2]->bIsActive = true;
  EXPECT_EQ(GetNExpActive(), 1);
}

TEST_F(SetTest, ExchangeOfOneAndThreeKeepsWhoTakesWhatFromWhom) {
  CExperiment* x1 = Put(1, SEDVELOCITY);
  CExperiment* x2 = Put(2, SEDVELOCITY);
  CExperiment* x3 = Put(3, SEDVELOCITY);
  iLINKCONCSA[2] = 3;   // 2 takes its A concentration from 3
  iLINKMENBOTS[3] = 1;  // 3 takes meniscus and bottom from 1
  SwitchExperiments(1, 3);
  EXPECT_EQ(ppAllExperiments[1], x3);
  EXPECT_EQ(ppAllExperiments[3], x1);
  EXPECT_EQ(ppAllExperiments[2], x2);
  EXPECT_EQ(x3->iExperimentNumber, 1);
  EXPECT_EQ(x1->iExperimentNumber, 3);
  // Experiment 2 still takes A from x3, which now sits in slot 1, so the value 3 is renamed to 1
  // although slot 2 itself did not move.
  EXPECT_EQ(iLINKCONCSA[2], 1);
  // Here both steps are needed: the entry moves with x3 from slot 3 to slot 1, and its value
  // changes from 1 to 3 because x1 moved there.
  EXPECT_EQ(iLINKMENBOTS[1], 3);
  // The own link of x1 came along from slot 1 and was renamed, so it is still an own link.
  EXPECT_EQ(iLINKMENBOTS[3], 3);

  // Wrong order or a number above the count: nothing happens.
  for (auto [a, b] : {std::pair{3, 1}, std::pair{1, 4}, std::pair{0, 2}, std::pair{2, 2}}) {
    SwitchExperiments(a, b);
    EXPECT_EQ(ppAllExperiments[1], x3);
    EXPECT_EQ(iLINKCONCSA[2], 1);
  }
}

// For random link tables and pairs, every experiment takes each linked value from the same
// experiment after the exchange as before.
TEST_F(SetTest, ExchangeKeepsEveryLinkByExperimentIdentity) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(2024);
  for (int round = 0; round < 200; ++round) {
    FreeExperimentArray();
    AllocateExperimentArray();
    const int n = std::uniform_int_distribution<int>(2, 8)(random);
    for (int s = 1; s <= n; ++s) Put(s, SEDVELOCITY);
    // Entries name filled slots only, but chains and circles of links can occur. LinkedSlot reads
    // a single step, so they do no harm.
    std::uniform_int_distribution<int> entry(1, n);
    for (std::vector<int>* t : SlotLinkTables())
      for (int s = 1; s <= n; ++s) (*t)[s] = entry(random);
    for (int s = 1; s <= n; ++s)
      for (int k = 1; k <= NMAXSpectralChanges; ++k) ppiLINKSPECCHANGES[s][k] = entry(random);
    // Who takes from whom, by record.
    std::vector<std::vector<std::pair<CExperiment*, CExperiment*>>> before;
    // Lists for each table the pairs of taker and source as record pointers, which stay the same
    // when the records change slots.
    const auto takes = [&] {
      std::vector<std::vector<std::pair<CExperiment*, CExperiment*>>> all;
      for (std::vector<int>* t : SlotLinkTables()) {
        all.emplace_back();
        for (int s = 1; s <= n; ++s)
          all.back().push_back({ppAllExperiments[s], ppAllExperiments[LinkedSlot(*t, s)]});
      }
      for (int k = 1; k <= NMAXSpectralChanges; ++k) {
        all.emplace_back();
        for (int s = 1; s <= n; ++s)
          all.back().push_back(
              {ppAllExperiments[s], ppAllExperiments[LinkedSlot(s, ppiLINKSPECCHANGES[s][k])]});
      }
      // The exchange changes the order in which the slots are walked, so each table's pairs are
      // sorted before comparing. The tables keep their order, so a link that strayed into another
      // table is still found.
      for (auto& table : all) std::sort(table.begin(), table.end());
      return all;
    };
    before = takes();
    int a = entry(random), b = entry(random);
    // An exchange with itself is refused, so there is nothing to compare.
    if (a == b) continue;
    // SwitchExperiments does nothing unless the smaller number comes first, and the comparison
    // would then pass without testing anything.
    if (a > b) std::swap(a, b);
    SwitchExperiments(a, b);
    ASSERT_EQ(takes(), before) << "round " << round << ": " << a << " <-> " << b;
  }
}

TEST_F(SetTest, MissingExperimentFileMayBeLocatedOrDeclined) {
  const std::string missing = Home("gone.xp");
  // Declined: nothing added, no further message.
  ui().PushButton(platform::Answer::No);
  EXPECT_EQ(AddExperiment(window.get(), missing.c_str()), 0);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "could not find " + missing + " - locate manually?");
  EXPECT_EQ(boxes[0].caption, "RELOADING EXPERIMENT");
  EXPECT_EQ(GetNExpAllocated(), 0);

  // Located: the chosen file is loaded into slot 1.
  const std::string found = testing_support::WriteExperimentFile(home, "found with blanks.xp");
  bDontAskVBar20 = true;
  ui().ClearLog();
  // Both answers are queued before the call: Yes for the question box, then the file for the
  // dialog that follows.
  ui().PushButton(platform::Answer::Yes);
  ui().PushAnswer(ScriptedAnswer::WithFiles({found}));
  EXPECT_EQ(AddExperiment(window.get(), missing.c_str()), 1);
  ASSERT_NE(ppAllExperiments[1], nullptr);
  // The record keeps the path of the located file, blanks included, and not the one first asked
  // for.
  EXPECT_STREQ(ppAllExperiments[1]->ExperimentFileName, found.c_str());
  ASSERT_FALSE(ui().LogOf("openfiles").empty());
  EXPECT_EQ(ui().LogOf("openfiles")[0].caption, "locate " + missing);
}

// An experiment file whose data file has gone: the user is asked once to locate it, and a
// declined search is reported once ("LOADING FAILED"); a located file is read with one question.
TEST_F(SetTest, MissingDataFileIsAskedForAndReportedOnce) {
  const std::string xp = testing_support::WriteExperimentFile(home, "iso.xp");
  const std::string data = Home("iso.xp.isotherm");
  // The content is read before the file is removed, and is written back further down under another
  // name.
  const std::string kept = testing_support::ReadFile(data);
  std::filesystem::remove(data);
  bDontAskVBar20 = true;
  // Counts boxes whose text contains the phrase or whose caption equals it, so one helper serves
  // both the question and the failure title.
  auto count = [this](const std::string& what) {
    int n = 0;
    for (const auto& box : ui().LogOf("messagebox"))
      n += box.text.find(what) != std::string::npos || box.caption == what;
    return n;
  };

  ui().PushButton(platform::Answer::No);
  EXPECT_EQ(AddExperiment(window.get(), xp.c_str()), 0);
  EXPECT_EQ(count("locate manually?"), 1);
  EXPECT_EQ(count("LOADING FAILED"), 1);

  const std::string moved = Home("elsewhere.isotherm");
  // The experiment file still names the old data path, so the question comes up again although the
  // data exist elsewhere.
  home.Write("elsewhere.isotherm", kept);
  ui().ClearLog();
  ui().PushButton(platform::Answer::Yes);
  ui().PushAnswer(ScriptedAnswer::WithFiles({moved}));
  // Slot 1 again, because the failed load left nothing behind.
  EXPECT_EQ(AddExperiment(window.get(), xp.c_str()), 1);
  EXPECT_EQ(count("locate manually?"), 1);
  EXPECT_EQ(count("LOADING FAILED"), 0);
}

}  // namespace
