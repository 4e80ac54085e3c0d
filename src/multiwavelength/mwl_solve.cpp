// Solving one multi-wavelength set.
#include "multiwavelength/mwl_set.h"

void CmwlXSet::RunMultiWLXSet(platform::AppWindow*) {}
