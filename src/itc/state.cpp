#include "itc/state.h"

#include <algorithm>

namespace {

TitrationState g;

// Scratch storage of the heat calculators, apart from the state struct so that a reset never
// builds a copy of it.
struct WorkArrays {
  ITCWorkArray UseCellConc, UseInjConc, preinjAvec, preinjBvec, preinjCvec, aftinjAvec,
      aftinjBvec, aftinjCvec, reactvolfactAFT, reactvolfactBEF;
};
WorkArrays w;

}  // namespace

TitrationState& TheTitrationState() { return g; }

std::string& thermoinfofile = g.thermoinfofile;
bool& bITCRefusalShown = g.bITCRefusalShown;

ITCWorkArray& UseCellConc = w.UseCellConc;
ITCWorkArray& UseInjConc = w.UseInjConc;
ITCWorkArray& preinjAvec = w.preinjAvec;
ITCWorkArray& preinjBvec = w.preinjBvec;
ITCWorkArray& preinjCvec = w.preinjCvec;
ITCWorkArray& aftinjAvec = w.aftinjAvec;
ITCWorkArray& aftinjBvec = w.aftinjBvec;
ITCWorkArray& aftinjCvec = w.aftinjCvec;
ITCWorkArray& reactvolfactAFT = w.reactvolfactAFT;
ITCWorkArray& reactvolfactBEF = w.reactvolfactBEF;

void ResetTitrationState() {
  g = TitrationState{};
  for (ITCWorkArray* a : {&w.UseCellConc, &w.UseInjConc, &w.preinjAvec, &w.preinjBvec,
                          &w.preinjCvec, &w.aftinjAvec, &w.aftinjBvec, &w.aftinjCvec,
                          &w.reactvolfactAFT, &w.reactvolfactBEF})
    std::fill(std::begin(*a), std::end(*a), 0.0);
}

void ResetTitrationWarnings() { bITCRefusalShown = false; }
