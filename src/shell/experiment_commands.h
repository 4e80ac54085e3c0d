// Helpers of the experiment commands that other shell commands share.
#pragma once
#include <string>

class CExperiment;
class TXLAWindow;

// The proposal for a first save of an experiment file: the folder above the data folder, the
// name of the first data file and the extension ".xp" (data in /data/run5, first file a0001.ra1:
// /data/a0001.xp).
std::string ExperimentFileProposal(const CExperiment& x);
// Opens a text file in the user's editor (the path is one argument, blanks kept); without an
// editor a message says so and the result is false.
bool OpenInTextEditor(TXLAWindow* w, const std::string& path);
// The experiment a copy command acts on: 1 when one is loaded, else the answer to "Data Set #"
// (truncated); null when none is loaded, after Cancel, or after "invalid data set #" for a number
// that names no experiment.
CExperiment* ChooseCopyExperiment(TXLAWindow* w, const char* caption);
