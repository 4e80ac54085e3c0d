// Capacities, in characters with the terminating zero, of the experiment record's text buffers
// and of the comment lines of the data-file headers.
#pragma once

namespace experiment_storage {

// Comment of the experiment.
constexpr int kCommentChars = 1000;
// A full path: ExperimentFileName, pDataDirectory, and the paths the loaders build. Long enough
// for any path the system accepts.
constexpr int kPathChars = 4096;
// One entry of ppDataFileNames: a file name without its directory.
constexpr int kFileNameChars = 256;
// LoadFilenamesString: the quoted directory and the names of all sets.
constexpr int kLoadNamesChars = 260000;
// The comment line of a scan header (XLAPARAMETER) and of a correlation-curve header
// (DLSPARAMETER).
constexpr int kHeaderCommentChars = 100;

}  // namespace experiment_storage
