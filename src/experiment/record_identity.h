// Fields of the experiment record: identity, bookkeeping and kind of experiment.
#pragma once

#include "experiment/experiment_types.h"

struct ExperimentIdentity {
  bool bIsLoaded = false;                // holds data; set at the end of a load, cleared on release
  bool bIsActive = false;                // takes part in runs and fits
  int iExperimentNumber = 0;             // number of this record, unique among live records
  bool bValidatePathFix = false;         // a missing data file is offered for locating
  bool bExPathIsRelative = false;        // the experiment file names the data directory relatively
  bool bInCopyX = false;                 // being written as a copy: ExperimentFileName stays
  char* Comment = nullptr;               // kCommentChars characters, owned
  char* ExperimentFileName = nullptr;    // kPathChars characters, owned; "not saved" at start
  bool bKnowExperimentFileName = false;  // ExperimentFileName names a real experiment file
  bool bBufferCorrectionsMade = false;   // buffer corrections applied in the current evaluation

  DATATYPE DataType = NODATA;            // kind of signal of the loaded data
  EXPERIMENTTYPE ExperimentType = NONE;  // method of the experiment; chooses the loader

  // Releases Comment and ExperimentFileName.
  void ReleaseTexts() {
    delete[] Comment;
    Comment = nullptr;
    delete[] ExperimentFileName;
    ExperimentFileName = nullptr;
  }
};
