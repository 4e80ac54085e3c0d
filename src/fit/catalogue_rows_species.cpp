// Catalogue rows 156-172: the single non-ideal species (J), the species models (K) and the
// titration concentration corrections of the interacting models (L).
//
// The non-ideal species' sedimentation coefficient (kcdepSedcoeff, S) is named "s" and the
// decadic logarithm of its concentration dependence (kcdeps) "ks", as its dialog and
// information text call them.
#include "experiment/experiment.h"
#include "fit/catalogue_macros.h"
#include "itc/state.h"
#include "fit/catalogue_table.h"
#include "model/state.h"

namespace {

// Gives rows 156 and 163 their model value, the component 1 entry of the experiment's own
// concentration array. It follows s.x without a check, so only a per-experiment row may name it:
// in the other loops s.x can still be the null default.
ValueRef LocalConc1(const SlotContext& s) {
  // The array may be absent. The default ValueRef then holds neither pointer, Present() is false
  // and the row takes no slot, whereas Get() or Set() on it would go through a null pointer.
  return s.x->pLocalConcentrations ? ValueRef(s.x->pLocalConcentrations[1]) : ValueRef();
}

using R = RowBuilder;
using B = Block;

// Row order is slot order, so moving a row shifts the slots that follow. Rows sharing a loop
// number must stay adjacent to interleave: with experiments 1 and 2 taking all slots, rows 161 and
// 162 give meniscus 1, bottom 1, meniscus 2, bottom 2. Rows 165 and 166 do the same per species,
// D/M1, s1, D/M2, s2. Row 164 has no share number and runs through indices 2 to 4 first, so its
// mass-balance step sees all the fractions written. Replacement values keep results above 0: in
// row 157 -0.3 becomes 0.3 and 0 becomes 0.01, while in rows 169 to 172 both become 0.001.
const CatalogueRow kSpeciesRows[] = {
    // ---- J: single non-ideal species ----
    R(156, B::J, LocalConc1, CAT_FLAG(VarykcdepConcs)).PerExperiment().Component(1)
        .Rule(Scatter::kComponent1).Reads(Gather::kUnscaleComponent1)
        .Stores(Store::kScaleComponent1).Name("ctot (xp%d)", NameArgs::kExperiment)
        .Random(Relative(0.05f)).Step(100),
    R(157, B::J, CAT_VALUE(kcdepDiffcoeff), CAT_FLAG(VarykcdepDiffcoeff))
        .Rule(Scatter::kAbsZeroTo, 0.01).Name("D").Random(RandomBy(Randomise::kDiffusion))
        .Step(100),
    R(158, B::J, CAT_VALUE(kcdepSedcoeff), CAT_FLAG(VarykcdepSedcoeff)).Name("s")
        .Random(Relative(0.01f)).Step(50),
    R(159, B::J, CAT_VALUE(kcdepd), CAT_FLAG(Varykcdepd)).Name("kd").Random(Relative(0.01f))
        .Step(50),
    R(160, B::J, CAT_VALUE(kcdeps), CAT_FLAG(Varykcdeps)).Name("ks").Random(Relative(0.01f))
        .Step(50),
    R(161, B::J, CAT_LOCAL(Meniscus), CAT_LOCAL_FLAG(blocalVaryMeniscus)).PerExperiment(1)
        .Of(Types::kGeometry).OwnLink(Link::kMeniscusBottom).Rule(Scatter::kMeniscus)
        .Stores(Store::kMeniscus).Name("meniscus (xp%d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kMeniscus)).Step(10),
    R(162, B::J, CAT_LOCAL(Bottom), CAT_LOCAL_FLAG(blocalVaryBottom)).PerExperiment(1)
        .Of(Types::kGeometry).OwnLink(Link::kMeniscusBottom).Rule(Scatter::kBottom)
        .Stores(Store::kBottom).Name("bottom (xp%d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kBottom)).Step(10),
    // ---- K: species models ----
    R(163, B::K, LocalConc1, CAT_FLAG(piVaryConc[1])).PerExperiment().Component(1)
        .Models(Bit(kSpeciesMassBalance)).Also(CAT_TEST(piComponentExist[1]))
        .Rule(Scatter::kComponent1).Reads(Gather::kUnscaleComponent1)
        .Stores(Store::kScaleComponent1).Name("c1 fraction (exp %d)", NameArgs::kExperiment)
        .Random(BoundedLower(0.01f, 0)).Step(10),
    R(164, B::K, CAT_VALUE(pfConcentration[s.i]), CAT_FLAG(piVaryConc[s.i])).PerIndex(2, 4)
        .Models(Bit(kSpeciesMassBalance)).Also(CAT_TEST(piComponentExist[s.i]))
        .Rule(Scatter::kNegativeToZeroBoth).Name("c %d fraction (not normalized)", NameArgs::kIndex)
        .Random(BoundedLower(0.01f, 0)).Step(10).MassBalanceAfter(),
    R(165, B::K, CAT_VALUE(pfDiffCoeff[s.i]), CAT_FLAG(piVaryDiffCoeff[s.i])).PerIndex(1, 4, 7)
        .Also(CAT_TEST(piComponentExist[s.i])).Rule(Scatter::kNegativeToZeroBoth)
        .Reads(Gather::kRepairNegative).Name("D/M%d", NameArgs::kIndex)
        .Random(BoundedLower(0.01f, 0)).Step(10).Keeps(Domain::kPositive),
    R(166, B::K, CAT_VALUE(pfSed[s.i]), CAT_FLAG(piVarySed[s.i])).PerIndex(1, 4, 7)
        .Also(CAT_TEST(piComponentExist[s.i])).Needs(Census::kSvelOrDls)
        .Name("s%d", NameArgs::kIndex).Random(BoundedLower(0.01f, 0)).Step(10)
        .Keeps(Domain::kSignKeptWithM),
    R(167, B::K, CAT_LOCAL(Meniscus), CAT_LOCAL_FLAG(blocalVaryMeniscus)).PerExperiment(8)
        .Of(Types::kGeometry).OwnLink(Link::kMeniscusBottom).Rule(Scatter::kMeniscus)
        .Stores(Store::kMeniscus).Name("meniscus (xp%d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kBoundedMeniscus)).Step(10),
    R(168, B::K, CAT_LOCAL(Bottom), CAT_LOCAL_FLAG(blocalVaryBottom)).PerExperiment(8)
        .Of(Types::kGeometry).OwnLink(Link::kMeniscusBottom).Rule(Scatter::kBottom)
        .Stores(Store::kBottom).Name("bottom (xp%d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kBoundedBottom)).Step(10),
    // ---- L: titration concentration corrections ----
    R(169, B::L, CAT_VALUE(GlobalITCCellConcCorrection), CAT_FLAG(VaryGlobalITCCellConcCorrection))
        .Rule(Scatter::kNotPositiveTo, 0.001).Name("glob cell Corr").Random(Relative(0.01f))
        .Step(10),
    R(170, B::L, CAT_VALUE(GlobalITCSyringConcCorrection),
      CAT_FLAG(VaryGlobalITCSyringConcCorrection))
        .Rule(Scatter::kNotPositiveTo, 0.001).Name("glob syr corr").Random(Relative(0.01f))
        .Step(10),
    R(171, B::L, CAT_LOCAL(ITCCellConcCorrFactor), CAT_LOCAL_FLAG(bFitITCCellConcCorrLocal))
        .PerExperiment(9).Rule(Scatter::kNotPositiveTo, 0.001)
        .Name("loc%d cell Corr", NameArgs::kExperiment).Random(Relative(0.01f)).Step(10),
    R(172, B::L, CAT_LOCAL(ITCSyringConcCorrFactor), CAT_LOCAL_FLAG(bFitITCSyringConcCorrLocal))
        .PerExperiment(9).Rule(Scatter::kNotPositiveTo, 0.001)
        .Name("loc%d syr Corr", NameArgs::kExperiment).Random(Relative(0.01f)).Step(10),
};

}  // namespace

// The span refers to the static table and copies nothing, so it stays valid while the program
// runs. Its length follows the array, but a new row also needs its own number in sequence, and the
// row ranges stated in the catalogue header have to be changed with it.
std::span<const CatalogueRow> CatalogueRowsSpecies() { return kSpeciesRows; }
