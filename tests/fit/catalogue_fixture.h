// Fixture of the catalogue tests: an experiment set of records made by hand (types, files,
// concentration tables, cell geometry), link tables with every slot its own link, the census of
// the experiments, and the usual helpers to count, gather, scatter and name.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "fit/float_store.h"
#include "fit/parameter_catalogue.h"
#include "fit/parameter_names.h"
#include "fit/state.h"
#include "model/model_commands.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace catalogue_test {

// Cell geometry of every experiment made here (cm), inside all limits.
constexpr float kMeniscus = 6.0f, kBottom = 7.2f;
constexpr float kLeftLimit = 6.05f, kRightLimit = 7.1f;
constexpr float kMinMeniscus = 5.9f, kMaxMeniscus = 6.04f, kMinBottom = 7.15f, kMaxBottom = 7.3f;

struct XpSpec {
  EXPERIMENTTYPE type;
  DATATYPE data;
  int files;
};

class CatalogueTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    Fresh();
  }
  void TearDown() override {
    Release();
    VelcaroTest::TearDown();
  }

  // An empty set and the program-wide state at its defaults, with no model parameter floating.
  void Fresh() {
    Release();
    testing_support::ResetAllState();
    slots_.assign(static_cast<size_t>(iMaxExp) + 1, nullptr);
    ppAllExperiments = slots_.data();
    ResetLinks();
    InitializeFloatStore();
    VarylogHetKa = VaryHomoAssocKa = VarySedMo = VarySedDi = VarylogKaMoDi = 0;
  }
  void Release() {
    FreeParameterStore();
    owned_.clear();
    testing_support::ResetAllState();
  }

  // Every slot its own link in every link table.
  void ResetLinks() {
    std::vector<int> own(static_cast<size_t>(iMaxExp) + 1);
    for (int e = 0; e <= iMaxExp; ++e) own[static_cast<size_t>(e)] = e;
    for (std::vector<int>* v : {&iLINKCONCSA, &iLINKCONCSB, &iLINKCONCSC, &iLINKMENBOTS,
                                &iLINKEXTCOEFFA, &iLINKEXTCOEFFB, &iLINKEXTCOEFFC})
      *v = own;
    ppiLINKSPECCHANGES.assign(static_cast<size_t>(iMaxExp) + 1, {});
    for (int e = 0; e <= iMaxExp; ++e)
      ppiLINKSPECCHANGES[static_cast<size_t>(e)].assign(NMAXSpectralChanges + 1, e);
  }

  // An active experiment in slot e as the loaders leave it, with the cell geometry above.
  CExperiment& Add(int e, XpSpec spec, bool active = true) {
    owned_.push_back(std::make_unique<CExperiment>());
    CExperiment& x = *owned_.back();
    x.iExperimentNumber = e;
    x.bIsActive = active;
    x.ExperimentType = spec.type;
    x.DataType = spec.data;
    x.NFILES = spec.files;
    experiment_loading::MakeLocalConcentrationTables(x, false);
    if (spec.type == DLS) {  // the light-scattering loader keeps per-curve tables
      x.ReleasePerSetConcentrations();
      x.ppMultiLocalConcentrations = experiment_loading::FilledMatrix(spec.files, 8, 1.0f);
      x.ppMultiLocalExtraConcs = experiment_loading::FilledMatrix(spec.files, NEXTRACONCS, 0.0f);
    }
    x.pLocalConcentrations = vector(1, 4);
    std::fill(x.pLocalConcentrations + 1, x.pLocalConcentrations + 5, 2.0f);
    experiment_storage::FreeVec(x.ABCMolarRatios);
    x.ABCMolarRatios = vector(1, 4);
    std::fill(x.ABCMolarRatios + 1, x.ABCMolarRatios + 5, 1.0f);
    if (x.ppMultiLocalConcentrations)
      for (int f = 1; f <= spec.files; ++f)
        for (int c = 1; c <= experiment_loading::kLocalConcentrationSlots; ++c)
          x.ppMultiLocalConcentrations[f][c] = 1.0f + f + 0.1f * c;
    for (int f = 1;
         x.ppMultiLocalExtraConcs && f <= (x.ppMultiLocalConcentrations ? spec.files : 1); ++f)
      x.ppMultiLocalExtraConcs[f][1] = 0.25f * f;
    if (spec.type == ANISOTROPY || spec.type == FLUORESCENCEBIND) {
      x.pSpectralChanges = vector(1, NMAXSpectralChanges);
      x.piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
      for (int j = 1; j <= NMAXSpectralChanges; ++j) x.pSpectralChanges[j] = 0.5f + j;
    }
    x.Meniscus = kMeniscus;
    x.Bottom = kBottom;
    x.FitLeftLim = kLeftLimit;
    x.FitRightLim = kRightLimit;
    x.MINMENISCUS = kMinMeniscus;
    x.MAXMENISCUS = kMaxMeniscus;
    x.MINBOTTOM = kMinBottom;
    x.MAXBOTTOM = kMaxBottom;
    slots_[static_cast<size_t>(e)] = &x;
    TakeCensus();
    return x;
  }

  // The census of the experiment types over the set.
  static void TakeCensus() { CheckXpTypes(); }

  // ---- Helpers over the current state ----
 public:
  static int Count() { return SimValuesToOptiPars(0, nullptr); }
  // The gathered vector, 1-based (element 0 unused).
  static std::vector<float> Gathered() {
    std::vector<float> v(static_cast<size_t>(Count()) + 1, 0.0f);
    SimValuesToOptiPars(Count(), v.data());
    return v;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    ForEachSlotName([&](int, const char* name) { names.push_back(name); });
    return names;
  }
  // Slot of the parameter named name (0 when there is none).
  static int SlotOf(const std::string& name) {
    int slot = 0;
    ForEachSlotName([&](int k, const char* n) {
      if (slot == 0 && name == n) slot = k;
    });
    return slot;
  }
  // Writes value into the slot named name of the gathered vector and scatters it; the vector.
  static std::vector<float> Write(const std::string& name, float value) {
    std::vector<float> v = Gathered();
    const int k = SlotOf(name);
    EXPECT_GT(k, 0) << name;
    if (k > 0) v[static_cast<size_t>(k)] = value;
    OptiParsToSimValues(v.data());
    return v;
  }
  // Every floating flag the float store knows set.
  static void FloatEverything() {
    for (int p = 1; p <= NFLOATSTORE; ++p) FLOATSTORE[p] = 1;
    RestoreWhatToFloat();
  }
  // Clears the flag of every model command and sets one.
  static void Select(bool& model) {
    GlobalModelState& g = TheGlobalModelState();
    for (const ModelCommand& c : ModelCommands()) g.*c.flag = false;
    model = true;
  }

 private:
  std::vector<CExperiment*> slots_;
  std::vector<std::unique_ptr<CExperiment>> owned_;
};

}  // namespace catalogue_test
