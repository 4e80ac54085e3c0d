// Experiment groups of the multi-method analyses: the user forms groups by picking experiment
// numbers (every active experiment not picked becomes a group of its own), or the analyses take
// one experiment per group; names and summary of the groups; the validity test; and the weighted
// reduced chi-square and rms deviation of groups. The tables are in fit/state.h.
#pragma once

namespace platform {
class AppWindow;
}

// Asks for one experiment number under caption; available[s] (slots 1..iMaxExp) is 1 where the
// slot may be picked. The picked slot, or 0 when the group is to end (a cancelled prompt, a
// number outside the slots, or nothing available).
int PickActive(platform::AppWindow* window, const char* caption, int* available);
// Command 596 "Groups": asks whether to form new groups by picks or to abandon them.
void GroupExperimentsCommand(platform::AppWindow* window);
// Groups formed by picks; one experiment per group.
void GMMMGroupExperimentsCommand(platform::AppWindow* window);
void GMMMUngroupExperimentsCommand();
// Name of a one-member group: "xp%2d -" with the slot and the type tag of its experiment.
void NameExpt(int slot, char* name);
// Builds ppGroupNames and strGroupHeader from the member tables.
void MakeGroupNames();
// Releases user-formed groups (the one-experiment-per-group arrangement stays).
void DeleteGroups();
// True when user-formed groups exist and every member is an active experiment.
bool AllGroupedXpsActive();
// Weighted reduced chi-square of group g (1-based) or of the union of groups[1..nListed]; the
// effective number of points goes to *nPoints when it is given and not 0. Members without fitted
// points add nothing; no points at all give 0.
double LocalGroupReducedChiSquare(int g, int* nPoints);
double LocalGroupsReducedChiSquare(const int* groups, int nListed, int* nPoints);
// rms deviation of group g: sqrt(sum of its members' locssr / sum of their nlocres); 0 without
// points.
double LocalGroupAvgRSMD(int g);
