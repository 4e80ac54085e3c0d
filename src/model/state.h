// Program-wide state of the models, global parameters and configuration files.
//
// The selected interaction model and all its global parameters live in program-wide variables.
// They are members of one GlobalModelState whose member initialisers are the built-in values a
// run starts with (before any default or configuration file is read); the program-wide names
// below are references into the one instance, and ResetModelState() restores it.
//
// Parameters: a 32-bit float value with an int floating flag "Vary..." (0 fixed, 1 floated by the
// optimiser), or a double with a bool "bFit..." flag; options are bools "b...". One variable
// often serves a family of models (the parameter files label it per model).
#pragma once
#include <string>
#include <vector>

#include "distribution/state.h"
#include "experiment/experiment_types.h"

class CExperiment;
class CProgressLine;
namespace platform {
class AppWindow;
}

// Up to four species of the non-interacting species models (1-based arrays, index 1..4).
constexpr int NMAXCOMPONENTS = 4;

// ---- Model keys: the number that names a model in every file; never changed ----
constexpr int moteoctkey = 148;            // bMonoTetraOctamer
constexpr int moditekey = 124;             // bMonoDimerTetramer
constexpr int monmkey = 100;               // bMonoMmerNmer
constexpr int isodeskey = 18;              // b2StepIsodesmic
constexpr int monkey = 10;                 // bHomoNAssoc
constexpr int iasinglekey = 11;            // bIASingleSpec
constexpr int cfkey = 9;                   // bConfChangeKin
constexpr int modikey = 12;                // bMonoDimer
constexpr int motrikey = 13;               // bMonoTrimer
constexpr int abckey = 111;                // bHetABC
constexpr int abcsaltkey = 1112;           // bHetABCGlobalITCSalt
constexpr int abctempkey = 1113;           // bHetABCGlobalITCTemp
constexpr int abctempphbufkey = 1114;      // bHetABCGlobalITCTempPHBuffer
constexpr int abcbufkey = 1115;            // bHetABCGlobalITCBuffer
constexpr int abcckey = 112;               // bHetABC2Site
constexpr int abtrimerkey = 116;           // bHetABTrimer
constexpr int aabcckey = 212;              // bHetAABC2Site
constexpr int aabbcckey = 222;             // bHetAABBCC2Site
constexpr int aabbcchhkey = 223;           // bHetAABBCCHomoHetero
constexpr int abctriplkey = 113;           // bHetABCTriple
constexpr int abbctriplkey = 114;          // bHetABBCTriple
constexpr int abbcctriplkey = 115;         // bHetABBCCTriple
constexpr int abctriplcompkey = 117;       // bHetABC_comp
constexpr int abbctriplcompkey = 118;      // bHetABC2Site_comp
constexpr int abbctriplcompMacrokey = 121; // bHetABC2Site_compMACRO
constexpr int abbcctriplcomp2key = 120;    // bHetABC2Site_comp2
constexpr int abbcindepkey = 119;          // bHetABC2Site_indep
constexpr int hybkey = 1000;               // bMixContiDisc
constexpr int hybkeyglob = 1001;           // bGlobMixContiDisc
constexpr int multiwl1key = 5;             // bMultiWLContiDisc with bMultiWL_1
constexpr int multiwl2key = 6;             // bMultiWLContiDisc with bMultiWL_2
constexpr int multiwl3key = 7;             // bMultiWLContiDisc with bMultiWL_3
constexpr int flomonochrkey = 1116;        // bFloMultiContiDisc
constexpr int specieskey = 1;              // bSpeciesAnalysis
constexpr int speciesMBkey = 2;            // bSpeciesMassBalance
constexpr int discdistMBkey = 3;           // bDiscreteDistribution
constexpr int velboundkey = 8;             // bVelBoundSlope
constexpr int nonideal1key = 4;            // bNonIdealSedimentation

struct GlobalModelState {
  // ---- Model flags: at most one is set; the model commands clear all and set their own ----
  bool bMonoTetraOctamer = false, bMonoDimerTetramer = false, bMonoMmerNmer = false,
       b2StepIsodesmic = false, bHomoNAssoc = false, bIASingleSpec = false,
       bConfChangeKin = false, bMonoDimer = false, bMonoTrimer = false;
  bool bHetABC = false, bHetABCGlobalITCSalt = false, bHetABCGlobalITCTemp = false,
       bHetABCGlobalITCTempPHBuffer = false, bHetABCGlobalITCBuffer = false,
       bHetABC2Site = false, bHetABTrimer = false, bHetAABC2Site = false,
       bHetAABBCC2Site = false, bHetAABBCCHomoHetero = false;
  bool bHetABCTriple = false, bHetABBCTriple = false, bHetABBCCTriple = false,
       bHetABC_comp = false, bHetABC2Site_comp = false, bHetABC2Site_compMACRO = false,
       bHetABC2Site_comp2 = false, bHetABC2Site_indep = false;
  bool bMixContiDisc = false, bGlobMixContiDisc = false;
  // Multi-wavelength mode and its wavelength count (one of bMultiWL_1..3 selects the key).
  bool bMultiWLContiDisc = false, bMultiWL_1 = false, bMultiWL_2 = false, bMultiWL_3 = false;
  bool bFloMultiContiDisc = false;
  bool bSpeciesAnalysis = true;  // selected at start
  bool bSpeciesMassBalance = false, bDiscreteDistribution = false, bVelBoundSlope = false,
       bNonIdealSedimentation = false;
  // Continuous and two-dimensional distributions: no key.
  bool bContinuousSDistribution = false, b2dDistSRAnalysis = false, b2dDistSFFAnalysis = false,
       b2dDistMFFAnalysis = false;

  // ---- Mode flags, combined with the model flags ----
  bool bNonInteract = true;                 // non-interacting species, boundary or distribution
  bool bContinuous = false;                 // a continuous distribution holds data
  bool bLocalSandD = false;                 // s and D local to each experiment (non-ideal)
  bool bFitMandS = true;                    // species by molar mass instead of D
  bool bNonidealSelfAssoc = false;          // non-ideality options: at most one is set
  bool bNonidealHeteroAssoc = false;
  bool bAutoVaryConc = true;                // loading concentrations solved by the evaluators
  bool bSimulateSeparateExperiments = true; // the run evaluates each experiment by itself
  bool bGlobalFitTotalConcs = false;        // distributions fit total concentrations globally
  float concdetectionlimit = 0.001f;        // concentration detection limit of the evaluators
  bool bSedEqMassConservation = false;      // equilibrium with mass conservation
  int InteractingModelMacroscopicSpeciesNumber = 0;  // set by the model predicates

  // ---- Shared groups of the parameter files ----
  // Non-participating species: molar mass (g/mol), s (S) and vbar (mL/g).
  bool bWithNonPartiSpec = false;
  double NonPartiMass = 1000;
  bool bFitNonPartiMass = false;
  double NonPartiS = 0.5;
  bool bFitNonPartiS = false;
  bool bFitNonPartiConc = false;
  double NonPartiVbar = 0.73;
  bool bFitNonPartiVbar = false;
  // The incompetent fractions of A and B of a reacting system sediment as external dimers: their
  // s and D are multiplied by these factors.
  bool bExternDimerIncomp = false;
  double ExternDimerSFact = 1, ExternDimerDFact = 1;
  // Concentration dependence of s of the self-association (log10, mL/mg).
  float logkcdepsmgml = -2.0458f;
  bool bFitkcdepsSelfAssoc = false;
  // Equilibrium non-ideality: second virial coefficient.
  bool bWithEqNonIdeality = false;
  float EqSecondVirialB = 0;
  int VaryEqSecondVirialB = 0;
  bool bWithHydrodynamicsdepkd = false;
  // Concentration correction factors of A, B and C and their floating flags.
  bool bIsoConcCorrectionFitA = false, bIsoConcCorrectionFitB = false,
       bIsoConcCorrectionFitC = false;
  double CtotHetACorrection = 1, CtotHetBCorrection = 1, CtotHetCCorrection = 1;

  // ---- Self-association (keys 148, 124, 100, 18, 10, 11, 12, 9, 13) ----
  // Loading concentration of A in experiment 1 (M), shown by the parameter dialogs.
  float CtotHetA = 0;
  int VaryCtotHetA = 0;
  float AssocMassA = 30000;  // g/mol
  int VaryMassA = 0;
  // 1-4-8 (also 1-2-4 and 1-n-m): log10 association constants, s of the three species (S).
  int Vary148SecondStepDiff = 0;
  float logKaMoTe148 = 3.155f;
  int VarylogKaMoTe148 = 0;
  float logKaMoOct148 = 7.4048f;
  int VarylogKaMoOct148 = 0;
  float SedCoeffMo148 = 2.2f;
  int VarySedMo148 = 0;
  float SedCoeffTe148 = 6.03f;
  int VarySedTe148 = 0;
  float SedCoeffOct148 = 9.06f;
  int VarySedOct148 = 0;
  float MoMNassocM = 3, MoMNassocN = 6;  // the m and n of 1-m-n
  float IncompetentFractA = 0;
  int VaryIncompetentFractA = 0;
  float ihomoassocincompn = 1;
  // Dissociation rate constants (log10, 1/s).
  float logHetkoff = -1;
  int VarylogHetkoff = 0;
  float logHetkoff2 = 0.30103f;
  int VarylogHetkoff2 = 0;
  // Two-step isodesmic.
  int IsodeFirstStepN = 2, IsodeAddN = 1;
  float IsodeSedcoeff1 = 1;
  int VaryIsodeSedcoeff1 = 0;
  float IsodeSedcoeff2 = 2;
  int VaryIsodeSedcoeff2 = 0;
  float IsodeSedcoeffExponent = 0.66666f;
  int VaryIsodeSedcoeffExponent = 0;
  float logIsodeKStep1 = 5;
  int VarylogIsodeKStep1 = 0;
  float logIsodeKStep2 = 0;
  int VarylogIsodeKStep2 = 0;
  // 1-n: the n and log10 Ka; s of monomer and n-mer (SedCoeffDi) are shared with 1-2.
  float ihomoassocn = 2;
  float HomoAssocKa = 5;
  int VaryHomoAssocKa = 1;
  float SedCoeffMo = 6;
  int VarySedMo = 1;
  float SedCoeffDi = 10;
  int VarySedDi = 1;
  // Monomer-dimer (also monomer-trimer and conformational change).
  float logKaMoDi = 5;
  int VarylogKaMoDi = 1;

  // ---- Non-interacting species (keys 1, 2, 3, 8) ----
  // Species i = 1..4: present, concentration, s (S), D (1e-7 cm²/s; molar mass while bFitMandS
  // is set) with their floating flags; given values by InitializeParameter at start.
  int piComponentExist[NMAXCOMPONENTS + 1] = {};
  float pfConcentration[NMAXCOMPONENTS + 1] = {};
  int piVaryConc[NMAXCOMPONENTS + 1] = {};
  float pfSed[NMAXCOMPONENTS + 1] = {};
  int piVarySed[NMAXCOMPONENTS + 1] = {};
  float pfDiffCoeff[NMAXCOMPONENTS + 1] = {};
  int piVaryDiffCoeff[NMAXCOMPONENTS + 1] = {};
  // Empirical boundary model: fraction of the boundary.
  double VelBoundFraction = 0.8;
  // The species parameters came from a file (InitializeParameter then keeps them).
  bool bStartupParametersRead = false;
  // Concentrations are local to each experiment (the global parameter dialog's option).
  bool bConclocal = false;
  // The loading concentrations were asked for once (set by the concentration command, never
  // cleared in a run).
  bool bParamsInitialized = false;

  // ---- Single non-ideal species (key 4) ----
  int VarykcdepConcs = 0, VarykcdepSedcoeff = 0, Varykcdeps = 0, VarykcdepDiffcoeff = 0,
      Varykcdepd = 0;
  bool bRepulsiveCdep = true;
  float kcdepSedcoeff = 3, kcdeps = -8, kcdepDiffcoeff = 10, kcdepd = -8;

  // ---- Two-component hetero-association (keys 111, 1112-1115, 112, 116, 212, 222, 223) ----
  float logHetKa = 6;  // log10 Ka of A + B <-> AB (Ka in 1/M)
  int VarylogHetKa = 1;
  int VaryCtotHetB = 0;
  float CtotHetB = 0;  // dialog scratch: experiment 1's total of B
  float CtotHetC = 0;  // dialog scratch: experiment 1's total of C
  float AssocMassB = 45000;
  int VaryMassB = 0;
  float SHetA = 3.5f, SHetB = 5, SHetAB = 6.5f;  // s (S)
  int VarySHetA = 0, VarySHetB = 0, VarySHetAB = 0;
  float IncompetentFractB = 0;
  int VaryIncompetentFractB = 0;
  bool bConcBMolarRatio = false;  // B given as molar ratio to A
  // Enthalpies (kcal/mol) and the differences derived when a file is read (not stored).
  float HetEnthalpyAB = -10, HetEnthalpyABB = -10, HetEnthalpyAAB = -10, HetEnthalpyAA = -10,
        HetEnthalpyBB = -10, HetEnthalpyAABB = -10;
  int VaryHetEnthalpyAB = 0, VaryHetEnthalpyABB = 0, VaryHetEnthalpyAAB = 0,
      VaryHetEnthalpyAA = 0, VaryHetEnthalpyBB = 0, VaryHetEnthalpyAABB = 0;
  float diffHetEnthalpyABB = 0, diffHetEnthalpyAAB = 0, diffHetEnthalpyAABB = 0,
        diffHetEnthalpyABBB = 0;
  // Anisotropies of the species.
  float AnisoA = 0.3f, AnisoB = 0.4f, AnisoC = 0.2f, AnisoAB = 0.5f, AnisoAC = 0.5f,
        AnisoBAABratio = 1, AnisoABB = 0.7f, AnisoCB = 0.5f, AnisoBCCBratio = 1, AnisoBCB = 0.7f,
        AnisoBAC = 0.8f, AnisoCABBACratio = 1;
  int VaryAnisoA = 0, VaryAnisoB = 0, VaryAnisoC = 0, VaryAnisoAB = 0, VaryAnisoAC = 0,
      VaryAnisoBAABratio = 0, VaryAnisoABB = 0, VaryAnisoCB = 0, VaryAnisoBCCBratio = 0,
      VaryAnisoBCB = 0, VaryAnisoBAC = 0, VaryAnisoCABBACratio = 0;
  // Linked titration models: reference values at 25 °C and the linkage parameters.
  float logKa25 = 6, deltaH25 = -10, HeatCapacity25 = 0, nlinkedion = 1;
  int VarylogKa25 = 0, VarydeltaH25 = 0, VaryHeatCapacity25 = 0, Varynlinkedion = 0;
  float ReferenceSaltConc = 100;  // mM
  float ITC_REFTEMPERATURE = 25;  // °C: reference temperature of the linked titration models
  float pKafree = 7, deltapKacomplex_free = 0, deltaHprotonationfree = -5,
        deltadeltaHHprotonationcomplex_free = 0, deltaCpprotonationfree = 0.005f,
        deltadeltaCpprotonationcomplex_free = 0;
  int VarypKafree = 0, VarydeltapKacomplex_free = 0, VarydeltaHprotonationfree = 0,
      VarydeltadeltaHHprotonationcomplex_free = 0, VarydeltaCpprotonationfree = 0,
      VarydeltadeltaCpprotonationcomplex_free = 0;
  // Two and three sites: ratios of site constants (log10), s of ABB and ABBB.
  float logKa2Ka1ratio = -0.60206f;
  int VarylogKa2Ka1ratio = 0;  // also the flag of logKa2Ka1ratiotrimer
  float logKa2Ka1ratiotrimer = -0.4771f;
  float logKa3Ka1ratio = -0.9542f;
  int VarylogKa3Ka1ratio = 0;
  float SHetABB = 7.8f, SHetABBB = 5;
  int VarySHetABB = 0, VarySHetABBB = 0;
  float HetEnthalpyABBB = -10;
  int VaryHetEnthalpyABBB = 0;
  float logHetkoff3 = 0.4771f;
  int VarylogHetkoff3 = 0;
  float logHetkoff2trimer = 0.30103f;  // "koff2" under the three-site model
  // Self-associating components (log10 constants).
  float logHetKaAMoDi = 5, logHetKaA2 = 0.30103f, logHetKaBMoDi = 5, logHetKaB2 = 0.30103f;
  int VarylogHetKaAMoDi = 0, VarylogHetKaA2 = 0, VarylogHetKaBMoDi = 0, VarylogHetKaB2 = 0;
  // Derived: 2·logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi − 2·logHetKaB2 − logHetKaBMoDi of the
  // start values; the parameter dialog recomputes it; the parameter files store it.
  float logKb2b1ratio = -0.60206f;
  float SHetAA = 3, SHetBB = 4.5f, SHetAAB = 4.5f, SHetAABB = 6;
  int VarySHetAA = 0, VarySHetBB = 0, VarySHetAAB = 0, VarySHetAABB = 0;
  bool bHetAABBCC2SiteClosure = true;

  // ---- Three components (keys 113, 117, 114, 119, 115, 118, 121, 120) ----
  int VaryCtotHetC = 0;
  float IncompetentFractC = 0;
  int VaryIncompetentFractC = 0;
  float AssocMassC = 30000;
  int VaryMassC = 0;
  float SHetC = 5;
  int VarySHetC = 0;
  // AC complex.
  float SHetAC = 6, logHetKAC = 5, HetEnthalpyAC = -2;
  int VarySHetAC = 0, VarylogHetKAC = 0, VaryHetEnthalpyAC = 0;
  // Triple complex ABC.
  float logHetkoffAC = 0;
  int VarylogHetkoffAC = 0;
  float SHetABC = 10, logHetABCcoop = 1, HetEnthalpyddABC = 0;
  int VarySHetABC = 0, VarylogHetABCcoop = 0;
  int VaryHetEnthalpyddABC = 3;  // any non-zero value floats it
  float logHetkoffABCdissoCcoop = 1, logHetkoffABCdissoBcoop = 1;
  int VarylogHetkoffABCdissoCcoop = 0, VarylogHetkoffABCdissoBcoop = 0;
  // Two-site complexes AB2 and ABB.
  float SHetAB2AB = 1, logHetKab2Kab = 0, HetEnthalpyAB2AB = 1;
  int VarySHetAB2AB = 0, VarylogHetKab2Kab = 0, VaryHetEnthalpyAB2AB = 0;
  float logCoopAB12 = -0.6021f;
  int VarylogCoopAB12 = 0;
  // BC complex.
  float SHetBC = 4, logHetKBC = 5, HetEnthalpyBC = -10;
  int VarySHetBC = 0, VarylogHetKBC = 0, VaryHetEnthalpyBC = 0;
  // BABC complex.
  float logHetAB1Ccoop = 0, SHetAB2Cratio = 1, logHetAB2Ccoop = 0, HetEnthalphyAB2Cratio = 1;
  int VarylogHetAB1Ccoop = 0, VarySHetAB2Cratio = 0, VarylogHetAB2Ccoop = 0,
      VaryHetEnthalphyAB2Cratio = 0;
  float SHetBABC = 8, HetBABCCoop = -0.6021f, HetEnthalpyBABC = 0;
  int VarySHetBABC = 0, VaryHetBABCCoop = 0, VaryHetEnthalpyBABC = 0;
  // CBABC complex.
  float RSHetCBAB = 1, HetCBABCoop = 0, HetEnthalpyCBABratio = 1;
  int VarySHetCBAB = 0, VaryHetCBABCoop = 0, VaryHetEnthalpyCBAB = 0;
  float SHetCBABC = 10, HetCBABCCoop = 0, HetEnthalpydCBABC = 1;
  int VarySHetCBABC = 0, VaryHetCBABCCoop = 0, VaryHetEnthalpydCBABC = 0;

  // ---- Global parameter files and default files ----
  // Default parameter file of each model (VELCAROPATH + fixed name, IniModelFileNames) and the
  // start-up model file.
  std::string MOTEOCTFILE, MODITETFILE, MONMFILE, IOSDESMICFILE, MONFILE, MODIFILE, CONFFILE,
      IASINGLEFILE, MOTRIFILE, ABCFILE, ABCFILE_ITCSALT, ABCFILE_ITCTEMP, ABCFILE_ITCTEMPPHBUF,
      ABCFILE_ITCBUF, ABCTRIPLFILE, ABCTRIPLECOMPFILE, ABBCTRIPLECOMPFILE,
      ABBCTRIPLECOMPMACROFILE, ABBCCTRIPLECOMP2FILE, ABC2INDEPFILE, ABBCTRIPLFILE, ABBCCTRIPLFILE,
      ABC2FILE, ABTRIMERFILE, AABC2FILE, AABBC2FILE, AABBCCHHFILE, HYBRIDDISCCSFILE,
      GLOBHYBRIDDISCCSFILE, SPECIESFILE, VELBOUNDFILE, SPECIESMBFILE, DISCDISTFILE, NONID1FILE,
      MULTWLFILE1, MULTWLFILE2, MULTWLFILE3, FLOMONOCHROMFILE;
  std::string INIMODELFILE;
  // The last model line MakeModelString made.
  std::string tmpmodelstr;
  // Set by the parameter-file reader only around a model command it calls: no default file.
  bool bDontLoadDefaults = false;
  // Set by the configuration reader around its reading of the "_PAR" companion.
  bool bDontAskSwitchModels = false;
  // Global parameters changed since last saved; loading asks for vbar unless set.
  bool bShouldSaveGlobal = false, bDontAskVBar20 = false;
  // The next paint of the experiments view draws the parameter texts once.
  bool bWithSSROutput = false;
  // Set by the configuration writers around their calls of the experiment-file writer: line 3
  // always absolute (absolute mode); the new-layout relative folder "_<file>" (relative copies
  // and the generators); the experiments keep their file names (copy to the clipboard).
  bool bMakeAbsolutePathSave = false, bMakeConfigDirsRelative = false, bDoNotRenameXps = false;

  // ---- Experiment set (model/experiment_set.cpp) ----
  // The set: 1-based table of records over slots 1..iMaxExp, null where empty; owns the records.
  // Made by AllocateExperimentArray at start-up (new[]), released by FreeExperimentArray.
  CExperiment** ppAllExperiments = nullptr;
  int iMaxExp = 30;  // number of slots; never changed at run time
  // Scratch table of the compaction and the table the distribution analysis fills (slots
  // 0..iMaxExp, all null when made).
  std::vector<CExperiment*> ppAllExperimentsTEMP, ppMappedExperiments;
  // Group size of the chosen data files: the loaders use the first file of each group.
  int nskipfiles = 1;
  // Progress line of the current load, or null; bSuppressLoadingProgress hides it.
  CProgressLine* CPLLoadingProgress = nullptr;
  bool bSuppressLoadingProgress = false;
  // Set around programmatic additions from data: no compaction, dialogs, rescaling or buttons.
  bool bLOADSILENT = false;
  // Set around additions by experiment file that want no loading text, progress or buttons.
  bool bAddExperimentSILENCED = false;
  // Edition: 0 the main menu, non-zero the second edition (active at start).
  int rOZUROVIVU = 1;
  int newExperimentNumber = 0;  // slot of the experiment added last from data (0 after a failure)
  int iFirstAllocatedExperiment = 0;  // set to 1 by every compaction
  // Links: entry s names the slot whose value the experiment in slot s uses (its own slot when it
  // is not linked); read through LinkedSlot. A, B and C loading concentrations, meniscus and
  // bottom, the three signal coefficients; per slot one entry per spectral change; the
  // multi-wavelength set and wavelength of a slot (0 = none). Entries 1..iMaxExp.
  std::vector<int> iLINKCONCSA;
  std::vector<int> iLINKCONCSB, iLINKCONCSC, iLINKMENBOTS, iLINKEXTCOEFFA, iLINKEXTCOEFFB,
      iLINKEXTCOEFFC, iLINKMWLSET, iLINKMWLWL;
  std::vector<std::vector<int>> ppiLINKSPECCHANGES;

  // ---- Census of the experiment types (CheckXpTypes, CheckActiveXpTypes; experiment/census.cpp)
  // All counted experiments are of one kind.
  bool bAllXpVelocity = false, bAllXpDLS = false, bAllXpEquilibrium = false,
       bAllXpIsotherm = false, bAllXpITC = false;
  // All are titrations and some differs from the first in temperature, buffer, pH or salt.
  bool bAllXpITC_TemperatureVariation = false, bAllXpITC_BufferVariation = false,
       bAllXpITC_pHVariation = false, bAllXpITC_saltVariation = false;
  // At least one counted experiment is of the kind.
  bool bXpContainITC = false, bXpContainDLS = false, bXpContainSVEL = false,
       bXpContansKinetics = false, bXpContainAUCDirect = false, bXpContainEquilibrium = false,
       bXpContainAUC = false, bXpContainIsotherm = false, bXpContainSwIsotherm = false,
       bXpContainEPTIsotherm = false, bXpContainAnisotropy = false,
       bXpContainSpectroscopy = false, bXpContainAUCorDLS = false, bXpContainSVELorDLS = false;

  // ---- Model menus (shell/model_menus.cpp, shell/distribution_commands.cpp) ----
  // Run-time items present in the menu: 806 "&Assign Multi-Wavelength Sets", 713
  // "Concentrations (&non-participating species)", 526 "Fit VBAR20, invariant particle model".
  bool bAssignWLMenu = false, bNonPartiSpecMenu = false, bFitVBARMenu = false;
  // Axes of the distribution plot (the two-dimensional models and the plot-axes commands).
  DISTRIBUTIONPLOTTYPE DistributionPlotType = S_DISTRIB;

  // ---- Plot layout of the experiments (model/experiment_buttons.cpp) ----
  // Experiment layout saved while a distribution plot takes the lower part of the window, and the
  // lower edge of the shrunk experiment plots (frame units).
  int CONTINFRAMEBOTTOM = 950, CONTINFRAMELEFT = 50, CONTINFRAMERIGHT = 985;
  int CONTINRESFRAMEBOTTOM = 575;

  // ---- Once-per-run warnings, cleared by ResetWarningMessages ----
  bool bNonPartiSpecIsothermWarned = false, bIsothermCorrectionWarned = false,
       b2StepIsodesmicMoDiEvolutionWarned = false, bITCGlobalCompositionWarned1 = false,
       bITCGlobalCompositionWarned2 = false, bITCGlobalCompositionWarned3 = false;

  // ---- Special cell geometries (set by model commands; only the global-state solvers handle
  // them; the Lamm solver object refuses to run while any is set) ----
  bool bExpIniDist = false, bTestGeometry = false, bLammLinear = false, bExternalLoad = false,
       bConstantForceLamm = false, bConstantForceGofS = false, bVanHoldeWeischet = false;

  // ---- Current configuration (the rest of its state: config/state.h) ----
  // Path of the current configuration ("" while the analysis has changed since it was last saved
  // or read; always the window's caption) and its parts as the last report that named itself
  // after it split it: drive, folder, name, extension with its dot.
  std::string CurrentConfigPath, confdrive, confdir, confname, confext;
  // Names chosen in the open-file dialog; after a load the file names handed to AddExperiment.
  std::string DataFileNames;

  bool operator==(const GlobalModelState&) const = default;
};

// The one instance the program-wide names refer to.
extern GlobalModelState theGlobalModelState;
inline GlobalModelState& TheGlobalModelState() { return theGlobalModelState; }

// ---- The program-wide names (see GlobalModelState for what each means) ----
extern bool &bMonoTetraOctamer, &bMonoDimerTetramer, &bMonoMmerNmer, &b2StepIsodesmic,
    &bHomoNAssoc, &bIASingleSpec, &bConfChangeKin, &bMonoDimer, &bMonoTrimer;
extern bool &bHetABC, &bHetABCGlobalITCSalt, &bHetABCGlobalITCTemp,
    &bHetABCGlobalITCTempPHBuffer, &bHetABCGlobalITCBuffer, &bHetABC2Site, &bHetABTrimer,
    &bHetAABC2Site, &bHetAABBCC2Site, &bHetAABBCCHomoHetero;
extern bool &bHetABCTriple, &bHetABBCTriple, &bHetABBCCTriple, &bHetABC_comp,
    &bHetABC2Site_comp, &bHetABC2Site_compMACRO, &bHetABC2Site_comp2, &bHetABC2Site_indep;
extern bool &bMixContiDisc, &bGlobMixContiDisc;
extern bool &bMultiWLContiDisc, &bMultiWL_1, &bMultiWL_2, &bMultiWL_3;
extern bool &bFloMultiContiDisc;
extern bool &bSpeciesAnalysis, &bSpeciesMassBalance, &bDiscreteDistribution, &bVelBoundSlope,
    &bNonIdealSedimentation;
extern bool &bContinuousSDistribution, &b2dDistSRAnalysis, &b2dDistSFFAnalysis,
    &b2dDistMFFAnalysis;

extern bool &bNonInteract, &bContinuous, &bLocalSandD, &bFitMandS, &bNonidealSelfAssoc,
    &bNonidealHeteroAssoc, &bAutoVaryConc, &bSimulateSeparateExperiments, &bGlobalFitTotalConcs;
extern float& concdetectionlimit;
extern bool& bSedEqMassConservation;
extern int& InteractingModelMacroscopicSpeciesNumber;

extern bool& bWithNonPartiSpec;
extern double& NonPartiMass;
extern bool& bFitNonPartiMass;
extern double& NonPartiS;
extern bool &bFitNonPartiS, &bFitNonPartiConc;
extern double& NonPartiVbar;
extern bool& bFitNonPartiVbar;
extern bool& bExternDimerIncomp;
extern double &ExternDimerSFact, &ExternDimerDFact;
extern float& logkcdepsmgml;
extern bool& bFitkcdepsSelfAssoc;
extern bool& bWithEqNonIdeality;
extern float& EqSecondVirialB;
extern int& VaryEqSecondVirialB;
extern bool& bWithHydrodynamicsdepkd;
extern bool &bIsoConcCorrectionFitA, &bIsoConcCorrectionFitB, &bIsoConcCorrectionFitC;
extern double &CtotHetACorrection, &CtotHetBCorrection, &CtotHetCCorrection;

extern float& CtotHetA;
extern int& VaryCtotHetA;
extern float& AssocMassA;
extern int& VaryMassA;
extern int& Vary148SecondStepDiff;
extern float &logKaMoTe148, &logKaMoOct148, &SedCoeffMo148, &SedCoeffTe148, &SedCoeffOct148;
extern int &VarylogKaMoTe148, &VarylogKaMoOct148, &VarySedMo148, &VarySedTe148, &VarySedOct148;
extern float &MoMNassocM, &MoMNassocN;
extern float& IncompetentFractA;
extern int& VaryIncompetentFractA;
extern float& ihomoassocincompn;
extern float &logHetkoff, &logHetkoff2;
extern int &VarylogHetkoff, &VarylogHetkoff2;
extern int &IsodeFirstStepN, &IsodeAddN;
extern float &IsodeSedcoeff1, &IsodeSedcoeff2, &IsodeSedcoeffExponent, &logIsodeKStep1,
    &logIsodeKStep2;
extern int &VaryIsodeSedcoeff1, &VaryIsodeSedcoeff2, &VaryIsodeSedcoeffExponent,
    &VarylogIsodeKStep1, &VarylogIsodeKStep2;
extern float &ihomoassocn, &HomoAssocKa;
extern int& VaryHomoAssocKa;
extern float &SedCoeffMo, &SedCoeffDi;
extern int &VarySedMo, &VarySedDi;
extern float& logKaMoDi;
extern int& VarylogKaMoDi;

extern int (&piComponentExist)[NMAXCOMPONENTS + 1];
extern float (&pfConcentration)[NMAXCOMPONENTS + 1];
extern int (&piVaryConc)[NMAXCOMPONENTS + 1];
extern float (&pfSed)[NMAXCOMPONENTS + 1];
extern int (&piVarySed)[NMAXCOMPONENTS + 1];
extern float (&pfDiffCoeff)[NMAXCOMPONENTS + 1];
extern int (&piVaryDiffCoeff)[NMAXCOMPONENTS + 1];
extern double& VelBoundFraction;
extern bool& bStartupParametersRead;
extern bool &bConclocal, &bParamsInitialized;

extern int &VarykcdepConcs, &VarykcdepSedcoeff, &Varykcdeps, &VarykcdepDiffcoeff, &Varykcdepd;
extern bool& bRepulsiveCdep;
extern float &kcdepSedcoeff, &kcdeps, &kcdepDiffcoeff, &kcdepd;

extern float& logHetKa;
extern int &VarylogHetKa, &VaryCtotHetB;
extern float &CtotHetB, &CtotHetC;
extern float& AssocMassB;
extern int& VaryMassB;
extern float &SHetA, &SHetB, &SHetAB;
extern int &VarySHetA, &VarySHetB, &VarySHetAB;
extern float& IncompetentFractB;
extern int& VaryIncompetentFractB;
extern bool& bConcBMolarRatio;
extern float &HetEnthalpyAB, &HetEnthalpyABB, &HetEnthalpyAAB, &HetEnthalpyAA, &HetEnthalpyBB,
    &HetEnthalpyAABB;
extern int &VaryHetEnthalpyAB, &VaryHetEnthalpyABB, &VaryHetEnthalpyAAB, &VaryHetEnthalpyAA,
    &VaryHetEnthalpyBB, &VaryHetEnthalpyAABB;
extern float &diffHetEnthalpyABB, &diffHetEnthalpyAAB, &diffHetEnthalpyAABB,
    &diffHetEnthalpyABBB;
extern float &AnisoA, &AnisoB, &AnisoC, &AnisoAB, &AnisoAC, &AnisoBAABratio, &AnisoABB, &AnisoCB,
    &AnisoBCCBratio, &AnisoBCB, &AnisoBAC, &AnisoCABBACratio;
extern int &VaryAnisoA, &VaryAnisoB, &VaryAnisoC, &VaryAnisoAB, &VaryAnisoAC,
    &VaryAnisoBAABratio, &VaryAnisoABB, &VaryAnisoCB, &VaryAnisoBCCBratio, &VaryAnisoBCB,
    &VaryAnisoBAC, &VaryAnisoCABBACratio;
extern float &logKa25, &deltaH25, &HeatCapacity25, &nlinkedion;
extern int &VarylogKa25, &VarydeltaH25, &VaryHeatCapacity25, &Varynlinkedion;
extern float& ReferenceSaltConc;
extern float& ITC_REFTEMPERATURE;
extern float &pKafree, &deltapKacomplex_free, &deltaHprotonationfree,
    &deltadeltaHHprotonationcomplex_free, &deltaCpprotonationfree,
    &deltadeltaCpprotonationcomplex_free;
extern int &VarypKafree, &VarydeltapKacomplex_free, &VarydeltaHprotonationfree,
    &VarydeltadeltaHHprotonationcomplex_free, &VarydeltaCpprotonationfree,
    &VarydeltadeltaCpprotonationcomplex_free;
extern float& logKa2Ka1ratio;
extern int& VarylogKa2Ka1ratio;
extern float &logKa2Ka1ratiotrimer, &logKa3Ka1ratio;
extern int& VarylogKa3Ka1ratio;
extern float &SHetABB, &SHetABBB;
extern int &VarySHetABB, &VarySHetABBB;
extern float& HetEnthalpyABBB;
extern int& VaryHetEnthalpyABBB;
extern float& logHetkoff3;
extern int& VarylogHetkoff3;
extern float& logHetkoff2trimer;
extern float &logHetKaAMoDi, &logHetKaA2, &logHetKaBMoDi, &logHetKaB2;
extern int &VarylogHetKaAMoDi, &VarylogHetKaA2, &VarylogHetKaBMoDi, &VarylogHetKaB2;
extern float& logKb2b1ratio;
extern float &SHetAA, &SHetBB, &SHetAAB, &SHetAABB;
extern int &VarySHetAA, &VarySHetBB, &VarySHetAAB, &VarySHetAABB;
extern bool& bHetAABBCC2SiteClosure;

extern int& VaryCtotHetC;
extern float& IncompetentFractC;
extern int& VaryIncompetentFractC;
extern float& AssocMassC;
extern int& VaryMassC;
extern float& SHetC;
extern int& VarySHetC;
extern float &SHetAC, &logHetKAC, &HetEnthalpyAC;
extern int &VarySHetAC, &VarylogHetKAC, &VaryHetEnthalpyAC;
extern float& logHetkoffAC;
extern int& VarylogHetkoffAC;
extern float &SHetABC, &logHetABCcoop, &HetEnthalpyddABC;
extern int &VarySHetABC, &VarylogHetABCcoop, &VaryHetEnthalpyddABC;
extern float &logHetkoffABCdissoCcoop, &logHetkoffABCdissoBcoop;
extern int &VarylogHetkoffABCdissoCcoop, &VarylogHetkoffABCdissoBcoop;
extern float &SHetAB2AB, &logHetKab2Kab, &HetEnthalpyAB2AB;
extern int &VarySHetAB2AB, &VarylogHetKab2Kab, &VaryHetEnthalpyAB2AB;
extern float& logCoopAB12;
extern int& VarylogCoopAB12;
extern float &SHetBC, &logHetKBC, &HetEnthalpyBC;
extern int &VarySHetBC, &VarylogHetKBC, &VaryHetEnthalpyBC;
extern float &logHetAB1Ccoop, &SHetAB2Cratio, &logHetAB2Ccoop, &HetEnthalphyAB2Cratio;
extern int &VarylogHetAB1Ccoop, &VarySHetAB2Cratio, &VarylogHetAB2Ccoop,
    &VaryHetEnthalphyAB2Cratio;
extern float &SHetBABC, &HetBABCCoop, &HetEnthalpyBABC;
extern int &VarySHetBABC, &VaryHetBABCCoop, &VaryHetEnthalpyBABC;
extern float &RSHetCBAB, &HetCBABCoop, &HetEnthalpyCBABratio;
extern int &VarySHetCBAB, &VaryHetCBABCoop, &VaryHetEnthalpyCBAB;
extern float &SHetCBABC, &HetCBABCCoop, &HetEnthalpydCBABC;
extern int &VarySHetCBABC, &VaryHetCBABCCoop, &VaryHetEnthalpydCBABC;

extern std::string &MOTEOCTFILE, &MODITETFILE, &MONMFILE, &IOSDESMICFILE, &MONFILE, &MODIFILE,
    &CONFFILE, &IASINGLEFILE, &MOTRIFILE, &ABCFILE, &ABCFILE_ITCSALT, &ABCFILE_ITCTEMP,
    &ABCFILE_ITCTEMPPHBUF, &ABCFILE_ITCBUF, &ABCTRIPLFILE, &ABCTRIPLECOMPFILE,
    &ABBCTRIPLECOMPFILE, &ABBCTRIPLECOMPMACROFILE, &ABBCCTRIPLECOMP2FILE, &ABC2INDEPFILE,
    &ABBCTRIPLFILE, &ABBCCTRIPLFILE, &ABC2FILE, &ABTRIMERFILE, &AABC2FILE, &AABBC2FILE,
    &AABBCCHHFILE, &HYBRIDDISCCSFILE, &GLOBHYBRIDDISCCSFILE, &SPECIESFILE, &VELBOUNDFILE,
    &SPECIESMBFILE, &DISCDISTFILE, &NONID1FILE, &MULTWLFILE1, &MULTWLFILE2, &MULTWLFILE3,
    &FLOMONOCHROMFILE;
extern std::string& INIMODELFILE;
extern std::string& tmpmodelstr;
extern bool &bDontLoadDefaults, &bDontAskSwitchModels;
extern bool &bShouldSaveGlobal, &bDontAskVBar20;
extern bool& bWithSSROutput;
extern bool &bMakeAbsolutePathSave, &bMakeConfigDirsRelative, &bDoNotRenameXps;

extern CExperiment**& ppAllExperiments;
extern int& iMaxExp;
extern std::vector<CExperiment*> &ppAllExperimentsTEMP, &ppMappedExperiments;
extern int& nskipfiles;
extern CProgressLine*& CPLLoadingProgress;
extern bool& bSuppressLoadingProgress;
extern bool &bLOADSILENT, &bAddExperimentSILENCED;
extern int& rOZUROVIVU;
extern int &newExperimentNumber, &iFirstAllocatedExperiment;
extern std::vector<int>& iLINKCONCSA;
extern std::vector<int> &iLINKCONCSB, &iLINKCONCSC, &iLINKMENBOTS, &iLINKEXTCOEFFA,
    &iLINKEXTCOEFFB, &iLINKEXTCOEFFC, &iLINKMWLSET, &iLINKMWLWL;
extern std::vector<std::vector<int>>& ppiLINKSPECCHANGES;

extern bool &bAllXpVelocity, &bAllXpDLS, &bAllXpEquilibrium, &bAllXpIsotherm, &bAllXpITC;
extern bool &bAllXpITC_TemperatureVariation, &bAllXpITC_BufferVariation, &bAllXpITC_pHVariation,
    &bAllXpITC_saltVariation;
extern bool &bXpContainITC, &bXpContainDLS, &bXpContainSVEL, &bXpContansKinetics,
    &bXpContainAUCDirect, &bXpContainEquilibrium, &bXpContainAUC, &bXpContainIsotherm,
    &bXpContainSwIsotherm, &bXpContainEPTIsotherm, &bXpContainAnisotropy, &bXpContainSpectroscopy,
    &bXpContainAUCorDLS, &bXpContainSVELorDLS;

extern int &CONTINFRAMEBOTTOM, &CONTINFRAMELEFT, &CONTINFRAMERIGHT, &CONTINRESFRAMEBOTTOM;
extern bool &bNonPartiSpecIsothermWarned, &bIsothermCorrectionWarned,
    &b2StepIsodesmicMoDiEvolutionWarned, &bITCGlobalCompositionWarned1,
    &bITCGlobalCompositionWarned2, &bITCGlobalCompositionWarned3;

extern bool &bExpIniDist, &bTestGeometry, &bLammLinear, &bExternalLoad, &bConstantForceLamm,
    &bConstantForceGofS, &bVanHoldeWeischet;
extern bool &bAssignWLMenu, &bNonPartiSpecMenu, &bFitVBARMenu;
extern DISTRIBUTIONPLOTTYPE& DistributionPlotType;
// The rotor speed (rpm) above which the solvent compressibility applies (numeric's CompressLimit).
extern float& CompressibilityCriticalRPM;

extern std::string &CurrentConfigPath, &confdrive, &confdir, &confname, &confext;
extern std::string& DataFileNames;

// Restores every built-in default of this subsystem's program-wide state.
void ResetModelState();

// ---- Partial specific volume options (experiment/current_vbar.cpp) ----
// True when the model may vary the partial specific volume: the main edition, a hybrid model, and
// velocity or equilibrium data loaded.
bool ModelCanbVaryVBAR();
// True only when the model may vary vbar, the invariant-particle vbar option is on and an
// active experiment of the set has H/D exchange with a D2O fraction above 0.
bool NeedAnyHDExchange();

// The global discrete distribution over all active experiments: one evaluation (defined with
// the size distributions, distribution/discrete_run.cpp).
void RunGlobalDiscreteDistribution(platform::AppWindow* pTWindow);

// Names the start-up configuration, the folder file and the backup in the program and
// temporary folders (shell/startup_config.cpp).
void IniConfigFileNames();

// ---- The experiment set (model/experiment_set.cpp) ----

// Makes the set's tables once: iMaxExp empty slots, every link entry its own slot (spectral
// changes too), the multi-wavelength entries 0, and the concentration-plane table.
void AllocateExperimentArray();
// Deletes every experiment and concentration plane and releases the tables (exit and tests).
void FreeExperimentArray();
// Reading the set (experiment/experiment_slots.cpp, below every folder that reads it).
// Number of experiments in the set (0 when none or the set is not made); those that are active.
int GetNExpAllocated();
int GetNExpActive();
// The experiment in slot s; null for an empty slot, a slot outside 1..iMaxExp or no set.
CExperiment* ExperimentInSlot(int s);
// Which slot a link entry names: entry when it lies in 1..iMaxExp and that slot holds an
// experiment, else own (the experiment is its own link). The table form reads entry own of
// links (own itself when the table has no such entry). Every reader of the links asks these.
int LinkedSlot(int own, int entry);
int LinkedSlot(const std::vector<int>& links, int own);
// Adds an experiment loaded from the data files names (blank-separated, in directory) as type in
// the lowest empty slot: default noise by type, settings of experiment 1 copied, the experiment
// dialog and concentration links asked unless bLOADSILENT; then compaction (unless bLOADSILENT),
// census, menus and buttons. Its slot, or 0 ("maximum # of experiments reached", "could not
// load data").
int AddExperiment(platform::AppWindow* window, const char* directory, const char* names,
                  EXPERIMENTTYPE type);
// Adds the experiment of an experiment file (the user may locate a missing one); its slot, or 0.
int AddExperiment(platform::AppWindow* window, const char* path);
// Deletes the experiment numbered n (none when n is outside 1..iMaxExp), compacts, resets all
// links (the user is told when one was set) and replays the buttons; the number left.
int RemoveExperiment(platform::AppWindow* window, int n);
// Compacts the set into slots 1..n in their order, numbers them by slot and picks the layout.
void SortExperiments();
// Every experiment's frames placed anew for the number of experiments that exist.
void RescaleAll();
// Exchanges the experiments a < b (both at most the count) and renumbers the links with them.
void SwitchExperiments(int a, int b);
// Deletes every experiment of the set; nothing else.
void RemoveAllData();
// Default experimental noise of a new experiment of a type.
double DefaultExperimentalNoise(EXPERIMENTTYPE type);

// ---- Census (experiment/census.cpp) ----
// The 23 census flags over every experiment of the set, or over the active ones only.
void CheckXpTypes();
void CheckActiveXpTypes();
// Titrations whose temperatures all lie within this spread (°C) count as one temperature: the
// replicates of one instrument differ by a few tenths of a degree.
constexpr float kItcSameTemperatureC = 0.5f;
// The lowest and highest temperature (°C) of the loaded titrations; false when none is loaded.
bool ItcTemperatureRange(float* lowest, float* highest);

// ---- Experiment buttons and plot layout (model/experiment_buttons.cpp) ----
// Brings the buttons of every experiment in step with it and draws them.
void PlayAllExperimentButtons(platform::AppWindow* window);
// Display of every n-th interference scan for all experiments after bShowOnly3rdIFPoint; true.
bool ChangeAllDisplayNth();
void ToggleExperimentButton(platform::AppWindow* window, int n);
// The action of button b (1..5) of the experiment in slot n; other b do nothing.
void ExperimentButtonAction(platform::AppWindow* window, int n, int b);
// Layouts chosen by the compaction: tight (no y labels, spacing 30) from 4 experiments on,
// relaxed (y labels by data type, spacing 60) below.
void PlotTightMode();
void PlotRelaxedMode();
// Room below the experiment plots for a distribution plot, and back
// (experiment/experiment_plots.cpp).
void ShrinkExperimentPlotsForDistribution();
void ExpandExperimentPlots();

// ---- Concentration links of the interacting models (experiment/conc_links.cpp) ----
// Repairs the links between multi-speed equilibrium experiments that cannot work, then copies
// the linked loading concentrations of A, B and C into every linked experiment.
void UpdateABCConcs();

// ---- Model predicates (experiment/model_families.cpp) ----
// Each is true when the selected model is of its family, storing the model's number of
// macroscopic species in InteractingModelMacroscopicSpeciesNumber (unchanged otherwise).
bool IsOneComponentInteractingSystem();
bool IsTwoComponentInteractingSystem();
bool IsThreeComponentInteractingSystem();
bool IsInteractingSystem();
// Clears the once-per-run warning flags (model/model_predicates.cpp).
void ResetWarningMessages();
