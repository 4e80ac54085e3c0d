// Equilibrium profiles of a self-associating component A: monomer with one or two oligomers
// (c_q = β·c1^q), one per-scan loop for the three members. The reference-radius monomer comes
// from the scan's local value or, under mass conservation, from the loading total through the
// member's speciation solver; an incompetent fraction sediments as an inert species. With
// thermodynamic non-ideality (second virial coefficient) the profile is solved on its own
// 0.001 cm grid and interpolated onto the output radii.
#include <cmath>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "massaction/nonideal_self_association.h"
#include "massaction/sedeq_frame.h"
#include "massaction/sedeq_profiles.h"
#include "massaction/self_association.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/regrid.h"

namespace {

// Each entry point at the end describes its model as a Member (stoichiometries, overall constants,
// display flags and a solver adapter) and passes it to Profile. Profile walks the scans, finds the
// concentrations at the reference radius, turns them into signal amplitudes and writes the sum of
// exponentials; with non-ideality NonIdealScan handles the scan instead. The local concentration
// slots belong to the experiment the A link names and are shared state: slot 1 is the input
// without mass conservation and receives the solved monomer with it.
struct Oligomer {
  double q = 0;     // monomers it holds
  double beta = 0;  // overall association constant
  bool CExperiment::*visualize = nullptr;
};

// What the member's solver receives besides the cell.
struct SolveArgs {
  CENTERPIECETYPE centerpiece;
  double total, eqsigma, MbA;
  double incompStoichiometry;  // 0 without an incompetent fraction
  // Read by the monomer–m-mer–n-mer adapter only; the other two solvers form this mass themselves
  // from the stoichiometry and the monomer mass.
  double incompBuoyM;          // buoyant mass of the incompetent species
  double refrad, men, bot;
};

// The part that differs between the models. Index 0 of c and F is the monomer and index j + 1
// belongs to oligomer[j], an order the adapters and Profile must share.
struct Member {
  int noligomers;  // 1 or 2
  Oligomer oligomer[2];
  // Reference-radius concentrations c[0..noligomers] and factors F[..]; Finc (may be null) the
  // incompetent species' factor.
  bool (*solve)(MassActionContext& ctx, const Member& m, const SolveArgs& a, double* c, double* F,
                double* Finc);
};

constexpr double kNonIdealGridStep = 0.001;  // cm

// Buoyant mass of the monomer, M·(1 − v·ρ): 50000 g/mol with v = 0.73 and ρ = 1.0 gives 13500. It
// turns negative when v·ρ exceeds 1.
double Buoyant(const CExperiment* xp) {
  return (1.0 - static_cast<double>(xp->VBAR) * xp->fBufferDensity) * AssocMassA;
}

// The linked experiment may hold fewer scans than the one being calculated, hence the bound on
// set. Callers read a null row as concentration 0 and store nothing.
float* SlotsOf(CExperiment* L, int set) {
  if (!L->ppMultiLocalConcentrations || set > L->NFILES) return nullptr;
  return L->ppMultiLocalConcentrations[set];
}

// The non-ideal procedure for one scan: the profile on the 0.001 cm grid (total concentration
// in monomer units), scaled to signal and interpolated onto the output radii.
void NonIdealScan(CExperiment* xp, CExperiment* L, const SedEqScan& scan, const Member& m,
                  SedEqOutput mode, double MbA, std::vector<double>& rgrid,
                  std::vector<double>& cdata) {
  MassActionContext& ctx = DefaultMassActionContext();
  int n = 1;
  // n starts at 1 to leave room for a final node exactly at the bottom. From 6.000 to 6.0025 cm
  // the loop counts 6.000, 6.001 and 6.002, so n is 4 and node 4, first set to 6.003, is
  // overwritten with 6.0025. The arrays are 1-based, hence n + 1 elements.
  for (double r = scan.men; r <= scan.bot; r += kNonIdealGridStep) ++n;
  rgrid.assign(n + 1, 0.0);
  cdata.assign(n + 1, 0.0);
  for (int k = 1; k <= n; ++k) rgrid[k] = scan.men + (k - 1) * kNonIdealGridStep;
  rgrid[n] = scan.bot;

  const double M1B = 0.001 * static_cast<double>(EqSecondVirialB) * AssocMassA;
  const Oligomer& o1 = m.oligomer[0];
  const Oligomer o2 = m.noligomers > 1 ? m.oligomer[1] : Oligomer{};
  // The factor q turns oligomer concentration into monomer units: a dimer with β = 1e5 at c1 =
  // 1e-6 has concentration 1e-7 and counts as 2e-7. The slots below are divided by q again to hold
  // molar oligomer. A model with one oligomer passes zeros for the second step.
  const double Ka1 = o1.q * o1.beta, Ka2 = o2.q * o2.beta;
  float* slots = SlotsOf(L, scan.set);
  const double total = L->pLocalConcentrations ? L->pLocalConcentrations[1] : 0.0;
  double caref = slots ? slots[1] : 0.0;
  if (bSedEqMassConservation) {
    MassConservedSedEqNonidealTwoStepHomoAssoc(
        ctx, rgrid.data(), cdata.data(), n, scan.refrad, scan.men, scan.bot, xp->Centerpiece,
        total, &caref, std::fabs(IncompetentFractA), ihomoassocincompn, M1B, Ka1, Ka2,
        scan.eqsigma, MbA, o1.q, o2.q);
    if (slots) slots[1] = static_cast<float>(caref);
  } else {
    double out1 = 0.0, out2 = 0.0;
    SedEqNonidealTwoStepHomoAssoc(rgrid.data(), cdata.data(), n, scan.refrad, scan.men, scan.bot,
                                  caref, &out1, &out2, M1B, Ka1, Ka2, scan.eqsigma, MbA, o1.q,
                                  o2.q);
    if (slots) {
      if (o1.q != 0.0) slots[2] = static_cast<float>(out1 / o1.q);
      if (m.noligomers > 1 && o2.q != 0.0) slots[3] = static_cast<float>(out2 / o2.q);
    }
  }
  // One monomer extinction coefficient covers all species because the profile is in monomer units.
  const double signal = static_cast<double>(xp->Pathlength) * xp->xExtinctionCoeffA *
                        xp->xConcentrationFactor;
  for (int k = 1; k <= n; ++k) cdata[k] *= signal;

  const int set = scan.set;
  if (mode == SedEqOutput::CommonGrid) {
    float* row = sedeq_detail::CommonGridRow(xp, set, mode);
    if (row)
      O1LinearMapToNewGrid(xp->nCommonGrid, xp->pCommonDataGrid, row, n, rgrid.data(),
                           cdata.data());
  } else if (xp->ppRData && xp->ppAFit && xp->ppRData[set] && xp->ppAFit[set]) {
    O1LinearMapToNewGrid(xp->NDAT[set], xp->ppRData[set], xp->ppAFit[set], n, rgrid.data(),
                         cdata.data());
  }
}

void Profile(CExperiment* xp, const Member& m) {
  MassActionContext& ctx = DefaultMassActionContext();
  ctx.bMCForIsotherm = false;
  CExperiment* L = SedEqConcentrationSourceA(xp);
  const SedEqOutput mode = SedEqModelOutput(xp);
  const double MbA = Buoyant(xp);
  const double signal = static_cast<double>(xp->Pathlength) * xp->xConcentrationFactor;
  const double extA = xp->xExtinctionCoeffA;
  const double ext[2] = {SRTESTING ? testExt1 : m.oligomer[0].q * extA,
                         SRTESTING ? testExt2 : m.oligomer[1].q * extA};
  const double f = IncompetentFractA;
  const double incomp = ihomoassocincompn;
  const double total = L->pLocalConcentrations ? L->pLocalConcentrations[1] : 0.0;
  std::vector<double> rgrid, cdata;

  for (int k = 1; k <= xp->NFILES; ++k) {
    const int set = SedEqScanInTimeOrder(xp, k);
    SedEqPollKeyboard();
    const SedEqScan scan = SedEqScanGeometry(xp, set);
    if (bWithEqNonIdeality) {
      NonIdealScan(xp, L, scan, m, mode, MbA, rgrid, cdata);
      continue;
    }
    float* slots = SlotsOf(L, set);
    double c[3] = {0.0, 0.0, 0.0};
    double aIncomp = 0.0;
    if (!bSedEqMassConservation) {
      c[0] = slots ? slots[1] : 0.0;
      for (int j = 0; j < m.noligomers; ++j) {
        const Oligomer& o = m.oligomer[j];
        // Mass action as exp(q·ln c)·β, which also takes a fractional q; the guard keeps zero or
        // negative concentrations away from the logarithm. With q = 2, β = 1e5 and c = 1e-6 the
        // result is 1e-7.
        c[j + 1] = c[0] > 0.0 ? std::exp(o.q * std::log(c[0])) * o.beta : 0.0;
        if (slots) slots[j + 2] = static_cast<float>(c[j + 1]);
      }
    } else {
      double F[3] = {0.0, 0.0, 0.0}, Finc = 0.0;
      SolveArgs a{xp->Centerpiece, total, scan.eqsigma, MbA, 0.0, incomp * MbA,
                  scan.refrad, scan.men, scan.bot};
      if (f == 0.0) {
        m.solve(ctx, m, a, c, F, nullptr);
      } else {
        // Only the competent part takes part in the association. With f = 0.2 and a total of 10,
        // the solver gets 8 and the remaining 2 sediment as an inert species, divided by their own
        // cell factor. That share is in monomer units, so it takes the monomer extinction
        // coefficient.
        a.total = (1.0 - f) * total;
        a.incompStoichiometry = incomp;
        m.solve(ctx, m, a, c, F, &Finc);
        if (Finc != 0.0) aIncomp = signal * extA * f * total / Finc;
      }
      if (slots) slots[1] = static_cast<float>(c[0]);
    }

    double amplitude[3] = {signal * extA * c[0], 0.0, 0.0};
    for (int j = 0; j < m.noligomers; ++j) amplitude[j + 1] = signal * ext[j] * c[j + 1];
    SedEqTerms terms(scan.eqsigma, scan.rref);
    // Base 0 is the monomer. An oligomer with a whole q up to 8 is a power of it, any other q
    // takes a base of its own. At worst that makes two oligomers and the incompetent species
    // besides the monomer, exactly the four bases SedEqTerms holds; a further species could be
    // refused.
    terms.AddBase(MbA);
    terms.Add(amplitude[0], {1, 0, 0, 0});
    for (int j = 0; j < m.noligomers; ++j)
      terms.AddMultiple(amplitude[j + 1], 0, m.oligomer[j].q);
    if (aIncomp > 0.0) terms.AddMultiple(aIncomp, 0, incomp);
    SedEqWriteProfile(xp, set, mode, SedEqGridWrite::Replace, terms);

    if (SedEqVisualizationWanted(xp, set)) {
      // The row shows a single species: the monomer if its flag is set, otherwise the first
      // flagged oligomer. With no flag set it is zeroed, so an earlier curve does not linger.
      int shown = -1;
      if (xp->VisualizeA) shown = 0;
      for (int j = 0; j < m.noligomers && shown < 0; ++j)
        if (xp->*(m.oligomer[j].visualize)) shown = j + 1;
      if (shown < 0) {
        SedEqClearVisualization(xp, set);
      } else {
        SedEqTerms one(scan.eqsigma, scan.rref);
        one.AddBase(MbA);
        one.AddMultiple(amplitude[shown], 0, shown == 0 ? 1.0 : m.oligomer[shown - 1].q);
        SedEqWriteVisualization(xp, set, one);
      }
    }
  }
}

}  // namespace

void SedEqCalculateHomoAssoc(CExperiment* xp) {
  Member m{};
  m.noligomers = 1;
  const double n = ihomoassocn;
  // For n below 2 the constant is 0, which makes the solver return total/Na directly without a
  // root search.
  m.oligomer[0] = {n, n >= 2.0 ? std::pow(10.0, static_cast<double>(HomoAssocKa)) : 0.0,
                   &CExperiment::VisualizeAA};
  // The adapters capture nothing, as conversion to the plain function pointer in Member requires,
  // so model constants have to arrive through the Member argument.
  m.solve = [](MassActionContext& ctx, const Member& mm, const SolveArgs& a, double* c,
               double* F, double* Finc) {
    return MassConservationAAn(ctx,
                               {.centerpiece = a.centerpiece, .ctota = a.total,
                                .Ka = mm.oligomer[0].beta, .eqsigma = a.eqsigma, .buoyMa = a.MbA,
                                .stoichiometrie = mm.oligomer[0].q,
                                .incompstoichiometrie = a.incompStoichiometry,
                                .refradius = a.refrad, .meniscus = a.men, .bottom = a.bot},
                               {.ca = &c[0], .ccomplex = &c[1], .na = &F[0], .ncomplex = &F[1],
                                .nincompc = Finc});
  };
  Profile(xp, m);
}

void SedEqCalculateHomoAssocMoDiTe(CExperiment* xp) {
  Member m{};
  m.noligomers = 2;
  const double log12 = logKaMoTe148, logLast = logKaMoOct148;
  m.oligomer[0] = {2.0, std::pow(10.0, log12), &CExperiment::VisualizeAA};
  // As a step constant, logLast describes two dimers joining, so the dimer constant enters twice:
  // log12 = 5 and logLast = 4 give an overall 14. Otherwise logLast is already the overall value.
  m.oligomer[1] = {4.0, std::pow(10.0, Vary148SecondStepDiff != 0 ? 2.0 * log12 + logLast : logLast),
                   &CExperiment::VisualizeAAAA};
  m.solve = [](MassActionContext& ctx, const Member& mm, const SolveArgs& a, double* c,
               double* F, double* Finc) {
    const A124Problem p{.centerpiece = a.centerpiece, .ctota = a.total,
                        .Ka12 = mm.oligomer[0].beta, .Ka14 = mm.oligomer[1].beta,
                        .eqsigma = a.eqsigma, .buoyMa1 = a.MbA, .buoyMa2 = 2.0 * a.MbA,
                        .buoyMa4 = 4.0 * a.MbA, .incompstoichiometrie = a.incompStoichiometry,
                        .refradius = a.refrad, .meniscus = a.men, .bottom = a.bot};
    return MassConservationA124(ctx, p, {&c[0], &c[1], &c[2], &F[0], &F[1], &F[2], Finc});
  };
  Profile(xp, m);
}

void SedEqCalculateHomoMN(CExperiment* xp) {
  Member m{};
  m.noligomers = 2;
  // Truncated here because the solver takes integer stoichiometries; q then holds whole numbers
  // and the casts back in the adapter are exact.
  const int mm = static_cast<int>(MoMNassocM), nn = static_cast<int>(MoMNassocN);
  const double logM = logKaMoTe148, logN = logKaMoOct148;
  // As a step, n/m m-mers form one n-mer, so logM is weighted by n/m. The cast avoids integer
  // division: m = 2, n = 3, logM = 6 and logN = 2 give 1.5·6 + 2 = 11.
  const double logOverall =
      Vary148SecondStepDiff != 0 ? static_cast<double>(nn) / mm * logM + logN : logN;
  m.oligomer[0] = {static_cast<double>(mm), std::pow(10.0, logM), &CExperiment::VisualizeAA};
  m.oligomer[1] = {static_cast<double>(nn), std::pow(10.0, logOverall),
                   &CExperiment::VisualizeAAAA};
  m.solve = [](MassActionContext& ctx, const Member& me, const SolveArgs& a, double* c,
               double* F, double* Finc) {
    const double qm = me.oligomer[0].q, qn = me.oligomer[1].q;
    const AmnProblem p{.centerpiece = a.centerpiece, .ctota = a.total, .KM = me.oligomer[0].beta,
                       .KN = me.oligomer[1].beta, .stoichM = static_cast<int>(qm),
                       .stoichN = static_cast<int>(qn), .eqsigma = a.eqsigma, .buoyM1 = a.MbA,
                       .buoyMm = qm * a.MbA, .buoyMn = qn * a.MbA, .buoyMincomp = a.incompBuoyM,
                       .refradius = a.refrad, .meniscus = a.men, .bottom = a.bot};
    return MassConservationAmn(ctx, p, {&c[0], &c[1], &c[2], &F[0], &F[1], &F[2], Finc});
  };
  Profile(xp, m);
}
