// STAND-INS of the export and import of normal equations and of the two-dimensional results
// file (replaced when those are built): nothing is written, nothing can be imported.
#include "distribution/run.h"

void ExportNormalEquations() {}
void WriteDistributionToDisk() {}
bool ImportResults(double*, double*) { return false; }
void Write2dResultsToFile() {}
