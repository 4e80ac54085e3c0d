// Program-wide state of the models, global parameters and configuration files.
#pragma once

class CExperiment;
class CProgressLine;
class TXLAWindow;

// ---- STAND-INS used by the experiment record (replaced when this subsystem is built) ----

// The experiment set: 1-based table of records over the slots 1 .. iMaxExp, null where a slot
// is empty; it owns the records. Null until the set is made.
extern CExperiment** ppAllExperiments;
// Number of slots of ppAllExperiments (30 at start).
extern int iMaxExp;
// Group size of the chosen data files: the loaders use the first file of each group; set by
// the experiment-loading commands.
extern int nskipfiles;
// Progress line of the current load, or null; bSuppressLoadingProgress hides it.
extern CProgressLine* CPLLoadingProgress;
extern bool bSuppressLoadingProgress;
// Quiet loads: no right-limit warning.
extern bool bLOADSILENT;
// Model flags: non-ideal sedimentation; boundary-slope model (fits use the boundary ranges).
extern bool bNonIdealSedimentation;
extern bool bVelBoundSlope;
// Model state read by NeedAnyHDExchange and CExperiment::GetCurrentVBAR: the Zizuv mode (not 0)
// and the hybrid continuous/discrete models, and whether velocity or equilibrium experiments
// are loaded.
extern int rOZUROVIVU;
extern bool bMixContiDisc, bGlobMixContiDisc;
extern bool bXpContainSVEL, bXpContainEquilibrium;

// True when the model may vary the partial specific volume (no Zizuv mode, a hybrid model, and
// velocity or equilibrium data loaded).
bool ModelMayVaryVBAR();
// True only when the model may vary vbar, the invariant-particle vbar option is on and an
// active experiment of the set has H/D exchange with a D2O fraction above 0.
bool NeedAnyHDExchange();
// Distribution model evaluation of all active experiments (size-distribution subsystem); the
// stand-in does nothing.
void RunGlobalDiscreteDistribution(TXLAWindow* pTWindow);


// ---- STAND-INS used by the speciation engine (the derived ratio of the model with two
// dimerising components and the start values it is derived from) ----

// log10 of the constants of the model with two dimerising components (start values):
extern float logHetKaA2;      // factor of the second A in AAB/AABB over AB (0.30103)
extern float logKa2Ka1ratio;  // ratio of the second to the first site constant (−0.60206)
extern float logHetKaAMoDi;   // A monomer–dimer constant (5)
extern float logHetKaB2;      // factor of the second B (0.30103)
extern float logHetKaBMoDi;   // B monomer–dimer constant (5)
// Derived: 2·logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi − 2·logHetKaB2 − logHetKaBMoDi, set
// at start from the start values above (−0.60206); the parameter dialog recomputes it when it
// takes over edited values; the global parameter file stores it.
extern float logKb2b1ratio;

// ---- STAND-INS used by the Lamm solver (replaced when this subsystem is built) ----

// Special cell geometries that only the global-state solvers handle; cleared when the model
// selection is reset, set by the model commands. The Lamm solver object refuses to run while
// any is set. bExpIniDist: a switch of the same kind that nothing sets.
extern bool bExpIniDist;
extern bool bTestGeometry;
extern bool bLammLinear;
extern bool bExternalLoad;
extern bool bConstantForceLamm;

// Restores every built-in default of this subsystem's program-wide state.
void ResetModelState();

// ---- STAND-INS used by the application shell's start-up, menus and painting (replaced when
// this subsystem is built; model/shell_stand_ins.cpp) ----
#include <string>
#include <vector>

#include "experiment/experiment_types.h"

// Default parameter file of each model and the start-up files (VELCAROPATH + fixed names), set
// by IniModelFileNames and IniConfigFileNames.
extern std::string STARTUPMODELFILE;   // "velcarostartupmodel.ini": key of the start-up model
extern std::string STARTUPCONFIGFILE;  // "velcarostartupconfig.ini"
extern std::string CONFIGDIRFILE;      // "configdir.ini"
extern std::string TMPCONFIGFILE;      // TEMPPATH + "tmpconfig.velcaro"
// Command id of the current model (198 species analysis at start).
extern int iCurrentModelCommand;
// Global parameters of the stand-in models: the discrete species table (species 1..4 present,
// concentration, s in S, D in 1e-7 cm²/s) and the A+B <-> AB constants.
constexpr int kStandInSpecies = 4;
extern int SpeciesPresent[kStandInSpecies + 1];
extern float SpeciesConc[kStandInSpecies + 1], SpeciesS[kStandInSpecies + 1],
    SpeciesD[kStandInSpecies + 1];
extern float logHetKa, AssocMassA, AssocMassB;
// Start-up parameters were read already (InitializeParameter then keeps them).
extern bool bStartupParamsRead;
// Global parameters changed since last saved; loading asks for vbar unless set.
extern bool bShouldSaveGlobal, bDontAskVBar20;
// Model flags read by the menus and the painting.
extern bool bNonidealSelfAssoc, bNonidealHeteroAssoc;
extern bool bContinuous, bDiscreteDistribution, bContinuousSDistribution, b2dDistSFFAnalysis,
    b2dDistSRAnalysis, b2dDistMFFAnalysis, bMultiWLContiDisc, bFloMultiContiDisc;
// The next paint of the experiments view draws the parameter texts once.
extern bool bWithSSROutput;
// Experiment census flags (CheckXpTypes).
extern bool bAllXpEquilibrium, bAllXpVelocity, bAllXpDLS, bAllXpIsotherm, bAllXpITC,
    bXpContainITC, bXpContainDLS, bXpContainIsotherm, bXpContainSwIsotherm;
extern bool bAllXpITC_saltVariation, bAllXpITC_TemperatureVariation, bAllXpITC_BufferVariation,
    bAllXpITC_pHVariation;
// Slot of the experiment last added (0 after a failure).
extern int newExperimentNumber;
// Every configuration and experiment file the stand-ins were asked to read, in order (tests
// and the script driver look at it).
extern std::vector<std::string> StandInLoadLog;

void IniModelFileNames();
void IniConfigFileNames();
// The experiment set: iMaxExp empty slots (and the link vectors of the real subsystem).
void AllocateExperimentArray();
int GetNExpAllocated();
// Names chosen in the open-file dialog; after a load the file names handed to AddExperiment,
// blank-separated (a dropped file: its full path until the load splits it).
extern std::string DataFileNames;
// Creates an experiment in the first free slot and loads the blank-separated data files of names
// from directory as the given type (CExperiment::LoadData). On success newExperimentNumber is
// the slot, which is returned; on failure "AddExperiment: could not load data" (caption "LOADING
// FAILED"), the slot stays empty and newExperimentNumber and the result are 0. Then the set is
// kept in slots 1..n, the census recomputed and the menu adapted.
int AddExperiment(TXLAWindow* window, const char* directory, const char* names,
                  EXPERIMENTTYPE type);
// STAND-IN: adds the experiment file path as a record in the first free slot, without reading
// it (the experiment-file reader does not exist yet); 0 when the file is missing.
int AddExperiment(TXLAWindow* window, const char* path);
void RemoveAllData();
void CheckXpTypes();
bool CanSaveGlobalParams();
// Adds the loaded experiments' small buttons to the picture (nothing in the stand-in).
void PlayAllExperimentButtons(TXLAWindow* window);
// Display of every n-th interference scan for all experiments after bShowOnly3rdIFPoint.
void ChangeAllDisplayNth();
// Restores the block above.
void ResetModelShellStandIns();
