// Linkage of titrations to temperature, protons, co-solvent and buffer. Reference values were
// computed offline with SciPy: GibbsHelmholtz against a numerical integration of
// d ln K/dT = ΔH(T)/RT², the proton model from those integrations; the proton model is also
// checked against its own thermodynamics: −d log Kobs/d pH = Nprot and
// −R d ln Kobs/d(1/T) = the enthalpy without the buffer's share.
#include <cmath>

#include "experiment/experiment.h"
#include "itc/heat_calculators.h"
#include "itc/linkage.h"
#include "model/state.h"
#include "titration_fixture.h"

namespace {

using namespace itc_test;

constexpr float kKelvin = 273.15f;

class LinkageTest : public TitrationTest {};

TEST_F(LinkageTest, GibbsHelmholtzFollowsTheIntegratedVantHoffRelation) {
  struct Case {
    float T, dCp;
    double logK, dH;  // SciPy: integration of d ln K/dT from 25 °C
  };
  const Case cases[] = {{37, -0.5f, 5.632432454691, -16.0},
                        {10, -0.5f, 6.240188753306, -2.5},
                        {37, 0.0f, 5.716394943116, -10.0},
                        {25, -0.5f, 6.0, -10.0}};
  for (const Case& c : cases) {
    float logK = -1, dH = -1;
    const float r = GibbsHelmholtz(kKelvin + c.T, kKelvin + 25, 6, -10, c.dCp, &logK, &dH);
    EXPECT_NEAR(logK, c.logK, 1e-5 * c.logK) << c.T;
    EXPECT_NEAR(dH, c.dH, 1e-5 * std::fabs(c.dH)) << c.T;
    EXPECT_EQ(r, logK);
  }
  // Null outputs are skipped; an underflowing constant writes nothing and returns 0.
  EXPECT_NEAR(GibbsHelmholtz(kKelvin + 37, kKelvin + 25, 6, -10, 0, nullptr, nullptr), 5.716395,
              1e-5);
  float logK = 42, dH = 42;
  EXPECT_EQ(GibbsHelmholtz(kKelvin + 90, kKelvin + 25, -40, -300, 0, &logK, &dH), 0.0f);
  EXPECT_EQ(logK, 42.0f);
  EXPECT_EQ(dH, 42.0f);
}

// One group, pKa 7 free and 8 in the complex, protonation enthalpies -5 and -7, heat capacities
// 0.005 and 0.015; TRIS buffer (11.3 kcal/mol, -0.0067 kcal/(mol K)); pH 7.5 at 30 °C.
class ProtonLinkageTest : public LinkageTest {
 protected:
  void SetUp() override {
    LinkageTest::SetUp();
    TheGlobalModelState().bSpeciesAnalysis = false;
    bHetABCGlobalITCTempPHBuffer = true;
    logKa25 = 6;
    deltaH25 = -10;
    HeatCapacity25 = -0.3f;
    pKafree = 7;
    deltapKacomplex_free = 1;
    deltaHprotonationfree = -5;
    deltadeltaHHprotonationcomplex_free = -2;
    deltaCpprotonationfree = 0.005f;
    deltadeltaCpprotonationcomplex_free = 0.01f;
    MakeTitration(x, Schedule{});
    x.fBufferIonizationEnthalpy = 11.3f;
    x.fBufferIonizationHeatCapacity = -0.0067f;
  }
  // log10 Kobs at a pH and temperature.
  double LogKobs(double pH, double celsius) {
    x.fpH = static_cast<float>(pH);
    x.fAverageTemperature = static_cast<float>(celsius);
    ITCCalcABCGlobalProtonation(&x);
    return x.logKapplocal;
  }
  CExperiment x;
};

TEST_F(ProtonLinkageTest, ApparentConstantProtonsAndEnthalpy) {
  LogKobs(7.5, 30);
  EXPECT_NEAR(x.logKapplocal, 6.32141186, 1e-5 * 6.32141186);
  EXPECT_NEAR(x.nProtonslocal, 0.50678439, 1e-5 * 0.50678439);
  EXPECT_NEAR(x.deltaHapplocal, -9.72066407, 1e-5 * 9.72066407);
  // The heats are those of A + B <-> AB with the apparent values.
  CExperiment plain;
  MakeTitration(plain, Schedule{});
  logHetKa = x.logKapplocal;
  HetEnthalpyAB = x.deltaHapplocal;
  ITCCalcABC(&plain);
  EXPECT_EQ(Fit(x), Fit(plain));
}

TEST_F(ProtonLinkageTest, ConstantFollowsThermodynamicsInPHAndTemperature) {
  LogKobs(7.5, 30);
  const double nprot = x.nProtonslocal;
  // Five-point derivatives (float outputs: steps well above their resolution).
  auto derivative = [](auto f, double at, double h) {
    return (f(at - 2 * h) - 8 * f(at - h) + 8 * f(at + h) - f(at + 2 * h)) / (12 * h);
  };
  const double dlogKdpH = derivative([&](double pH) { return LogKobs(pH, 30); }, 7.5, 0.05);
  EXPECT_NEAR(-dlogKdpH, nprot, 2e-5);
  // −R d ln K/d(1/T) = R T² d ln K/dT.
  const double T = kKelvin + 30.0f, R = 0.0019872156;
  const double dlogKdT = derivative([&](double c) { return LogKobs(7.5, c); }, 30, 0.5);
  EXPECT_NEAR(R * T * T * std::log(10.0) * dlogKdT, -15.43035039, 1e-5 * 15.43035039 + 5e-5);
}

TEST_F(ProtonLinkageTest, EqualProtonationAndHighPHLeaveTheIntrinsicBinding) {
  deltapKacomplex_free = 0;
  deltadeltaHHprotonationcomplex_free = 0;
  deltadeltaCpprotonationcomplex_free = 0;
  LogKobs(7.5, 30);
  EXPECT_EQ(x.nProtonslocal, 0.0f);
  float logKint = 0, dHint = 0;
  GibbsHelmholtz(kKelvin + 30, kKelvin + 25, 6, -10, -0.3f, &logKint, &dHint);
  EXPECT_FLOAT_EQ(x.logKapplocal, logKint);
  EXPECT_FLOAT_EQ(x.deltaHapplocal, dHint);
}

TEST_F(LinkageTest, TemperatureModelStoresTheConvertedValues) {
  TheGlobalModelState().bSpeciesAnalysis = false;
  bHetABCGlobalITCTemp = true;
  HeatCapacity25 = -0.5f;
  CExperiment x;
  MakeTitration(x, Schedule{});
  x.fAverageTemperature = 37;
  ITCCalcABCGlobalTemperature(&x);
  EXPECT_NEAR(x.logKapplocal, 5.63243245, 1e-5 * 5.63243245);
  EXPECT_NEAR(x.deltaHapplocal, -16.0, 1e-5 * 16);
  // At the reference temperature the reference values stand exactly.
  x.fAverageTemperature = 25;
  ITCCalcABCGlobalTemperature(&x);
  EXPECT_EQ(x.logKapplocal, 6.0f);
  EXPECT_EQ(x.deltaHapplocal, -10.0f);
  // Another model's flag: nothing is done.
  bHetABCGlobalITCTemp = false;
  x.logKapplocal = 1;
  ITCCalcABCGlobalTemperature(&x);
  ITCCalcABCGlobalSalt(&x);
  ITCCalcABCGlobalProtonation(&x);
  ITCCalcABCGlobalBuffer(&x);
  EXPECT_EQ(x.logKapplocal, 1.0f);
}

TEST_F(LinkageTest, CoSolventLowersTheConstantByTheLinkedIons) {
  TheGlobalModelState().bSpeciesAnalysis = false;
  bHetABCGlobalITCSalt = true;
  nlinkedion = 2.5f;
  CExperiment x;
  MakeTitration(x, Schedule{});
  x.deltaHapplocal = -7;
  x.fCosolventConc = 0.1f;  // M: the reference 100 mM
  ITCCalcABCGlobalSalt(&x);
  EXPECT_NEAR(x.logKapplocal, 6.0, 1e-6);
  EXPECT_EQ(x.deltaHapplocal, -7.0f);
  x.fCosolventConc = 0.2f;
  ITCCalcABCGlobalSalt(&x);
  EXPECT_NEAR(x.logKapplocal, 6.0 - 2.5 * std::log(2.0), 1e-5);
  // No logarithm of a concentration that is not positive: refused, not fitted.
  x.fCosolventConc = 0;
  ITCCalcABCGlobalSalt(&x);
  EXPECT_TRUE(BKBINTERRUPT);
  EXPECT_EQ(x.ppAFit[1][1], 0.0f);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_NE(ui().LogOf("messagebox")[0].text.find("co-solvent"), std::string::npos);
}

TEST_F(LinkageTest, BufferAddsTheLinkedProtonsTimesTheIonisationEnthalpy) {
  TheGlobalModelState().bSpeciesAnalysis = false;
  bHetABCGlobalITCBuffer = true;
  CExperiment x;
  MakeTitration(x, Schedule{});
  x.fBufferIonizationEnthalpy = 11.3f;
  pKafree = 0;
  ITCCalcABCGlobalBuffer(&x);
  EXPECT_EQ(x.deltaHapplocal, deltaH25);
  EXPECT_EQ(x.logKapplocal, logKa25);
  pKafree = 0.4f;
  ITCCalcABCGlobalBuffer(&x);
  const float tris = x.deltaHapplocal;
  x.fBufferIonizationEnthalpy = 1.22f;
  ITCCalcABCGlobalBuffer(&x);
  EXPECT_NEAR(tris - x.deltaHapplocal, 0.4 * (11.3 - 1.22), 1e-5);
}

TEST_F(LinkageTest, CalculatorOfTheModelFlags) {
  TheGlobalModelState().bSpeciesAnalysis = false;
  EXPECT_EQ(ITCCalculatorOfModel(), nullptr);
  bHetABCGlobalITCBuffer = true;
  EXPECT_EQ(ITCCalculatorOfModel(), &ITCCalcABCGlobalBuffer);
  bHetABC2Site_comp2 = true;  // the fourteen come before the linked four
  EXPECT_EQ(ITCCalculatorOfModel(), &ITCCalcABC2Site_comp2);
  bHetABC = true;
  EXPECT_EQ(ITCCalculatorOfModel(), &ITCCalcABC);
}

}  // namespace
