/*
 * Builds titration experiments for the tests and reads the reference heats they are compared with.
 * MakeTitration fills set 1 of an experiment from a Schedule, a fit then leaves its values in
 * ppAFit[1], and Fit copies them out. The experiment's arrays count from 1, the std::vectors from
 * 0, so each crossing shifts the index by one.
 */
#include "titration_fixture.h"

#include <fstream>
#include <sstream>

#include "experiment/set_tables.h"
#include "experiment/text_sizes.h"
#include "experiment/injection_concentrations.h"
#include "numeric/nrutil.h"

namespace itc_test {

void MakeTitration(CExperiment& x, const Schedule& s) {
  const int n = static_cast<int>(s.v.size());
  x.ExperimentType = ITC;
  x.DataType = TITRATION;
  // The set tables must exist before the rows of set 1 are hung into them.
  experiment_storage::AllocateSetTables(x, 1);
  x.NDAT[1] = n;
  x.ppRData[1] = vector(1, n);
  x.ppAData[1] = vector(1, n);
  for (int i = 1; i <= n; ++i) x.ppRData[1][i] = 0.1f * static_cast<float>(i);
  experiment_storage::FinishSetRows(x, 1, false);
  if (!x.ppDataFileNames[1]) x.ppDataFileNames[1] = new char[experiment_storage::kFileNameChars]();
  x.ITCinjvol = vector(1, n);
  // One entry more than injections: entry i is the state before injection i, and entry n + 1 the
  // state after the last.
  x.ITCcellconc = vector(1, n + 1);
  x.ITCinjconc = vector(1, n + 1);
  for (int i = 1; i <= n; ++i) x.ITCinjvol[i] = s.v[static_cast<size_t>(i) - 1];
  // Computed in double and narrowed afterwards; n + 2 elements make index n + 1 valid while index
  // 0 stays unused.
  std::vector<double> cell(static_cast<size_t>(n) + 2), inj(static_cast<size_t>(n) + 2);
  ITCCalculateConcentrations(true, s.V0, s.M0, s.X0, x.ITCinjvol, n, cell.data(), inj.data());
  for (int i = 1; i <= n + 1; ++i) {
    x.ITCcellconc[i] = static_cast<float>(cell[static_cast<size_t>(i)]);
    x.ITCinjconc[i] = static_cast<float>(inj[static_cast<size_t>(i)]);
  }
  x.ITCcellvolume = s.V0;
  x.ITCInicellconc = s.M0;
  x.ITCsyringconc = x.ITCsyingeconcIniRef = s.X0;
  x.bITCUnmixedNeck = s.unmixed;
  x.bITCRecalcConcs = true;
  x.bITCTitrateBintoA = true;
  x.iExperimentNumber = 1;
  x.bIsLoaded = true;
}

std::vector<double> Fit(const CExperiment& x) {
  // The end pointer lies one past entry NDAT[1], so 30 injections give 30 values.
  return std::vector<double>(x.ppAFit[1] + 1, x.ppAFit[1] + x.NDAT[1] + 1);
}

std::vector<ReferenceCase> ReadReferenceHeats() {
  std::ifstream in(testing_support::FixturePath("itc/ab_heats.txt"));
  std::vector<ReferenceCase> cases;
  std::string line;
  // Lines with other tags, blank ones included, are skipped, as are values before the first case.
  // A file that cannot be opened gives an empty list.
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "case") {
      ReferenceCase c;
      std::string dir;
      int unmixed = 0, localA = 0, localB = 0;
      s >> c.name >> unmixed >> c.K >> c.dH >> dir >> c.V0 >> c.M0 >> c.X0 >> c.fA >> localA >>
          c.fB >> localB >> c.corrA >> c.corrB >> c.cellcorr >> c.syrcorr >> c.baseline >> c.slope;
      c.unmixed = unmixed != 0;
      c.BintoA = dir == "BintoA";
      c.localA = localA != 0;
      c.localB = localB != 0;
      cases.push_back(c);
    } else if ((tag == "v" || tag == "q") && !cases.empty()) {
      std::vector<double>& values = tag == "v" ? cases.back().v : cases.back().q;
      // Values are appended until the line ends or a word is not a number, so a case may spread
      // them over several lines.
      for (double d; s >> d;) values.push_back(d);
    }
  }
  return cases;
}

}  // namespace itc_test
