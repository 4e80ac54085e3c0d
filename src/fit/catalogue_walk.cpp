// The walk over the fit parameter catalogue. A row takes a slot when its block's guard, its
// floating flag and all of its further conditions hold. A row whose storage does not exist in the
// experiment (a concentration table or spectral-change vector that was never made) takes no slot,
// so no walker reads or writes through a missing array.
#include "fit/catalogue_walk.h"

#include <vector>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"

namespace {

// The flag is held by reference, so ModelFlagsSet reads each global's current value when it builds
// the mask.
struct ModelFlag {
  ModelBit bit;
  bool& flag;
};

// What the walk reads once: the model, census and component predicates, the block guards.
struct WalkState {
  // One bit for each model flag that is set; a row's own mask is tested against it in Try.
  ModelMask models = 0;
  // Indexed by the Census enumerators. An entry that ReadWalkState does not set stays false, and
  // rows asking for it then take no slot, so a new enumerator needs both room here and an
  // assignment there.
  bool census[7] = {};
  bool twoOrThree = false;
  bool three = false;
  // Indexed by the Block enumerators under the same rule: a block without an assignment in
  // ReadWalkState is skipped whole.
  bool guard[9] = {};
  // Stays 0 when no experiment is active; otherwise the lowest active slot, which every
  // SlotContext carries.
  int firstActive = 0;
};

bool AnySpeciesModel() {
  return bSpeciesAnalysis || bVelBoundSlope || bDiscreteDistribution || bSpeciesMassBalance ||
         bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc || bFloMultiContiDisc;
}

WalkState ReadWalkState() {
  WalkState w;
  w.models = ModelFlagsSet();
  // Rows without a census condition carry kNone, so this entry lets them pass the same lookup as
  // the others.
  w.census[static_cast<int>(Census::kNone)] = true;
  w.census[static_cast<int>(Census::kKinetics)] = bXpContansKinetics;
  w.census[static_cast<int>(Census::kAnisotropy)] = bXpContainAnisotropy;
  w.census[static_cast<int>(Census::kSvelOrDls)] = bXpContainSVELorDLS;
  w.census[static_cast<int>(Census::kItc)] = bXpContainITC;
  w.census[static_cast<int>(Census::kAucOrDls)] = bXpContainAUCorDLS;
  w.census[static_cast<int>(Census::kIsotherm)] = bXpContainIsotherm;
  w.three = IsThreeComponentInteractingSystem();
  // A three-component system also satisfies rows that ask for two or three components.
  w.twoOrThree = w.three || IsTwoComponentInteractingSystem();
  const bool species = AnySpeciesModel();
  const bool interacting = IsInteractingSystem();
  const bool nonIdeal = bNonIdealSedimentation && bXpContainAUC;
  // Returns a reference into the guard array, so each line below assigns one block's guard.
  auto g = [&](Block b) -> bool& { return w.guard[static_cast<int>(b)]; };
  g(Block::A) = bContinuousSDistribution || b2dDistSFFAnalysis || b2dDistSRAnalysis ||
                b2dDistMFFAnalysis;
  // The mixture flag alone is not enough: with all three species counts at 0 the block is skipped.
  g(Block::B) = bGlobMixContiDisc && nMCDspecies1 + nMCDspecies2 + nMCDspecies3 > 0;
  g(Block::C) = bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc || bFloMultiContiDisc;
  g(Block::D) = bFloMultiContiDisc && pFLUOROPHORES != nullptr;
  g(Block::E) = true;
  g(Block::I) = !species && !nonIdeal && interacting;
  g(Block::J) = !species && nonIdeal;
  g(Block::K) = species;
  g(Block::L) = interacting && bXpContainITC;
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
    if (ppAllExperiments[e] && ppAllExperiments[e]->bIsActive) {
      w.firstActive = e;
      break;
    }
  return w;
}

// Some cases exclude types and others list them. A new experiment type would therefore pass
// kGeometry, kConcentration and kExtinction until it is added there, but fail the cases that list
// their types.
bool TypeHolds(Types t, EXPERIMENTTYPE x) {
  switch (t) {
    case Types::kAny:
      return true;
    case Types::kGeometry:
      return x != DLS && x != ISOTHERM && x != ITC && x != SURFBIND && x != SPRSOLCOMP &&
             x != FLUORESCENCEBIND && x != ANISOTROPY;
    case Types::kConcentration:
      return x != ISOTHERM && x != ITC && x != SURFBIND && x != SPRSOLCOMP &&
             x != FLUORESCENCEBIND && x != ANISOTROPY;
    case Types::kSpectroscopy:
      return x == ANISOTROPY || x == FLUORESCENCEBIND;
    case Types::kLightScattering:
      return x == DLS;
    case Types::kPerFileExtra:
      return x == SEDEQUILIBRIUM || x == MULTISEDEQ || x == ISOTHERM || x == SURFBIND;
    case Types::kExtinction:
      return x != DLS && x != SPRSOLCOMP && x != ITC;
  }
  return false;
}

// Gives null for kNone and kSpectralChange, which OwnLinkHolds handles before it dereferences the
// result. A new link kind needs a case here or a branch there.
const std::vector<int>* LinkTable(Link l) {
  switch (l) {
    case Link::kMeniscusBottom: return &iLINKMENBOTS;
    case Link::kConcA: return &iLINKCONCSA;
    case Link::kConcB: return &iLINKCONCSB;
    case Link::kConcC: return &iLINKCONCSC;
    case Link::kExtinctionA: return &iLINKEXTCOEFFA;
    case Link::kExtinctionB: return &iLINKEXTCOEFFB;
    case Link::kExtinctionC: return &iLINKEXTCOEFFC;
    default: return nullptr;
  }
}

// The experiment of the context is its own link for the row's parameter.
bool OwnLinkHolds(const CatalogueRow& row, const SlotContext& s) {
  if (row.link == Link::kNone) return true;
  int linked;
  if (row.link == Link::kSpectralChange) {
    const size_t e = static_cast<size_t>(s.e), j = static_cast<size_t>(row.component);
    // The spectral-change links are nested by experiment and component. Where either level has no
    // entry, the experiment's own slot is passed as its link.
    const bool has = e < ppiLINKSPECCHANGES.size() && j < ppiLINKSPECCHANGES[e].size();
    linked = LinkedSlot(s.e, has ? ppiLINKSPECCHANGES[e][j] : s.e);
  } else {
    linked = LinkedSlot(*LinkTable(row.link), s.e);
  }
  // A shared parameter thus takes its slot at the experiment the link resolves to: if the link of
  // experiment 2 resolves to 1, the row fails for experiment 2 and the value is fitted through
  // experiment 1.
  return linked == s.x->iExperimentNumber;
}

// Chooses between kPerFile and kSingle rows in Try. Because both test this one predicate, an
// experiment never gets slots from both forms of a concentration.
bool PerFileCase(const CExperiment& x) {
  return !bSedEqMassConservation && x.ExperimentType != SEDVELOCITY;
}

class Walker {
 public:
  // The state is read once here, so guards and model predicates stay fixed for the whole walk even
  // if a visitor changes the flags behind them.
  explicit Walker(CatalogueVisitor& v) : visitor_(v), w_(ReadWalkState()) {}

  // Cuts the rows into runs and loops over each run as a unit. Neighbouring rows of one block with
  // the same non-zero share form a run; a row with share 0 stands alone.
  int Run() {
    const std::span<const CatalogueRow> rows = CatalogueRows();
    size_t i = 0;
    while (i < rows.size()) {
      size_t end = i + 1;
      if (rows[i].share != 0)
        while (end < rows.size() && rows[end].share == rows[i].share &&
               rows[end].block == rows[i].block)
          ++end;
      // The first row can speak for the run because all its rows have the same block. A
      // guarded-off run gets no LoopDone call, while a visited one gets it even if it took no
      // slot.
      if (w_.guard[static_cast<int>(rows[i].block)]) {
        Loop(rows.subspan(i, end - i));
        visitor_.LoopDone(rows[end - 1]);
      }
      i = end;
    }
    return k_;
  }

 private:
  // The loop kind and index bounds come from the run's first row, so rows sharing a run must agree
  // on them.
  void Loop(std::span<const CatalogueRow> run) {
    SlotContext s;
    s.firstActive = w_.firstActive;
    switch (run.front().loop) {
      case Loop::kOnce:
        Try(run.front(), s);
        return;
      case Loop::kIndex:
        for (int i = run.front().first; i <= run.front().last; ++i) {
          s.i = i;
          // Rows alternate within each index: two rows over 1 to 3 are tried as row 1 and row 2 at
          // index 1, then both at index 2, then both at index 3.
          for (const CatalogueRow& row : run) Try(row, s);
        }
        return;
      case Loop::kFluorophores: {
        const int m = pFLUOROPHORES ? pFLUOROPHORES->CountAdjustableParameters() : 0;
        // The set takes its slots as one stretch without passing through Try. With 4 slots taken
        // and m = 3, first is 5, the stretch covers 5 to 7 and the next row's slot is 8.
        if (m > 0) visitor_.Fluorophores(k_ + 1, m, run.front());
        k_ += m > 0 ? m : 0;
        return;
      }
      case Loop::kExperiment:
      case Loop::kFile:
        for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e) {
          CExperiment* x = ppAllExperiments[e];
          if (!x || !x->bIsActive) continue;
          s.x = x;
          s.e = e;
          for (const CatalogueRow& row : run) {
            // A run may mix both kinds: a kExperiment row is tried once per experiment, while a
            // kFile row goes through all files before the next row's turn.
            if (row.loop != Loop::kFile) {
              // A kFile row earlier in the run leaves f at its last file, so it is reset here.
              s.f = 0;
              Try(row, s);
              continue;
            }
            for (int f = 1; f <= x->NFILES; ++f) {
              s.f = f;
              Try(row, s);
            }
          }
        }
        return;
    }
  }

  // The slot number is raised after all tests have passed, so slots are numbered without gaps and
  // k_ ends as their count.
  void Try(const CatalogueRow& row, const SlotContext& s) {
    // A mask of 0 means the row belongs to every model.
    if (row.models != 0 && (row.models & w_.models) == 0) return;
    if (!w_.census[static_cast<int>(row.census)]) return;
    if (row.components == Components::kTwoOrThree && !w_.twoOrThree) return;
    if (row.components == Components::kThree && !w_.three) return;
    // Outside the experiment and file loops there is no experiment, so the type, form and link
    // conditions do not apply.
    if (s.x) {
      if (!TypeHolds(row.types, s.x->ExperimentType)) return;
      if (row.form == Form::kPerFile && !PerFileCase(*s.x)) return;
      if (row.form == Form::kSingle && PerFileCase(*s.x)) return;
      if (!OwnLinkHolds(row, s)) return;
    }
    // The extra condition is optional, but floats and value are called unchecked, so each row must
    // supply them.
    if (row.also && !row.also(s)) return;
    if (!row.floats(s)) return;
    const ValueRef v = row.value(s);
    if (!v.Present()) return;
    visitor_.Slot(++k_, row, s, v);
  }

  CatalogueVisitor& visitor_;
  WalkState w_;
  int k_ = 0;
};

}  // namespace

ModelMask ModelFlagsSet() {
  const ModelFlag flags[] = {
      {kHetABC, bHetABC},
      {kHetABC_comp, bHetABC_comp},
      {kHetABC2Site, bHetABC2Site},
      {kHetABC2Site_comp, bHetABC2Site_comp},
      {kHetABC2Site_comp2, bHetABC2Site_comp2},
      {kHetABC2Site_compMACRO, bHetABC2Site_compMACRO},
      {kHetABC2Site_indep, bHetABC2Site_indep},
      {kHetABTrimer, bHetABTrimer},
      {kHetABCTriple, bHetABCTriple},
      {kHetABBCTriple, bHetABBCTriple},
      {kHetABBCCTriple, bHetABBCCTriple},
      {kHetAABC2Site, bHetAABC2Site},
      {kHetAABBCC2Site, bHetAABBCC2Site},
      {kHetAABBCCHomoHetero, bHetAABBCCHomoHetero},
      {kHetABCGlobalITCSalt, bHetABCGlobalITCSalt},
      {kHetABCGlobalITCTemp, bHetABCGlobalITCTemp},
      {kHetABCGlobalITCTempPHBuffer, bHetABCGlobalITCTempPHBuffer},
      {kHetABCGlobalITCBuffer, bHetABCGlobalITCBuffer},
      {kHomoNAssoc, bHomoNAssoc},
      {kMonoDimer, bMonoDimer},
      {kConfChangeKin, bConfChangeKin},
      {kIASingleSpec, bIASingleSpec},
      {kMonoTrimer, bMonoTrimer},
      {kMonoDimerTetramer, bMonoDimerTetramer},
      {kMonoMmerNmer, bMonoMmerNmer},
      {kMonoTetraOctamer, bMonoTetraOctamer},
      {k2StepIsodesmic, b2StepIsodesmic},
      {kNonidealSelfAssoc, bNonidealSelfAssoc},
      {kNonidealHeteroAssoc, bNonidealHeteroAssoc},
      {kSpeciesMassBalance, bSpeciesMassBalance},
  };
  // Adding a model bit without an entry above stops the build.
  static_assert(std::size(flags) == kModelBitCount);
  ModelMask m = 0;
  for (const ModelFlag& f : flags)
    if (f.flag) m |= Bit(f.bit);
  return m;
}

std::span<const CatalogueRow> CatalogueRows() {
  // Joined once, on the first call. The vector is not changed afterwards, so the returned span
  // stays valid.
  static const std::vector<CatalogueRow> rows = [] {
    std::vector<CatalogueRow> all;
    // The order of the parts fixes the order of the slots, so swapping them would renumber every
    // visitor's vector.
    for (auto part : {CatalogueRowsGeneral(), CatalogueRowsInteracting(), CatalogueRowsSpecies()})
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }();
  return rows;
}

int WalkCatalogue(CatalogueVisitor& visitor) { return Walker(visitor).Run(); }
