// The experiment lines of the global texts: corrections, signals and spectral changes,
// regularisation, baseline, range, meniscus and bottom, titration values, conditions, grid and
// the non-participating species.
#include "multiwavelength/state.h"
#include "texts_fixture.h"

namespace {

// Each test sets globals and fields of one experiment record, then compares single lines of the
// rebuilt text. State carries over from one expectation to the next within a test, so the order of
// the assignments matters.
class ExperimentLinesTest : public TextsTest {
 protected:
  // Rebuilds the whole set of lines on every call, so a field changed since the last call shows up
  // in the next expectation.
  std::vector<std::string> Global(CExperiment& x) {
    x.MakeDisplayStringsGlobal();
    return Lines();
  }
};

// Zero-based positions in the vector that Global returns. A slot's content depends on the
// experiment type: kM holds the meniscus for sedimentation but the inc.A and inc.C values for a
// titration.
enum Slot { kRuns = 4, kC = 7, kCfac = 8, kBA = 9, kCond = 10, kRange = 11, kM = 12, kB = 13,
            kSim = 14, kNparti = 15 };

TEST_F(ExperimentLinesTest, TitrationLines) {
  CExperiment& x = Add(1, ITC);
  x.ITCsyringconc = 250;
  x.ITCInicellconc = 20;
  EXPECT_EQ(Global(x)[kCfac], "csyr = 250.0, ccell = 20.0");
  // A factor of 1.05 with no fit flag set reads as "fix local correction".
  x.ITCSyringConcCorrFactor = 1.05f;
  x.bFitITCCellConcCorrGlobal = true;
  x.ITCCellConcCorrFactor = 0.9f;
  EXPECT_EQ(Global(x)[kCfac],
            "csyr = 250.0*1.050 (fix local correction), ccell = 20.0*0.900 (fit global correction)");
  // The global flag of the cell is still on here, so this also shows that the local flag takes
  // precedence in the wording.
  x.bFitITCSyringConcCorrLocal = x.bFitITCCellConcCorrLocal = true;
  EXPECT_EQ(Global(x)[kCfac],
            "csyr = 250.0*1.050 (fit local correction), ccell = 20.0*0.900 (fit local correction)");

  // The baseline is printed without decimals, so 12.4 reads 12; the slope is added once it is set.
  x.ITCBaseline = 12.4f;
  EXPECT_EQ(Global(x)[kBA], "Baseline=12");
  x.ITCBaselineSlope = 0.5f;
  EXPECT_EQ(Global(x)[kBA], "Baseline=12, slope=5.000e-01 ");

  x.bITCLocalIncompC = true;
  x.ITCLocalIncompC = 0.25f;
  EXPECT_EQ(Global(x)[kM], "inc.C=0.250");
  // A is listed before C although C was set first.
  x.bITCLocalIncompA = true;
  x.ITCLocalIncompA = 0.125f;
  EXPECT_EQ(Global(x)[kM], "inc.A=0.125, inc.C=0.250");

  // No meniscus or bottom; the linkage values of the global titration models.
  EXPECT_EQ(Global(x)[kB], "");
  // The concentration is shown times 1000, 0.15 as 150.00 mM. The three flags below are switched
  // on one at a time because each selects its own wording for these values.
  x.fCosolventConc = 0.15f;
  x.logKapplocal = 5.5f;
  x.deltaHapplocal = -8;
  x.fpH = 7.25f;
  x.nProtonslocal = 0.5f;
  bHetABCGlobalITCSalt = true;
  EXPECT_EQ(Global(x)[kB], "cosolvent conc = 150.00 mM, logKapp = 5.500, dHapp = -8.000");
  bHetABCGlobalITCSalt = false;
  bHetABCGlobalITCBuffer = true;
  EXPECT_EQ(Global(x)[kB], "logKapp(T) = 5.500, dHapp(T) = -8.000");
  bHetABCGlobalITCBuffer = false;
  bHetABCGlobalITCTempPHBuffer = true;
  EXPECT_EQ(Global(x)[kB], "pH=7.25, logKapp=5.500, dHapp=-8.000, Np=0.50");
  x.fAverageTemperature = 25;
  EXPECT_EQ(Global(x)[kCond], "t=25.0C");
  EXPECT_EQ(Global(x)[kSim], "");
}

TEST_F(ExperimentLinesTest, SignalListsOfSpectroscopy) {
  CExperiment& x = Add(1, FLUORESCENCEBIND);
  x.xExtinctionCoeffA = 1.5f;
  x.xExtinctionCoeffB = 0;
  // The list fills pSpectralChanges from index 1: entry 1 is AB (2.5), and for two independent
  // sites entry 2 is BAB (0.5) and entry 3 is BA (4.0), giving the ratio 4.0 / 2.5 = 1.6.
  SetSpectralChanges(x, {2.5f, 0.5f, 4.0f, 3.0f, 6.0f, 0.0f, 7.0f, 14.0f});
  // A one-component model shows A alone; A + B its A, B and AB entries.
  bMonoDimer = true;
  EXPECT_EQ(Global(x)[kCfac], "sigA=1.500e+00");
  bMonoDimer = false;
  bHetABC = true;
  EXPECT_EQ(Global(x)[kCfac], "sigA=1.500e+00, sigB=0, sigAB=2.500e+00");
  // Linked entries name the experiment they follow.
  Add(3, FLUORESCENCEBIND);
  Link(iLINKEXTCOEFFA, 1, 3);
  LinkSpectral(1, 1, 3);
  EXPECT_EQ(Global(x)[kCfac], "sigA as xp#3, sigB=0, sigAB as xp#3");
  // Links left in place would replace the experiment's own values in the expectations that follow.
  iLINKEXTCOEFFA.clear();
  ppiLINKSPECCHANGES.clear();
  bHetABC = false;

  // Two independent sites: the ratio whenever AB is not 0, else the plain value.
  bHetABC2Site_indep = true;
  EXPECT_EQ(Global(x)[kCfac],
            "sigA=1.500e+00, sigB=0, sigAB=2.500e+00, sigBAB=5.000e-01, sigBA/sigAB =1.600e+00");
  x.pSpectralChanges[1] = 0;
  EXPECT_EQ(Global(x)[kCfac], "sigA=1.500e+00, sigB=0, sigAB=0, sigBAB=5.000e-01, sigBA =4.000e+00");
  x.pSpectralChanges[1] = 2;
  // A zero numerator keeps the ratio form, 0 / 2 = 0.000e+00; only a zero AB switches to the plain
  // value.
  x.pSpectralChanges[3] = 0;
  EXPECT_EQ(Global(x)[kCfac],
            "sigA=1.500e+00, sigB=0, sigAB=2.000e+00, sigBAB=5.000e-01, sigBA/sigAB =0.000e+00");
  bHetABC2Site_indep = false;

  // Competition for two sites on A: zero, plain when the base is 0, else the ratio.
  bHetABC2Site_comp2 = true;
  x.xExtinctionCoeffC = 2;
  // The entries have another order in this model: AB, BA, BAB, AC, CA, CAC, BAC, CAB. CA stays
  // plain at 6 because AC is 0, while CAB/BAC is 14 / 7 = 2.
  SetSpectralChanges(x, {2.0f, 0.0f, 4.0f, 0.0f, 6.0f, 0.0f, 7.0f, 14.0f});
  EXPECT_EQ(Global(x)[kCfac],
            "sigA=1.500e+00, sigB=0, sigC=2.000e+00, sigAB=2.000e+00, sigBA=0,sigBAB=4.000e+00, "
            "sigAC=0,sigCA =6.000e+00, sigCAC=0,sigBAC=7.000e+00,sigCAB/BAC=2.000e+00");
  EXPECT_EQ(Global(x)[kRange], "");
  EXPECT_EQ(Global(x)[kM], "");
  EXPECT_EQ(Global(x)[kCond], "t=4.0C");
}

TEST_F(ExperimentLinesTest, ExtinctionAndGeometryLines) {
  CExperiment& x = Add(1, SEDEQUILIBRIUM);
  // Slot 3 must be occupied for the links to experiment 3 to be shown.
  Add(3, SEDEQUILIBRIUM);
  bHetABCTriple = true;
  x.xExtinctionCoeffA = 1000;
  x.xExtinctionCoeffB = 2000;
  x.xExtinctionCoeffC = 3000;
  Link(iLINKEXTCOEFFA, 1, 3);
  EXPECT_EQ(Global(x)[kCfac], "extA as xp#3, extB = 2.000e+03, extC = 3.000e+03");
  // A link outside the set, or to an empty slot, is the experiment's own value.
  Link(iLINKEXTCOEFFA, 1, 99);
  Link(iLINKEXTCOEFFB, 1, 5);
  EXPECT_EQ(Global(x)[kCfac], "extA = 1.000e+03, extB = 2.000e+03, extC = 3.000e+03");

  x.Meniscus = 5.9f;
  x.Bottom = 7.2f;
  // The link only adds a note; the numbers shown are still those set on experiment 1.
  Link(iLINKMENBOTS, 1, 3);
  EXPECT_EQ(Global(x)[kM], "Meniscus = 5.900000 (linked to xp3)");
  EXPECT_EQ(Global(x)[kB], "Bottom = 7.200000 (linked to xp3)");
  bSedEqMassConservation = x.bCorrectRotorStretchMC = true;
  EXPECT_EQ(Global(x)[kM], "Meniscus = 5.900000 (linked to xp3)(stretch)");
  x.blocalFitTimeIndepNoise = x.bCorrectRotorStretchTI = true;
  EXPECT_EQ(Global(x)[kBA], "Baseline TI (stretch)");
  x.blocalFitRINoise = true;
  EXPECT_EQ(Global(x)[kBA], "Baseline TI+RI (stretch)");
  x.fAverageTemperature = 20;
  x.fBufferDensity = 1.0015f;
  EXPECT_EQ(Global(x)[kCond], "t=20.0C,d=1.00150g/ml");
  x.bPartialBoundaryFit = true;
  x.FitLeftLim = 6.1f;
  x.FitRightLim = 7.05f;
  x.PBFsmin = 1;
  x.PBFsmax = 12.5f;
  EXPECT_EQ(Global(x)[kRange], "fitting 6.1000 - 7.0500, PBF[1.00S - 12.50S]");
  // A surface-binding experiment shows the surface concentration of A; SPRSOLCOMP nothing.
  x.ExperimentType = SURFBIND;
  iLINKEXTCOEFFA.clear();
  EXPECT_EQ(Global(x)[kCfac], "surf conc A = 1000.0, extB = 2.000e+03, extC = 3.000e+03");
  x.ExperimentType = SPRSOLCOMP;
  EXPECT_EQ(Global(x)[kCfac], "");
  EXPECT_EQ(Global(x)[kBA], "Baseline TI+RI (stretch)");
}

TEST_F(ExperimentLinesTest, RegularisationAndNonParticipatingLines) {
  CExperiment& x = Add(1, SEDVELOCITY);
  bMultiWLContiDisc = bMultiWL_1 = true;
  EXPECT_EQ(Global(x)[kCfac], "");
  bWithMultWLTotalConcReg = true;
  bAutoAdjustWLTotalConcTolerance = false;
  dMultiWLTotalConcRegAlpha = 0.5;
  // Concentrations are shown times 1e6, so 2.5e-6 reads 2.500.
  dMultiWLTotalConc1 = 2.5e-6;
  fFoundWLTotoalConc1 = 2.25e-6f;
  fMultiWLTotalConcSMIN = 1;
  fMultiWLTotalConcSMAX = 10;
  EXPECT_EQ(Global(x)[kCfac], "MC-MSSV (magn = 0.500, fix): prior = 2.500, found = 2.250 from 1.00 - 10.00S");
  bAutoAdjustWLTotalConcTolerance = true;
  dMultiWLTotalConcTolerance = 0.05;
  // The first 44 characters end at the colon, which leaves out the unchanged prior and found
  // values.
  EXPECT_EQ(Global(x)[kCfac].substr(0, 44), "MC-MSSV (magn = 0.500, adj tolerance 5.00%):");
  // The tolerance flag is still on, so the chi-square wording takes precedence over it.
  bAutoAdjustWLTotalConcRegAlpha = true;
  bMultiWL_1 = false;
  // With two wavelengths each list has one value per wavelength, separated by a bar; the second
  // found value was not set and reads 0.000.
  bMultiWL_2 = true;
  dMultiWLTotalConc2 = 1e-6;
  EXPECT_EQ(Global(x)[kCfac],
            "MC-MSSV (magn = 0.500, adj chisq.): prior = 2.500 | 1.000, found = 2.250 | 0.000 "
            "from 1.00 - 10.00S");

  ResetAll();
  CExperiment& y = Add(1, SEDEQUILIBRIUM);
  SetFiles(y, 4);
  // One concentration per file, 0.25 to 1.00, which the line joins with bars.
  for (int f = 1; f <= 4; ++f) y.ppMultiLocalExtraConcs[f][1] = 0.25f * f;
  bWithNonPartiSpec = true;
  NonPartiMass = 1500;
  NonPartiVbar = 0.75;
  NonPartiS = 0.5;
  EXPECT_EQ(Global(y)[kNparti],
            "non-part. species M=1500.0 (v=0.750),s=0.500,c=0.250|0.500|0.750|1.000");
  // With mass conservation only the first file's concentration is listed.
  bSedEqMassConservation = true;
  EXPECT_EQ(Global(y)[kNparti], "non-part. species M=1500.0 (v=0.750),s=0.500,c=0.250");
  // A titration has no local concentrations of the species; a record without the rows none.
  y.ExperimentType = ITC;
  bSedEqMassConservation = false;
  EXPECT_EQ(Global(y)[kNparti], "non-part. species M=1500.0 (v=0.750),s=0.500,c=");
  // Leaving the titration type first ensures that the empty list comes from the released rows and
  // not from the type.
  y.ExperimentType = SEDVELOCITY;
  y.ReleasePerSetConcentrations();
  EXPECT_EQ(Global(y)[kNparti], "non-part. species M=1500.0 (v=0.750),s=0.500,c=");
}

}  // namespace
