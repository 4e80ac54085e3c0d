/*
 * Keeps one table row per keyed model and answers questions about the selected model from that
 * table. The selection itself lives in the shared GlobalModelState as bool flags; a row holds
 * member pointers into that state, so one loop can test, clear or fill the fields of different
 * models. SelectedModel scans the flags, and the functions that give the key, model line, save
 * permission, default path and dialog filters start from the row it returns. IniModelFileNames
 * must run once VELCAROPATH is set and before a default path is read. ClearModelFlags has to come
 * before a new flag is set, because the scan stops at the first flag it finds.
 */
#include "model/model_catalogue.h"

#include <cstdio>

#include "platform/app_window.h"
#include "shell/state.h"

namespace {

using S = GlobalModelState;

// GlobalParsFilterAll cuts the pattern out of this text, so it must end with the pattern in
// parentheses, and that pattern must equal kConfigCompanionPattern, which the per-model filter
// list uses directly.
constexpr const char* kConfigCompanionFilter = "Velcaro Parameter Files from Configurations (*.velcaro_PAR)";
constexpr const char* kConfigCompanionPattern = "*.velcaro_PAR";
constexpr const char* kAllFilesFilter = "All Files (*.*)";
// Carries a %d like the model lines in the table, so the single snprintf call in MakeModelString
// can pass the same int argument with either format.
constexpr const char* kNoKeyLine = "%d (model not implemented for saving)";

// Row order matters: SelectedModel returns the first row whose flag is set. The model line is used
// as a printf format, so it needs exactly one %d and any other percent sign doubled. The three
// multi-wavelength rows share one model flag and differ in the second pointer, which is null in
// the other rows. A row without a filter has null for both the description and the pattern. The
// filter pattern is a column of its own and need not match the text in the description, as the
// nonideal1key row shows with *.nonid1.
const std::vector<ModelCatalogueEntry> kCatalogue = {
    {moteoctkey, &S::bMonoTetraOctamer, nullptr, "%d (self-association monomer-tetramer-octamer)",
     &S::MOTEOCTFILE, "148.ini", "switch to monomer-tetramer-octamer self-association model?", "1-4-8 self-association model (*.global_148)", "*.global_148", true},
    {moditekey, &S::bMonoDimerTetramer, nullptr, "%d (self-association monomer-dimer-tetramer)",
     &S::MODITETFILE, "124.ini", "switch to monomer-dimer-tetramer self-association model?", "1-2-4 self-association model (*.global_124)", "*.global_124", true},
    {monmkey, &S::bMonoMmerNmer, nullptr, "%d (self-association monomer-n-mer-m-mer)",
     &S::MONMFILE, "1nm.ini", "switch to monomer-'n-mer'-'m-mer' self-association model?", "1-n-m self-association model (*.global_1nm)", "*.global_1nm", true},
    {isodeskey, &S::b2StepIsodesmic, nullptr, "%d (2-step isodesmic self-association)",
     &S::IOSDESMICFILE, "isodes.ini", "switch to 2step isodesmic self-association model?", "2step isodesmic self-association model (*.global_isodes)", "*.global_isodes",
     true},
    {monkey, &S::bHomoNAssoc, nullptr, "%d (self-association monomer-n-mer)", &S::MONFILE,
     "1n.ini", "switch to monomer-'n-mer' self-association model?",
     "1-n self-association model (*.global_1n)", "*.global_1n", true},
    {iasinglekey, &S::bIASingleSpec, nullptr, "%d (one species of self-associating system)",
     &S::IASINGLEFILE, "1.ini", "switch to single species of associating system model?", "single species of IA system model (*.global_11)", "*.global_11", true},
    {cfkey, &S::bConfChangeKin, nullptr, "%d (single species conformational change)",
     &S::CONFFILE, "cfchange.ini", "switch to single species conformational change model?", "A-A* conformational change model (*.global_CF)", "*.global_CF", true},
    {modikey, &S::bMonoDimer, nullptr, "%d (self-association monomer-dimer-mer)", &S::MODIFILE,
     "12.ini", "switch to monomer-dimer self-association model?",
     "1-2 self-association model (*.global_12)", "*.global_12", true},
    {motrikey, &S::bMonoTrimer, nullptr, "%d (self-association monomer-trimer-mer)",
     &S::MOTRIFILE, "13.ini", "switch to monomer-trimer self-association model?",
     "1-3 self-association model (*.global_13)", "*.global_13", true},
    {abckey, &S::bHetABC, nullptr, "%d (A+B<->C hetero-association model)", &S::ABCFILE,
     "abc.ini", "switch to A+B<->C hetero-association model?",
     "A+B<->C hetero-association model (*.global_abc)", "*.global_abc", true},
    {abcsaltkey, &S::bHetABCGlobalITCSalt, nullptr,
     "%d (A + B <-> AB Hetero-Association Global Linked Co-Solvent Analysis)",
     &S::ABCFILE_ITCSALT, "abcitcsalt.ini",
     "switch to A + B <-> AB Hetero-Association Global Linked Co-Solvent Analysis",
     "A + B <-> AB Hetero-Association Global Linked Co-Solvent Analysis (*.global_itcsalt)",
     "*.global_itcsalt", true},
    {abctempkey, &S::bHetABCGlobalITCTemp, nullptr,
     "%d (A + B <-> AB Hetero-Association Global Temperature Variation Analysis)",
     &S::ABCFILE_ITCTEMP, "abcitctemp.ini",
     "switch to A + B <-> AB Hetero-Association Global Temperature Variation Analysis?",
     "A + B <-> AB Hetero-Association Global Temperature Variation Analysis (*.global_itcT)",
     "*.global_itcT", true},
    {abctempphbufkey, &S::bHetABCGlobalITCTempPHBuffer, nullptr,
     "%d (A + B <-> AB Hetero-Association Global Proton Linkage Analysis)",
     &S::ABCFILE_ITCTEMPPHBUF, "abcitctempphbuf.ini",
     "switch to A + B <-> AB Hetero-Association Global Proton Linkage Analysis?",
     "A + B <-> AB Hetero-Association Global Proton Linkage Analysis (*.global_itcprot)",
     "*.global_itcprot", true},
    {abcbufkey, &S::bHetABCGlobalITCBuffer, nullptr,
     "%d (A + B <-> AB Hetero-Association Global Buffer Ionization Analysis)",
     &S::ABCFILE_ITCBUF, "abcitcbuf.ini",
     "switch to A + B <-> AB Hetero-Association Global Buffer Ionization Analysis?",
     "A + B <-> AB Hetero-Association Global Buffer Ionization Analysis (*.global_itcbuf)",
     "*.global_itcbuf", true},
    {abcckey, &S::bHetABC2Site, nullptr, "%d (A+B+B<->AB+B<->ABB hetero-association model)",
     &S::ABC2FILE, "abcc.ini", "switch to A+B+B<->AB+B<->ABB hetero-association model?", "A+B+B<->AB+B<->ABB hetero-association model (*.global_abc2)", "*.global_abc2",
     true},
    {abtrimerkey, &S::bHetABTrimer, nullptr,
     "%d (A+B+B+B<->...<->ABBB symmetric three site model)", &S::ABTRIMERFILE, "abtrimer.ini",
     "switch to A+B+B+B <->...<->ABBB symmetric three site model?",
     "A+B+B+B<->...<->ABBB symmetric 3 site hetero-association model (*.global_abtrimer)",
     "*.global_abtrimer", true},
    {aabcckey, &S::bHetAABC2Site, nullptr,
     "%d (mixed A<->A2, A+B<->AB, A2+B<->AAB, A2+2B<->A2BB model)", &S::AABC2FILE, "aabcc.ini",
     "switch to mixed A<->A2, A+B<->AB, A2+B<->AAB, A2+2B<->A2BB model?",
     "mixed A<->A2, A+B<->AB, A2+B<->AAB, A2+2B<->A2BB (*.global_aabc2)", "*.global_aabc2",
     true},
    {aabbcckey, &S::bHetAABBCC2Site, nullptr,
     "%d (mixed A<->A2, B<->B2, A+B<->AB, A+B2<->ABB, A2+B<->AAB, A2+2B<->A2BB model)",
     &S::AABBC2FILE, "aabbcc.ini",
     "switch to mixed A<->A2, B<->B2, A+B<->AB, A+B2<->ABB, A2+B<->AAB, A2+2B<->A2BB model?",
     "mixed A<->A2, B<->B2, A+B<->AB, A+B2<->ABB, A2+B<->AAB, A2+2B<->A2BB (*.global_aabbc2)",
     "*.global_aabbc2", true},
    {aabbcchhkey, &S::bHetAABBCCHomoHetero, nullptr,
     "%d (mixed A<->A2, B<->B2, A+B<->AB, AB+AB<->(AB)2 model)", &S::AABBCCHHFILE,
     "aabbcchh.ini", "switch to mixed A<->A2, B<->B2, A+B<->AB, AB+AB<->(AB)2 model?", "mixed A<->A2, B<->B2, A+B<->AB, AB+AB<->(AB)2 (*.global_aabbc2hh)",
     "*.global_aabbc2hh", true},
    {abctriplkey, &S::bHetABCTriple, nullptr,
     "%d (A+B+C<->AB+C<->AC+B<->ABC triple complex model)", &S::ABCTRIPLFILE, "abctripl.ini",
     "switch to A+B+C<->AB+C<->AC+B<->ABC triple complex model?",
     "A+B+C<->AB+C<->AC+B<->ABC triple complex model (*.global_abctripl)", "*.global_abctripl",
     true},
    {abbctriplkey, &S::bHetABBCTriple, nullptr,
     "%d (A+B+B+C<->BABC triple complex multi-site model)", &S::ABBCTRIPLFILE, "abbctripl.ini",
     "switch to A+B+B+C<->BABC triple complex multi-site model?",
     "A+B+B+C<->BABC triple multi-site model (*.global_abbctripl)", "*.global_abbctripl", true},
    {abbcctriplkey, &S::bHetABBCCTriple, nullptr,
     "%d (A+B+B+C+C<->CBABC triple multi-site model)", &S::ABBCCTRIPLFILE, "abbcctripl.ini",
     "switch to A+B+B+C+C<->CBABC triple complex multi-site model?",
     "A+B+B+C+C<->CBABC triple multi-site model (*.global_abbcctripl)", "*.global_abbcctripl",
     true},
    {abctriplcompkey, &S::bHetABC_comp, nullptr,
     "%d (A+B+C<->AB+C<->AC+B  competition model)", &S::ABCTRIPLECOMPFILE, "abctriplcomp.ini",
     "switch to A+B+C<->AB+C<->AC+B competition model?",
     "A+B+C<->AB+C<->AC+B  competition model (*.global_abctriplcomp)", "*.global_abctriplcomp",
     true},
    {abbctriplcompkey, &S::bHetABC2Site_comp, nullptr,
     "%d (A+B+C<->...<->BAB+C<->A+BCB twosite competition model)", &S::ABBCTRIPLECOMPFILE,
     "abbctriplcomp.ini", "switch to A+B+C<->...<->BAB+C<->A+BCB twosite competition model?",
     "A+B+C<->...<->BAB+C<->A+BCB twosite competition model (*.global_abbctriplcomp)",
     "*.global_abbctriplcomp", true},
    {abbctriplcompMacrokey, &S::bHetABC2Site_compMACRO, nullptr,
     "%d (A+B+C<->...<->BAB+C<->A+BCB twosite competition model macroscopic)",
     &S::ABBCTRIPLECOMPMACROFILE, "abbctriplcompMACRO.ini",
     "switch to A+B+C<->...<->BAB+C<->A+BCB macroscopic twosite competition model?",
     "A+B+C<->...<->BAB+C<->A+BCB macroscopic twosite competition model "
     "(*.global_abbctriplcompMACRO)",
     "*.global_abbctriplcompMACRO", true},
    {abbcctriplcomp2key, &S::bHetABC2Site_comp2, nullptr,
     "%d (A+2B+2C<->...<->BAB+2C<->CAC+2B twosite competition model)", &S::ABBCCTRIPLECOMP2FILE,
     "abbcctriplcomp2key.ini",
     "switch to A+2B+2C<->...<->BAB+2C<->CAC+2B twosite competition model?",
     "A+2B+2C<->...<->BAB+2C<->CAC+2B twosite competition model (*.global_abbcctriplcomp2)",
     "*.global_abbcctriplcomp2", true},
    {abbcindepkey, &S::bHetABC2Site_indep, nullptr,
     "%d (A+B+B<->AB+B<->BA+B<->BAB independent twosite model)", &S::ABC2INDEPFILE,
     "abbcindep.ini", "switch to A+B+B<->AB+B<->BA+B<->BAB independent twosite model?", "A+B+B<->AB+B<->BA+B<->BAB independent twosite model (*.global_abbindep)",
     "*.global_abbindep", true},
    {hybkey, &S::bMixContiDisc, nullptr, "%d (hybrid discrete - c(s) model)",
     &S::HYBRIDDISCCSFILE, "hybdistcs.ini", "switch to hybrid discrete/c(s) model?",
     "hybrid discrete - c(s) model (*.global_hybdisccs)", "*.global_hybdisccs", true},
    {hybkeyglob, &S::bGlobMixContiDisc, nullptr, "%d (global hybrid discrete - c(s) model",
     &S::GLOBHYBRIDDISCCSFILE, "globhybdistcs.ini", "switch to global hybrid discrete/c(s) model?", "hybrid discrete - c(s) model (*.global_hybdisccs)", "*.global_hybdisccs",
     true},
    {multiwl1key, &S::bMultiWLContiDisc, &S::bMultiWL_1,
     "%d (multi-wavelength velocity mode, single wl)", &S::MULTWLFILE1, "multiwl1.ini",
     "switch to multi-wavelength sedimentation velocity mode?",
     "multi-wavelength mode, single wl (*.global_wl1)", "*.global_wl1", true},
    {multiwl2key, &S::bMultiWLContiDisc, &S::bMultiWL_2,
     "%d (multi-wavelength velocity mode, dual wl)", &S::MULTWLFILE2, "multiwl2.ini",
     "switch to multi-wavelength sedimentation velocity mode?",
     "multi-wavelength mode, dual wl (*.global_wl2)", "*.global_wl2", true},
    {multiwl3key, &S::bMultiWLContiDisc, &S::bMultiWL_3,
     "%d (multi-wavelength velocity mode, triple wl)", &S::MULTWLFILE3, "multiwl3.ini",
     "switch to multi-wavelength sedimentation velocity mode?",
     "multi-wavelength mode, triple wl (*.global_wl3)", "*.global_wl3", true},
    {flomonochrkey, &S::bFloMultiContiDisc, nullptr, "%d (flo monochrome multi-component SV mode)",
     &S::FLOMONOCHROMFILE, "flomonochr.ini", "switch to monochrome multi-component flo SV model?", nullptr, nullptr, false},
    {specieskey, &S::bSpeciesAnalysis, nullptr, "%d (species analysis)", &S::SPECIESFILE,
     "species.ini", "switch to non-interacting species model?",
     "non-interacting species model (*.global_species)", "*.global_species", true},
    {speciesMBkey, &S::bSpeciesMassBalance, nullptr, "%d (species analysis)", &S::SPECIESMBFILE,
     "speciesMB.ini", "switch to non-interacting species with MB model?",
     "non-interacting species with MC model (*.global_speciesMC)", "*.global_speciesMC", true},
    {discdistMBkey, &S::bDiscreteDistribution, nullptr, "%d (species analysis)",
     &S::DISCDISTFILE, "discdistMB.ini", "switch to discrete distribution model?",
     "non-interacting discrete distribution model (*.global_discd)", "*.global_discd", true},
    {velboundkey, &S::bVelBoundSlope, nullptr, "%d (empirical boundary model)", &S::VELBOUNDFILE,
     "velbound.ini", "switch to empirical boundary shape model?",
     "empiric boundary model (*.empibound)", "*.empibound", true},
    {nonideal1key, &S::bNonIdealSedimentation, nullptr, "%d (single non-ideal species model)",
     &S::NONID1FILE, "nonideal1.ini", "switch to non-ideal sedimentation model?",
     "single non-ideal species model (*.global_nonid1)", "*.nonid1", true},
};

// The flags of the models without a key.
constexpr bool S::*kUnkeyedModelFlags[] = {&S::bContinuousSDistribution, &S::b2dDistSRAnalysis,
                                           &S::b2dDistSFFAnalysis, &S::b2dDistMFFAnalysis};

}  // namespace

// Returns the table itself and not a copy. The vector is const and never resized, so pointers to
// its rows, such as those from ModelOfKey and SelectedModel, stay valid once it has been built.
const std::vector<ModelCatalogueEntry>& ModelCatalogue() { return kCatalogue; }

// Linear search over the rows. Each multi-wavelength key has its own row, so 5, 6 and 7 give three
// different entries even though they share a model flag.
const ModelCatalogueEntry* ModelOfKey(int key) {
  for (const ModelCatalogueEntry& e : kCatalogue)
    if (e.key == key) return &e;
  return nullptr;
}

// The member access binds tighter than the .* operator, so this reads entry.flag first and then
// applies that pointer to the shared state. wavelengthFlag is not consulted, so with the
// multi-wavelength mode on, all three of its rows return true.
bool IsSelected(const ModelCatalogueEntry& entry) { return TheGlobalModelState().*entry.flag; }

// Finds the selection by scanning flags, not from a stored key, so the result follows any change
// to the state at once. It relies on at most one model flag being set; with two set, the row
// nearer the top of the table would win.
const ModelCatalogueEntry* SelectedModel() {
  const GlobalModelState& s = TheGlobalModelState();
  for (const ModelCatalogueEntry& e : kCatalogue) {
    // Pointer-to-member access: e.flag names the field and s supplies the object.
    if (!(s.*e.flag)) continue;
    // A null second pointer means that the model flag alone identifies the row, so the scan can
    // end here.
    if (!e.wavelengthFlag) return &e;
    // One entry stands for the mode: the highest wavelength count that is set, else 5.
    const int key = s.bMultiWL_3 ? multiwl3key : s.bMultiWL_2 ? multiwl2key : multiwl1key;
    // The scan always meets the shared flag at the single-wavelength row first, so the right row
    // has to be looked up again by key. With bMultiWLContiDisc and bMultiWL_2 set, the loop stops
    // at the row of key 5, key becomes 6, and the dual-wavelength row is returned.
    return ModelOfKey(key);
  }
  // Also reached when one of the models in kUnkeyedModelFlags is selected, so null does not prove
  // that no model is active.
  return nullptr;
}

// Reduces the selected row to its key. The unkeyed models all give 0 here, so a caller cannot tell
// them apart by this value.
int GetGlobalModelID() {
  const ModelCatalogueEntry* e = SelectedModel();
  return e ? e->key : 0;
}

// Hands its result over through the shared tmpmodelstr, so each call replaces the text of the one
// before.
void MakeModelString() {
  const ModelCatalogueEntry* e = SelectedModel();
  char text[500];
  // The format and its argument are chosen by the same test and so stay paired. With the
  // dual-wavelength row the text becomes "6 (multi-wavelength velocity mode, dual wl)". snprintf
  // cuts at 499 characters plus the terminator, far more than the longest line in the table.
  std::snprintf(text, sizeof text, e ? e->modelLine : kNoKeyLine, e ? e->key : 0);
  tmpmodelstr = text;
}

// Fills the path field of every row through its member pointer, so a new row gets its path without
// a change here. Running it again overwrites paths that were changed in between.
void IniModelFileNames() {
  GlobalModelState& s = TheGlobalModelState();
  // Plain concatenation with no separator added: VELCAROPATH has to end in one for the files to
  // lie inside that directory. A prefix of "data/" gives "data/12.ini" for the monomer-dimer row,
  // while "data" would give "data12.ini".
  for (const ModelCatalogueEntry& e : kCatalogue) s.*e.defaultPath = VELCAROPATH + e.defaultFile;
  // The startup file belongs to no single model, so it has no row and is set apart from the loop.
  INIMODELFILE = VELCAROPATH + "velcarostartupmodel.ini";
}

// Takes the answer from the canSave column, so permission is granted per row and not by a list of
// keys here.
bool CanSaveGlobalParams() {
  const ModelCatalogueEntry* e = SelectedModel();
  // The null test comes first, so canSave is not read when no keyed model is selected.
  return e && e->canSave;
}

// Returns the path as it currently stands in the shared state, so a path changed after
// IniModelFileNames is honoured.
std::string DefaultFileOfSelectedModel() {
  const ModelCatalogueEntry* e = SelectedModel();
  if (!e) return std::string();
  // The mode is recognised by the second pointer and not by a key, so one test covers all three
  // rows. The counts are tested here from single upward, whereas SelectedModel tests them from
  // triple downward; with exactly one count flag set, both settle on the same row.
  if (e->wavelengthFlag)
    return bMultiWL_1 ? MULTWLFILE1 : bMultiWL_2 ? MULTWLFILE2 : MULTWLFILE3;
  return TheGlobalModelState().*e->defaultPath;
}

// Builds a new list on each call, because the first entry depends on the current selection.
std::vector<platform::FileFilter> GlobalParamsFilterOfSelectedModel() {
  const ModelCatalogueEntry* e = SelectedModel();
  // Two cases give an empty list: no keyed model, and a row whose description is null. The second
  // test also keeps null pointers out of the filters built below.
  if (!e || !e->filterDescription) return {};
  // The model's own filter comes first and the catch-all last. The pattern is taken from its
  // column, not cut from the description as in GlobalParsFilterAll.
  return {{e->filterDescription, e->filterPattern},
          {kConfigCompanionFilter, kConfigCompanionPattern},
          {kAllFilesFilter, "*.*"}};
}

// Independent of the selection, unlike GlobalParamsFilterOfSelectedModel. The list is built on the
// first call and the same object is returned afterwards, so the reference stays valid between
// calls.
const std::vector<platform::FileFilter>& GlobalParsFilterAll() {
  // The lambda is called on the spot and runs once, because a function-local static is initialised
  // a single time, even when several threads arrive together.
  static const std::vector<platform::FileFilter> all = [] {
    std::vector<platform::FileFilter> f;
    // This list is kept by hand, apart from kCatalogue, with its own order and partly its own
    // wording, so a new table row does not show up here by itself. Every text must end with its
    // pattern in parentheses, since the loop below depends on that form.
    const char* const descriptions[] = {
        "non-interacting species model (*.global_species)",
        "non-interacting species with MC model (*.global_speciesMC)",
        "non-interacting discrete distribution model (*.global_discd)",
        "single non-ideal species model (*.global_nonid1)",
        "hybrid discrete - c(s) model (*.global_hybdisccs)",
        "single species of IA system model (*.global_11)",
        "A-A* conformational change model (*.global_CF)",
        "1-2 self-association model (*.global_12)",
        "1-3 self-association model (*.global_13)",
        "1-n self-association model (*.global_1n)",
        "1-2-4 self-association model (*.global_124)",
        "1-4-8 self-association model (*.global_148)",
        "1-n-m self-association model (*.global_1nm)",
        "A+B<->C hetero-association model (*.global_abc)",
        "A + B <-> AB Hetero-Association Global Linked Co-Solvent Analysis (*.global_itcsalt)",
        "A + B <-> AB Hetero-Association Global Temperature Variation Analysis (*.global_itcT)",
        "A + B <-> AB Hetero-Association Global Buffer Ionization Analysis (*.global_itcbuf)",
        "A + B <-> AB Hetero-Association Global Proton Linkage Analysis (*.global_itcprot)",
        "A+B+B<->AB+B<->ABB hetero-association model (*.global_abc2)",
        "A+B+B<->AB+B<->BA+B<->BAB independent twosite model (*.global_abbindep)",
        "mixed A<->A2, A+B<->AB, A2+B<->AAB, A2+2B<->A2BB (*.global_aabc2)",
        "mixed A<->A2, B<->B2, A+B<->AB, A+B2<->ABB, A2+B<->AAB, A2+2B<->A2BB (*.global_aabbc2)",
        "A+B+C<->AB+C<->AC+B<->ABC triple complex model (*.global_abctripl)",
        "A+B+C<->AB+C<->AC+B  competition model (*.global_abctriplcomp)",
        "A+B+C<->...<->BAB+C<->A+BCB twosite competition model (*.global_abbctriplcomp)",
        "A+2B+2C<->...<->BAB+2C<->CAC+2B twosite competition model (*.global_abbcctriplcomp2)",
        "A+B+B+C<->BABC triple multi-site model (*.global_abbctripl)",
        "multi-wavelength velocity mode, single wl (*.global_wl1)",
        "multi-wavelength velocity mode, dual wl (*.global_wl2)",
        "multi-wavelength velocity mode, triple wl (*.global_wl3)",
        kConfigCompanionFilter,
    };
    for (const char* d : descriptions) {
      // The pattern is the one in the description's parentheses, except for the non-ideal model.
      std::string text = d;
      // Searching from the end finds the parenthesis of the pattern even if the model name should
      // contain one. In "1-2 self-association model (*.global_12)" the text has 40 characters and
      // open is 27, so 11 characters are taken from position 28: "*.global_12". The 2 that is
      // subtracted accounts for the opening and the closing parenthesis.
      const size_t open = text.rfind('(');
      std::string pattern = text.substr(open + 1, text.size() - open - 2);
      // Brings the pattern into line with the nonideal1key row of kCatalogue, so both filter lists
      // look for the same extension. The displayed text stays as written.
      if (pattern == "*.global_nonid1") pattern = "*.nonid1";
      f.push_back({text, pattern});
    }
    // Added after the loop so that the catch-all stays last, as in the per-model list.
    f.push_back({kAllFilesFilter, "*.*"});
    return f;
  }();
  return all;
}

// Needed before each new selection: a flag left over from the previous model could be met first by
// the scan in SelectedModel and hide the new one.
void ClearModelFlags() {
  GlobalModelState& s = TheGlobalModelState();
  for (const ModelCatalogueEntry& e : kCatalogue) {
    // The shared multi-wavelength flag is cleared three times, once per row, which changes nothing
    // after the first.
    s.*e.flag = false;
    // The count flags must go too. A leftover bMultiWL_3 would make SelectedModel return key 7
    // after bMultiWL_2 had been chosen.
    if (e.wavelengthFlag) s.*e.wavelengthFlag = false;
  }
  // These models have no row in the table, so the loop above does not reach them. A further model
  // without a key has to be added to kUnkeyedModelFlags to be cleared.
  for (bool S::*flag : kUnkeyedModelFlags) s.*flag = false;
}
