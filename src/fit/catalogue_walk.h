// The one walk over the fit parameter catalogue: it visits the rows in order, decides which
// take slots in the current state (block guards, loops over active experiments, files and
// indices, floating flags and further conditions) and hands each slot to a visitor. Counting,
// gathering, scattering, naming, randomising and the derivative steps are visitors of this walk,
// so their slot layouts cannot differ.
#pragma once
#include "fit/catalogue_table.h"

class CatalogueVisitor {
 public:
  virtual ~CatalogueVisitor() = default;
  // Slot k (from 1) taken by row in context s; value is the row's model value.
  virtual void Slot(int k, const CatalogueRow& row, const SlotContext& s, const ValueRef& value) {}
  // The fluorophore set's m adjustable numbers take slots first .. first + m - 1.
  virtual void Fluorophores(int first, int m, const CatalogueRow& row) {}
  // The loop that ends with row is done (only for rows whose block is visited).
  virtual void LoopDone(const CatalogueRow& row) {}
};

// Walks the catalogue in the current state; the number of slots taken.
int WalkCatalogue(CatalogueVisitor& visitor);
