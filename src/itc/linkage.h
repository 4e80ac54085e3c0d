// Global linkage of A + B <-> AB titrations to temperature, co-solvent, protons and buffer: the
// binding constant and enthalpy of each experiment derived from the global parameters and the
// experiment's conditions, handed to ITCCalcABC_forglobal, and stored in the experiment
// (logKapplocal, deltaHapplocal, nProtonslocal).
#pragma once

class CExperiment;

// Carries log10 K and ΔH from refT to targetT (kelvin) at a constant heat capacity change
// (kcal/(mol K)); writes log10 K(T) and ΔH(T) through the pointers that are not null and returns
// log10 K(T). When K(T) underflows a 32-bit float, returns 0 and writes nothing.
float GibbsHelmholtz(float targetT, float refT, float log10Ka_refT, float deltaH_refT,
                     float deltacp_refT, float* plog10KaT, float* pdeltaHT);

// Each does nothing unless its model flag is set.
void ITCCalcABCGlobalTemperature(CExperiment* pCurrentExperiment);
void ITCCalcABCGlobalSalt(CExperiment* pCurrentExperiment);
void ITCCalcABCGlobalProtonation(CExperiment* pCurrentExperiment);
void ITCCalcABCGlobalBuffer(CExperiment* pCurrentExperiment);
