// Sedimentation-equilibrium profiles: the model signal of every scan of an equilibrium
// experiment under each interaction model, written into the fit at the scans' radii, into the
// common-grid arrays or into a distribution kernel (massaction/sedeq_frame.h). Called by the
// evaluation of one experiment on the window's thread, after it has written SimMeniscus and
// SimBottom and cleared the fit; not re-entrant (they share the speciation engine's state).
#pragma once

class CExperiment;

// One non-interacting species of buoyant mass buoyM (g/mol) and loading concentration conc
// (signal units), normalised to that loading at every speed.
void SedEqCalculate(CExperiment* xp, double buoyM, double conc);
// The non-participating species added on top of the model (bWithNonPartiSpec).
void SedEqAddNonPartiSpec(CExperiment* xp);

// Two components A and B.
void SedEqCalculateABC(CExperiment* xp);
void SedEqCalculateABC2Site(CExperiment* xp);
void SedEqCalculateABTrimer(CExperiment* xp);
void SedEqCalculateABC2Site_indep(CExperiment* xp);
void SedEqCalculateAABC2Site(CExperiment* xp);
void SedEqCalculateAABBCC2Site(CExperiment* xp);
void SedEqCalculateAABBCCHomoHetero(CExperiment* xp);

// Three components A, B and C.
void SedEqCalculateHetABCTriple(CExperiment* xp);
void SedEqCalculateABC_comp(CExperiment* xp);
void SedEqCalculateHetABBCTriple(CExperiment* xp);
void SedEqCalculateHetABBCCTriple(CExperiment* xp);
void SedEqCalculateABC2Site_comp(CExperiment* xp);
void SedEqCalculateABC2Site_compMACRO(CExperiment* xp);
void SedEqCalculateABC2Site_comp2(CExperiment* xp);

// Self-association of A: monomer and n-mer (n = ihomoassocn, log K = HomoAssocKa; n below 2 is
// the monomer alone), monomer–dimer–tetramer, monomer–m-mer–n-mer. With bWithEqNonIdeality the
// non-ideal procedure (second virial coefficient) runs instead of the ideal one.
void SedEqCalculateHomoAssoc(CExperiment* xp);
void SedEqCalculateHomoAssocMoDiTe(CExperiment* xp);
void SedEqCalculateHomoMN(CExperiment* xp);

// The two-step isodesmic self-association (massaction/isodesmic.h).
void SedEqCalculate2StepIsodesmic(CExperiment* xp);
