// The working state of the speciation engine: caller switches, the residual parameters that
// each mass-conservation search stores before it runs, and what the root finder reports.
//
// Every solver has two forms: one taking a MassActionContext& first, which touches no other
// mutable state than that context, and the program-wide form without it, which works on
// DefaultMassActionContext() (massaction/state.h). A worker thread that owns its own context
// can therefore run the solvers next to the window thread. The residual functions read the
// parameters stored here, so one context must not run two searches at once.
#pragma once

// What the last root search of a context reported.
enum class RootStatus {
  Converged,       // the bracket shrank below the tolerance or an exact root was hit
  NotBracketed,    // the ends had residuals of the same sign; the search ran on regardless
  IterationLimit,  // 1000 iterations without convergence; the last iterate was returned
};

struct MassActionContext {
  // ---- Switches and start values that callers set around their calls ----

  // Plain mass action: every cell-average factor is 1, whatever the centerpiece. Callers set it
  // around their solver calls and clear it afterwards; the solvers never change it.
  bool bMCForIsotherm = false;
  // External control of the two- and three-site A + B solvers: start the search from
  // MCABBInitial and widen the bracket from there. Set by a caller around one call.
  bool bMCABBExtControl = false;
  // The caller's start value of the searched free concentration (mol/l); 0: the solver's own.
  double MCABBInitial = 0.0;
  // Root-finder tolerance (mol/l) after a bracket expansion; keeps the last value a caller set.
  double MCABBPrecision = 1e-12;
  // Multiplications made by the last bracket expansion.
  int MCABBcounttrials = 0;
  // The last bracket expansion ran out of trials and fell back to the default bracket.
  bool MCABBExtError = false;
  // External control of the three-component solvers with triple complexes (start values below,
  // tolerance MCABBPrecision × 1e-6).
  bool bMCTernABCExtControl = false;
  double MCTernABCInitial = 0.0;    // start value of free A of the ABC model (mol/l)
  double MCTernABBCInitial = 0.0;   // start value of free B of the BABC model
  double MCTernABBCCInitial = 0.0;  // start value of free C of the CBABC model
  // The last three-component bracket expansion ran out of trials.
  bool MCTernABCExtError = false;
  // Relative precision of the nested and competition searches (times the searched total).
  double ZBRENTABBCPrec = 1e-10;

  // ---- Reports ----

  // Status of the last call of the root finder on this context.
  RootStatus lastRootStatus = RootStatus::Converged;
  // Root searches that did not bracket or did not converge since the caller last zeroed it.
  long rootFailures = 0;
  // Set when a cell average was asked for a centerpiece type without a geometry; the caller
  // zeroes it. The solvers return false in that case (the factors fall back to 1).
  bool bCenterpieceRefused = false;

  // ---- Cell average integration (six-channel centerpiece) ----

  double Iexponent = 0.0;        // buoyant mass × eqsigma of the current integrand
  double rr0sq = 0.0;            // square of the reference radius (cm²)
  double ExtLoadOilCutR = 0.0;   // radius where the channel narrowing starts (cm)

  // ---- Residual parameters of the searches (overwritten by each solve) ----

  // Totals (mol/l) and cell-average factors of the free components.
  double mbatot = 0.0, mbbtot = 0.0, mbctot = 0.0;
  double mbna = 0.0, mbnb = 0.0, mbnc = 0.0;
  // Two and three sequential B sites: K1·N_AB, K1·K2·N_ABB, K1·K2·K3·N_ABBB.
  double mbK1mab = 0.0, mbK2K1mabb = 0.0, mbK3K2K1mabbb = 0.0;
  // Two distinct B sites: N_B, KAB·N_AB + KBA·N_BA, KBAB·N_BAB, free B of the last residual.
  double mbNb = 0.0, mbnKABBA = 0.0, mbnKBAB = 0.0, mbfreeb = 0.0;
  // Monomer–n-mer: N_A, Ka·N_complex, n.
  double mbnormintegralA = 0.0, mbKaNIcomplex = 0.0, mbstoi = 0.0;
  // Monomer–dimer–tetramer and monomer–m-mer–n-mer: N_1, K·N of the two oligomers, m and n.
  double mbnormintgralA1 = 0.0, mbKa12normintegralA2 = 0.0, mbKa14normintegrala4 = 0.0;
  double mbstoichM = 0.0, mbstoichN = 0.0;
  // Two-component models with homodimers: K·N of AA, AB, AAB, AABB, BB, BBA.
  double mbKAAnaa = 0.0, mbKABnab = 0.0, mbK21naab = 0.0, mbK22naabb = 0.0;
  double mbKBBnbb = 0.0, mbK12nbba = 0.0;

  // Non-ideal monomer–two-oligomer search: the arguments of the solve (the arrays are the
  // caller's and stay allocated during the call).
  const double* tmpMBrgrid = nullptr;
  double* tmpMBcdata = nullptr;
  int tmpMBnrgrid = 0;
  double tmpMBrefradius = 0.0, tmpMBmeniscus = 0.0, tmpMBbottom = 0.0;
  int tmpMBcenterpiece = 0;
  double tmpMBctot = 0.0, tmpMBNonIdealM1B = 0.0, tmpMBKa1 = 0.0, tmpMBKa2 = 0.0;
  double tmpMBeqsigma = 0.0, tmpMBbuoyMa = 0.0, tmpMBstoichiometrie1 = 0.0;
  double tmpMBstoichiometrie2 = 0.0;

  // Three components with the triple complex ABC.
  double ternBtot = 0.0, ternCtot = 0.0;
  double ternNb = 0.0, ternNc = 0.0, ternNabc = 0.0;
  double ternKabNab = 0.0, ternKacNac = 0.0, ternKabc = 0.0;
  double ternabctest = 0.0;  // (Btot + Ctot)·Kabc·Nabc: how strongly ABC couples B and C
  double ternLnKN = 0.0;     // ln(Kabc·Nabc), which stands for it where it is beyond the range
  double ternPairedBC = 0.0; // Nabc·ABC at the last trial free A
  // Set by a solve whose constants, even in units of the largest total, lie beyond the doubles'
  // range (nothing bound then); callers that report it clear it before the call.
  bool ternConstantsBeyondRange = false;
  // Partner concentrations of the last residual evaluation, and the cell-weighted totals of a
  // result.
  double ternfreea = 0.0, ternfreeb = 0.0, ternfreec = 0.0;
  double massa = 0.0, massb = 0.0, massc = 0.0;

  // B and C competing for two sites on A.
  double ternABC2comp2_Na = 0.0, ternABC2comp2_Nb = 0.0, ternABC2comp2_Nc = 0.0;
  double ternABC2comp2_Kabterms = 0.0, ternABC2comp2_Kabbterms = 0.0;
  double ternABC2comp2_Kacterms = 0.0, ternABC2comp2_Kaccterms = 0.0;
  double ternABC2comp2_Kabcterms = 0.0;
  // A and C each with two B sites, competing for B (microscopic and macroscopic forms).
  double ternABC2comp_Na = 0.0, ternABC2comp_Nb = 0.0, ternABC2comp_Nc = 0.0;
  double ternABC2comp_Kabterms = 0.0, ternABC2comp_Kabbterms = 0.0;
  double ternABC2comp_Kcbterms = 0.0, ternABC2comp_Kcbbterms = 0.0;

  // Two B sites and a C site on A (BABC model).
  double ternABBC_Na = 0.0, ternABBC_Nc = 0.0;
  double ternABBC_K = 0.0, ternABBC_M = 0.0, ternABBC_N = 0.0, ternABBC_O = 0.0;
  double ternABBC_Q = 0.0;
  // C binding B, free or on A (CBABC model); E, F, G belong to the current outer evaluation.
  double ternABBCC_D0 = 0.0, ternABBCC_E0 = 0.0, ternABBCC_E1 = 0.0;
  double ternABBCC_F0 = 0.0, ternABBCC_F1 = 0.0, ternABBCC_F2 = 0.0;
  double ternABBCC_G0 = 0.0, ternABBCC_G1 = 0.0;
  double ternABBCC_E = 0.0, ternABBCC_F = 0.0, ternABBCC_G = 0.0;

  bool operator==(const MassActionContext&) const = default;
};
