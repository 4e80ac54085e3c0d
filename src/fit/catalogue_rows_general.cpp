// Catalogue rows 1-33: the distribution geometry (A), the hybrid signal factors (B), the hybrid
// and multi-wavelength species (C), the fluorophore set (D) and the rows every model shares (E).
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "fit/catalogue_macros.h"
#include "fit/catalogue_table.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"

namespace {

// Entry 1 of the non-participating species' concentrations of file f (absent without a table).
ValueRef ExtraConc(const SlotContext& s, int f) {
  // Both levels are tested before the read, the table pointer and then the row for file f, so an
  // experiment without a table, or without a row for that file, gives a default ValueRef and no
  // null is dereferenced. The file index itself is not range-checked; the caller has to pass one
  // that the table covers. Row 31 passes s.f and so reaches a separate number for each file, for
  // example m[2][1] for file 2. Row 32 passes the constant 1, so one number, m[1][1], stands for
  // the whole experiment.
  float** m = s.x->ppMultiLocalExtraConcs;
  return (m && m[f]) ? ValueRef(m[f][1]) : ValueRef();
}

using R = RowBuilder;
using B = Block;

// The accessors are lambdas without captures, so the table holds plain functions and a value or
// flag is looked up when a row is used, not when the table is built. Row 20 depends on this: it
// picks logHetkoff2trimer or logHetkoff2 from bHetABTrimer at each call. Row 18 has null
// accessors, so code that calls them must first set the fluorophore row apart. Rows 4 and 5 float
// only when the fit flag and the existence flag both equal 1; another nonzero value does not
// count. Row 3 always floats except for the first active experiment: with firstActive 1,
// experiments 2 and 3 qualify.
const CatalogueRow kRows[] = {
    // ---- A: meniscus and bottom of the continuous and two-dimensional distributions ----
    R(1, B::A, CAT_LOCAL(Meniscus), CAT_LOCAL_FLAG(blocalVaryMeniscus)).PerExperiment(1)
        .Of(Types::kGeometry).OwnLink(Link::kMeniscusBottom).Rule(Scatter::kMeniscus)
        .Stores(Store::kMeniscus).Name("meniscus (xp%d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kBoundedMeniscus)).Step(10),
    R(2, B::A, CAT_LOCAL(Bottom), CAT_LOCAL_FLAG(blocalVaryBottom)).PerExperiment(1)
        .Of(Types::kGeometry).OwnLink(Link::kMeniscusBottom).Rule(Scatter::kBottom)
        .Stores(Store::kBottom).Name("bottom (xp%d)", NameArgs::kExperiment)
        .Random(RandomBy(Randomise::kBoundedBottom)).Step(100),
    // ---- B: signal factors of the global hybrid model (all but the first active) ----
    R(3, B::B, CAT_LOCAL(xConcentrationFactor), CAT_TEST(true)).PerExperiment()
        .Also(CAT_TEST(s.e != s.firstActive))
        .Name("signal factor xp%d", NameArgs::kExperiment).Random(Bounded(0.01f)).Step(10),
    // ---- C: hybrid discrete species, frictional ratios, chromophore extinctions ----
    R(4, B::C, CAT_VALUE(MCDglobM[s.i]), CAT_TEST(MCDfitM[s.i] == 1))
        .PerIndex(1, MAXMIXCONTIDISC, 2).Also(CAT_TEST(MCDSpecExistArray[s.i] == 1))
        .Name("MCDglobM%d", NameArgs::kIndex).Random(Bounded(0.01f)).Step(100)
        .Keeps(Domain::kPositive),
    R(5, B::C, CAT_VALUE(MCDglobS[s.i]), CAT_TEST(MCDfitS[s.i] == 1))
        .PerIndex(1, MAXMIXCONTIDISC, 2).Also(CAT_TEST(MCDSpecExistArray[s.i] == 1))
        .Name("MCDglobS%d", NameArgs::kIndex).Random(Bounded(0.01f)).Step(5),
    R(6, B::C, CAT_VALUE(MCDff01), CAT_FLAG(MCDfitff01)).Also(CAT_TEST(nMCDspecies1 > 0))
        .Name("MCDff01").Random(BoundedLower(0.01f, 0.5f)).Step(50),
    R(7, B::C, CAT_VALUE(MCDff02), CAT_FLAG(MCDfitff02)).Also(CAT_TEST(nMCDspecies2 > 0))
        .Name("MCDff02").Random(BoundedLower(0.01f, 0.5f)).Step(50),
    R(8, B::C, CAT_VALUE(MCDff03), CAT_FLAG(MCDfitff03)).Also(CAT_TEST(nMCDspecies3 > 0))
        .Name("MCDff03").Random(BoundedLower(0.01f, 0.5f)).Step(50),
    R(9, B::C, CAT_VALUE(MultiWLChromoExt[1][1]), CAT_FLAG(bFitChromo1WL1))
        .Name("MultiWLChromoExt[1][1]").Random(BoundedLower(0.1f, 0)).Step(10),
    R(10, B::C, CAT_VALUE(MultiWLChromoExt[1][2]), CAT_FLAG(bFitChromo1WL2))
        .Name("MultiWLChromoExt[1][2]").Random(BoundedLower(0.1f, 0)).Step(10),
    R(11, B::C, CAT_VALUE(MultiWLChromoExt[1][3]), CAT_FLAG(bFitChromo1WL3))
        .Name("MultiWLChromoExt[1][3]").Random(BoundedLower(0.1f, 0)).Step(10),
    R(12, B::C, CAT_VALUE(MultiWLChromoExt[2][1]), CAT_FLAG(bFitChromo2WL1))
        .Name("MultiWLChromoExt[2][1]").Random(BoundedLower(0.1f, 0)).Step(10),
    R(13, B::C, CAT_VALUE(MultiWLChromoExt[2][2]), CAT_FLAG(bFitChromo2WL2))
        .Name("MultiWLChromoExt[2][2]").Random(BoundedLower(0.1f, 0)).Step(10),
    R(14, B::C, CAT_VALUE(MultiWLChromoExt[2][3]), CAT_FLAG(bFitChromo2WL3))
        .Name("MultiWLChromoExt[2][3]").Random(BoundedLower(0.1f, 0)).Step(10),
    R(15, B::C, CAT_VALUE(MultiWLChromoExt[3][1]), CAT_FLAG(bFitChromo3WL1))
        .Name("MultiWLChromoExt[3][1]").Random(BoundedLower(0.1f, 0)).Step(10),
    R(16, B::C, CAT_VALUE(MultiWLChromoExt[3][2]), CAT_FLAG(bFitChromo3WL2))
        .Name("MultiWLChromoExt[3][2]").Random(BoundedLower(0.1f, 0)).Step(10),
    R(17, B::C, CAT_VALUE(MultiWLChromoExt[3][3]), CAT_FLAG(bFitChromo3WL3))
        .Name("MultiWLChromoExt[3][3]").Random(BoundedLower(0.1f, 0)).Step(10),
    // ---- D: the fluorophore set's adjustable numbers (handled by the walk as a block) ----
    R(18, B::D, nullptr, nullptr).Fluorophores().Name("flopars#%d", NameArgs::kIndex)
        .Random(BoundedLower(0.1f, 0)).Step(5),
    // ---- E: rate constants, non-ideality, vbar, non-participating species ----
    R(19, B::E, CAT_VALUE(logHetkoff), CAT_FLAG(VarylogHetkoff)).Needs(Census::kKinetics)
        .Name("logHetkoff").Random(BoundedRange(0.01f, -8, -1)).Step(10),
    R(20, B::E, CAT_VALUE(bHetABTrimer ? logHetkoff2trimer : logHetkoff2),
      CAT_FLAG(VarylogHetkoff2)).Needs(Census::kKinetics)
        .Name("logHetkoff2").Random(BoundedRange(0.01f, -3, 3)).Step(10),
    R(21, B::E, CAT_VALUE(logHetkoff3), CAT_FLAG(VarylogHetkoff3)).Needs(Census::kKinetics)
        .Name("logHetkoff3").Random(BoundedRange(0.01f, -3, 3)).Step(10),
    R(22, B::E, CAT_VALUE(logHetkoffAC), CAT_FLAG(VarylogHetkoffAC)).Models(Bit(kHetABCTriple))
        .Needs(Census::kKinetics).Name("logHetkoffAC").Random(BoundedRange(0.01f, -3, 3))
        .Step(10),
    R(23, B::E, CAT_VALUE(logHetkoffABCdissoCcoop), CAT_FLAG(VarylogHetkoffABCdissoCcoop))
        .Models(Bit(kHetABCTriple)).Needs(Census::kKinetics).Name("logHetkoffABCdissoCcoop")
        .Random(BoundedRange(0.01f, -3, 3)).Step(10),
    R(24, B::E, CAT_VALUE(logHetkoffABCdissoBcoop), CAT_FLAG(VarylogHetkoffABCdissoBcoop))
        .Models(Bit(kHetABCTriple)).Needs(Census::kKinetics).Name("logHetkoffABCdissoBcoop")
        .Random(BoundedRange(0.01f, -3, 3)).Step(10),
    R(25, B::E, CAT_VALUE(EqSecondVirialB), CAT_FLAG(VaryEqSecondVirialB))
        .Name("EqSecondVirialB").Random(BoundedLower(0.01f, 0)).Step(10),
    R(26, B::E, CAT_VALUE(VBAR20), CAT_FLAG(bVaryVBAR)).Name("VBAR20")
        .Random(BoundedLower(0.01f, 0)).Step(50),
    R(27, B::E, CAT_VALUE(VBAR20alt), CAT_FLAG(bVaryVBAR20alt)).Also(CAT_TEST(bUseVBAR20alt))
        .Name("VBAR20alt").Random(BoundedLower(0.01f, 0)).Step(50),
    R(28, B::E, CAT_VALUE(NonPartiMass), CAT_FLAG(bFitNonPartiMass))
        .Also(CAT_TEST(bWithNonPartiSpec)).Rule(Scatter::kAbsZeroTo, 1.0)
        .Name("Mw non-part. species").Random(BoundedLower(0.03f, 0)).Step(100),
    R(29, B::E, CAT_VALUE(NonPartiVbar), CAT_FLAG(bFitNonPartiVbar))
        .Also(CAT_TEST(bWithNonPartiSpec)).Rule(Scatter::kAbs)
        .Name("vbar non-part. species").Random(Bounded(0.03f)).Step(50),
    R(30, B::E, CAT_VALUE(NonPartiS), CAT_FLAG(bFitNonPartiS)).Also(CAT_TEST(bWithNonPartiSpec))
        .Rule(Scatter::kAbsZeroTo, 0.0001).Name("s non-part. species")
        .Random(Bounded(0.03f)).Step(10),
    R(31, B::E, [](const SlotContext& s) { return ExtraConc(s, s.f); }, CAT_FLAG(bFitNonPartiConc))
        .PerFile(3).Of(Types::kPerFileExtra)
        .Also(CAT_TEST(bWithNonPartiSpec && !bSedEqMassConservation)).Rule(Scatter::kAbs)
        .Name("c non-part. species xp#%d file %d", NameArgs::kExperimentThenFile)
        .Random(BoundedLower(0.1f, 0)).Step(100),
    R(32, B::E, [](const SlotContext& s) { return ExtraConc(s, 1); }, CAT_FLAG(bFitNonPartiConc))
        .PerExperiment(3)
        .Also(CAT_TEST(bWithNonPartiSpec &&
                       (bSedEqMassConservation || s.x->ExperimentType == SEDVELOCITY)))
        .Rule(Scatter::kAbs).Name("c non-part. species xp#%d", NameArgs::kExperiment)
        .Random(BoundedLower(0.1f, 0)).Step(100),
    R(33, B::E, CAT_VALUE(logkcdepsmgml), CAT_FLAG(bFitkcdepsSelfAssoc))
        .Models(Bit(kNonidealSelfAssoc) | Bit(kNonidealHeteroAssoc)).Name("logkcdepsmgml")
        .Random(BoundedLower(0.01f, -8)).Step(10),
};

}  // namespace

// The span takes its length from the array type, so a row added to the table is passed on without
// a count to update. The array has static storage, so the span stays valid for the whole run, and
// its elements are const, so a caller cannot alter the catalogue through it. The rows stand in
// number order without gaps, which puts row n at index n - 1: row 20 is element 19. The
// interacting table goes on at 34, so inserting a row in the middle here means renumbering what
// follows if that sequence is to hold.
std::span<const CatalogueRow> CatalogueRowsGeneral() { return kRows; }
