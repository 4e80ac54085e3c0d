// The writer: files typed by hand from the block tables, and the count of every block.
#include <filesystem>

#include "config/state.h"
#include "model/parameter_checks.h"
#include "dialogs/state.h"
#include "fit/state.h"
#include "multiwavelength/state.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model_fixture.h"

namespace {

// Checks the text that saving the selected model's parameters produces. A case picks a model with
// Select, sets some global variables, and takes the text from Saved(), which is compared with a
// fixture file, counted line by line or searched for single lines. That text opens with a model
// line and a line holding the parameter count, followed by the value lines. Since model flags and
// values are globals, what one case sets stays for the next unless the state is reset, so the
// order of the steps matters.
std::string WriterGolden(const std::string& name) {
  return testing_support::ReadFile(testing_support::FixturePath("model/" + name));
}

TEST_F(ModelTest, DefaultValuesAreWrittenAsTheTablesGiveThem) {
  struct GoldenCase {
    bool* flag;
    bool* wavelength;
    const char* file;
  };
  const GoldenCase cases[] = {
      {&bMonoDimer, nullptr, "key12.txt"},   {&bNonIdealSedimentation, nullptr, "key4.txt"},
      {&bHetABC, nullptr, "key111.txt"},     {&bHetABCTriple, nullptr, "key113.txt"},
      {&bMixContiDisc, nullptr, "key1000.txt"}, {&bMultiWLContiDisc, &bMultiWL_1, "key5.txt"},
  };
  // Nothing is reset between these cases, so each expected file also relies on Select alone being
  // enough to change model and on the earlier saves leaving the values as they were.
  for (const GoldenCase& c : cases) {
    Select(*c.flag, c.wavelength);
    EXPECT_EQ(Saved(), WriterGolden(c.file)) << c.file;
  }
  // The species model as the program starts, before and after the start-up initialisation.
  testing_support::ResetAllState();
  // No Select follows the reset: the text comes from whatever model the reset state has chosen,
  // and the two fixtures pin what InitializeParameter changes in it.
  EXPECT_EQ(Saved(), WriterGolden("default_state.txt"));
  InitializeParameter();
  EXPECT_EQ(Saved(), WriterGolden("key1.txt"));
}

TEST_F(ModelTest, EveryBlockCountsTheLinesItWrites) {
  struct CountCase {
    bool* flag;
    bool* wavelength;
    int count;
  };
  const CountCase cases[] = {
      {&bMonoTetraOctamer, nullptr, 42}, {&bMonoDimerTetramer, nullptr, 42},
      {&bMonoMmerNmer, nullptr, 44},     {&b2StepIsodesmic, nullptr, 39},
      {&bHomoNAssoc, nullptr, 36},       {&bIASingleSpec, nullptr, 14},
      {&bMonoDimer, nullptr, 35},        {&bConfChangeKin, nullptr, 35},
      {&bMonoTrimer, nullptr, 35},       {&bSpeciesAnalysis, nullptr, 33},
      {&bSpeciesMassBalance, nullptr, 33}, {&bDiscreteDistribution, nullptr, 33},
      {&bVelBoundSlope, nullptr, 34},    {&bNonIdealSedimentation, nullptr, 20},
      {&bHetABC, nullptr, 57},           {&bHetABCGlobalITCSalt, nullptr, 72},
      {&bHetABCGlobalITCTemp, nullptr, 72}, {&bHetABCGlobalITCTempPHBuffer, nullptr, 72},
      {&bHetABCGlobalITCBuffer, nullptr, 72}, {&bHetABC2Site, nullptr, 63},
      {&bHetABTrimer, nullptr, 63},      {&bHetAABC2Site, nullptr, 63},
      {&bHetAABBCCHomoHetero, nullptr, 63}, {&bHetAABBCC2Site, nullptr, 73},
      {&bHetABCTriple, nullptr, 61},     {&bHetABC_comp, nullptr, 71},
      {&bHetABBCTriple, nullptr, 77},    {&bHetABC2Site_indep, nullptr, 87},
      {&bHetABBCCTriple, nullptr, 89},   {&bHetABC2Site_comp, nullptr, 107},
      {&bHetABC2Site_compMACRO, nullptr, 107}, {&bHetABC2Site_comp2, nullptr, 111},
      {&bMixContiDisc, nullptr, 92},     {&bGlobMixContiDisc, nullptr, 92},
      {&bMultiWLContiDisc, &bMultiWL_1, 190}, {&bMultiWLContiDisc, &bMultiWL_2, 190},
      {&bMultiWLContiDisc, &bMultiWL_3, 190}, {&bFloMultiContiDisc, nullptr, 238},
  };
  for (const CountCase& c : cases) {
    testing_support::ResetAllState();  // the fluorescence model finds no fluorophore set
    Select(*c.flag, c.wavelength);
    const std::string text = Saved();
    SCOPED_TRACE(text.substr(0, text.find('\n')));
    // Index of the first character of the second line. atoi reads the number there and stops at
    // the space before the label.
    const size_t second = text.find('\n') + 1;
    EXPECT_EQ(std::atoi(text.c_str() + second), c.count);
    const std::string label = c.flag == &bHetABTrimer ? " (# of parameters follow)\n"
                                                      : " (# of parameter follow)\n";
    // The label ends in a newline, so this also proves that nothing follows it on the count line.
    EXPECT_EQ(text.substr(text.find(' ', second), label.size()), label);
    // The two extra newlines belong to the model line and the count line, which the count leaves
    // out: a count of 35 means 37 lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.count + 2);
  }
  // This holds only because the fluorescence case is last in the table: a case after it would
  // reset the state again.
  ASSERT_NE(pFLUOROPHORES, nullptr);  // made with three fluorophores for the fluorescence file
  EXPECT_EQ(pFLUOROPHORES->nFLO, 3);
}

// A model without a key gives key 0 and a single line, with no count line or values, and one
// message box.
TEST_F(ModelTest, UnkeyedModelWritesItsModelLineOnly) {
  Select(b2dDistSRAnalysis);
  EXPECT_EQ(Saved(), "0 (model not implemented for saving) \n");
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "not implemented for this model yet");
  EXPECT_EQ(boxes[0].caption, "Save Current Global Parameters");
  // A fit's backup copy of the configuration (with this file) says nothing.
  ui().ClearLog();
  DEFAULTTMPCONFIGFILE = home.File("tmpconfig.velcaro");
  window->TmpUpateConfig();
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_TRUE(std::filesystem::exists(DEFAULTTMPCONFIGFILE + "_PAR"));
}

TEST_F(ModelTest, CodedLinesAndSpecialKindsAreWrittenAsTheirRules) {
  Select(bHetABC2Site_indep);
  // The flag is written as a code and not as its value: 3 comes out as 1.
  VaryHetEnthalpyddABC = 3;
  bSimAnnealMin = true;
  std::string text = Saved();
  EXPECT_NE(text.find("\n1 (VaryHetEnthalpyddABC)\n"), std::string::npos);
  EXPECT_NE(text.find("\n2 (bSimAnnealMin)\n"), std::string::npos);
  // bSimAnnealMin is still set here, so this shows that bMarquardLevenbergMin wins when both are
  // on, changing code and label from 2 to 1.
  bMarquardLevenbergMin = true;
  EXPECT_NE(Saved().find("\n1 (bMarquardLevenbergMin)\n"), std::string::npos);

  Select(bMonoDimer);
  bNonidealHeteroAssoc = true;
  EXPECT_NE(Saved().find("\n2 (bNonidealSelfAssoc||bNonidealHeteroAssoc)\n"), std::string::npos);
  // With both flags set the self-association code 1 takes precedence over the 2 written for
  // hetero-association alone.
  bNonidealSelfAssoc = true;
  EXPECT_NE(Saved().find("\n1 (bNonidealSelfAssoc||bNonidealHeteroAssoc)\n"), std::string::npos);

  Select(bNonIdealSedimentation);
  // The tolerance is written times 100, so 0.001 becomes 0.100000, and the integer grid size is
  // written with six decimals too.
  FITTOL = 0.001f;
  nGridSize = 750;
  EXPECT_NE(Saved().find("\n0.100000 (100*FITTOL)\n750.000000 (nGridSize)\n"), std::string::npos);

  Select(bSpeciesAnalysis);  // floating concentrations of present species, labels of D
  bFitMandS = false;
  // With this on, the written flag follows presence: species 2 is written as floating though the
  // test never sets piVaryConc[2].
  bAutoVaryConc = true;
  piComponentExist[2] = 1;
  pfDiffCoeff[2] = 4e-7f;
  text = Saved();
  EXPECT_NE(text.find("\n0 (piVaryConc[1])\n1 (piVaryConc[2])\n0 (piVaryConc[3])\n"), std::string::npos);
  EXPECT_NE(text.find("\n4e-07 (pfDiffCoeff #2)\n"), std::string::npos);

  Select(bMultiWLContiDisc, &bMultiWL_3);
  dMultiWLTotalConc2 = 1.5e-6;
  EXPECT_NE(Saved().find("\n1.5e-06 (dMultiWLTotalConc2)\n"), std::string::npos);

  Select(bHetABTrimer);
  // The label in the file, koff2, differs from the variable's name, so the search must use the
  // label.
  logHetkoff2trimer = 0.25f;
  EXPECT_NE(Saved().find("\n0.25 (koff2)\n"), std::string::npos);
}

}  // namespace
