// Partial-concentration isotherm files: a header line "PARTIAL CONCENTRATION ISOTHERM nc ns" or
// "GILBERT PARTIAL CONCENTRATION ISOTHERM nc ns" (any letter case), then per mixture the nc
// total concentrations (µM) and one value per species (or boundary), and an optional confidence
// section as in the plain isotherm file. Each value column loads as one data set.
#pragma once

#include <string>

// True when the file's text holds the plain header and two positive counts at its character 31;
// then the counts go through the pointers that are given. A Gilbert file fails this test.
bool IsPConcIsotherm(const char* filename, int* pcomponents, int* pspecies);
// The same for the Gilbert header (counts at character 39, which must be equal).
bool IsPConcIsothermGilbert(const char* filename, int* pcomponents, int* pspecies);

// Reads the curve of species loadspecnumber (1 .. nspecies): 1 with the outputs of
// LoadIsothermFile (abscissa A or B, never C); 0, nothing stored, for a missing argument, a
// species number outside 1 .. nspecies, a component count other than 1 .. 3, a file that cannot
// be read, or a first data line without exactly ncomponents + nspecies numbers.
// Each data line gives the totals and the values up to this species as whole plain numbers
// within single precision; the first line that does not ends this species' data, with the note
// and the refusal of LoadIsothermFile (note, why; may be null).
int LoadPConcIsothermFile(const char* filename, int ncomponents, int nspecies, int loadspecnumber,
                          int* pnpoints, float** ppCA, float** ppCB, float** ppCC,
                          float** ppSignal, bool* pbAAbszissa, bool* pbBAbszissa,
                          bool* pbCAbszissa, int* pnPrettypoints, float** ppPrettyCA,
                          float** ppPrettyCB, float** ppPrettyCC, float** ppConfidenceLimitUp,
                          float** ppConfidenceLimitDown, std::string* note = nullptr,
                          std::string* why = nullptr);
