// The isotherm, light-scattering, titration and binding cells of the interacting models: every
// row of their calculator tables gives, through the evaluation, the values of the named
// calculator called directly on an identical second experiment; the refusals with their exact
// texts, with or without the tail; the offers of a zero C column.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "isotherm/isotherm_experiment.h"
#include "isotherm/observable_wrappers.h"
#include "isotherm/reaction_boundary_isotherms.h"
#include "isotherm/self_association_isotherms.h"
#include "isotherm/spectroscopy_isotherms.h"
#include "isotherm/surface_isotherms.h"
#include "massaction/isodesmic.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;
using Calculator = void (*)(CExperiment*);
using Flag = bool GlobalModelState::*;
using G = GlobalModelState;

// The third value is nonzero in all four rows, so an experiment made with three columns carries
// genuine third-component data. The refusal of three genuine columns under the macroscopic
// competition model depends on that.
const isotherm_test::Points kPoints = {
    {1e-6, 2e-6, 1e-6}, {3e-6, 1e-6, 2e-6}, {5e-6, 4e-6, 0.5e-6}, {2e-6, 8e-6, 3e-6}};

// Selects one model through a pointer to data member, so the tables below can hold the model as
// plain data. The flag is set last: clearing after it would wipe the selection.
void BindingSelect(Flag flag) {
  ClearModelFlags();
  bNonInteract = bSpeciesAnalysis = false;
  TheGlobalModelState().*flag = true;
}

// Fixture with two kinds of ownership. The evaluated experiment sits in slot 1 of
// ppAllExperiments, which owns it through a raw pointer; the twins for direct calls belong to
// outside_. Reading Messages() also empties the record, so a second read reports only what was
// shown since the first; several tests rely on this between runs.
class InteractingCellsTest : public EvaluationTest {
 protected:
  // An isotherm-like experiment; in slot 1 of the set (evaluated) or outside it (direct calls).
  CExperiment* Make(EXPERIMENTTYPE type, DATATYPE data, int columns, int species = 0,
                    bool inSet = true) {
    CExperiment* x = new CExperiment();
    isotherm_test::FillIsotherm(*x, 1, kPoints);
    x->ExperimentType = type;
    x->DataType = data;
    x->PCIsoNComp = columns;
    x->PCIsoNSpec = species;
    x->bIsActive = true;
    // Starting from false makes a later true proof that the run reached its closing steps.
    x->bPaintFit = false;
    if (inSet) {
      // The previous occupant is freed first, so a pointer from an earlier in-set Make dangles
      // after this. A test that still needs the old experiment must finish with it before calling
      // Make again.
      delete ppAllExperiments[1];
      ppAllExperiments[1] = x;
      // This number is the "#1" in the expected message texts.
      x->iExperimentNumber = 1;
    } else {
      x->iExperimentNumber = 2;
      // Twins stay alive until the fixture is destroyed, so a pointer to one remains valid for the
      // rest of the test even when more experiments are made.
      outside_.emplace_back(x);
    }
    return x;
  }

  // The evaluation of a fresh experiment against the calculator on a fresh twin.
  void ExpectSameAsDirect(EXPERIMENTTYPE type, DATATYPE data, int columns, int species,
                          Calculator calculator) {
    // The evaluation runs before the direct call on purpose: it leaves model settings in globals,
    // such as the sizes 4 and 8 of the tetramer-octamer model, and the bare calculator may read
    // them. In the reverse order the twin could be computed with the settings of the preceding
    // case.
    CExperiment* x = Make(type, data, columns, species);
    x->RunSedimentation(nullptr);
    // An unexpected refusal or warning fails here with its text, which says more than the
    // differing values further down.
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_TRUE(x->bPaintFit);
    CExperiment* twin = Make(type, data, columns, species, false);
    // The calculator is called without the evaluation around it, so the fit array is zeroed by
    // hand. A calculator that adds to the array or skips a point then starts from a known value.
    for (int j = 1; j <= twin->NDAT[1]; ++j) twin->ppAFit[1][j] = 0;
    calculator(twin);
    // Exact equality instead of a tolerance: both sides run the same code on identical input, so
    // any difference means another calculator or other settings. Data points count from 1 up to
    // and including NDAT[1].
    for (int j = 1; j <= x->NDAT[1]; ++j) EXPECT_EQ(x->ppAFit[1][j], twin->ppAFit[1][j]) << j;
  }

  std::vector<std::unique_ptr<CExperiment>> outside_;
};

// One model with its column count and four calculators. The order of the calculators must match
// the ROW macro, because they all have the same type and a swap would still compile.
struct Row {
  Flag flag;
  int columns;
  Calculator sw, swComplex, sigFract, mw;
};

// Pastes the suffix onto four function names: ROW(bHetABCTriple, 3, HetABCTriple) gives
// SwIsothermCalculateHetABCTriple and its three siblings. Flag and suffix are separate arguments
// because they do not map uniformly: bHetABC goes with ABC, while the triple models keep the Het
// in their function names.
#define ROW(flag, columns, suffix)                                                        \
  {&G::flag, columns, SwIsothermCalculate##suffix, SwComplexIsothermCalculate##suffix,   \
   SwSigFractComplxIsothermCalculate##suffix, MwIsothermCalculate##suffix}

// Fourteen models times four observables, 56 comparisons in all. Each one builds its own pair of
// experiments, so no fit values carry over from one observable to the next.
TEST_F(InteractingCellsTest, HeteroIsothermsRunTheCalculatorOfTheirModelAndObservable) {
  const Row rows[] = {
      ROW(bHetABC, 2, ABC),
      ROW(bHetABC2Site, 2, ABC2Site),
      ROW(bHetABTrimer, 2, ABTrimer),
      ROW(bHetAABC2Site, 2, AABC2Site),
      ROW(bHetAABBCC2Site, 2, AABBCC2Site),
      ROW(bHetAABBCCHomoHetero, 2, AABBCCHomoHetero),
      ROW(bHetABCTriple, 3, HetABCTriple),
      ROW(bHetABBCTriple, 3, HetABBCTriple),
      ROW(bHetABBCCTriple, 3, HetABBCCTriple),
      ROW(bHetABC2Site_indep, 2, ABC2Site_indep),
      ROW(bHetABC_comp, 3, ABC_comp),
      ROW(bHetABC2Site_comp, 3, ABC2Site_comp),
      ROW(bHetABC2Site_compMACRO, 3, ABC2Site_compMACRO),
      ROW(bHetABC2Site_comp2, 3, ABC2Site_comp2),
  };
  // The loop must bind by reference: the trace below derives the row number as &r - rows, which
  // has meaning only when r is the array element itself and not a copy.
  for (const Row& r : rows) {
    BindingSelect(r.flag);
    SCOPED_TRACE(testing::Message() << "row of " << r.columns << " columns, flag " << (&r - rows));
    ExpectSameAsDirect(ISOTHERM, SWISOTHERMDATA, r.columns, 0, r.sw);
    ExpectSameAsDirect(ISOTHERM, SWCOMPLEXISOTHERM, r.columns, 0, r.swComplex);
    ExpectSameAsDirect(ISOTHERM, SIGFRACTCOMPLEXISOTHERM, r.columns, 0, r.sigFract);
    ExpectSameAsDirect(ISOTHERM, MWISOTHERMDATA, r.columns, 0, r.mw);
    EXPECT_FALSE(SimSwAInvisible);
  }
}
#undef ROW

TEST_F(InteractingCellsTest, PopulationAndReactionBoundaryIsothermsFollowTheirTables) {
  struct Case {
    Flag flag;
    DATATYPE data;
    int columns, species;
    Calculator calculator;
  };
  // The species number has to suit the model: bHetABC runs here with 3, while the refusal test
  // gives it 4 and expects "model not implemented". The reaction-boundary rows use 0. The last row
  // reaches its INDISTING calculator only while SHetAB2AB leaves both sites with the same s-value;
  // a later test sets 1.05 and is refused.
  const Case cases[] = {
      {&G::bHetABC, PPOPISOTHERM, 2, 3, PopIsothermCalculateABC},
      {&G::bHetABC2Site, PPOPISOTHERM, 2, 4, PopIsothermCalculateABC2Site},
      {&G::bHetABTrimer, PPOPISOTHERM, 2, 5, PopIsothermCalculateABTrimer},
      {&G::bHetABCTriple, PPOPISOTHERM, 3, 6, PopIsothermCalculateHetABCTriple},
      {&G::bHetABC_comp, PPOPISOTHERM, 3, 5, PopIsothermCalculateABC_comp},
      {&G::bHetABC, GILBERTSWFASTISO, 2, 0, GilbertSwIsothermCalculateABC},
      {&G::bHetABC2Site, GILBERTPOPISO, 2, 0, GilbertPopIsothermCalculateABC2Site},
      {&G::bHetABTrimer, GILBERTSWFASTISO, 2, 0, GilbertSwIsothermCalculateABTrimer},
      {&G::bHetABC2Site_indep, GILBERTPOPISO, 2, 0,
       GilbertPopIsothermCalculateABC2Site_indepINDISTING},
  };
  SHetABBB = 9;  // the fast-boundary model of the trimer needs increasing s-values
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    BindingSelect(c.flag);
    ExpectSameAsDirect(ISOTHERM, c.data, c.columns, c.species, c.calculator);
  }
}

TEST_F(InteractingCellsTest, SelfAssociationIsothermsRunTheirCalculator) {
  struct Case {
    Flag flag;
    DATATYPE data;
    int species;
    Calculator calculator;
  };
  // Several flags share one calculator family and differ in the settings the evaluation prepares:
  // bMonoDimer and bMonoTrimer both end in the HomoAssoc functions, bMonoMmerNmer and
  // bMonoTetraOctamer in the HomoMN ones. The tetramer-octamer row must stay the last of the
  // HomoMN rows, since the sizes are checked after the loop.
  const Case cases[] = {
      {&G::bMonoDimer, SWISOTHERMDATA, 0, SwIsothermCalculateHomoAssoc},
      {&G::bMonoTrimer, SWCOMPLEXISOTHERM, 0, SwComplexIsothermCalculateHomoAssoc},
      {&G::bHomoNAssoc, PPOPISOTHERM, 2, PopIsothermCalculateHomoAssoc},
      {&G::bMonoDimerTetramer, SIGFRACTCOMPLEXISOTHERM, 0,
       SwSigFractComplxIsothermCalculateHomoAssocMoDiTe},
      {&G::bMonoDimerTetramer, PPOPISOTHERM, 3, PopIsothermCalculateHomoAssocMoDiTe},
      {&G::bMonoMmerNmer, MWISOTHERMDATA, 0, MwIsothermCalculateHomoMN},
      {&G::bMonoTetraOctamer, PPOPISOTHERM, 3, PopIsothermCalculateHomoMN},
      {&G::b2StepIsodesmic, MWISOTHERMDATA, 0, MwIsothermCalculate2StepIsodesmic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    BindingSelect(c.flag);
    // One concentration column throughout; with two, bMonoDimer is refused, as the refusal table
    // shows.
    ExpectSameAsDirect(ISOTHERM, c.data, 1, c.species, c.calculator);
  }
  // The tetramer-octamer model computes with sizes 4 and 8 whatever was set before.
  EXPECT_EQ(MoMNassocM, 4);
  EXPECT_EQ(MoMNassocN, 8);
}

TEST_F(InteractingCellsTest, BindingCellsRunTheCalculatorOfTheirTable) {
  struct Case {
    Flag flag;
    EXPERIMENTTYPE type;
    int columns;
    Calculator calculator;
  };
  const Case cases[] = {
      {&G::bHetABC, SPRSOLCOMP, 2, SPRSurfCompCalcABC},
      {&G::bHetABTrimer, SPRSOLCOMP, 2, SPRSurfCompCalcABTrimer},
      {&G::bHetABC2Site_indep, SPRSOLCOMP, 2, SPRSurfCompCalcABC2Site_indep},
      {&G::bHetABBCCTriple, SPRSOLCOMP, 3, SPRSurfCompCalcHetABBCCTriple},
      {&G::bHetABC2Site_compMACRO, SPRSOLCOMP, 3, SPRSurfCompCalcABC2Site_compMACRO},
      {&G::bHetABC2Site, ANISOTROPY, 2, AnisotropyBindCalcABC2Site},
      {&G::bHetABC2Site_comp2, ANISOTROPY, 3, AnisotropyBindCalcABC2Site_comp2},
      {&G::bHetABTrimer, FLUORESCENCEBIND, 2, FluoroSSBindCalcABTrimer},
      {&G::bHetABC_comp, FLUORESCENCEBIND, 3, FluoroSSBindCalcABC_comp},
      {&G::bHetABC, SURFBIND, 2, SURFBINDCalcABC},
      {&G::bHetABCTriple, SURFBIND, 3, SURFBINDCalcHetABCTriple},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    BindingSelect(c.flag);
    // Surface binding cannot use ExpectSameAsDirect: the evaluation rewrites the A concentrations
    // before it calculates, and the twin needs the same step made by hand.
    if (c.type == SURFBIND) {
      // Both take the surface-site amount as every point's A.
      CExperiment* x = Make(c.type, SWISOTHERMDATA, c.columns);
      x->xExtinctionCoeffA = 2e-6f;
      x->RunSedimentation(nullptr);
      // The third point is a telling choice: its row in kPoints is the only one without a 2e-6, so
      // this value can only come from the scaling.
      EXPECT_FLOAT_EQ(x->ppCAData[1][3], 2e-6f);
      CExperiment* twin = Make(c.type, SWISOTHERMDATA, c.columns, 0, false);
      twin->xExtinctionCoeffA = 2e-6f;
      // Has to precede the calculator, which would otherwise work on the concentrations of the
      // data table.
      twin->ScaleSurfaceConcsA();
      for (int j = 1; j <= twin->NDAT[1]; ++j) twin->ppAFit[1][j] = 0;
      c.calculator(twin);
      for (int j = 1; j <= x->NDAT[1]; ++j) EXPECT_EQ(x->ppAFit[1][j], twin->ppAFit[1][j]);
      EXPECT_TRUE(Messages().empty());
      continue;
    }
    ExpectSameAsDirect(c.type, SWISOTHERMDATA, c.columns, 0, c.calculator);
  }
}

// Refusals: text, and whether the tail ran (bPaintFit).
TEST_F(InteractingCellsTest, RefusalsShowTheirTextsAndEndWithOrWithoutTheTail) {
  // The texts are compared as a whole vector, so their number and order count too. An empty list
  // stands for a case that runs silently.
  struct Case {
    Flag flag;
    EXPERIMENTTYPE type;
    DATATYPE data;
    int columns, species;
    std::vector<std::string> texts;
    bool tail;
  };
  // Under bHetABC2Site_comp, two columns of MWISOTHERMDATA are refused outright, whereas the same
  // model with SWISOTHERMDATA offers to append a zero C column; that offer has its own test below.
  const Case cases[] = {
      {&G::bHetABC, ISOTHERM, MWISOTHERMDATA, 1, 0,
       {"model requires concentration data for two components, but only one component present "
        "in isotherm data file of xp #1 "},
       true},
      {&G::bHetABCTriple, ISOTHERM, SWISOTHERMDATA, 2, 0,
       {"model requires concentration data for three components, but only 2 component(s) "
        "present in isotherm data file of xp #1 "},
       true},
      {&G::bHetABC2Site_comp, ISOTHERM, MWISOTHERMDATA, 2, 0,
       {"isotherm #1 incompatible with association model"}, true},
      {&G::bHetABC, ISOTHERM, PPOPISOTHERM, 2, 4, {"model not implemented for isotherm experiment #1"},
       true},
      {&G::bHetAABC2Site, ISOTHERM, GILBERTSWFASTISO, 2, 0,
       {"model not implemented for isotherm experiment #1"}, true},
      {&G::bHetABC, ISOTHERM, ABSORBANCE, 2, 0, {"model not implemented for isotherm experiment #1"},
       true},
      {&G::bMonoDimer, ISOTHERM, SWISOTHERMDATA, 2, 0,
       {"model not implemented for isotherm experiment #1",
        "(too many concentration columns in isotherm data file?)"},
       false},
      {&G::bMonoDimer, ISOTHERM, MWISOTHERMDATA, 2, 0,
       {"model not implemented for isotherm experiment #1"}, false},
      {&G::bMonoDimer, ISOTHERM, PPOPISOTHERM, 1, 3,
       {"model not yet implemented for isotherm experiment #1"}, false},
      {&G::bMonoDimer, ISOTHERM, GILBERTPOPISO, 1, 0,
       {"no known isotherm model for isotherm experiment #1"}, false},
      {&G::bIASingleSpec, ISOTHERM, SWISOTHERMDATA, 1, 0,
       {"model not implemented for isotherm experiment #1"}, false},
      {&G::bConfChangeKin, ISOTHERM, SWISOTHERMDATA, 1, 0,
       {"no conformational change models implemented for isotherms #1"}, false},
      {&G::b2StepIsodesmic, ISOTHERM, SWCOMPLEXISOTHERM, 1, 0,
       {"model not implemented for isotherm experiment #1"}, false},
      {&G::bHetAABC2Site, SPRSOLCOMP, SWISOTHERMDATA, 3, 0,
       {"this heterogeneous association model is not implemented yet for SPR competition data #1"},
       false},
      {&G::bHetABTrimer, ANISOTROPY, SWISOTHERMDATA, 2, 0,
       {"this heterogeneous association model is not implemented yet for ANISOTROPY data #1"},
       false},
      {&G::bHetABCGlobalITCSalt, FLUORESCENCEBIND, SWISOTHERMDATA, 2, 0,
       {"this heterogeneous association model is not implemented yet for SPECTROSCOPY data #1"},
       false},
      // Three genuine columns are refused under the macroscopic competition model.
      {&G::bHetABC2Site_compMACRO, SURFBIND, SWISOTHERMDATA, 3, 0,
       {"isotherm #1 incompatible with association model"}, false},
      {&G::bMonoDimer, DLS, AUTOCORRELATIONFCT, 1, 0, {}, true},
      {&G::b2StepIsodesmic, DLS, AUTOCORRELATIONFCT, 1, 0,
       {"model not yet implemented for DLS experiment #1"}, false},
      // Hetero-associations without a light-scattering form keep a zero signal and say so.
      {&G::bHetABCGlobalITCTemp, DLS, AUTOCORRELATIONFCT, 2, 0,
       {"model not yet implemented for DLS experiment #1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    BindingSelect(c.flag);
    // Assigned on every pass, so it returns to false once a light-scattering case is over.
    NoAlgebOpt = c.type == DLS;  // this experiment has no common grid for the algebra
    CExperiment* x = Make(c.type, c.data, c.columns, c.species);
    x->RunSedimentation(nullptr);
    EXPECT_EQ(Messages(), c.texts);
    EXPECT_EQ(x->bPaintFit, c.tail);
    // Zeros are demanded only where the tail is skipped. With the tail, a case may hold a real
    // signal: bMonoDimer with DLS data is expected to run without any message.
    if (!c.tail) {
      for (int j = 1; j <= x->NDAT[1]; ++j) EXPECT_EQ(x->ppAFit[1][j], 0);
    }
  }
}

TEST_F(InteractingCellsTest, ASyringeConcentrationOfZeroIsRefusedBeforeTheModel) {
  // Three different models give the same text, which shows that the syringe check comes ahead of
  // the choice of model.
  for (Flag f : {&G::bHetABC, &G::bHetAABBCC2Site, &G::bHetABCGlobalITCBuffer}) {
    BindingSelect(f);
    CExperiment* x = Make(ITC, SWISOTHERMDATA, 2);
    x->ITCsyringconc = 0;
    x->RunSedimentation(nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"syringe concentration = 0 for ITC #1 not allowed"});
    EXPECT_FALSE(x->bPaintFit);
  }
  BindingSelect(&G::bMonoDimer);  // titrations refuse the one-component models in the dispatch
  CExperiment* x = Make(ITC, SWISOTHERMDATA, 2);
  // A nonzero syringe concentration gets past the check above, so the message expected here stems
  // from the one-component model.
  x->ITCsyringconc = 10;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"no single component models implemented for ITC #1"});
}

// The offers of a zero C column: Yes is permanent, No asks again next time.
TEST_F(InteractingCellsTest, AZeroCColumnOfferedOnceAcceptedAndAgainWhenDeclined) {
  // Each case runs one experiment three times: declined, accepted, and once more without a
  // question.
  struct Case {
    Flag flag;
    EXPERIMENTTYPE type;
    DATATYPE data;
    std::string question;
    bool declinedTail;  // the tail runs after No
    Calculator calculator;
  };
  // The calculator after acceptance depends on the cell. The reaction-boundary and surface rows
  // end in functions for C = 0 at every point, the others in the ordinary three-component ones. So
  // bHetABC2Site_compMACRO works for SURFBIND with an appended zero column, although three genuine
  // columns are refused.
  const Case cases[] = {
      {&G::bHetABC2Site_comp, ISOTHERM, SWISOTHERMDATA,
       "SW data #1: model requires 3 components - append data with C = 0?", true,
       SwIsothermCalculateABC2Site_comp},
      {&G::bHetABC2Site_compMACRO, ISOTHERM, GILBERTSWFASTISO,
       "Sfast data #1: model requires 3 components - append data with C = 0?", true,
       GilbertSwIsothermCalculateABC2Site_compMACROAllCZero},
      {&G::bHetABC2Site_comp, ISOTHERM, GILBERTPOPISO,
       "EPT population data #1: model requires 3 components - append data with C = 0?", true,
       GilbertPopIsothermCalculateABC2Site_compAllCZero},
      {&G::bHetABC2Site_comp, SPRSOLCOMP, SWISOTHERMDATA,
       "SPR competition data #1: model requires 3 components - append data with C = 0?", false,
       SPRSurfCompCalcABC2Site_comp},
      {&G::bHetABC2Site_compMACRO, FLUORESCENCEBIND, SWISOTHERMDATA,
       "SPECTROSCOPY data #1: model requires 3 components - append data with C = 0?", false,
       FluoroSSBindCalcABC2Site_compMACRO},
      {&G::bHetABC2Site_compMACRO, SURFBIND, SWISOTHERMDATA,
       "SPR data #1: model requires 3 components - append data with C = 0?", true,
       SURFBINDCalcABC2Site_compMACRO_compAllCZero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    BindingSelect(c.flag);
    CExperiment* x = Make(c.type, c.data, 2);
    // The answer is queued before the run because the question comes up inside RunSedimentation.
    ui().PushButton(platform::Answer::No);
    x->RunSedimentation(nullptr);
    EXPECT_EQ(MessagesWithCaptions(),
              (std::vector<std::pair<std::string, std::string>>{{c.question, "ERROR"}}));
    EXPECT_EQ(x->bPaintFit, c.declinedTail);
    // The column count stays at 2 after No, which is why the next run asks again.
    EXPECT_EQ(x->PCIsoNComp, 2);
    for (int j = 1; j <= x->NDAT[1]; ++j) EXPECT_EQ(x->ppAFit[1][j], 0);
    ui().PushButton(platform::Answer::Yes);
    x->RunSedimentation(nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.question});
    EXPECT_EQ(x->PCIsoNComp, 3);
    EXPECT_TRUE(x->bAllComponentCZero);
    // No answer is queued for this run: with three columns in place the question must not return.
    x->RunSedimentation(nullptr);
    EXPECT_TRUE(Messages().empty());
    CExperiment* twin = Make(c.type, c.data, 2, 0, false);
    // Repeats by hand what Yes did to x. The expansion, the surface scaling and the zeroing all
    // have to be done before the calculator runs.
    twin->ExpandComponentCIsZero();
    if (c.type == SURFBIND) twin->ScaleSurfaceConcsA();
    for (int j = 1; j <= twin->NDAT[1]; ++j) twin->ppAFit[1][j] = 0;
    c.calculator(twin);
    for (int j = 1; j <= x->NDAT[1]; ++j) EXPECT_EQ(x->ppAFit[1][j], twin->ppAFit[1][j]);
  }
}

TEST_F(InteractingCellsTest, ReactionBoundaryIsothermsNeedIndistinguishableSites) {
  for (DATATYPE data : {GILBERTSWFASTISO, GILBERTPOPISO}) {
    BindingSelect(&G::bHetABC2Site_indep);
    // A ratio of 1.05 makes the two sites distinguishable by s-value. Setting it back to 1 further
    // down lets the same experiment through, so the ratio alone decides.
    SHetAB2AB = 1.05f;
    CExperiment* x = Make(ISOTHERM, data, 2);
    x->RunSedimentation(nullptr);
    const std::string head = data == GILBERTSWFASTISO ? "Sfast data #1" : "EPT population data #1";
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              head + ": model only implemented for sites indistinguishable by "
                                     "s-value (sAB = sBA)"});
    EXPECT_TRUE(x->bPaintFit);
    SHetAB2AB = 1;
    x->RunSedimentation(nullptr);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(InteractingCellsTest, TheAInvisibleSwitchHoldsOnlyDuringHeteroSValueIsotherms) {
  BindingSelect(&G::bHetABC);
  CExperiment* x = Make(ISOTHERM, SWISOTHERMDATA, 2);
  // The wish belongs to the experiment, but the calculator reads the global SimSwAInvisible. The
  // evaluation sets the global for the duration of the call and must clear it again, or later
  // calculations would lose A as well.
  x->bSwIsothermAInvisible = true;
  x->RunSedimentation(nullptr);
  EXPECT_FALSE(SimSwAInvisible);
  // The A-invisible values differ from the visible ones: the switch reached the calculator.
  CExperiment* twin = Make(ISOTHERM, SWISOTHERMDATA, 2, 0, false);
  for (int j = 1; j <= twin->NDAT[1]; ++j) twin->ppAFit[1][j] = 0;
  // Called directly while the global switch is off, so the twin holds the values with A visible.
  SwIsothermCalculateABC(twin);
  EXPECT_NE(x->ppAFit[1][1], twin->ppAFit[1][1]);
  // One column is too few for bHetABC; the switch has to be off after this early way out too.
  x->PCIsoNComp = 1;  // refused path
  x->RunSedimentation(nullptr);
  EXPECT_FALSE(SimSwAInvisible);
}

TEST_F(InteractingCellsTest, RepeatedWarningsAreShownOncePerCommand) {
  // Incompetent oligomer of unknown size: the monomer's s, one box per command.
  BindingSelect(&G::bMonoDimer);
  IncompetentFractA = 0.2f;
  // The model knows monomer and dimer, so size 3 matches neither and triggers the fallback to the
  // monomer's s-value.
  ihomoassocincompn = 3;
  CExperiment* x = Make(ISOTHERM, SWISOTHERMDATA, 1);
  const std::string unknown = "unknown incompetent oligomer - assume to be incompentent monomer";
  for (int run = 0; run < 3; ++run) x->RunSedimentation(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{unknown});
  EXPECT_EQ(SimSedcoeff, SimSedCoeffMo);
  // Marks the start of a new command; without it the fourth run would stay silent like the second
  // and third.
  ResetEvaluationCommandWarnings();
  x->RunSedimentation(nullptr);
  EXPECT_EQ(MessagesWithCaptions(), (std::vector<std::pair<std::string, std::string>>{
                                        {unknown, "simulate monomer - n-mer sedimentation"}}));

  // Non-participating species of a hetero-association isotherm.
  BindingSelect(&G::bHetABC);
  bWithNonPartiSpec = true;
  x = Make(ISOTHERM, MWISOTHERMDATA, 2);
  // No reset is needed before these runs: this warning is tracked apart from the oligomer one and
  // has not been shown yet.
  for (int run = 0; run < 3; ++run) x->RunSedimentation(nullptr);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"non-participatinc species not implemented for isotherm #1"});
}

// Light scattering under the hetero-associations: a model with a light-scattering form computes
// its signal silently; the ten without one leave it at zero and tell the user once per command,
// not at every evaluation of a fit.
TEST_F(InteractingCellsTest, LightScatteringWithoutAFormOfTheModelIsToldOncePerCommand) {
  NoAlgebOpt = true;  // this experiment has no common grid for the algebra
  for (Flag f : {&G::bHetAABBCC2Site, &G::bHetABCTriple, &G::bHetABC_comp,
                 &G::bHetABC2Site_indep}) {
    BindingSelect(f);
    // Each model expects the same text, so without a reset the warning shown in the previous pass
    // would silence this one.
    ResetEvaluationCommandWarnings();
    CExperiment* x = Make(DLS, AUTOCORRELATIONFCT, 2);
    x->RunSedimentation(nullptr);
    x->RunSedimentation(nullptr);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"model not yet implemented for DLS experiment #1"});
    EXPECT_TRUE(x->bPaintFit);
    for (int j = 1; j <= x->NDAT[1]; ++j) EXPECT_EQ(x->ppAFit[1][j], 0);
    ResetEvaluationCommandWarnings();  // the next command tells again
    x->RunSedimentation(nullptr);
    EXPECT_EQ(Messages().size(), 1u);
  }
  BindingSelect(&G::bHetABC);
  // With the warnings reset, the silence below shows that bHetABC has nothing to report, not that
  // a repeat was suppressed.
  ResetEvaluationCommandWarnings();
  CExperiment* x = Make(DLS, AUTOCORRELATIONFCT, 2);
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(x->bPaintFit);
}

TEST_F(InteractingCellsTest, LightScatteringUnderSelfAssociationTakesAnIncompetentMonomerOnly) {
  BindingSelect(&G::bMonoDimer);
  IncompetentFractA = 0.1f;
  // Size 2 would be an incompetent dimer. The evaluation overwrites this global with 1 instead of
  // refusing, so the change outlasts the run and the second run finds nothing to correct.
  ihomoassocincompn = 2;
  NoAlgebOpt = true;  // this experiment has no common grid for the algebra
  CExperiment* x = Make(DLS, AUTOCORRELATIONFCT, 1);
  x->RunSedimentation(nullptr);
  EXPECT_EQ(MessagesWithCaptions(),
            (std::vector<std::pair<std::string, std::string>>{
                {"only incompetent monomer implemented with DLS - setting to 1", "ERROR"}}));
  EXPECT_EQ(ihomoassocincompn, 1);
  EXPECT_EQ(ihomoassocn, 2);
  EXPECT_EQ(HomoAssocKa, logKaMoDi);
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

#include "isotherm/dls_experiment.h"

namespace {

// The light-scattering cell of the species model: amplitude 1e-5 × molar mass × loading signal,
// decay with the species' D (offline: M = 74869.715 g/mol for 5 S and 6e-7 cm²/s).
TEST_F(InteractingCellsTest, SpeciesModelLightScatteringUsesMolarMassTimesSignal) {
  bNonInteract = bSpeciesAnalysis = true;
  bFitMandS = false;
  bAutoVaryConc = false;
  NoAlgebOpt = true;
  piComponentExist[1] = 1;
  pfSed[1] = 5;
  // In units of 1e-7 cm²/s, so 6 stands for the 6e-7 used in the expected decay.
  pfDiffCoeff[1] = 6;
  pfConcentration[1] = 0.4f;
  // Decimal logarithms of the lag time: -6 is 1e-6 and -3 is 1e-3, as the pow(10, lag) below
  // undoes.
  const std::vector<float> lags = {-6, -5, -4.5f, -4, -3.5f, -3};
  dls_test::DLSExperiment d(1, lags);
  CExperiment* x = d.get();
  x->iExperimentNumber = 1;
  x->bIsActive = true;
  // The slot only borrows the experiment, which d owns. It is set to null right after the run,
  // since a later delete through the slot would free the object a second time.
  delete ppAllExperiments[1];
  ppAllExperiments[1] = x;
  x->RunSedimentation(nullptr);
  ppAllExperiments[1] = nullptr;
  EXPECT_TRUE(Messages().empty());
  // The amplitude comes to about 0.2995, the product of 1e-5, the molar mass and the loading
  // signal 0.4.
  const double a = 1e-5 * 74869.71505374956 * 0.4;
  for (size_t i = 0; i < lags.size(); ++i) {
    // The factor 1e-4 turns cm²/s into m²/s, so D enters as 6e-11 in exp(-D q² t).
    const double expected = a * std::exp(-1e-4 * 6e-7 * dls_test::kQ2 * std::pow(10.0, lags[i]));
    // The tolerance is relative to the amplitude, about 3e-5 here, because inputs and fit values
    // are not all double precision and the molar mass was computed separately. The lags count from
    // 0 and the fit array from 1, hence i + 1.
    EXPECT_NEAR(x->ppAFit[1][i + 1], expected, 1e-4 * a) << i;
  }
  EXPECT_TRUE(x->bPaintFit);
}

}  // namespace
