// Box constraints: lower and upper bounds on adjustable parameters, held by the parameters'
// display names so that they follow a parameter wherever the catalogue puts its slot, and the
// clamp that every constrained write of a parameter vector applies.
#pragma once
#include <string>
#include <vector>

struct ConstraintEntry {
  std::string name;        // display name of the parameter
  float min = 0, max = 0;  // bounds
  int absoluteIndex = 0;   // float-store position of the parameter
};

// At start-up, after the float store is made: every position of CONSTRAINSTOREABSPOS 0 and no
// constraint.
void StartupInitializeConstraints();

// Replaces the whole store by entries and the position set positions[1..NFLOATSTORE] (names
// longer than PARNAMEMAX - 1 characters are cut).
void ReplaceConstraintStore(const std::vector<ConstraintEntry>& entries, const int* positions);
// Empties the store (no entries, every position 0) and switches constraints off.
void ClearConstraintStore();

// The number of constraints whose name and bounds the store holds (iConstrainParams, or fewer
// when the arrays were set up shorter).
int ConstraintCount();

// Copies in[1..n] (catalogue order) into out and clamps each constrained slot at or beyond a
// bound to that bound. Sets bConstraintsActive when a bound was hit and then describes the hits
// in ActiveConstraintsParameterNames ("name [min* - max]", "name [min - max*]", joined by ", ").
void ApplyConstraintsToPars(const float* in, float* out, int n);
