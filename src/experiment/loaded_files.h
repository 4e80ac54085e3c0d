// The files the experiments of the set were read from, told apart by what they are on disk,
// whatever form of path named them when the experiment came in (a load, an experiment file
// named at start or opened, a configuration, a copy of all data): the save dialogs never offer
// them and the overwrite question names what they hold.
#pragma once

#include <string>

class CExperiment;

namespace loaded_files {

// Whether path is a file x's measured data were read from: one of its data files, or the
// confidence limits beside a titration's table.
bool HoldsDataOf(const CExperiment& x, const std::string& path);
// The slot of the first experiment of the set whose measured data path holds; 0 when none.
int ExperimentWithDataIn(const std::string& path);
// What a save over path would lose: "the measured data of experiment #n", or "" (the teller of
// the save dialogs' overwrite question).
std::string HeldDataNote(const std::string& path);
// Whether path is a file an experiment of the set is read from: its experiment file or data.
bool IsLoadedExperimentFile(const std::string& path);

}  // namespace loaded_files
