// A velocity generation of A + B <-> AB without noise, read back by the program's readers, against
// scans computed offline by an independent method (tools/generated_velocity_reference.py:
// finite volumes per species with mass-action terms, BDF, the rotor accelerating from rest) for
// the same run: 12 scans 300 s apart at 50000 rpm, meniscus 6.0 cm, the model's defaults, the
// totals handed back at the plane's point (-6, -6); with the rotor ramp on (the default) and off
// (scans timed by their omega-square-t at full speed).
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "model/state.h"
#include "support/testing.h"
#include "generate_fixture.h"

namespace {

// "t r A B" lines: total A and B (µM) by time (s) and radius (cm, two decimals).
std::map<std::pair<long, long>, std::pair<double, double>> LoadReference(const std::string& path) {
  std::map<std::pair<long, long>, std::pair<double, double>> table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    double t = 0, r = 0, a = 0, b = 0;
    if (words >> t >> r >> a >> b) table[{std::lround(t), std::lround(100 * r)}] = {a, b};
  }
  return table;
}

class GenerateVelocityReferenceTest : public GenerateTest {
 protected:
  std::string Folder() const { return TEMPPATH + "simconfig1.velcaro/"; }
};

// Each value from the meniscus to 7.0 cm within 2e-3 of the loading signal, the criterion of the
// reacting-system solver against its references (tests/kinetics); the files hold five decimals
// of OD 0.12, the rest is the solver's discretisation at the default settings (5.5e-4 of the
// loading at most, in the boundary of the last scans).
TEST_F(GenerateVelocityReferenceTest, ScansFollowTheIndependentSolution) {
  const struct {
    const char* fixture;
    const char* commands;  // before the generation
  } cases[] = {
      {"kinetics/generated_velocity_AB.txt", ""},
      {"kinetics/generated_velocity_AB_omega2t.txt", "command 248\n"},  // ramp rotor speed off
  };
  Run("command 1019\n");  // simulation defaults off: scans, meniscus, speed and interval asked
  int generation = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const auto reference = LoadReference(testing_support::FixturePath(c.fixture));
    ASSERT_EQ(reference.size(), 12u * 101u);
    const std::string xp = "SimSV_" + std::to_string(++generation) + ".xp";
    Run(std::string(c.commands) + "answer text " + Folder() + xp + "\n"
        "answer text 1\nanswer text 12\nanswer text 6\nanswer text 50000\nanswer text 0.01\n"
        "answer dialog 471=0 ok\n"
        "command 1012\n");
    ASSERT_TRUE(GenerationPending());
    Run("down R " + At(-6, -6) + "\nup R " + At(-6, -6) + "\n");
    Run("click " + Button(8) + "\n");
    ASSERT_FALSE(GenerationPending());
    ASSERT_EQ(GetNExpAllocated(), generation);
    const CExperiment& x = *ExperimentInSlot(generation);
    ASSERT_EQ(x.NFILES, 12);
    // The totals the reference was computed for (µM).
    ASSERT_NEAR(1e6 * x.pLocalConcentrations[1], 0.989095724435, 1e-6);
    ASSERT_NEAR(1e6 * x.pLocalConcentrations[2], 1.00595980257, 1e-6);
    const double perA = 1e-6 * x.Pathlength * x.xConcentrationFactor * x.xExtinctionCoeffA;
    const double perB = 1e-6 * x.Pathlength * x.xConcentrationFactor * x.xExtinctionCoeffB;
    const double loading = perA * 0.989095724435 + perB * 1.00595980257;
    int compared = 0;
    for (int f = 1; f <= 12; ++f) {
      ASSERT_NEAR(x.pAllParams[f].RealTime, 300.0 * f, 1e-3);
      for (int j = 1; j <= x.NDAT[f]; ++j) {
        const double r = x.ppRData[f][j];
        if (r < 6.0 - 1e-4 || r > 7.0 + 1e-4) continue;
        const auto it = reference.find({300L * f, std::lround(100 * r)});
        ASSERT_NE(it, reference.end()) << "scan " << f << ", r = " << r;
        ASSERT_NEAR(r, 0.01 * std::lround(100 * r), 1e-4);
        const double truth = perA * it->second.first + perB * it->second.second;
        EXPECT_NEAR(x.ppAData[f][j], truth, 2e-3 * loading) << "scan " << f << ", r = " << r;
        ++compared;
      }
    }
    EXPECT_EQ(compared, 12 * 101);
  }
}

}  // namespace
