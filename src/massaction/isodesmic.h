// The two-step isodesmic self-association: n monomers form the first oligomer (KA1), which then
// grows without limit by m monomers a step (KA2). Species 1 is the monomer, species 2 the
// n-mer, species k ≥ 3 has n + (k − 2)·m monomers; c_2 = KA1·c1^n, c_k = c_(k−1)·KA2·c1^m.
// Every quantity is a series over the oligomers, cut where a term falls below a relative
// IsodesPrecision. A first oligomer below 2 or a step below 1 leaves the monomer alone.
// Module state (step constants, cut-offs, counters, species list) in massaction/state.h.
#pragma once
#include <string>

#include "experiment/experiment_types.h"

class CExperiment;

// ---- Series, constants and the monomer search ----

// Sets tmpIsoKA1 and, for n ≥ 2, tmpIsoKD1, tmpIsoKD2 and tmpIsoKA2 from the global parameters.
void IsodeSetBindingConstants();
// Total (monomer units, M) for a free monomer concentration; 0 for c1 ≤ 0. Leaves the number of
// further oligomers summed in IsodesNeedTerms (not in the plain isodesmic case n = 2, m = 1,
// KA2 = KA1, which is summed in closed form).
double IsodesC1ToCtot(double c1);
// Free monomer concentration for a total (M); 0 for ctot ≤ 0.
double IsodesCtotToC1(double ctot);
// The search function of IsodesCtotToC1: the total sought minus the series total at testc1;
// leaves the number of further oligomers in IsodesNeedTerms.
double IsodesMassDefect(double testc1);
// Brent's root of func in [x1, x2] to the absolute tolerance tol (1000 iterations). "Root must
// be bracketed in zbrenthiprec" is shown once per command, the iteration-limit message once.
double Isodeszbrenthiprec(double (*func)(double), double x1, double x2, double tol);

// Molar concentrations of species 1..nspec for a total (single precision).
void IsodesPartialMolarConcs(float ctot, int nspec, float* pconcvec);
// The same in monomer units: entry k is size_k·c_k.
void IsodesPartialProtomerConcs(float ctot, int nspec, float* pconcvec);
// Molar concentrations of species 1..nspec for a free monomer c1, and their sizes when psizevec
// is not null.
void IsodesPartialMolarConcsC1(double c1, int nspec, double* pconcvec, int* psizevec);

// Length of the species list for a largest free monomer c1max: the monomer, the n-mer and every
// further oligomer the series needs there, with room to spare (max(2·count, count + 2)); 1
// when the model holds the monomer alone.
int IsodesSpeciesListLength(double c1max);

// ---- Hydrodynamics ----

// s of the oligomer of size k at the experiment's conditions (S).
double IsodesGetOligomerSedcoeff(int k);
// D of the oligomer of size k (1e-7 cm²/s) for the monomer buoyant mass M1buoy (g/mol).
double IsodesGetOligomerDiffcoeff(int k, double M1buoy);

// Series with every model value passed in (KStep1, KStep2 as decimal logarithms); no module
// state. Total, weight-average s and gradient-average D for the molar monomer cmo; 0 for
// cmo ≤ 0, n < 2 or m < 1; 1e10 beyond the convergence limit.
double IsodesCtotFromC1(double cmo, int FirstStepN, int AddN, float Sedcoeff1, float Sedcoeff2,
                        float SedcoeffExponent, float M1buoy, float KStep1, float KStep2);
double IsodesSWFromC1(double cmo, int FirstStepN, int AddN, float Sedcoeff1, float Sedcoeff2,
                      float SedcoeffExponent, float M1buoy, float KStep1, float KStep2);
double IsodesDgradFromC1(double cmo, int FirstStepN, int AddN, float Sedcoeff1, float Sedcoeff2,
                         float SedcoeffExponent, float M1buoy, float KStep1, float KStep2);

// ---- Texts ----

// Appends the model's three lines of the thermodynamic report.
void GetIsodesmicInfoThermoText(std::string& thermotext);
// The binding line (Dtext) and the mass and hydrodynamics line (Stext) of the parameter display.
void IsodesMakeKdandMDisplayInfo(std::string& Dtext, std::string& Stext);

// ---- What the experiments see ----

// Cell-averaged total of the species list for a reference-radius monomer ca, minus mbctot.
double MassImbalanceIsodesmicSEQ(double ca);
// The reference-radius monomer *c1 whose species list averages over the cell to ctota; uses the
// species list its caller prepared. True when the balance holds within 1e-6·ctota.
bool MassConservationIsodes(CENTERPIECETYPE cptype, double* c1, double ctota, double eqsigma,
                            double buoyMa1, double refradius, double meniscus, double bottom);
// Model values of weight-average s and of weight-average buoyant molar mass isotherms.
void SwIsothermCalculate2StepIsodesmic(CExperiment* xp);
void MwIsothermCalculate2StepIsodesmic(CExperiment* xp);
