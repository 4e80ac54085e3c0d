// Relative species signals of the concentration plane: per grid point each species' optical signal
// relative to the total signal of the loaded components, or for titrations the heat held in the
// complexes (total first, then each complex's share). The speciation is the population calculators'
// (explorer/species_models.h) under plain mass action. With a total optical signal of 0 (path
// length or both extinction coefficients 0) the optical rows hold 0.
#include <cmath>

#include "experiment/experiment.h"
#include "explorer/plane_blocks.h"
#include "explorer/plane_isotherm.h"
#include "explorer/species_models.h"
#include "explorer/state.h"
#include "massaction/context.h"
#include "massaction/self_association.h"
#include "massaction/state.h"
#include "model/state.h"

namespace {

// A model of the relative signals: its flag in the population table, the spectral term of each
// optical row (index into pSpectralChanges, factor, second index), the titration rows by
// species with the enthalpy of each, the enthalpies it sets first, and its syringe terms.
struct SignalSpectral {
  // Indexes into pSpectralChanges. A second index of 0 means there is no second factor, so entry 0
  // cannot serve as one.
  int first = 0, second = 0;
  double factor = 1;
};
// The enthalpy is a function, not a number, because the model table is built once while the
// enthalpy globals it reads can change between calls.
struct HeatRow {
  const char* name;
  const char* species;
  double (*enthalpy)();
};
// The number of heat rows selects the titration layout: one row is stored as a plain heat, several
// get a total row in front and are stored as shares. setEnthalpies has to run before the enthalpy
// functions, some of which read the globals it derives.
struct SignalModel {
  const char* flagName;
  std::vector<std::pair<const char*, SignalSpectral>> spectral;  // species → term
  void (*setEnthalpies)();
  std::vector<HeatRow> heats;  // empty total row name: the single-row AB model
  bool syringeA, syringeB;
  double (*largestMass)();
};

double Hab() { return HetEnthalpyAB; }
// flagName ties an entry to the population calculators' table. The order of entries matters,
// because SpeciesRelativeSignals takes the first one whose flag is set.
const std::vector<SignalModel>& SignalModels() {
  static const std::vector<SignalModel> models = {
      {"bHetABC", {{"AB", {1, 0, 1}}}, [] {}, {{"total reaction heat (AB)", "AB", Hab}}, false,
       false, [] { return double(AssocMassA) + AssocMassB; }},
      {"bHetABC2Site",
       {{"AB", {1, 0, 1}}, {"ABB", {2, 0, 1}}},
       [] { HetEnthalpyABB = HetEnthalpyAB + diffHetEnthalpyABB; },
       {{"heat AB fraction", "AB", Hab},
        {"heat ABB fraction", "ABB", [] { return double(HetEnthalpyABB) + HetEnthalpyAB; }}},
       false, false, [] { return double(AssocMassA) + 2.0 * AssocMassB; }},
      {"bHetABC2Site_indep",
       {{"AB", {1, 0, 1}}, {"BA", {3, 0, 1}}, {"BAB", {2, 0, 1}}},
       [] {},
       {{"heat AB fraction", "AB", Hab},
        {"heat BA fraction", "BA", [] { return double(HetEnthalpyAB) * HetEnthalpyAB2AB; }},
        {"heat ABB fraction", "BAB",
         [] { return (1.0 + HetEnthalpyAB2AB) * HetEnthalpyAB + HetEnthalpyABB; }}},
       false, false, [] { return double(AssocMassA) + 2.0 * AssocMassB; }},
      {"bHetABTrimer",
       {{"AB", {1, 0, 1}}, {"ABB", {1, 2, 2}}, {"ABBB", {1, 3, 3}}},
       [] {
         // Each diff value is an offset of a later binding step from the AB step, and the heat of
         // a complex is the sum of its steps. With AB at −10 and offsets of 2 and 3 the steps are
         // −8 and −7, so ABB holds −18 and ABBB −25.
         HetEnthalpyABB = HetEnthalpyAB + diffHetEnthalpyABB;
         HetEnthalpyABBB = HetEnthalpyAB + diffHetEnthalpyABBB;
       },
       {{"heat AB fraction", "AB", Hab},
        {"heat ABB fraction", "ABB", [] { return double(HetEnthalpyABB) + HetEnthalpyAB; }},
        {"heat ABBB fraction", "ABBB",
         [] { return double(HetEnthalpyABBB) + HetEnthalpyABB + HetEnthalpyAB; }}},
       false, false, [] { return double(AssocMassA) + 3.0 * AssocMassB; }},
      {"bHetAABC2Site",
       {},
       [] {
         // The AAB step comes first because the AABB step is built on it. With AB at −5 and
         // offsets of 1 and 2 the steps are −4 and −2; an AA enthalpy of −3 then gives AABB a heat
         // of −9.
         HetEnthalpyAAB = diffHetEnthalpyAAB + HetEnthalpyAB;
         HetEnthalpyAABB = diffHetEnthalpyAABB + HetEnthalpyAAB;
       },
       {{"heat AA fraction", "AA", [] { return double(HetEnthalpyAA); }},
        {"heat AB fraction", "AB", Hab},
        {"heat AAB fraction", "AAB", [] { return double(HetEnthalpyAA) + HetEnthalpyAAB; }},
        {"heat AABB fraction", "AABB",
         [] { return double(HetEnthalpyAA) + HetEnthalpyAAB + HetEnthalpyAABB; }}},
       true, false, [] { return 2.0 * AssocMassA + 2.0 * AssocMassB; }},
      {"bHetAABBCC2Site",
       {},
       [] {
         // As above, AAB must precede AABB. The ABB step depends on AB alone, and its complex
         // starts from the BB dimer, so its heat adds HetEnthalpyBB.
         HetEnthalpyAAB = diffHetEnthalpyAAB + HetEnthalpyAB;
         HetEnthalpyAABB = diffHetEnthalpyAABB + HetEnthalpyAAB;
         HetEnthalpyABB = diffHetEnthalpyABB + HetEnthalpyAB;
       },
       {{"heat AA fraction", "AA", [] { return double(HetEnthalpyAA); }},
        {"heat BB fraction", "BB", [] { return double(HetEnthalpyBB); }},
        {"heat AB fraction", "AB", Hab},
        {"heat AAB fraction", "AAB", [] { return double(HetEnthalpyAA) + HetEnthalpyAAB; }},
        {"heat ABB fraction", "BBA", [] { return double(HetEnthalpyBB) + HetEnthalpyABB; }},
        {"heat AABB fraction", "AABB",
         [] { return double(HetEnthalpyAA) + HetEnthalpyAAB + HetEnthalpyAABB; }}},
       true, true, [] { return 2.0 * AssocMassA + 2.0 * AssocMassB; }},
      {"bHetAABBCCHomoHetero",
       {},
       [] { HetEnthalpyAABB = 2 * HetEnthalpyAB + diffHetEnthalpyAABB; },
       {{"heat AA fraction", "AA", [] { return double(HetEnthalpyAA); }},
        {"heat BB fraction", "BB", [] { return double(HetEnthalpyBB); }},
        {"heat AB fraction", "AB", Hab},
        {"heat AABB fraction", "AABB", [] { return double(HetEnthalpyAABB); }}},
       true, true, [] { return 2.0 * AssocMassA + 2.0 * AssocMassB; }},
  };
  return models;
}

// The species' formula as the rows name it (the B–A–B complex of the two-site model is "ABB").
std::string SignalFormula(const std::string& label) {
  std::string f = label.substr(2, label.size() - 3);  // "c[AB]" → "AB"
  return f == "BAB" ? "ABB" : f;
}

// Compares with the label as the model table writes it, before SignalFormula renames anything: the
// heat rows must say "BAB", not "ABB". A result of −1 makes the caller count that heat as 0.
int SpeciesIndexByFormula(const std::vector<ModelSpecies>& species, const char* formula) {
  for (size_t s = 0; s < species.size(); ++s)
    if (species[s].label == std::string("c[") + formula + "]") return int(s);
  return -1;
}

// The dimer of a self-associating syringe solution of total S (M) with dimer constant K (1/M).
double SyringeDimer(MassActionContext& ctx, double S, double K) {
  // Only the total and the dimer constant are set, so the solver's other inputs keep their initial
  // values. The monomer, the tetramer and the three n outputs are received but not used.
  double c1 = 0, c2 = 0, c4 = 0, n1, n2, n4;
  MassConservationA124(ctx, {.ctota = S, .Ka12 = K}, {&c1, &c2, &c4, &n1, &n2, &n4});
  return c2;
}

double SyringeTerm(MassActionContext& ctx, double total, double S, double K, double H) {
  const double dimer = SyringeDimer(ctx, S, K);
  return S != total ? total / (S - total) * dimer * H : dimer * H;
}

// Plain isotherms qualify for two data types only; the fluorescence, anisotropy and ITC experiment
// types qualify whatever their data type.
bool QualifiesForSignals(const CExperiment* x) {
  if (!x) return false;
  const int et = x->ExperimentType, dt = x->DataType;
  return (et == ISOTHERM && (dt == SWISOTHERMDATA || dt == MWISOTHERMDATA)) ||
         et == FLUORESCENCEBIND || et == ANISOTROPY || et == ITC;
}

// A missing template is not refused, so a plane without one can still have signals.
bool TemplateRefused(const CExperiment* t) {
  if (!t) return false;
  const int et = t->ExperimentType, dt = t->DataType;
  return (dt == SURFCOMPISOTHERM && et == SPRSOLCOMP) || dt == SWCOMPLEXISOTHERM ||
         dt == SIGFRACTCOMPLEXISOTHERM || dt == GILBERTSWFASTISO || dt == GILBERTPOPISO;
}

}  // namespace

// Rows and columns both count from 1, so each row has one unused leading element. With 2 species
// and 100 values the stride is 101, and row 2 starts at element 101 of the buffer.
bool CXConcPlaneIsotherm::AllocateRelativeSignals(int nspec, long nvals) {
  if (bPiggyBackSpeciesSignalsToMass || nspec < 1 || nvals < 1) return false;
  const size_t stride = size_t(nvals) + 1;
  // The row pointers set below point into this buffer, so it must not be resized without
  // rebuilding them.
  hMemppRelativeSignalMat.assign((size_t(nspec) + 1) * stride, 0.0f);
  RelativeSignalRowIndex.assign(size_t(nspec) + 1, nullptr);
  for (int r = 1; r <= nspec; ++r)
    RelativeSignalRowIndex[r] = hMemppRelativeSignalMat.data() + (r - 1) * stride;
  ppRelativeSignalMat = RelativeSignalRowIndex.data();
  RelativeSignalNames.assign(size_t(nspec) + 1, "");
  return true;
}

// Drops the raw row table along with the storage it points into. It also resets the selected
// signal number, so a caller that wants to keep the selection must save it first.
void CXConcPlaneIsotherm::FreeRelativeSignals() {
  hMemppRelativeSignalMat = {};
  RelativeSignalRowIndex = {};
  ppRelativeSignalMat = nullptr;
  RelativeSignalNames.clear();
  nNumberRelativeSignals = nidatRelativeSignals = nISOPSpeciesSignalNumber = 0;
}

// Runs in one of two modes. In mass mode it only sets largestcomplexmass for the active model and
// reads neither xp nor the concentrations. Otherwise it solves the speciation at each point and
// fills the signal matrix. Inputs count from 1 and are log10 molar when logunits is set. Without
// an active model no rows are made and the result is 0.
int CXConcPlaneIsotherm::SpeciesRelativeSignals(CExperiment* xp, int nvals, const float* cA,
                                                const float* cB, bool logunits) {
  const bool massMode = bPiggyBackSpeciesSignalsToMass;
  std::vector<double> totA, totB;
  if (!massMode) {
    if (!IsTwoComponentInteractingSystem() || TemplateRefused(pIsoTemplateXP) ||
        !QualifiesForSignals(xp) || nvals < 1 || !cA || !cB) {
      // Earlier results are dropped on refusal, so signals of another system are not left in
      // place.
      FreeRelativeSignals();
      return 0;
    }
    // FreeRelativeSignals zeroes the selected signal number; restoring it keeps the selection
    // across a recalculation.
    const int keep = nISOPSpeciesSignalNumber;
    FreeRelativeSignals();
    nISOPSpeciesSignalNumber = keep;
    nidatRelativeSignals = nvals;
    totA.assign(size_t(nvals) + 1, 0.0);
    totB.assign(size_t(nvals) + 1, 0.0);
    for (int i = 1; i <= nvals; ++i) {
      totA[i] = logunits ? std::pow(10.0, double(cA[i])) : cA[i];
      totB[i] = logunits ? std::pow(10.0, double(cB[i])) : cB[i];
    }
  }
  // These switches sit on the shared default context, so bMCForIsotherm is turned off again before
  // the return.
  MassActionContext& ctx = DefaultMassActionContext();
  ctx.bMCForIsotherm = true;
  ctx.bMCABBExtControl = ctx.bMCTernABCExtControl = false;

  const SignalModel* model = nullptr;
  // The first entry in SignalModels order whose flag is set wins. Names are compared as strings,
  // since the two tables hold separate pointers.
  for (const SignalModel& m : SignalModels())
    for (const SpeciesModel& s : SpeciesModelTable())
      if (!model && std::string(s.flagName) == m.flagName && s.isSet()) model = &m;
  const SpeciesModel* table = nullptr;
  if (model)
    for (const SpeciesModel& s : SpeciesModelTable())
      if (std::string(s.flagName) == model->flagName) table = &s;

  if (model && massMode) {
    largestcomplexmass = float(model->largestMass());
  } else if (model && table) {
    const std::vector<ModelSpecies> species = table->species();
    const bool titration = xp->ExperimentType == ITC;
    const bool spectral = xp->ExperimentType == FLUORESCENCEBIND || xp->ExperimentType == ANISOTROPY;
    // Several heats need one more row for their total: the six heats of bHetAABBCC2Site make 7
    // rows, the single heat of bHetABC just 1.
    const int rows = titration ? int(model->heats.size()) + (model->heats.size() > 1 ? 1 : 0)
                               : int(species.size());
    nNumberRelativeSignals = rows;
    AllocateRelativeSignals(rows, nvals);
    if (titration) {
      // Writes enthalpy globals, so it runs once before the blocks start; the points then only
      // read them.
      model->setEnthalpies();
      if (model->heats.size() == 1) {
        RelativeSignalNames[1] = model->heats[0].name;
      } else {
        RelativeSignalNames[1] = "total complex heat change";
        // The shift of 2 skips the unused entry 0 and the total in row 1.
        for (size_t h = 0; h < model->heats.size(); ++h) RelativeSignalNames[h + 2] = model->heats[h].name;
      }
    } else {
      for (size_t s = 0; s < species.size(); ++s)
        RelativeSignalNames[s + 1] = "(signal " + SignalFormula(species[s].label) + ")/(signal tot)";
    }
    const float L = xp->Pathlength, eA = xp->xExtinctionCoeffA, eB = xp->xExtinctionCoeffB;
    // Each point alone: the grid in blocks, each with its own context.
    auto points = [&](int, int first, int last, MassActionContext& context) {
      // Declared outside the loop so that the points of a block reuse its storage.
      std::vector<double> conc;
      for (int i = first; i <= last; ++i) {
        const double tot[3] = {totA[i], totB[i], 0.0};
        table->solve(context, tot, conc);
        if (titration) {
          std::vector<double> heat(model->heats.size());
          double sum = 0;
          for (size_t h = 0; h < heat.size(); ++h) {
            const int s = SpeciesIndexByFormula(species, model->heats[h].species);
            // Assumes that solve fills conc in the order of table->species(), since the index
            // found there is applied to it.
            heat[h] = s >= 0 ? 1000.0 * conc[s] * model->heats[h].enthalpy() : 0.0;
            sum += heat[h];
          }
          // Dimers already present in the syringe are not formed in the cell, so their heat is
          // taken off the total. This applies only when the self-associating component is the
          // titrant and some of it has been injected.
          if (model->syringeA && SimITCtype == 1 && tot[0] > 0)
            sum -= SyringeTerm(context, tot[0], SimITCsyringconc,
                               std::pow(10.0, double(logHetKaAMoDi)), HetEnthalpyAA);
          if (model->syringeB && SimITCtype == 2 && tot[1] > 0)
            sum -= SyringeTerm(context, tot[1], SimITCsyringconc,
                               std::pow(10.0, double(logHetKaBMoDi)), HetEnthalpyBB);
          if (heat.size() == 1) {
            ppRelativeSignalMat[1][i] = float(heat[0]);
          } else {
            ppRelativeSignalMat[1][i] = float(sum);
            // Shares are taken of the total after the syringe correction, so with a nonzero
            // correction they do not add up to 1. A total of 0 gives shares of 0 instead of a
            // division by it.
            for (size_t h = 0; h < heat.size(); ++h)
              ppRelativeSignalMat[h + 2][i] = sum != 0 ? float(heat[h] / sum) : 0.0f;
          }
        } else {
          // Absorbance of the loaded components as if nothing had bound. The path length is also
          // in each species' signal, so it cancels in the ratio unless it is 0.
          const double total = tot[0] * L * eA + tot[1] * L * eB;
          for (size_t s = 0; s < species.size(); ++s) {
            double extra = 0;
            // Only fluorescence and anisotropy add a term for the change on binding. For ABB of
            // the trimer model it is 2 × entry 1 × entry 2: 1000 and 1.5 give 3000.
            if (spectral)
              for (const auto& [formula, d] : model->spectral)
                if (species[s].label == std::string("c[") + formula + "]" && xp->pSpectralChanges)
                  extra = d.factor * xp->pSpectralChanges[d.first] *
                          (d.second ? xp->pSpectralChanges[d.second] : 1.0);
            // The extinction of a complex is the sum over its units plus the extra term: 1 A at
            // 50000 and 2 B at 20000 make 90000 before extra is added.
            const double signal =
                conc[s] * L * (species[s].units[0] * eA + species[s].units[1] * eB + extra);
            ppRelativeSignalMat[s + 1][i] = total != 0 ? float(signal / total) : 0.0f;
          }
        }
      }
    };
    // Each point writes only its own column i of the matrix, so points do not touch each other's
    // results.
    plane_blocks::RunInBlocks(nvals, plane_blocks::BlockCount(nvals), points);
  }
  ctx.bMCForIsotherm = false;
  return nNumberRelativeSignals;
}
