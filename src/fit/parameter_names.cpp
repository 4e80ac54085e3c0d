// Display names of the catalogue slots and the parameter store.
// A name longer than PARNAMEMAX - 1 characters is cut at that length; the store writes no entry
// beyond the size it was made with.
#include "fit/parameter_names.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "distribution/mcd_plot.h"
#include "experiment/experiment.h"
#include "fit/catalogue_rules.h"
#include "fit/catalogue_walk.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"

namespace {

using Name = char[PARNAMEMAX];

// A row's nameVariant takes precedence over its fixed name. The conversions in the chosen text
// must match nameArgs in number and order, as nothing checks them here.
void FormatName(const CatalogueRow& row, const SlotContext& s, Name out) {
  const char* fmt = row.nameVariant ? row.nameVariant() : row.name;
  switch (row.nameArgs) {
    case NameArgs::kNone:
      // Printed through %s, so a percent sign in a name without arguments stays literal.
      std::snprintf(out, PARNAMEMAX, "%s", fmt);
      return;
    case NameArgs::kExperiment:
      std::snprintf(out, PARNAMEMAX, fmt, s.e);
      return;
    case NameArgs::kFileThenExperiment:
      // File number first; the next case swaps the two. With file 2 and experiment 5, "%d/%d"
      // gives 2/5 here and 5/2 there.
      std::snprintf(out, PARNAMEMAX, fmt, s.f, s.e);
      return;
    case NameArgs::kExperimentThenFile:
      std::snprintf(out, PARNAMEMAX, fmt, s.e, s.f);
      return;
    case NameArgs::kIndex:
      std::snprintf(out, PARNAMEMAX, fmt, s.i);
      return;
  }
}

// Hands every slot with its name to Named; the fluorophore numbers are named by their place.
class NameVisitor : public CatalogueVisitor {
 public:
  // The name lies in one buffer reused for each slot, so Named must copy it if it is to outlast
  // the call.
  void Slot(int k, const CatalogueRow& row, const SlotContext& s, const ValueRef&) override {
    FormatName(row, s, name_);
    Named(k, row, s, name_);
  }
  void Fluorophores(int first, int m, const CatalogueRow& row) override {
    // Only the index is filled in, so the row's name can use no experiment or file number. With
    // first = 8, slot 10 is named with index 3.
    SlotContext s;
    for (int j = 1; j <= m; ++j) {
      s.i = j;
      FormatName(row, s, name_);
      Named(first + j - 1, row, s, name_);
    }
  }

 protected:
  virtual void Named(int k, const CatalogueRow& row, const SlotContext& s, const char* name) = 0;

 private:
  Name name_ = {};
};

// Holds the function by reference, so it must outlive the walk.
class CallbackNames final : public NameVisitor {
 public:
  explicit CallbackNames(const std::function<void(int, const char*)>& fn) : fn_(fn) {}

 protected:
  void Named(int k, const CatalogueRow&, const SlotContext&, const char* name) override {
    fn_(k, name);
  }

 private:
  const std::function<void(int, const char*)>& fn_;
};

// Entries outside 1..nParameterStore are dropped silently, which also covers a freed store, whose
// size is 0.
void PutEntry(int k, float value, const char* name) {
  if (k < 1 || k > nParameterStore) return;
  if (pExternParameterStore) pExternParameterStore[k] = value;
  // The scratch name is left holding the name of the last entry written.
  if (tmpparametername) std::snprintf(tmpparametername, PARNAMEMAX, "%s", name);
  if (ppParameterNames && ppParameterNames[k])
    std::snprintf(ppParameterNames[k], PARNAMEMAX, "%s", name);
}

// Fills the store from the vector, without setting the slots' values in the model.
class StoreVisitor final : public NameVisitor {
 public:
  explicit StoreVisitor(const float* v) : v_(v) {}

  void LoopDone(const CatalogueRow& row) override {
    if (row.massBalanceAfter && bSpeciesMassBalance) SpeciesMassBalance();
  }

 protected:
  void Named(int k, const CatalogueRow& row, const SlotContext& s, const char* name) override {
    float value = v_[k];
    switch (row.store) {
      case Store::kPlain:
        break;
      case Store::kMeniscus:
        value = MeniscusClamp(value, *s.x);
        break;
      case Store::kBottom:
        value = BottomClamp(value, *s.x);
        break;
      case Store::kScalePerFile:
      case Store::kScaleSingle:
      case Store::kScaleComponent1:
        // Back to the model's scale, the inverse of the gather: slot 3 at scale 2 is stored as 6.
        value *= ConcScaleOf(row, s);
        break;
    }
    PutEntry(k, value, name);
  }

 private:
  const float* v_;
};

// The integration entries of the hybrid Monte-Carlo analysis after slot n: per range, per
// active experiment, its signal and weight-average s between the range's limits.
void IntegrationEntries(int n) {
  // Indexed by experiment slot 1..iMaxExp; element 0 is unused.
  const size_t slots = static_cast<size_t>(iMaxExp) + 1;
  std::vector<float> signal(slots, 0.0f), sw(slots, 0.0f);
  std::vector<char*> names(slots, nullptr);
  for (int r = 1; r <= MonteCarloMCDIntegrationnranges; ++r) {
    const size_t ri = static_cast<size_t>(r);
    // A range without an entry in the limit vector uses 0 instead of reading past its end.
    const float low = ri < pMonteCarloMixContiDiscMCIntegrationSLowLim.size()
                          ? pMonteCarloMixContiDiscMCIntegrationSLowLim[ri] : 0.0f;
    const float up = ri < pMonteCarloMixContiDiscMCIntegrationSUpLim.size()
                         ? pMonteCarloMixContiDiscMCIntegrationSUpLim[ri] : 0.0f;
    MCDContiIntegration(low, up, signal.data(), sw.data(), names.data());
    for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
      const CExperiment* x = ppAllExperiments[i];
      if (!x || !x->bIsActive) continue;
      const char* file = names[static_cast<size_t>(i)] ? names[static_cast<size_t>(i)] : "";
      Name name;
      std::snprintf(name, PARNAMEMAX, "signal%d (%.3f to %.3f) (%s)", r, low, up, file);
      // Signal and sw alternate per active experiment, range by range. After n = 10, two active
      // experiments put the first range in entries 11 to 14.
      PutEntry(++n, signal[static_cast<size_t>(i)], name);
      std::snprintf(name, PARNAMEMAX, "sw%d (%.3f to %.3f) (%s)", r, low, up, file);
      PutEntry(++n, sw[static_cast<size_t>(i)], name);
    }
    // The names filled in for this range are released here with delete[] and reset to null, so the
    // next range starts with empty slots and nothing is freed twice.
    for (char*& s : names) {
      delete[] s;
      s = nullptr;
    }
  }
}

}  // namespace

// Any earlier store is freed first, so pointers into it become invalid; n < 1 leaves no store at
// all.
void AllocateParameterStore(int n) {
  FreeParameterStore();
  if (n < 1) return;
  pExternParameterStore = vector(1, n);
  ppParameterNames = new char*[static_cast<size_t>(n) + 1]();
  for (int k = 1; k <= n; ++k) ppParameterNames[k] = new char[PARNAMEMAX]();
  tmpparametername = new char[PARNAMEMAX]();
  // Must equal the allocated size: PutEntry checks against it and FreeParameterStore frees by it.
  nParameterStore = n;
}

// The size is cleared last, since the frees above it need it. A repeated call finds null pointers
// and frees nothing.
void FreeParameterStore() {
  if (pExternParameterStore) free_vector(pExternParameterStore, 1, nParameterStore);
  if (ppParameterNames)
    for (int k = 1; k <= nParameterStore; ++k) delete[] ppParameterNames[k];
  delete[] ppParameterNames;
  delete[] tmpparametername;
  pExternParameterStore = nullptr;
  ppParameterNames = nullptr;
  tmpparametername = nullptr;
  nParameterStore = 0;
}

void OptiParsToMCStore(const float* v) {
  if (!v) return;
  StoreVisitor store(v);
  // The walk's slot count tells the integration entries where to start.
  const int n = WalkCatalogue(store);
  if (bMixContiDisc && bMonteCarloMixContiDiscMCIntegration) IntegrationEntries(n);
}

void ForEachSlotName(const std::function<void(int, const char*)>& fn) {
  CallbackNames names(fn);
  WalkCatalogue(names);
}

// Walks the whole catalogue on each call, without stopping at k, so ForEachSlotName is cheaper
// when many names are needed.
std::string SlotName(int k) {
  std::string result;
  ForEachSlotName([&](int slot, const char* name) {
    if (slot == k) result = name;
  });
  return result;
}
