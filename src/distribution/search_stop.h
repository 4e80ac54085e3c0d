// The one message of a regularisation weight search that ended before its target (a key, an
// interrupt a solver set, or no better weight): that it was stopped and what stands, over the
// picture painted anew at the end of the command (platform/work_messages.h). Where the
// distribution that stands reaches a confidence level the message can show, it begins with
// "caught in local minimum or user interrupt at P = %f"; where it reaches none (P below
// 0.0000005, shown as 0.000000), it says so instead of showing a P of nothing.
#pragma once
#include <string>

// What a stopped search leaves.
struct StoppedWeightSearch {
  bool byKey = false;   // a key or a solver's interrupt ended it, else no better weight was found
  double reached = 0;   // the confidence level the distribution that stands reaches
  double target = 0;    // the level set (P), or the chi-square ratio set when above 1
  // A level reached this close to the level set is said to lie within it of that level, not to
  // miss it (the weight searches stop within ProbabilityPrecision of their level).
  double precision = 0;
  std::string what;     // the result named: "the distribution", "the distribution of set #2"
  std::string details;  // appended after "; " when not empty ("17 of 165 grid points above zero")
};

// The message's text.
std::string StoppedWeightSearchText(const StoppedWeightSearch& stop);
// The message for the end of the command (caption "ATTENTION"), grouped with the others that
// describe a distribution (kStoppedSearchKind).
void SayStoppedWeightSearch(const StoppedWeightSearch& stop);
// The group of these messages: a run shows those still waiting before it replaces the result
// they describe.
extern const char* const kStoppedSearchKind;
// Shows the messages of earlier searches that still wait (a run about to replace their result).
void SayStoppedWeightSearchesNow();
// Drops the waiting messages of this run's search: its result was not taken (the refusal says
// why, and the result before it stays).
void ForgetStoppedWeightSearches();
