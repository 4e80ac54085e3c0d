// The census of the experiment types over the whole set and over its active experiments.
#include <random>
#include <set>

#include "model/set_fixture.h"

namespace {

// The reference member ties a printable name to the global flag itself, so writing through a copy
// or a const Flag still changes the global.
struct Flag {
  const char* name;
  bool& value;
};

// The flags watched by these tests. FlagsSet and SetAllFlags both walk this list, so a flag left
// out of it is neither preset nor compared, and a wrong value in it goes unnoticed.
std::vector<Flag> AllFlags() {
  return {{"bAllXpVelocity", bAllXpVelocity},
          {"bAllXpDLS", bAllXpDLS},
          {"bAllXpEquilibrium", bAllXpEquilibrium},
          {"bAllXpIsotherm", bAllXpIsotherm},
          {"bAllXpITC", bAllXpITC},
          {"bAllXpITC_TemperatureVariation", bAllXpITC_TemperatureVariation},
          {"bAllXpITC_BufferVariation", bAllXpITC_BufferVariation},
          {"bAllXpITC_pHVariation", bAllXpITC_pHVariation},
          {"bAllXpITC_saltVariation", bAllXpITC_saltVariation},
          {"bXpContainITC", bXpContainITC},
          {"bXpContainDLS", bXpContainDLS},
          {"bXpContainSVEL", bXpContainSVEL},
          {"bXpContansKinetics", bXpContansKinetics},
          {"bXpContainAUCDirect", bXpContainAUCDirect},
          {"bXpContainEquilibrium", bXpContainEquilibrium},
          {"bXpContainAUC", bXpContainAUC},
          {"bXpContainIsotherm", bXpContainIsotherm},
          {"bXpContainSwIsotherm", bXpContainSwIsotherm},
          {"bXpContainEPTIsotherm", bXpContainEPTIsotherm},
          {"bXpContainAnisotropy", bXpContainAnisotropy},
          {"bXpContainSpectroscopy", bXpContainSpectroscopy},
          {"bXpContainAUCorDLS", bXpContainAUCorDLS},
          {"bXpContainSVELorDLS", bXpContainSVELorDLS}};
}

// Collects the names of the flags now true. Comparing whole sets catches a flag raised by mistake
// as well as one not raised, and a failure prints names.
std::set<std::string> FlagsSet() {
  std::set<std::string> on;
  for (const Flag& f : AllFlags())
    if (f.value) on.insert(f.name);
  return on;
}

// Gives a census stale values to start from: it passes only if it also clears the flags that do
// not apply.
void SetAllFlags() {
  for (const Flag& f : AllFlags()) f.value = true;
}

// The defaults let a row name just what matters to it: {SEDVELOCITY} is an active absorbance
// experiment at 25 °C.
struct Member {
  EXPERIMENTTYPE type;
  DATATYPE data = ABSORBANCE;
  float temperature = 25;
  bool active = true;
};

struct CensusCase {
  const char* name;
  // Order matters, since the first entry goes to slot 1.
  std::vector<Member> set;  // slots 1..n
  // Picks CheckActiveXpTypes when true, CheckXpTypes when false.
  bool activeOnly;
  // The complete set of raised flags; any flag not named here must be false.
  std::set<std::string> expected;
};

using CensusTest = SetTest;

TEST_F(CensusTest, FlagsOfTheTypicalSets) {
  // No bAllXp flag appears, not even the one for temperature: the titrations differ by 5 °C, but
  // variation is reported only when the whole set is ITC.
  const std::set<std::string> kVelocityWithTitrations = {
      "bXpContainITC",       "bXpContainSVEL", "bXpContansKinetics", "bXpContainAUCDirect",
      "bXpContainAUC",       "bXpContainAUCorDLS", "bXpContainSVELorDLS"};
  // Temperatures are judged by their spread over the set, not by distance from the first. Starting
  // at 25.0, the values 24.8 and 25.4 lie only 0.2 and 0.4 away, yet span 0.6 and count as a
  // variation; 25.016 to 25.165 spans 0.149 and does not.
  const CensusCase cases[] = {
      {"empty set", {}, false, {}},
      {"equilibrium and multi-speed equilibrium",
       {{SEDEQUILIBRIUM}, {MULTISEDEQ}},
       false,
       {"bXpContainEquilibrium", "bXpContainAUCDirect", "bXpContainAUC", "bXpContainAUCorDLS"}},
      {"velocity only",
       {{SEDVELOCITY, INTERFERENCE}, {SEDVELOCITY}},
       false,
       {"bAllXpVelocity", "bXpContainSVEL", "bXpContansKinetics", "bXpContainAUCDirect",
        "bXpContainAUC", "bXpContainAUCorDLS", "bXpContainSVELorDLS"}},
      {"sw isotherm",
       {{ISOTHERM, SWISOTHERMDATA}},
       false,
       {"bAllXpIsotherm", "bXpContainSVEL", "bXpContainSwIsotherm", "bXpContainIsotherm",
        "bXpContainAUC", "bXpContainAUCorDLS", "bXpContainSVELorDLS"}},
      {"Mw isotherm",
       {{ISOTHERM, MWISOTHERMDATA}},
       false,
       {"bAllXpIsotherm", "bXpContainIsotherm", "bXpContainAUC", "bXpContainAUCorDLS"}},
      {"effective-particle isotherm",
       {{ISOTHERM, GILBERTPOPISO}},
       false,
       {"bAllXpIsotherm", "bXpContainSVEL", "bXpContainIsotherm", "bXpContainEPTIsotherm",
        "bXpContainAUC", "bXpContainAUCorDLS", "bXpContainSVELorDLS"}},
      {"light scattering and anisotropy",
       {{DLS, AUTOCORRELATIONFCT}, {ANISOTROPY, ANISOTROPISOTHERM}},
       false,
       {"bXpContainDLS", "bXpContainAnisotropy", "bXpContainSpectroscopy", "bXpContainAUCorDLS",
        "bXpContainSVELorDLS"}},
      {"surface binding sets no presence flag", {{SURFBIND}, {SPRSOLCOMP}}, false, {}},
      {"titrations at 25, 25 and 30 °C",
       {{ITC, TITRATION, 25}, {ITC, TITRATION, 25}, {ITC, TITRATION, 30}},
       false,
       {"bAllXpITC", "bXpContainITC", "bAllXpITC_TemperatureVariation"}},
      {"replicates at 25.016, 25.016 and 25.165 °C are one temperature",
       {{ITC, TITRATION, 25.016f}, {ITC, TITRATION, 25.016f}, {ITC, TITRATION, 25.165f}},
       false,
       {"bAllXpITC", "bXpContainITC"}},
      {"24.8, 25.0 and 25.4 °C spread over more than 0.5 °C, each within 0.5 °C of the first",
       {{ITC, TITRATION, 25.0f}, {ITC, TITRATION, 24.8f}, {ITC, TITRATION, 25.4f}},
       false,
       {"bAllXpITC", "bXpContainITC", "bAllXpITC_TemperatureVariation"}},
      {"the same with a velocity experiment",
       {{ITC, TITRATION, 25}, {ITC, TITRATION, 25}, {ITC, TITRATION, 30}, {SEDVELOCITY}},
       false,
       kVelocityWithTitrations},
      {"active only: an inactive velocity experiment does not count",
       {{ITC, TITRATION, 25}, {ITC, TITRATION, 25}, {SEDVELOCITY, ABSORBANCE, 25, false}},
       true,
       {"bAllXpITC", "bXpContainITC"}},
      {"active only: an inactive titration at another temperature does not count",
       {{ITC, TITRATION, 25}, {ITC, TITRATION, 30, false}, {ITC, TITRATION, 25}},
       true,
       {"bAllXpITC", "bXpContainITC"}},
      {"active only: the first active experiment is the reference",
       {{SEDVELOCITY, ABSORBANCE, 25, false}, {ITC, TITRATION, 20}, {ITC, TITRATION, 20}},
       true,
       {"bAllXpITC", "bXpContainITC"}},
      {"active only: none active", {{ITC, TITRATION, 25, false}}, true, {}},
  };
  for (const CensusCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a shorter case would still see the later slots of a longer one before it.
    RemoveAllData();
    int s = 0;
    for (const Member& m : c.set) {
      CExperiment* x = Put(++s, m.type, m.data);
      x->fAverageTemperature = m.temperature;
      x->bIsActive = m.active;
    }
    // Must come right before the census, so that flags from the previous case cannot pass for its
    // result.
    SetAllFlags();
    c.activeOnly ? CheckActiveXpTypes() : CheckXpTypes();
    EXPECT_EQ(FlagsSet(), c.expected);
  }
}

TEST_F(CensusTest, EachTitrationConditionSetsItsOwnVariationFlag) {
  const struct {
    // A pointer to member lets one loop body change a different condition in each case.
    float ExperimentTitration::*field;
    const char* flag;
  } cases[] = {{&ExperimentTitration::fBufferIonizationEnthalpy, "bAllXpITC_BufferVariation"},
               {&ExperimentTitration::fpH, "bAllXpITC_pHVariation"},
               {&ExperimentTitration::fCosolventConc, "bAllXpITC_saltVariation"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    RemoveAllData();
    Put(1, ITC, TITRATION);
    CExperiment* other = Put(2, ITC, TITRATION);
    // Only this field of the second titration moves away from what Put gave both, so exactly one
    // variation flag may join the two ITC flags.
    other->*c.field += 0.25f;
    CheckXpTypes();
    EXPECT_EQ(FlagsSet(), (std::set<std::string>{"bAllXpITC", "bXpContainITC", c.flag}));
  }
}

// A set is read from slot 1 on: with that slot empty, the experiment in slot 2 is not counted by
// either census.
TEST_F(CensusTest, EmptyFirstSlotCountsNothing) {
  Put(2, SEDVELOCITY);
  SetAllFlags();
  CheckXpTypes();
  EXPECT_TRUE(FlagsSet().empty());
  // Raised again because the first census has just cleared them; otherwise the second would pass
  // without doing anything.
  SetAllFlags();
  CheckActiveXpTypes();
  EXPECT_TRUE(FlagsSet().empty());
}

// On random compact sets, the census of the active experiments equals the census of a set that
// holds only the active ones.
TEST_F(CensusTest, ActiveCensusEqualsTheCensusOfTheActiveExperimentsAlone) {
  // Only type and data are taken from these; temperature and activity are drawn anew for each
  // experiment.
  const Member kinds[] = {{SEDVELOCITY},
                          {SEDVELOCITY, INTERFERENCE},
                          {SEDEQUILIBRIUM},
                          {MULTISEDEQ},
                          {DLS, AUTOCORRELATIONFCT},
                          {ISOTHERM, SWISOTHERMDATA},
                          {ISOTHERM, MWISOTHERMDATA},
                          {ISOTHERM, GILBERTSWFASTISO},
                          {ITC, TITRATION},
                          {SURFBIND, SURFTITRATION},
                          {FLUORESCENCEBIND, FLUORQUENCHISOTHERM},
                          {ANISOTROPY, ANISOTROPISOTHERM}};
  // The fixed seed repeats the same sets on each run, so a reported round can be found again.
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> kind(0, std::size(kinds) - 1);
  // With twelve kinds, three independent draws give all titrations once in 1728 sets. Forcing it
  // in about 30 % of rounds exercises the variation flags.
  std::bernoulli_distribution coin(0.5), titrationsOnly(0.3);
  CExperiment** const full = ppAllExperiments;
  // Slots count from 1, hence one entry more than iMaxExp. The entries are borrowed pointers; the
  // experiments stay in the full table.
  std::vector<CExperiment*> activeOnes(static_cast<size_t>(iMaxExp) + 1, nullptr);
  for (int round = 0; round < 500; ++round) {
    RemoveAllData();
    const int n = std::uniform_int_distribution<int>(1, 6)(random);
    const bool itcOnly = titrationsOnly(random);
    // Drops the pointers of the last round, whose experiments have been removed.
    std::fill(activeOnes.begin(), activeOnes.end(), nullptr);
    int k = 0;
    for (int s = 1; s <= n; ++s) {
      const Member m = itcOnly ? Member{ITC, TITRATION} : kinds[kind(random)];
      CExperiment* x = Put(s, m.type, m.data);
      // The two values are 5 °C apart, well beyond the 0.5 °C that counts as one temperature.
      x->fAverageTemperature = coin(random) ? 25.0f : 30.0f;
      x->fpH = coin(random) ? 7.0f : 7.5f;
      x->bIsActive = coin(random);
      // Packs the active ones without gaps: actives in slots 2 and 4 go to 1 and 2. A gap at slot
      // 1 would make the set count as empty.
      if (x->bIsActive) activeOnes[static_cast<size_t>(++k)] = x;
    }
    CheckActiveXpTypes();
    // Copied now, because the second census overwrites the same globals.
    const std::set<std::string> active = FlagsSet();
    ppAllExperiments = activeOnes.data();
    CheckXpTypes();
    // Restored before the assertion, which leaves the test on failure and would otherwise leave
    // the global pointing into a destroyed vector. The next RemoveAllData and Put also need the
    // full table.
    ppAllExperiments = full;
    ASSERT_EQ(active, FlagsSet()) << "round " << round;
  }
}

}  // namespace
