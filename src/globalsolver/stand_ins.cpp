// STAND-INS of the global-state solvers: the species table is only marked allocated.
#include "globalsolver/stand_ins.h"

bool bSedReactSpecTableAllocated = false;
void AllocateSedReactSpecTable() { bSedReactSpecTableAllocated = true; }
std::vector<int> ChangeNGridRequests;
int RemoveIterationVectorsRequests = 0;
void RemoveIterationVectors() { ++RemoveIterationVectorsRequests; }
bool ChangeNGrid(int newgrid) {
  ChangeNGridRequests.push_back(newgrid);
  return false;
}
void ResetGlobalSolverStandIns() {
  bSedReactSpecTableAllocated = false;
  ChangeNGridRequests.clear();
  RemoveIterationVectorsRequests = 0;
}
