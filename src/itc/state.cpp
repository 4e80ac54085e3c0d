/*
 * Keeps one titration state object and one set of work arrays in file-local storage and publishes
 * their members as program-wide references. A write through such a name and a write through
 * TheTitrationState() therefore reach the same data. Resetting assigns new values in place, so the
 * references stay bound throughout the run. All of it is shared mutable state without locking, so
 * calculations that use it must not run concurrently.
 */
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

// A reference cannot be rebound, so assigning to one of these names changes the member of g behind
// it.
std::string& thermoinfofile = g.thermoinfofile;
bool& bITCRefusalShown = g.bITCRefusalShown;
float& GlobalITCCellConcCorrection = g.GlobalITCCellConcCorrection;
float& GlobalITCSyringConcCorrection = g.GlobalITCSyringConcCorrection;
int& VaryGlobalITCCellConcCorrection = g.VaryGlobalITCCellConcCorrection;
int& VaryGlobalITCSyringConcCorrection = g.VaryGlobalITCSyringConcCorrection;
bool& bDontChangeXpLoadFileString = g.bDontChangeXpLoadFileString;
int& nConfigFileNames = g.nConfigFileNames;
std::vector<std::string>& ppConfigFileNames = g.ppConfigFileNames;
std::vector<float>& ParamList1 = g.ParamList1;
std::vector<float>& ParamList2 = g.ParamList2;
bool& b1dmap = g.b1dmap;
bool& b2dmap = g.b2dmap;
bool& b3dmap = g.b3dmap;
int& nMaxResults = g.nMaxResults;
float& Param1Min = g.Param1Min;
float& Param1Max = g.Param1Max;
float& Param2Min = g.Param2Min;
float& Param2Max = g.Param2Max;
std::vector<TitrationState::ConfigResultRow>& ConfigResults = g.ConfigResults;
int& nResults = g.nResults;
std::string& ResultParameterName = g.ResultParameterName;
SerialConfidenceSearch& SerialSearch = g.SerialSearch;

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

// Assigning a default-built state puts the members back to their initialisers, for example
// corrections to 1 and SerialSearch to null, and empties the series lists.
void ResetTitrationState() {
  g = TitrationState{};
  // The arrays lie outside g, so the assignment above does not reach them; an array added to
  // WorkArrays must be listed here too.
  for (ITCWorkArray* a : {&w.UseCellConc, &w.UseInjConc, &w.preinjAvec, &w.preinjBvec,
                          &w.preinjCvec, &w.aftinjAvec, &w.aftinjBvec, &w.aftinjCvec,
                          &w.reactvolfactAFT, &w.reactvolfactBEF})
    std::fill(std::begin(*a), std::end(*a), 0.0);
}

// Only the shown-message flag is cleared; corrections, series lists and results survive.
void ResetTitrationWarnings() { bITCRefusalShown = false; }
