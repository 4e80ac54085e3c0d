// Program-wide state of the experiment data model.
#pragma once

// ---- Experiment record and time-stamp checks ----

// Check the scan files' time stamps after every scan load; set by the time-stamp command and
// by the preference file (value 10).
extern bool bAlwaysCheckFileTimestamp;
// Largest accepted ratio of the file-stamp span to the recorded span of a scan set; set with
// bAlwaysCheckFileTimestamp.
extern double TIMESTAMPTHRESHOLD;
// Full paths of the current experiment's scan files in time order (1-based, 260 characters
// each), made for one time-stamp check and released after it; null outside.
extern char** ppLoadFileNamesTable;
// Number of entries of ppLoadFileNamesTable; 0 when there is none.
extern int iFileNamesTableSize;

// Restores every built-in default of this block, including the class-wide layout values of
// CExperiment. The count of live records (CExperiment::nExperiments) follows the objects and is
// not touched.
void ResetExperimentState();
