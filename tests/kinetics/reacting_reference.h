// Reference scans of reacting systems in sedimentation velocity
// (tests/fixtures/kinetics/reacting_scans_<case>.txt), computed offline by an independent
// method: finite volumes per species with mass-action reaction terms, stiff BDF, Richardson
// extrapolation of two resolutions (tools/reacting_reference.py; each file's header states the
// resolutions, how far the extrapolation moves and how well the amounts hold).
// All cases: 50000 rpm from t = 0, meniscus 6.0 cm, bottom 7.2 cm, 40 scans every 300 s, the
// cell loaded uniform at the chemical equilibrium of the totals (uM). Radii every 0.02 cm to
// 7.12 cm (every 0.004 cm for MD_1e-7), every 0.001 cm to 7.19 cm and every 0.0002 cm to the
// bottom.
//   AB_1e-4, AB_1e-2  bHetABC: A, B, AB; s 4/3/6 S, D 7/8/5e-7 cm²/s, totals 1 and 1, K_D 1 uM,
//                     koff 1e-4 and 1e-2 /s.
//   AB_1e0   the same with koff 1 /s, which the solvers treat as instantaneous.
//   MD    bMonoDimer: A, A2; s 4/6, D 7/5.5e-7, total 2, K_D 1 uM, koff 1e-3.
//   MD_1e-7  the same with D 1e-7/8e-8: sharp boundaries and a bottom layer below 1e-3 cm.
//   CONF  bConfChangeKin: A, B; s 4/5.5, D 7/6e-7, total 1, equilibrium ratio A : B = 3 (K of B),
//         relaxation dB/dt = koff ((A + B) / (1 + 3) - B) with koff 2e-3.
//   M124  bMonoDimerTetramer: A, A2, A4; s 4/6/9, D 7/5.5/4.5e-7, total 2, dimer K_D 1 uM,
//         tetramer from two dimers 0.5 uM (overall 0.5 uM³), koff 1e-3 and 5e-4.
//   ABC   bHetABCTriple: A, B, C, AB, AC, ABC; s 4/3/2/6/5/7.5, D 7/8/9/5/5.5/4.5e-7, totals
//         1, 1, 1; K_D 1 uM (AB), 2 uM (AC), ABC overall 1 uM²; koff 1e-3 (AB), 2e-3 (AC),
//         1e-3 (ABC to AC + B) and 5e-4 (ABC to AB + C, the entry after the last species).
// A species' K is its overall dissociation constant from the free components (uM to the number
// of its parts less one; 0 for a free component); mass action with kon = koff / K per reaction.
#pragma once
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/decimal_text.h"
#include "support/testing.h"

namespace reacting_reference {

struct Case {
  std::string name, model;                   // case name, model flag ("bHetABC", ...)
  std::vector<std::string> species, components;
  std::vector<double> s, D, K;               // per species: S, cm²/s, uM powers
  std::vector<double> koff;                  // per species, 1/s (the triple: one entry more)
  std::vector<std::vector<double>> content;  // [species][component]
  std::vector<double> totals;                // loading total of each component, uM
  std::vector<double> start;                 // uniform species concentrations at t = 0, uM
  double rpm = 0, meniscus = 0, bottom = 0;
  std::vector<double> times, radii;          // s; cm
  // conc[scan][species][radius] (uM) and signal[scan][component][radius]: each component's
  // total concentration over its species (uM), the signal at unit extinction of that component.
  std::vector<std::vector<std::vector<double>>> conc, signal;
  std::string error;  // empty when the file was read whole
  bool ok() const { return error.empty(); }
};

inline const std::vector<std::string>& CaseNames() {
  static const std::vector<std::string> names = {"AB_1e-4", "AB_1e-2", "AB_1e0", "MD",
                                                 "MD_1e-7", "CONF", "M124", "ABC"};
  return names;
}

inline std::string Path(const std::string& name) {
  return testing_support::FixturePath("kinetics/reacting_scans_" + name + ".txt");
}

namespace detail {
inline bool Numbers(std::istringstream& in, size_t n, std::vector<double>* out) {
  std::string word;
  for (size_t i = 0; i < n; ++i) {
    double v;
    if (!(in >> word) || !WholeDecimal(word, &v)) return false;
    out->push_back(v);
  }
  return true;
}
inline bool Rest(std::istringstream& in, std::vector<double>* out) {
  std::string word;
  while (in >> word) {
    double v;
    if (!WholeDecimal(word, &v)) return false;
    out->push_back(v);
  }
  return true;
}
inline bool Count(std::istringstream& in, size_t limit, size_t* n) {
  std::string word;
  double v;
  if (!(in >> word) || !WholeDecimal(word, &v) || !(v >= 1 && v <= double(limit)) ||
      v != double(size_t(v)))
    return false;
  *n = size_t(v);
  return true;
}
}  // namespace detail

// Reads one case's file; Case::error names the first line that does not fit.
inline Case Load(const std::string& path) {
  Case c;
  std::ifstream file(path);
  if (!file) {
    c.error = "cannot open " + path;
    return c;
  }
  std::string line;
  int lineNo = 0;
  auto fail = [&](const char* what) {
    c.error = path + ":" + std::to_string(lineNo) + ": " + what;
    return c;
  };
  while (std::getline(file, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string key;
    in >> key;
    std::vector<double> v;
    if (key == "case") {
      in >> c.name;
    } else if (key == "model") {
      in >> c.model;
    } else if (key == "rpm" || key == "meniscus" || key == "bottom") {
      if (!detail::Numbers(in, 1, &v)) return fail("bad number");
      (key == "rpm" ? c.rpm : key == "meniscus" ? c.meniscus : c.bottom) = v[0];
    } else if (key == "components") {
      std::string w;
      while (in >> w) c.components.push_back(w);
    } else if (key == "totals") {
      if (!detail::Rest(in, &c.totals) || c.totals.size() != c.components.size())
        return fail("totals do not match the components");
    } else if (key == "species") {
      std::string name;
      in >> name;
      if (!detail::Numbers(in, 4 + c.components.size(), &v)) return fail("bad species line");
      c.species.push_back(name);
      c.s.push_back(v[0]);
      c.D.push_back(v[1]);
      c.K.push_back(v[2]);
      c.koff.push_back(v[3]);
      c.content.emplace_back(v.begin() + 4, v.end());
    } else if (key == "koff_extra") {
      if (!detail::Numbers(in, 1, &v)) return fail("bad number");
      c.koff.push_back(v[0]);
    } else if (key == "start") {
      if (!detail::Rest(in, &c.start) || c.start.size() != c.species.size())
        return fail("start does not match the species");
    } else if (key == "times") {
      if (!detail::Rest(in, &c.times) || c.times.empty()) return fail("bad times");
    } else if (key == "radii") {
      size_t n;
      if (!detail::Count(in, 100000, &n) || !detail::Numbers(in, n, &c.radii))
        return fail("bad radii");
    } else if (key == "scan") {
      const size_t ns = c.species.size(), nc = c.components.size();
      if (c.conc.empty()) {
        if (ns == 0 || nc == 0 || c.times.empty() || c.radii.empty())
          return fail("scan before the header");
        c.conc.assign(c.times.size(), std::vector<std::vector<double>>(
                                          ns, std::vector<double>(c.radii.size(), NAN)));
        c.signal.assign(c.times.size(), std::vector<std::vector<double>>(
                                            nc, std::vector<double>(c.radii.size(), NAN)));
      }
      size_t k;
      if (!detail::Count(in, c.times.size(), &k) || !detail::Numbers(in, 1 + ns + nc, &v))
        return fail("bad scan line");
      size_t j = 0;
      while (j < c.radii.size() && std::fabs(c.radii[j] - v[0]) > 1e-7) ++j;
      if (j == c.radii.size()) return fail("radius not among the radii");
      for (size_t i = 0; i < ns; ++i) c.conc[k - 1][i][j] = v[1 + i];
      for (size_t i = 0; i < nc; ++i) c.signal[k - 1][i][j] = v[1 + ns + i];
    } else {
      return fail("unknown line");
    }
  }
  if (c.conc.empty()) return fail("no scans");
  for (const auto& scan : c.conc)
    for (const auto& row : scan)
      for (double x : row)
        if (std::isnan(x)) return fail("a scan misses a radius");
  return c;
}

// One line of tests/fixtures/kinetics/speciation_references.txt: a member speciation solver
// (its name without the "CKXMassConservation" prefix), its inputs in argument order and its
// outputs in output order (free components, then complexes; the file's header lists them),
// solved by nested bisection in 40-digit arithmetic.
struct Speciation {
  std::string solver;
  std::vector<double> in, out;
};

// All lines of the file (or of another of its layout in tests/fixtures/kinetics); empty, with
// *error set, when a line does not fit.
inline std::vector<Speciation> LoadSpeciations(std::string* error,
                                               const std::string& name = "speciation_references.txt") {
  const std::string path = testing_support::FixturePath("kinetics/" + name);
  std::vector<Speciation> rows;
  std::ifstream file(path);
  if (!file) {
    *error = "cannot open " + path;
    return {};
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(file, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    Speciation row;
    size_t nin = 0, nout = 0;
    if (!(in >> row.solver) || !detail::Count(in, 20, &nin) || !detail::Numbers(in, nin, &row.in) ||
        !detail::Count(in, 20, &nout) || !detail::Numbers(in, nout, &row.out)) {
      *error = path + ":" + std::to_string(lineNo) + ": bad line";
      return {};
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace reacting_reference
