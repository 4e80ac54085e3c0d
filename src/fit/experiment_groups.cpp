// Experiment groups (see experiment_groups.h).
// The tables are owning containers, so releasing or replacing groups frees them whatever their
// kind; a member without fitted points adds nothing to a group's chi-square, as its weight
// would divide by zero.
#include "fit/experiment_groups.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "fit/chi_square.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

// Sorts the active experiments into groups and computes fit statistics per group. The picking
// command collects slot numbers, stores them in shared 1-based tables of members and sizes, and
// then builds the names and header from those tables, so tables must be stored before naming. The
// statistics walk the same tables and refresh each member's sum of squares before reading it. A
// group count equal to the number of active experiments is treated as no grouping, since each
// experiment then stands alone.
constexpr const char* kGroupsCaption = "Experiment Groups";
constexpr size_t kNameChars = 100;  // a name never exceeds 99 characters with 30 slots

// Tags are padded to six characters so that experiment names line up. Two equilibrium types share
// one tag.
struct TypeTag {
  EXPERIMENTTYPE type;
  const char* tag;
};
constexpr TypeTag kTags[] = {
    {SEDVELOCITY, "SV-AUC"}, {DLS, "DLS   "},         {SEDEQUILIBRIUM, "SE-AUC"},
    {MULTISEDEQ, "SE-AUC"},  {ISOTHERM, "AUCISO"},    {ITC, "ITC   "},
    {SURFBIND, "SURFBI"},    {SPRSOLCOMP, "SPR-SC"},  {FLUORESCENCEBIND, "SPECTR"},
    {ANISOTROPY, "FAI   "},
};

// An empty slot or a type outside the table gives an empty tag, so callers can print the result
// without a check.
const char* TagOf(const CExperiment* x) {
  if (!x) return "";
  for (const TypeTag& t : kTags)
    if (t.type == x->ExperimentType) return t.tag;
  return "";
}

// The member list "3|5|7" of group g.
std::string MemberList(int g) {
  std::string list;
  for (int k = 1; k <= iGroupSizes[g]; ++k)
    list += (k == 1 ? "" : "|") + std::to_string(iiExptGroups[g][k]);
  return list;
}

// Slots of the active experiments in slot order.
std::vector<int> ActiveSlots() {
  std::vector<int> slots;
  for (int s = 1; ppAllExperiments && s <= iMaxExp; ++s)
    if (ppAllExperiments[s] && ppAllExperiments[s]->bIsActive) slots.push_back(s);
  return slots;
}

// Replaces the tables by the groups given as lists of member slots.
void StoreGroups(const std::vector<std::vector<int>>& groups) {
  // Incoming lists count from 0, the tables from 1 with a dummy entry 0. Groups {3, 5} and {7}
  // become rows {0, 3, 5} and {0, 7} with sizes 2 and 1. Names, header and iGroupMaxNbXp are left
  // to the caller.
  const int n = static_cast<int>(groups.size());
  nActiveExptsOrGroups = n;
  iiExptGroups.assign(static_cast<size_t>(n) + 1, {});
  iGroupSizes.assign(static_cast<size_t>(n) + 1, 0);
  for (int g = 1; g <= n; ++g) {
    const std::vector<int>& members = groups[static_cast<size_t>(g) - 1];
    iiExptGroups[g].assign(1, 0);
    iiExptGroups[g].insert(iiExptGroups[g].end(), members.begin(), members.end());
    iGroupSizes[g] = static_cast<int>(members.size());
  }
}

bool ValidGroup(int g) {
  // The count and the tables are separate globals, so each is checked against the others. The last
  // test is strict because of the dummy entry: three members need a row of four.
  return g >= 1 && g <= nActiveExptsOrGroups && static_cast<size_t>(g) < iGroupSizes.size() &&
         static_cast<size_t>(g) < iiExptGroups.size() &&
         iiExptGroups[g].size() > static_cast<size_t>(iGroupSizes[g]);
}

// The experiments of group g that exist, each refreshed.
template <class Fn>
void ForRefreshedMembers(int g, Fn fn) {
  if (!ValidGroup(g)) return;
  for (int k = 1; k <= iGroupSizes[g]; ++k)
    if (CExperiment* x = ExperimentInSlot(iiExptGroups[g][k])) {
      // Must come before fn, which reads the sum of squares and point count of the member.
      x->CalculateLocalSSR();
      fn(*x);
    }
}

// Adds the weighted sums of the members of group g to sum and count.
void AddGroup(int g, double& sum, double& count) {
  ForRefreshedMembers(g, [&](CExperiment& x) {
    if (x.nlocres <= 0) return;  // no fitted point: nothing to weigh
    const double w = ExperimentWeight(x);
    if (x.bMultiplyWeightSqrtNxN1 && x.flocextraweightfact > 0) {
      sum += x.locssr * w / x.flocextraweightfact;
      // The extra factor scales both the sum and the points, and the running count is truncated
      // after each such member. Two members of 100 points with factor 3 give 33, then 33 + 33.3
      // cut to 66.
      count = std::trunc(count + x.nlocres / x.flocextraweightfact);
    } else {
      sum += x.locssr * w;
      count += x.nlocres;
    }
  });
}

double Reduced(double sum, double count, int* nPoints) {
  // Without points the result is 0 and *nPoints keeps its old value, so a caller that reads it
  // should set it beforehand.
  if (count == 0) return 0;
  if (nPoints) *nPoints = static_cast<int>(count);
  return sum / count;
}

}  // namespace

int PickActive(platform::AppWindow* window, const char* caption, int* available) {
  std::string question = "0 to end group, or xp# ";
  int count = 0;
  for (int s = 1; s <= iMaxExp; ++s)
    if (available[s]) question += (count++ == 0 ? "" : " | ") + std::to_string(s);
  // Nothing left to pick counts as the end of the group, without a question. This is how the
  // picking loops finish once the last experiment is taken.
  if (count == 0) return 0;
  float entry = 0;
  for (;;) {
    if (!GetCount(window, &entry, entry, true, question.c_str(), caption)) return 0;
    // A range check in floating point before the conversion to a slot number.
    const double answer = std::floor(static_cast<double>(entry));
    // Written as a negated range test so that a NaN also ends the group. Fractions are rounded
    // down first: 2.7 picks slot 2, and 0.5 ends the group.
    if (!(answer >= 1 && answer <= iMaxExp)) return 0;
    const int slot = static_cast<int>(answer);
    // The mark is only read here; the caller must clear it after accepting the slot, or the same
    // experiment could be picked twice.
    if (available[slot]) return slot;
    const CExperiment* x = ExperimentInSlot(slot);
    char text[100];
    if (!x)
      std::snprintf(text, sizeof text, "sorry, xp# %d doesn't exist - pick another", slot);
    else if (!x->bIsActive)
      std::snprintf(text, sizeof text, "sorry, xp# %d is currently inactive - pick another", slot);
    else
      std::snprintf(text, sizeof text, "sorry, xp# %d is already taken - pick another", slot);
    platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, window);
  }
}

void NameExpt(int slot, char* name) {
  // The caller's buffer must hold kNameChars characters. Slot 3 of a velocity experiment gives "xp
  // 3 -SV-AUC".
  std::snprintf(name, kNameChars, "xp%2d -%s", slot, TagOf(ExperimentInSlot(slot)));
}

void MakeGroupNames() {
  ppGroupNames.assign(static_cast<size_t>(nActiveExptsOrGroups) + 1, std::string());
  strGroupHeader = "groups:  \n";
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    if (!ValidGroup(g)) continue;
    char name[kNameChars];
    // A single experiment goes by its own name, while several become, for example, "g2 - {3|5|7}".
    // A group skipped as invalid keeps an empty name.
    if (iGroupSizes[g] == 1) {
      NameExpt(iiExptGroups[g][1], name);
      ppGroupNames[g] = name;
      strGroupHeader += "group " + std::to_string(g) + ": " + ppGroupNames[g] + "\n";
    } else {
      ppGroupNames[g] = "g" + std::to_string(g) + " - {" + MemberList(g) + "}";
      strGroupHeader += "group " + std::to_string(g) + ": xps " + MemberList(g) + "\n";
    }
  }
}

void DeleteGroups() {
  // iGroupMaxNbXp doubles as the sign that a grouping was made; at 0 there is nothing to release
  // and the call does nothing.
  if (iGroupMaxNbXp <= 0) return;
  iiExptGroups.clear();
  iGroupSizes.clear();
  ppGroupNames.clear();
  strGroupHeader.clear();
  nActiveExptsOrGroups = 0;
  iGroupMaxNbXp = 0;
}

bool AllGroupedXpsActive() {
  if (iGroupMaxNbXp < 1 || nActiveExptsOrGroups < 1) return false;
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    if (!ValidGroup(g)) return false;
    for (int k = 1; k <= iGroupSizes[g]; ++k) {
      const CExperiment* x = ExperimentInSlot(iiExptGroups[g][k]);
      // A member whose experiment was removed counts like an inactive one, and a single such
      // member makes the whole answer false.
      if (!x || !x->bIsActive) return false;
    }
  }
  return true;
}

double LocalGroupReducedChiSquare(int g, int* nPoints) {
  double sum = 0, count = 0;
  AddGroup(g, sum, count);
  return Reduced(sum, count, nPoints);
}

double LocalGroupsReducedChiSquare(const int* groups, int nListed, int* nPoints) {
  double sum = 0, count = 0;
  // Sums and points are pooled before dividing, so larger groups weigh more: 90 over 100 points
  // and 60 over 50 give 150 / 150 = 1, not the mean 1.05. The list is 1-based, and a group listed
  // twice counts twice.
  for (int k = 1; groups && k <= nListed; ++k) AddGroup(groups[k], sum, count);
  return Reduced(sum, count, nPoints);
}

double LocalGroupAvgRSMD(int g) {
  double ssr = 0;
  long points = 0;
  ForRefreshedMembers(g, [&](CExperiment& x) {
    ssr += x.locssr;
    points += x.nlocres;
  });
  // Unweighted, unlike the chi-squares, and pooled over the members: a sum of squares of 4 over
  // 100 points gives 0.2.
  return points > 0 ? std::sqrt(ssr / static_cast<double>(points)) : 0.0;
}

void GroupExperimentsCommand(platform::AppWindow* w) {
  const int n = GetNExpActive();
  const int groups = nActiveExptsOrGroups;
  const auto ask = [w](const std::string& text) {
    return platform::MessageBox(text, kGroupsCaption, platform::Buttons::YesNo,
                                platform::Icon::None, w) == platform::Answer::Yes;
  };
  // Neither zero groups nor one per active experiment counts as a real grouping, so only other
  // counts show the header and offer a change.
  if (groups != 0 && groups != n) {
    if (!ask(strGroupHeader + "\n\n - want to change?")) return;
    if (ask("want to enter new group (YES) or abandon groups (NO)?"))
      GMMMGroupExperimentsCommand(w);
    else
      DeleteGroups();
    return;
  }
  if (ask("currently no groups - want to group experiments?"))
    GMMMGroupExperimentsCommand(w);
  else
    DeleteGroups();
}

void GMMMGroupExperimentsCommand(platform::AppWindow* w) {
  const std::vector<int> active = ActiveSlots();
  const int n = static_cast<int>(active.size());
  if (n == 0) return;
  std::vector<int> available(static_cast<size_t>(iMaxExp) + 1, 0);
  for (int s : active) available[static_cast<size_t>(s)] = 1;
  std::vector<std::vector<int>> groups;
  int remaining = n;
  while (remaining > 0) {
    char caption[64];
    std::snprintf(caption, sizeof caption, "pick xps for group %d",
                  static_cast<int>(groups.size()) + 1);
    int slot = PickActive(w, caption, available.data());
    // Ending a group before its first pick ends the grouping: each experiment still free becomes a
    // group of its own. With 1 to 4 active, picking 1, 3, 0 and then 0 gives {1, 3}, {2}, {4}.
    if (slot == 0) {
      for (int s : active)
        if (available[static_cast<size_t>(s)]) groups.push_back({s});
      break;
    }
    groups.emplace_back();
    while (slot != 0) {
      groups.back().push_back(slot);
      available[static_cast<size_t>(slot)] = 0;
      --remaining;
      slot = PickActive(w, caption, available.data());
    }
  }
  // The old groups stay in force until all picks are done. iGroupMaxNbXp is set after this call
  // because DeleteGroups resets it to 0.
  DeleteGroups();
  iGroupMaxNbXp = n;
  StoreGroups(groups);
  MakeGroupNames();
}

void GMMMUngroupExperimentsCommand() {
  const std::vector<int> active = ActiveSlots();
  DeleteGroups();
  if (active.empty()) return;
  std::vector<std::vector<int>> groups;
  for (int s : active) groups.push_back({s});
  StoreGroups(groups);
  // Names are built here rather than by MakeGroupNames, which would also write a header listing
  // each group.
  ppGroupNames.assign(groups.size() + 1, std::string());
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    char name[kNameChars];
    NameExpt(iiExptGroups[g][1], name);
    ppGroupNames[g] = name;
  }
  strGroupHeader = "experiments ungrouped\n";
}
