// The reader: the reading rules of the blocks, files of older versions, and the refusals that
// leave every variable as it was.
#include "dialogs/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model_fixture.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"

namespace {

using platform::Answer;

std::string ReaderGolden(const std::string& name) {
  return testing_support::ReadFile(testing_support::FixturePath("model/" + name));
}

// A parameter file: model line, count line and value lines.
std::string File(const std::string& key, const std::string& count,
                 const std::vector<std::string>& values) {
  std::string text = key + " (model)\n" + count + " (# of parameter follow)\n";
  for (const std::string& v : values) text += v + "\n";
  return text;
}

// text without its lines whose labels contain one of the names, with the count line replaced.
std::string Edit(std::string text, const std::vector<std::string>& dropped, int count) {
  std::string out;
  size_t at = 0;
  int line = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at) + 1;
    std::string l = text.substr(at, end - at);
    at = end;
    if (++line == 2) l = std::to_string(count) + " (# of parameter follow)\n";
    bool keep = true;
    for (const std::string& d : dropped) keep = keep && l.find("(" + d) == std::string::npos;
    if (keep) out += l;
  }
  return out;
}

std::vector<std::string> Boxes(platform::HeadlessBackend& ui) {
  std::vector<std::string> texts;
  for (const auto& b : ui.LogOf("messagebox")) texts.push_back(b.text);
  return texts;
}

TEST_F(ModelTest, ReadingRulesOfTheValueLines) {
  struct Case {
    const char* name;
    std::string file;
    std::function<bool()> expect;
  };
  const Case cases[] = {
      {"flag 1", File("12", "3", {"0", "5", "1"}), [] { return VarylogKaMoDi == 1; }},
      {"flag 1.000000", File("12", "3", {"0", "5", "1.000000"}), [] { return VarylogKaMoDi == 1; }},
      {"flag 2", File("12", "3", {"0", "5", "2"}), [] { return VarylogKaMoDi == 0; }},
      {"flag 0.5", File("12", "3", {"0", "5", "0.5"}), [] { return VarylogKaMoDi == 0; }},
      {"model line 12.9", File("12.9", "2", {"0", "7.5"}), [] { return logKaMoDi == 7.5f; }},
      {"count 3.7 reads 3 lines", File("12", "3.7", {"0", "7", "0", "9"}),
       [] { return logKaMoDi == 7 && ihomoassocincompn == 1; }},
      {"a short count keeps the rest", File("12", "2", {"1", "7", "0"}),
       [] { return VaryCtotHetA == 1 && VarylogKaMoDi == 1; }},
      {"a long count ignores the surplus",
       Edit(ReaderGolden("key12.txt"), {}, 40) + "9\n9\n9\n9\n9\n",
       [] { return logKaMoDi == 5 && bIsoConcCorrectionFitC == false; }},
      {"empty lines and CR LF", "12 (m)\r\n\r\n2 (n)\r\n\r\n1\r\n\r\n6.25 (x)\r\n",
       [] { return VaryCtotHetA == 1 && logKaMoDi == 6.25f; }},
      {"labels are not compared", File("12", "2", {"0 (anything)", "4.5 (SedCoeffDi)"}),
       [] { return logKaMoDi == 4.5f; }},
  };
  for (const Case& c : cases) {
    testing_support::ResetAllState();
    ui().ClearLog();
    Select(bMonoDimer);
    EXPECT_TRUE(Read(c.file)) << c.name;
    EXPECT_TRUE(c.expect()) << c.name;
    EXPECT_TRUE(ui().LogOf("messagebox").empty()) << c.name;
  }
}

TEST_F(ModelTest, NonIdealityQuestionsAskForTheBlocksOwnMode) {
  struct Case {
    bool* model;
    const char* key;
    int count;     // lines before the selector
    const char* code;
    Answer answer;
    const char* question;  // empty: none asked
    bool self, hetero;
  };
  const char* toSelf = "switch bNonidealHeteroAssoc to bNonidealSelfAssoc?";
  const char* toHetero = "switch bNonidealSelfAssoc to bNonidealHeteroAssoc?";
  const Case cases[] = {
      {&bMonoDimer, "12", 13, "2", Answer::Yes, toSelf, true, false},
      {&bMonoDimer, "12", 13, "2", Answer::No, toSelf, false, true},
      {&bMonoDimer, "12", 13, "1", Answer::Yes, "", true, false},
      {&bMonoDimer, "12", 13, "7", Answer::Yes, "", false, false},
      {&bHetABC, "111", 51, "1", Answer::Yes, toHetero, false, true},
      {&bHetABC, "111", 51, "1", Answer::No, toHetero, true, false},
      {&bHetABC, "111", 51, "2", Answer::Yes, "", false, true},
  };
  for (const Case& c : cases) {
    testing_support::ResetAllState();
    Select(*c.model);
    ui().ClearLog();
    std::vector<std::string> values(static_cast<size_t>(c.count), "0");
    values.push_back(c.code);
    ui().PushButton(c.answer);
    ASSERT_TRUE(Read(File(c.key, std::to_string(c.count + 1), values)));
    const auto boxes = ui().LogOf("messagebox");
    if (*c.question) {
      ASSERT_EQ(boxes.size(), 1u) << c.question;
      EXPECT_EQ(boxes[0].text, c.question);
      EXPECT_EQ(boxes[0].caption, "LOAD GLOBAL PARAMETERS");
    } else {
      EXPECT_TRUE(boxes.empty());
      ui().PushCancel();  // drop the unused answer
    }
    EXPECT_EQ(bNonidealSelfAssoc, c.self) << c.key << " " << c.code;
    EXPECT_EQ(bNonidealHeteroAssoc, c.hetero) << c.key << " " << c.code;
  }
}

TEST_F(ModelTest, BlockActionsHappenAtTheirPlaces) {
  // Non-ideal block: tolerance in percent, grid size, derived step controls, fixed step off.
  Select(bNonIdealSedimentation);
  bFixedDt = true;
  std::vector<std::string> v(11, "0");
  v.insert(v.end(), {"1", "0", "1", "0.100000", "500.000000", "2.000000"});
  ASSERT_TRUE(Read(File("4", "17", v)));
  EXPECT_FLOAT_EQ(FITTOL, 0.001f);
  EXPECT_EQ(nGridSize, 500);
  EXPECT_TRUE(bClaverieCN && !bAutoSimMethod && !bFixedDt);
  EXPECT_DOUBLE_EQ(MinRelativeIncrease, 0.1);
  EXPECT_DOUBLE_EQ(DesiredRelativeIncrease, 0.4);
  // A count of 0 still derives the step controls.
  MaxRelativeIncrease = 3;
  ASSERT_TRUE(Read(File("4", "0", {})));
  EXPECT_DOUBLE_EQ(MinRelativeIncrease, 0.15);
  EXPECT_DOUBLE_EQ(DesiredRelativeIncrease, 0.6);

  // Single species: fixed values also when the file holds fewer lines.
  Select(bIASingleSpec);
  bWithNonPartiSpec = true;
  ASSERT_TRUE(Read(File("11", "3", {"0", "40000", "0"})));
  EXPECT_FLOAT_EQ(SedCoeffDi, 1);
  EXPECT_FLOAT_EQ(ihomoassocincompn, 0);
  EXPECT_FLOAT_EQ(AssocMassA, 40000);
  EXPECT_FALSE(bWithNonPartiSpec);
  EXPECT_DOUBLE_EQ(NonPartiMass, 1);
  EXPECT_FLOAT_EQ(logHetkoff, 0);

  // Conformational change: after line 29, whatever the file's lines said.
  Select(bConfChangeKin);
  ASSERT_TRUE(Read(File("9", "11", {"0", "5", "1", "3", "30000", "0", "1", "6", "1", "10", "0"})));
  EXPECT_TRUE(bSedEqMassConservation);
  EXPECT_FLOAT_EQ(ihomoassocincompn, 1);

  // Enthalpy differences right after their lines, not when the count ends before them.
  Select(bHetABC);
  std::vector<std::string> h(17, "0");
  h.insert(h.end(), {"0", "0", "0", "0", "0", "0", "0", "0", "-1", "0", "0", "0", "-10", "0", "-12"});
  ASSERT_TRUE(Read(File("111", "32", h)));
  EXPECT_FLOAT_EQ(diffHetEnthalpyABB, -2);
  diffHetEnthalpyABB = 7;
  h.pop_back();
  ASSERT_TRUE(Read(File("111", "31", h)));
  EXPECT_FLOAT_EQ(diffHetEnthalpyABB, 7);

  // Three sites: "koff2" is the trimer's, and the ABBB difference uses the current ABB.
  Select(bHetABTrimer);
  logHetkoff2 = 0.5f;
  HetEnthalpyABB = -10;
  std::vector<std::string> t(17, "0");
  t.insert(t.end(), {"0", "0", "0", "0", "0", "0", "0", "0", "-15", "0", "0", "0"});
  t.insert(t.end(), {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0.75"});
  ASSERT_TRUE(Read(File("116", std::to_string(t.size()), t)));
  EXPECT_FLOAT_EQ(logHetkoff2trimer, 0.75f);
  EXPECT_FLOAT_EQ(logHetkoff2, 0.5f);
  EXPECT_FLOAT_EQ(diffHetEnthalpyABBB, -5);  // -15 - (-10)

  // VaryHetEnthalpyddABC: 3 at start, written 1, read 1.
  Select(bHetABCTriple);
  ASSERT_TRUE(Read(Saved()));
  EXPECT_EQ(VaryHetEnthalpyddABC, 1);
}

TEST_F(ModelTest, SpeciesBlockActionsComeBeforeTheCorrectionLines) {
  // Empirical boundary, count 30: the fraction's fixed value, one species, flags unchanged.
  Select(bVelBoundSlope);
  VelBoundFraction = 0.5;
  bIsoConcCorrectionFitA = true;
  std::vector<std::string> v(30, "1");
  ASSERT_TRUE(Read(File("8", "30", v)));
  EXPECT_DOUBLE_EQ(VelBoundFraction, 0.8);
  EXPECT_TRUE(bIsoConcCorrectionFitA);
  EXPECT_EQ(piComponentExist[1], 1);
  EXPECT_EQ(piComponentExist[2] + piComponentExist[3] + piComponentExist[4], 0);
  EXPECT_TRUE(bStartupParametersRead);
  // Species analysis: present species float, whatever the file says.
  Select(bSpeciesAnalysis);
  bAutoVaryConc = false;
  ASSERT_TRUE(Read(File("1", "9", {"1", "1", "0", "1", "0", "0", "0", "0", "0"})));
  EXPECT_EQ(piVaryConc[1] + piVaryConc[3], 2);
  EXPECT_EQ(piVaryConc[2], 0);
  EXPECT_TRUE(bAutoVaryConc);
}

TEST_F(ModelTest, OlderHybridAndWavelengthFilesAreRecognisedByTheirLabels) {
  const std::string wl = ReaderGolden("key5.txt");
  const std::string hybrid = ReaderGolden("key1000.txt");
  auto fill = [] {
    MultiWLExtCont3[1][1] = 9;
    bExtInChromophoreMultiples = false;
    nMCDspecies3 = 7;
    bSimAnnealMin = true;
  };

  // No third chromophore column: "bExtInChromophoreMultiples" right after MultiWLExtCont2.
  Select(bMultiWLContiDisc, &bMultiWL_1);
  fill();
  ASSERT_TRUE(Read(Edit(wl, {"MultiWLExtCont3"}, 181)));
  EXPECT_FLOAT_EQ(MultiWLExtCont3[1][1], 9);
  EXPECT_TRUE(bExtInChromophoreMultiples);
  EXPECT_EQ(bExtInChromMultiplesDisc[10], 1);
  EXPECT_FLOAT_EQ(fMultiWLTotalConcSMAX, 100);  // the later lines in their places
  EXPECT_EQ(nMultiWLParametersEntered, 1);

  // No "WithCont3Chroms": its elements are 0 and the test line is bFitChromo1WL1.
  fill();
  std::string noCont3 = Edit(wl, {"WithCont3Chroms"}, 187);
  noCont3.replace(noCont3.find("0 (bFitChromo1WL1)"), 1, "1");
  ASSERT_TRUE(Read(noCont3));
  EXPECT_EQ(WithCont3Chroms[1] + WithCont3Chroms[2] + WithCont3Chroms[3], 0);
  EXPECT_TRUE(bFitChromo1WL1);
  EXPECT_FALSE(bFitChromo1WL2);

  // A count that ends after line 150: the values for missing lines.
  fill();
  WithCont1Chroms[2] = 0;
  dMultiWLTotalConcTolerance = 0.5;
  bMCDfloatSpec1 = true;
  ASSERT_TRUE(Read(Edit(wl, {}, 150)));
  EXPECT_EQ(WithCont1Chroms[2] + WithCont2Chroms[3], 2);
  EXPECT_FALSE(bMCDfloatSpec1);
  EXPECT_DOUBLE_EQ(dMultiWLTotalConcTolerance, 0.01);
  EXPECT_FLOAT_EQ(fMultiWLTotalConcSMIN, 0.3f);
  EXPECT_FLOAT_EQ(fMultiWLTotalConcSMAX, 10);

  // A file of key 6 read under the mode sets the entered wavelength count.
  std::string dual = wl;
  dual.replace(0, 1, "6");
  ASSERT_TRUE(Read(dual));
  EXPECT_EQ(nMultiWLParametersEntered, 2);

  // Hybrid file without the third segment: no points there, the line is the optimiser's.
  Select(bMixContiDisc);
  fill();
  std::string noThird = Edit(hybrid, {"resolution c(s) #3", "MCDsmin3", "MCDsmax3", "MCDlinlog3",
                                      "ff0 c(s) #3", "MCDfitff03"},
                             86);
  noThird.replace(noThird.find("0 (simplex)"), 1, "1");
  ASSERT_TRUE(Read(noThird));
  EXPECT_EQ(nMCDspecies3, 0);
  EXPECT_TRUE(bMarquardLevenbergMin);
  EXPECT_FALSE(bSimAnnealMin);

  // Hybrid count 81: the partial-specific-volume values for missing lines.
  fVaryVBARSmax = 5;
  VBAR20alt = 0.5f;
  HDExchangeMax = 2;
  bIsoConcCorrectionFitB = true;
  ASSERT_TRUE(Read(Edit(hybrid, {}, 81)));
  EXPECT_FLOAT_EQ(fVaryVBARSmax, 100);
  EXPECT_FLOAT_EQ(VBAR20alt, 0.73f);
  EXPECT_FLOAT_EQ(HDExchangeMax, 1.0155f);
  EXPECT_TRUE(bIsoConcCorrectionFitB);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(ModelTest, FluorescenceFileRestoresTheFluorophoreSet) {
  Select(bFloMultiContiDisc);
  const std::string full = Saved();  // creates the set of three
  ASSERT_NE(pFLUOROPHORES, nullptr);
  pFLUOROPHORES->LaserConeDiameter = 0.5f;
  ASSERT_TRUE(Read(full));
  EXPECT_FLOAT_EQ(pFLUOROPHORES->LaserConeDiameter, 0.12f);
  // A file without the list leaves the set as it is.
  ASSERT_TRUE(Read(Edit(full, {}, 190)));
  EXPECT_FLOAT_EQ(pFLUOROPHORES->pFLO[3].pInfTimeSteadyStateOn[1], 1.0f);
  // A count that ends inside the list: the missing elements are 0.
  ASSERT_TRUE(Read(Edit(full, {}, 190 + 40)));
  EXPECT_FLOAT_EQ(pFLUOROPHORES->pFLO[3].pInfTimeSteadyStateOn[1], 0.0f);
  EXPECT_FLOAT_EQ(pFLUOROPHORES->pFLO[3].pSpecificSignalCoeffs[1], 1.0f);
}

// ---- Refusals: a clear message, false, and every variable as it was ----

TEST_F(ModelTest, AnotherModelsFileIsNotReadByPosition) {
  // Declined switch to 1-4-8 under 1-n-m.
  Select(bMonoMmerNmer);
  ui().PushButton(Answer::No);
  EXPECT_FALSE(Read(Edit(ReaderGolden("key12.txt"), {}, 35).replace(0, 2, "148")));
  auto boxes = Boxes(ui());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "switch to monomer-tetramer-octamer self-association model?");
  EXPECT_NE(boxes[1].find("do not fit the current model"), std::string::npos);
  EXPECT_FLOAT_EQ(MoMNassocM, 3);
  EXPECT_TRUE(bMonoMmerNmer);

  // Accepted: the monomer-dimer command selects the model without its default file, and the
  // file is read into it.
  ui().ClearLog();
  Select(bSpeciesAnalysis);
  logKaMoDi = 1;
  ui().PushButton(Answer::Yes);
  EXPECT_TRUE(Read(ReaderGolden("key12.txt")));
  EXPECT_EQ(Boxes(ui()).size(), 1u);
  EXPECT_TRUE(bMonoDimer);
  EXPECT_FALSE(bSpeciesAnalysis);
  EXPECT_FLOAT_EQ(logKaMoDi, 5);

  // A member of the same family reads after a declined switch (1-2-4 file under 1-4-8).
  ui().ClearLog();
  Select(bMonoTetraOctamer);
  bMonoTetraOctamer = false;
  bMonoDimerTetramer = true;
  std::string f124 = Saved();
  Select(bMonoTetraOctamer);
  ui().PushButton(Answer::No);
  EXPECT_TRUE(Read(f124));
  EXPECT_EQ(Boxes(ui()), std::vector<std::string>{"switch to monomer-dimer-tetramer self-association model?"});
  EXPECT_TRUE(bMonoTetraOctamer);

  // Accepted and selectable: the file's model is selected without reading its default file.
  ui().ClearLog();
  Select(bSpeciesAnalysis);
  home.Write("abc.ini", Edit(ReaderGolden("key111.txt"), {}, 0));
  ui().PushButton(Answer::Yes);
  std::string f111 = ReaderGolden("key111.txt");
  f111.replace(f111.find("\n6 (logHetKa)"), 2, "\n7.500000");  // a six-decimal line reads too
  EXPECT_TRUE(Read(f111));
  EXPECT_TRUE(bHetABC && !bSpeciesAnalysis && !bDontLoadDefaults);
  EXPECT_FLOAT_EQ(logHetKa, 7.5f);
}

TEST_F(ModelTest, BadFilesAreRefusedBeforeAnythingIsStored) {
  struct Case {
    const char* name;
    bool* model;
    std::string file;
  };
  const std::string hybrid = ReaderGolden("key1000.txt");
  auto hybridWith = [&hybrid](const std::string& label, const std::string& value) {
    std::string t = hybrid;
    const size_t at = t.find("(" + label + ")");
    const size_t start = t.rfind('\n', at) + 1;
    return t.replace(start, at - 1 - start, value);
  };
  std::string linked = hybridWith("bMCDlinkS", "1");
  std::string nonideal = ReaderGolden("key4.txt");
  nonideal.replace(nonideal.find("500.000000"), 10, "4.000000");
  const Case cases[] = {
      {"a value line without a number", &bMonoDimer, File("12", "3", {"0", "7", "abc"})},
      {"a file that ends before its count", &bMonoDimer, File("12", "35", {"0", "7"})},
      {"no count line", &bMonoDimer, "12 (model)\n"},
      {"not a parameter file", &bMonoDimer, "VELCARO configuration\n"},
      {"a number beyond the float range", &bMonoDimer, File("12", "3", {"0", "7", "1e39"})},
      {"inf", &bMonoDimer, File("12", "3", {"0", "7", "inf"})},
      {"an integer beyond the int range", &b2StepIsodesmic, File("18", "4", {"0", "0", "7", "3e10"})},
      {"resolution -1.5", &bMixContiDisc, hybridWith("resolution c(s) #1", "-1.5")},
      {"resolution too large", &bMixContiDisc, hybridWith("resolution c(s) #2", "1001")},
      {"grid size 4", &bNonIdealSedimentation, nonideal},
      {"link index beyond 10 while linked", &bMixContiDisc,
       linked.replace(linked.find("4 (nMCDlinkSto)"), 1, "11")},
  };
  for (const Case& c : cases) {
    testing_support::ResetAllState();
    Select(*c.model);
    const GlobalModelState before = TheGlobalModelState();
    const DistributionState hybridBefore = TheDistributionState();
    const LammSettingsState lammBefore = TheLammSettingsState();
    ui().ClearLog();
    EXPECT_FALSE(Read(c.file)) << c.name;
    EXPECT_EQ(Boxes(ui()).size(), 1u) << c.name;
    EXPECT_TRUE(TheGlobalModelState() == before) << c.name;
    EXPECT_TRUE(TheDistributionState() == hybridBefore) << c.name;
    EXPECT_TRUE(TheLammSettingsState() == lammBefore) << c.name;
  }
  // The same index with its link off is no size.
  Select(bMixContiDisc);
  std::string unlinked = hybrid;
  EXPECT_TRUE(Read(unlinked.replace(unlinked.find("4 (nMCDlinkSto)"), 1, "11")));
  EXPECT_EQ(nMCDlinkSto, 11);
}

TEST_F(ModelTest, AFluorophoreListOfAnotherShapeIsRefusedBeforeTheSetChanges) {
  Select(bFloMultiContiDisc);
  std::string file = Saved();
  const size_t at = file.find(" (flopars# 1)");
  const size_t start = file.rfind('\n', at) + 1;
  file.replace(start, at - start, "2.000000");  // two fluorophores in a list of three
  MCDsmin1 = 0.5f;
  EXPECT_FALSE(Read(file));
  EXPECT_EQ(pFLUOROPHORES->nFLO, 3);
  EXPECT_FLOAT_EQ(MCDsmin1, 0.5f);
  ASSERT_EQ(Boxes(ui()).size(), 1u);
  EXPECT_NE(Boxes(ui())[0].find(
                "wrong number of parameters in CFluorophore::RestoreListofTotalNumberOfParametersToBeSaved"),
            std::string::npos);
}

TEST_F(ModelTest, FailedStorageOfAnExperimentIsReported) {
  Select(bMixContiDisc);
  AllocateExperimentArray();
  ppAllExperiments[2] = new CExperiment();
  ppAllExperiments[2]->bIsActive = true;
  ppAllExperiments[2]->MCDLammFitnmws = 99;
  bMCDSignalAllocationFails = true;
  EXPECT_FALSE(Read(ReaderGolden("key1000.txt")));
  EXPECT_EQ(Boxes(ui()), std::vector<std::string>{"could not allocate the distribution storage of experiment #2"});
  EXPECT_TRUE(ppAllExperiments[2]->MCDCalculateNew);
  bMCDSignalAllocationFails = false;
  ui().ClearLog();
  EXPECT_TRUE(Read(ReaderGolden("key1000.txt")));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

}  // namespace
