// The model selection commands: every command from the start model and from another, selection
// by key, the data check of the titration linkage models, the species model with mass
// conservation, and the start-up model file.
#include <cmath>

#include "dialogs/state.h"
#include "fit/state.h"
#include "model/model_commands.h"
#include "model/set_fixture.h"
#include "numeric/nrutil.h"
#include "shell/command_table.h"

namespace {

using platform::Answer;
using S = GlobalModelState;

// The expected value of a mode flag after a command: F and T demand that value, while Same demands
// whatever the flag held just before the command.
enum Tri { F, T, Same };

// What is expected of one command.
struct Expected {
  int id;
  // A pointer to member, so that the constant table names a flag without binding to an object; it
  // is applied to TheGlobalModelState() where it is used.
  bool S::*flag;
  int key;  // 0: none
  int family;  // 0 none, 1, 2, 3 components
  // This count is compared only for interacting models. For family 0 the test expects the number
  // to stay untouched.
  int species;
  // The macros below fill the fields from here to the end by position, so a change of order here
  // has to be repeated in each of them.
  Tri nonInteract, localSandD, autoVaryConc, separate, globalTotals, autoSim;
  float fittol;  // < 0: unchanged
  float detection;  // < 0: unchanged
  bool massConservation;
  // False for the four distributions with key 0, which have no default file to read.
  bool readsDefaults;
};

// A negative number can serve as the mark because the tolerances and limits expected in the table
// are positive.
constexpr float U = -1;  // unchanged
// Mode rows shared by the groups.
#define SPECIES T, F, T, T, F, T, U, 0.001f, false, true
// The argument is the expected mass conservation flag, true for the three-component rows.
// INTERACTING(true), for example, expects FITTOL 0.001, a detection limit of 4e-8 and mass
// conservation on.
#define INTERACTING(mc) F, F, F, F, F, Same, 0.001f, 4e-8f, mc, true
#define DISTRIB(sep, glob, defaults) T, F, Same, sep, glob, T, U, 0.001f, false, defaults

// Every model flag needs exactly one row. SetModelFlags counts through this table, so a flag left
// out could stay raised unnoticed and a flag listed twice would count as two.
const Expected kExpected[] = {
    {198, &S::bSpeciesAnalysis, 1, 0, 0, SPECIES},
    {931, &S::bVelBoundSlope, 8, 0, 0, SPECIES},
    {522, &S::bSpeciesMassBalance, 2, 0, 0, T, F, F, F, F, T, U, 0.001f, false, true},
    {521, &S::bNonIdealSedimentation, 4, 0, 0, F, T, F, F, F, F, U, U, false, true},
    {906, &S::bIASingleSpec, 11, 1, 1, INTERACTING(false)},
    {935, &S::bConfChangeKin, 9, 1, 2, INTERACTING(false)},
    {197, &S::bMonoDimer, 12, 1, 2, INTERACTING(false)},
    {229, &S::bMonoTrimer, 13, 1, 2, INTERACTING(false)},
    {539, &S::bHomoNAssoc, 10, 1, 2, INTERACTING(false)},
    {228, &S::bMonoDimerTetramer, 124, 1, 3, INTERACTING(false)},
    {540, &S::bMonoTetraOctamer, 148, 1, 3, INTERACTING(false)},
    {546, &S::bMonoMmerNmer, 100, 1, 3, INTERACTING(false)},
    {563, &S::b2StepIsodesmic, 18, 1, 3, INTERACTING(false)},
    {267, &S::bHetABC, 111, 2, 3, INTERACTING(false)},
    {481, &S::bHetABC2Site, 112, 2, 4, INTERACTING(false)},
    {357, &S::bHetABC2Site_indep, 119, 2, 4, INTERACTING(false)},
    {175, &S::bHetABTrimer, 116, 2, 5, INTERACTING(false)},
    {683, &S::bHetAABC2Site, 212, 2, 6, INTERACTING(false)},
    {684, &S::bHetAABBCC2Site, 222, 2, 8, INTERACTING(false)},
    {340, &S::bHetAABBCCHomoHetero, 223, 2, 6, INTERACTING(false)},
    {358, &S::bHetABC_comp, 117, 3, 5, INTERACTING(true)},
    {888, &S::bHetABCTriple, 113, 3, 6, INTERACTING(true)},
    {359, &S::bHetABC2Site_comp, 118, 3, 7, INTERACTING(true)},
    {553, &S::bHetABC2Site_compMACRO, 121, 3, 9, INTERACTING(true)},
    {395, &S::bHetABC2Site_comp2, 120, 3, 7, INTERACTING(true)},
    {941, &S::bHetABBCTriple, 114, 3, 8, INTERACTING(true)},
    {947, &S::bHetABBCCTriple, 115, 3, 9, INTERACTING(true)},
    {567, &S::bHetABCGlobalITCSalt, 1112, 2, 3, INTERACTING(false)},
    {568, &S::bHetABCGlobalITCTemp, 1113, 2, 3, INTERACTING(false)},
    {569, &S::bHetABCGlobalITCTempPHBuffer, 1114, 2, 3, INTERACTING(false)},
    {575, &S::bHetABCGlobalITCBuffer, 1115, 2, 3, INTERACTING(false)},
    {513, &S::bDiscreteDistribution, 3, 0, 0, DISTRIB(F, T, true)},
    {549, &S::bMixContiDisc, 1000, 0, 0, DISTRIB(F, F, true)},
    {348, &S::bGlobMixContiDisc, 1001, 0, 0, DISTRIB(F, F, true)},
    {739, &S::bMultiWLContiDisc, 5, 0, 0, DISTRIB(F, F, true)},
    {1022, &S::bFloMultiContiDisc, 1116, 0, 0, DISTRIB(F, F, true)},
    {520, &S::bContinuousSDistribution, 0, 0, 0, DISTRIB(F, T, false)},
    {527, &S::b2dDistSFFAnalysis, 0, 0, 0, DISTRIB(F, T, false)},
    {529, &S::b2dDistMFFAnalysis, 0, 0, 0, DISTRIB(F, T, false)},
    {544, &S::b2dDistSRAnalysis, 0, 0, 0, DISTRIB(F, T, false)},
};
#undef SPECIES
#undef INTERACTING
#undef DISTRIB

// Counts the raised model flags. The tests expect 1 after a selection, which shows that the
// previous model was cleared, and 0 after UnCheckAllSystems.
int SetModelFlags() {
  int n = 0;
  for (const Expected& e : kExpected) n += TheGlobalModelState().*e.flag ? 1 : 0;
  return n;
}

// A census of titrations that vary in the condition of a linkage model (salt 567, temperature
// 568, temperature, pH and buffer 569, buffer 575); none for the other models.
void SuitTitrations(int id) {
  // Each flag is assigned rather than only raised, so the call also wipes the census of an earlier
  // row. For 569 it gives temperature, buffer and pH variation without salt; for 197 all five
  // flags are false. Without a fitting census a linkage command refuses to switch.
  bAllXpITC = id == 567 || id == 568 || id == 569 || id == 575;
  bAllXpITC_saltVariation = id == 567;
  bAllXpITC_TemperatureVariation = id == 568 || id == 569;
  bAllXpITC_BufferVariation = id == 569 || id == 575;
  bAllXpITC_pHVariation = id == 569;
}

// Works with two program folders. In home no default file exists, so a command shows its built-in
// settings; in markers each default file raises a flag, so reading one can be seen. Fresh moves a
// test into either folder with a reset model state.
class ModelCommandsTest : public SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    rOZUROVIVU = 0;
    window->LoadEditionMenu(0);
    // In the folder of markers every default file holds the parameters of its model with the
    // optimiser marker 1: reading it sets bMarquardLevenbergMin. The program folder holds none.
    UseFolder(markers);
    for (const Expected& e : kExpected) {
      // The model has to be selected before the file is named and saved, because both calls work
      // from the selected flags.
      Select(TheGlobalModelState().*e.flag);
      // Without experiments the multi-wavelength model takes one wavelength and its file.
      if (e.flag == &S::bMultiWLContiDisc) bMultiWL_1 = true;
      const std::string path = DefaultFileOfSelectedModel();
      if (path.empty()) continue;
      // The marker is raised before saving, since the file records the value held at that moment.
      bMarquardLevenbergMin = true;
      window->SaveGlobalParams(path.c_str());
    }
    // The loop leaves the last model selected and the markers folder in use, so the tests are put
    // back to the start state in home. The marker is then lowered and the log emptied, so that
    // later checks see only what the test itself caused.
    Fresh(home);
    bMarquardLevenbergMin = false;
    ui().ClearLog();
  }
  void Run(int id) { window->Find(id); }
  // The model state of a new run with an empty experiment set, its files in folder.
  void Fresh(const testing_support::TempDir& folder) {
    FreeExperimentArray();
    ResetModelState();
    UseFolder(folder);
    AllocateExperimentArray();
  }
  // Default files and the start-up model file are looked for in folder.
  static void UseFolder(const testing_support::TempDir& folder) {
    // The path is assigned first because IniModelFileNames builds the file names from it. The
    // slash is added because file names are joined on directly.
    VELCAROPATH = folder.path().string() + "/";
    IniModelFileNames();
  }

  testing_support::TempDir markers;
};

// The argument before matters only for Same, so callers pass a plain false where the table holds
// no such entry. For Same the caller must have read the flag before running the command.
void CheckMode(Tri t, bool value, bool before, const char* name) {
  if (t == Same)
    EXPECT_EQ(value, before) << name;
  else
    EXPECT_EQ(value, t == T) << name;
}

// Runs the whole table twice, first from the start model and then from another one, so that
// settings which a previous model leaves behind would show up as differences.
TEST_F(ModelCommandsTest, EveryCommandFromTheStartModelAndFromAnother) {
  for (const bool fromAnother : {false, true}) {
    for (const Expected& e : kExpected) {
      SCOPED_TRACE(std::to_string(e.id) + (fromAnother ? " from another model" : " at start"));
      Fresh(home);
      // The previous model is 197, or 267 when 197 itself is under test, so the command always
      // causes a real change of model.
      if (fromAnother) Run(e.id == 197 ? 267 : 197);
      // Choosing the selected model again does not switch anything, so the mode settings expected
      // below would not be applied.
      if (e.id == 198 && !fromAnother) continue;  // the start model itself
      // No row expects 0.5 or 0.7, so a value left unchanged can be told from one that the command
      // wrote.
      FITTOL = 0.5f;
      concdetectionlimit = 0.7f;
      bMarquardLevenbergMin = false;
      // Read after the optional first model, so that Same compares with the state directly before
      // the command under test.
      const bool autoVaryBefore = bAutoVaryConc, autoSimBefore = bAutoSimMethod;
      SuitTitrations(e.id);

      Run(e.id);
      ASSERT_TRUE(TheGlobalModelState().*e.flag);
      EXPECT_EQ(SetModelFlags(), 1);

      // The queries below are expected to write the species number as a side effect. Starting from
      // -1 shows whether they did: after 947 it must be 9, after 198 it must still be -1.
      InteractingModelMacroscopicSpeciesNumber = -1;
      EXPECT_EQ(IsOneComponentInteractingSystem(), e.family == 1);
      EXPECT_EQ(IsTwoComponentInteractingSystem(), e.family == 2);
      EXPECT_EQ(IsThreeComponentInteractingSystem(), e.family == 3);
      EXPECT_EQ(IsInteractingSystem(), e.family != 0);
      EXPECT_EQ(InteractingModelMacroscopicSpeciesNumber, e.family ? e.species : -1);

      CheckMode(e.nonInteract, bNonInteract, false, "bNonInteract");
      CheckMode(e.localSandD, bLocalSandD, false, "bLocalSandD");
      CheckMode(e.autoVaryConc, bAutoVaryConc, autoVaryBefore, "bAutoVaryConc");
      CheckMode(e.separate, bSimulateSeparateExperiments, false, "bSimulateSeparateExperiments");
      CheckMode(e.globalTotals, bGlobalFitTotalConcs, false, "bGlobalFitTotalConcs");
      CheckMode(e.autoSim, bAutoSimMethod, autoSimBefore, "bAutoSimMethod");
      EXPECT_FLOAT_EQ(FITTOL, e.fittol < 0 ? 0.5f : e.fittol);
      EXPECT_FLOAT_EQ(concdetectionlimit, e.detection < 0 ? 0.7f : e.detection);
      EXPECT_EQ(bSedEqMassConservation, e.massConservation);

      MakeModelString();
      const std::string line = std::to_string(e.key) + " (";
      // Searching backwards from position 0 matches only at the start of the string. The blank and
      // bracket after the key keep key 1 from matching a line that starts with 12 or 100.
      EXPECT_EQ(tmpmodelstr.rfind(line, 0), 0u) << tmpmodelstr;
      if (e.key == 0) {
        EXPECT_EQ(tmpmodelstr, "0 (model not implemented for saving)");
      }

      // The menu item of the model is checked, every other model item not.
      for (const Expected& other : kExpected)
        if (const platform::MenuItem* item = window->menu.Find(other.id)) {
          EXPECT_EQ(item->checked, other.id == e.id) << other.id;
        }

      // The response table runs the same command.
      const CommandEntry* entry = FindCommand(e.id);
      ASSERT_NE(entry, nullptr);
      ASSERT_NE(entry->handler, nullptr);
    }
  }
}

// Here the default files exist and each one raises bMarquardLevenbergMin, so the flag after the
// command tells whether the file was read.
TEST_F(ModelCommandsTest, EveryCommandReadsItsDefaultFileUnlessItHasNone) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.id);
    Fresh(markers);
    Run(e.id == 197 ? 267 : 197);
    // The first model has just read its own default file and raised the flag. It is lowered again
    // so that only the file of the second model can raise it.
    bMarquardLevenbergMin = false;
    SuitTitrations(e.id);
    Run(e.id);
    ASSERT_TRUE(TheGlobalModelState().*e.flag);
    EXPECT_EQ(bMarquardLevenbergMin, e.readsDefaults);
  }
}

TEST_F(ModelCommandsTest, SelectionByKeySelectsTheModelOfTheCommand) {
  for (const Expected& e : kExpected) {
    // Key 0 does not name a model; SetDefaultModel takes it as a request to read the start-up
    // file.
    if (e.key == 0) continue;
    SCOPED_TRACE(e.id);
    Fresh(home);
    SuitTitrations(e.id);
    EXPECT_TRUE(window->SetDefaultModel(e.key));
    EXPECT_TRUE(TheGlobalModelState().*e.flag);
    EXPECT_EQ(SetModelFlags(), 1);
  }
  // The table covers the multi-wavelength model only with key 5, so its other two keys are tried
  // here.
  for (int key : {6, 7}) {
    Fresh(home);
    EXPECT_TRUE(window->SetDefaultModel(key));
    EXPECT_TRUE(bMultiWLContiDisc);
  }
}

// Four requests are refused in turn: an unknown key, a missing start-up file, a file without a
// number and a number too large. One comparison at the end covers them all, as any change would
// still be visible there.
TEST_F(ModelCommandsTest, UnknownKeyOrMissingStartUpFileChangesNothing) {
  Run(197);
  VarySedMo = 0;
  const GlobalModelState before = TheGlobalModelState();
  EXPECT_FALSE(window->SetDefaultModel(999));
  EXPECT_FALSE(window->SetDefaultModel(0));  // no start-up model file
  home.Write("velcarostartupmodel.ini", "no number here\n");
  EXPECT_FALSE(window->SetDefaultModel(0));
  // The text is a valid double but fits no int, and C++ leaves such a conversion undefined.
  home.Write("velcarostartupmodel.ini", "1e300 (far beyond any key) \n");
  EXPECT_FALSE(window->SetDefaultModel(0));
  EXPECT_TRUE(TheGlobalModelState() == before);

  home.Write("velcarostartupmodel.ini", "12 (self-association monomer-dimer-mer) \n");
  // Model 12 is still selected from the first line of the test. Moving to 198 first makes sure
  // that bMonoDimer is raised by the start-up file.
  Run(198);
  EXPECT_TRUE(window->SetDefaultModel(0));
  EXPECT_TRUE(bMonoDimer);
}

TEST_F(ModelCommandsTest, ChoosingTheSelectedModelAgainReadsNothing) {
  // The models follow each other without a reset, so the first run of 197, 513 and 549 is a real
  // change, while 198 is already selected at the start. The snapshot is taken after that first
  // run.
  for (int id : {198, 197, 513, 549}) {
    SCOPED_TRACE(id);
    Run(id);
    bMarquardLevenbergMin = false;
    piVarySed[1] = 1;
    const GlobalModelState before = TheGlobalModelState();
    Run(id);
    EXPECT_FALSE(bMarquardLevenbergMin);
    EXPECT_TRUE(TheGlobalModelState() == before);
  }
}

// A round trip: 801 writes the line of the selected model, Fresh drops the selection, and key 0
// reads the line back and selects the model again by its leading number.
TEST_F(ModelCommandsTest, SetDefaultModelWritesTheModelLine) {
  Run(267);
  Run(801);
  EXPECT_EQ(testing_support::ReadFile(INIMODELFILE), "111 (A+B<->C hetero-association model) \n");
  Fresh(home);
  EXPECT_TRUE(window->SetDefaultModel(0));
  EXPECT_TRUE(bHetABC);

  // The folder does not exist, so the file cannot be created, and the command has to report the
  // full path in one error box.
  INIMODELFILE = Home("no such folder/start.ini");
  ui().ClearLog();
  Run(801);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "could not open file " + INIMODELFILE + " for writing");
  EXPECT_EQ(boxes[0].caption, "ERROR");
}

TEST_F(ModelCommandsTest, MassAndSAreSwitchedOnByInteractingModelsOnly) {
  bFitMandS = false;
  Run(198);
  EXPECT_FALSE(bFitMandS);
  // The species model has left the flag down, so it is this command that raises it.
  Run(197);
  EXPECT_TRUE(bFitMandS);
  // The check mark is tested only if the loaded menu has the item.
  EXPECT_TRUE(window->menu.Find(217) == nullptr || window->menu.Find(217)->checked);
}

// The data check of the titration linkage models: the census of the loaded titrations against
// each model.
TEST_F(ModelCommandsTest, TitrationLinkageModelsCheckTheirData) {
  const char* kSaltOnly =
      "Inconsistent ITC experiments: require variation of salt concentration for this model";
  const char* kSaltMixed =
      "Inconsistent ITC experiments: can't analyze variation of salt with variable T, pH, or "
      "buffer";
  const char* kOnlyT = "Inconsistent ITC experiments: for this model, need only variable temperature";
  const char* kNoSalt =
      "Inconsistent ITC experiments: cannot have variation of salt concentration for this model";
  const char* kPhTBuffer = "Inconsistent ITC experiments: need data from variable pH, T, and buffer";
  const char* kBuffer = "Inconsistent ITC experiments: need data from variable buffer";
  const char* kNoT =
      "Inconsistent ITC experiments: cannot have variation of temperature for this model";
  const char* kNoPh = "Inconsistent ITC experiments: cannot have variation of pH for this model";
  // Only the first failing condition is reported, so the order of the checks shows in the rows.
  // Model 575 names salt before temperature and temperature before pH: with all four varying it
  // reports salt, and with T, pH and buffer it reports temperature. Model 568 asks for temperature
  // alone first and looks at salt after that.
  struct Census {
    const char* name;
    bool all, salt, temperature, buffer, pH;
    const char* expected[4];  // 567, 568, 569, 575; null: selected
  };
  // The flag for all experiments being titrations is decisive: the last row has salt variation but
  // not this flag, and its four messages are the same as with no experiment.
  const Census cases[] = {
      {"no experiment", false, false, false, false, false, {kSaltMixed, kOnlyT, kPhTBuffer, kBuffer}},
      {"salt only", true, true, false, false, false, {nullptr, kOnlyT, kPhTBuffer, kBuffer}},
      {"salt and T", true, true, true, false, false, {kSaltMixed, kNoSalt, kPhTBuffer, kBuffer}},
      {"T only", true, false, true, false, false, {kSaltOnly, nullptr, kPhTBuffer, kBuffer}},
      {"T, pH, buffer", true, false, true, true, true, {kSaltOnly, kOnlyT, nullptr, kNoT}},
      {"T, pH, buffer, salt", true, true, true, true, true, {kSaltMixed, kOnlyT, kNoSalt, kNoSalt}},
      {"buffer only", true, false, false, true, false, {kSaltOnly, kOnlyT, kPhTBuffer, nullptr}},
      {"buffer and pH", true, false, false, true, true, {kSaltOnly, kOnlyT, kPhTBuffer, kNoPh}},
      {"not all titrations", false, true, false, false, false, {kSaltMixed, kOnlyT, kPhTBuffer, kBuffer}},
  };
  const int ids[4] = {567, 568, 569, 575};
  for (const Census& c : cases) {
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(std::string(c.name) + ", model " + std::to_string(ids[k]));
      Fresh(home);
      // Each case starts from the same accepted model, so that a refusal can be seen to leave it
      // selected.
      Run(267);
      VarylogHetKa = 0;
      // The census is set by hand after Fresh and the first command, directly before the command
      // that checks it.
      bAllXpITC = c.all;
      bAllXpITC_saltVariation = c.salt;
      bAllXpITC_TemperatureVariation = c.temperature;
      bAllXpITC_BufferVariation = c.buffer;
      bAllXpITC_pHVariation = c.pH;
      ui().ClearLog();
      Run(ids[k]);
      const auto boxes = ui().LogOf("messagebox");
      if (c.expected[k]) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.expected[k]);
        EXPECT_EQ(boxes[0].caption, "ERROR");
        // The data check comes before the old model is cleared, so a refused command leaves the
        // selection and the fit flag as they were.
        EXPECT_TRUE(bHetABC);
        EXPECT_EQ(VarylogHetKa, 0);
      } else {
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(bHetABC);
      }
    }
  }
}

// An active experiment whose first concentration is at most about 2e-6 has it multiplied by 1e5:
// 1e-6 becomes 0.1 and 2e-6 becomes 0.2, while 3e-6 stays. Experiment 4 has the same value as
// experiment 1 and differs only in being inactive.
TEST_F(ModelCommandsTest, MassConservationRaisesMolarLoadingConcentrations) {
  const float start[] = {1e-6f, 3e-6f, 2e-6f, 1e-6f};
  for (int s = 1; s <= 4; ++s) {
    CExperiment* x = Put(s, SEDVELOCITY);
    // This is the allocator from nrutil, not std::vector: the valid indexes run from 1 to 4.
    x->pLocalConcentrations = vector(1, 4);
    x->pLocalConcentrations[1] = start[s - 1];
    x->pLocalConcentrations[2] = 1e-6f;
  }
  ppAllExperiments[4]->bIsActive = false;
  Run(522);
  EXPECT_FLOAT_EQ(ppAllExperiments[1]->pLocalConcentrations[1], 0.1f);
  EXPECT_FLOAT_EQ(ppAllExperiments[2]->pLocalConcentrations[1], 3e-6f);
  EXPECT_FLOAT_EQ(ppAllExperiments[3]->pLocalConcentrations[1], 0.2f);  // 2e-6 stored just below
  EXPECT_FLOAT_EQ(ppAllExperiments[4]->pLocalConcentrations[1], 1e-6f);  // inactive
  EXPECT_FLOAT_EQ(ppAllExperiments[1]->pLocalConcentrations[2], 1e-6f);  // only component A
  EXPECT_EQ(piVaryConc[1], 1);
  EXPECT_EQ(piComponentExist[1], 1);
  EXPECT_EQ(piComponentExist[2], 0);
}

TEST_F(ModelCommandsTest, ClearingTheModelStateClearsItsOptions) {
  // This model is chosen because it turns mass conservation on, which the test later expects to be
  // cleared although it never sets that flag itself.
  Run(947);
  bVaryVBAR = bInvariantParticleVBARoverwrite = bUseVBAR20alt = true;
  CtotHetACorrection = 1.3;
  bIsoConcCorrectionFitB = true;
  VaryMassC = VarylogHetKa = 1;
  bLammLinear = bVanHoldeWeischet = true;
  bITCGlobalCompositionWarned2 = true;
  InteractingModelMacroscopicSpeciesNumber = 9;
  window->UnCheckAllSystems();
  EXPECT_EQ(SetModelFlags(), 0);
  EXPECT_FALSE(bVaryVBAR || bInvariantParticleVBARoverwrite || bUseVBAR20alt);
  // The correction is a factor, so its neutral value is 1 and not 0.
  EXPECT_DOUBLE_EQ(CtotHetACorrection, 1.0);
  EXPECT_FALSE(bIsoConcCorrectionFitB);
  EXPECT_EQ(VaryMassC + VarylogHetKa, 0);
  EXPECT_FALSE(bLammLinear || bVanHoldeWeischet || bSedEqMassConservation);
  EXPECT_FALSE(bITCGlobalCompositionWarned2);
  EXPECT_EQ(InteractingModelMacroscopicSpeciesNumber, 0);
}

TEST_F(ModelCommandsTest, QuadrupleComplexWithVelocityDataIsAssumedInstantaneous) {
  Put(1, SEDVELOCITY);
  // The types are taken from the loaded set, so this has to follow Put and precede the command.
  CheckXpTypes();
  Run(941);
  const auto boxes = ui().LogOf("messagebox");
  // Exactly one box is allowed, so the notice must not be joined by an error.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ATTENTION");
  EXPECT_EQ(boxes[0].text,
            "Sedimentation velocity will be assumed as INSTANTANEOUS reaction relative to "
            "sedimentation.\nFinite kinetics not yet implemented");
}

}  // namespace
