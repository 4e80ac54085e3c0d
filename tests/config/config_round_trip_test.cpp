// A whole analysis saved and read back field by field, saved again byte for byte, and the same
// file cut short everywhere: a cut file either reads or leaves everything as it was.
#include <random>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "dialogs/state.h"
#include "fit/constraint_store.h"
#include "fit/experiment_groups.h"
#include "fit/state.h"
#include "globalsolver/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"

namespace {

// The 34 settings variables, in the block's order.
std::vector<double> Settings() {
  // Widening to double is exact for the flags, integers and floats here, so two lists can be
  // compared without a tolerance.
  return {double(bWithCompressibility), COMPRESSIBILITY, CompressLimit, SCHANGEMETHOD,
          double(nGridSize), double(bFixedDt), MaxRelativeIncrease, MinRelativeIncrease,
          DesiredRelativeIncrease, SRMAXSED, SRMAXREACT, double(SRLIMITRANGE), double(SRTESTING),
          double(SRCORRLEVEL), double(bSRFixedDt), double(bShutOffBackDiffusion),
          double(bRampOmega), double(nSAItMax), SAmaxTemp, double(nSANumberOfTemps),
          double(bSAFinalML), double(bSAFinalSimplex), double(nDefaultGridSize),
          double(nGridSizeUpperLimit), double(nGridSizeLowerLimit), fGridSizePPS,
          double(bAutoDynamicGridSize), double(bAutoGridSed), GridSedCoeff, SCHANGEMETHODOPT,
          double(bOptimizeClaverieGrid), double(bWithLowLimCutOffIfPossible), RELCUTOFFLIM,
          fAbsorbanceScanVelocity, fAbsorbanceScanRadialResolution,
          double(bCorrectAbsorbanceTimeRes), double(bCorrectAbsorbanceRadialRes),
          SettingsBackDiffusionLimit};
}

// Every setting off its default, with values that six decimals or single precision would not
// keep: the file keeps every digit.
void SettingsOffTheirDefaults() {
  // Flags are flipped rather than set, so they differ from the start-up value whichever that is.
  bWithCompressibility = !bWithCompressibility;
  COMPRESSIBILITY = 4.71234e-4f;
  CompressLimit = 35000;
  SCHANGEMETHOD = 6.5432103f;
  bFixedDt = true;
  MaxRelativeIncrease = 0.1;
  // The file holds one number for the time step, and the reader derives the other two from it: 0.5
  // gives 0.025 and 0.1. The same products are used here so that the values read back can match
  // exactly.
  MinRelativeIncrease = 0.05 * 0.1;
  DesiredRelativeIncrease = 0.2 * 0.1;
  SRMAXSED = 0.1;
  SRMAXREACT = 1.0 / 3;
  SRLIMITRANGE = !SRLIMITRANGE;
  SRTESTING = !SRTESTING;
  SRCORRLEVEL = 3;
  bSRFixedDt = !bSRFixedDt;
  bShutOffBackDiffusion = !bShutOffBackDiffusion;
  bRampOmega = !bRampOmega;
  nSAItMax = 700;
  SAmaxTemp = 3.1415927f;
  nSANumberOfTemps = 12;
  // Both flags share one line of the file; this pair is its step 2, where step 1 is the reverse
  // and step 3 clears both.
  bSAFinalML = false;
  bSAFinalSimplex = true;
  nDefaultGridSize = 1200;
  nGridSizeUpperLimit = 2500;
  nGridSizeLowerLimit = 80;
  fGridSizePPS = 7.55f;
  bAutoDynamicGridSize = !bAutoDynamicGridSize;
  bAutoGridSed = !bAutoGridSed;
  GridSedCoeff = 2.53;
  SCHANGEMETHODOPT = 55.55f;
  bOptimizeClaverieGrid = !bOptimizeClaverieGrid;
  bWithLowLimCutOffIfPossible = !bWithLowLimCutOffIfPossible;
  RELCUTOFFLIM = 3.7e-7;
  fAbsorbanceScanVelocity = 2.75f;
  // Six decimals would turn this into 0.000000.
  fAbsorbanceScanRadialResolution = 1.25e-7f;
  bCorrectAbsorbanceTimeRes = !bCorrectAbsorbanceTimeRes;
  bCorrectAbsorbanceRadialRes = !bCorrectAbsorbanceRadialRes;
  SettingsBackDiffusionLimit = 1e-7 / 3;
}

struct Analysis {
  std::vector<std::string> files;
  std::vector<bool> active;
  float vbar = 0, hydration = 0;
  std::vector<double> settings;
  bool hetABC = false;
  std::vector<std::vector<int>> links;
  std::vector<std::vector<int>> spectral;
  std::vector<std::string> names;
  std::vector<float> mins, maxs;
  std::vector<int> indices;
  bool constrained = false;
  std::vector<std::vector<int>> groups;
  // Floats and doubles are compared exactly, so a single lost digit makes two analyses differ.
  bool operator==(const Analysis&) const = default;
};

Analysis Take() {
  Analysis a;
  for (int s = 1; s <= GetNExpAllocated(); ++s) {
    a.files.push_back(ExperimentInSlot(s)->ExperimentFileName);
    a.active.push_back(ExperimentInSlot(s)->bIsActive);
  }
  a.vbar = VBAR20;
  a.hydration = HYDRATION;
  a.settings = Settings();
  a.hetABC = bHetABC;
  // Whole vectors are copied, so the slots without an experiment are compared as well.
  a.links = {iLINKCONCSA,    iLINKCONCSB,    iLINKCONCSC, iLINKMENBOTS, iLINKEXTCOEFFA,
             iLINKEXTCOEFFB, iLINKEXTCOEFFC, iLINKMWLSET, iLINKMWLWL};
  a.spectral = ppiLINKSPECCHANGES;
  for (int j = 1; j <= iConstrainParams; ++j) {
    a.names.push_back(ConstrainParamsNames[j]);
    a.mins.push_back(ConstrainParamsMin[j]);
    a.maxs.push_back(ConstrainParamsMax[j]);
    a.indices.push_back(ConstrainParamsAbsoluteIndex[j]);
  }
  a.constrained = bFitWithConstraints;
  // Members start at index 1 and only the group's own count is copied, which leaves out the zero
  // padding: the row {0, 2, 0} of size 1 gives {2}.
  for (int g = 1; g <= nActiveExptsOrGroups; ++g)
    a.groups.emplace_back(iiExptGroups[g].begin() + 1,
                          iiExptGroups[g].begin() + 1 + iGroupSizes[g]);
  return a;
}

class ConfigRoundTripTest : public ConfigTest {
 protected:
  // Three experiments (the second inactive), links in all nine columns, spectral links, two
  // constraints, the groups {1, 3} and {2}, settings off their defaults, model A+B <-> AB.
  void BuildAnalysis() {
    // The blank in the first name checks that a row's path is read to the end of the line.
    for (const char* name : {"cell a.xp", "cell_b.xp", "cell_c.xp"})
      ASSERT_GT(AddExperiment(window.get(), testing_support::WriteExperimentFile(data, name).c_str()), 0);
    ExperimentInSlot(2)->bIsActive = false;
    window->CmHetABC();
    VBAR20 = 0.7312345f;
    HYDRATION = 2.5e-7f;
    SettingsOffTheirDefaults();
    // A link holds the number of the slot whose value is shared, and an unlinked slot holds its
    // own number. Slot 2 here takes concentration A from slot 1.
    iLINKCONCSA[2] = 1;
    iLINKCONCSB[3] = 1;
    iLINKCONCSC[3] = 2;
    iLINKMENBOTS[2] = 1;
    iLINKEXTCOEFFA[3] = 1;
    iLINKEXTCOEFFB[2] = 1;
    iLINKEXTCOEFFC[3] = 1;
    // Slots 1 and 2 become wavelengths 1 and 2 of set 1, and slot 3 becomes wavelength 1 of set 2.
    for (int s = 1; s <= 3; ++s) {
      iLINKMWLSET[s] = s == 3 ? 2 : 1;
      iLINKMWLWL[s] = s == 2 ? 2 : 1;
    }
    ppiLINKSPECCHANGES[3][4] = 1;
    // The store counts from 1, hence the extra element. The marked positions must be the same as
    // the last fields of the two constraints below, 12 and 40.
    std::vector<int> positions(kFloatStoreSize + 1, 0);
    positions[12] = positions[40] = 1;
    ReplaceConstraintStore({{"molar mass A", 1000, 90000, 12}, {"meniscus (xp 1)", 5.9123457f, 6.0000005f, 40}},
                           positions.data());
    bFitWithConstraints = true;
    // The longest group has two members. Rows and members count from 1, so two groups of at most
    // two need three rows of three entries.
    iGroupMaxNbXp = 2;
    iiExptGroups.assign(3, std::vector<int>(3, 0));
    iGroupSizes = {0, 2, 1};
    iiExptGroups[1][1] = 1;
    iiExptGroups[1][2] = 3;
    iiExptGroups[2][1] = 2;
    nActiveExptsOrGroups = 2;
    MakeGroupNames();
  }
};

TEST_F(ConfigRoundTripTest, SaveResetReadGivesTheSameAnalysisAndTheSameBytes) {
  Start();
  BuildAnalysis();
  const Analysis saved = Take();
  const std::string run = Data("run.velcaro");
  ASSERT_TRUE(window->SaveConfigToFile(run.c_str()));
  const std::string bytes = testing_support::ReadFile(run);
  EXPECT_NE(bytes.find("\r\n2 0 " + Data("cell_b.xp") + "\r\n"), std::string::npos);
  // Numbers are written without padding zeros, 1000 and not 1000.000000.
  EXPECT_NE(bytes.find("\r\nmolar mass A 1000 90000 12\r\n"), std::string::npos);

  Restart();
  // Without a real difference after the restart, the comparisons below would pass even if the read
  // did nothing.
  ASSERT_FALSE(Take() == saved);
  ASSERT_TRUE(window->ReadConfigFromFile(run.c_str()));
  const Analysis read = Take();
  // Fields are compared one by one so that a failure names the field that was lost.
  EXPECT_EQ(read.files, saved.files);
  EXPECT_EQ(read.active, saved.active);
  // An experiment saved as inactive also comes back hidden.
  EXPECT_FALSE(ExperimentInSlot(2)->bShowExperiment);
  EXPECT_EQ(read.vbar, saved.vbar);
  EXPECT_EQ(read.hydration, saved.hydration);
  EXPECT_EQ(read.settings, saved.settings);
  EXPECT_TRUE(read.hetABC);
  EXPECT_EQ(read.links, saved.links);
  EXPECT_EQ(read.spectral, saved.spectral);
  EXPECT_EQ(read.names, saved.names);
  EXPECT_EQ(read.mins, saved.mins);
  EXPECT_EQ(read.maxs, saved.maxs);
  EXPECT_EQ(read.indices, saved.indices);
  EXPECT_TRUE(read.constrained);
  EXPECT_EQ(read.groups, saved.groups);
  // The marks by position are not part of Analysis, so one is checked directly.
  EXPECT_EQ(CONSTRAINSTOREABSPOS[40], 1);

  // Equal bytes also cover what the file holds but Analysis does not.
  ASSERT_TRUE(window->SaveConfigToFile(run.c_str()));
  EXPECT_EQ(testing_support::ReadFile(run), bytes);
}

// Everything a failed read must leave alone.
struct Everything {
  GlobalModelState model;
  LammSettingsState lamm;
  FitState fit;
  NumericState numeric;
  ConfigState config;
  MultiWavelengthState multiwl;
  // Only the pointers are kept, so a failed read must leave the very same experiment objects in
  // their slots; equal copies loaded anew would not pass.
  std::vector<CExperiment*> records;
  std::string title;
};

Everything Snapshot(const TXLAWindow& w) {
  Everything e{TheGlobalModelState(), TheLammSettingsState(), TheFitState(), TheNumericState(),
               TheConfigState(),      TheMultiWavelengthState(), {}, w.Title()};
  // All slots are taken, not just the allocated ones, so an experiment left behind in a higher
  // slot shows up.
  for (int s = 1; s <= iMaxExp; ++s) e.records.push_back(ExperimentInSlot(s));
  return e;
}

void ExpectUnchanged(const Everything& before, const Everything& now) {
  EXPECT_TRUE(now.model == before.model);
  EXPECT_TRUE(now.lamm == before.lamm);
  EXPECT_TRUE(now.fit == before.fit);
  EXPECT_TRUE(now.numeric == before.numeric);
  EXPECT_TRUE(now.config == before.config);
  EXPECT_TRUE(now.multiwl == before.multiwl);
  EXPECT_EQ(now.records, before.records);
  EXPECT_EQ(now.title, before.title);
}

TEST_F(ConfigRoundTripTest, ACutFileReadsOrChangesNothing) {
  Start();
  BuildAnalysis();
  const std::string run = Data("run.velcaro");
  ASSERT_TRUE(window->SaveConfigToFile(run.c_str()));
  const std::string bytes = testing_support::ReadFile(run);

  // Another analysis is current when the cut files are read.
  Restart();
  ASSERT_GT(AddExperiment(window.get(), testing_support::WriteExperimentFile(data, "other.xp").c_str()), 0);
  // Gives the window a current configuration other than the one read, so a changed name or title
  // would be noticed.
  window->MakeConfigCurrent(Data("other.velcaro"));

  std::vector<size_t> cuts;
  // Cuts right after each line end give files that stop between complete lines; the last of these
  // is the whole file.
  for (size_t at = 0; at < bytes.size(); ++at)
    if (bytes[at] == '\n') cuts.push_back(at + 1);
  // The fixed seed repeats the same cuts on each run with the same library. They mostly fall
  // inside a line, and a cut at 0 gives an empty file.
  std::mt19937 random(29);
  std::uniform_int_distribution<size_t> anywhere(0, bytes.size() - 1);
  for (int k = 0; k < 60; ++k) cuts.push_back(anywhere(random));

  int failed = 0;
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const std::string path = data.Write("cut.velcaro", bytes.substr(0, cut));
    // Taken anew for each cut, because a successful read before it has rebuilt the experiments and
    // their pointers.
    const Everything before = Snapshot(*window);
    if (window->ReadConfigFromFile(path.c_str())) {
      // It read: put the other analysis back for the next cut.
      Restart();
      // The file is still in the data folder from the first time, so it only has to be added
      // again.
      ASSERT_GT(AddExperiment(window.get(), Data("other.xp").c_str()), 0);
      window->MakeConfigCurrent(Data("other.velcaro"));
      continue;
    }
    ++failed;
    ExpectUnchanged(before, Snapshot(*window));
  }
  // If no cut failed, the check for unchanged state would not have run at all.
  EXPECT_GT(failed, 0);

  // An experiment file that cannot be loaded, after two that can: the earlier set comes back.
  std::string missing = bytes;
  // 9 is the length of "cell_c.xp". The two rows before it still name files that load, so the
  // failure comes when part of the new set has already been read.
  missing.replace(missing.find("cell_c.xp"), 9, "gone.xp");
  const std::string path = data.Write("missing.velcaro", missing);
  const Everything before = Snapshot(*window);
  EXPECT_FALSE(window->ReadConfigFromFile(path.c_str()));
  ExpectUnchanged(before, Snapshot(*window));
  // The single experiment of the other analysis remains, not the two that loaded before the
  // failure.
  EXPECT_EQ(GetNExpAllocated(), 1);
}

}  // namespace
