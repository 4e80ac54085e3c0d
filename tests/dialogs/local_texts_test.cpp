// The local texts of the experiments other than the first: the experiment's own lines with the
// labels of the first experiment's block.
#include "texts_fixture.h"

namespace {

// Adds one helper that formats and reads back in a single step, so a test can change a field and
// compare the new text at once.
class LocalTextsTest : public TextsTest {
 protected:
  // Returns all slots, not just the local ones, which lets the tests also check that slots such as
  // 0, 1 and 5 stay empty.
  std::vector<std::string> Local(CExperiment& x) {
    x.MakeDisplayStringsLocal();
    return Lines();
  }
};

// Positions in the vector that Local returns. A slot's content depends on the experiment type:
// kLocalM holds the meniscus for velocity data but incompetent fractions for ITC, and kLocalB
// holds the bottom or the cosolvent line.
enum LocalSlot { kSsr = 2, kName = 3, kLocalRuns = 4, kLocalC = 7, kLocalCfac = 8, kLocalBA = 9,
                 kLocalCond = 10, kLocalRange = 11, kLocalM = 12, kLocalB = 13, kLocalSim = 14,
                 kLocalNparti = 15 };

TEST_F(LocalTextsTest, RmsAndNameLines) {
  // The path is given in full to show that the name line keeps only its last part.
  CExperiment& x = Add(2, SEDVELOCITY, "/data/cell2.xp");
  x.locrmsd = 0.0125;
  x.nlocres = 300;
  const std::vector<std::string> lines = Local(x);
  EXPECT_EQ(lines[kSsr], "locrmsd=0.012500 (n=300)");
  EXPECT_EQ(lines[kName], "cell2.xp");
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[5], "");
  x.bWeightWithDataConfidenceLimit = true;
  EXPECT_EQ(Local(x)[kSsr], "weighted locrmsd=0.012500 (n=300)");
  x.bMultiplyWeightSqrtNxN1 = true;
  // The effective count n* is the number of points divided by this factor: 300 / 1.5 = 200.
  x.flocextraweightfact = 1.5;
  EXPECT_EQ(Local(x)[kSsr], "weighted locrmsd=0.012500 (n=300, n*= 200)");
  // The "weighted" prefix goes while n* stays: the two follow separate switches. The exclusion
  // count is then appended after both.
  x.bWeightWithDataConfidenceLimit = false;
  x.bSomeIsothermDataPointsExcluded = true;
  x.nNumberExcludedIsothermDataPoints = 2;
  EXPECT_EQ(Local(x)[kSsr], "locrmsd=0.012500 (n=300, n*= 200) (2 excluded)");
  // An rms too large for a line is cut at its end.
  x.locrmsd = 1e300;
  // In fixed notation 1e300 has 301 digits before the point, far more than fit, so exactly 199
  // characters remain.
  EXPECT_EQ(Local(x)[kSsr].size(), 199u);
  x.bIsActive = false;
  EXPECT_EQ(Local(x)[kName], "cell2.xp - inactive");
}

TEST_F(LocalTextsTest, SpeciesConcentrations) {
  CExperiment& x = Add(2, SEDVELOCITY);
  // Only components 1 and 3 exist, so of the four concentrations set below just 0.5 and 0.125
  // appear; 0.25 and 1 are passed over.
  piComponentExist[1] = piComponentExist[3] = 1;
  // Without local concentrations the values are absent.
  EXPECT_EQ(Local(x)[kLocalC], "");
  SetLocalConcs(x, {0.5f, 0.25f, 0.125f, 1});
  EXPECT_EQ(Local(x)[kLocalC], "0.500 | 0.125 | ");
  bSpeciesAnalysis = false;
  bSpeciesMassBalance = true;
  EXPECT_EQ(Local(x)[kLocalC], "0.500 (tot)");
  // Mass balance is still on here, so this also checks that the nonideal label wins over "(tot)".
  bNonIdealSedimentation = true;
  EXPECT_EQ(Local(x)[kLocalC], "local c0 = 0.500");
  bNonIdealSedimentation = bSpeciesMassBalance = false;
  bHetABC = true;
  EXPECT_EQ(Local(x)[kLocalC], "");
}

TEST_F(LocalTextsTest, SignalsAndSpectralChanges) {
  CExperiment& x = Add(2, ANISOTROPY);
  x.xExtinctionCoeffA = 0.25f;
  x.xExtinctionCoeffB = 0;
  x.xExtinctionCoeffC = 4;
  // Entries count from 1 in the order AB, BA, BAB, CB, BC, BCB; the last two values, 1 and 5, show
  // up in no expected line. The zeros at 2 and 4 are there for the cases without a ratio below.
  SetSpectralChanges(x, {2, 0, 8, 0, 6, 3, 1, 5});
  bHetABC = true;
  EXPECT_EQ(Local(x)[kLocalCfac], "sigA=2.500e-01, sigB=0, sigAB=2.000e+00");
  bHetABC = false;
  bHetABCTriple = true;
  EXPECT_EQ(Local(x)[kLocalCfac], "sigA=2.500e-01, sigB=0, sigC=4.000e+00");
  bHetABCTriple = false;
  // Relative items: the plain value when the base is 0, "| 0" for a zero change.
  bHetABC2Site_comp = true;
  EXPECT_EQ(Local(x)[kLocalCfac],
            "sigA=2.500e-01, sigB=0, sigC=4.000e+00, sigAB=2.000e+00, sigBA=0, sigBAB=8.000e+00, "
            "sigCB=0, sigBC =6.000e+00, sigBCB=3.000e+00");
  // With CB and BA now nonzero, both ratios can be formed: BA/AB = 1/2 = 0.5 and BC/CB = 6/2 = 3.
  // AB and CB themselves are still shown as plain values.
  x.pSpectralChanges[4] = 2;
  x.pSpectralChanges[2] = 1;
  EXPECT_EQ(Local(x)[kLocalCfac],
            "sigA=2.500e-01, sigB=0, sigC=4.000e+00, sigAB=2.000e+00, sigBA/sigAB =5.000e-01, "
            "sigBAB=8.000e+00, sigCB=2.000e+00, sigBC/sigCB =3.000e+00, sigBCB=3.000e+00");
  Add(1, ANISOTROPY);
  // Spectral item 3 is BAB, so its value 8 gives way to the reference to experiment 1. The
  // extinction link does the same for B, and the other items keep their numbers.
  LinkSpectral(2, 3, 1);
  Link(iLINKEXTCOEFFB, 2, 1);
  EXPECT_EQ(Local(x)[kLocalCfac],
            "sigA=2.500e-01, sigB as xp#1, sigC=4.000e+00, sigAB=2.000e+00, sigBA/sigAB =5.000e-01, "
            "sigBAB as xp#1, sigCB=2.000e+00, sigBC/sigCB =3.000e+00, sigBCB=3.000e+00");
  EXPECT_EQ(Local(x)[kLocalRange], "");
  EXPECT_EQ(Local(x)[kLocalCond], "t=4.0C");
}

TEST_F(LocalTextsTest, ExtinctionLinksOfOtherTypes) {
  Add(1, SPRSOLCOMP);
  CExperiment& x = Add(2, SPRSOLCOMP);
  bHetABCTriple = true;
  Link(iLINKEXTCOEFFB, 2, 1);
  // B linked and shown once; C of a surface competition shows nothing.
  EXPECT_EQ(Local(x)[kLocalCfac], ", extB as xp#1");
  EXPECT_EQ(Local(x)[kLocalBA], "");
  // The same experiment changes type in place, so the link of B set above still holds.
  x.ExperimentType = SEDVELOCITY;
  x.xExtinctionCoeffA = 100;
  x.xExtinctionCoeffC = 300;
  // C has a value of 300, but a linked coefficient shows its source instead.
  Link(iLINKEXTCOEFFC, 2, 1);
  EXPECT_EQ(Local(x)[kLocalCfac], "extA = 1.000e+02, extB as xp#1, extC as xp#1");
  x.ExperimentType = SURFBIND;
  // Once the links are cleared the stored numbers return, including the 300 given to C before it
  // was linked.
  iLINKEXTCOEFFB.clear();
  iLINKEXTCOEFFC.clear();
  x.xExtinctionCoeffB = 200;
  EXPECT_EQ(Local(x)[kLocalCfac], "surf conc A = 100.0, extB = 2.000e+02, extC = 3.000e+02");
  bHetABCTriple = false;
  bGlobMixContiDisc = true;
  x.ExperimentType = SEDVELOCITY;
  x.xConcentrationFactor = 1.25f;
  EXPECT_EQ(Local(x)[kLocalCfac], "Conc Factor = 1.250 | extA = 100.0");
}

TEST_F(LocalTextsTest, TitrationAndGeometryLines) {
  CExperiment& x = Add(2, ITC);
  x.bITCTitrateBintoA = true;
  // B has no local incompetent fraction, so the line goes straight from inc.A to inc.C.
  x.bITCLocalIncompA = x.bITCLocalIncompC = true;
  x.ITCLocalIncompA = 0.125f;
  x.ITCLocalIncompC = 0.25f;
  x.ITCsyringconc = 100;
  x.ITCInicellconc = 10;
  // Stored in molar units and shown in millimolar: 0.05 becomes 50.00 mM.
  x.fCosolventConc = 0.05f;
  bHetABCGlobalITCSalt = true;
  const std::vector<std::string> lines = Local(x);
  EXPECT_EQ(lines[kLocalRuns], "titrate B in A");
  EXPECT_EQ(lines[kLocalM], "inc.A=0.125, inc.C=0.250");
  EXPECT_EQ(lines[kLocalB], "cosolvent conc = 50.00 mM, logKapp = 0.000, dHapp = -10.000");
  EXPECT_EQ(lines[kLocalCfac], "csyr = 100.0, ccell = 10.0");
  EXPECT_EQ(lines[kLocalCond], "t=4.0C");
  EXPECT_EQ(lines[kLocalRange], "fitting 0.0000 - 0.0000");

  CExperiment& v = Add(3, SEDVELOCITY);
  v.Meniscus = 6;
  v.Bottom = 7.2f;
  v.FitLeftLim = 6.05f;
  v.FitRightLim = 7.1f;
  // The two trailing blanks belong to the text of an unlinked value and are compared exactly.
  EXPECT_EQ(Local(v)[kLocalM], "Meniscus = 6.000000  ");
  EXPECT_EQ(Local(v)[kLocalB], "Bottom = 7.200000  ");
  EXPECT_EQ(Local(v)[kLocalRange], "fitting 6.0500 - 7.1000");
  EXPECT_EQ(Local(v)[kLocalSim], "SV with n = 500, max(dc/c)= 1.000000");
  EXPECT_EQ(Local(v)[kLocalRuns], "");
  // A single link covers both ends of the cell, so the meniscus and bottom lines change together.
  Link(iLINKMENBOTS, 3, 2);
  EXPECT_EQ(Local(v)[kLocalM], "Meniscus = 6.000000 (linked to xp2)");
  EXPECT_EQ(Local(v)[kLocalB], "Bottom = 7.200000 (linked to xp2)");
  bWithNonPartiSpec = true;
  SetFiles(v, 2);
  v.ppMultiLocalExtraConcs[1][1] = 0.75f;
  EXPECT_EQ(Local(v)[kLocalNparti], "non-part. species c=0.750");
}

}  // namespace
