/*
 * Turns the number tables of a reference file into an in-memory experiment and measures how far a
 * fit lies from the reference solution. A Table parses the file, FromTable wraps it in a Layout
 * whose functions look numbers up on demand, and Build allocates and fills the experiment from
 * that Layout. The Layout keeps a pointer to its Table, so the Table must outlive it. Build also
 * writes the program-wide species state, so two experiments built in one test share it. FitError
 * and DataRange are meant for use after an elimination has written the fit.
 */
#include "noise_fixture.h"

#include <algorithm>
#include <cmath>

#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/data_text.h"
#include "experiment/set_tables.h"
#include "numeric/nrutil.h"

namespace noise_test {

Table::Table(const std::string& fixtureName) {
  std::string text;
  const std::string path = testing_support::FixturePath("evaluation/" + fixtureName);
  if (!datatext::ReadText(path.c_str(), &text)) {
    // An unreadable file fails the test but does not stop it; the table stays empty and later
    // lookups report their keys.
    ADD_FAILURE() << "cannot read " << path;
    return;
  }
  for (std::string_view line : datatext::SplitLines(text)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t colon = line.find(" : ");
    if (colon == std::string_view::npos) continue;
    // Numbers of a repeated key are appended to those already there.
    std::vector<double>& v = values_[std::string(line.substr(0, colon))];
    // Skips the three characters of the separator: in "radius : 6.1" it is found at 6 and the
    // numbers start at 9.
    const char* p = line.data() + colon + 3;
    const char* end = line.data() + line.size();
    double d;
    while (datatext::ScanNumber(p, end, &d)) v.push_back(d);
  }
}

const std::vector<double>& Table::At(const std::string& key) const {
  // Static, because a reference to it is returned. Value() on this empty vector throws from at(0).
  static const std::vector<double> kNone;
  auto it = values_.find(key);
  if (it == values_.end()) {
    ADD_FAILURE() << "no reference line " << key;
    return kNone;
  }
  return it->second;
}

void Build(CExperiment& x, const Layout& l) {
  x.ExperimentType = l.type;
  x.DataType = INTERFERENCE;
  experiment_storage::AllocateSetTables(x, l.S);
  // Maps time position to data index, both counted from 1; without a given order they are the
  // same.
  for (int s = 1; s <= l.S; ++s) x.CTIMEORDER[s] = l.order.empty() ? s : l.order[s - 1];
  for (int f = 1; f <= l.S; ++f) {
    x.NDAT[f] = l.N;
    x.ppRData[f] = vector(1, l.N);
    x.ppAData[f] = vector(1, l.N);
    for (int i = 1; i <= l.N; ++i) {
      x.ppRData[f][i] = l.radius[i - 1];
      x.ppAData[f][i] = l.data(f, i);
    }
    experiment_storage::FinishSetRows(x, f, false);
  }
  x.bIsLoaded = true;
  x.MakeCommonData();

  // Fitted ranges on the grid and on the data radii (the same indices here).
  int commonLo = 1, commonHi = l.N;
  for (int f = 1; f <= l.S; ++f) {
    const auto [lo, hi] = l.ranges[f - 1];
    x.iCommonGridLeftLimIndVEC[f] = lo;
    x.iCommonGridRightLimIndVEC[f] = hi;
    x.pFitLeftLimInd[f] = lo;
    x.pFitRightLimInd[f] = hi;
    // The common range is the overlap of all scans: 2..24 and 5..24 give 5..24. A scan with lo >
    // hi leaves it empty.
    commonLo = std::max(commonLo, lo);
    commonHi = std::min(commonHi, hi);
  }
  x.iCommonGridLeftLimInd = commonLo;
  x.iCommonGridRightLimInd = commonHi;
  // Each grid point's run of time positions whose scans fit it (all scans without a partial
  // boundary, as the record keeps them).
  for (int i = 1; i <= l.N && l.partialBoundary; ++i) {
    // Takes a time position, not a data index, because the runs are counted in time order.
    auto holds = [&](int s) {
      const int f = x.CTIMEORDER[s];
      return x.iCommonGridLeftLimIndVEC[f] <= i && i <= x.iCommonGridRightLimIndVEC[f];
    };
    int first = 0;
    for (int s = 1; s <= l.S && first == 0; ++s)
      if (holds(s)) first = s;
    // The run stops at the first scan that does not fit the point; a scan that fits it again after
    // a gap is left out.
    int last = first == 0 ? 0 : first;
    while (first != 0 && last < l.S && holds(last + 1)) ++last;
    // A point fitted by no scan gets 1..0, so a loop over its run does nothing.
    x.iCommonGridScanMinIndVEC[i] = first == 0 ? 1 : first;
    x.iCommonGridScanMaxIndVEC[i] = last;
  }

  for (int c = 1; c <= kNoiseComponents; ++c) {
    // The component flags are program-wide and may still be set from an earlier experiment.
    piComponentExist[c] = 0;
    for (int f = 1; f <= l.S; ++f)
      for (int i = 1; i <= l.N; ++i) x.pppACommonLammFitData[c][f][i] = 0;
  }
  x.pLocalConcentrations = vector(1, kNoiseComponents);
  x.ppMultiLocalConcentrations = matrix(1, l.S, 1, 8);
  for (int c = 1; c <= kNoiseComponents; ++c) {
    x.pLocalConcentrations[c] = 0;
    for (int f = 1; f <= l.S; ++f) x.ppMultiLocalConcentrations[f][c] = 0;
  }
  for (int c : l.components) {
    piComponentExist[c] = 1;
    // The places with a single value per component take the amplitude of scan 1.
    fSimCompoConcentrations[c] = l.amplitude(c, 1);
    x.pLocalConcentrations[c] = l.amplitude(c, 1);
    for (int f = 1; f <= l.S; ++f) {
      x.ppMultiLocalConcentrations[f][c] = l.amplitude(c, f);
      for (int i = 1; i <= l.N; ++i)
        x.pppACommonLammFitData[c][f][i] = l.amplitude(c, f) * l.unit(c, f, i);
    }
  }
  if (!l.stretch.empty()) {
    x.piStretch = ivector(1, l.S);
    x.imaxStretch = 0;
    for (int f = 1; f <= l.S; ++f) {
      x.piStretch[f] = l.stretch[f - 1];
      x.imaxStretch = std::max(x.imaxStretch, l.stretch[f - 1]);
    }
  }
  // Comes last because it depends on the data and the fitted limits; changing the limits later
  // means calling it again.
  x.MakeCommonDataAvgs();
}

Layout FromTable(const Table& t, EXPERIMENTTYPE type, const std::string& dataPrefix) {
  Layout l;
  l.S = t.Int("S");
  l.N = t.Int("N");
  l.type = type;
  for (double r : t.At("radius")) l.radius.push_back(static_cast<float>(r));
  for (double c : t.At("components")) l.components.push_back(static_cast<int>(c));
  if (t.Has("order"))
    for (double s : t.At("order")) l.order.push_back(static_cast<int>(s));
  if (t.Has("stretch"))
    for (double s : t.At("stretch")) l.stretch.push_back(static_cast<int>(s));
  // One "range" line serves all scans; otherwise each scan has its own line "range f".
  l.partialBoundary = !t.Has("range");
  for (int f = 1; f <= l.S; ++f) {
    const std::vector<double>& r =
        t.Has("range") ? t.At("range") : t.At("range " + std::to_string(f));
    l.ranges.emplace_back(static_cast<int>(r.at(0)), static_cast<int>(r.at(1)));
  }
  const Table* tp = &t;
  l.data = [tp, dataPrefix](int f, int i) {
    return static_cast<float>(tp->At(dataPrefix + "data " + std::to_string(f)).at(i - 1));
  };
  l.unit = [tp](int c, int f, int i) {
    return static_cast<float>(
        tp->At("signal " + std::to_string(c) + " " + std::to_string(f)).at(i - 1));
  };
  l.amplitude = [tp](int c, int f) {
    // A component has either one amplitude for all scans, "eval c", or one for each, "eval c f".
    const std::string one = "eval " + std::to_string(c);
    if (tp->Has(one)) return static_cast<float>(tp->Value(one));
    return static_cast<float>(tp->Value(one + " " + std::to_string(f)));
  };
  return l;
}

double FitError(const CExperiment& x, const Table& t, const std::string& name) {
  double worst = 0;
  for (int f = 1; f <= x.NFILES; ++f) {
    const std::vector<double>& ref = t.At("fit " + name + " " + std::to_string(f));
    // Missing reference rows give a huge error, since returning 0 would pass as a perfect fit.
    if (ref.empty()) return 1e30;
    // A row "3 a b" compares a with the fit at point 3 and b with point 4.
    const int lo = static_cast<int>(ref[0]);
    for (size_t n = 1; n < ref.size(); ++n)
      worst = std::max(worst, std::fabs(x.ppAFit[f][lo + static_cast<int>(n) - 1] - ref[n]));
  }
  return worst;
}

double DataRange(const CExperiment& x) {
  float lo = x.ppAData[1][1], hi = lo;
  for (int f = 1; f <= x.NFILES; ++f)
    for (int j = 1; j <= x.NDAT[f]; ++j) {
      lo = std::min(lo, x.ppAData[f][j]);
      hi = std::max(hi, x.ppAData[f][j]);
    }
  return hi - lo;
}

void NoiseTest::SetUp() {
  // The base set-up runs first, so that its reset cannot undo the two flags.
  VelcaroTest::SetUp();
  bNonInteract = true;
  bAutoVaryConc = true;
}

}  // namespace noise_test
