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

// ---- Titration, light-scattering and isotherm data files (itc_file, dls_file, loaders) ----

// The last titration file read successfully came from the instrument-export reader (true) or
// from a table reader (false); set by every successful titration reader.
extern bool bITCWasBindWorksData;
// The table just read began with marked (excluded) injections; cleared by every titration
// reader before it reads, set by the table readers.
extern bool bLoadedITCWasSIM;
// Row number of the first unmarked row of the table just read; 0 before any table was read,
// cleared by every titration reader before it reads.
extern int iLastLoadedITCGoodDataStart;
// Correlation-file writer: false writes 10 to the power of the x values (decimal logarithms of
// the lag times), true writes the x values as given. Only the instrument converters switch it
// on, around their own writes.
extern bool bDontLog;
// Counts of the partial-concentration isotherm file last recognised by the isotherm loader:
// components and species curves; 0 at start.
extern int PCONCncomp;
extern int PCONCnspecies;

// Restores the built-in values of this block.
void ResetDataFileState();
