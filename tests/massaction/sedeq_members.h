// The equilibrium-profile members as the tests know them, written from the models' definitions
// independently of the code's tables: per member its complexes (stoichiometry in A, B, C and the
// decimal logarithm of the overall constant from the global parameters), the local-concentration
// slots written with and without mass conservation, and a set-up of the global parameters for
// one association strength.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

class CExperiment;

namespace sedeq_test {

struct MemberSpecies {
  std::string name;
  std::array<int, 3> nu;
  std::function<long double()> logK;  // read from the global parameters
};

struct Member {
  std::string name;
  void (*profile)(CExperiment*);
  int ncomp;
  std::vector<MemberSpecies> species;  // free components first (logK 0), then the complexes
  // slot ← species name, written without and with mass conservation.
  std::vector<std::pair<int, std::string>> slotsOff, slotsOn;
  // Sets the global parameters so that K·c of a typical step is 10^L × the concentration.
  std::function<void(double L)> setup;
  const MemberSpecies* Find(const std::string& n) const;
};

// The 7 two-component, 7 three-component and 3 self-association members.
const std::vector<Member>& Members();

// Buoyant molar masses of A, B and C the tests give the components (g/mol at the experiment's
// default partial specific volume and density), from AssocMassA..C = 30000, 18000, 11000.
void SetComponentMasses();

}  // namespace sedeq_test
