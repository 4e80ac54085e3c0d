// The isotherm core frame: one loop over every data point and smooth-curve point of an
// isotherm experiment, driven by a per-model descriptor. Each point's loading totals are
// corrected and split into competent and incompetent parts, the model's mass action is solved,
// every species becomes a signal, and one number is formed by the first of six rules that the
// model has and whose switch is set.
#pragma once
#include <memory>

class CExperiment;
struct MassActionContext;

constexpr int kMaxIsothermSpecies = 12;

// A species and its content of A, B and C.
struct IsothermSpecies {
  const char* name;
  int nA, nB, nC;
};

// Signal change of a complex on formation, as entries d[i] of the experiment's
// pSpectralChanges: factor · d[first] (· d[second] when second is not 0); first 0: no change.
struct SpectralChange {
  double factor = 0;
  int first = 0, second = 0;
};

// The rules a model has besides the signal-weighted average, which every model has.
enum IsothermRule : unsigned {
  kRuleAInvisible = 1u << 0,  // SimSwAInvisible: concentration-weighted, free A left out
  kRulePopulation = 1u << 1,  // bPartialPop: one species group per data set
  kRuleSurface = 1u << 2,     // a SurfCompBindFree switch: plain sum of the weighted signals
  kRulePlainSum = 1u << 3,    // bNoIsothermAveragingForSpectroscopy: the same sum
  kRuleAnisotropy = 1u << 4,  // bAnisotropyIsothermAveraging: brightness-weighted average
};
constexpr unsigned kAllRules =
    kRuleAInvisible | kRulePopulation | kRuleSurface | kRulePlainSum | kRuleAnisotropy;

// Solves the mass action on ctx for the (competent) totals of A, B, C with the model's constants
// and writes the species concentrations in the descriptor's order (mol/l).
using IsothermSolver = void (*)(MassActionContext& ctx, const double* totals, const double* K,
                                double* conc);
// Computes the model's constants (molar association constants) from the global parameters.
using IsothermConstants = void (*)(double* K);

struct IsothermCoreModel {
  const char* name = nullptr;
  int ncomp = 2;     // 2 or 3 components
  int nspecies = 0;  // free components and complexes
  IsothermSpecies species[kMaxIsothermSpecies] = {};
  SpectralChange change[kMaxIsothermSpecies] = {};  // per species; used by the anisotropy rule
  unsigned rules = 0;
  bool surfaceWithIncompetent = true;  // the surface sum counts the incompetent parts
  bool clearsExternalStart = false;    // the solver's external start (bMCABBExtControl) is cleared
  // A component that also associates with itself: a point with only one of A and B is solved
  // too (its homodimer forms), instead of being taken as free totals.
  bool selfAssociating = false;
  IsothermConstants constants = nullptr;
  IsothermSolver solve = nullptr;
};

// Runs the frame of model m on the experiment: ppAFit of every data point and, unless
// bInOptimization is set, ppPrettyFit of every smooth-curve point. weights holds one weight
// per species in the model's order followed by one per incompetent component; concdepfact one
// non-ideality coefficient per component (per molar total).
void RunIsothermCore(const IsothermCoreModel& m, CExperiment* pxp, const double* weights,
                     const double* concdepfact);

// A core call kept for later: what the call fixed (model, weights, constants, switches), so
// that the data points can be evaluated afterwards in ranges, by threads that each own a
// mass-action context. The pretty-fit points are not evaluated.
struct IsothermCoreFrame;
struct DeferredIsothermCore {
  std::shared_ptr<const IsothermCoreFrame> frame;  // null: no core call was made
};
// While not null, RunIsothermCore stores its frame here and evaluates no point; it still makes
// the switch changes of a call (bMCABBExtControl cleared where the model clears it). Set by the
// window thread around one evaluation.
extern DeferredIsothermCore* pDeferredIsothermCore;
// out[first..last] of data set `set` from a kept frame, the loading concentrations (M) of point
// j being cA[set][j], cB[set][j], cC[set][j] (a null table or row: 0), solved on ctx under
// plain mass action (the switch is cleared again afterwards). Touches no program-wide state.
void EvaluateIsothermCoreRange(const DeferredIsothermCore& d, MassActionContext& ctx, int set,
                               int first, int last, float* const* cA, float* const* cB,
                               float* const* cC, float* out);

// Index of the free species of component c (0 A, 1 B, 2 C) in the model, -1 when absent.
int FreeSpeciesIndex(const IsothermCoreModel& m, int c);
// True for a species that is one unit of a single component.
bool IsFreeComponent(const IsothermSpecies& s);
// The change of d with the experiment's entries changes[1..] (0 without entries).
double SpectralChangeOf(const SpectralChange& d, const float* changes);

// Sets a program-wide mode switch for the duration of one core call and clears it after.
class ScopedSwitch {
 public:
  ScopedSwitch(bool& flag, bool on) : flag_(flag) { flag_ = on; }
  ~ScopedSwitch() { flag_ = false; }
  ScopedSwitch(const ScopedSwitch&) = delete;
  ScopedSwitch& operator=(const ScopedSwitch&) = delete;

 private:
  bool& flag_;
};
