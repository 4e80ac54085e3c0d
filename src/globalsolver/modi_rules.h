// Concentration-dependent s and D of the global-state Claverie evolution, by model family:
// the model constants in signal units, the predictor rules (values at OldFree) and corrector
// rules (time-centred from OldFree and TestFree) that fill srad and drad, the monomer of the
// monomer-trimer system, and the look-up table of the models without a closed-form monomer.
// Concentrations are in signal units: a molar constant K of an n-mer becomes n·K/ε^(n − 1).
// The association rules themselves are shared with the Lamm solver object
// (lamm/self_association_rules.h).
#pragma once

// The family a step uses: monomer-dimer, monomer-trimer, non-ideal single species, table.
enum class MoDiFamily { None, MonoDimer, MonoTrimer, NonIdeal, Table };
MoDiFamily CurrentMoDiFamily();

// Sets the constants of the first model flag that is set (non-ideal, monomer-dimer, monomer-
// trimer, the table models) and builds the table for the table models. False when the run
// cannot start: ε (SimExtinctionCoeffMono) not positive for an association model, or the two-
// step isodesmic model with a molar loading of 0 or without its mass-action functions.
bool SetupMoDiConstants();

// Predictor: srad, drad at OldFree. Corrector: from OldFree and TestFree, with srad, drad
// holding the predictor's values on entry.
void MoDiPredictorCoefficients();
void MoDiCorrectorCoefficients();

// Correction level 3: srad, drad from OldFree (O) and TestFree (T) alone. Monomer-dimer and
// monomer-trimer: the ideal values at O and T averaged, the self-association factors at T; the
// non-ideal species: s0 (1/(1 + ks O) + 1/(1 + ks T))/2 and D0 (1 + kd (O + T)/2); the table:
// the table values at O and T averaged, the factors at (O + T)/2. The moving-grid rules are the
// fixed-grid ones. Nothing calls them: only correction level 3 would, and the level (corrlevel)
// is 2 on every path, in the Claverie and the moving-hat evolution alike.
void MD2ndCorrectSMoSandDRad();
void MoTri2ndCorrectSMoSandDRad();
void CDEP2ndCorrectSMoSandDRad();
void LookUp2ndCorrectSMoSandDRad();
void MHMD2ndCorrectSMoSandDRad();
void MHMoTri2ndCorrectSMoSandDRad();

// Monomer concentration of the monomer-trimer model (KaMoDi) at total concentration c.
double CMONOMOTRI(double c);

// Total concentration, weight-average s and gradient-average D at monomer concentration c1 of
// the table models.
double ctotofcmo(double c1);
double sofcmo(double c1);
double Dofcmo(double c1);
void SetupLookUpTable();
void FreeLookUpTable();
// slookup, dlookup at total concentration c.
void GetTablesandD(double c);
