// The global texts: closed values of the model lines and the lines every model shares.
#include <functional>
#include <string>

#include "distribution/state.h"
#include "fit/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "texts_fixture.h"

namespace {

using ::testing::HasSubstr;

// Tests set globals and experiment fields, have the lines built and compare them by slot: 0 is the
// progress, 1 the chi-square, 2 the rms, 3 the file name, 4 the method or titration mode, and the
// model's own lines start at 5.
class GlobalLinesTest : public TextsTest {
 protected:
  CExperiment& One() { return Add(1, SEDVELOCITY); }
  // The lines are a snapshot of the settings at the time of the call, so a test that changes a
  // flag has to call this again before it compares.
  std::vector<std::string> Global(CExperiment& x) {
    x.MakeDisplayStringsGlobal();
    return Lines();
  }
};

// The setup sets only the globals its case needs and relies on a reset just before it. The
// expected text is a piece of the line, so the rest of that slot may change freely.
struct ClosedValue {
  const char* what;
  std::function<void()> setup;
  int slot;
  const char* expected;  // a piece of the line
};

TEST_F(GlobalLinesTest, ModelLinesShowClosedValues) {
  // Dissociation constants are shown in uM, as 10 to the power of 6 minus log Ka: 6 gives 1, and
  // 5.7 gives 10^0.3 = 1.99526. A log ratio of -1 lowers the second site to log Ka 5, hence 10 uM.
  const ClosedValue cases[] = {
      {"Kd of log Ka 6", [] { bHetABC = true; logHetKa = 6; }, 5, "Kd[uM] = 1.00000"},
      {"Kd of log Ka 5.7", [] { bHetABC = true; logHetKa = 5.7f; }, 5, "Kd[uM] = 1.99526"},
      {"second site at log ratio -1",
       [] { bHetABC2Site = true; logHetKa = 6; logKa2Ka1ratio = -1; }, 5, "Kd2[uM] = 10.00000"},
      {"overall constants 5 and 16",
       [] { bMonoDimerTetramer = true; Vary148SecondStepDiff = 0; logKaMoTe148 = 5;
            // The overall constant of 16 holds two dimer steps of 5 each, which leaves 16 - 10 = 6
            // for the last step and so a Kd24 of 1 uM.
            logKaMoOct148 = 16; }, 5, "Kd12 = 10.00000 uM, Kd24 = 1.00000 uM"},
      {"stepwise constants 5 and 6",
       [] { bMonoDimerTetramer = true; Vary148SecondStepDiff = 1; logKaMoTe148 = 5;
            // Here the 6 is already the constant of the second step and is used as it stands, so
            // the line equals that of the case before.
            logKaMoOct148 = 6; }, 5, "Kd12 = 10.00000 uM, Kd24 = 1.00000 uM"},
      {"lg(KBA) as a sum",
       [] { bHetABBCTriple = true; logHetKab2Kab = -0.3f; logHetKa = 6; }, 5, "lg(KBA)=5.700"},
      {"sCA as a product",
       [] { bHetABC2Site_comp2 = true; bXpContainSVEL = true; SHetABC = 1.1f; SHetBC = 5;
            // The value for CA is 1.1 * 5 = 5.5, so the first number is a factor here, while 0.75
            // is shown as entered.
            SHetAB2Cratio = 0.75f; }, 7, "sCA=5.500, sCAC=0.750"},
      {"free proton heat capacity",
       [] { bHetABCGlobalITCTempPHBuffer = true; deltaCpprotonationfree = 0.025f; }, 6,
       "dCppfree = 25.00 cal/MolK"},
      {"isodesmic dissociation constants",
       [] { b2StepIsodesmic = true; IsodeFirstStepN = 2; logIsodeKStep1 = 5; IsodeAddN = 1;
            // The first step gives 10^(6 - 5) = 10 uM. The 0.5 weakens the further steps by a
            // factor of 10^0.5, about 3.162, so 31.623 uM is shown and not 3.162.
            logIsodeKStep2 = 0.5f; }, 5, "[Kd1n = 10.000 uM, Kdiso = 31.623 uM]"},
      {"rate shown above -10",
       [] { bHetABC = true; bXpContansKinetics = true; logHetkoff = -9.99f; }, 5,
       "log10(koff) = -9.990"},
  };
  for (const ClosedValue& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset the model flag of the case before would still be set, and two models would
    // compete for the same slots.
    ResetAll();
    // Switched off after the reset so that the flag set by the case is the model in force.
    bSpeciesAnalysis = false;
    CExperiment& x = One();
    c.setup();
    EXPECT_THAT(Global(x)[c.slot], HasSubstr(c.expected));
  }
  // A rate of exactly -10 is not shown.
  ResetAll();
  bHetABC = bXpContansKinetics = true;
  // With the -9.99 of the last case above this pins the bound from both sides: a rate has to lie
  // above -10 to be shown.
  logHetkoff = -10;
  EXPECT_THAT(Global(One())[5], ::testing::Not(HasSubstr("koff")));
}

// A two-dimensional distribution's lines name the first axis of its grid (the values its dialog
// shows under the same names), not species it has none of.
TEST_F(GlobalLinesTest, TwoDimensionalDistributionLinesNameTheirGrid) {
  struct Case {
    bool* model;
    const char *min, *max, *increment;
  };
  // No grid limits are set here, so the numbers are the ones in force after the reset. The two s
  // models share their lines; the mass model has its own range under the letter M.
  for (const Case& c : {Case{&b2dDistSFFAnalysis, "s min = 3.500", "s max = 5.500",
                             "s increment = 0.200"},
                        Case{&b2dDistSRAnalysis, "s min = 3.500", "s max = 5.500",
                             "s increment = 0.200"},
                        Case{&b2dDistMFFAnalysis, "M min = 30000.000", "M max = 100000.000",
                             "M increment = 10000.000"}}) {
    SCOPED_TRACE(c.min);
    ResetAll();
    bSpeciesAnalysis = false;
    *c.model = true;
    const std::vector<std::string> lines = Global(One());
    // Whole lines are compared, so text before or after the value would fail as well.
    EXPECT_EQ(lines[5], c.min);
    EXPECT_EQ(lines[6], c.max);
    EXPECT_EQ(lines[7], c.increment);
  }
}

TEST_F(GlobalLinesTest, FileNameLineShortensLongNames) {
  struct Name {
    const char* path;
    const char* shown;
  };
  // The directory is dropped first. A name of more than 35 characters is cut to its last 30 and
  // gets three dots in front. For the sv name that tail is "_long_experiment_name_final.xp";
  // leaving out "_long_", "experiment_" and "name_" gives "...final.xp". A tail without "_" stays
  // whole.
  const Name names[] = {
      {"/data/run1.xp", "run1.xp"},
      {"run1.x", "run1"},
      {"C:\\cells\\run1", "run1.xp"},
      // The tail's first character is not examined; three pieces up to "_" are dropped.
      {"sv_2024_03_cell1_long_experiment_name_final.xp", "...final.xp"},
      {"abcdefghijklmnopqrstuvwxyz0123456789.xp", "...jklmnopqrstuvwxyz0123456789.xp"},
      // 36 characters in all are cut, 35 are shown whole.
      {"abcdefghijklmnopqrstuvwxyz0123456.xp", "...ghijklmnopqrstuvwxyz0123456.xp"},
      {"abcdefghijklmnopqrstuvwxyz012345.xp", "abcdefghijklmnopqrstuvwxyz012345.xp"},
      {"abcdefghijklmnopqrstuvwxyz01234.xp", "abcdefghijklmnopqrstuvwxyz01234.xp"},
  };
  for (const Name& n : names) {
    ResetAll();
    EXPECT_EQ(Global(Add(1, SEDVELOCITY, n.path))[3], n.shown) << n.path;
  }
  // Set and wavelength come before the inactive mark.
  ResetAll();
  CExperiment& x = Add(1, SEDVELOCITY);
  x.bIsActive = false;
  bMultiWLContiDisc = true;
  // The arguments are the kind of link, the experiment and the number it is linked to, so
  // experiment 1 belongs to set 2 and wavelength 3.
  Link(iLINKMWLSET, 1, 2);
  Link(iLINKMWLWL, 1, 3);
  EXPECT_EQ(Global(x)[3], "run1.xp (set#2, wl#3) - inactive");
}

TEST_F(GlobalLinesTest, TitrationModesFollowTheFirstFlagAndTheRatios) {
  using T = ExperimentTitration;
  // Pointers to members let a row name the flag and the ratio to set on whichever experiment the
  // loop creates. A null pointer means the row sets none.
  struct Mode {
    bool T::*flag;
    float T::*ratio;
    float value;
    const char* text;
  };
  // A ratio of 0 means that the second component of the mixture is absent, so its letter is left
  // out: B into AC reads "titrate B in A" at 0 and "titrate B in AC" at 0.5. The last row has no
  // flag and gives a blank line.
  const Mode modes[] = {
      {&T::bITCTitrateBintoA, nullptr, 0, "titrate B in A"},
      {&T::bITCTitrateAintoB, nullptr, 0, "titrate A in B"},
      {&T::bITCTitrateBCintoAC, nullptr, 0, "titrate BC in AC"},
      {&T::bITCTitrateBintoAC, &T::ITCTripleIniCtoARatio, 0, "titrate B in A"},
      {&T::bITCTitrateBintoAC, &T::ITCTripleIniCtoARatio, 0.5f, "titrate B in AC"},
      {&T::bITCTitrateACintoB, &T::ITCTripleIniCtoARatio, 0, "titrate A in B"},
      {&T::bITCTitrateACintoB, &T::ITCTripleIniCtoARatio, 1, "titrate AC in B"},
      {&T::bITCTitrateBCintoA, &T::ITCTripleIniCtoBRatio, 0, "titrate B in A"},
      {&T::bITCTitrateBCintoA, &T::ITCTripleIniCtoBRatio, 1, "titrate BC in A"},
      {&T::bITCTitrateAintoBC, &T::ITCTripleIniCtoBRatio, 0, "titrate A in B"},
      {&T::bITCTitrateAintoBC, &T::ITCTripleIniCtoBRatio, 1, "titrate A in BC"},
      {&T::bITCTitrateCintoAB, &T::ITCTripleIniBtoARatio, 0, "titrate C in A"},
      {&T::bITCTitrateCintoAB, &T::ITCTripleIniBtoARatio, 1, "titrate C in AB"},
      {&T::bITCTitrateABintoC, &T::ITCTripleIniBtoARatio, 0, "titrate A in C"},
      {&T::bITCTitrateABintoC, &T::ITCTripleIniBtoARatio, 1, "titrate AB in C"},
      {&T::bITCTitrateCintoA, nullptr, 0, "titrate C in A"},
      {&T::bITCTitrateAintoC, nullptr, 0, "titrate A in C"},
      {&T::bITCTitrateBintoC, nullptr, 0, "titrate B in C"},
      {&T::bITCTitrateCintoB, nullptr, 0, "titrate C in B"},
      {nullptr, nullptr, 0, "               "},
  };
  for (const Mode& m : modes) {
    ResetAll();
    CExperiment& x = Add(1, ITC);
    if (m.flag) x.*m.flag = true;
    if (m.ratio) x.*m.ratio = m.value;
    EXPECT_EQ(Global(x)[4], m.text);
    EXPECT_EQ(Lines()[4], m.text);
  }
  // The first flag in the table's order wins.
  ResetAll();
  CExperiment& x = Add(1, ITC);
  // C into B stands in the last row with a flag and A into B in the second, so the order of the
  // table decides.
  x.bITCTitrateCintoB = x.bITCTitrateAintoB = true;
  EXPECT_EQ(Global(x)[4], "titrate A in B");
}

TEST_F(GlobalLinesTest, MethodLineOfMultiWavelengthAndVbar) {
  CExperiment& x = One();
  bMultiWLContiDisc = true;
  // Without chromophores the line is blank but keeps a fixed width, which is why the length is
  // compared and not just emptiness.
  EXPECT_EQ(Global(x)[4], std::string(76, ' '));
  bChromophoresUsed = true;
  dMultiWLDNorm = 0.0123456;
  EXPECT_EQ(Global(x)[4], "chromophore spectral discrimination: Dnorm = 1.235e-02   ");

  ResetAll();
  CExperiment& y = One();
  // The reset clears the multi-wavelength model, so slot 4 now shows the partial specific volume
  // with four decimals.
  VBAR20 = 0.73f;
  EXPECT_EQ(Global(y)[4], " (vbar20=0.7300 )" + std::string(14, ' '));
  // The invariant-particle options, shown when the model may vary vbar.
  rOZUROVIVU = 0;
  bMixContiDisc = bXpContainSVEL = bInvariantParticleVBARoverwrite = true;
  // This flag puts "[fit]" behind the value; the limits of 1 and 20 set below appear in S with one
  // decimal.
  bVaryVBAR = true;
  fVaryVBARSmin = 1;
  fVaryVBARSmax = 20;
  EXPECT_EQ(Global(y)[4],
            " (vbar20=0.7300  [fit], invariant particle model between 1.0 - 20.0 S, outside "
            "using local vbar)" + std::string(14, ' '));
  // The alternative value replaces the words "using local vbar". It is marked "[fix]" until its
  // own flag, set further down, turns that into "[fit]".
  bUseVBAR20alt = true;
  VBAR20alt = 0.71f;
  EXPECT_THAT(Global(y)[4], HasSubstr(", outside using global vbar20alt (0.7100) [fix])"));
  bVaryVBAR20alt = true;
  y.bWithHDExchange = true;
  y.HDExchangeDmolfract = 0.5f;
  // The exchange part prints this maximum, 1.015; the mole fraction of 0.5 is not in the piece
  // compared.
  HDExchangeMax = 1.015f;
  EXPECT_THAT(Global(y)[4], HasSubstr(" (0.7100) [fit]; max H/D exchange k = 1.015000)"));
}

// Under the multi-wavelength model an experiment's extinction line (beside the first, whose line
// is the constraint's) shows the extinctions the run used at its wavelength: each discrete
// species', then each component in use of each segment (not the experiment's own field, the
// same at every wavelength).
TEST_F(GlobalLinesTest, MultiWavelengthExtinctionsAreThoseOfTheExperimentsWavelength) {
  One();
  CExperiment& x = Add(2, SEDVELOCITY);
  // A decoy: this field would print as 5.000e+04, which must not appear in the line.
  x.xExtinctionCoeffA = 5e4f;
  bMultiWLContiDisc = true;
  Link(iLINKMWLWL, 2, 2);
  MCDSpecExistArray[1] = 1;
  // The second index is the wavelength, here 2, to match the link of experiment 2 above.
  RealMultiWLExtDisc[1][2] = 2.5e4f;
  // A resolution above 0 puts segment 1 in use. With its third component switched off, components
  // 1 and 2 follow the discrete species in the line.
  nMCDspecies1 = 10;
  WithCont1Chroms[3] = 0;
  RealMultiWLExtCont1[1][2] = 1e4f;
  RealMultiWLExtCont1[2][2] = 3e4f;
  x.MakeDisplayStringsLocal();
  EXPECT_EQ(Lines()[8], "ext(wl 2) = 2.500e+04 | 1.000e+04 | 3.000e+04 | ");
}

TEST_F(GlobalLinesTest, ProgressChiSquareAndRmsLines) {
  CExperiment& x = One();
  nOptiItTot = 1;
  nsimpl = 2;
  nOptiIt = 3;
  // Both flags are on and the line says "ML_", so that one takes precedence; clearing it brings
  // out the simplex text.
  bInSimplexConstr = bInMLOptimConstr = true;
  EXPECT_EQ(Global(x)[0], "sim #1, ML_ step #2, step #3   ");
  bInMLOptimConstr = false;
  EXPECT_EQ(Global(x)[0], "sim #1, simplex_ #2, step #3   ");
  bInSimplexConstr = false;
  bSimAnnealMin = true;
  SATemperature = 0.5f;
  EXPECT_EQ(Global(x)[0], "sim #1, SA step #2, step#3, T=0.500   ");
  // Simulated annealing is still switched on here, so the Marquardt-Levenberg text wins over it.
  bMarquardLevenbergMin = true;
  EXPECT_EQ(Global(x)[0], "sim #1, ML step #2, step #3   ");

  CExperiment::globredchisq = 2.5;
  // Equal counts are shown as n; once the second differs, the line changes to n* and prints that
  // one, 60.
  CExperiment::nglobres = CExperiment::nglobresapp = 40;
  EXPECT_EQ(Global(x)[1], "glob red chisq = 2.500000e+00 (n = 40)");
  CExperiment::nglobresapp = 60;
  EXPECT_EQ(Global(x)[1], "glob red chisq = 2.500000e+00 (n* = 60)");
  bFitWithConstraints = true;
  EXPECT_EQ(Global(x)[1], "glob red chisq = 2.500000e+00 (n* = 60) -- CONSTRAINTS inactive ");
  bConstraintsActive = true;
  ActiveConstraintsParameterNames.clear();
  // Twenty copies of a 31-character entry make 620 characters, far more than the line holds; the
  // text is cut at 199 and its beginning is kept.
  for (int k = 0; k < 20; ++k) ActiveConstraintsParameterNames += "logHetKa [5.000000* - 9.000000]";
  const std::string line = Global(x)[1];
  EXPECT_EQ(line.size(), 199u);
  EXPECT_THAT(line, HasSubstr(" -- CONSTRAINTS ACTIVE: logHetKa [5.000000* - 9.000000]"));

  // Experiment 1 never shows n*.
  x.locrmsd = 0.25;
  x.nlocres = 100;
  // The extra weight is set to show that it leaves the count of experiment 1 as a plain n=100.
  x.bMultiplyWeightSqrtNxN1 = true;
  x.flocextraweightfact = 0.5;
  EXPECT_EQ(Global(x)[2], "locrmsd=0.250000 (n=100)");
  x.bWeightWithDataConfidenceLimit = true;
  x.bSomeIsothermDataPointsExcluded = true;
  x.nNumberExcludedIsothermDataPoints = 4;
  EXPECT_EQ(Global(x)[2], "weighted locrmsd=0.250000 (n=100) (4 excluded)");
  // An inactive experiment 1 shows its global lines all the same.
  x.bIsActive = false;
  EXPECT_EQ(Global(x)[2], "weighted locrmsd=0.250000 (n=100) (4 excluded)");
}

}  // namespace
