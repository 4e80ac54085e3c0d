/*
 * Checks the experiment record itself: its start values, its numbering, the storage it owns and
 * the colours of its curves. The storage tests fill public pointer members, some through the
 * record's own allocators and some by hand, then run FreeData, the narrower release functions and
 * the destructor over them. Released pointers must become null, because the same releases run
 * again later and in the destructor. Several of these tests have few assertions and rely on a
 * sanitizer build to report a leak, a double release or a write past the end. The colour tests
 * switch the global bScaleColorTime, which chooses between a fixed palette and a ramp over time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "experiment/state.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "experiment_fixture.h"
#include "numeric/constants.h"
#include "numeric/state.h"
#include "support/testing.h"

using experiment_test::FillScans;

namespace {

// Adds nothing to the base fixture; it gives the tests below their suite name.
class ExperimentRecordTest : public testing_support::VelcaroTest {};

// Holds both sides as double so that flags, counts, enumerators and floats fit into one table, and
// keeps the name for the failure message.
struct StartValue {
  const char* name;
  double actual;
  double expected;
};

// Widening bool, int and float to double is exact, so the comparison can be exact too. An expected
// value for a float member must itself be a float: 0.001f and 0.001 differ once both are double.
template <class A, class B>
StartValue SV(const char* name, A actual, B expected) {
  return {name, static_cast<double>(actual), static_cast<double>(expected)};
}

// A new start value needs a row in this table. The record's number equals nExperiments here
// because the count already includes this record and no earlier number is free. The temperature of
// 4 and the 277 in fRT belong together: 4 + 273 = 277 kelvin.
TEST_F(ExperimentRecordTest, FreshRecordHasEveryStartValue) {
  CExperiment x;
  const StartValue values[] = {
      SV("bIsLoaded", x.bIsLoaded, 0),
      SV("bIsActive", x.bIsActive, 0),
      SV("iExperimentNumber", x.iExperimentNumber, CExperiment::nExperiments),
      SV("bValidatePathFix", x.bValidatePathFix, 0),
      SV("bExPathIsRelative", x.bExPathIsRelative, 0),
      SV("bInCopyX", x.bInCopyX, 0),
      SV("bKnowExperimentFileName", x.bKnowExperimentFileName, 0),
      SV("bBufferCorrectionsMade", x.bBufferCorrectionsMade, 0),
      SV("bShowExperiment", x.bShowExperiment, 1),
      SV("bPaintFit", x.bPaintFit, 0),
      SV("XFrameRight", x.XFrameRight, 975),
      SV("XFrameLeft", x.XFrameLeft, 75),
      SV("XDataFrameTop", x.XDataFrameTop, 50),
      SV("XDataFrameBottom", x.XDataFrameBottom, 475),
      SV("XResFrameTop", x.XResFrameTop, 550),
      SV("XResFrameBottom", x.XResFrameBottom, 950),
      SV("DataType", x.DataType, -1),
      SV("ExperimentType", x.ExperimentType, -1),
      SV("NFILES", x.NFILES, 0),
      SV("bDataIsOriginal", x.bDataIsOriginal, 1),
      SV("bWeightWithDataConfidenceLimit", x.bWeightWithDataConfidenceLimit, 0),
      SV("DataConfidenceLimitAverage", x.DataConfidenceLimitAverage, 0),
      SV("bITCTitrateBintoA", x.bITCTitrateBintoA, 0),
      SV("bITCTitrateCintoB", x.bITCTitrateCintoB, 0),
      SV("bITCRecalcConcs", x.bITCRecalcConcs, 1),
      SV("bITCStoredConcs", x.bITCStoredConcs, 0),
      SV("bITCUnmixedNeck", x.bITCUnmixedNeck, 1),
      SV("bITCwasSIM", x.bITCwasSIM, 0),
      SV("ITCLocalMaxIncomp", x.ITCLocalMaxIncomp, 1),
      SV("ITCSyringConcCorrFactor", x.ITCSyringConcCorrFactor, 1),
      SV("ITCCellConcCorrFactor", x.ITCCellConcCorrFactor, 1),
      SV("QFluorescenceRatio", x.QFluorescenceRatio, 1),
      SV("ITCBaseline", x.ITCBaseline, 0),
      SV("bAIsAbzissa", x.bAIsAbzissa, 1),
      SV("bBIsAbzissa", x.bBIsAbzissa, 0),
      SV("bPlotIsothermInLogUnits", x.bPlotIsothermInLogUnits, 1),
      SV("IsothermCMin", x.IsothermCMin, 0.001f),
      SV("IsothermCMax", x.IsothermCMax, 1000),
      SV("IsothermLogCMin", x.IsothermLogCMin, 0.001f),
      SV("IsothermLogYMax", x.IsothermLogYMax, 1000),
      SV("PCIsoNComp", x.PCIsoNComp, 0),
      SV("fAverageTemperature", x.fAverageTemperature, 4),
      SV("fRT", x.fRT, 277.0f * _GASCONSTANT_),
      SV("fBufferDensity", x.fBufferDensity, STANDARDDENSITY),
      SV("fBufferViscosity", x.fBufferViscosity, STANDARDVISCOSITY),
      SV("fBufferRelativeViscosity", x.fBufferRelativeViscosity, 1),
      SV("VBAR", x.VBAR, VBAR20),
      SV("bExperimentalInitial", x.bExperimentalInitial, 0),
      SV("bConstantInitial", x.bConstantInitial, 1),
      SV("NDATIni", x.NDATIni, 0),
      SV("IniPolOrder", x.IniPolOrder, 1),
      SV("INIEXTRADISTFACT", x.INIEXTRADISTFACT, 1),
      SV("nCommonGrid", x.nCommonGrid, 0),
      SV("bNewCommonData", x.bNewCommonData, 0),
      SV("Meniscus", x.Meniscus, 0),
      SV("Bottom", x.Bottom, 0),
      SV("Rotor", x.Rotor, NOROTOR),
      SV("iStretchRefSet", x.iStretchRefSet, 1),
      SV("FitLeftLim", x.FitLeftLim, 0),
      SV("FitRightLim", x.FitRightLim, 0),
      SV("PBFsmin", x.PBFsmin, 0),
      SV("PBFsmax", x.PBFsmax, 100),
      SV("xConcentrationFactor", x.xConcentrationFactor, 1),
      SV("Pathlength", x.Pathlength, 1.2f),
      SV("xExtinctionCoeffA", x.xExtinctionCoeffA, 50000),
      SV("xExtinctionCoeffB", x.xExtinctionCoeffB, 50000),
      SV("xExtinctionCoeffC", x.xExtinctionCoeffC, 50000),
      SV("Centerpiece", x.Centerpiece, DOUBLESECTOR),
      SV("nlocres", x.nlocres, 1),
      SV("locrmsd", x.locrmsd, 0),
      SV("WeightExperiment", x.WeightExperiment, 0),
      SV("ExperimentalNoise", x.ExperimentalNoise, 1),
      SV("dMCDNEWeightSquare", x.dMCDNEWeightSquare, 1),
      SV("MCDCalculateNew", x.MCDCalculateNew, 1),
      SV("nVisualizePoints", x.nVisualizePoints, 50),
      SV("XPMAXSEDREACT", x.XPMAXSEDREACT, 15),
      SV("XPMAXSEDREACTCOMPONENTS", x.XPMAXSEDREACTCOMPONENTS, 3),
      SV("bUseMonteCarloResiduals", x.bUseMonteCarloResiduals, 1),
      SV("flocextraweightfact", x.flocextraweightfact, 1),
      SV("bLEBSNeedNew", x.bLEBSNeedNew, 1),
      SV("LEBS_NFILES", x.LEBS_NFILES, 50),
      SV("LEBS_Omega", x.LEBS_Omega, 50000),
      SV("fBufferIonizationEnthalpy", x.fBufferIonizationEnthalpy, 1.22f),
      SV("fBufferIonizationHeatCapacity", x.fBufferIonizationHeatCapacity, -0.045f),
      SV("fpH", x.fpH, 7.5f),
      SV("deltaHapplocal", x.deltaHapplocal, -10),
      SV("DLSCoherenceAreas", x.DLSCoherenceAreas, 1),
      SV("bIsFieldACF", x.bIsFieldACF, 0),
  };
  // EXPECT inside the loop lets one run report all wrong start values by name instead of stopping
  // at the first.
  for (const StartValue& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;

  EXPECT_STREQ(x.ExperimentFileName, "not saved");
  EXPECT_STREQ(x.Comment, "");
  // Null is how the release functions recognise storage that was not made, so a pointer left unset
  // here would be released as garbage when an empty record is destroyed.
  const void* absent[] = {x.pDataPlot, x.pResPlot, x.ppCX, x.ppCurves, x.NDAT, x.CTIMEORDER,
                          x.ppRData, x.ppAData, x.ppAFit, x.ppARes, x.pAllParams, x.pIniScanR,
                          x.pCommonDataGrid, x.pFitLeftLimInd, x.pLocalConcentrations,
                          x.pppACommonLammFitData[1], x.pppACommonLammFitData[4],
                          x.pppPartialDerivatives, x.ppADataMonteCarloStore, x.XPSvecSpecies,
                          x.pSpectralChanges, x.piMaskExcludedIsothermDataPoints};
  for (const void* p : absent) EXPECT_EQ(p, nullptr);
  // In contrast to the pointers above, these work arrays belong to the record from its
  // construction. ASSERT stops the test before the writes below could go through a null pointer.
  ASSERT_NE(x.xpamatrix, nullptr);
  ASSERT_NE(x.xpLammAvgs, nullptr);
  x.xpamatrix[4][4] = 1;  // the 4 x 4 work storage exists
  x.xpbmatrix[4] = 1;
}

// These are static members, shared by all records, and the frame positions expected by the layout
// tests follow from them. Changing a default here moves those numbers as well.
TEST_F(ExperimentRecordTest, ClassWideValuesStartAsDocumented) {
  EXPECT_TRUE(CExperiment::bShowStacked);
  EXPECT_EQ(CExperiment::AllXFrameRight, 985);
  EXPECT_EQ(CExperiment::AllXFrameLeft, 50);
  EXPECT_EQ(CExperiment::AllXFrameTop, 25);
  EXPECT_EQ(CExperiment::AllXFrameBottom, 950);
  EXPECT_EQ(CExperiment::AllXFrameHorSpacing, 60);
  EXPECT_TRUE(CExperiment::bResidualsLinkScaletoDataPlot);
  EXPECT_EQ(CExperiment::AllXVerticalDist, 30);
  EXPECT_EQ(CExperiment::AllXVerticalPlotDist, 30);
  EXPECT_EQ(CExperiment::AllXVerticalDistAlt, -1);
  EXPECT_EQ(CExperiment::DataToResRatio, 4.0f);
}

// A new record takes a number that has become free. With a, b, c numbered 1, 2, 3 and a gone, two
// records are alive; live count plus one would give 3, which c still holds, so d must get 1.
TEST_F(ExperimentRecordTest, NumbersStayUniqueWhenRecordsComeAndGo) {
  const int before = CExperiment::nExperiments;
  auto a = std::make_unique<CExperiment>();
  auto b = std::make_unique<CExperiment>();
  auto c = std::make_unique<CExperiment>();
  EXPECT_EQ(CExperiment::nExperiments, before + 3);
  // Copied out because the record is gone after the reset, while its number is needed for the
  // comparison with d.
  const int numberOfA = a->iExperimentNumber;
  a.reset();
  EXPECT_EQ(CExperiment::nExperiments, before + 2);
  // Counting the live records would give the new one the number of c.
  auto d = std::make_unique<CExperiment>();
  EXPECT_EQ(d->iExperimentNumber, numberOfA);
  std::vector<int> numbers = {b->iExperimentNumber, c->iExperimentNumber, d->iExperimentNumber};
  // adjacent_find sees just neighbouring equals, so the numbers are sorted first; finding none
  // means that no two records share a number.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  // Removing the last one and adding again reuses its number (three records: 1, 2, 3).
  const int numberOfC = c->iExperimentNumber;
  c.reset();
  auto e = std::make_unique<CExperiment>();
  EXPECT_EQ(e->iExperimentNumber, numberOfC);
}

// Common data, partial derivatives and Monte Carlo data are added to the scans, so that one
// FreeData has to release four groups of storage.
TEST_F(ExperimentRecordTest, FreeDataTwiceLeavesNoDataAndReleasesNothingTwice) {
  CExperiment x;
  FillScans(x, 3, 20, 6.0f, 0.01f, [](int i, int j) { return 0.1f * i + 0.01f * j; });
  x.MakeCommonData();
  x.AllocatePartialDerivatives(5);
  x.AllocateMonteCarloData();
  x.FreeData();
  EXPECT_EQ(x.NFILES, 0);
  EXPECT_EQ(x.ppRData, nullptr);
  EXPECT_EQ(x.NDAT, nullptr);
  EXPECT_EQ(x.ppCurves, nullptr);
  EXPECT_EQ(x.pCommonDataGrid, nullptr);
  EXPECT_EQ(x.nCommonGrid, 0);
  EXPECT_EQ(x.pppPartialDerivatives, nullptr);
  EXPECT_EQ(x.ppADataMonteCarloStore, nullptr);
  // Everything is null and the counts are 0 by now, so both calls must find nothing to do. A
  // pointer left standing after the first release would be freed twice here.
  x.FreeData();
  x.FreeCommonData();
  EXPECT_EQ(x.NFILES, 0);
}

// FreeData has to cope with tables whose entries are partly null: sets 2 to 4 have no rows, and
// set 1 has neither fit nor residual rows nor curve wrappers. It must test each entry and cannot
// go by NFILES alone.
TEST_F(ExperimentRecordTest, ReleaseOfHalfLoadedRecordIsSafe) {
  // A load that failed at its second scan: tables made for four sets, rows of set 1 only.
  auto x = std::make_unique<CExperiment>();
  x->ExperimentType = SEDVELOCITY;
  experiment_storage::AllocateSetTables(*x, 4);
  x->NDAT[1] = 5;
  x->ppRData[1] = vector(1, 5);
  x->ppAData[1] = vector(1, 5);
  // The record takes ownership of the name buffer; as it comes from new[], it has to be released
  // with delete[].
  x->ppDataFileNames[1] = new char[256]();
  x->FreeData();
  EXPECT_EQ(x->NFILES, 0);
  x->FreeData();
  // The destructor runs the releases once more, on what is left.
  x.reset();
}

// FreeData is not called here, so the destructor alone must release the scans, the common data,
// the local concentrations and the species table.
TEST_F(ExperimentRecordTest, LoadedRecordIsReleasedByTheDestructor) {
  auto x = std::make_unique<CExperiment>();
  FillScans(*x, 2, 12, 6.0f, 0.01f, [](int, int j) { return 0.01f * j; });
  x->MakeCommonData();
  // Storage assigned to a public member passes to the record. It has to come from the allocator
  // that the record's release expects, which is vector for these two.
  x->pLocalConcentrations = vector(1, 4);
  x->pLocalExtraConcs = vector(1, NEXTRACONCS);
  x->XPAllocateSedReactSpecTable(10, 2);
  x.reset();  // the sanitizer build reports any leak or double release
}

// Builds by hand the optional storage that ordinary scans do not have, so that each release path
// meets real memory. A new owned member should be added both to the setup and, if FreeData
// releases it, to the list of released pointers.
TEST_F(ExperimentRecordTest, StorageOfEveryGroupIsReleasedOnce) {
  using experiment_storage::NewTable;
  auto x = std::make_unique<CExperiment>();
  const int n = 2, npts = 6;
  FillScans(*x, n, npts, 6.0f, 0.01f, [](int, int j) { return 0.01f * j; });
  x->MakeCommonData();
  // Makes a table with one row for each set, counted from 1. The row length equals NDAT of the
  // filled scans, as these tables run parallel to the data.
  auto rows = [&](float**& table) {
    table = NewTable<float>(n);
    for (int i = 1; i <= n; ++i) table[i] = vector(1, npts);
  };
  // Per-set storage, released by FreeData.
  for (float*** t : {&x->ppCAData, &x->ppCBData, &x->ppCCData, &x->ppPrettyCAData,
                     &x->ppPrettyCBData, &x->ppPrettyCCData, &x->ppPrettyFit,
                     &x->ppCalibAnalyteConc, &x->ppCalibSignal, &x->ppRVisualize,
                     &x->ppAVisualize, &x->ppADataConfidenceLimitUp,
                     &x->ppADataConfidenceLimitDown})
    rows(*t);
  x->PrettyNDAT = ivector(1, n);
  x->CalibNDAT = ivector(1, n);
  x->ITCinjvol = vector(1, npts);
  x->pOriginalMolarRatioData = vector(1, npts);
  // The count goes with the array above. FreeData must set it back to 0 together with the pointer,
  // or later code would read entries of a missing array.
  x->nOriginalMolarRatioData = npts;
  x->piThermogramInjections = ivector(1, n);
  x->ppiThermogramInjectionLengths = NewTable<int>(n);
  // Four levels: set, injection, then a matrix of 2 by 4. Each set has one injection, and new
  // float**[2]() leaves slot 0 null because injections count from 1. The injection count has to be
  // stored too, since the array does not know its own length.
  x->ppppfThermogramData = NewTable<float**>(n);
  for (int i = 1; i <= n; ++i) {
    x->piThermogramInjections[i] = 1;
    x->ppiThermogramInjectionLengths[i] = ivector(1, 1);
    x->ppppfThermogramData[i] = new float**[2]();
    x->ppppfThermogramData[i][1] = matrix(1, 2, 1, 4);
  }
  x->piStretch = ivector(1, n);
  x->fStretch = vector(1, n);
  // One element more than there are sets, as sets count from 1 and element 0 stays unused.
  x->pAllDLSParams = new DLSPARAMETER[n + 1]();
  // Needs nCommonGrid, so MakeCommonData must have run before this line.
  x->ppTIBaselines = matrix(1, n, 1, x->nCommonGrid);  // made by multi-speed runs only
  x->ppMultiLocalConcentrations = matrix(1, n, 1, 8);
  x->ABCMolarRatios = vector(1, n);
  // Storage of the record's lifetime, released by the destructor.
  x->pIniScanR = vector(1, npts);
  x->piListExcludedIsothermDataPoints = ivector(1, 1);
  x->piMaskExcludedIsothermDataPoints = ivector(1, npts);
  x->bSomeIsothermDataPointsExcluded = true;
  x->pSpectralChanges = vector(1, 3);
  x->piFitSpectralChanges = ivector(1, 3);
  x->pLocalConcentrations = vector(1, 4);

  x->FreeData();
  // The storage of the record's lifetime is left out of this list on purpose: FreeData is not
  // expected to release it, and the destructor does so at the end.
  const void* released[] = {x->ppCAData, x->ppPrettyFit, x->ppCalibSignal, x->ppRVisualize,
                            x->ppADataConfidenceLimitUp, x->PrettyNDAT, x->ITCinjvol,
                            x->pOriginalMolarRatioData, x->ppppfThermogramData, x->piStretch,
                            x->pAllDLSParams, x->pCommonTIBaseline, x->ppTIBaselines,
                            x->ppMultiLocalConcentrations, x->ABCMolarRatios, x->pCommonDataGrid};
  for (const void* p : released) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(x->nOriginalMolarRatioData, 0);
  x->FreeData();
  x.reset();  // the sanitizer build reports any leak or double release
}

// A titration has no common grid. FreeCommonData sets nCommonGrid to 0 where it does release a
// grid, so a surviving 7 shows that it returned early.
TEST_F(ExperimentRecordTest, FreeCommonDataLeavesTitrationsAlone) {
  CExperiment x;
  FillScans(x, 1, 10, 0.1f, 0.2f, [](int, int j) { return -1000.0f * j; }, TITRATION, ITC);
  x.nCommonGrid = 7;  // no grid kind: the marker must survive
  x.FreeCommonData();
  EXPECT_EQ(x.nCommonGrid, 7);
  // The grid size is 7 at this point, so it is the kind of experiment, not an empty grid, that
  // keeps the simulation storage from being made.
  x.AllocateLammSimData();
  EXPECT_EQ(x.pppACommonLammFitData[1], nullptr);
  // The 7 had no storage behind it and is taken back before the destructor runs.
  x.nCommonGrid = 0;
}

// MakeCommonData makes the simulation storage along with the grid, since the pointers are already
// set before AllocateLammSimData is called.
TEST_F(ExperimentRecordTest, LammSimulationStorageFollowsTheGrid) {
  CExperiment x;
  FillScans(x, 3, 30, 6.0f, 0.001f, [](int, int) { return 1.0f; });
  x.MakeCommonData();
  for (int c = 1; c <= 4; ++c) {
    ASSERT_NE(x.pppACommonLammFitData[c], nullptr);
    // Writes the last element of each array, here component c, scan 3 and the last grid point. An
    // array sized too small by one would show up as a write past its end.
    x.pppACommonLammFitData[c][3][x.nCommonGrid] = 1;
    x.ppACommonLammFitAvg[c][x.nCommonGrid] = 1;
    x.ppACommonLammFitScanAvg[c][3] = 1;
  }
  // The old arrays must be released inside this call, as no pointer to them remains afterwards.
  x.AllocateLammSimData();  // replaces the storage
  x.RemoveLammSimData();
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(x.pppACommonLammFitData[c], nullptr);
  x.RemoveLammSimData();
}

// Indices run over set, parameter and point. Each matrix is sized by the NDAT of its own set, so
// the last elements are [1][3][7] and [2][3][5].
TEST_F(ExperimentRecordTest, PartialDerivativeStorageHasOneMatrixPerSet) {
  CExperiment x;
  FillScans(x, 2, 7, 6.0f, 0.01f, [](int, int) { return 0.0f; });
  x.NDAT[2] = 5;  // sets of different length
  x.AllocatePartialDerivatives(3);
  EXPECT_EQ(x.PartialDerivativesDim, 3);
  x.pppPartialDerivatives[1][3][7] = 1;
  x.pppPartialDerivatives[2][3][5] = 1;
  x.ppRefForPartialDif[2][5] = 1;
  x.FreePartialDerivatives();
  EXPECT_EQ(x.PartialDerivativesDim, 0);
  EXPECT_EQ(x.pppPartialDerivatives, nullptr);
  // The rows of set 2 were allocated with 7 points, so NDAT is put back to that length before the
  // record is destroyed.
  x.NDAT[2] = 7;
}

// The request equals the start values of the two capacities, 15 and 3, although nothing is
// allocated yet. The allocator therefore cannot decide from the capacities alone whether arrays
// exist; the flag tells it.
TEST_F(ExperimentRecordTest, ReactionSpeciesTableGrowsBeforeItIsWritten) {
  CExperiment x;
  x.XPAllocateSedReactSpecTable(15, 3);
  ASSERT_TRUE(x.XPbSedReactSpecVecsAllocated);
  x.XPSvecSpecies[15] = 4.5;
  x.XPSpeciesContentOfComponents[15][3] = 2;
  x.XPkoffIntoSpeciesMat[2][15] = 0.25;
  // A smaller request only stores the capacities.
  double* before = x.XPSvecSpecies;
  // The arrays keep their room for 15 reactions and 3 components while the stored capacities drop
  // to 5 and 2. From here on the capacities say less than the storage holds.
  x.XPAllocateSedReactSpecTable(5, 2);
  EXPECT_EQ(x.XPMAXSEDREACT, 5);
  EXPECT_EQ(x.XPMAXSEDREACTCOMPONENTS, 2);
  EXPECT_EQ(x.XPSvecSpecies, before);
  // A larger one enlarges every array and keeps what was written.
  x.XPAllocateSedReactSpecTable(40, 6);
  EXPECT_EQ(x.XPMAXSEDREACT, 40);
  EXPECT_EQ(x.XPSvecSpecies[15], 4.5);
  EXPECT_EQ(x.XPSpeciesContentOfComponents[15][3], 2);
  EXPECT_EQ(x.XPkoffIntoSpeciesMat[2][15], 0.25);
  // The writes up to the last index cover the shapes in use: vectors over reactions, vectors over
  // components, the 40 by 6 content table and the 40 by 40 rate matrix.
  x.XPSvecSpecies[40] = x.XPDvecSpecies[40] = x.XPMvecSpecies[40] = x.XPExtivecSpecies[40] = 1;
  x.XPStoich1vecSpecies[40] = x.XPStoich2vecSpecies[40] = x.XPkonvecSpecies[40] = 1;
  x.XPkoffvecSpecies[40] = x.XPKDvecspecies[40] = x.XPKAvecspecies[40] = 1;
  x.XPSedReactIniMolarconcs[40] = x.XPSedReactIniConcsTot[6] = x.XPTotalMassComponents[6] = 1;
  x.XPSpeciesContentOfComponents[40][6] = 1;
  x.XPkoffIntoSpeciesMat[40][40] = 1;
  x.XPDeAllocateSedReactSpecTable();
  EXPECT_FALSE(x.XPbSedReactSpecVecsAllocated);
  EXPECT_EQ(x.XPSvecSpecies, nullptr);
  // The flag is false and the pointers are null, so the second release has nothing to free.
  x.XPDeAllocateSedReactSpecTable();
}

// ---- Curve colours ----

struct Rgb {
  int r, g, b;
};

// Compares channel by channel, so a failure shows which of red, green or blue is off, and the text
// tells which curve it was.
void ExpectColor(platform::Color c, Rgb want, const std::string& what) {
  EXPECT_EQ(platform::RedOf(c), want.r) << what;
  EXPECT_EQ(platform::GreenOf(c), want.g) << what;
  EXPECT_EQ(platform::BlueOf(c), want.b) << what;
}

// With the ramp off, the colour depends on the index and not on the number of curves, 30 here.
// Indices start at 1, hence want[i - 1]; zero and negative indices give black instead of reading
// before the palette.
TEST_F(ExperimentRecordTest, PaletteColoursByIndex) {
  bScaleColorTime = false;
  const Rgb want[] = {{255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {200, 200, 0},
                      {255, 0, 255},   {0, 255, 255},   {125, 125, 125}, {255, 40, 40},
                      {80, 225, 80},   {195, 120, 195}, {160, 165, 160}, {135, 200, 200},
                      {240, 105, 105}, {75, 24, 24},    {185, 0, 0},     {0, 185, 0},
                      {0, 0, 185},     {130, 130, 0},   {185, 0, 185},   {0, 185, 185},
                      {55, 55, 55},    {205, 246, 246}};
  for (int i = 1; i <= 22; ++i) ExpectColor(GetCurveColor(i, 30), want[i - 1], "i=" + std::to_string(i));
  ExpectColor(GetCurveColor(0, 30), {0, 0, 0}, "i=0");
  ExpectColor(GetCurveColor(-3, 30), {0, 0, 0}, "i=-3");
}

// For 10 curves the ramp runs from dark blue through blue and cyan to red and ends in a darker
// red. Index 0 is black, and index 11, past the end, is held at the colour of curve 10.
TEST_F(ExperimentRecordTest, RampColoursOverTheTimePosition) {
  bScaleColorTime = true;
  const struct {
    int i;
    Rgb want;
  } cases[] = {{1, {0, 0, 127}},   {2, {0, 0, 255}},   {4, {0, 255, 255}}, {9, {255, 0, 0}},
               {10, {191, 0, 0}},  {0, {0, 0, 0}},     {11, {191, 0, 0}}};
  for (const auto& c : cases) ExpectColor(GetCurveColor(c.i, 10), c.want, "i=" + std::to_string(c.i));
  // n = 0 falls back to the palette.
  ExpectColor(GetCurveColor(2, 0), {0, 255, 0}, "n=0");
}

// XPGetCurveColor looks at DataType first and falls back to GetCurveColor for the rest, so setting
// that one field is enough and no data are loaded. A titration has one colour whatever the index,
// the count or the ramp switch.
TEST_F(ExperimentRecordTest, KindsWithFixedCurveColours) {
  CExperiment x;
  x.DataType = TITRATION;
  for (bool ramp : {true, false}) {
    bScaleColorTime = ramp;
    ExpectColor(x.XPGetCurveColor(1, 1), {255, 69, 0}, "titration");
    ExpectColor(x.XPGetCurveColor(3, 5), {255, 69, 0}, "titration");
  }
  x.DataType = PPOPISOTHERM;
  // The palette is switched on so that the fallback has a known result: curve 4 of PPOPISOTHERM
  // has no fixed colour and gets palette entry 4, {200, 200, 0}, while curve 2 keeps its own.
  bScaleColorTime = false;
  ExpectColor(x.XPGetCurveColor(2, 4), {205, 72, 72}, "ppop 2");
  ExpectColor(x.XPGetCurveColor(4, 4), {200, 200, 0}, "ppop 4 follows the rule");
  x.DataType = GILBERTPOPISO;
  ExpectColor(x.XPGetCurveColor(1, 2), {235, 0, 127}, "gilbert pop 1");
  x.DataType = ABSORBANCE;
  ExpectColor(x.XPGetCurveColor(3, 5), {0, 0, 255}, "absorbance palette");
}

}  // namespace
