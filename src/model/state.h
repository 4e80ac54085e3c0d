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

// Restores the built-in values of the block above.
void ResetModelState();
