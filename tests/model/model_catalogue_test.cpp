// Model keys, model lines, default files and the save permission of every model.
#include "model_fixture.h"

namespace {

// One expected row per model. The flags are held as pointers because the test raises them itself
// through Select; wavelength is null where the model has no wavelength count to set.
struct KeyCase {
  bool* flag;
  bool* wavelength;
  // Zero stands for a model without a key, whose line then says that saving is not implemented.
  int key;
  const char* line;
  const char* file;
  // This is listed separately because it does not follow from the key: model 1116 has a key and a
  // default file but may not be saved.
  bool canSave;
};

// Each row selects its model by flags alone, without running a command, and then asks the
// catalogue functions for key, line, file and permission. These take no model argument and work
// from the selected flags, so Select has to come first.
TEST_F(ModelTest, EveryKeyedModelHasItsKeyLineAndDefaultFile) {
  const KeyCase cases[] = {
      {&bMonoTetraOctamer, nullptr, 148, "148 (self-association monomer-tetramer-octamer)", "148.ini", true},
      {&bMonoDimerTetramer, nullptr, 124, "124 (self-association monomer-dimer-tetramer)", "124.ini", true},
      {&bMonoMmerNmer, nullptr, 100, "100 (self-association monomer-n-mer-m-mer)", "1nm.ini", true},
      {&b2StepIsodesmic, nullptr, 18, "18 (2-step isodesmic self-association)", "isodes.ini", true},
      {&bHomoNAssoc, nullptr, 10, "10 (self-association monomer-n-mer)", "1n.ini", true},
      {&bIASingleSpec, nullptr, 11, "11 (one species of self-associating system)", "1.ini", true},
      {&bConfChangeKin, nullptr, 9, "9 (single species conformational change)", "cfchange.ini", true},
      {&bMonoDimer, nullptr, 12, "12 (self-association monomer-dimer-mer)", "12.ini", true},
      {&bMonoTrimer, nullptr, 13, "13 (self-association monomer-trimer-mer)", "13.ini", true},
      {&bHetABC, nullptr, 111, "111 (A+B<->C hetero-association model)", "abc.ini", true},
      {&bHetABCGlobalITCSalt, nullptr, 1112,
       "1112 (A + B <-> AB Hetero-Association Global Linked Co-Solvent Analysis)", "abcitcsalt.ini", true},
      {&bHetABCGlobalITCTemp, nullptr, 1113,
       "1113 (A + B <-> AB Hetero-Association Global Temperature Variation Analysis)", "abcitctemp.ini", true},
      {&bHetABCGlobalITCTempPHBuffer, nullptr, 1114,
       "1114 (A + B <-> AB Hetero-Association Global Proton Linkage Analysis)", "abcitctempphbuf.ini", true},
      {&bHetABCGlobalITCBuffer, nullptr, 1115,
       "1115 (A + B <-> AB Hetero-Association Global Buffer Ionization Analysis)", "abcitcbuf.ini", true},
      {&bHetABC2Site, nullptr, 112, "112 (A+B+B<->AB+B<->ABB hetero-association model)", "abcc.ini", true},
      {&bHetABTrimer, nullptr, 116, "116 (A+B+B+B<->...<->ABBB symmetric three site model)", "abtrimer.ini", true},
      {&bHetAABC2Site, nullptr, 212, "212 (mixed A<->A2, A+B<->AB, A2+B<->AAB, A2+2B<->A2BB model)", "aabcc.ini", true},
      {&bHetAABBCC2Site, nullptr, 222,
       "222 (mixed A<->A2, B<->B2, A+B<->AB, A+B2<->ABB, A2+B<->AAB, A2+2B<->A2BB model)", "aabbcc.ini", true},
      {&bHetAABBCCHomoHetero, nullptr, 223, "223 (mixed A<->A2, B<->B2, A+B<->AB, AB+AB<->(AB)2 model)",
       "aabbcchh.ini", true},
      {&bHetABCTriple, nullptr, 113, "113 (A+B+C<->AB+C<->AC+B<->ABC triple complex model)", "abctripl.ini", true},
      {&bHetABBCTriple, nullptr, 114, "114 (A+B+B+C<->BABC triple complex multi-site model)", "abbctripl.ini", true},
      {&bHetABBCCTriple, nullptr, 115, "115 (A+B+B+C+C<->CBABC triple multi-site model)", "abbcctripl.ini", true},
      {&bHetABC_comp, nullptr, 117, "117 (A+B+C<->AB+C<->AC+B  competition model)", "abctriplcomp.ini", true},
      {&bHetABC2Site_comp, nullptr, 118, "118 (A+B+C<->...<->BAB+C<->A+BCB twosite competition model)",
       "abbctriplcomp.ini", true},
      {&bHetABC2Site_compMACRO, nullptr, 121,
       "121 (A+B+C<->...<->BAB+C<->A+BCB twosite competition model macroscopic)", "abbctriplcompMACRO.ini", true},
      {&bHetABC2Site_comp2, nullptr, 120, "120 (A+2B+2C<->...<->BAB+2C<->CAC+2B twosite competition model)",
       "abbcctriplcomp2key.ini", true},
      {&bHetABC2Site_indep, nullptr, 119, "119 (A+B+B<->AB+B<->BA+B<->BAB independent twosite model)",
       "abbcindep.ini", true},
      {&bMixContiDisc, nullptr, 1000, "1000 (hybrid discrete - c(s) model)", "hybdistcs.ini", true},
      {&bGlobMixContiDisc, nullptr, 1001, "1001 (global hybrid discrete - c(s) model", "globhybdistcs.ini", true},
      {&bMultiWLContiDisc, &bMultiWL_1, 5, "5 (multi-wavelength velocity mode, single wl)", "multiwl1.ini", true},
      {&bMultiWLContiDisc, &bMultiWL_2, 6, "6 (multi-wavelength velocity mode, dual wl)", "multiwl2.ini", true},
      {&bMultiWLContiDisc, &bMultiWL_3, 7, "7 (multi-wavelength velocity mode, triple wl)", "multiwl3.ini", true},
      {&bFloMultiContiDisc, nullptr, 1116, "1116 (flo monochrome multi-component SV mode)", "flomonochr.ini", false},
      {&bSpeciesAnalysis, nullptr, 1, "1 (species analysis)", "species.ini", true},
      {&bSpeciesMassBalance, nullptr, 2, "2 (species analysis)", "speciesMB.ini", true},
      {&bDiscreteDistribution, nullptr, 3, "3 (species analysis)", "discdistMB.ini", true},
      {&bVelBoundSlope, nullptr, 8, "8 (empirical boundary model)", "velbound.ini", true},
      {&bNonIdealSedimentation, nullptr, 4, "4 (single non-ideal species model)", "nonideal1.ini", true},
      // Unkeyed: the distributions, and the multi-wavelength mode without a wavelength count.
      {&bContinuousSDistribution, nullptr, 0, "0 (model not implemented for saving)", "", false},
      {&b2dDistSRAnalysis, nullptr, 0, "0 (model not implemented for saving)", "", false},
      {&b2dDistSFFAnalysis, nullptr, 0, "0 (model not implemented for saving)", "", false},
      {&b2dDistMFFAnalysis, nullptr, 0, "0 (model not implemented for saving)", "", false},
      {&bMultiWLContiDisc, nullptr, 5, "5 (multi-wavelength velocity mode, single wl)", "multiwl3.ini", true},
  };
  // The last row raises the multi-wavelength flag with no count. It expects key 5 but the file
  // multiwl3.ini, so key and file name do not share one fallback.
  for (const KeyCase& c : cases) {
    Select(*c.flag, c.wavelength);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(GetGlobalModelID(), c.key);
    // The line is written to the shared tmpmodelstr, so this call has to precede the comparison.
    MakeModelString();
    EXPECT_EQ(tmpmodelstr, c.line);
    // An empty file name in the row means that an empty path is expected, not the path of the home
    // folder; the first character is tested to tell the two apart.
    EXPECT_EQ(DefaultFileOfSelectedModel(), *c.file ? Home(c.file) : "");
    EXPECT_EQ(CanSaveGlobalParams(), c.canSave);
  }
  // The start-up file name is set from the program folder in the fixture and does not depend on
  // the model, so one check after the loop is enough.
  EXPECT_EQ(INIMODELFILE, Home("velcarostartupmodel.ini"));
}

// A model's list starts with its own file type, followed by the parameter files from
// configurations and then all files. The test also checks the full list, which is independent of
// the selection.
TEST_F(ModelTest, FiltersFollowTheModel) {
  Select(bMixContiDisc);
  // The list is copied, because the model is changed before its entries are checked.
  const auto hybrid = GlobalParamsFilterOfSelectedModel();
  Select(bGlobMixContiDisc);
  // The global hybrid model uses the same pattern as the plain hybrid one.
  EXPECT_EQ(GlobalParamsFilterOfSelectedModel()[0].patterns, "*.global_hybdisccs");
  ASSERT_EQ(hybrid.size(), 3u);
  EXPECT_EQ(hybrid[0].description, "hybrid discrete - c(s) model (*.global_hybdisccs)");
  EXPECT_EQ(hybrid[1].description, "Velcaro Parameter Files from Configurations (*.velcaro_PAR)");
  EXPECT_EQ(hybrid[1].patterns, "*.velcaro_PAR");
  EXPECT_EQ(hybrid[2].patterns, "*.*");
  Select(bNonIdealSedimentation);
  EXPECT_EQ(GlobalParamsFilterOfSelectedModel()[0].patterns, "*.nonid1");
  // The wavelength flag picks the pattern, here the one for two wavelengths.
  Select(bMultiWLContiDisc, &bMultiWL_2);
  EXPECT_EQ(GlobalParamsFilterOfSelectedModel()[0].patterns, "*.global_wl2");
  // These two models give an empty list, so a caller has to test for that before it takes entry 0.
  // They are also models that cannot be saved, although the first has a default file.
  for (bool* unfiltered : {&bFloMultiContiDisc, &bContinuousSDistribution}) {
    Select(*unfiltered);
    EXPECT_TRUE(GlobalParamsFilterOfSelectedModel().empty());
  }
  // The selection left by the loop has no filters of its own, yet the full list still has 32
  // entries.
  const auto& all = GlobalParsFilterAll();
  // The size is asserted first because the checks below index up to 31, the last entry, which
  // matches all files.
  ASSERT_EQ(all.size(), 32u);
  EXPECT_EQ(all[0].patterns, "*.global_species");
  EXPECT_EQ(all[3].description, "single non-ideal species model (*.global_nonid1)");
  EXPECT_EQ(all[3].patterns, "*.nonid1");
  EXPECT_EQ(all[26].patterns, "*.global_abbctripl");
  EXPECT_EQ(all[29].description, "multi-wavelength velocity mode, triple wl (*.global_wl3)");
  EXPECT_EQ(all[31].patterns, "*.*");
}

}  // namespace
