// One simulated titration (data file and experiment file) and one configuration of simulated
// titrations from templates: concentrations per injection, heats under the current model,
// Gaussian noise, the files, and the configuration saved in a folder of its own with deep copies
// of its experiments.
#pragma once
#include <string>
#include <vector>

class CExperiment;
namespace platform {
class AppWindow;
}

// One data file for template t: floor(fninj) injections of injvol µL. savepath becomes the data
// file's path (its folder and name with ".dat"). False, after a message, when the injections are
// not usable, no slot is free or the file cannot be written.
bool MakeSimulatedITCdatFromScratch(platform::AppWindow* pWind, std::string& savepath, CExperiment* t,
                                    float fninj, float injvol);
// One simulated experiment saved as the experiment file savepath (its data copied into a folder
// beside it). bsilent skips its parameter dialog; bdontdisplaydata leaves it out of the set.
bool MakeSimulatedITCxpFromScratch(bool bsilent, bool bdontdisplaydata, platform::AppWindow* pWind,
                                   const std::string& savepath, CExperiment* t, float fninj,
                                   float injvol);
// Simulates templates[1..nxps] (1-based, with pfninj and pinjvol) into the configuration named
// by savepath (folder D, name N, extension E): D/N.E/N.E with deep copies. On success savepath
// receives the configuration path, which is loaded and current; with bremoveall the set is
// emptied afterwards. The intermediate files in D are deleted, also on failure.
bool MakeSimulatedITCconfigFromScratch(bool bremoveall, platform::AppWindow* pWind, std::string& savepath,
                                       int nxps, const std::vector<CExperiment*>& templates,
                                       const std::vector<float>& pfninj,
                                       const std::vector<float>& pinjvol);
// Removes every experiment of the set (slot 1 as long as it is occupied).
void RemoveAllExperimentsOfSet(platform::AppWindow* pWind);
