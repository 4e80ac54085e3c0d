// The simplex's concentration scale.
// A switch-on while the tables exist remakes a table whose shape no longer fits (a new active
// experiment, another file count), so no factor is read past a table; a factor that has no entry
// reads as 1.
#include "fit/concentration_scale.h"

#include "experiment/experiment.h"
#include "fit/state.h"
#include "model/state.h"

namespace {

constexpr int kSingleColumns = 4;
constexpr int kPerFileColumns = 8;

// A table that already fits keeps its factors; any other is remade with all factors 1. Row 0 and
// column 0 are allocated but unused, so that indices start at 1: 3 rows by 4 columns take 4 * 5 =
// 20 entries.
void Shape(ConcScaleTable& t, int rows, int cols) {
  if (t.rows == rows && t.cols == cols) return;
  t.rows = rows;
  t.cols = cols;
  t.factors.assign(static_cast<size_t>(rows + 1) * static_cast<size_t>(cols + 1), 1.0f);
}

// Does no range check, so the table must have been shaped first. With 4 columns, entry (2, 3) lies
// at 2 * 5 + 3 = 13.
float& At(ConcScaleTable& t, int r, int c) {
  return t
      .factors[static_cast<size_t>(r) * static_cast<size_t>(t.cols + 1) + static_cast<size_t>(c)];
}

// Index 0 counts as missing although storage for it exists.
float Read(const ConcScaleTable& t, int r, int c) {
  if (r < 1 || r > t.rows || c < 1 || c > t.cols) return 1.0f;
  return t
      .factors[static_cast<size_t>(r) * static_cast<size_t>(t.cols + 1) + static_cast<size_t>(c)];
}

// Concentrations below tinyconc get factor 1, which keeps the division by the factor away from
// zero.
float Factor(float concentration) { return concentration < tinyconc ? 1.0f : concentration; }

void TakeSingleFactors(int e, const CExperiment& x) {
  for (int c = 1; c <= kSingleColumns; ++c)
    At(SimplexLocalConcScale, e, c) =
        x.pLocalConcentrations ? Factor(x.pLocalConcentrations[c]) : 1.0f;
}

CExperiment* ActiveIn(int e) {
  CExperiment* x = ppAllExperiments ? ppAllExperiments[e] : nullptr;
  return (x && x->bIsActive) ? x : nullptr;
}

// One own link among the three components is enough; TakeSingleFactors then takes all four
// columns.
bool OwnConcentrationLink(int e, const CExperiment& x) {
  return LinkedSlot(iLINKCONCSA, e) == x.iExperimentNumber ||
         LinkedSlot(iLINKCONCSB, e) == x.iExperimentNumber ||
         LinkedSlot(iLINKCONCSC, e) == x.iExperimentNumber;
}

}  // namespace

void SimplexScaleConcs(bool on) {
  if (!on) {
    if (SimplexScaleConsOn) {
      SimplexLocalConcScale = ConcScaleTable{};
      SimplexMultiLocalConcScale.clear();
    }
    SimplexScaleConsOn = false;
    return;
  }
  Shape(SimplexLocalConcScale, iMaxExp, kSingleColumns);
  const bool massConservation =
      bSedEqMassConservation && (VaryCtotHetA || VaryCtotHetB || VaryCtotHetC);
  // Here just the single factors are taken, and only for experiments that own a concentration
  // link; the per-file tables are left alone.
  if (massConservation) {
    SimplexScaleConsOn = true;
    for (int e = 1; e <= iMaxExp; ++e)
      if (CExperiment* x = ActiveIn(e); x && OwnConcentrationLink(e, *x)) TakeSingleFactors(e, *x);
    bAllConcsScaled = false;
    return;
  }
  // Indexed by experiment slot. Inactive slots that never had a table hold an empty one, which
  // reads as 1.
  SimplexMultiLocalConcScale.resize(static_cast<size_t>(iMaxExp) + 1);
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ActiveIn(e);
    if (!x) continue;
    // Sedimentation velocity gets one row whatever its file count.
    const int rows = x->ExperimentType == SEDVELOCITY ? 1 : x->NFILES;
    Shape(SimplexMultiLocalConcScale[static_cast<size_t>(e)], rows, kPerFileColumns);
  }
  SimplexScaleConsOn = true;
  bAllConcsScaled = true;
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ActiveIn(e);
    if (!x) continue;
    TakeSingleFactors(e, *x);
    ConcScaleTable& t = SimplexMultiLocalConcScale[static_cast<size_t>(e)];
    // These two types keep per-file factors of 1, so their scaling rests on the single factors.
    const bool unit = x->ExperimentType == SEDVELOCITY || x->ExperimentType == DLS;
    for (int f = 1; f <= t.rows; ++f)
      for (int c = 1; c <= kPerFileColumns; ++c) {
        float** m = x->ppMultiLocalConcentrations;
        At(t, f, c) = (unit || !m || !m[f]) ? 1.0f : Factor(m[f][c]);
      }
  }
}

float SingleConcScale(int e, int c) { return Read(SimplexLocalConcScale, e, c); }

float PerFileConcScale(int e, int f, int c) {
  // While the scale is off the vector is empty, so every request ends here with 1.
  if (e < 0 || static_cast<size_t>(e) >= SimplexMultiLocalConcScale.size()) return 1.0f;
  return Read(SimplexMultiLocalConcScale[static_cast<size_t>(e)], f, c);
}
