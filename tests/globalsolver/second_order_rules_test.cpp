// The coefficient rules of correction level 3 against values computed offline from the physics
// of each family (tools/second_order_rules_table.py: the monomer by root search of the mass
// balance, weight-average s and gradient-average D of the species at equilibrium), on a table of
// old (O) and predicted (T) concentrations, with and without the self-association factors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "evaluation/state.h"
#include "globalsolver/modi_rules.h"
#include "globalsolver/state.h"
#include "model/state.h"
#include "evolution_rig.h"

namespace {
using evolution_test::EvolutionRig;

struct Row {
  const char* family;  // MD monomer-dimer, MT monomer-trimer, LU table, NI non-ideal species
  bool factors;        // the self-association non-ideality factors
  double o, t;         // signal units
  double s, D;         // S, cm²/s
};

// "tools/second_order_rules_table.py", the rows in its order.
constexpr Row kTable[] = {
    {"MD", false, 0, 0.01, 4.0049506163792206, 6.9926105256110002e-07},
    {"MD", false, 0.05, 0.06, 4.0521476294996983, 6.9237801947704019e-07},
    {"MD", false, 0.7, 0.55, 4.3988241340288514, 6.5016719387962703e-07},
    {"MD", false, 2.5, 3.1, 4.8772100470803581, 6.0856945513354717e-07},
    {"MD", false, 12, 9, 5.293455672939924, 5.8220616273781008e-07},
    {"MD", true, 0, 0.01, 3.9999506780316811, 6.9969809071895077e-07},
    {"MD", true, 0.05, 0.06, 4.0219827588086332, 6.9497443705007906e-07},
    {"MD", true, 0.7, 0.55, 4.1158588388574042, 6.725166911692392e-07},
    {"MD", true, 2.5, 3.1, 3.5151063402380962, 7.2647978706567195e-07},
    {"MD", true, 12, 9, 2.491037963736435, 9.096971292778283e-07},
    {"MT", false, 0, 0.01, 4.0000249981251876, 6.9999436256681386e-07},
    {"MT", false, 0.05, 0.06, 4.0015214097583964, 6.9965820645410501e-07},
    {"MT", false, 0.7, 0.55, 4.1541178709975055, 6.7008092388149437e-07},
    {"MT", false, 2.5, 3.1, 4.8117820497958084, 5.9931101430221252e-07},
    {"MT", false, 12, 9, 5.4053417529923653, 5.6858201008354192e-07},
    {"MT", true, 0, 0.01, 3.9950312091137956, 7.0043185904341822e-07},
    {"MT", true, 0.05, 0.06, 3.9717334091894752, 7.0228192472830784e-07},
    {"MT", true, 0.7, 0.55, 3.8868939143836307, 6.9311495563992081e-07},
    {"MT", true, 2.5, 3.1, 3.4679510268798621, 7.1542752332326627e-07},
    {"MT", true, 12, 9, 2.5436902367022896, 8.8840939075553423e-07},
    {"LU", false, 0, 0.01, 3.0049512266789895, 7.9901459418927766e-07},
    {"LU", false, 0.05, 0.06, 3.0523349119524257, 7.8978714573584092e-07},
    {"LU", false, 0.7, 0.55, 3.5002701289063016, 7.1349973443024797e-07},
    {"LU", false, 2.5, 3.1, 4.8090609654421375, 5.7367234345732543e-07},
    {"LU", false, 12, 9, 6.2460214109438255, 4.996335504880229e-07},
    {"LU", true, 0, 0.01, 3.0030743052382154, 7.9926428624996171e-07},
    {"LU", true, 0.05, 0.06, 3.0314933948627445, 7.9250203904930782e-07},
    {"LU", true, 0.7, 0.55, 3.2466273659420768, 7.413708178064295e-07},
    {"LU", true, 2.5, 3.1, 3.5622673818089905, 6.7406500356235738e-07},
    {"LU", true, 12, 9, 2.7009822317594923, 8.2751806799578794e-07},
    {"NI", false, 0, 0.01, 4.9992189940643552, 6.0002345872334215e-07},
    {"NI", false, 0.05, 0.06, 4.9914211166076079, 6.0025783373163226e-07},
    {"NI", false, 0.7, 0.55, 4.9042404768951089, 6.0292970882613872e-07},
    {"NI", false, 2.5, 3.1, 4.5980428589124243, 6.1312502168675571e-07},
    {"NI", false, 12, 9, 3.7694013303769403, 6.4921877296342245e-07},
};
constexpr int kPairs = 5;

class SecondOrderRulesTest : public EvolutionRig {
 protected:
  void SetUp() override {
    EvolutionRig::SetUp();
    Cell();
    bMonoDimer = true;  // a model with concentration-dependent coefficients: srad, drad exist
    Load(kPairs);
    bMonoDimer = false;
    // The inputs of the table script, each exact in single precision where the solver holds
    // single precision.
    SimSedCoeffMo = 4;
    SimSedCoeffDi = 6;
    SimDiffcoeffMo = 7e-7f;
    SimDiffcoeffDi = 5.5e-7f;
    kcdepsSelfAssoc = 0.125f;
    kcdepdSelfAssoc = 0.0625f;
  }

  // Runs `rule` on the family's rows (O, T at the nodes) and checks srad, drad, within a
  // relative tolerance.
  void Check(const std::string& family, bool factors, void (*rule)(), double tolerance) {
    bNonidealSelfAssoc = factors;
    int k = 0;
    for (const Row& r : kTable) {
      if (family != r.family || factors != r.factors) continue;
      ++k;
      OldFree[k] = r.o;
      TestFree[k] = r.t;
      srad[k] = drad[k] = -1;  // the rules need nothing from the predictor
    }
    ASSERT_EQ(k, kPairs);
    rule();
    k = 0;
    for (const Row& r : kTable) {
      if (family != r.family || factors != r.factors) continue;
      ++k;
      SCOPED_TRACE(testing::Message() << family << " factors " << factors << " O " << r.o
                                      << " T " << r.t);
      EXPECT_NEAR(srad[k], r.s, tolerance * r.s);
      EXPECT_NEAR(drad[k], r.D, tolerance * r.D);
    }
  }
};

TEST_F(SecondOrderRulesTest, ClosedFormFamiliesFollowTheirFormulas) {
  for (bool factors : {false, true}) {
    bMonoDimer = true;
    KaMoDi = 0.5f;
    Check("MD", factors, MD2ndCorrectSMoSandDRad, 1e-13);
    Check("MD", factors, MHMD2ndCorrectSMoSandDRad, 1e-13);
    bMonoDimer = false;
    bMonoTrimer = true;
    KaMoDi = 0.25f;
    Check("MT", factors, MoTri2ndCorrectSMoSandDRad, 1e-13);
    Check("MT", factors, MHMoTri2ndCorrectSMoSandDRad, 1e-13);
    bMonoTrimer = false;
  }
  // The non-ideal species (its own coefficients; the self-association factors do not apply).
  bNonIdealSedimentation = true;
  SimSedCoeffMo = 5;
  SimDiffcoeffMo = 6e-7f;
  kcs = 0.03125f;
  kcd = 0.0078125f;
  Check("NI", false, CDEP2ndCorrectSMoSandDRad, 1e-14);
  bNonIdealSedimentation = false;
}

// The table interpolates linearly between rows 1.6 % apart in the monomer concentration.
TEST_F(SecondOrderRulesTest, TableFamilyFollowsItsFormula) {
  bMonoDimerTetramer = true;
  KaMoTe148 = 0.5f;
  KaMoOct148 = 0.25f;
  SimSedCoeffMo148 = 3;
  SimSedCoeffTe148 = 5;
  SimSedCoeffOct148 = 8;
  SimDiffcoeffMo148 = 8e-7f;
  SimDiffcoeffTe148 = 6e-7f;
  SimDiffcoeffOct148 = 4.5e-7f;
  bLookUpTable = true;
  SetupLookUpTable();
  for (bool factors : {false, true}) Check("LU", factors, LookUp2ndCorrectSMoSandDRad, 1e-4);
  FreeLookUpTable();
  bMonoDimerTetramer = false;
}

}  // namespace
