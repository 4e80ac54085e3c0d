// Display names of the catalogue slots and the parameter store: OptiParsToMCStore writes, for
// every slot of a vector, the value the model would hold after the vector is scattered and the
// slot's display name. Box constraints find their parameters by these names and the
// configuration stores constraints under them, so every name is part of a stored format.
#pragma once
#include <functional>
#include <string>

// Makes the store for n entries (values 1..n, names 1..n of PARNAMEMAX bytes, the scratch name)
// after freeing any previous one; FreeParameterStore releases it. The Monte-Carlo analysis adds
// 2 x experiments x ranges entries for the integration entries.
void AllocateParameterStore(int n);
void FreeParameterStore();

// Writes the store from the 1-based vector v in catalogue order (null v: nothing). Entries
// beyond the store's size are not written.
void OptiParsToMCStore(const float* v);

// Calls fn(k, name) for each slot k of the current layout in order, with its display name.
void ForEachSlotName(const std::function<void(int, const char*)>& fn);
// The display name of slot k ("" when there is none).
std::string SlotName(int k);
