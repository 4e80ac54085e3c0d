// The fit parameter catalogue: the one fixed order in which every adjustable parameter of the
// current model and the active experiments that floats right now takes a slot of the
// optimiser's 1-based float vector, the gather of the model's values into it and the scatter of
// a vector back into the model with each parameter's range rule and the box constraints.
// Gather, scatter and count are valid together only while the model flags, floating flags,
// census, active experiments, links, file counts and the fluorophore set stay unchanged.
#pragma once

// v null: the number of slots N (n ignored, nothing changes). Otherwise writes the value of slot
// k into v[k] for every k up to n and returns N; a negative diffusion coefficient or molar mass
// of a species model is set to 0 in the model first.
int SimValuesToOptiPars(int n, float* v);

// Writes v[1..N] into the model by each slot's rule (some rules also repair v[k]), runs the
// species mass balance and, while constraints are on, the box constraints. Null v: nothing.
void OptiParsToSimValues(float* v);

// The derivative step multiplier (5, 10, 50 or 100) of each slot into mult[1..min(n, N)].
void CatalogueStepMultipliers(int n, double* mult);

struct ParameterDomain;
// The values each slot's rule admits, at the model's current values, into d[1..min(n, N)]:
// the bounds its clamp holds, 0 below a value that becomes 0 when negative, the meniscus and
// bottom ranges, and the open bound 0 of molar masses and diffusion coefficients.
void CatalogueDomains(int n, ParameterDomain* d);
