// Count, gather and scatter of the fit parameter catalogue: visitors of the one catalogue walk.
// An unset fit limit or meniscus/bottom bound (0) clamps nothing, as 0 means "not set" for these
// fields; the rule would otherwise move a meniscus or bottom to 0 cm (catalogue_rules.cpp).
#include "fit/parameter_catalogue.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "experiment/experiment.h"
#include "fit/catalogue_rules.h"
#include "fit/catalogue_walk.h"
#include "fit/constraint_store.h"
#include "fit/fit_problem.h"
#include "fit/parameter_names.h"
#include "fit/state.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/state.h"

namespace {

// Copies model values into the vector in walk order. It can write to the model through the repair
// rule, which is why a pure count uses the plain visitor instead.
class GatherVisitor final : public CatalogueVisitor {
 public:
  GatherVisitor(int n, float* v) : n_(n), v_(v) {}
  void Slot(int k, const CatalogueRow& row, const SlotContext& s, const ValueRef& value) override {
    // The repair comes before the size test, so a negative value becomes 0 in the model even for a
    // slot beyond n_, and the value read below is the repaired one.
    if (row.gather == Gather::kRepairNegative && value.Get() < 0) value.Set(0.0);
    if (k > n_) return;
    float x = value.Get();
    // The slot holds the model value divided by the scale, and the scatter multiplies it back: 6
    // in the model at scale 2 gives slot 3.
    const float scale = ConcScaleOf(row, s);
    if (scale != 1.0f) x /= scale;
    v_[k] = x;
  }
  void Fluorophores(int first, int m, const CatalogueRow&) override {
    int listed = 0;
    const float* list = pFLUOROPHORES->MakeListOfAdjustableParameters(&listed);
    // Stops at the shorter of the list and the slots, and at n_. With m = 3 and two numbers
    // listed, the third slot keeps what it held.
    for (int j = 1; j <= std::min(m, listed) && first + j - 1 <= n_; ++j)
      v_[first + j - 1] = list[j];
  }

 private:
  int n_;
  float* v_;
};

// Writes the vector into the model. It has no size limit of its own, so v must hold every slot the
// walk visits.
class ScatterVisitor final : public CatalogueVisitor {
 public:
  explicit ScatterVisitor(float* v) : v_(v) {}

  void Slot(int k, const CatalogueRow& row, const SlotContext& s, const ValueRef& value) override {
    // A reference, since some rules below also repair the vector; x keeps the value from before
    // the repair.
    float& slot = v_[k];
    const float x = slot;
    switch (row.scatter) {
      case Scatter::kAsIs:
        value.Set(x);
        break;
      case Scatter::kAbs:
        value.Set(std::fabs(x));
        break;
      case Scatter::kAbsZeroTo:
        // Only an exact 0 takes the substitute row.a; -0.5 becomes 0.5.
        value.Set(x == 0 ? row.a : std::fabs(x));
        break;
      case Scatter::kAbsEpt: {
        float a = std::fabs(x);
        // Keeps the value just above the larger of the two: with SHetA 4 and SHetB 6, a trial of 5
        // is below 6 and becomes 6.00006.
        if (bXpContainEPTIsotherm && (a < SHetA || a < SHetB))
          a = static_cast<float>(1.00001 * (SHetA > SHetB ? SHetA : SHetB));
        value.Set(a);
        break;
      }
      case Scatter::kClamp:
        // The model gets the clamped value while the slot keeps the unclamped one. std::clamp
        // needs row.a <= row.b.
        value.Set(std::clamp(static_cast<double>(x), row.a, row.b));
        break;
      case Scatter::kClampPkafree:
        value.Set(bHetABCGlobalITCTempPHBuffer ? std::clamp(static_cast<double>(x), row.a, row.b)
                                               : static_cast<double>(x));
        break;
      case Scatter::kNegativeToZero:
        value.Set(x < 0 ? 0.0f : x);
        break;
      case Scatter::kNegativeToZeroBoth:
        // Unlike the rule above, the slot is zeroed too, so vector and model agree afterwards.
        if (x < 0) slot = 0;
        value.Set(slot);
        break;
      case Scatter::kItcIncompetence:
        value.Set(x < 0 ? 0.0f : std::min(x, s.x->ITCLocalMaxIncomp));
        break;
      case Scatter::kNotPositiveTo:
        value.Set(x <= 0 ? row.a : static_cast<double>(x));
        break;
      case Scatter::kMeniscus:
        value.Set(MeniscusClamp(x, *s.x));
        break;
      case Scatter::kBottom:
        value.Set(BottomClamp(x, *s.x));
        break;
      case Scatter::kConcPerFile:
        value.Set(x * ConcScaleOf(row, s));
        if (x < 0) {
          // The slot is zeroed with the model value, replacing the scaled product set just before.
          slot = 0;
          value.Set(0.0);
        }
        break;
      case Scatter::kConcSingle:
      case Scatter::kComponent1: {
        const float stored = x * ConcScaleOf(row, s);
        value.Set(stored < 0 ? 0.0f : stored);
        // Both rules store 0 for a negative product, but only kConcSingle repairs the slot: -0.5
        // at scale 2 leaves 0 in the model, and the slot of a kComponent1 row stays -0.5.
        if (stored < 0 && row.scatter == Scatter::kConcSingle) slot = 0;
        break;
      }
    }
  }

  void Fluorophores(int first, int m, const CatalogueRow&) override {
    // One element more than m because the list is 1-based; element 0 stays unused.
    std::vector<float> list(static_cast<size_t>(m) + 1);
    for (int j = 1; j <= m; ++j) list[static_cast<size_t>(j)] = v_[first + j - 1];
    pFLUOROPHORES->ApplyListOfAdjustableParameters(list.data(), m);
  }

  // The mass balance runs in the middle of the walk, after a row that asks for it, so moving such
  // a row in the catalogue changes which values are already scattered by then.
  void LoopDone(const CatalogueRow& row) override {
    if (row.massBalanceAfter && bSpeciesMassBalance) SpeciesMassBalance();
  }

 private:
  float* v_;
};

class StepVisitor final : public CatalogueVisitor {
 public:
  StepVisitor(int n, double* mult) : n_(n), mult_(mult) {}
  void Slot(int k, const CatalogueRow& row, const SlotContext&, const ValueRef&) override {
    if (k <= n_) mult_[k] = row.step;
  }
  void Fluorophores(int first, int m, const CatalogueRow& row) override {
    for (int k = first; k < first + m && k <= n_; ++k) mult_[k] = row.step;
  }

 private:
  int n_;
  double* mult_;
};

// States the scatter rules as bounds without changing the model. A change to a rule in
// ScatterVisitor needs the matching change here.
class DomainVisitor final : public CatalogueVisitor {
 public:
  DomainVisitor(int n, ParameterDomain* d) : n_(n), d_(d) {}
  void Slot(int k, const CatalogueRow& row, const SlotContext& s, const ValueRef& value) override {
    if (k > n_) return;
    ParameterDomain& d = d_[k];
    // Reset first: the rules below set only the sides they bound, and some compare with the side
    // already there.
    d = ParameterDomain{};
    switch (row.scatter) {
      case Scatter::kClamp:
        d.lower = row.a;
        d.upper = row.b;
        break;
      case Scatter::kClampPkafree:
        if (bHetABCGlobalITCTempPHBuffer) {
          d.lower = row.a;
          d.upper = row.b;
        }
        break;
      case Scatter::kNegativeToZero:
      case Scatter::kNegativeToZeroBoth:
      case Scatter::kConcPerFile:
      case Scatter::kConcSingle:
      case Scatter::kComponent1:
        d.lower = 0;
        break;
      case Scatter::kItcIncompetence:
        d.lower = 0;
        d.upper = s.x->ITCLocalMaxIncomp;
        break;
      case Scatter::kNotPositiveTo:
        // The scatter replaces 0 as well as negatives, so 0 itself is excluded.
        d.lower = 0;
        d.lowerOpen = true;
        break;
      case Scatter::kMeniscus:
        // The clamp's own order: fit limit, then the upper bound, then the lower one.
        if (s.x->FitLeftLim != 0) d.upper = s.x->FitLeftLim;
        if (s.x->MAXMENISCUS != 0 && s.x->MAXMENISCUS < d.upper) d.upper = s.x->MAXMENISCUS;
        // The lower bound never passes the upper one: with a fit limit of 6.2, MAXMENISCUS 6.1 and
        // MINMENISCUS 6.15, both ends become 6.1 instead of crossing.
        if (s.x->MINMENISCUS != 0) d.lower = std::min<double>(s.x->MINMENISCUS, d.upper);
        break;
      case Scatter::kBottom:
        if (s.x->FitRightLim != 0) d.lower = s.x->FitRightLim;
        if (s.x->MINBOTTOM != 0 && s.x->MINBOTTOM > d.lower) d.lower = s.x->MINBOTTOM;
        // Mirror of the meniscus: here the lower bound wins, so MINBOTTOM 7.15 with MAXBOTTOM 7.12
        // gives 7.15 at both ends.
        if (s.x->MAXBOTTOM != 0) d.upper = std::max<double>(s.x->MAXBOTTOM, d.lower);
        break;
      default:
        break;
    }
    // Narrows what the scatter rule allowed. A sign-kept value stays on the side of 0 where the
    // model has it now, and a current value of exactly 0 is bounded on neither side here.
    if (row.domain == Domain::kPositive ||
        (row.domain == Domain::kSignKeptWithM && bFitMandS && value.Get() > 0)) {
      d.lower = std::max(d.lower, 0.0);
      // The bound is open only at 0; a positive lower bound from the rule above stays attainable.
      d.lowerOpen = d.lower == 0;
    } else if (row.domain == Domain::kSignKeptWithM && bFitMandS && value.Get() < 0) {
      d.upper = std::min(d.upper, 0.0);
      d.upperOpen = d.upper == 0;
    }
  }

 private:
  int n_;
  ParameterDomain* d_;
};

}  // namespace

int SimValuesToOptiPars(int n, float* v) {
  if (!v) {
    CatalogueVisitor count;
    return WalkCatalogue(count);
  }
  GatherVisitor gather(n, v);
  return WalkCatalogue(gather);
}

void OptiParsToSimValues(float* v) {
  if (!v) return;
  ScatterVisitor scatter(v);
  const int n = WalkCatalogue(scatter);
  // The flag ends the recursion: the nested call below scatters the constrained vector and returns
  // here without applying the constraints again.
  if (!bFitWithConstraints || bConstrainingRightNow || n < 1) return;
  std::vector<float> w(static_cast<size_t>(n) + 1);
  ApplyConstraintsToPars(v, w.data(), n);
  for (int i = 1; i <= n; ++i) {
    // One differing slot is enough, because the nested call scatters all of w. For v = (1, 5) and
    // w = (1, 4) it runs once, at i = 2, and any slot repairs it makes go to w.
    if (v[i] == w[static_cast<size_t>(i)]) continue;
    bConstrainingRightNow = true;
    OptiParsToSimValues(w.data());
    bConstrainingRightNow = false;
    break;
  }
}

// Entries of mult beyond the walk's slot count are left untouched.
void CatalogueStepMultipliers(int n, double* mult) {
  if (!mult) return;
  StepVisitor steps(n, mult);
  WalkCatalogue(steps);
}

void CatalogueDomains(int n, ParameterDomain* d) {
  if (!d) return;
  DomainVisitor domains(n, d);
  // The walk returns the full slot count even when d is shorter, so the smaller of the two limits
  // the loop below.
  const int slots = std::min(n, WalkCatalogue(domains));
  if (!bFitWithConstraints) return;
  // The box constraints clamp by display name; the first bound of a name holds its slot.
  const int count = ConstraintCount();
  for (int k = 1; k <= slots && count > 0; ++k) {
    const std::string name = SlotName(k);
    for (int j = 1; j <= count; ++j) {
      if (ConstrainParamsNames[static_cast<size_t>(j)] != name) continue;
      // A constraint can only narrow the domain: 0 to 10 with a constraint of 2 to 20 becomes 2 to
      // 10.
      d[k].lower = std::max<double>(d[k].lower, ConstrainParamsMin[static_cast<size_t>(j)]);
      d[k].upper = std::min<double>(d[k].upper, ConstrainParamsMax[static_cast<size_t>(j)]);
      break;
    }
  }
}
