// Randomised start points of the simplex: one Gaussian deviate (gausdev) per slot and row, slot
// by slot, with a relative width INIRAND for most kinds, an absolute width where the start is 0
// or at a bound, and bounds for amplitudes, fractions, rate constants and cell limits.
// RandomizeLine refuses only a column below 1, whatever the row count, so that every column of
// a two-row Monte-Carlo start is perturbed; a meniscus or bottom limit of 0 is not set and
// bounds nothing.
#include "fit/simplex_randomisation.h"

#include "experiment/experiment.h"
#include "fit/catalogue_rules.h"
#include "fit/catalogue_walk.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/random.h"

namespace {

// Widths of the cell-limit rules: 0.1 INIRAND (in double precision).
float BoundaryWidth() { return static_cast<float>(0.1 * INIRAND); }

// The bottom's limits in this rule's order: the fit limit, then the upper, then the lower bound
// (the meniscus takes the scatter's order, MeniscusClamp).
float BottomLimits(float pk, const CExperiment& x) {
  if (x.FitRightLim != 0 && pk < x.FitRightLim) pk = x.FitRightLim;
  if (x.MAXBOTTOM != 0 && pk > x.MAXBOTTOM) pk = x.MAXBOTTOM;
  if (x.MINBOTTOM != 0 && pk < x.MINBOTTOM) pk = x.MINBOTTOM;
  return pk;
}

class RandomVisitor final : public CatalogueVisitor {
 public:
  RandomVisitor(int n, float** p) : n_(n), p_(p) {}

  void Slot(int i, const CatalogueRow& row, const SlotContext& s, const ValueRef&) override {
    const RandomSpec& r = row.random;
    const float p1 = p_[1][i];
    switch (r.rule) {
      case Randomise::kBounded:
        RandomizeLine(p_, i, n_, r.width, INIRAND, r.hasLower, r.lower, r.hasUpper, r.upper);
        return;
      case Randomise::kBoundedMeniscus:
        RandomizeLine(p_, i, n_, BoundaryWidth(), BoundaryWidth(), s.x->MINMENISCUS != 0,
                      s.x->MINMENISCUS, s.x->MAXMENISCUS != 0, s.x->MAXMENISCUS);
        return;
      case Randomise::kBoundedBottom:
        RandomizeLine(p_, i, n_, BoundaryWidth(), BoundaryWidth(), s.x->MINBOTTOM != 0,
                      s.x->MINBOTTOM, s.x->MAXBOTTOM != 0, s.x->MAXBOTTOM);
        return;
      case Randomise::kRelative:
        for (int k = 2; k <= n_; ++k)
          p_[k][i] = p1 == 0 ? gausdev(r.width) : p1 + gausdev(INIRAND * p1);
        return;
      case Randomise::kConcentration:
        for (int k = 2; k <= n_; ++k) {
          float pk = p1 >= concdetectionlimit ? p1 + gausdev(INIRAND * p1)
                                              : gausdev(10 * concdetectionlimit);
          p_[k][i] = pk < 0 ? 0.0f : pk;
        }
        return;
      case Randomise::kExtinction:
        for (int k = 2; k <= n_; ++k) {
          const float pk = p1 + gausdev(INIRAND * p1);
          p_[k][i] = pk < 0 ? 0.0f : pk;
        }
        return;
      case Randomise::kMeniscus:
      case Randomise::kBottom:
        for (int k = 2; k <= n_; ++k) {
          const float pk = p1 + gausdev(static_cast<float>(0.1 * INIRAND * p1));
          p_[k][i] =
              r.rule == Randomise::kMeniscus ? MeniscusClamp(pk, *s.x) : BottomLimits(pk, *s.x);
        }
        return;
      case Randomise::kDiffusion:
        for (int k = 2; k <= n_; ++k) {
          const float pk =
              p1 == 0 ? static_cast<float>(gausdev(0.1f) + 0.01) : p1 + gausdev(INIRAND * p1);
          p_[k][i] = pk <= 0 ? 0.01f : pk;
        }
        return;
    }
  }

  void Fluorophores(int first, int m, const CatalogueRow& row) override {
    const RandomSpec& r = row.random;
    for (int i = first; i < first + m; ++i)
      RandomizeLine(p_, i, n_, r.width, INIRAND, r.hasLower, r.lower, r.hasUpper, r.upper);
  }

 private:
  int n_;
  float** p_;
};

}  // namespace

void RandomizeLine(float** p, int i, int n, float sigmaAbs, float sigmaRel, bool hasLower,
                   float lower, bool hasUpper, float upper) {
  if (!p || i < 1) return;
  const float p1 = p[1][i];
  for (int k = 2; k <= n; ++k) {
    float pk;
    if (hasLower && p1 <= lower)
      pk = lower + gausdev(sigmaAbs);
    else if (hasUpper && p1 >= upper)
      pk = upper + gausdev(sigmaAbs);
    else
      pk = p1 * (1 + gausdev(sigmaRel));
    if (hasLower && pk < lower) pk = lower;
    if (hasUpper && pk > upper) pk = upper;
    p[k][i] = pk;
  }
}

void RandomizePoints(int n, float** p) {
  if (!p || n < 2) return;
  RandomVisitor visitor(n, p);
  WalkCatalogue(visitor);
}
