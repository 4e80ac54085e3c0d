// The thermodynamic report: golden texts typed from the documented examples, the
// report's name, the structural estimates substituted back into their relations, and, with
// random parameters, the thermodynamic identities of every number the sections print.
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "experiment/experiment.h"
#include "itc/state.h"
#include "itcanalysis/thermo_report.h"
#include "model/state.h"
#include "shell/main_window.h"
#include "titration_fixture.h"

namespace {

using namespace itc_test;
using G = GlobalModelState;

// The line break belongs to each ending, so an expected text can append the ending and go straight
// on with the next line.
const char* const kRelation1 = " (Murphy and Freire, Adv. Protein Chem. 43:313-361, 1992)\n";
const char* const kRelation2 =
    " (second empirical parametrisation of dCp and dH(60 C) by buried areas)\n";

// A test switches a section on by its flag, sets parameters and compares Body(); before moving to
// another section it clears the previous flag. Slot 1 stays empty until LoadTitration, so one
// section can be read without and with a titration.
class ThermoReportTest : public TitrationTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, and the experiment array has to exist before LoadTitration
    // stores into slot 1.
    TitrationTest::SetUp();
    TheGlobalModelState().bSpeciesAnalysis = false;
    AllocateExperimentArray();
  }
  // A titration in slot 1 at the given temperature (°C).
  void LoadTitration(float celsius) {
    // Slot 1 takes the raw pointer and nothing here deletes it. A former pointer in the slot would
    // simply be overwritten, so a test calls this once and afterwards changes the temperature in
    // place.
    auto* x = new CExperiment();
    MakeTitration(*x, Schedule{});
    x->fAverageTemperature = celsius;
    ppAllExperiments[1] = x;
    CheckXpTypes();
  }
  // The report without its three header lines (path, model, temperature and blank line).
  std::string Body() {
    MakeThermoFilename();
    const std::string text = ThermoReportText();
    // Steps over the path and model lines before looking for the blank line, since an empty model
    // line would otherwise pass for the end of the header. When no section follows, the cut falls
    // at the end of the text and the result is an empty string.
    size_t at = 0;
    for (int i = 0; i < 2; ++i) at = text.find('\n', at) + 1;
    return text.substr(text.find("\n\n", at) + 2);
  }
};

TEST_F(ThermoReportTest, HeaderNamesReportModelAndTemperature) {
  CurrentConfigPath = "/data/run 1/abc.velcaro";
  MakeThermoFilename();
  std::string text = ThermoReportText();
  // With no experiment loaded the report uses 20 °C. 293.15 prints as 293.149994 because it is
  // held as a float, and RT = 0.0019872 * 293.15 = 0.583.
  EXPECT_EQ(text, "/data/run 1/abc_.velcaro_thermo_results.txt\n" + tmpmodelstr +
                      "\nT = 293.149994 K, RT = 0.583 kcal/Mol\n\n");
  // A loaded titration supplies its own temperature: 25 + 273.15 = 298.15 K, so RT becomes 0.592.
  LoadTitration(25);
  text = ThermoReportText();
  EXPECT_NE(text.find("\nT = 298.149994 K, RT = 0.592 kcal/Mol\n\n"), std::string::npos);
}

TEST_F(ThermoReportTest, ReportNames) {
  const struct {
    const char* config;
    // The name is the configuration's base name, an underscore, its extension and then
    // "_thermo_results.txt". With an empty path both underscores meet, which gives the double one
    // in the second row.
    const char* report;
  } names[] = {{"abc.velcaro", "abc_.velcaro_thermo_results.txt"},
               {"", "__thermo_results.txt"},
               {"C:\\fits\\run2.velcaro", "C:\\fits\\run2_.velcaro_thermo_results.txt"}};
  for (const auto& n : names) {
    CurrentConfigPath = n.config;
    MakeThermoFilename();
    EXPECT_EQ(thermoinfofile, n.report);
  }
  // These parts are left over from the last row above, so the row with the drive letter has to
  // stay last.
  EXPECT_EQ(confname, "run2");
  EXPECT_EQ(confext, ".velcaro");
  EXPECT_EQ(confdrive, "C:");
}

TEST_F(ThermoReportTest, SinglePairWithAndWithoutTitration) {
  bHetABC = true;
  logHetKa = 6;
  HetEnthalpyAB = -10;
  // logHetKa is a decimal logarithm: K = 10^6, deltaG = -0.58255 * ln(10^6) = -8.048, and the
  // three concentrations are equal at 1/K = 1e-6 M.
  const std::string pair =
      "K = 1.000e+06 M^-1,\t deltaG = -8.048 kcal/Mol\n(ca = cb = cab at 1.000e-06 M)\n";
  EXPECT_EQ(Body(), pair);
  // 20 °C is also the temperature used without a titration, so the pair text must not change and
  // only the enthalpy lines are added. T*dS = -10 + 8.048 = -1.952, and dS = 1000 * -1.952 /
  // 293.15 = -6.658.
  LoadTitration(20);
  EXPECT_EQ(Body(), pair +
                        "enthalpy and entropy:\ndH = -10.000 kcal/Mol,\t T*dS = -1.952 kcal/Mol,\t "
                        "dS = -6.658 cal/Mol*K\n");
}

TEST_F(ThermoReportTest, MonomerNmer) {
  bHomoNAssoc = true;
  ihomoassocn = 4;
  // This parameter is a logarithm too, although its name does not say so: 12 gives 10^12 M^-3.
  // Monomer and tetramer are equal at the cube root of 1e-12, which is 1e-4 M.
  HomoAssocKa = 12;
  EXPECT_EQ(Body(),
            "n = 4\nKa1n = 1.000e+12 M^-3,\t deltaG1n = -16.097 kcal/Mol\n(c1 = c4 at 1.000e-04 M)\n");
}

// The linked sections compute at the reference temperature whatever the experiments' is.
TEST_F(ThermoReportTest, TemperatureAndProtonLinkedSections) {
  // 37 °C differs from the 25 °C reference on purpose: a section that used the experiment's
  // temperature would not give the -8.186 expected below, which is -0.5925 * ln(10^6).
  LoadTitration(37);
  const std::string reference =
      "K(@25C) = 1.000e+06 M^-1,\t deltaG(@25C) = -8.186 kcal/Mol\n(ca = cb = cab at 1.000e-06 "
      "M)\nenthalpy and entropy:\ndH(@25C) = -10.000 kcal/Mol,\t T*dS(@25C) = -1.814 kcal/Mol,\t "
      "dS(@25C) = -6.086 cal/Mol*K\n";
  bHetABCGlobalITCTemp = true;
  // With dCp = 0 the enthalpy at 60 C stays -10000 cal/Mol. Solving 0.45x - 0.26y = 0 and -8.44x +
  // 31.4y = -10000 gives -218 and -377; the second pair of relations gives 341 and -455.
  EXPECT_EQ(Body(), reference +
                        "dCp(@25C) = 0.000 cal/MolK\n\nassuming absence of protonation (dHapp = "
                        "dHint, dCpapp = dCp):\nchange in ASA non-polar = -218 A^2, polar = -377 "
                        "A^2" + kRelation1 +
                        "change in ASA non-polar = 341 A^2, polar = -455 A^2" + kRelation2);
  // Now the enthalpy at 60 C is -10 + 35 * -0.5 = -27.5 kcal/Mol, so both pairs of areas change
  // while the reference lines at 25 C stay as they were.
  HeatCapacity25 = -0.5f;
  const std::string areas = "change in ASA non-polar = -1914 A^2, polar = -1390 A^2" +
                            std::string(kRelation1) +
                            "change in ASA non-polar = -1983 A^2, polar = -1523 A^2" + kRelation2;
  EXPECT_EQ(Body(), reference +
                        "dCp(@25C) = -500.000 cal/MolK\n\nassuming absence of protonation (dHapp "
                        "= dHint, dCpapp = dCp):\n" + areas);
  bHetABCGlobalITCTemp = false;
  bHetABCGlobalITCTempPHBuffer = true;
  // The area lines are shared with the previous section; the rest follows from dCp = -500: -500 /
  // 13.9 = -35.97, -500 * ln(298.15/385.15) = 128.018, and -142.104 / -5.6 = 25.38.
  EXPECT_EQ(Body(),
            reference + "dCp(@25C) = -500.000 cal/MolK\n\nstructural estimates:\n" + areas +
                "\ndelta-Cp/13.9 = -35.97  = # of residues becoming solvent inaccessible upon "
                "complex formation (dCp of 13.9 cal/(mol K) per buried residue)\n"
                "deltaSsolv = deltaCp*log(298.15/385.15) = 128.018 (Spolar and Record, Science "
                "263:777-784, 1994)\n"
                "deltaSconf = deltaSassoc - deltaSsolv - deltaSrt = -142.104 (Spolar and Record, "
                "Science 263:777-784, 1994)\n"
                "Nfold = deltaSconf/(-5.6) = 25.38 = # of residues participating in linked "
                "folding transitions, (Spolar and Record, Science 263:777-784, 1994)\n");
}

TEST_F(ThermoReportTest, BufferAndCoSoluteSections) {
  bHetABCGlobalITCBuffer = true;
  std::string body = Body();
  EXPECT_NE(body.find("K(app) = 1.000e+06 M^-1,\t deltaG(app) = -8.186 kcal/Mol\n"),
            std::string::npos);
  EXPECT_NE(body.find("\nnH+ linked protons(app) = 7.000\n"), std::string::npos);
  bHetABCGlobalITCBuffer = false;
  bHetABCGlobalITCSalt = true;
  body = Body();
  // The whole body is compared, so this also proves that no enthalpy lines appear while slot 1 is
  // empty; loading a titration below brings them in.
  EXPECT_EQ(body,
            "at reference co-solute concentration of 100.000000 mM:\n K = 1.000e+06 M^-1,\t "
            "deltaG = -8.186 kcal/Mol\n(ca = cb = cab at 1.000e-06 M)\n");
  LoadTitration(20);
  EXPECT_NE(Body().find("enthalpy and entropy:\ndH = -10.000"), std::string::npos);
}

TEST_F(ThermoReportTest, RingClosureAndModelsWithoutSection) {
  bHetAABBCC2Site = true;
  const std::string ring = Body();
  EXPECT_NE(ring.find("cooperativity factor for ring closure"), std::string::npos);
  // The closure flag was never set above, so the first text relies on its default of true;
  // clearing it selects the other variant of the same section.
  bHetAABBCC2SiteClosure = false;
  EXPECT_NE(Body().find("(expect statistical factor 0.25)"), std::string::npos);
  EXPECT_NE(Body().find("Kaabb = "), std::string::npos);
  bHetAABBCC2Site = false;
  bHetABC2Site_compMACRO = true;
  EXPECT_EQ(Body(), "not implemented yet");
  bHetABC2Site_compMACRO = false;
  // No section flag is set any more, so the report consists of its header alone.
  TheGlobalModelState().bSpeciesAnalysis = true;
  EXPECT_EQ(Body(), "");
}

// The areas of both relations, put back, give ΔCp and the enthalpy at 60 °C.
TEST(ASAnpASAp, AreasSatisfyTheirRelations) {
  // The fixed seed makes the 50 parameter sets the same on each run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> cp(-1.5f, 0.2f), h(-30, 10), g(-15, -5);
  for (int k = 0; k < 50; ++k) {
    const float dCp = cp(rng), dH = h(rng), dG = g(rng);
    float x1, y1, x2, y2;
    ASAnpASAp(dCp, dH, dG, &x1, &y1, &x2, &y2, nullptr, nullptr, nullptr, nullptr);
    // Converts kcal to cal and carries the enthalpy from 25 to 60 °C, 35 degrees, at constant heat
    // capacity: dH = -10 and dCp = -0.5 give -27500.
    const double Cp = 1000.0 * dCp, H60 = 1000.0 * (dH + 35.0 * dCp);
    // The areas are floats and the relations subtract large terms, so the tolerance grows with
    // both right-hand sides; one relative to Cp alone would collapse when Cp is near 0.
    const double scale = std::fabs(Cp) + std::fabs(H60);
    EXPECT_NEAR(0.45 * x1 - 0.26 * y1, Cp, 1e-5 * scale);
    EXPECT_NEAR(-8.44 * x1 + 31.4 * y1, H60, 1e-5 * scale);
    EXPECT_NEAR(0.16 * x2 + 0.12 * y2, Cp, 1e-5 * scale);
    EXPECT_NEAR(-1.91 * x2 + 20.54 * y2, H60, 1e-5 * scale);
  }
}

// The values of the " = " assignments of a report line: the label before each, the number after
// it (NaN when none), and whether the number is in exponent form.
struct Assignment {
  std::string label;
  double value;
  // Separates binding constants, printed like 1.000e+06, from energies, printed like -8.048.
  bool exponent;
};
// "K = 1.000e+06 M^-1,\t deltaG = -8.048 kcal/Mol" yields {K, 1e6, true} and {deltaG, -8.048,
// false}. "(ca = cb = cab at ..." yields two entries with NaN, because no number follows either
// sign.
std::vector<Assignment> Assignments(const std::string& line) {
  std::vector<Assignment> out;
  for (size_t at = line.find(" = "); at != std::string::npos; at = line.find(" = ", at + 3)) {
    // A match at position 0 has no label before it, and at - 1 would wrap round to the largest
    // size_t.
    const size_t blank = at == 0 ? std::string::npos : line.find_last_of(" \t", at - 1);
    const size_t start = blank == std::string::npos ? 0 : blank + 1;
    const std::string label = line.substr(start, at - start);
    const char* text = line.c_str() + at + 3;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    const std::string number(text, static_cast<size_t>(end - text));
    out.push_back({label, end == text ? NAN : v, number.find('e') != std::string::npos});
  }
  return out;
}

// Every section with random parameters and a titration loaded: each K with its ΔG satisfies
// ΔG = −RT ln K, and each enthalpy line T·ΔS = ΔH − ΔG and ΔS = 1000 T·ΔS / T, to the rounding
// of the printed digits. An enthalpy line belongs to the free energy printed last before it,
// except in the ternary sections, which print all constants first and then the enthalpies in
// the same order.
TEST_F(ThermoReportTest, EveryPrintedNumberIsThermodynamicallyConsistent) {
  // Pointers to members let each round redraw the parameters in a loop. All of these are used as
  // decimal logarithms or drawn from the same range, whatever their names say.
  const std::vector<float G::*> logs = {
      &G::logHetKa,      &G::logKa2Ka1ratio, &G::logKa2Ka1ratiotrimer, &G::logKa3Ka1ratio,
      &G::logHetKab2Kab, &G::logCoopAB12,    &G::logHetKaAMoDi,        &G::logHetKaBMoDi,
      &G::logHetKaA2,    &G::logHetKaB2,     &G::logHetKAC,            &G::logHetABCcoop,
      &G::logHetKBC,     &G::logHetAB1Ccoop, &G::logHetAB2Ccoop,       &G::HetBABCCoop,
      &G::HetCBABCoop,   &G::HetCBABCCoop,   &G::logKaMoDi,            &G::HomoAssocKa,
      &G::logKaMoTe148,  &G::logKaMoOct148,  &G::logKa25};
  const std::vector<float G::*> enthalpies = {
      &G::HetEnthalpyAB,         &G::HetEnthalpyABB,      &G::HetEnthalpyAA,
      &G::HetEnthalpyBB,         &G::HetEnthalpyAC,       &G::HetEnthalpyBC,
      &G::HetEnthalpyddABC,      &G::HetEnthalpyAB2AB,    &G::HetEnthalphyAB2Cratio,
      &G::HetEnthalpyBABC,       &G::HetEnthalpyCBABratio, &G::HetEnthalpydCBABC,
      &G::diffHetEnthalpyABB,    &G::diffHetEnthalpyABBB, &G::diffHetEnthalpyAAB,
      &G::diffHetEnthalpyAABB,   &G::deltaH25};
  // One flag for each section. The competition model that prints only "not implemented yet" is
  // left out, as it has no numbers to check.
  const std::vector<bool G::*> flags = {
      &G::bMonoTetraOctamer, &G::bMonoDimerTetramer, &G::bMonoMmerNmer, &G::bHomoNAssoc,
      &G::bConfChangeKin, &G::bMonoDimer, &G::bMonoTrimer, &G::bHetABC, &G::bHetABCGlobalITCTemp,
      &G::bHetABCGlobalITCBuffer, &G::bHetABCGlobalITCSalt, &G::bHetABCGlobalITCTempPHBuffer,
      &G::bHetABCTriple, &G::bHetABC_comp, &G::bHetABBCTriple, &G::bHetABBCCTriple,
      &G::bHetABC2Site_comp, &G::bHetABC2Site_comp2, &G::bHetABC2Site, &G::bHetABC2Site_indep,
      &G::bHetABTrimer, &G::bHetAABC2Site, &G::bHetAABBCC2Site, &G::bHetAABBCCHomoHetero};
  std::mt19937 rng(34);
  std::uniform_real_distribution<float> logK(-1, 8), h(-20, 10), celsius(5, 40);
  LoadTitration(20);
  int checked = 0;
  for (int round = 0; round < 4; ++round) {
    for (bool G::*flag : flags) {
      GlobalModelState& g = TheGlobalModelState();
      for (float G::*p : logs) g.*p = logK(rng);
      for (float G::*p : enthalpies) g.*p = h(rng);
      // The sizes vary with the round: n runs from 2 to 5, M from 2 to 5 and N from 4 to 7, so N
      // stays above M.
      ihomoassocn = 2 + round;
      MoMNassocM = 2 + round;
      MoMNassocN = 4 + round;
      // The two temperatures are drawn independently, so a section that used the wrong one would
      // fail the checks below.
      ITC_REFTEMPERATURE = celsius(rng);
      ppAllExperiments[1]->fAverageTemperature = celsius(rng);
      bHetAABBCC2SiteClosure = round % 2 == 0;
      g.*flag = true;
      const bool linked = flag == &G::bHetABCGlobalITCTemp || flag == &G::bHetABCGlobalITCBuffer ||
                          flag == &G::bHetABCGlobalITCSalt ||
                          flag == &G::bHetABCGlobalITCTempPHBuffer;
      const double T = 273.15f + (linked ? ITC_REFTEMPERATURE
                                         : ppAllExperiments[1]->fAverageTemperature);
      // Computed in float, with the gas constant in kcal/(Mol K), to stay close to the printed
      // values.
      const double RT = static_cast<float>(T) * 0.0019872156f;
      const bool inOrder = flag == &G::bHetABCTriple || flag == &G::bHetABC_comp;
      std::istringstream lines(Body());
      std::vector<double> printed;  // free energies not yet paired with an enthalpy
      for (std::string line; std::getline(lines, line);) {
        const std::vector<Assignment> a = Assignments(line);
        const size_t step = line.find("(cab = cabab at ");
        // This unit occurs only on enthalpy lines; heat capacities are printed as "cal/MolK",
        // without the asterisk. The last three assignments of such a line are dH, T*dS and dS.
        if (line.find("cal/Mol*K") != std::string::npos) {
          ASSERT_GE(a.size(), 3u) << line;
          ASSERT_FALSE(printed.empty()) << line;
          const double dG = inOrder ? printed.front() : printed.back();
          // Removing the free energy once it is used keeps the queue in step in the ternary
          // sections, where the next enthalpy line belongs to the next constant.
          printed.erase(inOrder ? printed.begin() : printed.end() - 1);
          const double dH = a[a.size() - 3].value, TdS = a[a.size() - 2].value,
                       dS = a[a.size() - 1].value;
          // Three numbers rounded to three decimals can be off by 5e-4 each, together 1.5e-3.
          EXPECT_NEAR(TdS, dH - dG, 1.5e-3 + 5e-4 * std::fabs(dH)) << line;
          EXPECT_NEAR(dS, 1000 * TdS / T, 5e-3) << line;
          ++checked;
        } else if (step != std::string::npos) {
          // The step AB + AB <-> (AB)2 from its dissociation constant.
          printed.push_back(RT * std::log(std::strtod(line.c_str() + step + 16, nullptr)));
        } else {
          for (size_t i = 0; i + 1 < a.size(); ++i) {
            const std::string& next = a[i + 1].label;
            // Only a constant directly followed by a free energy counts. The prefix test also
            // accepts labels with a suffix, such as deltaG(app) or deltaG1n.
            if (!a[i].exponent || (next.rfind("deltaG", 0) != 0 && next.rfind("dG", 0) != 0))
              continue;
            const double K = a[i].value, dG = a[i + 1].value;
            // K is printed with four digits, a relative error of up to 5e-4, which ln turns into
            // an absolute one scaled by RT; the 1e-3 covers the rounding of dG.
            EXPECT_NEAR(dG, -RT * std::log(K), 1e-3 + 5e-4 * RT) << line;
            printed.push_back(dG);
            ++checked;
          }
        }
      }
      // Without this the next report would have two section flags set.
      g.*flag = false;
    }
  }
  // Guards the parsing: if the wording of the report changed, lines would no longer match and the
  // test would pass without checking anything. The loops make 96 reports.
  EXPECT_GT(checked, 500);
}

TEST_F(ThermoReportTest, CommandWritesTheReportAndOpensItAsOneArgument) {
  testing_support::TempDir dir;
  // The blanks and the semicolon would split the name if it went through a shell; the editor must
  // get it whole and no process may be logged.
  CurrentConfigPath = dir.File("my fit; rm -rf x.velcaro");
  bHetABC = true;
  TXLAWindow w;
  ASSERT_TRUE(w.Find(963));  // "Display Thermodynamic Information", Ctrl+T
  const std::string report = dir.File("my fit; rm -rf x_.velcaro_thermo_results.txt");
  // The file holds the report text plus one trailing blank.
  EXPECT_EQ(testing_support::ReadFile(report), ThermoReportText() + " ");
  const auto editor = ui().LogOf("editor");
  ASSERT_EQ(editor.size(), 1u);
  EXPECT_EQ(editor[0].text, report);
  EXPECT_TRUE(ui().LogOf("process").empty());
  // Running it again replaces the report.
  logHetKa = 7;
  ASSERT_TRUE(w.Find(963));  // "Display Thermodynamic Information", Ctrl+T
  EXPECT_NE(testing_support::ReadFile(report).find("K = 1.000e+07"), std::string::npos);
}

TEST_F(ThermoReportTest, UnwritableReportIsReportedAndNotOpened) {
  CurrentConfigPath = "/nonexistent-folder/abc.velcaro";
  bHetABC = true;
  TXLAWindow w;
  // Find returns true although the write fails; the failure shows only in the message box and in
  // the editor staying closed.
  ASSERT_TRUE(w.Find(963));  // "Display Thermodynamic Information", Ctrl+T
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[0].text,
            "could not open file /nonexistent-folder/abc_.velcaro_thermo_results.txt for writing");
  EXPECT_TRUE(ui().LogOf("editor").empty());
}

}  // namespace
