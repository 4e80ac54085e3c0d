// The constraint store and the clamp of box constraints.
// The clamp names the slots with a walk of its own and leaves the program-wide parameter store
// alone, which a running Monte-Carlo analysis may hold; the description of the bounds hit is cut
// at 9999 characters.
#include "fit/constraint_store.h"

#include <algorithm>
#include <cstdio>

#include "fit/parameter_names.h"
#include "fit/state.h"

namespace {

// The format must take the name as %s, then the lower and upper bound as two %f, in that order. j
// is a 1-based store index that must lie within all three arrays.
std::string Entry(const char* format, int j) {
  char text[2 * PARNAMEMAX + 64];
  std::snprintf(text, sizeof text, format, ConstrainParamsNames[static_cast<size_t>(j)].c_str(),
                ConstrainParamsMin[static_cast<size_t>(j)],
                ConstrainParamsMax[static_cast<size_t>(j)]);
  return text;
}

// While any is false the entry replaces the text left by an earlier clamp, and later hits are
// appended. A clamp without hits leaves the old text standing, so bConstraintsActive has to be
// read first.
void Record(bool& any, const std::string& entry) {
  std::string& text = ActiveConstraintsParameterNames;
  if (!any)
    text = entry;
  else
    text += ", " + entry;
  any = true;
  // Cutting after each addition keeps the shared text within its limit however many bounds are
  // hit.
  if (text.size() > static_cast<size_t>(kActiveConstraintsTextMax))
    text.resize(static_cast<size_t>(kActiveConstraintsTextMax));
}

}  // namespace

void StartupInitializeConstraints() {
  std::fill(std::begin(CONSTRAINSTOREABSPOS), std::end(CONSTRAINSTOREABSPOS), 0);
  iConstrainParams = 0;
}

void ReplaceConstraintStore(const std::vector<ConstraintEntry>& entries, const int* positions) {
  const size_t n = entries.size();
  // Slot 0 stays unused, so n entries need n + 1 elements. The new arrays are completed before the
  // globals are touched.
  std::vector<std::string> names(n + 1);
  std::vector<float> mins(n + 1, 0.0f), maxs(n + 1, 0.0f);
  std::vector<int> indices(n + 1, 0);
  for (size_t j = 1; j <= n; ++j) {
    const ConstraintEntry& c = entries[j - 1];
    names[j] = c.name.substr(0, PARNAMEMAX - 1);
    mins[j] = c.min;
    maxs[j] = c.max;
    indices[j] = c.absoluteIndex;
  }
  ConstrainParamsNames = std::move(names);
  ConstrainParamsMin = std::move(mins);
  ConstrainParamsMax = std::move(maxs);
  ConstrainParamsAbsoluteIndex = std::move(indices);
  // Null positions reset every position to 0.
  for (int p = 1; p <= kFloatStoreSize; ++p) CONSTRAINSTOREABSPOS[p] = positions ? positions[p] : 0;
  iConstrainParams = static_cast<int>(n);
}

void ClearConstraintStore() {
  ConstrainParamsNames.clear();
  ConstrainParamsMin.clear();
  ConstrainParamsMax.clear();
  ConstrainParamsAbsoluteIndex.clear();
  iConstrainParams = 0;
  std::fill(std::begin(CONSTRAINSTOREABSPOS), std::end(CONSTRAINSTOREABSPOS), 0);
  bFitWithConstraints = false;
}

int ConstraintCount() {
  if (iConstrainParams <= 0) return 0;
  // Slot 0 holds no constraint, hence the minus 1: a shortest array of 4 elements with
  // iConstrainParams at 5 gives 3.
  const size_t held =
      std::min({ConstrainParamsNames.size(), ConstrainParamsMin.size(), ConstrainParamsMax.size()});
  return held == 0 ? 0 : std::min(iConstrainParams, static_cast<int>(held) - 1);
}

void ApplyConstraintsToPars(const float* in, float* out, int n) {
  for (int k = 1; k <= n; ++k) out[k] = in[k];
  if (iConstrainParams <= 0) {
    bConstraintsActive = false;
    return;
  }
  const int count = ConstraintCount();
  std::vector<bool> taken(static_cast<size_t>(count) + 1, false);
  bool any = false;
  ForEachSlotName([&](int k, const char* name) {
    // The walk may name slots beyond n, for which in and out hold no value.
    if (k > n) return;
    for (int j = 1; j <= count; ++j) {
      const size_t jj = static_cast<size_t>(j);
      // Once a constraint has clamped a slot it is spent, and a later slot of the same name is not
      // clamped by it.
      if (taken[jj] || ConstrainParamsNames[jj] != name) continue;
      // A value equal to a bound counts as a hit too. With bounds 1 and 5, an input of 7 is
      // written as 5 and recorded as "[1.000000 - 5.000000*]".
      if (in[k] <= ConstrainParamsMin[jj]) {
        out[k] = ConstrainParamsMin[jj];
        taken[jj] = true;
        Record(any, Entry("%s [%f* - %f]", j));
      } else if (in[k] >= ConstrainParamsMax[jj]) {
        out[k] = ConstrainParamsMax[jj];
        taken[jj] = true;
        Record(any, Entry("%s [%f - %f*]", j));
      }
    }
  });
  bConstraintsActive = any;
}
