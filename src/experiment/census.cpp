// The census of the experiment types: 23 program-wide flags that say which kinds of experiment
// are loaded (all of one kind, at least one of a kind, titrations that differ in a condition).
// One table of (flag, test) rows, evaluated in order by one loop; later rows may read earlier
// flags.
// The temperatures of titrations vary only when they spread over more than
// kItcSameTemperatureC (0.5 °C): an exact comparison would refuse the buffer-linkage model for
// measured runs at 25.004 and 25.019 °C, and a tolerance of 0.1 °C around the first one would
// still refuse replicates at 25.016 and 25.165 °C.
#include <cmath>
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"

namespace {

// The experiments a census counts and its reference experiment.
struct Counted {
  std::vector<const CExperiment*> xps;
  const CExperiment* reference = nullptr;

  bool AllOfReferenceType() const {
    for (const CExperiment* x : xps)
      if (x->ExperimentType != reference->ExperimentType) return false;
    return true;
  }
  // All share one type and that type is t1 or t2.
  bool All(EXPERIMENTTYPE t1, EXPERIMENTTYPE t2 = NONE) const {
    const EXPERIMENTTYPE t = reference->ExperimentType;
    return (t == t1 || (t2 != NONE && t == t2)) && AllOfReferenceType();
  }
  template <class Test>
  bool Any(Test test) const {
    for (const CExperiment* x : xps)
      if (test(*x)) return true;
    return false;
  }
  // All are titrations (read from the flag set before) and one differs from the reference in
  // the field (exact comparison of the stored values).
  template <class Group>
  bool Varies(float Group::*field) const {
    if (!bAllXpITC) return false;
    return Any([&](const CExperiment& x) { return x.*field != reference->*field; });
  }
  // All are titrations and the field spreads over more than the tolerance.
  template <class Group>
  bool Spreads(float Group::*field, float tolerance) const {
    if (!bAllXpITC) return false;
    float lowest = reference->*field, highest = lowest;
    for (const CExperiment* x : xps) {
      lowest = std::fmin(lowest, x->*field);
      highest = std::fmax(highest, x->*field);
    }
    return !(highest - lowest <= tolerance);
  }
};

bool IsType(const CExperiment& x, std::initializer_list<EXPERIMENTTYPE> types) {
  for (EXPERIMENTTYPE t : types)
    if (x.ExperimentType == t) return true;
  return false;
}

bool IsVelocitySignalIsotherm(const CExperiment& x) {
  return x.ExperimentType == ISOTHERM && x.DataType != MWISOTHERMDATA &&
         x.DataType != PPOPISOTHERM && x.DataType != SIGFRACTCOMPLEXISOTHERM;
}

struct CensusRow {
  bool GlobalModelState::*flag;
  bool (*test)(const Counted&);
};

using S = GlobalModelState;
using C = Counted;
using X = CExperiment;

const CensusRow kCensus[] = {
    {&S::bAllXpVelocity, [](const C& c) { return c.All(SEDVELOCITY); }},
    {&S::bAllXpDLS, [](const C& c) { return c.All(DLS); }},
    {&S::bAllXpEquilibrium, [](const C& c) { return c.All(SEDEQUILIBRIUM, MULTISEDEQ); }},
    {&S::bAllXpIsotherm, [](const C& c) { return c.All(ISOTHERM); }},
    {&S::bAllXpITC, [](const C& c) { return c.All(ITC); }},
    {&S::bAllXpITC_TemperatureVariation,
     [](const C& c) {
       return c.Spreads(&ExperimentConditions::fAverageTemperature, kItcSameTemperatureC);
     }},
    {&S::bAllXpITC_BufferVariation,
     [](const C& c) { return c.Varies(&ExperimentTitration::fBufferIonizationEnthalpy); }},
    {&S::bAllXpITC_pHVariation, [](const C& c) { return c.Varies(&ExperimentTitration::fpH); }},
    {&S::bAllXpITC_saltVariation,
     [](const C& c) { return c.Varies(&ExperimentTitration::fCosolventConc); }},
    {&S::bXpContainITC, [](const C& c) { return c.Any([](const X& x) { return IsType(x, {ITC}); }); }},
    {&S::bXpContainDLS, [](const C& c) { return c.Any([](const X& x) { return IsType(x, {DLS}); }); }},
    {&S::bXpContainSVEL,
     [](const C& c) {
       return c.Any([](const X& x) { return IsType(x, {SEDVELOCITY}) || IsVelocitySignalIsotherm(x); });
     }},
    {&S::bXpContansKinetics,
     [](const C& c) { return c.Any([](const X& x) { return IsType(x, {SEDVELOCITY}); }); }},
    {&S::bXpContainAUCDirect,
     [](const C& c) {
       return c.Any([](const X& x) { return IsType(x, {SEDVELOCITY, SEDEQUILIBRIUM, MULTISEDEQ}); });
     }},
    {&S::bXpContainEquilibrium,
     [](const C& c) { return c.Any([](const X& x) { return IsType(x, {SEDEQUILIBRIUM, MULTISEDEQ}); }); }},
    {&S::bXpContainAUC,
     [](const C& c) {
       return c.Any(
           [](const X& x) { return IsType(x, {SEDVELOCITY, SEDEQUILIBRIUM, MULTISEDEQ, ISOTHERM}); });
     }},
    {&S::bXpContainIsotherm,
     [](const C& c) { return c.Any([](const X& x) { return IsType(x, {ISOTHERM}); }); }},
    {&S::bXpContainSwIsotherm,
     [](const C& c) {
       return c.Any([](const X& x) {
         return IsType(x, {ISOTHERM}) &&
                (x.DataType == SWISOTHERMDATA || x.DataType == SWCOMPLEXISOTHERM);
       });
     }},
    {&S::bXpContainEPTIsotherm,
     [](const C& c) {
       return c.Any([](const X& x) {
         return IsType(x, {ISOTHERM}) &&
                (x.DataType == GILBERTSWFASTISO || x.DataType == GILBERTPOPISO);
       });
     }},
    {&S::bXpContainAnisotropy,
     [](const C& c) { return c.Any([](const X& x) { return IsType(x, {ANISOTROPY}); }); }},
    {&S::bXpContainSpectroscopy,
     [](const C& c) {
       return c.Any([](const X& x) { return IsType(x, {FLUORESCENCEBIND, ANISOTROPY}); });
     }},
    {&S::bXpContainAUCorDLS, [](const C&) { return bXpContainAUC || bXpContainDLS; }},
    {&S::bXpContainSVELorDLS, [](const C&) { return bXpContainSVEL || bXpContainDLS; }},
};
static_assert(std::size(kCensus) == 23);

// Clears every flag; then, when the set holds its first slot and the counted experiments have
// a reference, evaluates the rows in order.
void TakeCensus(bool activeOnly) {
  GlobalModelState& g = TheGlobalModelState();
  for (const CensusRow& row : kCensus) g.*row.flag = false;
  if (!ppAllExperiments || !ppAllExperiments[1]) return;
  Counted c;
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ppAllExperiments[s];
    if (x && (!activeOnly || x->bIsActive)) c.xps.push_back(x);
  }
  if (c.xps.empty()) return;
  c.reference = c.xps.front();
  for (const CensusRow& row : kCensus) g.*row.flag = row.test(c);
}

}  // namespace

void CheckXpTypes() { TakeCensus(false); }

bool ItcTemperatureRange(float* lowest, float* highest) {
  bool any = false;
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s) {
    const CExperiment* x = ppAllExperiments[s];
    if (!x || x->ExperimentType != ITC) continue;
    const float t = x->fAverageTemperature;
    *lowest = any ? std::fmin(*lowest, t) : t;
    *highest = any ? std::fmax(*highest, t) : t;
    any = true;
  }
  return any;
}

void CheckActiveXpTypes() { TakeCensus(true); }
