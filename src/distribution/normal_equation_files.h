// The global problem of a continuous distribution handed to an outside optimiser and its result
// taken back, through text files whose names derive from RESULTSFILE2D:
//   "%s_export.txt"          index: "E n N", the species file, the E normal-equation files, the
//                            concentrations file and the amplitudes file, one path a line;
//   "%s_normaleq_specs.mat"  the grid (results-file layout, concentration column 0);
//   "%s_normaleq%d.mat"      active experiment e: SS_e, then b_e on one line, then A_e by rows;
//   "%s_distconcs.mat"       c_1 .. c_n, one a line;   "%s_expamps.mat"  a_1 .. a_E, one a line.
// Every file is written to a temporary name and renamed; a file that cannot be written shows
// "\n\aAttention: could not open %s" ("ERROR") and ends the export there.
#pragma once

// Sets EXTERNALCOMMFILE, EXTERNALAMPSFILE, EXTERNALCONCSFILE; writes the species file, the
// normal-equation files of the mapped experiments of the kept work space (numbered 1..E in slot
// order), the index file, then the distribution and amplitudes (WriteDistributionToDisk).
void ExportNormalEquations();
// The work space's GlobDistSolution and ExperimentAmplitudes into the concentrations and
// amplitudes files; stops at the first that cannot be written.
void WriteDistributionToDisk();
// The kept work space's n concentrations into c and its E amplitudes into a (1-based; without a
// work space nDistribSpecies and iMappedMaxExp of them) from the concentrations and amplitudes
// files. Both files are read completely first: false, with c and a
// unchanged, when a file cannot be opened ("could not open" message) or is refused ("could not
// read %s", caption "ERROR"): fewer or more numbers than needed, text that is not a number, a
// negative concentration, an amplitude of 0 or below, or a value beyond single precision.
bool ImportResults(double* a, double* c);
