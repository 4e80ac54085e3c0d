// Local preparation of the one experiment of a fluorescence set: unit Lamm solutions of the
// short species list per active fluorophore (only what changed), the signals of the fluorescence
// list through the stoichiometries, and the experiment's normal equations over that list.
#pragma once

#include <functional>

class CExperiment;
namespace platform {
class AppWindow;
}

// False when the experiment's storage does not fit the lists, on a Lamm error or when nothing
// could be prepared; the normal equations are then not rebuilt. A key pressed while the species
// are marked sets BKBINTERRUPT (nothing more is solved).
bool PrepareMultiWLContiDiscLocalFlo(CExperiment& e, platform::AppWindow* window);

// Test hooks: each Lamm solution computed (active fluorophore w, short species k, by the list
// route or alone); each list element whose signal was rebuilt.
extern std::function<void(CExperiment&, int w, int k, bool listRoute)> FloLammSolvedHook;
extern std::function<void(CExperiment&, int L)> FloSignalRebuiltHook;
